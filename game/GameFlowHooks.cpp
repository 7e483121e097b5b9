#include "game/GameFlowHooks.h"

#include "core/ui/WindowBuilders.h"
#include "game/GameLifecycle.h"
#include "game/GameModel.h"
#include "game/GameView.h"
#include "game/GameViewHooks.h"
#include "game/LevelPaths.h"
#include "menu/FlowHooks.h"
#include "menu/ScreenFlow.h"

namespace Game {

namespace {

// The counters live in the player's record; a level that failed to make its model keeps none.
void SetAchievementCounters(int32_t* counters)
{
    if (GameModel) {
        GameModel->achievementCounters = counters;
    }
}

UIWnd* CurrentGameScreen()
{
    return GameView;
}

// The level's unload deletes the game screen; the root must not delete it a second time.
void DetachGameScreen()
{
    if (GameView) {
        DetachFromRoot(GameView);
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
    hooks.gameScreen = CurrentGameScreen;
    hooks.detachGameScreenFromRoot = DetachGameScreen;
    SetFlowHooks(hooks);

    // The game screen ends a level through the flow: a restart after a loss, the next screen
    // after a win.
    GameViewHooks view = GetGameViewHooks();
    view.restartLevel = ::RestartLevel;
    view.levelWon = ::OnLevelWon;
    SetGameViewHooks(view);
}

} // namespace Game
