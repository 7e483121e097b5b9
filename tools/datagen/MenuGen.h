#pragma once

#include "tools/datagen/Output.h"
#include "tools/datagen/SpriteGen.h"

#include <vector>

namespace datagen {

// The pictures of the menus: buttons, dialog boards, the name field, sliders and check boxes, the
// main menu's board and sign, the six comic strips with the second picture of the sixth, the fire
// of the first, the win and last screens, the world map's totems, and the medals book with its
// pads, arrows and turning page.
std::vector<Strip> MenuStrips();
bool GenerateMenuSprites(cOutput& out);

} // namespace datagen
