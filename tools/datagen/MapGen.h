#pragma once

#include "tools/datagen/Output.h"

#include <vector>

namespace datagen {

// The two grids every map file ends with: 77 x 103 path cells of one int32, then 78 x 104 fog
// points of two float32 each (96620 bytes).
constexpr int kPathColumns = 103;
constexpr int kPathRows = 77;
constexpr int kFogColumns = 104;
constexpr int kFogRows = 78;
constexpr size_t kGridBytes = kPathColumns * kPathRows * 4 + kFogColumns * kFogRows * 2 * 4;

// A map file without object records: a count of 0 and free, fog-less grids.
Bytes GridsOnlyMap();

// The levels whose map.bin is written here until the map tool writes them from map.ini.
const std::vector<int>& GeneratedMapLevels();

bool GenerateMaps(cOutput& out);

} // namespace datagen
