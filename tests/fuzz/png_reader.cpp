/*
 * Hands each fuzz input to a fresh cPNGImage through FuzzImageReader.
 */
#include "ImageFuzz.h"
#include "engine/image/PNGImage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    cPNGImage image;
    FuzzImageReader(image, data, size);
    return 0;
}
