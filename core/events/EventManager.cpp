#include "core/events/EventManager.h"

#include "core/debug/GameLog.h"
#include "core/debug/TestFlags.h"
#include "core/events/Observer.h"

namespace Game {

namespace {

constexpr int kInitialListCapacity = 10;

bool IsValidType(int type)
{
    return type >= 0 && type < kEventCount;
}

} // namespace

cEventManager* EventManager = nullptr;

cEventManager::cEventManager()
{
    for (ObserverList& list : lists_) {
        list.Reserve(kInitialListCapacity);
    }
}

void cEventManager::Subscribe(int type, cObserver* observer)
{
    if (!observer || !IsValidType(type)) {
        return;
    }
    lists_[type].PushBack(observer);
}

void cEventManager::Post(const EventRecord& event)
{
    const int type = event.type;
    if (TestFlags[Game_Log_On_Playback]) {
        LogPrintf("[Event] %d", type);
    }
    if (!IsValidType(type)) {
        return;
    }
    ObserverList& list = lists_[type];
    // Handlers may subscribe (the list can move to a bigger block) or unsubscribe (later entries
    // shift down) during the call, so the count and the entry are read again at every step; an
    // iterator over the list would dangle.
    for (int i = 0; i < list.Count(); ++i) {
        cObserver* observer = list.At(i);
        observer->OnEvent(event);
    }
}

void cEventManager::UnsubscribeAll(cObserver* observer)
{
    for (ObserverList& list : lists_) {
        list.EraseAt(list.IndexOf(observer));
    }
}

void cEventManager::UnsubscribeEverywhere(cObserver* observer)
{
    for (ObserverList& list : lists_) {
        while (list.EraseAt(list.IndexOf(observer)) >= 0) { }
    }
}

const ObserverList& cEventManager::GetList(int type) const
{
    if (!IsValidType(type)) {
        static const ObserverList empty;
        return empty;
    }
    return lists_[type];
}

void PostEvent(const EventRecord& event)
{
    if (EventManager) {
        EventManager->Post(event);
    }
}

} // namespace Game
