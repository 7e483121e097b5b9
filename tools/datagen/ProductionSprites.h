#pragma once

#include "tools/datagen/SpriteGen.h"

#include <vector>

namespace datagen {

// The production buildings besides the sawmill (bee garden, water tower, quarry, the grain, cow,
// cotton and sheep farms, weavery), each standing, at work, broken and under its upgrade's
// scaffolding; 176 x 150 like the sawmill, on the same ground line, so that the levels' hit
// areas and hint places fit all of them.
void AddProductionStrips(std::vector<Strip>& strips);

// The scaffolding of an upgrade, over a building drawn on a 176 x 150 canvas.
void DrawScaffold(cCanvas& c);

// Soot and scorch marks over everything drawn so far, and boards fallen on the ground.
void DrawRuin(cCanvas& c, uint32_t seed);

} // namespace datagen
