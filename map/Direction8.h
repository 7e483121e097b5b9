#pragma once

namespace Map {

// Sprite directions, y growing downward: 0 up, 1 up-right, 2 right, 3 down-right, 4 down (facing
// the viewer), 5 down-left, 6 left, 7 up-left.
enum Direction8 : int {
    DirUp = 0,
    DirUpRight = 1,
    DirRight = 2,
    DirDownRight = 3,
    DirDown = 4,
    DirDownLeft = 5,
    DirLeft = 6,
    DirUpLeft = 7,
};

constexpr int kDirectionCount = 8;

// The direction of a vector in 45-degree sectors centred on the eight directions. The zero
// vector has no angle and counts as pointing right.
int GetDirection8(float dx, float dy);

} // namespace Map
