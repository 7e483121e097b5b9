/*
 * Answers the game screen's questions about the in-level interface and passes its requests on,
 * keeping no state of its own. Each call reads the global Root or Cursor afresh, so without them a
 * question gets false, null or a default point and a request does nothing. The build window is
 * filled by SetBuildOffers and its choice read back by BuildChoice.
 */
#include "interface/ScreenLinks.h"

#include "gamedata/BuildingSettings.h"
#include "interface/BuildBuildingWnd.h"
#include "interface/CursorSet.h"
#include "interface/Interface.h"
#include "interface/InterfaceRoot.h"
#include "interface/TaskInterface.h"

namespace Interface {

namespace {

UIBuildBuildingWnd* BuildWindow()
{
    // Null without a root, without a child of that name, or when that child is of another class.
    return Root ? dynamic_cast<UIBuildBuildingWnd*>(Root->FindChild("BuildBuilding")) : nullptr;
}

} // namespace

bool cInterfaceScreenLinks::InterfaceModal()
{
    return Root && Root->modal;
}

bool cInterfaceScreenLinks::GameMenuOpen()
{
    return Root && Root->gameMenuOpen;
}

bool cInterfaceScreenLinks::StatisticsShown()
{
    return Root && Root->statisticsShown;
}

void cInterfaceScreenLinks::OpenGameMenu()
{
    if (Root) {
        Root->OpenGameMenu();
    }
}

void cInterfaceScreenLinks::OpenQuest(int quest)
{
    if (Root) {
        Root->OpenQuest(quest);
    }
}

UIWnd* cInterfaceScreenLinks::InterfaceRoot()
{
    return Root;
}

void cInterfaceScreenLinks::SetBuildOffers(const Game::BuildingSettings* offers, int count, int placeId)
{
    UIBuildBuildingWnd* build = BuildWindow();
    if (!build) {
        return;
    }
    // The old offers go first, so the list is replaced, not extended. Null offers leave it empty,
    // and placeId is still stored.
    build->offers.Release();
    for (int i = 0; offers && i < count; ++i) {
        build->offers.PushBack(offers[i]);
    }
    build->placeId = placeId;
}

void cInterfaceScreenLinks::ShowBuildBuilding(bool show)
{
    if (Root) {
        Root->ShowBuildBuilding(show);
    }
}

bool cInterfaceScreenLinks::BuildChoice(const char** kindName, int* placeId)
{
    const UIBuildBuildingWnd* build = BuildWindow();
    // Until a kind is chosen neither output is written. Afterwards *kindName is borrowed from the
    // window's string, so it must not outlive it.
    if (!build || build->chosenKind.Empty()) {
        return false;
    }
    *kindName = build->chosenKind.c_str();
    *placeId = build->placeId;
    return true;
}

void cInterfaceScreenLinks::CloseBuildWindow()
{
    ShowBuildBuilding(false);
}

void cInterfaceScreenLinks::ShowStatistics(
    int level, const char16_t* playerName, const Game::LevelStatistics& statistics)
{
    if (Root) {
        Root->ShowStatistics(level, playerName, statistics);
    }
}

bool cInterfaceScreenLinks::TaskAnchor(uint32_t taskNameKey, IntPoint* dotPoint)
{
    auto* tasks = Root ? dynamic_cast<UITaskInterface*>(Root->FindChild("TaskInterface")) : nullptr;
    IntPoint icon;
    IntPoint size;
    // The caller gets just the dot; icon and size are scratch.
    return tasks && dotPoint && tasks->GetTaskAnchor(taskNameKey, *dotPoint, icon, size);
}

void cInterfaceScreenLinks::SetCursorKind(int kind)
{
    if (Cursor) {
        Cursor->currentKind = kind;
    }
}

IntPoint cInterfaceScreenLinks::CursorMouse()
{
    return Cursor ? IntPoint{Cursor->mouseX, Cursor->mouseY} : IntPoint{};
}

} // namespace Interface
