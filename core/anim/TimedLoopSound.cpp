/*
 * Starts a loop and its timer together; a loop already playing keeps its countdown.
 */
#include "core/anim/TimedLoopSound.h"

#include "engine/sound/Sound.h"

namespace Core {

void TimedLoopSound::Start()
{
    if (!sound || sndIsPlaying(sound)) {
        return;
    }
    sndStart(sound, 1);
    timer.period = kSafetyPeriod;
    RestartTimer(timer);
}

} // namespace Core
