#include "engine/render/RenderMutex.h"

// std::mutex has a constant constructor: the lock exists before any other global is built.
std::mutex RenderMutex;
