#pragma once

// The rasterizer's fixed-point arithmetic, which every drawing path shares so that they give the
// same bytes: the sub-pixel grid, the roundings and the floor walks.

#include <algorithm>
#include <cstdint>

namespace gfx::soft {

constexpr int kSubPixel = 256;

inline int64_t FloorDiv(int64_t a, int64_t b) // b > 0
{
    int64_t q = a / b;
    return (a % b != 0 && a < 0) ? q - 1 : q;
}
inline int64_t CeilDiv(int64_t a, int64_t b) // b > 0
{
    return -FloorDiv(-a, b);
}

// CeilDiv(a, kSubPixel) by a shift (right shifts of negative numbers round down).
inline int64_t CeilSubPixels(int64_t a)
{
    static_assert(kSubPixel == 256);
    return -((-a) >> 8);
}

// Rounds half away from zero, like llround, without the library call (|v| below 2^62).
inline __attribute__((always_inline)) int64_t RoundHalfAwayFromZero(double v)
{
    int64_t t = static_cast<int64_t>(v);
    double f = v - static_cast<double>(t);
    return t + (f >= 0.5 ? 1 : 0) - (f <= -0.5 ? 1 : 0);
}

inline __attribute__((always_inline)) int64_t Snap(float v)
{
    return RoundHalfAwayFromZero(static_cast<double>(v) * kSubPixel);
}

inline int64_t StepFixed(double perPixel, double limit)
{
    return RoundHalfAwayFromZero(std::clamp(perPixel * 65536.0, -limit, limit));
}

// floor(m(y) / p) for m(y) = m0 + d (y - y0), stepped a row at a time without dividing.
struct FloorWalk {
    int64_t q = 0, r = 0, qs = 0, rs = 0, p = 1;

    void Init(int64_t m0, int64_t d, int64_t divisor)
    {
        p = divisor;
        q = FloorDiv(m0, p);
        r = m0 - q * p;
        qs = FloorDiv(d, p);
        rs = d - qs * p;
    }
    void Step()
    {
        q += qs;
        r += rs;
        if (r >= p) {
            r -= p;
            ++q;
        }
    }
    // The same without a branch, for edges at any slant, whose carries follow no pattern that the
    // processor's prediction learns.
    __attribute__((always_inline)) void StepAnySlant()
    {
        q += qs;
        r += rs;
        const int64_t carry = r >= p ? 1 : 0;
        q += carry;
        r -= carry * p;
    }
};

} // namespace gfx::soft
