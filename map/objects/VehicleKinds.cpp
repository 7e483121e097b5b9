/*
 * Registers each vehicle type under its ObjectClass value with one template call, so another
 * vehicle kind needs a line of its own here.
 */
#include "map/objects/VehicleKinds.h"

#include "map/ObjectClass.h"
#include "map/objects/Baloon.h"
#include "map/objects/Boat.h"
#include "map/objects/Ship.h"
#include "map/objects/Sledge.h"

namespace Map {

void RegisterVehicleKinds()
{
    RegisterObjectClass<cBoat>(ObjectClass::Boat);
    RegisterObjectClass<cShip>(ObjectClass::Ship);
    RegisterObjectClass<cSledge>(ObjectClass::Sledge);
    RegisterObjectClass<cBaloon>(ObjectClass::Baloon);
}

} // namespace Map
