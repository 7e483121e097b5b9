/*
 * Turns a vector into one of eight sprite directions by scaling its angle to degrees and taking
 * the first sector whose upper bound exceeds it.
 */
#include "map/Direction8.h"

#include <cmath>

namespace Map {

int GetDirection8(float dx, float dy)
{
    float length = std::sqrt(dx * dx + dy * dy);
    if (length == 0.0f) {
        return DirRight;
    }
    float ux = dx / length;
    float uy = dy / length;
    float angle = std::atan2(uy, ux);
    if (angle < 0.0f) {
        angle += 6.28f;
    }
    float degrees = angle * 57.32484f;
    static const float kBounds[] = {22.5f, 67.5f, 112.5f, 157.5f, 202.5f, 247.5f, 292.5f, 337.5f};
    static const int kDirections[]
        = {DirRight, DirDownRight, DirDown, DirDownLeft, DirLeft, DirUpLeft, DirUp, DirUpRight};
    for (int i = 0; i < 8; ++i) {
        if (degrees < kBounds[i]) {
            return kDirections[i];
        }
    }
    // Angles from 337.5 up share the sector below 22.5, which straddles zero.
    return DirRight;
}

} // namespace Map
