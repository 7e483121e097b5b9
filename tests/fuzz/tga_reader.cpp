/*
 * Hands each fuzz input to a fresh cTGAImage through FuzzImageReader.
 */
#include "ImageFuzz.h"
#include "engine/image/TGAImage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    cTGAImage image;
    FuzzImageReader(image, data, size);
    return 0;
}
