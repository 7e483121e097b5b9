#pragma once

#include "gamedata/ResourceKind.h"

namespace Map {

// The worker animation set a worker walks home with when it carries a resource, by kind:
// "Worker" stays, "Water" is carried in a bucket, "Clothes" in the hands, the rest in a bag.
inline constexpr int kResourceCarryAnimSets[Game::kResourceCount] = {1, 3, 4, 4, 4, 4, 4, 4, 4, 4, 2, 4};

// The set for a kind; "move" (2) for no resource and for any kind outside the table.
int ResourceCarryAnimSet(int kind);

} // namespace Map
