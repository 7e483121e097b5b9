#include "map/WorkerServices.h"

namespace Game {

cWorkerDispatch* WorkerDispatch = nullptr;
cQueuedOrders* QueuedOrders = nullptr;
cWorkerAccess* WorkerAccess = nullptr;

} // namespace Game
