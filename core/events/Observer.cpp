#include "core/events/Observer.h"

#include "core/debug/GameLog.h"
#include "core/debug/TestFlags.h"

namespace Game {

void cObserver::OnEvent(const EventRecord& event)
{
    if (TestFlags[Game_Log_On_Playback]) {
        LogPrintf("[OnEvent] %d", event.type);
    }
    // By index, reading the count each step: a child may change this list while it handles.
    for (int i = 0; i < children_.Count(); ++i) {
        cObserver* child = children_.At(i);
        if (child) {
            child->OnEvent(event);
        }
    }
}

void cObserver::AddChildObserver(cObserver* child)
{
    if (child) {
        children_.PushBack(child);
    }
}

} // namespace Game
