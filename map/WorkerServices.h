#pragma once

#include "engine/util/Point.h"
#include "gamedata/ResourceAmount.h"

namespace Map {
class cObject;
class cWorkersQuery;
} // namespace Map

namespace Game {

// What a running worker operation asks of the level's workers controller, reached through
// WorkerDispatch(); null means there is no controller, and an operation then gets no worker.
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

// The orders waiting for a worker, as the objects see them through QueuedOrders(); null means
// there is no queue, so nothing waits.
class cQueuedOrders {
public:
    virtual ~cQueuedOrders() = default;
    virtual int Count() const = 0;
};

// Where the objects find the running level's workers controller and operations queue. app/
// installs the game's at start-up; each answer is null while the level has none (between
// levels, in the menus).
class cLevelWorkers {
public:
    virtual ~cLevelWorkers() = default;
    virtual cWorkerDispatch* Dispatch() = 0;
    virtual Map::cWorkersQuery* Query() = 0;
    virtual cQueuedOrders* Orders() = 0;
};

// Installs the source (null takes it back) and returns the one installed before.
cLevelWorkers* SetLevelWorkers(cLevelWorkers* source);
// The running level's controller and queue through the installed source (Map::WorkersQuery() in
// map/WorkersQuery.h is the third). Before the install they are null, as between levels, and the
// first ask says so once in gerr.log.
cWorkerDispatch* WorkerDispatch();
cQueuedOrders* QueuedOrders();

// The workers of the running level's map (Map::cPerson), reached by object id. app/ installs the
// map's at start-up (Map::InstallPersonAccess); every call on an id that is not a worker of the
// running map does nothing (reads give no load and the origin).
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
