#include "tools/datagen/MapGen.h"

#include <string>

namespace datagen {

Bytes GridsOnlyMap()
{
    // All zero bytes: object count 0, no static obstacle, fog density 0.0 everywhere.
    return Bytes(4 + kGridBytes, 0);
}

const std::vector<int>& GeneratedMapLevels()
{
    static const std::vector<int> levels = {1, 50, 51, 52, 55};
    return levels;
}

bool GenerateMaps(cOutput& out)
{
    bool ok = true;
    for (int level : GeneratedMapLevels()) {
        ok = out.Write("maps/" + std::to_string(level) + "/map.bin", GridsOnlyMap()) && ok;
    }
    return ok;
}

} // namespace datagen
