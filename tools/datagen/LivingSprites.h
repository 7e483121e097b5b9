#pragma once

#include "tools/datagen/SpriteGen.h"

#include <vector>

namespace datagen {

// The pictures of what lives on the maps: trees, water glints, waves, volcano smoke, the animals
// (rabbits, a wolf, a penguin, boars, goats, bears, snow leopards), the shaman, wasps and the snake.
void AddLivingStrips(std::vector<Strip>& strips);

} // namespace datagen
