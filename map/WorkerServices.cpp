/*
 * Hands the level's worker services to the objects. One installed source is kept here and each
 * lookup asks it again, so the answers follow the running level; without a source they are null,
 * which callers have to check.
 */
#include "map/WorkerServices.h"
#include "map/WorkersQuery.h"

#include "core/debug/NotBuilt.h"

namespace Game {

cWorkerAccess* WorkerAccess = nullptr;

namespace {

cLevelWorkers* levelWorkers = nullptr;

// The source, or null (said once) when app/ has not installed one.
cLevelWorkers* Source()
{
    if (!levelWorkers) {
        LogNotBuilt("The level's workers (not handed down)");
    }
    return levelWorkers;
}

} // namespace

// The replaced source is returned, not deleted, so the caller can put it back.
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
