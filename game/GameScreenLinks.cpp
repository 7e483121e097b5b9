#include "game/GameScreenLinks.h"

#include "game/BuildingActions.h"
#include "game/BuildingSettings.h"
#include "game/GameViewHooks.h"
#include "game/ResourceKind.h"
#include "interface/BuildBuildingWnd.h"
#include "interface/CursorSet.h"
#include "interface/Interface.h"
#include "interface/InterfaceRoot.h"
#include "interface/TaskInterface.h"
#include "map/Building.h"
#include "map/Map.h"
#include "map/objects/BuildingPlace.h"
#include "map/objects/ResourceBuilding.h"

namespace Game {

namespace {

using Interface::Cursor;
using Interface::Root;

Interface::UIBuildBuildingWnd* BuildWindow()
{
    return Root ? dynamic_cast<Interface::UIBuildBuildingWnd*>(Root->FindChild("BuildBuilding")) : nullptr;
}

void SetBuildOffers(const BuildingSettings* offers, int count, int placeId)
{
    Interface::UIBuildBuildingWnd* build = BuildWindow();
    if (!build) {
        return;
    }
    build->offers.Release();
    for (int i = 0; i < count; ++i) {
        build->offers.PushBack(offers[i]);
    }
    build->placeId = placeId;
}

bool BuildChoice(const char** kind, int* placeId)
{
    Interface::UIBuildBuildingWnd* build = BuildWindow();
    if (!build) {
        return false;
    }
    *kind = build->chosenKind.c_str();
    *placeId = build->placeId;
    return true;
}

IntPoint TaskAnchor(uint32_t taskKey)
{
    IntPoint dot{};
    IntPoint icon{};
    IntPoint size{};
    auto* tasks
        = Root ? dynamic_cast<Interface::UITaskInterface*>(Root->FindChild("TaskInterface")) : nullptr;
    if (tasks) {
        tasks->GetTaskAnchor(taskKey, dot, icon, size);
    }
    return dot;
}

bool PlaceOffers(int placeId, BuildingSettings* out, int capacity, int* count)
{
    Map::cObject* object = Map::MainMap ? Map::MainMap->FindObjectById(placeId) : nullptr;
    auto* place = dynamic_cast<Map::cBuildingPlace*>(object);
    if (!place) {
        return false;
    }
    int n = 0;
    for (int i = 0; i < place->options.Count() && n < capacity; ++i) {
        out[n++] = place->options[i];
    }
    *count = n;
    return true;
}

GameViewHooks InterfaceEntries(GameViewHooks hooks)
{
    hooks.interfaceRoot = []() -> UIWnd* { return Root; };
    hooks.interfaceModal = [] { return Root && Root->modal != 0; };
    hooks.interfaceGameMenuOpen = [] { return Root && Root->gameMenuOpen != 0; };
    hooks.interfaceStatisticsShown = [] { return Root && Root->statisticsShown != 0; };
    hooks.openGameMenu = [] {
        if (Root) {
            Root->OpenGameMenu();
        }
    };
    hooks.openQuest = [](int quest) {
        if (Root) {
            Root->OpenQuest(quest);
        }
    };
    hooks.setBuildOffers = SetBuildOffers;
    hooks.showBuildBuilding = [](bool show) {
        if (Root) {
            Root->ShowBuildBuilding(show);
        }
    };
    hooks.buildChoice = BuildChoice;
    // Modal cleared, the fade out, the cursor kind put back.
    hooks.closeBuildWindow = [] {
        if (Root) {
            Root->ShowBuildBuilding(false);
        }
    };
    hooks.showStatistics = [](int level, const char16_t* name, const LevelStatistics& statistics) {
        if (Root) {
            Root->ShowStatistics(level, name, statistics);
        }
    };
    hooks.taskAnchor = TaskAnchor;
    hooks.setCursorKind = [](int kind) {
        if (Cursor) {
            Cursor->currentKind = kind;
        }
    };
    hooks.cursorMouse = [] { return Cursor ? IntPoint{Cursor->mouseX, Cursor->mouseY} : IntPoint{}; };
    hooks.placeOffers = PlaceOffers;
    return hooks;
}

BuildingActions BuildingEntries()
{
    BuildingActions actions;
    actions.isBuilding = [](Map::cObject* object) { return Map::AsBuilding(object) != nullptr; };
    actions.isIdle = [](Map::cObject* object) { return Map::AsBuilding(object)->IsIdle(); };
    actions.playJoy
        = [](Map::cObject* object, int ms, bool silent) { Map::AsBuilding(object)->PlayJoy(ms, silent); };
    actions.loadAnimScript
        = [](Map::cObject* object, bool clear) { Map::AsBuilding(object)->LoadAnimScript(clear); };
    actions.stopOperationAnims = [](Map::cObject* object) { Map::AsBuilding(object)->StopOperationAnims(); };
    actions.canBreak = [](Map::cObject* object) { return Map::AsBuilding(object)->CanBreak(); };
    actions.strike = [](Map::cObject* object, bool burn) { Map::AsBuilding(object)->Strike(burn); };
    actions.meteorStrike
        = [](Map::cObject* object, bool burn) { Map::AsBuilding(object)->MeteorStrike(burn); };
    actions.workingProducedResource = [](Map::cObject* object) {
        auto* building = dynamic_cast<Map::cResourceBuilding*>(object);
        if (!building || building->state != Map::BuildingNormal) {
            return -1;
        }
        int kind = building->GetProducedResource();
        return kind >= 0 && kind < kResourceCount ? kind : -1;
    };
    return actions;
}

} // namespace

void RegisterGameScreenLinks()
{
    SetGameViewHooks(InterfaceEntries(GetGameViewHooks()));
    SetBuildingActions(BuildingEntries());
}

} // namespace Game
