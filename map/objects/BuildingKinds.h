#pragma once

namespace Map {

// Fills the rows of the barn, hospital, school, building place, building fire, building table and
// menu-map building, and installs the building hooks of the game model and the hints.
void RegisterBuildingKinds();

} // namespace Map
