/*
 * Implements a child icon that starts hidden and, once shown, turns a request on it into an event
 * naming its parent.
 */
#include "map/Icon.h"

#include "core/events/EventManager.h"

namespace Map {

cIcon::cIcon()
{
    flags |= Hidden | Operable;
    flags &= ~Selectable;
}

cObject* cIcon::Clone() const
{
    cIcon* copy = new cIcon();
    CopyBaseTo(*copy);
    // Clones come from new, so DestroyObject has to free them.
    copy->flags |= DeleteOnRemove;
    return copy;
}

bool cIcon::RequestOperation(bool byPlayer)
{
    if (HasFlag(Hidden) || !Game::EventManager) {
        return false;
    }
    Game::EventRecord event(Game::EV_ICON_ACTION);
    event.objectId = id;
    event.otherId = parentId;
    event.typeKey = subTypeKey;
    event.valueB = byPlayer ? 1 : 0;
    Game::EventManager->Post(event);
    return false;
}

} // namespace Map
