#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testing_support {

// Byte-exact map files for the loader's tests and the fuzz corpus: little-endian integers and
// floats, the length-prefixed strings of the binary records.
class MapBytes {
public:
    MapBytes& I32(int32_t value);
    MapBytes& U8(uint8_t value);
    MapBytes& F32(float value);
    MapBytes& Str(const std::string& text);
    MapBytes& Append(const MapBytes& other);
    std::string Text() const { return std::string(data.begin(), data.end()); }
    std::vector<uint8_t> data;
};

// The fields of a plain object's record.
struct RecordFields {
    std::string type = "plain";
    std::string subType = "thing";
    std::string name = "Thing";
    int32_t x = 0;
    int32_t y = 0;
    int32_t layer = 0;
    int32_t bound[4] = {0, 0, 0, 0};
    int8_t supportsAmount = 1;
    int32_t supports[6] = {0, 0, 0, 0, 0, 0};
    uint8_t isObstacle = 0;
    int32_t obstacle[4] = {0, 0, 0, 0};
    uint8_t isFogArea = 0;
    int32_t fogArea[4] = {0, 0, 0, 0};
    uint32_t parentTag = 0;
    std::string childScript;
};

// type, subType, the base part with an empty animation block (12 x {key 0, dx 0, dy 0}, current
// slot 0), then the child script.
MapBytes PlainRecord(const RecordFields& fields);

// The two grids: path cells (index y * 103 + x) and fog values (index (row * 104 + column) * 2,
// + 1 for the bottom vertex); cells not listed are 0.
struct GridCell {
    int index = 0;
    int32_t path = 0;
};
struct FogValue {
    int index = 0;
    float value = 0.0f;
};
MapBytes Grids(const std::vector<GridCell>& path = {}, const std::vector<FogValue>& fog = {});

// A whole map.bin: the count, the records, the grids.
MapBytes MapFile(const std::vector<MapBytes>& records, const MapBytes& grids);

} // namespace testing_support
