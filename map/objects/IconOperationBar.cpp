/*
 * Restarts the bar when an operation starts on its parent, which the event names in otherId, with
 * the duration taken from valueA.
 */
#include "map/objects/IconOperationBar.h"

#include "core/events/EventManager.h"

namespace Icon {

void cOperationBar::OnEvent(const Game::EventRecord& event)
{
    cBar::OnEvent(event);
    if (event.type == Game::EV_OPERATION_STARTED && event.otherId == parentId) {
        Restart(event.valueA);
    }
}

Map::cObject* cOperationBar::Clone() const
{
    cOperationBar* copy = new cOperationBar();
    CopyBaseTo(*copy);
    copy->flags |= Map::DeleteOnRemove;
    return copy;
}

} // namespace Icon
