#pragma once

#include <mutex>

// The ini cache, the pack file table and the profile store's state are shared by the main thread,
// the level-loading thread and the sound thread. One recursive lock covers all three, so an ini
// read that reaches into the pack table while holding the cache never meets a second lock order.
std::recursive_mutex& engineDataLock();
