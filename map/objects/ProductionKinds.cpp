/*
 * Overwrites the periods and amounts of a finished resource building object with those of one
 * option. The cast decides whether the building is of that kind.
 */
#include "map/objects/ProductionKinds.h"

#include "gamedata/BuildingSettings.h"
#include "map/objects/Plant.h"
#include "map/objects/ResourceBuilding.h"

namespace Map {

void ApplyPlaceResourceOption(cBuilding* building, const Game::BuildingSettings& option)
{
    auto* producer = dynamic_cast<cResourceBuilding*>(building);
    if (!producer) {
        return;
    }
    producer->productionTimer.period = option.placeResourcePeriod1;
    producer->harvestTimer.period = option.placeResourcePeriod2;
    if (option.resourceValues.At(0) > 0) {
        producer->levels.values[0] = option.resourceValues.At(0);
    }
    for (int level = 1; level < Game::ResourceValueLevels::kLevels; ++level) {
        producer->levels.values[level] = option.resourceValues.At(level);
    }
    // resourceValue is a copy of one table entry and would keep the old amount if not read again
    // here.
    producer->resourceValue = producer->levels.At(producer->upgradeLevel);
}

} // namespace Map
