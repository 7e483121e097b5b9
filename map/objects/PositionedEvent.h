#pragma once

#include "core/events/EventRecord.h"
#include "map/Object.h"

namespace Map {

// An event record at the object's rounded position, every other field at its default.
inline Game::EventRecord PositionedEvent(int type, const cObject& object)
{
    Game::EventRecord event(type);
    IntPoint at = object.RoundedPosition();
    event.x = at.x;
    event.y = at.y;
    return event;
}

} // namespace Map
