/*
 * Joins the screen flow to the game, map, interface and menu modules: callers take the object from
 * FlowModules() and call a virtual method, which by default forwards its arguments unchanged to a
 * namespace function. The few methods with logic of their own guard against a missing game model,
 * game screen or current player. The state held here is the pair of the program's own object and
 * the pointer to the one in use, so a replacement set with SetFlowModules takes effect from the
 * next FlowModules() call.
 */
#include "menu/FlowModules.h"

#include "core/ui/WindowBuilders.h"
#include "game/GameLifecycle.h"
#include "game/GameModel.h"
#include "game/GameView.h"
#include "game/LevelPaths.h"
#include "interface/Interface.h"
#include "interface/LevelInterface.h"
#include "interface/LoadingTaskPads.h"
#include "map/MapGlobals.h"
#include "map/MapLoad.h"
#include "menu/Book.h"
#include "menu/GlobalMap.h"
#include "menu/PlayerList.h"

namespace {

cFlowModules ownModules;
// Not owned: an object given to SetFlowModules must stay alive until another one, or null,
// replaces it. It starts at ownModules and null is turned back into that, so FlowModules() can
// dereference it unchecked.
cFlowModules* current = &ownModules;

} // namespace

void cFlowModules::InitGame(int part)
{
    Game::InitGame(part);
}

void cFlowModules::DoneGame()
{
    Game::DoneGame();
}

void cFlowModules::LoadLevelTasks(int level)
{
    Game::LoadLevelTasks(level);
}

void cFlowModules::LoadLevelPhase(int level, int phase)
{
    Game::LoadLevelPhase(level, phase);
}

void cFlowModules::StartLevel(int level, bool expert)
{
    Game::StartLevel(level, expert);
}

void cFlowModules::UnloadLevel()
{
    Game::UnloadLevel();
}

void cFlowModules::SetAchievementCounters(int32_t* counters)
{
    // The model keeps the pointer, not a copy, so the counters must outlive the model's use of
    // them.
    if (Game::GameModel) {
        Game::GameModel->achievementCounters = counters;
    }
}

const char* cFlowModules::LevelTestIniPath(int level)
{
    return Game::GetLevelTestIniPath(level);
}

const char* cFlowModules::LevelMapPath(int level, bool binary)
{
    return Game::GetLevelMapPath(level, binary);
}

void cFlowModules::MapInitStep(int part)
{
    Map::InitStep(part);
}

void cFlowModules::MapShutdown()
{
    Map::Shutdown();
}

void cFlowModules::BeginLevel()
{
    Map::BeginLevel();
}

void cFlowModules::EndLevel()
{
    Map::EndLevel();
}

bool cFlowModules::LoadMapStep(int step, bool binaryForm, const char* iniPath)
{
    return Map::LoadMapStep(step, binaryForm, iniPath);
}

int cFlowModules::OpenLevelMap(const char* binPath, const char* iniPath, bool binaryForm)
{
    return Map::OpenLevelMap(binPath, iniPath, binaryForm);
}

void cFlowModules::CloseLevelMap()
{
    Map::CloseLevelMap();
}

void cFlowModules::SetMenuMapSounds(bool enabled)
{
    Map::SetMenuMapSounds(enabled);
}

void cFlowModules::InterfaceInit()
{
    Interface::Init();
}

void cFlowModules::InterfaceShutdown()
{
    Interface::Shutdown();
}

bool cFlowModules::InterfaceExists()
{
    return Interface::Exists();
}

void cFlowModules::ClearTaskInterface()
{
    Interface::ClearTaskInterface();
}

void cFlowModules::AddLoadingTaskPads(UIWnd* owner, UIWnd* box)
{
    Task::AddLoadingTaskPads(owner, box);
}

UIWnd* cFlowModules::GameScreen()
{
    return Game::GameView;
}

// The level's unload deletes the game screen; the root must not delete it a second time.
void cFlowModules::DetachGameScreenFromRoot()
{
    if (Game::GameView) {
        DetachFromRoot(Game::GameView);
    }
}

UIWnd* cFlowModules::CreateWorldMap()
{
    return Menu::UIGlobalMap::Create();
}

UIWnd* cFlowModules::CreateBook(int mode)
{
    const PlayerList& players = Players();
    // A negative Current() means no player is chosen; the book then gets null instead of the
    // counters of a record that belongs to nobody. Index 0 is a valid player.
    return Menu::UIBook::Create(players.Current() >= 0 ? players.record.achievements : nullptr, mode);
}

void SetFlowModules(cFlowModules* modules)
{
    current = modules ? modules : &ownModules;
}

cFlowModules& FlowModules()
{
    return *current;
}
