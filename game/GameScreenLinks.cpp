#include "game/GameScreenLinks.h"

#include "game/BuildingActions.h"
#include "gamedata/BuildingSettings.h"
#include "game/GameViewHooks.h"
#include "gamedata/ResourceKind.h"
#include "map/Building.h"
#include "map/Map.h"
#include "map/objects/BuildingPlace.h"
#include "map/objects/ResourceBuilding.h"

namespace Game {

namespace {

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
    GameViewHooks view = GetGameViewHooks();
    view.placeOffers = PlaceOffers;
    SetGameViewHooks(view);
    SetBuildingActions(BuildingEntries());
}

} // namespace Game
