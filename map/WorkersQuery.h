#pragma once

namespace Map {

class cPerson;

// What subject objects ask of the level's workers controller before they take an order, reached
// through WorkersQuery(); null means there is no controller (between levels, in the menus), and
// orders then skip the worker checks.
class cWorkersQuery {
public:
    virtual ~cWorkersQuery() = default;

    // Whether a path leads from the barn to the object; with the boat check no boat on the way
    // may be away from its dock.
    virtual bool IsReachableFromBarn(int objectId, bool boatCheck) = 0;
    // The barn workers that could be sent now (only those standing in the barn with atHomeOnly).
    virtual int CountFreeWorkers(bool atHomeOnly) = 0;
    // The barn workers, in the order they joined; null outside the list or when the worker's
    // object is gone. A cave fades the ones walking into it.
    virtual int WorkerCount() const = 0;
    virtual cPerson* GetWorker(int index) const = 0;
};

// The running level's controller through Game::SetLevelWorkers' source, null when there is none.
cWorkersQuery* WorkersQuery();

} // namespace Map
