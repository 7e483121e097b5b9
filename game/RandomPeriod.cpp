/*
 * Maps one generator draw linearly onto a range; equal bounds still use up a draw.
 */
#include "game/RandomPeriod.h"

#include "core/util/Random.h"

#include <cmath>

namespace Game {

int RandomPeriod(int minimum, int maximum)
{
    float f = static_cast<float>(RandomNext()) / 32767.0f;
    return minimum + static_cast<int>(std::nearbyintf(f * static_cast<float>(maximum - minimum)));
}

} // namespace Game
