#pragma once

#include "tools/datagen/SpriteGen.h"

#include <vector>

namespace datagen {

// The pictures of the weather and the ambient life: a rain drop, a snow flake, the lightning bolt,
// the meteor and two kinds of birds in flight.
void AddWeatherStrips(std::vector<Strip>& strips);

} // namespace datagen
