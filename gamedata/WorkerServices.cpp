/*
 * Defines two global service pointers that start out null.
 */
#include "gamedata/WorkerServices.h"

namespace Game {

cWorkerDispatch* WorkerDispatch = nullptr;
cWorkerAccess* WorkerAccess = nullptr;

} // namespace Game
