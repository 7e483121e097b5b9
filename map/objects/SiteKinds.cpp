/*
 * Ties the site classes to their ObjectClass identifiers in a single call, so that the factory's
 * table can lead from an identifier to the C++ class.
 */
#include "map/objects/SiteKinds.h"

#include "map/ObjectClass.h"
#include "map/objects/AltarWell.h"
#include "map/objects/BrokenPathPatch.h"
#include "map/objects/Cave.h"
#include "map/objects/Fire.h"
#include "map/objects/FrozenPerson.h"
#include "map/objects/Gate.h"
#include "map/objects/LavaBlob.h"
#include "map/objects/MoneyChanger.h"
#include "map/objects/RockBridge.h"
#include "map/objects/RockTotem.h"
#include "map/objects/Totem.h"
#include "map/objects/TotemForWorldMap.h"
#include "map/objects/VegetableField.h"

namespace Map {

// Each line pairs one class with one identifier. A new site kind needs its header above and its
// own line here, and the identifier must match the class, since the compiler accepts any pairing
// of the two that fits the template.
void RegisterSiteKinds()
{
    RegisterObjectClass<cFire>(ObjectClass::Fire);
    RegisterObjectClass<cFrozenPerson>(ObjectClass::FrozenPerson);
    RegisterObjectClass<cVegetableField>(ObjectClass::VegetableField);
    RegisterObjectClass<cAltarWell>(ObjectClass::AltarWell);
    RegisterObjectClass<cMoneyChanger>(ObjectClass::MoneyChanger);
    RegisterObjectClass<cTotem>(ObjectClass::Totem);
    RegisterObjectClass<cRockTotem>(ObjectClass::RockTotem);
    RegisterObjectClass<cTotemForWorldMap>(ObjectClass::TotemForWorldMap);
    RegisterObjectClass<cBrokenPathPatch>(ObjectClass::BrokenPathPatch);
    RegisterObjectClass<cGate>(ObjectClass::Gate);
    RegisterObjectClass<cRockBridge>(ObjectClass::RockBridge);
    RegisterObjectClass<cCave>(ObjectClass::Cave);
    RegisterObjectClass<cLavaBlob>(ObjectClass::LavaBlob);
}

} // namespace Map
