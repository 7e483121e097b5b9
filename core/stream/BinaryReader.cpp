/*
 * Holds a file or a copied buffer in memory and moves one position through it. Numbers, bytes and
 * strings are all fetched through Take, which checks how much is left. The failure flag is set
 * there or by a missed Seek and stays set until Close, so a caller can read a run of fields and
 * check once afterwards. Both ways of opening call Close first, so nothing of an earlier stream
 * carries over.
 */
#include "core/stream/BinaryReader.h"

#include <algorithm>

#include "engine/debug/ErrorLog.h"
#include "engine/file/File.h"
#include "engine/util/FileValue.h"

#include <cmath>
#include <cstring>
#include <string>

bool BinaryReader::Open(const char* name)
{
    Close();
    if (!name || !*name) {
        return false;
    }
    CFileBuffer file(name);
    if (file.Empty()) {
        return false;
    }
    data_.assign(file.Data(), file.Data() + file.Size());
    name_ = name;
    open_ = true;
    return true;
}

void BinaryReader::OpenBuffer(const void* data, int size)
{
    Close();
    if (data && size > 0) {
        const uint8_t* bytes = static_cast<const uint8_t*>(data);
        data_.assign(bytes, bytes + size);
    }
    open_ = true;
}

const char* BinaryReader::Name() const
{
    return name_.empty() ? "binary data" : name_.c_str();
}

void BinaryReader::Close()
{
    // This comes before the clearing below, because the message needs name_ and the count.
    if (nonFinite_ > kNamedNonFinite) {
        dbgPrintf(
            "%s: %d more floats that are no finite number read as 0\n", Name(), nonFinite_ - kNamedNonFinite);
    }
    nonFinite_ = 0;
    data_.clear();
    // clear() alone keeps the allocation; this asks for the memory to be given back.
    data_.shrink_to_fit();
    name_.clear();
    position_ = 0;
    failed_ = false;
    open_ = false;
}

bool BinaryReader::Take(void* out, int size)
{
    if (size <= 0) {
        return true;
    }
    // A short read delivers no partial data: with 2 bytes left, a 4-byte read gives four zeros and
    // moves to the end, so later reads of a byte or more fail too.
    if (size > Remaining()) {
        std::memset(out, 0, static_cast<size_t>(size));
        position_ = Size();
        failed_ = true;
        return false;
    }
    std::memcpy(out, data_.data() + position_, static_cast<size_t>(size));
    position_ += size;
    return true;
}

int32_t BinaryReader::ReadInt32()
{
    return static_cast<int32_t>(ReadUInt32());
}

uint32_t BinaryReader::ReadUInt32()
{
    uint8_t bytes[4];
    Take(bytes, 4);
    // Built byte by byte, so the result does not depend on the machine's byte order: 01 02 00 00
    // gives 1 + 2 * 256 = 513.
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8
        | static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

float BinaryReader::ReadFloat()
{
    uint32_t bits = ReadUInt32();
    float value;
    std::memcpy(&value, &bits, sizeof(value));
    if (std::isfinite(value)) {
        return value;
    }
    // A damaged file may hold thousands: the first few are named, the count of the rest at Close.
    if (++nonFinite_ > kNamedNonFinite) {
        return 0.0f;
    }
    // The read has already moved past the float, so its first byte lies 4 back.
    const std::string key = "the float at byte " + std::to_string(position_ - 4);
    return FiniteValue(Name(), key, value, 0.0f);
}

uint8_t BinaryReader::ReadUInt8()
{
    uint8_t value = 0;
    Take(&value, 1);
    return value;
}

int8_t BinaryReader::ReadInt8()
{
    return static_cast<int8_t>(ReadUInt8());
}

bool BinaryReader::ReadBytes(void* out, int size)
{
    if (!out) {
        return false;
    }
    return Take(out, size);
}

namespace {

// The characters read into out, cut (and logged) to capacity - 1 of them.
void CopyCut(const char* text, int length, char* out, int capacity)
{
    if (!out || capacity <= 0) {
        return;
    }
    // With a capacity of 8, 7 characters are kept whole and 8 are cut to 7, leaving room for the
    // zero.
    int kept = length < capacity ? length : capacity - 1;
    if (kept < length) {
        dbgPrintf("BinaryReader: string of %d characters cut to %d\n", length, kept);
    }
    std::memcpy(out, text, static_cast<size_t>(kept));
    out[kept] = '\0';
}

} // namespace

bool BinaryReader::ReadString(char* out, int capacity)
{
    if (out && capacity > 0) {
        out[0] = '\0';
    }
    // A length byte of 200 reads as -56 and counts as empty. The largest length is 127, which text
    // below can hold.
    int length = ReadInt8();
    if (length <= 0) {
        return !failed_;
    }
    char text[128];
    if (!Take(text, length)) {
        return false;
    }
    ReadUInt8(); // the zero byte after the characters
    CopyCut(text, length, out, capacity);
    return !failed_;
}

bool BinaryReader::ReadByteLengthString(char* out, int capacity)
{
    if (out && capacity > 0) {
        out[0] = '\0';
    }
    int length = ReadUInt8();
    if (length == 0 || failed_) {
        return !failed_;
    }
    char text[256];
    // The characters and their zero byte must both be there.
    if (length + 1 > Remaining()) {
        dbgPrintf("BinaryReader: string of %d characters runs past the end\n", length);
        // This call is made for its failure path: it moves to the end and sets failed_. It also
        // zeroes length + 1 bytes, at most 256, exactly the size of text.
        Take(text, length + 1);
        return false;
    }
    Take(text, length);
    ReadUInt8(); // the zero byte after the characters
    CopyCut(text, length, out, capacity);
    return !failed_;
}

bool BinaryReader::Seek(int offset)
{
    // The end itself is a valid offset; only a later read fails there.
    if (offset < 0 || offset > Size()) {
        failed_ = true;
        return false;
    }
    position_ = offset;
    return true;
}

void BinaryReader::DropTail(int size)
{
    if (size >= 0 && size < Size()) {
        data_.resize(static_cast<size_t>(size));
        // A position inside the dropped part moves to the new end, so that Remaining() cannot
        // become negative.
        position_ = std::min(position_, size);
    }
}
