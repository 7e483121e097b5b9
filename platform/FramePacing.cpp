#include "platform/FramePacing.h"

#include "platform/Clock.h"
#include "platform/MessageBox.h"

#include <algorithm>

namespace plat {

Pacing ChoosePacing(bool headless, bool steppedClock, bool presentWaitsForVsync)
{
    if (headless || steppedClock) {
        return Pacing::Unpaced;
    }
    return presentWaitsForVsync ? Pacing::Vsync : Pacing::Sleep;
}

bool RunIsPaced()
{
    return ChoosePacing(IsHeadless(), ClockIsManual(), false) != Pacing::Unpaced;
}

std::chrono::nanoseconds RefreshPeriod(int refreshHz)
{
    // Below 20 Hz or above 1000 Hz the mode's figure is taken for a driver's placeholder.
    constexpr int kDefaultHz = 60;
    const int hz = refreshHz >= 20 && refreshHz <= 1000 ? refreshHz : kDefaultHz;
    return std::chrono::nanoseconds(1'000'000'000LL / hz);
}

RefreshDeadlines::Clock::duration RefreshDeadlines::Remaining(
    Clock::time_point now, Clock::duration period) const
{
    if (!next_ || now >= *next_) {
        return Clock::duration::zero();
    }
    // A deadline further off than one period belongs to a slower display than this one now is.
    return std::min(*next_ - now, period);
}

void RefreshDeadlines::FrameStarted(Clock::time_point now, Clock::duration period)
{
    if (!next_ || now - *next_ >= period || *next_ - now > period) {
        next_ = now + period;
    } else {
        next_ = *next_ + period;
    }
}

} // namespace plat
