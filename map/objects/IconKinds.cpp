/*
 * Binds the icon classes to their ObjectClass values, so that the factory can make an icon from
 * its value. The two popup classes, cObjectInfo and cUpgradeInfo, which take a hint window in
 * their constructors, are not entered here.
 */
#include "map/objects/IconKinds.h"

#include "map/ObjectClass.h"
#include "map/objects/IconBar.h"
#include "map/objects/IconBarnWorkers.h"
#include "map/objects/IconFocusMarker.h"
#include "map/objects/IconObjectHintMarker.h"
#include "map/objects/IconOperationBar.h"
#include "map/objects/IconUpgradeLevel.h"

namespace Map {

void RegisterIconKinds()
{
    RegisterObjectClass<Icon::cBar>(ObjectClass::IconBar);
    RegisterObjectClass<Icon::cOperationBar>(ObjectClass::IconOperationBar);
    RegisterObjectClass<Icon::cBarnWorkers>(ObjectClass::IconBarnWorkers);
    RegisterObjectClass<Icon::cFocusMarker>(ObjectClass::IconFocusMarker);
    RegisterObjectClass<Icon::cObjectHintMarker>(ObjectClass::IconObjectHintMarker);
    RegisterObjectClass<Icon::cUpgradeLevel>(ObjectClass::IconUpgradeLevel);
}

} // namespace Map
