#pragma once

#include "core/containers/FixedString.h"
#include "core/util/Timer.h"

#include <cstdint>

namespace Core {

// One timed sound of a sound set.
struct SoundScriptEntry {
    FixedString<100> sound;
    Timer duration{0, 0, Timer::kStopped};
    float phase = 0.0f; // fraction of the duration before the sound
    Timer delay{0, 0, Timer::kStopped};
    float period = 0.0f; // fraction of the duration between repeats
    Timer repeat{0, 0, Timer::kStopped};
    uint8_t isCycle = 0;
    uint8_t isRepeat = 0;
};

// The timed sounds of an object's operations: up to ten entries, each sounding after a phase of
// the operation's duration and, when repeating, every period of it until the duration is over.
class cSoundScript {
public:
    static constexpr int kEntries = 10;

    cSoundScript();

    // Reads the ten entries of the section; nothing when the file does not exist or a name is empty.
    void Load(const char* section, const char* iniPath);
    // Starts entry i for duration ms (0: a one-second default) with its sounds at screen x.
    void Play(int index, int x, int durationMs);
    void Update(int ms);

    SoundScriptEntry& Entry(int index);

    float volume = 1.0f;
    int fading = 0; // while set the volume drops
    FixedString<100> section;
    int soundX;
    SoundScriptEntry entries[kEntries];

private:
    void Sound(const SoundScriptEntry& entry) const;
};

} // namespace Core
