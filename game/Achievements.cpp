#include "game/Achievements.h"

#include "core/debug/NotBuilt.h"

namespace Game {

void CreateAchievements()
{
    LogNotBuilt("The achievements");
}

void DestroyAchievements()
{
    LogNotBuilt("The achievements");
}

void BeginAchievementsLevel(int)
{
    LogNotBuilt("The achievements");
}

void AddAchievementProgress(int32_t*, int, IntPoint)
{
    LogNotBuilt("The achievements");
}

} // namespace Game
