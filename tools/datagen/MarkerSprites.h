#pragma once

#include "tools/datagen/SpriteGen.h"

#include <vector>

namespace datagen {

// The pictures of the markers over map objects: the barn's worker heads, the focus marker's frames
// and the upgrade stars and sign.
void AddMarkerStrips(std::vector<Strip>& strips);

} // namespace datagen
