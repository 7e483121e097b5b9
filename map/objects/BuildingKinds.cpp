/*
 * Binds the ObjectClass values of barns, hospitals, schools and the other building-related objects
 * to their C++ classes through RegisterObjectClass.
 */
#include "map/objects/BuildingKinds.h"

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

void RegisterBuildingKinds()
{
    // The type and the ObjectClass value of a call must belong together: a swapped pair would bind
    // the value to the wrong class.
    RegisterObjectClass<cBarn>(ObjectClass::Barn);
    RegisterObjectClass<cHospital>(ObjectClass::Hospital);
    RegisterObjectClass<cSchool>(ObjectClass::School);
    RegisterObjectClass<cBuildingPlace>(ObjectClass::BuildingPlace);
    RegisterObjectClass<cBuildingFire>(ObjectClass::BuildingFire);
    RegisterObjectClass<cBuildingTable>(ObjectClass::BuildingTable);
    RegisterObjectClass<cBuildingForMenuMap>(ObjectClass::BuildingForMenuMap);
}

} // namespace Map
