#pragma once

namespace Map {

// Hands the screen flow the map core: its start-up stages and shutdown, the level's map from
// opening to the last object, and the sounds of the main-menu maps.
void RegisterFlowHooks();

// Gives the game model the fog and darkness layers it reacts with.
void InstallModelHooks();

} // namespace Map
