#include "core/debug/OutOfRange.h"

#include "engine/debug/ErrorLog.h"

#include <mutex>
#include <set>
#include <string_view>
#include <utility>

void LogOutOfRange(const char* lookup, int index)
{
    // The loading thread looks up too (a level's objects as they load).
    static std::mutex lock;
    static std::set<std::pair<std::string_view, int>> logged;
    std::lock_guard<std::mutex> hold(lock);
    if (logged.emplace(lookup, index).second) {
        dbgPrintf("%s: index %d is out of range\n", lookup, index);
    }
}
