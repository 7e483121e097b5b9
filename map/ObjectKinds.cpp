#include "map/MapGlobals.h"

#include "map/ObjectClass.h"
#include "map/objects/Bonus.h"
#include "map/objects/BuildingKinds.h"
#include "map/objects/IconKinds.h"
#include "map/objects/Person.h"
#include "map/objects/ProductionKinds.h"
#include "map/objects/SiteKinds.h"

namespace Map {

// Registration is explicit: a registering static object in a static library is dropped by the
// linker when nothing refers to its file. Every object kind adds its RegisterObjectClass call
// here when it is built; until then its pairs make plain map objects.
void RegisterObjectKinds()
{
    RegisterPersonClass();
    RegisterBuildingKinds();
    RegisterBonusKinds();
    RegisterProductionKinds();
    RegisterSiteKinds();
    RegisterIconKinds();
}

} // namespace Map
