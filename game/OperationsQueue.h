#pragma once

#include "core/containers/InlineArray.h"
#include "core/events/Observer.h"
#include "map/WorkerServices.h"

#include <cstdint>

namespace Game {

// One order waiting for a worker.
struct QueueEntry {
    int32_t objectId = -1;
    // A barn worker has already been called home for this entry.
    uint8_t assigned = 0;

    bool operator==(const QueueEntry&) const = default;
};

// The objects whose operations the player ordered and paid for, in order of
// arrival. Every step the entries are handed to free workers; an operation that
// needs a worker from the barn waits until one stands there, and the queue
// first calls a worker home for it.
class cOperationsQueue : public cObserver, public cQueuedOrders {
public:
    static constexpr int kInlineEntries = 30;

    cOperationsQueue();
    ~cOperationsQueue() override;
    cOperationsQueue(const cOperationsQueue&) = delete;
    cOperationsQueue& operator=(const cOperationsQueue&) = delete;

    // -1 and an id already queued are ignored.
    void Enqueue(int objectId);
    bool Contains(int objectId) const;
    // The first entry of the id whose object is still on the map: its operation
    // is cancelled (the cost refunded) and the entry removed. An entry of a
    // vanished object waits for its removal event.
    void Cancel(int objectId);
    void Update();
    // EV_OBJECT_REMOVED drops the object's entry.
    void OnEvent(const EventRecord& event) override;
    // Forgets every entry; the objects are not told and keep what they paid.
    void Clear();

    int Count() const override { return entries_.Count(); }
    // The empty entry (-1, not assigned) outside the list.
    const QueueEntry& At(int index) const { return entries_.At(index); }

private:
    int IndexOf(int objectId) const;
    void StartAt(int index);
    bool StartFirstAtHome() const;
    bool CallWorkerHome(int index);

    InlineArray<QueueEntry, kInlineEntries> entries_;
};

// The running level's queue; null between levels.
extern cOperationsQueue* OperationsQueue;

} // namespace Game
