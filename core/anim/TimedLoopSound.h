#pragma once

#include "core/util/Timer.h"

struct SoundInstance;

namespace Core {

// A looping sound with a safety timer: the owner stops the sound when the timer fires.
struct TimedLoopSound {
    static constexpr int kSafetyPeriod = 3000;

    SoundInstance* sound = nullptr;
    Timer timer{0, 0, Timer::kStopped};

    // Starts the sound looping and restarts the timer, unless there is no sound or it already plays.
    void Start();
};

} // namespace Core
