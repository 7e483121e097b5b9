/*
 * Gives the shared walking total its single storage, zero at start-up.
 */
#include "map/WorkerWalkTotal.h"

float WorkerWalkTotal = 0.0f;
