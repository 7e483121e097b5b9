/*
 * Gives the program one millisecond time that comes either from the steady clock or from a stored
 * counter. One flag picks the source, and frames, sleeps and explicit advances move the counter.
 * The state is atomic, so threads can read it without a lock.
 */
#include "platform/Clock.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

namespace plat {

namespace {

std::atomic<bool> g_manual{false};
std::atomic<uint32_t> g_manualMs{0};
std::atomic<uint32_t> g_frameStep{0};

// Cut to 32 bits, so it wraps after about 49.7 days; unsigned differences stay right across the
// wrap.
uint32_t MonotonicMs()
{
    using namespace std::chrono;
    return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

} // namespace

uint32_t ClockMs()
{
    return g_manual.load() ? g_manualMs.load() : MonotonicMs();
}

void ClockSetManual(uint32_t startMs)
{
    // Set before the flag, so a reader that sees the manual clock does not get an old count.
    g_manualMs.store(startMs);
    g_manual.store(true);
}

void ClockSetReal()
{
    g_manual.store(false);
    g_frameStep.store(0);
}

bool ClockIsManual()
{
    return g_manual.load();
}

void ClockAdvance(uint32_t ms)
{
    g_manualMs.fetch_add(ms);
}

void ClockSetFrameStep(uint32_t ms)
{
    g_frameStep.store(ms);
}
uint32_t ClockFrameStep()
{
    return g_frameStep.load();
}

void ClockOnFrame()
{
    if (g_manual.load()) {
        g_manualMs.fetch_add(g_frameStep.load());
    }
}

bool ClockConfigureFromEnvironment()
{
    const char* value = std::getenv("GAME_CLOCK_STEP");
    if (!value || !*value) {
        return false;
    }
    char* end = nullptr;
    long step = std::strtol(value, &end, 10);
    // Accepts "16" but not "16ms" or "-5"; 0 gives a clock that frames do not move.
    if (*end != 0 || step < 0 || step > 60000) {
        return false;
    }
    ClockSetManual(0);
    ClockSetFrameStep(static_cast<uint32_t>(step));
    return true;
}

void SleepMs(uint32_t ms)
{
    if (g_manual.load()) {
        g_manualMs.fetch_add(ms);
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

} // namespace plat
