#pragma once

#include "core/util/Timer.h"

#include <cmath>

// A swinging value: an angle moved by an interpolator, read through sin and scaled. Trees sway,
// ships rock, caustics breathe and icons bob with it.
struct SineWave {
    Interpolator angle;
    float amplitude = 0.0f;

    // The angle runs from `from` to `to` radians over the period; a negative period runs backwards.
    void Set(int period, float amplitudeValue, float from, float to)
    {
        angle.Set(period, from, to);
        amplitude = amplitudeValue;
    }
    void Restart() { angle.Restart(); }
    float Sample() const { return amplitude * std::sin(angle.current); }
};
