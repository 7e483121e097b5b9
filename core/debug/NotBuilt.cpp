#include "core/debug/NotBuilt.h"

#include "engine/debug/ErrorLog.h"

#include <mutex>
#include <set>
#include <string_view>

void LogNotBuilt(const char* what)
{
    // The loading thread asks too (a level's first objects, its first draw).
    static std::mutex lock;
    static std::set<std::string_view> logged;
    std::lock_guard<std::mutex> hold(lock);
    if (logged.insert(what).second) {
        dbgPrintf("Not built: %s\n", what);
    }
}
