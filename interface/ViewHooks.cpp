/*
 * Connects the game code to the interface through free functions that look up Root, Cursor or a
 * named child window at the moment of the call and pass the request on. RegisterGameViewHooks
 * hands their addresses over in one record. No window pointer is kept between calls, so
 * registration needs no existing interface. Without a root or a cursor a function does nothing or
 * returns false, null or a default point.
 */
#include "interface/ViewHooks.h"

#include "gamedata/BuildingSettings.h"
#include "game/GameViewHooks.h"
#include "interface/BuildBuildingWnd.h"
#include "interface/CursorSet.h"
#include "interface/Interface.h"
#include "interface/InterfaceRoot.h"
#include "interface/TaskInterface.h"

namespace Interface {

namespace {

UIBuildBuildingWnd* BuildWindow()
{
    // The cast gives null both for a missing child and for a child of another class, so callers
    // need one test.
    return Root ? dynamic_cast<UIBuildBuildingWnd*>(Root->FindChild("BuildBuilding")) : nullptr;
}

bool Modal()
{
    return Root && Root->modal;
}

bool GameMenuOpen()
{
    return Root && Root->gameMenuOpen;
}

bool StatisticsShown()
{
    return Root && Root->statisticsShown;
}

void OpenGameMenu()
{
    if (Root) {
        Root->OpenGameMenu();
    }
}

void OpenQuest(int quest)
{
    if (Root) {
        Root->OpenQuest(quest);
    }
}

UIWnd* InterfaceRoot()
{
    return Root;
}

void SetBuildOffers(const Game::BuildingSettings* offers, int count, int placeId)
{
    UIBuildBuildingWnd* build = BuildWindow();
    if (!build) {
        return;
    }
    // The old offers go first, so a repeated call replaces the list. A null pointer leaves it
    // empty whatever the count says.
    build->offers.Release();
    for (int i = 0; offers && i < count; ++i) {
        build->offers.PushBack(offers[i]);
    }
    build->placeId = placeId;
}

void ShowBuildBuilding(bool show)
{
    if (Root) {
        Root->ShowBuildBuilding(show);
    }
}

// The outputs are written only on true. The name points into the window's own string, so it must
// be used or copied before the choice changes or the window goes.
bool BuildChoice(const char** kindName, int* placeId)
{
    const UIBuildBuildingWnd* build = BuildWindow();
    if (!build || build->chosenKind.Empty()) {
        return false;
    }
    *kindName = build->chosenKind.c_str();
    *placeId = build->placeId;
    return true;
}

void CloseBuildWindow()
{
    ShowBuildBuilding(false);
}

void ShowStatistics(int level, const char16_t* playerName, const Game::LevelStatistics& statistics)
{
    if (Root) {
        Root->ShowStatistics(level, playerName, statistics);
    }
}

bool TaskAnchor(uint32_t taskNameKey, IntPoint* dotPoint)
{
    auto* tasks = Root ? dynamic_cast<UITaskInterface*>(Root->FindChild("TaskInterface")) : nullptr;
    IntPoint icon;
    IntPoint size;
    return tasks && dotPoint && tasks->GetTaskAnchor(taskNameKey, *dotPoint, icon, size);
}

void SetCursorKind(int kind)
{
    if (Cursor) {
        Cursor->currentKind = kind;
    }
}

IntPoint CursorMouse()
{
    return Cursor ? IntPoint{Cursor->mouseX, Cursor->mouseY} : IntPoint{};
}

} // namespace

void RegisterGameViewHooks()
{
    // Starts from the current record, so entries set by other code survive; a blank one would wipe
    // them.
    Game::GameViewHooks hooks = Game::GetGameViewHooks();
    hooks.interfaceModal = Modal;
    hooks.interfaceGameMenuOpen = GameMenuOpen;
    hooks.interfaceStatisticsShown = StatisticsShown;
    hooks.openGameMenu = OpenGameMenu;
    hooks.openQuest = OpenQuest;
    hooks.interfaceRoot = InterfaceRoot;
    hooks.setBuildOffers = SetBuildOffers;
    hooks.showBuildBuilding = ShowBuildBuilding;
    hooks.buildChoice = BuildChoice;
    hooks.closeBuildWindow = CloseBuildWindow;
    hooks.showStatistics = ShowStatistics;
    hooks.taskAnchor = TaskAnchor;
    hooks.setCursorKind = SetCursorKind;
    hooks.cursorMouse = CursorMouse;
    Game::SetGameViewHooks(hooks);
}

} // namespace Interface
