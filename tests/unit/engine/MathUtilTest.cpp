/*
 * Pins down the exact results of three small helpers: packed colours, integer point distance and
 * the fixed-point trigonometry tables. Colours are checked both as a number and as bytes in
 * memory. The tables are shared globals, so each table test fills them itself before reading and
 * can run alone.
 */
#include "engine/util/PackedColor.h"
#include "engine/util/Point.h"
#include "engine/util/Trig.h"

#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>

namespace {

TEST(PackedColor, ChannelsClampAtTheTopAndKeepTheirLowByteBelow)
{
    struct Case {
        int r, g, b, a;
        uint32_t argb;
    };
    // Above 255 a channel becomes 255, but a negative one is not raised to 0: its low byte is
    // kept. So 256 gives FF, -1 gives FF, -256 gives 00 and -255 gives 01.
    const Case cases[] = {
        {255, 255, 255, 255, 0xFFFFFFFFu},
        {0x12, 0x34, 0x56, 0x78, 0x78123456u},
        {256, 1000, 0, 0, 0x00FFFF00u},
        {-1, 0, 0, 0, 0x00FF0000u},
        {0, -256, 0, 0x1FF, 0xFF000000u},
        {0, 0, -255, 128, 0x80000001u},
    };
    for (const Case& c : cases) {
        PackedColor color(c.r, c.g, c.b, c.a);
        EXPECT_EQ(color.Argb(), c.argb) << c.r << "," << c.g << "," << c.b << "," << c.a;
    }
}

TEST(PackedColor, MemoryOrderIsBlueGreenRedAlpha)
{
    PackedColor color(0x11, 0x22, 0x33, 0x44);
    unsigned char bytes[4];
    // Copying the object itself shows its layout, which must match a little-endian ARGB word:
    // 0x44112233 lies in memory as 33 22 11 44.
    std::memcpy(bytes, &color, 4);
    EXPECT_EQ(bytes[0], 0x33);
    EXPECT_EQ(bytes[1], 0x22);
    EXPECT_EQ(bytes[2], 0x11);
    EXPECT_EQ(bytes[3], 0x44);
    uint32_t word;
    std::memcpy(&word, &color, 4);
    EXPECT_EQ(word, 0x44112233u);
    EXPECT_EQ(PackedColor::FromArgb(0x44112233u), color);
}

TEST(GetDistance, IsTheTruncatedEuclideanDistance)
{
    struct Case {
        IntPoint a, b;
        int distance;
    };
    // The fraction is cut off, not rounded: (1,1) is 1.414 away and gives 1. In the last row the
    // square is 14400000000, more than 32 bits can hold.
    const Case cases[] = {
        {{0, 0}, {3, 4}, 5},
        {{0, 0}, {1, 1}, 1},
        {{3, 4}, {0, 0}, 5},
        {{-2, -2}, {2, 2}, 5}, // 5.657
        {{10, 10}, {10, 10}, 0},
        {{0, 0}, {0, -7}, 7},
        // Far apart: the squares are summed without overflowing.
        {{-60000, 0}, {60000, 0}, 120000},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetDistance(c.a, c.b), c.distance)
            << "(" << c.a.x << "," << c.a.y << ") (" << c.b.x << "," << c.b.y << ")";
    }
}

TEST(TrigTables, HoldTheFixedPointValuesOfTheSlightlyShortPiAngles)
{
    tmInitTrigTables();
    struct Case {
        const int32_t* table;
        const char* name;
        int index;
        int32_t value;
    };
    // A full turn is 1024 entries and 1.0 is 4096, with fractions cut towards zero. Entry 128 is
    // 45 degrees: 0.7071 * 4096 = 2896. The arc tangent is taken of the angle in radians, so entry
    // 256 is atan(1.5708) * 4096 = 4111.
    const Case cases[] = {
        {SinTable, "sin", 0, 0},
        {SinTable, "sin", 1, 25},
        {SinTable, "sin", 128, 2896},
        {SinTable, "sin", 256, 4096},
        {SinTable, "sin", 512, 0},
        {SinTable, "sin", 768, -4096},
        {SinTable, "sin", 1023, -25},
        {CosTable, "cos", 0, 4096},
        {CosTable, "cos", 1, 4095},
        {CosTable, "cos", 256, 0},
        {CosTable, "cos", 512, -4096},
        {AtanTable, "atan", 0, 0},
        {AtanTable, "atan", 256, 4111},
        {AtanTable, "atan", 512, 5171},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.table[c.index], c.value) << c.name << "[" << c.index << "]";
    }
}

TEST(TrigTables, StayWithinOneAndAreFilledThroughout)
{
    tmInitTrigTables();
    int nonZeroSin = 0;
    // Only sine and cosine are held to kTrigOne; the arc tangent passes it, with 5171 at entry
    // 512.
    for (int i = 0; i < kTrigTableSize; ++i) {
        EXPECT_LE(std::abs(SinTable[i]), kTrigOne) << i;
        EXPECT_LE(std::abs(CosTable[i]), kTrigOne) << i;
        nonZeroSin += SinTable[i] != 0;
        if (i > 0) {
            // The arc tangent of a growing angle grows.
            EXPECT_GE(AtanTable[i], AtanTable[i - 1]) << i;
        }
    }
    EXPECT_EQ(nonZeroSin, kTrigTableSize - 2); // only entries 0 and 512 are zero
}

} // namespace
