/*
 * Pairs effect classes with their ObjectClass values, one RegisterObjectClass call per kind, and
 * keeps no state of its own.
 */
#include "map/objects/fx/FxKinds.h"

#include "map/ObjectClass.h"
#include "map/objects/fx/Birds.h"
#include "map/objects/fx/Caustic.h"
#include "map/objects/fx/Flies.h"
#include "map/objects/fx/FlyingMessage.h"
#include "map/objects/fx/Meteor.h"
#include "map/objects/fx/Rain.h"
#include "map/objects/fx/RainDropArea.h"
#include "map/objects/fx/Snow.h"
#include "map/objects/fx/Thunder.h"

namespace Map {

// A new effect kind needs its header included above and a line here with an ObjectClass value of
// its own.
void RegisterFxKinds()
{
    RegisterObjectClass<Fx::cRain>(ObjectClass::FxRain);
    RegisterObjectClass<Fx::cRainDropArea>(ObjectClass::FxRainDropArea);
    RegisterObjectClass<Fx::cSnow>(ObjectClass::FxSnow);
    RegisterObjectClass<Fx::cThunder>(ObjectClass::FxThunder);
    RegisterObjectClass<Fx::cMeteor>(ObjectClass::FxMeteor);
    RegisterObjectClass<Fx::cBirds>(ObjectClass::FxBirds);
    RegisterObjectClass<Fx::cFlies>(ObjectClass::FxFlies);
    RegisterObjectClass<Fx::cCaustic>(ObjectClass::FxCaustic);
    // Registered like the others, although a flying message stores nothing in a record.
    RegisterObjectClass<Fx::cFlyingMessage>(ObjectClass::FxFlyingMessage);
}

} // namespace Map
