#pragma once

#include <cstddef>
#include <cstdint>

// Pixel converters shared by the image readers and the texture-page dump.
//
// A pixel is 1 to 4 bytes, read and written little-endian; a channel is `bits` bits at `shift`.
// A channel with 0 bits is skipped.

struct PixelChannel {
    int bits = 0;
    int shift = 0;
};

// A rectangle of pixels in memory. `pixels` is the first stored pixel (top-left as stored); rows are
// `pitch` bytes apart (a negative pitch walks up through memory). A negative width or height on a
// source walks that axis backwards (mirror, flip); on a destination it means "the source size".
struct PixelSpan {
    uint8_t* pixels = nullptr;
    int bytesPerPixel = 0;
    int pitch = 0;
    int width = 0;
    int height = 0;
};

// Colour channels: each destination pixel averages a box of source pixels (16.16 steps per axis, box
// of max(1, step) pixels), so shrinking by two or more averages and anything else samples. Bits of
// the destination pixel outside the written channels stay as they were.
void imgConvert(const PixelSpan& dst, const PixelChannel dstChannels[3], const PixelSpan& src,
    const PixelChannel srcChannels[3]);

// 8-bit palette indices into 3-byte palette entries; dstChannels[0], [1], [2] receive entry bytes
// 2, 1, 0 (red, green, blue of a blue-green-red map).
void imgConvertPalette(
    const PixelSpan& dst, const PixelChannel dstChannels[3], const PixelSpan& src, const uint8_t* palette);

// One channel with the same box scaling.
void imgConvertAlpha(
    const PixelSpan& dst, PixelChannel dstChannel, const PixelSpan& src, PixelChannel srcChannel);

// 8-bit palette indices into 1-bit transparency: the destination channel becomes all ones when any
// component of the box's palette entries is non-zero (palette black is transparent), else zero.
void imgColorKey(const PixelSpan& dst, PixelChannel dstAlpha, const PixelSpan& src, const uint8_t* palette);

// Serpentine error diffusion in place: bytes 0, 1 and 2 of each pixel are quantised to bits0, bits1
// and bits2 bits; even rows are walked right to left, odd rows left to right, and one error per channel
// runs through the whole image along that path. The fourth byte of a 4-byte pixel becomes 0.
// Nothing happens when all three counts are 8 or more.
void imgDither(
    uint8_t* pixels, int bytesPerPixel, int pitch, int width, int height, int bits0, int bits1, int bits2);

// 256 entries of i, i, i: the palette of an 8-bit image that carries none.
const uint8_t* imgGreyPalette();
