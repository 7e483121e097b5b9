// A compressed block of any bytes: 16-byte header with the unpacked size, then a zlib stream.
#include "engine/file/File.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    unsigned char* out = nullptr;
    int unpacked = packInflate(data, static_cast<int>(size), &out);
    if (unpacked > 0) {
        volatile unsigned char last = out[unpacked - 1];
        (void)last;
    }
    fileFree(out);
    return 0;
}
