#pragma once

#include <atomic>

// Set by the level-loading thread's owner for as long as that thread runs. While it is set the main
// thread draws only under RenderMutex, and code that creates textures, fonts or animation frames
// takes RenderMutex around the creation.
extern std::atomic<bool> LoaderRunning;
