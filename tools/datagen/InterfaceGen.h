#pragma once

#include "tools/datagen/Output.h"
#include "tools/datagen/SpriteGen.h"

#include <vector>

namespace datagen {

// The pictures of the in-level interface's frame: the resource panel's slab pieces, the clock
// plate, the Menu button, the screen-edge pieces and the start message's scroll.
std::vector<Strip> InterfaceStrips();

bool GenerateInterfaceSprites(cOutput& out);

} // namespace datagen
