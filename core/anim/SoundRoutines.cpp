/*
 * Plays sounds at a screen position and sets up the sound layer. PlaySoundAt turns x into a pan
 * through GetSoundPan, whose factor is read once and kept, so later changes to the ini file do not
 * reach it.
 */
#include "core/anim/SoundRoutines.h"

#include "core/anim/AnimScript.h"
#include "core/debug/TestFlags.h"
#include "engine/ini/Ini.h"
#include "engine/sound/Sound.h"

#include <algorithm>

// PlaySoundAt does not check this; cSoundScript::Sound does.
std::atomic<bool> ObjectSoundsOn{true};

namespace Core {

namespace {

constexpr const char* kSoundsIni = "data/snd/sounds.ini";
constexpr const char* kMusicIni = "data/snd/music.ini";

float PanFactor()
{
    static const float factor = iniGetFloat(kSoundsIni, "main", "pan_factor", 0.0f);
    return factor;
}

} // namespace

float GetSoundPan(int x)
{
    float pan = (static_cast<float>(x) - 512.0f) / 512.0f * PanFactor();
    // With a factor of 0.5, x 768 gives 0.25; a large x or factor would pass the limits.
    return std::clamp(pan, -1.0f, 1.0f);
}

void PlaySoundAt(int x, const char* name, float volume)
{
    if (!name || !*name) {
        return;
    }
    if (x == kNoSoundPosition) {
        sndPlay(name, 0);
        return;
    }
    sndPlayEx(name, 0, volume, GetSoundPan(x), -1.0f);
}

void InitSound()
{
    sndInit(nullptr);
    sndLoadScript(kSoundsIni);
    sndLoadScript(kMusicIni);
    float soundVolume = iniGetFloat(kSoundsIni, "main", "defaultSoundVolume", 0.0f);
    float musicVolume = iniGetFloat(kSoundsIni, "main", "defaultMusicVolume", 0.0f);
    if (GetTestFlag(Game_No_Sound)) {
        soundVolume = 0.0f;
        musicVolume = 0.0f;
    }
    sndSetChannelVolume(soundVolume, 0);
    sndSetChannelVolume(musicVolume, 1);
}

} // namespace Core
