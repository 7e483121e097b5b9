#pragma once

#include <cstdint>

namespace Game {

// Shuffles object ids with the shared game generator: for each i in order, one draw picks
// j = n x output / 32768 and ids[i] swaps with ids[j]. Exactly n draws, so replays depend on n.
// The menu maps' villagers shuffle too, so it lives below the map objects.
void ShuffleIds(int32_t* ids, int n);

} // namespace Game
