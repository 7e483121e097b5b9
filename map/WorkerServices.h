#pragma once

#include "engine/util/Point.h"
#include "gamedata/ResourceAmount.h"

namespace Map {
class cObject;
}

namespace Game {

// What a running worker operation asks of the level's workers controller. The controller
// registers itself in WorkerDispatch while it exists; null means there is no controller, and an
// operation then gets no worker.
class cWorkerDispatch {
public:
    virtual ~cWorkerDispatch() = default;

    // A worker id, or -1 when none could be had.
    virtual int TakeExtraWorker(Map::cObject* subject, int walkAnimation) = 0;
    virtual int AssignWorker(Map::cObject* subject, int walkAnimation, bool fromBarn) = 0;
    virtual bool SendWorker(int workerId, int targetId, int walkAnimation) = 0;
    virtual bool SendWorkerHome(int workerId, int animationSet, bool freeOnWayHome) = 0;
    // A new worker at the point, added to the map (a barn worker with barnWorker set); null when
    // none could be made.
    virtual Map::cObject* SpawnWorker(IntPoint point, bool barnWorker) = 0;
};

extern cWorkerDispatch* WorkerDispatch;

// The orders waiting for a worker, as the objects see them. The level's operations queue
// registers itself in QueuedOrders while it exists; null means there is no queue, so nothing
// waits.
class cQueuedOrders {
public:
    virtual ~cQueuedOrders() = default;
    virtual int Count() const = 0;
};

extern cQueuedOrders* QueuedOrders;

// The workers of the running level's map (Map::cPerson), reached by object id. Registered while a
// level map exists; every call on an id that is not a worker of the map does nothing (reads give
// no load and the origin).
class cWorkerAccess {
public:
    virtual ~cWorkerAccess() = default;

    virtual bool HasWorker(int workerId) = 0;
    virtual void SetAnimationSet(int workerId, int set) = 0;
    // The worker works in its current animation set for the duration.
    virtual void StartWork(int workerId, int durationMs) = 0;
    virtual void Wait(int workerId, int durationMs) = 0;
    // What the worker carries; kind kNoResource for nothing.
    virtual ResourceAmount GetLoad(int workerId) = 0;
    virtual void SetLoad(int workerId, const ResourceAmount& load) = 0;
    // The worker's position to the nearest pixel.
    virtual IntPoint GetPosition(int workerId) = 0;
};

extern cWorkerAccess* WorkerAccess;

} // namespace Game
