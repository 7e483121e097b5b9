#pragma once

#include <cstdint>
#include <vector>

class BinaryReader;
class BinaryWriter;

namespace Map {

// map.bin: an int32 object count, the object records, then the two grids, which are always the
// file's last kMapGridBytes bytes.
constexpr int kPathGridColumns = 103;
constexpr int kPathGridRows = 77;
constexpr int kFogGridColumns = 104;
constexpr int kFogGridRows = 78;
constexpr int kPathGridBytes = kPathGridColumns * kPathGridRows * 4;
constexpr int kFogGridBytes = kFogGridColumns * kFogGridRows * 2 * 4;
constexpr int kMapGridBytes = kPathGridBytes + kFogGridBytes;
static_assert(kMapGridBytes == 96620);

// The fewest bytes one object record can take: three empty strings (type, subType, childScript),
// an empty name and the fixed base fields without an animation block (a building place has none).
constexpr int kMinObjectRecordBytes = 95;

// The file's grids, as the map tool writes them: path cells row after row (low byte: bit 0 a
// static obstacle), fog points row after row as top then bottom vertex of each column (0..1).
struct MapGrids {
    std::vector<int32_t> path = std::vector<int32_t>(kPathGridColumns * kPathGridRows, 0);
    std::vector<float> fog = std::vector<float>(kFogGridColumns * kFogGridRows * 2, 0.0f);
};

// Whether the opened file is long enough to end with both grids.
bool HasMapGrids(const BinaryReader& in);
// Where the grids start; -1 when the file is too short to hold them.
int MapGridOffset(const BinaryReader& in);

// Reads the object count at the current position. -1 (logged with the file name) when the file
// cannot hold a count and the grids, or the count is negative or more than the bytes between
// the count and the grids could hold.
int ReadMapObjectCount(BinaryReader& in, const char* fileName);

// After the records: the read position must stand where the grids start; a record read with the
// wrong fields leaves it elsewhere, which is logged. Moves to the grids either way: false when
// the file has none.
bool SeekToMapGrids(BinaryReader& in, const char* fileName);

// Both grids from the grid offset; false (grids left as they were) when the file has none.
bool ReadMapGrids(BinaryReader& in, MapGrids& grids);
void WriteMapGrids(BinaryWriter& out, const MapGrids& grids);

} // namespace Map
