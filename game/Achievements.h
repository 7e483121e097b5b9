#pragma once

#include "engine/util/Point.h"

#include <cstdint>

namespace Game {

// The player's achievements and medals (Game::cAchievements, game-wide), not built yet: each call
// logs once and does nothing.
void CreateAchievements();
void DestroyAchievements();
// The level's medal levels, computed when its loading begins.
void BeginAchievementsLevel(int level);
// A counter grew (the counters, the counter's index, where it happened).
void AddAchievementProgress(int32_t* counters, int index, IntPoint position);

} // namespace Game
