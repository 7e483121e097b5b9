/*
 * Turns values into bytes in a fixed order and appends them to one open disk file. The typed
 * writes all end in WriteBytes, whose check for an open file covers them. Opening closes the
 * previous file first, and the destructor closes the last one.
 */
#include "core/stream/BinaryWriter.h"

#include "engine/debug/ErrorLog.h"
#include "engine/file/File.h"

#include <cstring>

bool BinaryWriter::Open(const char* path)
{
    Close();
    file_ = fileOpen(path, kFileWrite);
    return file_ != nullptr;
}

void BinaryWriter::Close()
{
    if (file_) {
        fileClose(file_);
        file_ = nullptr;
    }
}

void BinaryWriter::WriteBytes(const void* data, int size)
{
    if (!file_ || !data || size <= 0) {
        return;
    }
    fileWrite(file_, data, size);
}

void BinaryWriter::WriteUInt32(uint32_t value)
{
    // Lowest byte first, whatever the machine's own order: 513 is written as 01 02 00 00.
    const uint8_t bytes[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
        static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
    WriteBytes(bytes, 4);
}

void BinaryWriter::WriteInt32(int32_t value)
{
    WriteUInt32(static_cast<uint32_t>(value));
}

void BinaryWriter::WriteFloat(float value)
{
    uint32_t bits;
    // Copies the bit pattern; a cast would convert the number and turn 1.5 into 1.
    std::memcpy(&bits, &value, sizeof(bits));
    WriteUInt32(bits);
}

void BinaryWriter::WriteUInt8(uint8_t value)
{
    WriteBytes(&value, 1);
}

void BinaryWriter::WriteString(const char* text)
{
    if (!file_ || !text) {
        return;
    }
    size_t length = std::strlen(text);
    if (length > static_cast<size_t>(kMaxStringLength)) {
        dbgPrintf(
            "BinaryWriter: string of %zu characters cut to %d: %.40s...\n", length, kMaxStringLength, text);
        length = kMaxStringLength;
    }
    WriteUInt8(static_cast<uint8_t>(length));
    // An empty text is its length byte alone. A zero byte after it would be taken for the start of
    // the next field.
    if (length == 0) {
        return;
    }
    WriteBytes(text, static_cast<int>(length));
    WriteUInt8(0);
}

void BinaryWriter::WriteColor(PackedColor color)
{
    const uint8_t bytes[4] = {color.red, color.green, color.blue, color.alpha};
    WriteBytes(bytes, 4);
}
