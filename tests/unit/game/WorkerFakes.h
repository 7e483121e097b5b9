/*
 * Gives worker operations a controller and workers that a test can script and inspect. An
 * operation asks for a worker and gets nextWorker; what it then reads or sets goes to the workers
 * map, and its orders are added to calls in the order they came. One fixture at a time should
 * exist, since it fills a global pointer.
 */
#pragma once

#include "map/Object.h"
#include "map/WorkerServices.h"
#include "support/FakeLevelWorkers.h"

#include <map>
#include <string>
#include <vector>

namespace game_test {

// Stands in for the workers controller and the map's workers: records every call as a line of
// text and installs itself for the lifetime of the fixture.
class FakeWorkers : public Game::cWorkerDispatch, public Game::cWorkerAccess {
public:
    struct Worker {
        int animationSet = 1;
        Game::ResourceAmount load;
        IntPoint position;
    };

    FakeWorkers()
    {
        // Members are built before this body runs, so level can be used here although it is
        // declared last.
        level.dispatch = this;
        Game::WorkerAccess = this;
    }
    ~FakeWorkers() override { Game::WorkerAccess = nullptr; }

    int TakeExtraWorker(Map::cObject* subject, int walkAnimation) override
    {
        calls.push_back("extra " + std::to_string(subject->id) + " " + std::to_string(walkAnimation));
        return nextWorker;
    }
    // Flags are written as 0 or 1: subject 42, walk animation 2 and a barn worker give "assign 42
    // 2 1".
    int AssignWorker(Map::cObject* subject, int walkAnimation, bool fromBarn) override
    {
        calls.push_back("assign " + std::to_string(subject->id) + " " + std::to_string(walkAnimation) + " "
            + std::to_string(fromBarn));
        return nextWorker;
    }
    bool SendWorker(int workerId, int targetId, int walkAnimation) override
    {
        calls.push_back("send " + std::to_string(workerId) + " " + std::to_string(targetId) + " "
            + std::to_string(walkAnimation));
        return true;
    }
    bool SendWorkerHome(int workerId, int animationSet, bool freeOnWayHome) override
    {
        calls.push_back("home " + std::to_string(workerId) + " " + std::to_string(animationSet) + " "
            + std::to_string(freeOnWayHome));
        return true;
    }
    Map::cObject* SpawnWorker(IntPoint, bool barnWorker) override
    {
        calls.push_back("spawn " + std::to_string(barnWorker));
        return nullptr;
    }

    bool HasWorker(int workerId) override { return workers.count(workerId) != 0; }
    // Leaves no line in calls; the set shows up in the next "work" line instead.
    void SetAnimationSet(int workerId, int set) override
    {
        if (HasWorker(workerId)) {
            workers[workerId].animationSet = set;
        }
    }
    // Writing the set into the line proves that it was chosen before the work began. An unknown id
    // is added to workers with set 1.
    void StartWork(int workerId, int durationMs) override
    {
        calls.push_back("work " + std::to_string(workerId) + " " + std::to_string(durationMs) + " set "
            + std::to_string(workers[workerId].animationSet));
    }
    void Wait(int workerId, int durationMs) override
    {
        calls.push_back("wait " + std::to_string(workerId) + " " + std::to_string(durationMs));
    }
    Game::ResourceAmount GetLoad(int workerId) override { return workers[workerId].load; }
    void SetLoad(int workerId, const Game::ResourceAmount& load) override { workers[workerId].load = load; }
    IntPoint GetPosition(int workerId) override { return workers[workerId].position; }

    // -1 stands for no worker free.
    int nextWorker = -1;
    std::map<int, Worker> workers;
    std::vector<std::string> calls;
    // The running level as the operations reach it, with this as its controller.
    testing_support::FakeLevelWorkers level;
};

} // namespace game_test
