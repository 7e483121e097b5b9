/*
 * Defines the loader flag, which is false until something sets it.
 */
#include "core/util/LoaderFlags.h"

std::atomic<bool> LoaderRunning{false};
