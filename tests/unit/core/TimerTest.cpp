/*
 * Checks the time-driven helpers from the bottom up: the timer, the interpolator that moves a
 * value while its timer runs, the three-knot curve, the pulse that drives a curve with a run timer
 * and a pause timer, and the sine wave built on an interpolated angle. The tests set public fields
 * directly, pass in elapsed milliseconds and compare the resulting state, so no real clock is
 * involved. Flags must be in place before an interpolator is set, because counting down changes
 * the starting value that it gives its timer.
 */
#include "core/util/Timer.h"
#include "core/util/SineWave.h"

#include <cmath>

#include <gtest/gtest.h>

namespace {

// One row holds the timer's state before a single update, the step passed in, and the return value
// and state expected after it.
struct UpdateCase {
    const char* name;
    uint8_t flags;
    int value;
    int period;
    int step;
    bool fired;
    int valueAfter;
    bool stoppedAfter;
};

constexpr uint8_t R = Timer::kRepeat;
constexpr uint8_t D = Timer::kCountDown;
constexpr uint8_t H = Timer::kHold;
constexpr uint8_t S = Timer::kStopped;
constexpr uint8_t P = Timer::kPaused;

// Without hold or repeat, a timer that ends goes back to its starting value, 0 when counting up
// and the period when counting down, and stops. Hold keeps the overshoot instead: 50 + 70 stays
// 120. Repeat takes off or adds exactly one period however long the step was: 0 + 250 - 100 leaves
// 150, and 30 - 350 + 100 leaves -220. With repeat and hold together, repeat wins: 90 + 20 - 100
// is 10 and the timer runs on.
const UpdateCase kUpdates[] = {
    {"up, below period", 0, 0, 100, 99, false, 99, false},
    {"up, reaches period", 0, 0, 100, 100, true, 0, true},
    {"up, hold keeps value reached", H, 50, 100, 70, true, 120, true},
    {"up, repeat carries the rest", R, 0, 100, 250, true, 150, false},
    {"up, repeat and hold", R | H, 90, 100, 20, true, 10, false},
    {"down, above zero", D, 100, 100, 40, false, 60, false},
    {"down, reaches zero", D, 100, 100, 100, true, 100, true},
    {"down, hold keeps value reached", D | H, 30, 100, 50, true, -20, true},
    {"down, repeat adds a period", D | R, 30, 100, 50, true, 80, false},
    {"down, repeat over several periods fires once", D | R, 30, 100, 350, true, -220, false},
    {"stopped does nothing", S, 10, 100, 500, false, 10, true},
    {"paused does nothing", P, 10, 100, 500, false, 10, false},
    {"paused repeat count-down", P | R | D, 10, 100, 500, false, 10, false},
};

} // namespace

TEST(Timer, UpdateInEachFlagCombination)
{
    for (const UpdateCase& c : kUpdates) {
        Timer timer;
        timer.flags = c.flags;
        timer.value = c.value;
        timer.period = c.period;
        EXPECT_EQ(timer.Update(c.step), c.fired) << c.name;
        EXPECT_EQ(timer.value, c.valueAfter) << c.name;
        EXPECT_EQ(timer.IsStopped(), c.stoppedAfter) << c.name;
    }
}

TEST(Timer, RepeatingStepOfSeveralPeriodsFiresOncePerUpdate)
{
    Timer timer;
    timer.period = 100;
    timer.flags = Timer::kRepeat;
    EXPECT_TRUE(timer.Update(250));
    EXPECT_EQ(timer.value, 150);
    // A zero step still fires, because the 150 left over is above the period. That leaves 50, so
    // the third update is quiet: the missed periods are paid out one per update.
    EXPECT_TRUE(timer.Update(0));
    EXPECT_EQ(timer.value, 50);
    EXPECT_FALSE(timer.Update(0));
}

TEST(Timer, SetTimeCountsFromTheRightEndAndClearsStopped)
{
    Timer up;
    up.period = 300;
    up.flags = Timer::kStopped;
    up.SetTime(40);
    EXPECT_EQ(up.value, 40);
    EXPECT_FALSE(up.IsStopped());

    Timer down;
    down.period = 300;
    down.flags = Timer::kCountDown | Timer::kStopped;
    down.SetTime(40);
    // The argument is elapsed time. A timer counting down stores what is left, 300 - 40 = 260, so
    // 0 elapsed means a full 300.
    EXPECT_EQ(down.value, 260);
    EXPECT_FALSE(down.IsStopped());
    down.SetTime(0);
    EXPECT_EQ(down.value, 300);
}

TEST(Timer, ProgressIsValueOverPeriodAndZeroWithoutPeriod)
{
    Timer timer;
    timer.period = 200;
    timer.value = 50;
    EXPECT_FLOAT_EQ(timer.GetProgress(), 0.25f);
    // A zero period must give 0 and not a division by zero.
    timer.period = 0;
    EXPECT_EQ(timer.GetProgress(), 0.0f);
}

TEST(Interpolator, NegativePeriodRunsBackwards)
{
    Interpolator fade;
    // The sign only selects the direction: the period is stored as 500 and the two ends are
    // swapped. The rate is (0 - 1) / 500 per ms, so 250 ms bring the value from 1 to 0.5.
    fade.Set(-500, 0.0f, 1.0f);
    EXPECT_EQ(fade.timer.period, 500);
    EXPECT_EQ(fade.current, 1.0f);
    EXPECT_EQ(fade.from, 1.0f);
    EXPECT_EQ(fade.to, 0.0f);
    EXPECT_FLOAT_EQ(fade.rate, -1.0f / 500.0f);
    EXPECT_FALSE(fade.UpdateLooping(250));
    EXPECT_FLOAT_EQ(fade.current, 0.5f);
}

TEST(Interpolator, SetLeavesCountUpValueAndFillsCountDownValue)
{
    Interpolator up;
    up.timer.value = 70;
    up.SetInt(400, 10, 30);
    // Setting an interpolator leaves a timer that counts up where it was, here at 70, although the
    // current value goes to the start. The rate is (30 - 10) / 400 = 0.05 per ms.
    EXPECT_EQ(up.timer.value, 70);
    EXPECT_EQ(up.current, 10.0f);
    EXPECT_FLOAT_EQ(up.rate, 0.05f);

    Interpolator down;
    down.timer.flags = Timer::kCountDown;
    down.Set(400, 0.0f, 1.0f);
    EXPECT_EQ(down.timer.value, 400);
}

TEST(Interpolator, UpdateLoopingWrapsToFromWhenTheTimerFires)
{
    Interpolator phase;
    phase.Set(100, 0.0f, 10.0f);
    EXPECT_FALSE(phase.UpdateLooping(60));
    EXPECT_FLOAT_EQ(phase.current, 6.0f);
    // 60 + 40 reaches the period exactly. The value goes to the start, 0, in that same update, so
    // a caller does not see 10 here.
    EXPECT_TRUE(phase.UpdateLooping(40));
    EXPECT_EQ(phase.current, 0.0f);
    EXPECT_EQ(phase.timer.value, 0);
    EXPECT_FALSE(phase.timer.IsStopped());
}

TEST(Interpolator, PausedTimerStillMovesTheValueStoppedDoesNot)
{
    Interpolator paused;
    paused.Set(100, 0.0f, 10.0f);
    paused.timer.flags |= Timer::kPaused;
    EXPECT_FALSE(paused.UpdateLooping(500));
    // The rate of 0.1 per ms is applied for all 500 ms although the timer stands still. With no
    // timer event there is no wrap, so the value runs past its end of 10 to 50.
    EXPECT_FLOAT_EQ(paused.current, 50.0f);
    EXPECT_EQ(paused.timer.value, 0);

    Interpolator stopped;
    stopped.Set(100, 0.0f, 10.0f);
    stopped.timer.flags |= Timer::kStopped;
    EXPECT_FALSE(stopped.UpdateLooping(50));
    EXPECT_EQ(stopped.current, 0.0f);
}

TEST(Interpolator, RestartReturnsToFromAndRuns)
{
    Interpolator wave;
    wave.timer.flags = Timer::kCountDown | Timer::kStopped;
    wave.Set(1000, 0.0f, 6.28f);
    wave.current = 3.0f;
    // Spoils the value and the remaining time, so that the restart has to restore both: the start
    // value, and the full period because this timer counts down.
    wave.timer.value = 12;
    wave.Restart();
    EXPECT_EQ(wave.current, 0.0f);
    EXPECT_EQ(wave.timer.value, 1000);
    EXPECT_FALSE(wave.timer.IsStopped());
}

TEST(KeyCurve, EvaluateOverAndOutsideItsSegments)
{
    KeyCurve curve;
    curve.time[0] = 0.2f;
    curve.time[1] = 0.5f;
    curve.time[2] = 0.9f;
    curve.value[0] = 2.0f;
    curve.value[1] = 8.0f;
    curve.value[2] = 4.0f;
    struct Case {
        float x;
        float expected;
    };
    // Between knots the value is linear: 0.35 is halfway from 0.2 to 0.5 and gives (2 + 8) / 2 =
    // 5, and 0.7 gives (8 + 4) / 2 = 6. The two sides differ outside: above 1 the last value
    // holds, while below 0 and in the gaps next to the end knots the result is 0.
    const Case cases[] = {
        {1.5f, 4.0f}, // above 1: value2
        {-0.1f, 0.0f}, // below 0
        {0.1f, 0.0f}, // inside 0..1 before the first knot
        {0.95f, 0.0f}, // inside 0..1 after the last knot
        {0.2f, 2.0f},
        {0.35f, 5.0f},
        {0.5f, 8.0f}, // shared knot: the first segment holds it
        {0.7f, 6.0f},
        {0.9f, 4.0f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(curve.Evaluate(c.x), c.expected, 1e-5f) << c.x;
    }
}

TEST(Pulse, BlinksThreeTimesThenFinishes)
{
    // The highlight blink: 1000 ms runs over a 0 -> 1 -> 0 curve, three of them.
    Pulse pulse;
    pulse.run.period = 1000;
    pulse.curve.time[1] = 0.5f;
    pulse.curve.time[2] = 1.0f;
    pulse.curve.value[1] = 1.0f;
    pulse.loop = 1;
    pulse.maxCount = 3;
    // The pause starts out stopped, so that the first updates advance the run alone.
    pulse.pause.flags = Timer::kStopped;

    // 500 of 1000 ms is position 0.5, where the middle knot puts the peak of 1.
    EXPECT_FALSE(pulse.Update(500));
    EXPECT_FLOAT_EQ(pulse.GetValue(), 1.0f);
    EXPECT_FALSE(pulse.Update(500));
    EXPECT_EQ(pulse.count, 1);
    EXPECT_FALSE(pulse.Update(1000));
    EXPECT_EQ(pulse.count, 2);
    // The third finished run reaches maxCount. Only this update returns true, and the count
    // returns to 0.
    EXPECT_TRUE(pulse.Update(1000));
    EXPECT_EQ(pulse.count, 0);
}

TEST(Pulse, WithoutLoopThePauseRestartsTheRun)
{
    Pulse pulse;
    pulse.run.period = 100;
    pulse.pause.period = 50;
    pulse.pause.flags = Timer::kStopped;
    // The last two knots share the position 1, so the curve is a single ramp and its second
    // segment has no width.
    pulse.curve.time[2] = 1.0f;
    pulse.curve.value[2] = 1.0f;
    pulse.curve.time[1] = 1.0f;
    pulse.curve.value[1] = 1.0f;

    EXPECT_FALSE(pulse.Update(100)); // run ends and stops; the pause starts
    EXPECT_TRUE(pulse.run.IsStopped());
    EXPECT_FALSE(pulse.pause.IsStopped());
    EXPECT_FALSE(pulse.Update(50)); // the pause ends: the run starts again
    EXPECT_FALSE(pulse.run.IsStopped());
    EXPECT_EQ(pulse.run.value, 0);
    EXPECT_EQ(pulse.count, 1);
}

TEST(SineWave, SetSamplesFromItsStartAndANegativePeriodRunsBackwards)
{
    struct Case {
        int period;
        float from, to, amplitude;
        float start; // the angle right after Set
        float rate; // radians per ms
    };
    // The rate is (to - from) / period: 6.28 / 1000 = 0.00628. The negative period starts at the
    // far end with the opposite rate. A zero period gives rate 0 and stays at the start angle, so
    // its sample is 3 * sin(1).
    const Case cases[] = {
        {1000, 0.0f, 6.28f, 2.0f, 0.0f, 0.00628f},
        {-1000, 0.0f, 6.28f, 2.0f, 6.28f, -0.00628f},
        {0, 1.0f, 2.0f, 3.0f, 1.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SineWave wave;
        wave.Set(c.period, c.amplitude, c.from, c.to);
        EXPECT_FLOAT_EQ(wave.angle.current, c.start) << c.period;
        EXPECT_NEAR(wave.angle.rate, c.rate, 1e-7f) << c.period;
        EXPECT_NEAR(wave.Sample(), c.amplitude * std::sin(c.start), 1e-5f) << c.period;
    }
    SineWave quarter;
    quarter.Set(400, 5.0f, 0.0f, 6.2831853f);
    // 100 of 400 ms turn the angle by 6.2831853 / 4, about 1.5708, whose sine is 1; times the
    // amplitude this gives 5.
    quarter.angle.UpdateLooping(100); // a quarter turn: the top of the swing
    EXPECT_NEAR(quarter.Sample(), 5.0f, 1e-4f);
    quarter.Restart();
    EXPECT_FLOAT_EQ(quarter.Sample(), 0.0f);
}
