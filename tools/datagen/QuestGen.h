#pragma once

#include "tools/datagen/Output.h"
#include "tools/datagen/SpriteGen.h"

#include <vector>

namespace datagen {

// The pictures of the quest window (its three frames and backs, the close buttons), of the quest
// scenes (the map halves, the figures, the clouds, the recipes, the schemes, the keys) and of the
// tutorial tips' board and OK button.
std::vector<Strip> QuestStrips();

bool GenerateQuestSprites(cOutput& out);

} // namespace datagen
