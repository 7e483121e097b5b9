/*
 * Keeps the ids of objects whose orders wait for a worker and starts those orders as workers
 * become available. Enqueue adds an id once, and Update walks the queue each step, either starting
 * an entry or calling a worker to the barn for it and marking it assigned. Entries leave when
 * started, cancelled or removed from the map. Only ids are stored, so each use looks the object up
 * again.
 */
#include "game/OperationsQueue.h"

#include "core/events/EventManager.h"
#include "game/WorkersController.h"
#include "map/Map.h"
#include "map/Object.h"
#include "map/SubjectObject.h"
#include "map/objects/Person.h"

namespace Game {

cOperationsQueue* OperationsQueue = nullptr;

namespace {

constexpr int kHomeAnimationSet = 2;

} // namespace

cOperationsQueue::cOperationsQueue() = default;

cOperationsQueue::~cOperationsQueue()
{
    // The bus would otherwise keep a pointer to a destroyed observer.
    if (EventManager) {
        EventManager->UnsubscribeEverywhere(this);
    }
}

int cOperationsQueue::IndexOf(int objectId) const
{
    for (int i = 0; i < entries_.Count(); ++i) {
        if (entries_.At(i).objectId == objectId) {
            return i;
        }
    }
    return -1;
}

void cOperationsQueue::Enqueue(int objectId)
{
    // The id -1 stands for no object. A repeated request is ignored, so the object keeps its
    // earlier place in the queue.
    if (objectId == -1 || Contains(objectId)) {
        return;
    }
    QueueEntry entry;
    entry.objectId = objectId;
    entries_.PushBack(entry);
}

bool cOperationsQueue::Contains(int objectId) const
{
    return objectId != -1 && IndexOf(objectId) >= 0;
}

void cOperationsQueue::Cancel(int objectId)
{
    Map::cMap* map = Map::MainMap;
    if (!map) {
        return;
    }
    for (int i = 0; i < entries_.Count(); ++i) {
        if (entries_.At(i).objectId != objectId) {
            continue;
        }
        Map::cObject* object = map->FindObjectById(objectId);
        // An entry whose object is not on the map stays in the queue.
        if (!object) {
            continue;
        }
        object->CancelOperation();
        entries_.EraseAt(i);
        return;
    }
}

void cOperationsQueue::OnEvent(const EventRecord& event)
{
    cObserver::OnEvent(event);
    if (event.type != EV_OBJECT_REMOVED) {
        return;
    }
    int index = IndexOf(event.objectId);
    if (index >= 0) {
        entries_.EraseAt(index);
    }
}

// Forgets the entries without calling CancelOperation on their objects.
void cOperationsQueue::Clear()
{
    entries_.Release();
}

// Later entries move down by one, so the next entry now sits at the same index; Update relies on
// this and does not advance after a start. When the object is gone, its entry is simply dropped.
void cOperationsQueue::StartAt(int index)
{
    int objectId = entries_.At(index).objectId;
    // Removed first: starting may post events whose observers look at the queue.
    entries_.EraseAt(index);
    Map::cObject* object = Map::MainMap ? Map::MainMap->FindObjectById(objectId) : nullptr;
    if (object) {
        object->StartOperation();
    }
}

// Starts nothing: it only tells whether some idle worker is in the barn. WorkersController must
// exist, which Update checks first.
bool cOperationsQueue::StartFirstAtHome() const
{
    cWorkersController* workers = WorkersController;
    for (int i = 0; i < workers->WorkerCount(); ++i) {
        Map::cPerson* worker = workers->GetWorker(i);
        if (worker && worker->state == Map::PersonIdle && worker->inBarn) {
            return true;
        }
    }
    return false;
}

bool cOperationsQueue::CallWorkerHome(int index)
{
    cWorkersController* workers = WorkersController;
    if (workers->WorkerCount() == 0) {
        return false;
    }
    for (int i = 0; i < workers->WorkerCount(); ++i) {
        Map::cPerson* worker = workers->GetWorker(i);
        if (worker && cWorkersController::IsAvailable(*worker)) {
            workers->SendWorkerHome(worker->id, kHomeAnimationSet, false);
            // Stops later steps from calling another worker for this entry. Which worker was
            // called is not recorded, so any idle one in the barn can serve it.
            entries_.At(index).assigned = 1;
            return true;
        }
    }
    return false;
}

void cOperationsQueue::Update()
{
    cWorkersController* workers = WorkersController;
    Map::cMap* map = Map::MainMap;
    if (!workers || !map) {
        return;
    }
    // An operation that cannot get its worker may queue itself again at the end:
    // each entry present at the step's start is started at most once per step.
    int starts = entries_.Count();
    int i = 0;
    // If three entries all start and queue themselves again, i stays 0 while starts falls from 3
    // to 0, and the loop ends with the three new entries left for the next step.
    while (i < entries_.Count() && starts > 0) {
        QueueEntry entry = entries_.At(i);
        // A waiting entry keeps its place but does not hold up the ones behind it.
        if (workers->CountFreeWorkers(false) == 0 || !workers->IsReachableFromBarn(entry.objectId, true)) {
            ++i;
            continue;
        }
        if (entry.assigned) {
            if (StartFirstAtHome()) {
                StartAt(i);
                --starts;
            } else {
                ++i;
            }
            continue;
        }
        auto* subject = dynamic_cast<Map::cSubjectObject*>(map->FindObjectById(entry.objectId));
        if (!subject) {
            ++i;
            continue;
        }
        // Orders that need no worker from the barn start at once; the others start only when one
        // is already there.
        if (!subject->NeedsWorkerFromBarn() || StartFirstAtHome()) {
            StartAt(i);
            --starts;
            continue;
        }
        // When no worker is available, the entry stays unassigned and the call is tried again next
        // step.
        CallWorkerHome(i);
        ++i;
    }
}

} // namespace Game
