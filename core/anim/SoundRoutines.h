#pragma once

#include <atomic>

// The game's small sound routines over the sound layer.

// Object sounds (sound sets, building sounds) play only while this is on; a fast playback turns it
// off.
extern std::atomic<bool> ObjectSoundsOn;

namespace Core {

// The stereo pan of a screen x: (x - 512) / 512 x the pan factor, within -1..1. The factor is
// "pan_factor" of [main] in "data/snd/sounds.ini" (default 0), read on first use.
float GetSoundPan(int x);
// Plays the sound once on the sound channel; x kNoSoundPosition: without position or volume.
void PlaySoundAt(int x, const char* name, float volume);
// Starts the sound layer for the game window, loads the sound and music scripts and sets the
// channel volumes from "data/snd/sounds.ini" (both 0 under Game_No_Sound).
void InitSound();

} // namespace Core
