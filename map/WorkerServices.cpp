#include "map/WorkerServices.h"
#include "map/WorkersQuery.h"

#include "engine/debug/ErrorLog.h"

#include <atomic>

namespace Game {

cWorkerAccess* WorkerAccess = nullptr;

namespace {

cLevelWorkers* levelWorkers = nullptr;

// The source, or null (said once) when app/ has not installed one.
cLevelWorkers* Source()
{
    if (!levelWorkers) {
        static std::atomic<bool> logged{false};
        if (!logged.exchange(true)) {
            dbgPrintf("Workers: no level workers are installed\n");
        }
    }
    return levelWorkers;
}

} // namespace

cLevelWorkers* SetLevelWorkers(cLevelWorkers* source)
{
    cLevelWorkers* before = levelWorkers;
    levelWorkers = source;
    return before;
}

cWorkerDispatch* WorkerDispatch()
{
    cLevelWorkers* source = Source();
    return source ? source->Dispatch() : nullptr;
}

cQueuedOrders* QueuedOrders()
{
    cLevelWorkers* source = Source();
    return source ? source->Orders() : nullptr;
}

} // namespace Game

namespace Map {

cWorkersQuery* WorkersQuery()
{
    Game::cLevelWorkers* source = Game::Source();
    return source ? source->Query() : nullptr;
}

} // namespace Map
