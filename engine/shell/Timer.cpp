/*
 * Turns the platform's millisecond clock into elapsed times, measured from a shared start stamp
 * and from the previous delta call.
 */
#include "engine/shell/Timer.h"

#include "platform/Clock.h"

#include <atomic>
#include <cstdint>

namespace {

std::atomic<uint32_t> g_timerStart{0};
uint32_t g_timerLast = 0;

} // namespace

void tmInit()
{
    uint32_t now = plat::ClockMs();
    g_timerStart.store(now);
    g_timerLast = now;
}

void tmDone() { }

float tmGetTime()
{
    return static_cast<float>(plat::ClockMs() - g_timerStart.load()) * 1.0f;
}

float tmGetDelta()
{
    uint32_t now = plat::ClockMs();
    // Unsigned subtraction stays right across a wrap: 5 - 0xFFFFFFFB gives 10.
    uint32_t delta = now - g_timerLast;
    g_timerLast = now;
    return static_cast<float>(delta) * 1.0f;
}
