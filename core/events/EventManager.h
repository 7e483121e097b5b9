#pragma once

#include "core/containers/HeapArray.h"
#include "core/events/EventIds.h"
#include "core/events/EventRecord.h"

namespace Game {

class cObserver;

using ObserverList = HeapArray<cObserver*>;

// The level's event bus: one observer list per event number. Posting is synchronous and
// re-entrant: a handler may post, subscribe or unsubscribe while a post runs.
class cEventManager {
public:
    cEventManager();
    cEventManager(const cEventManager&) = delete;
    cEventManager& operator=(const cEventManager&) = delete;

    // Appends the observer to the number's list; no duplicate check. Null or a number outside
    // 0..83 is ignored.
    void Subscribe(int type, cObserver* observer);
    // Calls every subscriber of the record's type in list order.
    void Post(const EventRecord& event);
    // Removes the first entry of the observer from each list.
    void UnsubscribeAll(cObserver* observer);
    // Removes every entry of the observer from each list. Whoever destroys an observer calls this:
    // UnsubscribeAll leaves the second entry of a twice-subscribed observer behind, dangling.
    void UnsubscribeEverywhere(cObserver* observer);
    // The number's list; outside 0..83 a shared empty list.
    const ObserverList& GetList(int type) const;

private:
    ObserverList lists_[kEventCount];
};

// The running level's bus: created by the first loading phase, deleted at level unload, null in
// between. Posters check it before posting.
extern cEventManager* EventManager;

// Posts to the running level's bus when there is one.
void PostEvent(const EventRecord& event);

} // namespace Game
