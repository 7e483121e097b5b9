#include "engine/image/PixelConvert.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

const PixelChannel kArgbColour[3] = {{8, 16}, {8, 8}, {8, 0}};
const PixelChannel kRgbBytes[3] = {{8, 0}, {8, 8}, {8, 16}}; // red, green, blue byte order

PixelSpan Span(std::vector<uint32_t>& p, int width, int height, int pitchPixels)
{
    return {reinterpret_cast<uint8_t*>(p.data()), 4, pitchPixels * 4, width, height};
}

} // namespace

TEST(PixelConvert, ChannelBitsAndShiftsFollowTheDestination)
{
    struct Case {
        const char* name;
        PixelChannel dst[3];
        int bytes;
        uint32_t expected;
    };
    // Source red 255, green 128, blue 8 (bytes R, G, B).
    const Case cases[] = {
        {"R5G6B5", {{5, 11}, {6, 5}, {5, 0}}, 2, 31u << 11 | 32u << 5 | 1u},
        {"X1R5G5B5", {{5, 10}, {5, 5}, {5, 0}}, 2, 31u << 10 | 16u << 5 | 1u},
        {"A4R4G4B4", {{4, 8}, {4, 4}, {4, 0}}, 2, 15u << 8 | 8u << 4 | 0u},
        {"R8G8B8", {{8, 16}, {8, 8}, {8, 0}}, 3, 0xFF8008},
    };
    std::vector<uint8_t> src = {255, 128, 8};
    for (const Case& c : cases) {
        std::vector<uint8_t> out(4, 0);
        imgConvert({out.data(), c.bytes, 4, 1, 1}, c.dst, {src.data(), 3, 3, 1, 1}, kRgbBytes);
        uint32_t got = out[0] | out[1] << 8 | out[2] << 16 | uint32_t(out[3]) << 24;
        EXPECT_EQ(got, c.expected) << c.name;
    }
}

TEST(PixelConvert, OtherDestinationBitsStayUnchanged)
{
    std::vector<uint32_t> dst = {0xAB000000};
    std::vector<uint32_t> src = {0x00123456};
    imgConvert(Span(dst, 1, 1, 1), kArgbColour, Span(src, 1, 1, 1), kArgbColour);
    EXPECT_EQ(dst[0], 0xAB123456u);
}

TEST(PixelConvert, HalvingAveragesTwoByTwoBoxes)
{
    // 4 x 2 source: red values 10 20 / 30 41 in the left box, 0 0 / 0 255 in the right one.
    std::vector<uint32_t> src = {10u << 16, 20u << 16, 0, 0, 30u << 16, 41u << 16, 0, 255u << 16};
    std::vector<uint32_t> dst(2, 0);
    imgConvert(Span(dst, 2, 1, 2), kArgbColour, Span(src, 4, 2, 4), kArgbColour);
    // sum x (65536 / 4) >> 16: 101 -> 25, 255 -> 63.
    EXPECT_EQ(dst[0] >> 16, 25u);
    EXPECT_EQ(dst[1] >> 16, 63u);
}

TEST(PixelConvert, Shrinking512To256AveragesAndTo300Samples)
{
    const int size = 512;
    std::vector<uint32_t> src(size * size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            src[y * size + x] = uint32_t(x & 0xFF) << 16 | uint32_t(y & 0xFF) << 8;
        }
    }
    std::vector<uint32_t> half(256 * 256, 0);
    imgConvert(Span(half, 256, 256, 256), kArgbColour, Span(src, size, size, size), kArgbColour);
    // Box x 2, 3 and y 4, 5: red (2 + 3 + 2 + 3) / 4 = 2, green (4 + 4 + 5 + 5) / 4 = 4.
    EXPECT_EQ(half[2 * 256 + 1], 2u << 16 | 4u << 8);
    // Box x 10, 11: red 42 / 4 = 10 (10.5 truncated).
    EXPECT_EQ(half[5] >> 16, 10u);

    std::vector<uint32_t> sampled(300 * 300, 0);
    imgConvert(Span(sampled, 300, 300, 300), kArgbColour, Span(src, size, size, size), kArgbColour);
    // step = 512 x 65536 / 300 = 111848: dest 2 samples source 3, dest 299 samples 510.
    EXPECT_EQ(sampled[2] >> 16, 3u);
    EXPECT_EQ(sampled[299] >> 16, 510u & 0xFF);
    EXPECT_EQ((sampled[299 * 300] >> 8) & 0xFF, 510u & 0xFF);
}

TEST(PixelConvert, NegativeSourceSizesMirrorAndFlip)
{
    std::vector<uint32_t> src = {1, 2, 3, 4, 5, 6}; // 3 x 2, blue channel
    struct Case {
        int w, h;
        std::vector<uint32_t> expected;
    };
    for (const Case& c : {Case{-3, 2, {3, 2, 1, 6, 5, 4}}, Case{3, -2, {4, 5, 6, 1, 2, 3}},
             Case{-3, -2, {6, 5, 4, 3, 2, 1}}}) {
        std::vector<uint32_t> dst(6, 0);
        PixelSpan out = Span(dst, -1, -1, 3); // negative destination: the source size
        imgConvert(out, kArgbColour, Span(src, c.w, c.h, 3), kArgbColour);
        EXPECT_EQ(dst, c.expected) << c.w << "x" << c.h;
    }
}

TEST(PixelConvert, PaletteFeedsRedGreenBlueFromABlueGreenRedMap)
{
    std::vector<uint8_t> palette(256 * 3, 0);
    palette[3] = 0x11; // entry 1: blue
    palette[4] = 0x22; // green
    palette[5] = 0x33; // red
    std::vector<uint8_t> src = {1, 0};
    std::vector<uint32_t> dst(2, 0xFF000000);
    imgConvertPalette(Span(dst, 2, 1, 2), kArgbColour, {src.data(), 1, 2, 2, 1}, palette.data());
    EXPECT_EQ(dst, (std::vector<uint32_t>{0xFF332211, 0xFF000000}));
}

TEST(PixelConvert, AlphaFromOneChannel)
{
    std::vector<uint32_t> src = {0x80FFFFFF, 0x00FFFFFF};
    std::vector<uint32_t> dst = {0x00123456, 0xFF123456};
    imgConvertAlpha(Span(dst, 2, 1, 2), {4, 28}, Span(src, 2, 1, 2), {8, 24});
    // Only the four channel bits change; the rest of the top byte stays.
    EXPECT_EQ(dst, (std::vector<uint32_t>{0x80123456, 0x0F123456}));
}

TEST(PixelConvert, ColourKeyIsOpaqueWhenAnyBoxEntryIsNotBlack)
{
    std::vector<uint8_t> palette(256 * 3, 0);
    palette[2 * 3 + 1] = 1; // entry 2: almost black, still opaque
    // 4 x 1 source halved: box {0, 0} black, box {0, 2} has a non-black entry.
    std::vector<uint8_t> src = {0, 0, 0, 2};
    std::vector<uint32_t> dst = {0x80FFFFFF, 0x00FFFFFF};
    imgColorKey(Span(dst, 2, 1, 2), {1, 31}, {src.data(), 1, 4, 4, 1}, palette.data());
    EXPECT_EQ(dst, (std::vector<uint32_t>{0x00FFFFFF, 0x80FFFFFF}));
}

TEST(PixelConvert, DitherRunsOneErrorAlongASerpentinePath)
{
    // Two rows of three 4-byte pixels; byte 0 is 100 everywhere, bytes 1 and 2 keep 8 bits.
    std::vector<uint8_t> p(2 * 3 * 4);
    for (size_t i = 0; i < p.size(); i += 4) {
        p[i] = 100;
        p[i + 1] = 77;
        p[i + 2] = 255;
        p[i + 3] = 9;
    }
    imgDither(p.data(), 4, 12, 3, 2, 5, 8, 8);
    // Row 0 right to left: 104 (error -4), 96 (0), 104 (-4); row 1 left to right: 96 (0), 104 (-4), 96.
    const int expected[2][3] = {{104, 96, 104}, {96, 104, 96}};
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) {
            const uint8_t* px = &p[(y * 3 + x) * 4];
            EXPECT_EQ(px[0], expected[y][x]) << x << "," << y;
            EXPECT_EQ(px[1], 77);
            EXPECT_EQ(px[2], 255);
            EXPECT_EQ(px[3], 0);
        }
    }
}

TEST(PixelConvert, DitherClampsAtTheTopAndBottomLevels)
{
    // One row walked right to left: 255 rounds past 255 and is held at 248 (error += 0);
    // then 3 with a carried error of 0 rounds to 0.
    std::vector<uint8_t> p = {3, 0, 0, 255, 0, 0};
    imgDither(p.data(), 3, 6, 2, 1, 5, 5, 5);
    EXPECT_EQ(p[3], 248);
    EXPECT_EQ(p[0], 0);
    std::vector<uint8_t> unchanged = {1, 2, 3, 4};
    imgDither(unchanged.data(), 4, 4, 1, 1, 8, 8, 8);
    EXPECT_EQ(unchanged, (std::vector<uint8_t>{1, 2, 3, 4}));
}

TEST(PixelConvert, ByteSourcesIntoFourBytePixelsAtTheSameSize)
{
    // 2 x 2 sources, rows padded to 8 bytes; the loaders' case: red, green, blue (and alpha) bytes
    // into the channels of an A8R8G8B8 page whose alpha (0x5A) the colour copy keeps.
    const std::vector<uint8_t> rgb = {1, 2, 3, 4, 5, 6, 0, 0, 7, 8, 9, 10, 11, 12, 0, 0};
    const std::vector<uint8_t> rgba = {1, 2, 3, 40, 4, 5, 6, 50, 7, 8, 9, 60, 10, 11, 12, 70};
    struct Case {
        const char* name;
        const std::vector<uint8_t>* src;
        int bytes;
        int w, h;
        std::vector<uint32_t> colour; // the destination after the colour copy
        std::vector<uint32_t> alpha; // after the alpha copy (from byte 3, or byte 0 of 3-byte pixels)
    };
    const Case cases[] = {
        {"rgb", &rgb, 3, 2, 2, {0x5A010203, 0x5A040506, 0x5A070809, 0x5A0A0B0C},
            {0x01FFFFFF, 0x04FFFFFF, 0x07FFFFFF, 0x0AFFFFFF}},
        {"rgb mirrored", &rgb, 3, -2, 2, {0x5A040506, 0x5A010203, 0x5A0A0B0C, 0x5A070809},
            {0x04FFFFFF, 0x01FFFFFF, 0x0AFFFFFF, 0x07FFFFFF}},
        {"rgba flipped", &rgba, 4, 2, -2, {0x5A070809, 0x5A0A0B0C, 0x5A010203, 0x5A040506},
            {0x3CFFFFFF, 0x46FFFFFF, 0x28FFFFFF, 0x32FFFFFF}},
        {"rgba both", &rgba, 4, -2, -2, {0x5A0A0B0C, 0x5A070809, 0x5A040506, 0x5A010203},
            {0x46FFFFFF, 0x3CFFFFFF, 0x32FFFFFF, 0x28FFFFFF}},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> src = *c.src;
        const PixelSpan source{src.data(), c.bytes, 8, c.w, c.h};
        std::vector<uint32_t> dst(4, 0x5A000000);
        imgConvert(Span(dst, 2, 2, 2), kArgbColour, source, kRgbBytes);
        EXPECT_EQ(dst, c.colour) << c.name;
        std::vector<uint32_t> alphaDst(4, 0x00FFFFFF);
        const PixelChannel from = c.bytes == 4 ? PixelChannel{8, 24} : PixelChannel{8, 0};
        imgConvertAlpha(Span(alphaDst, 2, 2, 2), {8, 24}, source, from);
        EXPECT_EQ(alphaDst, c.alpha) << c.name;
    }
}

TEST(PixelConvert, PaletteIntoTheAlphaChannelAloneKeepsTheColour)
{
    // An 8-bit alpha image: only the alpha channel is written, from each entry's first byte, and a
    // mirrored, flipped source walks backwards on both axes.
    std::vector<uint8_t> palette(256 * 3, 0);
    for (int i = 0; i < 256; ++i) {
        palette[i * 3] = uint8_t(255 - i);
        palette[i * 3 + 1] = 0x77;
        palette[i * 3 + 2] = 0x99;
    }
    std::vector<uint8_t> src = {0, 1, 9, 9, 2, 3, 9, 9}; // 2 x 2, rows 4 bytes apart
    const PixelChannel alphaOnly[3] = {{}, {}, {8, 24}};
    std::vector<uint32_t> dst(4, 0x00123456);
    imgConvertPalette(Span(dst, 2, 2, 2), alphaOnly, {src.data(), 1, 4, -2, -2}, palette.data());
    EXPECT_EQ(dst, (std::vector<uint32_t>{0xFC123456, 0xFD123456, 0xFE123456, 0xFF123456}));
}
