#pragma once

namespace Game {
struct BuildingSettings;
}

namespace Map {

class cBuilding;

// A building place's option for a resource building: the option's production and harvest
// periods, and its product amounts (level 0 only when above 0), replace those of the buildings
// file. Other buildings are left alone.
void ApplyPlaceResourceOption(cBuilding* building, const Game::BuildingSettings& option);

} // namespace Map
