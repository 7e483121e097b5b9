#include "game/GameFlowHooks.h"

#include "game/GameLifecycle.h"
#include "game/GameModel.h"
#include "game/LevelPaths.h"
#include "menu/FlowHooks.h"

namespace Game {

namespace {

// The counters live in the player's record; a level that failed to make its model keeps none.
void SetAchievementCounters(int32_t* counters)
{
    if (GameModel) {
        GameModel->achievementCounters = counters;
    }
}

} // namespace

void RegisterFlowHooks()
{
    FlowHooks hooks = GetFlowHooks();
    hooks.initGame = InitGame;
    hooks.doneGame = DoneGame;
    hooks.loadLevelTasks = LoadLevelTasks;
    hooks.loadLevelPhase = LoadLevelPhase;
    hooks.startLevel = StartLevel;
    hooks.unloadLevel = UnloadLevel;
    hooks.setAchievementCounters = SetAchievementCounters;
    hooks.levelTestIniPath = GetLevelTestIniPath;
    hooks.levelMapPath = GetLevelMapPath;
    SetFlowHooks(hooks);
}

} // namespace Game
