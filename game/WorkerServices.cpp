/*
 * Defines the two global worker service pointers, null until one is assigned.
 */
#include "game/WorkerServices.h"

namespace Game {

cWorkerDispatch* WorkerDispatch = nullptr;
cWorkerAccess* WorkerAccess = nullptr;

} // namespace Game
