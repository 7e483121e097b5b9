#include "map/objects/KindQueries.h"

#include "core/debug/NotBuilt.h"
#include "gamedata/ResourceKind.h"
#include "map/Building.h"
#include "map/objects/AltarWell.h"
#include "map/objects/Bonus.h"
#include "map/objects/BuildingPlace.h"
#include "map/objects/HarvestOptionBonus.h"
#include "map/objects/MoneyChanger.h"
#include "map/objects/ResourceBuilding.h"

namespace Map {

bool BonusResource(cObject* object, int* kind, int* sourceId)
{
    auto* bonus = dynamic_cast<cBonus*>(object);
    if (!bonus) {
        return false;
    }
    *kind = bonus->resource;
    *sourceId = bonus->source;
    return true;
}

bool ProducedResource(cObject* object, int* kind)
{
    auto* building = dynamic_cast<cResourceBuilding*>(object);
    if (!building) {
        return false;
    }
    *kind = building->GetProducedResource();
    return true;
}

int WorkingProducedResource(cObject* object)
{
    auto* building = dynamic_cast<cResourceBuilding*>(object);
    if (!building || building->state != BuildingNormal) {
        return -1;
    }
    int kind = building->GetProducedResource();
    return kind >= 0 && kind < Game::kResourceCount ? kind : -1;
}

bool HarvestOptionResource(cObject* object, int* kind)
{
    auto* option = dynamic_cast<cHarvestOptionBonus*>(object);
    if (!option) {
        return false;
    }
    *kind = option->harvestOption;
    return true;
}

bool UpgradeCost(cObject* object, int32_t* cost12)
{
    cBuilding* building = AsBuilding(object);
    if (!building || !cost12) {
        return false;
    }
    const Game::ResourceSet& cost = building->operationTable.Cost(Game::OPERATION_UPGRADE);
    for (int kind = 0; kind < Game::kResourceCount; ++kind) {
        cost12[kind] = cost[kind];
    }
    return true;
}

bool MoneyChangerResource(cObject* object, int* kind)
{
    auto* changer = dynamic_cast<cMoneyChanger*>(object);
    if (!changer) {
        return false;
    }
    *kind = changer->resource;
    return true;
}

bool IsInactiveAltar(cObject* object)
{
    auto* altar = dynamic_cast<cAltarWell*>(object);
    return altar && !altar->active;
}

bool ShowHintMarker(int, bool)
{
    LogNotBuilt("The object-hint marker");
    return false;
}

// Only a Build order that was taken goes to the queue: a refused one is unpaid, and the queue
// would start it for free.
int BuildAtPlace(cObject* object, uint32_t buildingKey)
{
    auto* place = dynamic_cast<cBuildingPlace*>(object);
    if (!place) {
        return -1;
    }
    bool queued = false;
    int site = place->BuildBuilding(buildingKey, &queued);
    return queued ? site : -1;
}

bool PlaceOffers(cObject* object, Game::BuildingSettings* out, int capacity, int* count)
{
    auto* place = dynamic_cast<cBuildingPlace*>(object);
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

void LaunchStrike(cMap&, bool meteor, IntPoint, int, bool)
{
    LogNotBuilt(meteor ? "The meteor" : "The thunder bolt");
}

bool BoatPathCrossesRightArea(cObject*, const Path&)
{
    LogNotBuilt("The boat");
    return false;
}

int BoatState(cObject*)
{
    LogNotBuilt("The boat");
    return 1;
}

void SetBoatState(cObject*, int)
{
    LogNotBuilt("The boat");
}

void LaunchFlyingMessage(cMap&, IntPoint, const char16_t*, const char*)
{
    LogNotBuilt("The flying message");
}

} // namespace Map
