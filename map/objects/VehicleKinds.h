#pragma once

namespace Map {

// The classes of the vehicles (boat, ship, sledge, balloon), filled into the factory's table.
void RegisterVehicleKinds();

} // namespace Map
