#pragma once

#include "core/containers/InlineArray.h"
#include "core/events/EventRecord.h"

namespace Game {

// Everything that receives events. The base OnEvent forwards the event to the child observers
// in the order they were added; overrides call it first and then act.
class cObserver {
public:
    cObserver() = default;
    // A copy (a cloned map object) is a new observer: subscribed nowhere and without children,
    // since the bus and a parent know observers by address.
    cObserver(const cObserver&)
        : cObserver()
    {
    }
    cObserver& operator=(const cObserver&) = delete;
    virtual ~cObserver() = default;

    virtual void OnEvent(const EventRecord& event);

    // Null is ignored. The parent does not own its children.
    void AddChildObserver(cObserver* child);
    int ChildObserverCount() const { return children_.Count(); }
    cObserver* ChildObserver(int index) const { return children_.At(index); }

private:
    // Four stay inside the object; the fifth moves them to the heap.
    InlineArray<cObserver*, 5> children_;
};

} // namespace Game
