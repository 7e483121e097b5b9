#pragma once

#include "core/util/Timer.h"

namespace Map {

// One step of a one-shot interpolation: while its timer runs the value moves by rate x ms; true
// in the step the timer ends.
inline bool AdvanceOnce(Interpolator& motion, int ms)
{
    if (motion.timer.IsStopped() || motion.timer.IsPaused()) {
        return false;
    }
    motion.current += motion.rate * static_cast<float>(ms);
    return motion.timer.Update(ms);
}

inline bool IsRunning(const Interpolator& motion)
{
    return !motion.timer.IsStopped() && !motion.timer.IsPaused();
}

} // namespace Map
