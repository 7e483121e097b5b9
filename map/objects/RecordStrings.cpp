#include "map/objects/RecordStrings.h"

#include "core/stream/BinaryReader.h"
#include "engine/debug/ErrorLog.h"

#include <cstring>

namespace Map {

bool ReadByteLengthString(BinaryReader& in, char* out, int capacity)
{
    if (out && capacity > 0) {
        out[0] = '\0';
    }
    int length = in.ReadUInt8();
    if (length == 0 || in.Failed()) {
        return !in.Failed();
    }
    // The characters and their zero byte must both be there.
    char text[257];
    if (length + 1 > in.Remaining()) {
        dbgPrintf("[map record] string of %d characters runs past the end of the record\n", length);
        // Reading past the end moves to the end and marks the reader failed.
        in.ReadBytes(text, length + 1);
        return false;
    }
    in.ReadBytes(text, length);
    in.ReadUInt8();
    if (out && capacity > 0) {
        int kept = length < capacity ? length : capacity - 1;
        if (kept < length) {
            dbgPrintf("[map record] string of %d characters cut to %d\n", length, kept);
        }
        std::memcpy(out, text, static_cast<size_t>(kept));
        out[kept] = '\0';
    }
    return !in.Failed();
}

} // namespace Map
