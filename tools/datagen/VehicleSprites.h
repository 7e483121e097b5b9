#pragma once

#include "tools/datagen/SpriteGen.h"

#include <vector>

namespace datagen {

// The pictures of the vehicles: the boat and a worker rowing it in each direction, the river it
// crosses, the balloon inflating, the ship's hull part by part and its launch, and the sledge
// being put together and riding.
void AddVehicleStrips(std::vector<Strip>& strips);

} // namespace datagen
