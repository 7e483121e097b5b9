/*
 * Joins the modules by passing the addresses of long-lived objects to setters in the layers below.
 * The link classes defined here declare no fields: each call goes on to the current player, level,
 * panel or font at that moment, so they can be installed before any of those exist. WireModules
 * fills the slots and UnwireModules sets them back to null. The objects live in the unnamed
 * namespace until the program ends, which keeps the installed pointers valid between the two
 * calls.
 */
#include "app/Wiring.h"

#include "core/ui/ScreenHooks.h"
#include "effects/FireTotem.h"
#include "effects/ParticleEffects.h"
#include "game/Achievements.h"
#include "game/GameScreenLinks.h"
#include "game/LevelParts.h"
#include "game/LevelStatistics.h"
#include "game/OperationsQueue.h"
#include "game/WorkersController.h"
#include "interface/AchievementInterface.h"
#include "interface/ChildClasses.h"
#include "interface/HintPopups.h"
#include "interface/Interface.h"
#include "interface/InterfaceRoot.h"
#include "interface/LevelInterface.h"
#include "interface/ResourceValue.h"
#include "interface/ScreenLinks.h"
#include "map/HintPopups.h"
#include "map/MapGlobals.h"
#include "map/WorkerServices.h"
#include "map/objects/PersonAccess.h"
#include "map/objects/fx/FlyingMessage.h"
#include "menu/GameLogo.h"
#include "menu/GameMenu.h"
#include "menu/MenuWidgets.h"
#include "menu/PlayerList.h"
#include "menu/ScreenFlow.h"

namespace {

// The game screen's links: the in-level interface's, completed by the current player and the
// screen flow of the menu layer.
class cScreenLinks : public Interface::cInterfaceScreenLinks {
public:
    bool PlayerWantsTips() override { return Players().record.tips != 0; }
    void TurnPlayerTipsOff() override { Players().record.tips = 0; }
    bool PlayerTipsShown(int level) override
    {
        // Levels count from 1 and the table from 0: level 1 reads tipsShown[0], level 30 reads
        // tipsShown[29]. The range test comes first, so level 0 or 31 answers false without
        // touching the array.
        return level >= 1 && level <= 30 && Players().record.tipsShown[level - 1] != 0;
    }
    const char16_t* PlayerName() override
    {
        PlayerList& players = Players();
        return players.GetName(players.Current());
    }
    void RecordLevelResult(int level, Game::LevelStatistics& statistics) override
    {
        Players().record.RecordLevelResult(level, statistics);
    }
    // The leading :: is needed: a plain RestartLevel() would find this member first and call
    // itself without end.
    void RestartLevel() override { ::RestartLevel(); }
    void LevelWon() override { OnLevelWon(); }
};

// The achievements' links: the current player's counters and the in-level achievements panel.
class cAchievementLinks : public Game::cAchievementLinks {
public:
    const int32_t* PlayerCounters() override
    {
        // A negative index means no player is chosen, and the caller gets null. Otherwise the
        // pointer leads into the live record, not to a copy.
        return Players().Current() >= 0 ? Players().record.achievements : nullptr;
    }
    void ShowAchievement(const Game::MedalIcon& medal, const char16_t* text, IntPoint start) override
    {
        // The panel is null without an interface root, and also when the root's achievements
        // window is of another type; the medal is then dropped silently.
        auto* panel = Interface::Root
            ? dynamic_cast<Interface::UIAchievementInterface*>(Interface::Root->Achievements())
            : nullptr;
        if (panel) {
            panel->ShowAchievement(medal, text, start);
        }
    }
};

FxManager::cParticleEffects particleEffects;
// The in-level interface's children, with the game menu of the menu layer.
class cChildClasses : public Interface::cChildClasses {
public:
    UIWnd* CreateGameMenu() override { return new Menu::UIGameMenu(); }
};

// The running level's workers controller and operations queue, as the game's lifecycle made them
// (none between levels).
class cLevelWorkers : public Game::cLevelWorkers {
public:
    // Dispatch and Query give out the same controller through two interfaces. The globals are read
    // on each call, so a new level's objects are seen without wiring again.
    Game::cWorkerDispatch* Dispatch() override { return Game::WorkersController; }
    Map::cWorkersQuery* Query() override { return Game::WorkersController; }
    Game::cQueuedOrders* Orders() override { return Game::OperationsQueue; }
};

// The flying messages' font, as the screen flow loaded it.
class cFlyingMessageFont : public Fx::cFlyingMessageFont {
public:
    const CGraphFont* Font() override { return LoadedFlyingFont(); }
};

// The logo's way on to the application-loading screen of the screen flow.
class cAppScreens : public ::cAppScreens {
public:
    void ShowGameLoadingScreen() override { ::ShowGameLoadingScreen(); }
};

Interface::cHintPopups hintPopups;
cChildClasses childClasses;
cAchievementLinks achievementLinks;
Interface::cLevelInterfacePart levelInterface;
cScreenLinks screenLinks;
cLevelWorkers levelWorkers;
cFlyingMessageFont flyingMessageFont;
cAppScreens appScreens;

} // namespace

FxManager::cEffects& GameEffects()
{
    return particleEffects;
}

void WireModules(FxManager::cEffects& effects)
{
    Interface::RegisterResourceValueWidget();
    Menu::RegisterGameLogoWidget();
    Menu::RegisterMenuWidgets();
    // Only the address is kept here, so an object passed by the caller must outlive the wiring, up
    // to UnwireModules or the next WireModules.
    FxManager::SetEffects(&effects);
    Map::SetHintPopups(&hintPopups);
    Game::SetLevelInterface(&levelInterface);
    Game::SetGameScreenLinks(&screenLinks);
    Game::SetAchievementLinks(&achievementLinks);
    Interface::SetChildClasses(&childClasses);
    Game::SetLevelWorkers(&levelWorkers);
    Map::InstallPersonAccess();
    FxManager::SetFireTotemLookup(&Map::LevelTotems());
    Fx::SetFlyingMessageFont(&flyingMessageFont);
    SetAppScreens(&appScreens);
}

void UnwireModules()
{
    // Only the pointers are dropped; the objects stay alive, so a later WireModules can install
    // the same ones again.
    Map::SetHintPopups(nullptr);
    Game::SetLevelInterface(nullptr);
    Game::SetGameScreenLinks(nullptr);
    Game::SetAchievementLinks(nullptr);
    FxManager::SetEffects(nullptr);
    Interface::SetChildClasses(nullptr);
    Game::SetLevelWorkers(nullptr);
    Game::WorkerAccess = nullptr;
    FxManager::SetFireTotemLookup(nullptr);
    Fx::SetFlyingMessageFont(nullptr);
    SetAppScreens(nullptr);
}
