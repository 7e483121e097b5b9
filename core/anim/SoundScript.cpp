/*
 * Turns ini sections into timed sounds. Load fills the entries, Play converts an entry's fractions
 * into millisecond timers, and Update advances them and sounds what is due. Volume and position
 * belong to the whole set, so a new Play also moves the entries still running.
 */
#include "core/anim/SoundScript.h"

#include "core/anim/AnimScript.h"
#include "core/anim/SoundRoutines.h"
#include "core/util/Geometry.h"
#include "engine/file/File.h"
#include "engine/ini/Ini.h"
#include "engine/sound/Sound.h"

#include <cmath>
#include <cstdio>

namespace Core {

namespace {

void StartTimer(Timer& timer, int period)
{
    timer.period = period;
    RestartTimer(timer);
}

} // namespace

cSoundScript::cSoundScript()
    : soundX(kNoSoundPosition)
{
}

SoundScriptEntry& cSoundScript::Entry(int index)
{
    static SoundScriptEntry dummy;
    // The spare entry is reset on each bad index, so its empty sound makes Play return.
    if (index < 0 || index >= kEntries) {
        dummy = SoundScriptEntry{};
        return dummy;
    }
    return entries[index];
}

void cSoundScript::Load(const char* name, const char* path)
{
    if (!name || !*name || !path || !*path || !fileExists(path)) {
        return;
    }
    section.Set(name);
    for (int i = 0; i < kEntries; ++i) {
        SoundScriptEntry& entry = entries[i];
        char key[16];
        std::snprintf(key, sizeof(key), "sound%d", i);
        entry.sound.Set(iniGetString(path, name, key, ""));
        std::snprintf(key, sizeof(key), "phase%d", i);
        entry.phase = iniGetFloat(path, name, key, 0.0f);
        std::snprintf(key, sizeof(key), "period%d", i);
        entry.period = iniGetFloat(path, name, key, 0.0f);
        std::snprintf(key, sizeof(key), "isCycle%d", i);
        entry.isCycle = iniGetInt(path, name, key, 0) != 0;
        std::snprintf(key, sizeof(key), "isRepeat%d", i);
        entry.isRepeat = iniGetInt(path, name, key, 0) != 0;
    }
}

void cSoundScript::Play(int index, int x, int durationMs)
{
    SoundScriptEntry& entry = Entry(index);
    if (entry.sound.Empty()) {
        return;
    }
    soundX = x;
    if (durationMs > 0) {
        StartTimer(entry.duration, durationMs);
        // Duration 2000, phase 0.25 and period 0.5 sound at 500 and, if repeating, at 1500. The
        // repeat only gets its period here; Update starts it when the delay fires.
        StartTimer(entry.delay, RoundToInt(entry.phase * static_cast<float>(durationMs)));
        entry.repeat.period = RoundToInt(entry.period * static_cast<float>(durationMs));
    } else {
        StartTimer(entry.delay, RoundToInt(entry.phase * 1000.0f));
        // Ends a second after the delay, so the duration cannot cut the sound off before it is
        // due.
        StartTimer(entry.duration, entry.delay.period + 1000);
        entry.repeat.period = 0;
    }
}

void cSoundScript::Sound(const SoundScriptEntry& entry) const
{
    // Checked when a sound is due, so the timers run on while sounds are off.
    if (!ObjectSoundsOn) {
        return;
    }
    if (soundX == kNoSoundPosition) {
        sndPlay(entry.sound.c_str(), 0);
    } else {
        sndPlayEx(entry.sound.c_str(), 0, volume, GetSoundPan(soundX), -1.0f);
    }
}

void cSoundScript::Update(int ms)
{
    if (fading) {
        // A fixed step per call, whatever ms is: about 100 calls from 1 to silence.
        volume = volume > 0.01f ? volume - 0.01f : 0.0f;
    }
    for (SoundScriptEntry& entry : entries) {
        // Goes first: an ended duration stops both timers before they can sound in this step.
        if (entry.duration.Update(ms)) {
            entry.delay.Stop();
            entry.repeat.Stop();
        }
        if (entry.repeat.Update(ms)) {
            RestartTimer(entry.repeat);
            Sound(entry);
        }
        // Follows the repeat check, so a repeat started here is not advanced by the same ms.
        if (entry.delay.Update(ms)) {
            // A repeat period of 0 (or less) would fire on every step: such an entry sounds once.
            if (entry.isRepeat && entry.repeat.period > 0) {
                RestartTimer(entry.repeat);
            }
            Sound(entry);
        }
    }
}

} // namespace Core
