#pragma once

#include <cstdint>

// A 32-bit colour in ARGB order (alpha in the top byte); all bits set is opaque white, no tint.
struct PackedColor {
    uint32_t argb = 0;

    constexpr PackedColor() = default;
    constexpr PackedColor(uint32_t value)
        : argb(value)
    {
    }
    constexpr operator uint32_t() const { return argb; }

    constexpr uint32_t Alpha() const { return argb >> 24; }
    constexpr uint32_t Red() const { return (argb >> 16) & 0xFF; }
    constexpr uint32_t Green() const { return (argb >> 8) & 0xFF; }
    constexpr uint32_t Blue() const { return argb & 0xFF; }
};
