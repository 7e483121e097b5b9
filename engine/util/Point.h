#pragma once

// Points in map and screen pixels.
struct IntPoint {
    int x = 0;
    int y = 0;
    constexpr bool operator==(const IntPoint&) const = default;
};

struct FloatPoint {
    float x = 0.0f;
    float y = 0.0f;
    constexpr bool operator==(const FloatPoint&) const = default;
};

constexpr FloatPoint ToFloat(IntPoint p)
{
    return FloatPoint{static_cast<float>(p.x), static_cast<float>(p.y)};
}

// Distance between two points: the square root of dx² + dy² as a float, truncated toward zero.
int GetDistance(IntPoint a, IntPoint b);
