#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testing_support {

// Builds pack files byte by byte: a version byte, then per entry a little-endian 32-bit size, the
// zero-ended name, from version 2 a pad byte when the data would start at an odd offset, the data.
class PackBuilder {
public:
    explicit PackBuilder(uint8_t version = 2)
        : version_(version)
    {
    }

    PackBuilder& Add(const std::string& name, const std::string& data);
    // An entry whose size field is given apart from its data (for damaged packs).
    PackBuilder& AddRaw(const std::string& name, uint32_t sizeField, const std::string& data);
    std::string Bytes() const;
    // Offset of each entry's data in Bytes(), in the order added.
    std::vector<size_t> DataOffsets() const;

private:
    struct Entry {
        std::string name;
        uint32_t sizeField;
        std::string data;
    };
    uint8_t version_;
    std::vector<Entry> entries_;
};

// A compressed block as stored in ".zz" files: 8 bytes not read, the unpacked size as 8 ASCII
// digits, then a zlib stream of the data. sizeField replaces the digits when given.
std::string CompressedBlock(const std::string& data, const std::string& sizeField = "");

} // namespace testing_support
