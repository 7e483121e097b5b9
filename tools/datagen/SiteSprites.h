#pragma once

#include "tools/datagen/SpriteGen.h"

#include <vector>

namespace datagen {

// The pictures of the site objects: fires, the frozen villager, fields, altars, totems, money
// changers, bridges, gates, rock bridges, caves and lava.
void AddSiteStrips(std::vector<Strip>& strips);

} // namespace datagen
