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
// wrong fields leaves it elsewhere, which is logged. Bytes past the grids that follow the records
// are logged and dropped from the reader. Moves to the grids either way: false when the file has
// none.
bool SeekToMapGrids(BinaryReader& in, const char* fileName);

// Both grids from the grid offset; false (grids left as they were) when the file has none.
bool ReadMapGrids(BinaryReader& in, MapGrids& grids);

// The grid values a file holds that no map was made with: a path cell whose low byte (the part
// the grid takes) sets more than bit 0, the static obstacle, or a fog density outside 0..1. They
// load as before; one gerr.log line names the file, how many there are and the first.
class OddGridValues {
public:
    static OddGridValues PathCells()
    {
        return OddGridValues("path grid cells set flag bits other than the static obstacle",
            "their low byte is taken as it is");
    }
    static OddGridValues FogValues()
    {
        return OddGridValues("fog grid values lie outside 0..1", "they are held to it");
    }
    void NotePathCell(int index, int32_t value)
    {
        if ((value & 0xFE) != 0) {
            Note(index, value);
        }
    }
    void NoteFogValue(int index, float value)
    {
        if (!(value >= 0.0f && value <= 1.0f)) {
            Note(index, value);
        }
    }
    void Report(const char* fileName) const;
    int Count() const { return count_; }

private:
    OddGridValues(const char* what, const char* use)
        : what_(what)
        , use_(use)
    {
    }
    void Note(int index, double value);

    const char* what_;
    const char* use_;
    int count_ = 0;
    int first_ = -1;
    double firstValue_ = 0.0;
};
void WriteMapGrids(BinaryWriter& out, const MapGrids& grids);

} // namespace Map
