/*
 * Advances millisecond timers and the values driven by them. An Interpolator moves its value by a
 * fixed rate and lets its timer decide when to jump back to the start. A Pulse reads its curve at
 * the progress of its run timer and uses a second timer for the pause. Both rely on Timer::Update
 * returning true only on a step that fires, and on a restart clearing the stopped flag.
 */
#include "core/util/Timer.h"

void Timer::SetTime(int ms)
{
    value = CountsDown() ? period - ms : ms;
    flags &= ~kStopped;
}

bool Timer::Update(int ms)
{
    if (flags & (kStopped | kPaused)) {
        return false;
    }
    if (!CountsDown()) {
        value += ms;
        if (value < period) {
            return false;
        }
        if (flags & kRepeat) {
            // The overshoot is kept: with period 100, a value of 90 and a step of 30 give 120,
            // then 20. One call takes off one period at most.
            value -= period;
        } else {
            flags |= kStopped;
            if (!(flags & kHold)) {
                value = 0;
            }
        }
        return true;
    }
    value -= ms;
    if (value > 0) {
        return false;
    }
    if (flags & kRepeat) {
        value += period;
    } else {
        flags |= kStopped;
        if (!(flags & kHold)) {
            value = period;
        }
    }
    return true;
}

float Timer::GetProgress() const
{
    if (period == 0) {
        return 0.0f;
    }
    // Falls from 1 to 0 for a timer that counts down.
    return static_cast<float>(value) / static_cast<float>(period);
}

void RestartTimer(Timer& timer)
{
    timer.SetTime(0);
}

void Interpolator::Set(int period, float fromValue, float toValue)
{
    // A period of -500 from 0 to 1 becomes 500 from 1 to 0, so the rate below never sees a
    // negative period.
    if (period < 0) {
        period = -period;
        float swap = fromValue;
        fromValue = toValue;
        toValue = swap;
    }
    timer.period = period;
    if (timer.CountsDown()) {
        timer.value = period;
    }
    from = fromValue;
    to = toValue;
    current = fromValue;
    rate = period != 0 ? (toValue - fromValue) / static_cast<float>(period) : 0.0f;
}

void Interpolator::SetInt(int period, int fromValue, int toValue)
{
    Set(period, static_cast<float>(fromValue), static_cast<float>(toValue));
}

void Interpolator::Restart()
{
    current = from;
    RestartTimer(timer);
}

bool Interpolator::UpdateLooping(int ms)
{
    if (!timer.IsStopped()) {
        current += rate * static_cast<float>(ms);
    }
    if (!timer.Update(ms)) {
        return false;
    }
    // Clears the stopped flag that a non-repeating timer has just set; without this the loop would
    // end after one pass.
    RestartTimer(timer);
    current = from;
    return true;
}

float KeyCurve::Evaluate(float x) const
{
    if (x > 1.0f) {
        return value[2];
    }
    if (x < 0.0f) {
        return 0.0f;
    }
    for (int segment = 0; segment < 2; ++segment) {
        float t0 = time[segment];
        float t1 = time[segment + 1];
        if (x >= t0 && x <= t1) {
            float span = t1 - t0;
            // Two knots at the same time would divide by zero below.
            if (span == 0.0f) {
                return value[segment];
            }
            return value[segment] + (value[segment + 1] - value[segment]) * (x - t0) / span;
        }
    }
    return 0.0f;
}

float Pulse::GetValue() const
{
    return curve.Evaluate(run.GetProgress());
}

bool Pulse::Update(int ms)
{
    if (run.Update(ms)) {
        if (loop) {
            RestartTimer(run);
        }
        ++count;
        if (maxCount != -1 && count == maxCount) {
            count = 0;
            return true;
        }
        // Reached only while runs remain, so the last run is not followed by a new pause.
        RestartTimer(pause);
    } else if (pause.Update(ms)) {
        RestartTimer(run);
    }
    return false;
}
