#pragma once

#include "engine/image/FileImage.h"

#include <algorithm>
#include <cstdint>
#include <vector>

// Decodes the input and runs every copy of the reader over a corner of the result into an A8R8G8B8
// and a 16-bit target, scaled and unscaled, so the converters see what the decoder produced.
inline void FuzzImageReader(cFileImage& image, const uint8_t* data, size_t size)
{
    image.LoadFromMemory(data, size);
    if (image.Width() <= 0 || image.Height() <= 0) {
        return;
    }
    const int w = std::min(image.Width(), 64);
    const int h = std::min(image.Height(), 64);
    std::vector<uint32_t> argb(64 * 64);
    ImageTarget t;
    t.pixels = reinterpret_cast<uint8_t*>(argb.data());
    t.pitch = 64 * 4;
    t.bytesPerPixel = 4;
    t.rect = {0, 0, w, h};
    t.red = {8, 16};
    t.green = {8, 8};
    t.blue = {8, 0};
    t.alpha = {8, 24};
    const ImageRect all{0, 0, w, h};
    image.CopyColor(all, t);
    image.CopyAlpha(all, t);
    image.CopyColorKey(all, t);
    std::vector<uint16_t> small(32 * 32);
    ImageTarget s;
    s.pixels = reinterpret_cast<uint8_t*>(small.data());
    s.pitch = 32 * 2;
    s.bytesPerPixel = 2;
    s.rect = {0, 0, std::max(1, w / 2), std::max(1, h / 2)};
    s.red = {4, 8};
    s.green = {4, 4};
    s.blue = {4, 0};
    s.alpha = {4, 12};
    image.CopyColor(all, s);
    image.CopyAlpha(all, s);
    image.CopyColorKey(all, s);
    image.HasColorKey();
    image.Dither(5, 6, 5);
}
