#pragma once

#include <cstdint>

namespace plat {

// The millisecond clock of the whole program: a monotonic clock, or in headless and test runs a
// settable one that moves only when told to (or by the frame step before every frame).

uint32_t ClockMs();

// Switches to the settable clock standing at startMs.
void ClockSetManual(uint32_t startMs);
// Back to the monotonic clock.
void ClockSetReal();
bool ClockIsManual();
// Moves the settable clock on (no effect on the monotonic clock).
void ClockAdvance(uint32_t ms);

// Milliseconds the settable clock moves before each frame (0: it does not move by itself).
void ClockSetFrameStep(uint32_t ms);
uint32_t ClockFrameStep();
// Called by the main loop before each frame.
void ClockOnFrame();

// "GAME_CLOCK_STEP=N" in the environment selects the settable clock moving N ms per frame, so a
// headless run gives the same game time whatever the machine's speed. Returns true when it did.
bool ClockConfigureFromEnvironment();

// Sleeps on the monotonic clock; on the settable clock the time passes at once.
void SleepMs(uint32_t ms);

} // namespace plat
