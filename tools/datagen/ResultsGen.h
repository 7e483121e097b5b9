#pragma once

#include "tools/datagen/Output.h"
#include "tools/datagen/SpriteGen.h"

#include <vector>

namespace datagen {

// The pictures of a level's results: the statistics window (board, name plates, OK button, the gold
// and silver seals with their stars), the achievements panel's pad, the medals book's hint frame,
// the three medals and the icons of the achievements that have no resource icon.
std::vector<Strip> ResultsStrips();

bool GenerateResultsSprites(cOutput& out);

} // namespace datagen
