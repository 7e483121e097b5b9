#include "platform/FramePacing.h"
#include "platform/Clock.h"
#include "platform/MessageQueue.h"
#include "platform/ScriptedInput.h"

#include <chrono>
#include <gtest/gtest.h>

using namespace plat;
using namespace std::chrono_literals;
using Clock = RefreshDeadlines::Clock;

TEST(FramePacing, OnlyAWatchedRunOnTheRealClockIsPacedAndVsyncSparesTheWait)
{
    struct Case {
        bool headless, steppedClock, vsync;
        Pacing expected;
    };
    const Case cases[] = {
        {false, false, false, Pacing::Sleep},
        {false, false, true, Pacing::Vsync},
        {true, false, false, Pacing::Unpaced},
        {true, false, true, Pacing::Unpaced},
        {false, true, false, Pacing::Unpaced},
        {false, true, true, Pacing::Unpaced},
        {true, true, false, Pacing::Unpaced},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ChoosePacing(c.headless, c.steppedClock, c.vsync), c.expected)
            << "headless " << c.headless << " stepped " << c.steppedClock << " vsync " << c.vsync;
    }
    // The tests run with the dummy video driver.
    EXPECT_FALSE(RunIsPaced());
}

TEST(FramePacing, RefreshPeriodFollowsTheModeAnd60HzStandsInForNone)
{
    const std::chrono::nanoseconds at60 = 16'666'666ns;
    struct Case {
        int hz;
        std::chrono::nanoseconds expected;
    };
    const Case cases[] = {
        {60, at60},
        {75, 13'333'333ns},
        {144, 6'944'444ns},
        {30, 33'333'333ns},
        {0, at60}, // the mode reports no rate (Xvfb)
        {-1, at60},
        {1, at60},
        {100000, at60},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RefreshPeriod(c.hz), c.expected) << c.hz << " Hz";
    }
}

TEST(FramePacing, TheFirstFrameAndAFrameAfterAResetStartAtOnce)
{
    RefreshDeadlines deadlines;
    const Clock::time_point t0{1s};
    EXPECT_EQ(deadlines.Remaining(t0, 16ms), Clock::duration::zero());
    deadlines.FrameStarted(t0, 16ms);
    EXPECT_EQ(deadlines.Remaining(t0 + 4ms, 16ms), 12ms);
    EXPECT_EQ(deadlines.Remaining(t0 + 16ms, 16ms), Clock::duration::zero());
    EXPECT_EQ(deadlines.Remaining(t0 + 20ms, 16ms), Clock::duration::zero());
    deadlines.Reset();
    EXPECT_EQ(deadlines.Remaining(t0 + 1ms, 16ms), Clock::duration::zero());
}

TEST(FramePacing, WaitsThatEndLateKeepTheFrameRateAtTheRefreshRate)
{
    // Each wait ends late: it counts in whole milliseconds, and the process runs 2 ms after it
    // ends. The frames still start one period apart on average, not one period plus the lateness.
    const Clock::duration period = RefreshPeriod(60);
    RefreshDeadlines deadlines;
    Clock::time_point now{10s};
    const Clock::time_point first = now;
    int frames = 0;
    while (now - first < 1s) {
        Clock::duration wait = deadlines.Remaining(now, period);
        if (wait > Clock::duration::zero()) {
            now += std::chrono::ceil<std::chrono::milliseconds>(wait) + 2ms;
            continue;
        }
        deadlines.FrameStarted(now, period);
        ++frames;
        now += 3ms; // the frame's own work
    }
    EXPECT_EQ(frames, 60);
}

TEST(FramePacing, ALateFrameStartsANewTimelineInsteadOfABurst)
{
    const Clock::duration period = 10ms;
    RefreshDeadlines deadlines;
    const Clock::time_point t0{5s};
    deadlines.FrameStarted(t0, period);
    // Late by less than a period: the timeline holds, so the next frame waits only for the rest.
    deadlines.FrameStarted(t0 + 14ms, period);
    EXPECT_EQ(deadlines.Remaining(t0 + 14ms, period), 6ms);
    // A long frame (a load) ends 50 ms after the deadline at 20 ms: the frame after it waits a whole
    // period, not none for each of the five deadlines missed.
    deadlines.FrameStarted(t0 + 70ms, period);
    EXPECT_EQ(deadlines.Remaining(t0 + 70ms, period), period);
    EXPECT_EQ(deadlines.Remaining(t0 + 75ms, period), 5ms);
}

TEST(FramePacing, AFasterDisplayNeverWaitsLongerThanItsOwnPeriod)
{
    RefreshDeadlines deadlines;
    const Clock::time_point t0{1s};
    deadlines.FrameStarted(t0, 40ms); // a 25 Hz mode, then the window moves to a 100 Hz display
    EXPECT_EQ(deadlines.Remaining(t0 + 1ms, 10ms), 10ms);
    deadlines.FrameStarted(t0 + 1ms, 10ms);
    EXPECT_EQ(deadlines.Remaining(t0 + 1ms, 10ms), 10ms);
}

TEST(MessageQueueWaitFor, EndsAtTheTimeOrAtTheFirstMessageDue)
{
    struct Case {
        const char* name;
        ScriptedInput::When when;
        uint32_t at;
        bool entry;
        uint32_t waitMs;
        uint32_t expectedMs; // how far the clock moved when the wait ended
        bool expectMessage;
    };
    const Case cases[] = {
        {"nothing comes", ScriptedInput::When::Time, 0, false, 16, 16, false},
        {"an entry due before the time", ScriptedInput::When::Time, 7, true, 16, 7, true},
        {"an entry due after the time", ScriptedInput::When::Time, 40, true, 16, 16, false},
        {"an entry already due", ScriptedInput::When::Time, 0, true, 16, 0, true},
        // No frame runs during the wait: an entry for a later frame does not end it.
        {"an entry for a later frame", ScriptedInput::When::Frame, 3, true, 16, 16, false},
    };
    for (const Case& c : cases) {
        // On the settable clock the wait's time passes at once, as a sleep's does.
        ClockSetManual(1000);
        ScriptedInput script;
        script.Start(ClockMs());
        if (c.entry) {
            script.Add(c.when, c.at, {MSG_KEYDOWN, 65, 0});
        }
        MessageQueue queue;
        queue.SetScript(&script);
        queue.WaitFor(c.waitMs);
        EXPECT_EQ(ClockMs() - 1000, c.expectedMs) << c.name;
        Message message;
        EXPECT_EQ(queue.Peek(message), c.expectMessage) << c.name;
        queue.SetScript(nullptr);
    }
    ClockSetReal();
}
