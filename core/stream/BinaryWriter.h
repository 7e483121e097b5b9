#pragma once

#include "engine/util/PackedColor.h"

#include <cstdint>
#include <cstdio>

// Writes the game's binary records to a disk file: 32-bit little-endian integers and floats,
// bytes, length-prefixed strings and colours. Without an open file every write does nothing.
class BinaryWriter {
public:
    // Longest string a reader takes back: its length byte is read as signed.
    static constexpr int kMaxStringLength = 127;

    BinaryWriter() = default;
    BinaryWriter(const BinaryWriter&) = delete;
    BinaryWriter& operator=(const BinaryWriter&) = delete;
    ~BinaryWriter() { Close(); }

    // Creates or replaces the file.
    bool Open(const char* path);
    void Close();
    bool IsOpen() const { return file_ != nullptr; }

    void WriteInt32(int32_t value);
    void WriteUInt32(uint32_t value);
    void WriteFloat(float value);
    void WriteUInt8(uint8_t value);
    void WriteBytes(const void* data, int size);
    // One length byte, then, when the length is not 0, the characters and a zero byte. A text
    // longer than 127 characters is cut there (and logged): a length byte of 128 or more reads
    // back as an empty string and the rest of the stream as garbage. Nothing for a null text.
    void WriteString(const char* text);
    // The colour's bytes in the order red, green, blue, alpha.
    void WriteColor(PackedColor color);

private:
    std::FILE* file_ = nullptr;
};
