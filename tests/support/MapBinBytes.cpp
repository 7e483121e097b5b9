/*
 * Assembles map files in memory from small append calls. Each writer adds to the end of data and
 * returns the same object, so a record reads as one chain in file order. PlainRecord and Grids
 * each give a separate block, and MapFile joins them behind the record count.
 */
#include "support/MapBinBytes.h"

#include <cstring>

namespace testing_support {

namespace {

// 7931 path cells and 16224 fog values, four bytes each, so a Grids block is 96620 bytes whatever
// cells are listed.
constexpr int kPathCells = 103 * 77;
constexpr int kFogValues = 104 * 78 * 2;

} // namespace

MapBytes& MapBytes::I32(int32_t value)
{
    for (int i = 0; i < 4; ++i) {
        // Goes through unsigned so that negative values shift in zeros: 0x01020304 gives 04 03 02
        // 01, and -1 gives four FF bytes.
        data.push_back(static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i)));
    }
    return *this;
}

MapBytes& MapBytes::U8(uint8_t value)
{
    data.push_back(value);
    return *this;
}

MapBytes& MapBytes::F32(float value)
{
    uint32_t bits;
    // Copies the bit pattern, not the numeric value, so the float comes out exactly.
    std::memcpy(&bits, &value, sizeof bits);
    return I32(static_cast<int32_t>(bits));
}

MapBytes& MapBytes::Str(const std::string& text)
{
    // The length is one byte, so text must stay within 255 characters. It leaves out the closing
    // zero: "ab" becomes 02 61 62 00, while an empty string is the single byte 00 with no
    // terminator.
    data.push_back(static_cast<uint8_t>(text.size()));
    if (!text.empty()) {
        data.insert(data.end(), text.begin(), text.end());
        data.push_back(0);
    }
    return *this;
}

MapBytes& MapBytes::Append(const MapBytes& other)
{
    data.insert(data.end(), other.data.begin(), other.data.end());
    return *this;
}

MapBytes PlainRecord(const RecordFields& f)
{
    MapBytes b;
    b.Str(f.type).Str(f.subType).Str(f.name).I32(f.x).I32(f.y).I32(f.layer);
    for (int32_t v : f.bound) {
        b.I32(v);
    }
    b.U8(static_cast<uint8_t>(f.supportsAmount));
    for (int32_t v : f.supports) {
        b.I32(v);
    }
    b.U8(f.isObstacle);
    for (int32_t v : f.obstacle) {
        b.I32(v);
    }
    b.U8(f.isFogArea);
    for (int32_t v : f.fogArea) {
        b.I32(v);
    }
    b.I32(static_cast<int32_t>(f.parentTag));
    for (int i = 0; i < 12; ++i) {
        b.I32(0).I32(0).I32(0);
    }
    b.U8(0);
    b.Str(f.childScript);
    return b;
}

MapBytes Grids(const std::vector<GridCell>& path, const std::vector<FogValue>& fog)
{
    std::vector<int32_t> cells(kPathCells, 0);
    for (const GridCell& cell : path) {
        // An index outside the grid is dropped, and for a repeated index the last value wins. Cell
        // (2, 1) is index 1 * 103 + 2 = 105.
        if (cell.index >= 0 && cell.index < kPathCells) {
            cells[static_cast<size_t>(cell.index)] = cell.path;
        }
    }
    std::vector<float> values(kFogValues, 0.0f);
    for (const FogValue& value : fog) {
        if (value.index >= 0 && value.index < kFogValues) {
            values[static_cast<size_t>(value.index)] = value.value;
        }
    }
    MapBytes b;
    for (int32_t cell : cells) {
        b.I32(cell);
    }
    for (float value : values) {
        b.F32(value);
    }
    return b;
}

MapBytes MapFile(const std::vector<MapBytes>& records, const MapBytes& grids)
{
    MapBytes b;
    b.I32(static_cast<int32_t>(records.size()));
    for (const MapBytes& record : records) {
        b.Append(record);
    }
    b.Append(grids);
    return b;
}

} // namespace testing_support
