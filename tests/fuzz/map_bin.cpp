// Whole map files from any bytes: the object count, the records, the path grid and the fog grid,
// then the post-load step on them.
// Each input is read as it stands and again with both grids appended, so that short inputs reach
// the records too.
#include "core/stream/BinaryReader.h"
#include "map/Factory.h"
#include "map/Fog.h"
#include "map/Map.h"
#include "map/MapFile.h"
#include "map/MapLoad.h"
#include "map/Object.h"
#include "map/path/PathFinder.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

void Check(bool condition)
{
    if (!condition) {
        std::abort();
    }
}

void LoadOnce(const uint8_t* data, size_t size)
{
    BinaryReader reader;
    reader.OpenBuffer(data, static_cast<int>(size));
    Map::cMap map;
    Map::cPathFinder finder;
    bool grids = Map::LoadMapStream(&map, reader, "fuzz map.bin");
    Check(reader.Position() <= reader.Size());
    // Every record takes at least the fewest bytes a record can hold.
    Check(static_cast<size_t>(map.Count()) * Map::kMinObjectRecordBytes <= size);
    if (grids) {
        Check(reader.Position() == reader.Size() - Map::kMapGridBytes);
    }
    finder.LoadGrid(IntPoint{1024, 768}, grids ? &reader : nullptr);
    Check(finder.Grid().Columns() == 103 && finder.Grid().Rows() == 77);
    Map::Fog->LoadGrid(&reader);
    for (const Map::cObject* object : map.Objects()) {
        Check(object->supportsAmount >= 1 && object->supportsAmount <= Map::kMaxSupports);
    }
    // The level's post-load step, as the loader runs it: obstacles marked into the grid, parents
    // resolved, the barn and the watched buildings handed to the path finder.
    Map::MainMap = &map;
    Map::MainPathFinder = &finder;
    Map::cMap::PostLoad(&map);
    Map::MainPathFinder = nullptr;
    Map::MainMap = nullptr;
    map.Update(25);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Map::cObjectFactory factory;
    static Map::cFog fog;
    static bool ready = false;
    if (!ready) {
        fog.InitGrid(1024, 768);
        ready = true;
    }
    Map::Factory = &factory;
    Map::Fog = &fog;
    LoadOnce(data, size);
    std::vector<uint8_t> padded(data, data + size);
    padded.resize(size + Map::kMapGridBytes, 0);
    LoadOnce(padded.data(), padded.size());
    return 0;
}
