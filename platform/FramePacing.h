#pragma once

// How the main loop keeps to the display: at most one frame per refresh. Where the presenter's
// renderer waits for the display's vertical sync the present itself holds the loop back; elsewhere
// the loop waits until the next refresh is due, reckoned from the display's refresh rate. Runs that
// nobody watches (the dummy video driver) and runs on the stepped clock are never held back, so
// tests take no longer than their frames do.

#include <chrono>
#include <optional>

namespace plat {

enum class Pacing {
    Unpaced, // frames follow each other at once
    Vsync, // the present waits for the display
    Sleep, // the loop waits for the next refresh deadline
};

Pacing ChoosePacing(bool headless, bool steppedClock, bool presentWaitsForVsync);

// Whether this run paces its frames at all: it shows a window to someone and runs on the real clock.
bool RunIsPaced();

// The time between two refreshes of a display that reports refreshHz; 60 Hz when it reports none
// (0) or a rate no display has.
std::chrono::nanoseconds RefreshPeriod(int refreshHz);

// The refresh deadlines at which frames start when the loop paces them by waiting: one period
// apart, so the frame rate is the refresh rate however late within its period each wait ends. A
// frame that starts a whole period or more late (a long load, a stopped process) starts a new
// timeline instead of leaving a backlog of deadlines that would then be run without waiting.
class RefreshDeadlines {
public:
    using Clock = std::chrono::steady_clock;

    // How long the next frame must still wait at now; zero when it may start.
    Clock::duration Remaining(Clock::time_point now, Clock::duration period) const;
    // A frame started at now.
    void FrameStarted(Clock::time_point now, Clock::duration period);
    // The next frame starts at once (the timeline is forgotten).
    void Reset() { next_.reset(); }

private:
    std::optional<Clock::time_point> next_;
};

} // namespace plat
