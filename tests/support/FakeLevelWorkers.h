#pragma once

#include "map/WorkerServices.h"

namespace testing_support {

// Stands in for the game's running level while it exists: the objects reach the workers
// controller, its query and the operations queue that the test puts here (null: none, as between
// levels). The source installed before comes back with its end.
class FakeLevelWorkers : public Game::cLevelWorkers {
public:
    FakeLevelWorkers()
        : before_(Game::SetLevelWorkers(this))
    {
    }
    ~FakeLevelWorkers() override { Game::SetLevelWorkers(before_); }
    FakeLevelWorkers(const FakeLevelWorkers&) = delete;
    FakeLevelWorkers& operator=(const FakeLevelWorkers&) = delete;

    Game::cWorkerDispatch* Dispatch() override { return dispatch; }
    Map::cWorkersQuery* Query() override { return query; }
    Game::cQueuedOrders* Orders() override { return orders; }

    Game::cWorkerDispatch* dispatch = nullptr;
    Map::cWorkersQuery* query = nullptr;
    Game::cQueuedOrders* orders = nullptr;

private:
    Game::cLevelWorkers* before_;
};

} // namespace testing_support
