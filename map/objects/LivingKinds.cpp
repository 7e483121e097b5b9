/*
 * Ties the classes of living and decorative map objects to their ObjectClass values in a single
 * call.
 */
#include "map/objects/LivingKinds.h"

#include "map/ObjectClass.h"
#include "map/objects/CreaturesFlock.h"
#include "map/objects/MovingCreature.h"
#include "map/objects/ObstacleCreature.h"
#include "map/objects/PatrolCreature.h"
#include "map/objects/PersonForMenuMap.h"
#include "map/objects/Shaman.h"
#include "map/objects/SimpleCreature.h"
#include "map/objects/SimpleSnake.h"
#include "map/objects/SlidingPenguin.h"
#include "map/objects/Tree.h"
#include "map/objects/VolcanoSmoke.h"
#include "map/objects/WaspFlock.h"
#include "map/objects/Water.h"
#include "map/objects/Wave.h"

namespace Map {

// Has to run before the factory is asked for one of these kinds, since the table has no entry from
// here until then.
void RegisterLivingKinds()
{
    // The class in the angle brackets and the ObjectClass value must name the same kind, because
    // the value is what the class is registered under. A new kind needs its header included above
    // and a line of its own here.
    RegisterObjectClass<cTree>(ObjectClass::Tree);
    RegisterObjectClass<cWater>(ObjectClass::Water);
    RegisterObjectClass<cWave>(ObjectClass::Wave);
    RegisterObjectClass<cVolcanoSmoke>(ObjectClass::VolcanoSmoke);
    RegisterObjectClass<cPersonForMenuMap>(ObjectClass::PersonForMenuMap);
    RegisterObjectClass<cSimpleCreature>(ObjectClass::SimpleCreature);
    RegisterObjectClass<cSlidingPenguin>(ObjectClass::SlidingPenguin);
    RegisterObjectClass<cMovingCreature>(ObjectClass::MovingCreature);
    RegisterObjectClass<cPatrolCreature>(ObjectClass::PatrolCreature);
    RegisterObjectClass<cCreaturesFlock>(ObjectClass::CreaturesFlock);
    RegisterObjectClass<cObstacleCreature>(ObjectClass::ObstacleCreature);
    RegisterObjectClass<cShaman>(ObjectClass::Shaman);
    RegisterObjectClass<cWaspFlock>(ObjectClass::WaspFlock);
    RegisterObjectClass<cSimpleSnake>(ObjectClass::SimpleSnake);
}

} // namespace Map
