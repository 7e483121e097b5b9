#include "map/objects/BuildingKinds.h"

#include "game/ModelHooks.h"
#include "map/Building.h"
#include "map/ObjectClass.h"
#include "map/objects/Barn.h"
#include "map/objects/BuildingFire.h"
#include "map/objects/BuildingForMenuMap.h"
#include "map/objects/BuildingPlace.h"
#include "map/objects/BuildingTable.h"
#include "map/objects/Hospital.h"
#include "map/objects/School.h"

namespace Map {

namespace {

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

} // namespace

void RegisterBuildingKinds()
{
    RegisterObjectClass<cBarn>(ObjectClass::Barn);
    RegisterObjectClass<cHospital>(ObjectClass::Hospital);
    RegisterObjectClass<cSchool>(ObjectClass::School);
    RegisterObjectClass<cBuildingPlace>(ObjectClass::BuildingPlace);
    RegisterObjectClass<cBuildingFire>(ObjectClass::BuildingFire);
    RegisterObjectClass<cBuildingTable>(ObjectClass::BuildingTable);
    RegisterObjectClass<cBuildingForMenuMap>(ObjectClass::BuildingForMenuMap);

    Game::GameModelHooks hooks = Game::GetGameModelHooks();
    hooks.buildAtPlace = BuildAtPlace;
    Game::SetGameModelHooks(hooks);
    Game::HintQueries queries = Game::GetHintQueries();
    queries.upgradeCost = UpgradeCost;
    Game::SetHintQueries(queries);
}

} // namespace Map
