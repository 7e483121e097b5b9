#include "engine/util/Point.h"

#include <cmath>
#include <cstdint>

int GetDistance(IntPoint a, IntPoint b)
{
    // The squares are summed in 64 bits so far-apart points cannot overflow; below 2^24 the float
    // conversion is exact, as with a plain int sum.
    int64_t dx = static_cast<int64_t>(b.x) - a.x;
    int64_t dy = static_cast<int64_t>(b.y) - a.y;
    float squared = static_cast<float>(dx * dx + dy * dy);
    return static_cast<int>(std::sqrt(squared));
}
