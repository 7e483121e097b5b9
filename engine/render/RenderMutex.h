#pragma once

#include <mutex>

// Keeps the main thread's drawing and the level-loading thread's resource creation apart. While the
// loading thread runs, the main thread holds it around each whole frame, and the loading code holds
// it around each load of a sprite, font, texture or set of animation frames. The loaders themselves
// never take it (callers already hold it, and it is not recursive).
extern std::mutex RenderMutex;
