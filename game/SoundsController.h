#pragma once

#include "core/containers/FixedString.h"
#include "core/containers/InlineArray.h"
#include "core/events/Observer.h"
#include "core/util/Timer.h"

#include <cstdint>

namespace Game {

// Plays the sounds of game events from "data/snd/gameSounds.ini" and the level's ambient sounds at
// random intervals from its "sounds.ini".
//
// The ambient timers and their random periods belong to the game's step, not to the audio: they
// run also while the controller is disabled (fast playback), which only silences it, so that a
// fast replay draws the same numbers as the game it replays.
class cSoundsController : public cObserver {
public:
    struct AmbientSound {
        FixedString<100> section;
        FixedString<100> sound;
        int32_t periodMin = 0;
        int32_t periodMax = 0;
        Timer timer;
    };

    cSoundsController() = default;
    ~cSoundsController() override;
    cSoundsController(const cSoundsController&) = delete;
    cSoundsController& operator=(const cSoundsController&) = delete;

    void OnEvent(const EventRecord& event) override;
    void Update(int ms);
    // One ambient sound per section of the file, in order; one generator draw each.
    void LoadLevelSounds(const char* path);
    void SetEnabled(bool on) { enabled = on ? 1 : 0; }

    InlineArray<AmbientSound, 10> ambient;
    uint8_t enabled = 1;
};

// The running level's controller; null between levels.
extern cSoundsController* SoundsController;

} // namespace Game
