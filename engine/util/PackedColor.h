#pragma once

#include <cstdint>

// A 32-bit colour: the bytes blue, green, red, alpha in memory order, which is 0xAARRGGBB read as a
// little-endian 32-bit value (the layout vertex colours and pixels use). 0xFFFFFFFF is opaque white,
// the "no tint" colour.
struct PackedColor {
    uint8_t blue = 0;
    uint8_t green = 0;
    uint8_t red = 0;
    uint8_t alpha = 0;

    constexpr PackedColor() = default;

    // Each channel of 256 or more becomes 255; lower values keep their low byte.
    constexpr PackedColor(int r, int g, int b, int a)
        : blue(Channel(b))
        , green(Channel(g))
        , red(Channel(r))
        , alpha(Channel(a))
    {
    }

    static constexpr PackedColor FromArgb(uint32_t argb)
    {
        PackedColor c;
        c.blue = static_cast<uint8_t>(argb);
        c.green = static_cast<uint8_t>(argb >> 8);
        c.red = static_cast<uint8_t>(argb >> 16);
        c.alpha = static_cast<uint8_t>(argb >> 24);
        return c;
    }

    constexpr uint32_t Argb() const
    {
        return static_cast<uint32_t>(alpha) << 24 | static_cast<uint32_t>(red) << 16
            | static_cast<uint32_t>(green) << 8 | blue;
    }

    constexpr bool operator==(const PackedColor&) const = default;

private:
    static constexpr uint8_t Channel(int value)
    {
        return value >= 256 ? uint8_t{255} : static_cast<uint8_t>(value);
    }
};

static_assert(sizeof(PackedColor) == 4, "PackedColor is stored as one 32-bit word");
