// The one current music on channel 1, with fades and cross-fades.
#include "engine/ini/Ini.h"
#include "engine/sound/Sound.h"
#include "engine/sound/SoundState.h"
#include "engine/util/StringUtil.h"

#include <cstring>

using namespace sound_detail;

namespace {

constexpr int kMusicChannel = 1;
constexpr uint32_t kFadeOutThenEnd = kFadeOut | kFadeEndOnTime; // 24

// A new music cross-fades (the old one fades out first) when its fade mode asks for any fade-in or
// for the fade-out.
constexpr uint32_t kCrossFadeModes = kFadeInByPosition | kFadeIn | kFadeOut;

// Fade callback of the outgoing music: starts the waiting music and lets the old one go. With
// nothing waiting, for instance because it could not be opened, the old music just stops and stays
// current.
void CrossFadeDone(SoundInstance*)
{
    SoundSystem& s = State();
    if (!s.nextMusic) {
        sndStop(s.music);
        return;
    }
    SoundInstance* next = s.nextMusic;
    // The sound stops being the waiting one here; otherwise a later request would release it while
    // it plays.
    s.nextMusic = nullptr;
    if (s.nextFadeMode) {
        sndFade(next, s.nextFadeMode, s.nextCallback);
    }
    sndStart(next, s.nextLoop ? 1 : 0);
    SoundInstance* old = s.music;
    // The current music is replaced first, so no music pointer still refers to the old sound when
    // a sweep deletes it.
    s.music = next;
    sndStop(old);
    sndRelease(old);
}

void StopAfterFade(SoundInstance* sound)
{
    sndStop(sound);
}

} // namespace

// Resolves the name in three steps: a lower-case ".ogg" ending means a file, a registered name
// means its template, and anything else is a music.ini section that gives the file and volume.
SoundInstance* sndMusicOpen(const char* name)
{
    if (!name || !*name) {
        return nullptr;
    }
    Guard guard(State().lock);
    const size_t length = std::strlen(name);
    // The length test keeps the offset from going below 0: "a.ogg" has 5 characters and is
    // compared from index 1.
    if (length > 3 && std::strcmp(name + length - 4, ".ogg") == 0) {
        return sndCreate(name, kMusicChannel);
    }
    if (sndFindSound(name)) {
        return sndCreate(name, kMusicChannel);
    }
    char file[kSoundNameSize];
    strCopyN(file, iniGetString("data/snd/music.ini", name, "name", ""), sizeof file);
    const float volume = iniGetFloat("data/snd/music.ini", name, "maxvolume", 0.0f);
    SoundInstance* music = sndCreate(file, kMusicChannel);
    // A missing or near-zero maxvolume leaves the volume the sound was created with.
    if (music && volume > 0.01f) {
        sndSetVolume(music, volume);
    }
    return music;
}

void sndMusicPlay(const char* name, uint32_t fadeMode, bool loop, SoundCallback callback)
{
    SoundSystem& s = State();
    Guard guard(s.lock);
    const int loopFlag = loop ? 1 : 0;
    if (s.music) {
        if (!name || !*name || strEqualPath(name, s.music->name) == 0) {
            // Already playing: the new fade mode, loop flag and callback are ignored.
            if (sndIsPlaying(s.music)) {
                return;
            }
            if (fadeMode) {
                sndFade(s.music, fadeMode, callback);
            }
            sndStart(s.music, loopFlag);
            return;
        }
        if (sndIsPlaying(s.music) && (fadeMode & kCrossFadeModes)) {
            // A newer request replaces a next music that has not started yet.
            sndRelease(s.nextMusic);
            // If the open fails, this is null and the old music still fades out.
            s.nextMusic = sndMusicOpen(name);
            s.nextLoop = loop;
            s.nextFadeMode = fadeMode;
            s.nextCallback = callback;
            sndFade(s.music, kFadeOutThenEnd, &CrossFadeDone);
            return;
        }
        // No cross-fade applies, so the old music is stopped at once and left to the sweep.
        sndRelease(s.music);
        s.music = nullptr;
    }
    s.music = sndMusicOpen(name);
    if (!s.music) {
        return;
    }
    if (fadeMode) {
        sndFade(s.music, fadeMode, callback);
    }
    sndStart(s.music, loopFlag);
}

void sndMusicStop(bool fade)
{
    SoundSystem& s = State();
    Guard guard(s.lock);
    if (!s.music || !sndIsPlaying(s.music)) {
        return;
    }
    if (!fade) {
        sndStop(s.music);
    } else if (!(s.music->FadeMode() & kFadeOut)) {
        // A fade-out already running, such as that of a cross-fade, is left alone together with
        // its callback.
        sndFade(s.music, kFadeOutThenEnd, &StopAfterFade);
    }
}

void sndMusicFree()
{
    SoundSystem& s = State();
    Guard guard(s.lock);
    // A next music waiting for a cross-fade would otherwise never be started nor freed.
    sndRelease(s.nextMusic);
    s.nextMusic = nullptr;
    sndRelease(s.music);
    s.music = nullptr;
}

// The pointer is borrowed; the registry keeps ownership.
SoundInstance* sndMusicCurrent()
{
    SoundSystem& s = State();
    Guard guard(s.lock);
    return s.music;
}
