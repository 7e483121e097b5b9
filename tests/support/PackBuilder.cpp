/*
 * Collects entries and lays them out as a pack when asked. Add and AddRaw just store them; Bytes
 * and DataOffsets each walk the same list and apply the same layout rules, so a change to the
 * size, name or padding in one must be made in the other. CompressedBlock stands apart and makes
 * the contents of one compressed file.
 */
#include "support/PackBuilder.h"

#include <cstdio>
#include <zlib.h>

namespace testing_support {

PackBuilder& PackBuilder::Add(const std::string& name, const std::string& data)
{
    return AddRaw(name, static_cast<uint32_t>(data.size()), data);
}

PackBuilder& PackBuilder::AddRaw(const std::string& name, uint32_t sizeField, const std::string& data)
{
    entries_.push_back({name, sizeField, data});
    return *this;
}

std::string PackBuilder::Bytes() const
{
    std::string bytes(1, static_cast<char>(version_));
    for (const Entry& entry : entries_) {
        for (int shift = 0; shift < 32; shift += 8) {
            bytes.push_back(static_cast<char>((entry.sizeField >> shift) & 0xFF));
        }
        bytes += entry.name;
        bytes.push_back('\0');
        // With version 2 and the name "a.txt" first, the data would start at 1 + 4 + 5 + 1 = 11,
        // so one pad byte moves it to 12.
        if (version_ >= 2 && bytes.size() % 2 != 0) {
            bytes.push_back('\0');
        }
        bytes += entry.data;
    }
    return bytes;
}

std::vector<size_t> PackBuilder::DataOffsets() const
{
    std::vector<size_t> offsets;
    size_t offset = 1;
    for (const Entry& entry : entries_) {
        offset += 4 + entry.name.size() + 1;
        if (version_ >= 2 && offset % 2 != 0) {
            ++offset;
        }
        offsets.push_back(offset);
        // Advances by the real data length, not by sizeField, which AddRaw may have set to
        // something else.
        offset += entry.data.size();
    }
    return offsets;
}

std::string CompressedBlock(const std::string& data, const std::string& sizeField)
{
    // compressBound gives the worst-case size; compress then overwrites packedSize with the real
    // one, and the resize cuts off the unused tail.
    uLongf packedSize = compressBound(static_cast<uLong>(data.size()));
    std::string packed(packedSize, '\0');
    compress(reinterpret_cast<Bytef*>(packed.data()), &packedSize,
        reinterpret_cast<const Bytef*>(data.data()), static_cast<uLong>(data.size()));
    packed.resize(packedSize);
    std::string digits = sizeField;
    if (digits.empty()) {
        char text[16];
        // Zero-padded to eight digits: 1234 bytes give "00001234".
        std::snprintf(text, sizeof(text), "%08zu", data.size());
        digits = text;
    }
    return std::string("ZZHEADER") + digits + packed;
}

} // namespace testing_support
