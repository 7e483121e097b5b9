#pragma once

#include "tools/datagen/Output.h"
#include "tools/datagen/SpriteGen.h"

#include <vector>

namespace datagen {

// The pictures of the in-level task panel and build window: column pieces, dots, task icons,
// building pictures, the buy button with its highlight, the scroll arrows and the marker.
std::vector<Strip> PanelStrips();

bool GeneratePanelSprites(cOutput& out);

} // namespace datagen
