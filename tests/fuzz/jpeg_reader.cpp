/*
 * Hands each fuzz input to a fresh cJPGImage through FuzzImageReader.
 */
#include "ImageFuzz.h"
#include "engine/image/JPGImage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    cJPGImage image;
    FuzzImageReader(image, data, size);
    return 0;
}
