/*
 * Counts altar events and shows the slot of the same number.
 */
#include "map/objects/RockTotem.h"

#include "core/events/EventIds.h"
#include "core/events/EventRecord.h"

namespace Map {

void cRockTotem::OnEvent(const Game::EventRecord& event)
{
    cObject::OnEvent(event);
    if (event.type != Game::EV_ALTAR_ACTIVATED) {
        return;
    }
    ++altarCount;
    SetCurrentAnimation(AltarsSlot(altarCount));
    // Testing for equality makes the opening run once, not again for later altars.
    if (altarCount == kOpeningAltars) {
        ClearObstacle();
        RevealFogArea(0, 0);
    }
}

} // namespace Map
