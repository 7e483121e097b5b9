#pragma once

#include "engine/sound/SoundInstance.h"

// The sound layer: named sounds from sound scripts, played as copies on channels whose volumes
// scale them; music streamed with fades. Every call takes one recursive lock, so the main thread,
// the level-loading thread and the sound thread may all use it. Without an output every call
// still works on the records and nothing sounds.

namespace platform {
class AudioMixer;
}

// Starts the output on the default audio device and the sound thread, and hands the shell the
// layer's update, focus, debug-dump and state calls. False (and silent) when there is no usable
// device, e.g. under SDL's dummy audio driver.
bool sndInit(void* window);
// Starts the layer with a mixer but no device; the caller pulls the output from sndGetMixer.
// The sound thread runs only when asked for.
bool sndInitHeadless(bool withThread);
// Stops the thread and the output and frees every sound; a later start begins as the first did
// (the same variant draws, the stream update not held back).
void sndDone();
bool sndIsInited();
// The mixer behind the layer, null while it is not started.
platform::AudioMixer* sndGetMixer();

void sndLoadScript(const char* iniPath);
void sndUnloadScript(const char* iniPath);

SoundInstance* sndCreate(const char* name, int channel);
SoundInstance* sndPlay(const char* name, int channel);
// Volume applied when at or above 0, frequency factor when at or above 0, pan always.
SoundInstance* sndPlayEx(const char* name, int channel, float volume, float pan, float frequency);
// loop: -1 keeps the sound's loop flag, 0 or 1 sets it.
void sndStart(SoundInstance* sound, int loop);
void sndStop(SoundInstance* sound);
void sndPause(SoundInstance* sound);
void sndRelease(SoundInstance* sound);
void sndFree(SoundInstance* sound);
void sndFreeFinished();
void sndSetVolume(SoundInstance* sound, float volume);
void sndSetPan(SoundInstance* sound, float pan);
void sndSetFrequency(SoundInstance* sound, float factor);
bool sndIsPlaying(SoundInstance* sound);
uint32_t sndGetFadeMode(SoundInstance* sound);
void sndFade(SoundInstance* sound, uint32_t mode, SoundCallback callback);
void sndSetChannelVolume(float volume, int channel);
float sndGetChannelVolume(int channel);
void sndStopChannel(int channel);
void sndSetActive(bool active);
void sndDBGOut();
void sndUpdate(bool fromThread);

// The registered template of that name (ASCII case ignored, "/" equal to "\"); copies are skipped.
SoundInstance* sndFindSound(const char* name);
// Registered sounds, templates and copies.
int sndCount();

// Hundredths of a decibel for a volume in 0..1 and for a pan in -1..1.
int sndVolumeToDb(float volume);
int sndPanToDb(float pan);

// Music: one current music on channel 1.
SoundInstance* sndMusicOpen(const char* name);
void sndMusicPlay(const char* name, uint32_t fadeMode, bool loop, SoundCallback callback);
void sndMusicStop(bool fade);
void sndMusicFree();
SoundInstance* sndMusicCurrent();

// Replacements for tests: the millisecond clock the stream update runs on and the warning box for
// bad script values. Null restores the shell's (tmGetTime, appMessageBox).
void sndSetClock(float (*clock)());
void sndSetWarningHandler(void (*handler)(const char* text, const char* caption));
