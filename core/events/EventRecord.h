#pragma once

#include "core/util/NameKey.h"

#include <cstdint>

namespace Game {

// The event handed to observers. Posters build it on their stack; observers must not keep its
// address. Which fields carry meaning is fixed per event number (EventIds.h).
struct EventRecord {
    explicit EventRecord(int eventType)
        : type(eventType)
    {
    }

    int32_t type;
    int32_t objectId = -1;
    int32_t otherId = -1;
    NameKey tag = 0;
    NameKey typeKey = 0;
    NameKey subTypeKey = 0;
    int32_t x = 0;
    int32_t y = 0;
    int32_t x2 = 0;
    int32_t y2 = 0;
    int32_t resource = 12; // a resource kind; 12 = none
    int32_t amount = 0;
    int32_t valueA = 0;
    int32_t valueB = 0;
    int32_t valueC = 0;
    int32_t valueD = 0;
};

static_assert(sizeof(EventRecord) == 16 * 4, "an event record is 16 32-bit fields");

} // namespace Game
