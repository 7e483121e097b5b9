#pragma once

namespace Map {

// A scale of 0 in a record would make the sprite vanish: an unset scale draws at natural size.
inline float ScaleOrOne(float value)
{
    return value == 0.0f ? 1.0f : value;
}

} // namespace Map
