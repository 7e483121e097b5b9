#pragma once

#include <cstdint>

// A millisecond timer advanced by the elapsed time; it reports when it fires.
struct Timer {
    enum Flags : uint8_t {
        kStopped = 1 << 0, // set when a non-repeating timer fires; no update while set
        kRepeat = 1 << 1,
        kCountDown = 1 << 2,
        kHold = 1 << 3, // keep the end value when fired
        kPaused = 1 << 4,
    };

    int value = 0; // elapsed (counting up) or remaining (counting down) ms
    int period = 0;
    uint8_t flags = 0;

    // value = ms, or period - ms when counting down; clears stopped. SetTime(0) restarts.
    void SetTime(int ms);
    // True when the timer fired during this step.
    bool Update(int ms);
    // value / period; 0 for period 0.
    float GetProgress() const;

    bool IsStopped() const { return flags & kStopped; }
    bool IsPaused() const { return flags & kPaused; }
    bool CountsDown() const { return flags & kCountDown; }
    void SetFlag(uint8_t flag, bool on) { flags = on ? (flags | flag) : (flags & ~flag); }
    void Stop() { flags |= kStopped; }
};

// A value moving from one end to the other at a constant rate, driven by a timer.
struct Interpolator {
    Timer timer;
    float current = 0.0f;
    float from = 0.0f;
    float to = 0.0f;
    float rate = 0.0f; // per ms

    // A negative period is made positive and swaps the ends; current = from.
    void Set(int period, float fromValue, float toValue);
    void SetInt(int period, int fromValue, int toValue);
    // current = from; the timer restarts and runs.
    void Restart();
    // Moves the value and the timer; when the timer fires it restarts and the value jumps back
    // to from: the result is then true.
    bool UpdateLooping(int ms);
};

// Two linear segments through three knots (times in 0..1).
struct KeyCurve {
    float time[3] = {0.0f, 0.0f, 0.0f};
    float value[3] = {0.0f, 0.0f, 0.0f};

    float Evaluate(float x) const;
};

// A curve played over a run timer, then a pause, a number of times (maxCount -1: endless).
struct Pulse {
    Timer run;
    KeyCurve curve;
    int loop = 0;
    Timer pause;
    int count = 0;
    int maxCount = -1;

    float GetValue() const;
    // True when the last of maxCount runs ended.
    bool Update(int ms);
};

// Restarts a timer: value 0, or the period when it counts down; stopped cleared.
void RestartTimer(Timer& timer);
