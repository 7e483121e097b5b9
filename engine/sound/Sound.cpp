/*
 * Creates, plays, pauses and frees sounds, which a registry in one shared state owns behind a
 * recursive lock. Creating a sound looks its name up among the templates and clones the match,
 * hands out a once-only template itself, or opens the file directly. Playing then sets volume, pan
 * and rate, starts the buffer and marks the sound to free itself, and a later sweep deletes it
 * when its buffer has stopped. Calls here use one another while holding the lock, so it has to
 * stay recursive. Shutdown is the exception: the update thread must be joined before the lock is
 * taken.
 */
#include "engine/sound/Sound.h"

#include "engine/debug/ErrorLog.h"
#include "engine/ini/Ini.h"
#include "engine/shell/Shell.h"
#include "engine/shell/ShellServices.h"
#include "engine/shell/Timer.h"
#include "engine/sound/SoundState.h"
#include "engine/util/StringUtil.h"
#include "platform/MessageBox.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

using namespace sound_detail;

SoundVariant::SoundVariant() = default;
SoundVariant::~SoundVariant() = default;

SoundInstance::SoundInstance(int variantSlots)
{
    for (int i = 0; i < variantSlots; ++i) {
        variants.push_back(std::make_unique<SoundVariant>());
    }
}

SoundInstance::~SoundInstance() = default;

// The index comes from flag bits and can lie beyond the list, which gives null; callers test for
// that and for a missing buffer.
SoundVariant* SoundInstance::Current() const
{
    const int index = CurrentIndex();
    return index < static_cast<int>(variants.size()) ? variants[static_cast<size_t>(index)].get() : nullptr;
}

// Replaces the channel bits and leaves the other flags. Two bits are kept, so 5 would be stored as
// 1.
void SoundInstance::SetChannel(int channel)
{
    flags = (flags & ~kSoundChannelMask) | ((static_cast<uint32_t>(channel) & 3u) << kSoundChannelShift);
}

// Six bits are kept, enough for combined modes such as 24.
void SoundInstance::SetFadeMode(uint32_t mode)
{
    flags = (flags & ~kSoundFadeMask) | ((mode & 0x3Fu) << kSoundFadeShift);
}

void SoundInstance::SetCurrentIndex(int index)
{
    flags = (flags & ~kSoundVariantMask) | ((static_cast<uint32_t>(index) & 0xFu) << kSoundVariantShift);
}

// Four bits hold up to 15; a count of 16 would be stored as 0.
void SoundInstance::SetVariantCount(int count)
{
    flags = (flags & ~kSoundCountMask) | ((static_cast<uint32_t>(count) & 0xFu) << kSoundCountShift);
}

namespace sound_detail {

SoundSystem::SoundSystem() = default;

SoundSystem::~SoundSystem()
{
    // At exit without sndDone: the thread must not outlive the state it walks.
    StopThread();
    std::lock_guard<std::recursive_mutex> guard(lock);
    // Sounds go first, then the device that was opened on the mixer, and the mixer last, so none
    // outlives what it uses.
    registry.DeleteAll();
    device.reset();
    mixer.reset();
}

SoundSystem& State()
{
    // Built on the first call; the language makes concurrent first calls wait for it.
    static SoundSystem state;
    return state;
}

// Draws an index from 0 to count - 1 with a linear congruential generator. Fifteen bits of the
// state are scaled by count and divided by 32768: a draw of 20000 among 3 variants gives 60000 >>
// 15 = 1. A count of 0 gives 0.
int NextRandomVariant(int count)
{
    SoundSystem& s = State();
    s.randomState = s.randomState * 214013u + 2531011u;
    return static_cast<int>((((s.randomState >> 16) & 0x7FFFu) * static_cast<uint32_t>(count)) >> 15);
}

// Lets a caller ask about a pointer after a call that may have freed the sound, before touching it
// again.
bool IsRegistered(const SoundInstance* sound)
{
    return sound && State().registry.IndexOf(sound) >= 0;
}

// Maps the volume into the variant's range, then scales it by the channel: a range of 0.2 to 0.8,
// volume 0.5 and channel volume 0.5 give (0.2 + 0.3) * 0.5 = 0.25. The sound's stored volume is
// not changed.
void ApplyVolumeValue(SoundInstance* sound, float volume)
{
    SoundVariant* variant = sound->Current();
    if (!variant || !variant->buffer) {
        return;
    }
    const float level = (variant->minVolume + (variant->maxVolume - variant->minVolume) * volume)
        * State().channelVolume[sound->Channel()];
    variant->buffer->SetVolume(sndVolumeToDb(level));
}

void ApplyVolume(SoundInstance* sound)
{
    ApplyVolumeValue(sound, sound->volume);
}

void Warn(const char* text)
{
    if (State().warning) {
        State().warning(text, "Warning");
    } else {
        appMessageBox(text, "Warning", plat::MB_OK);
    }
}

// A clock set through sndSetClock takes the place of the program timer.
int NowMs()
{
    SoundSystem& s = State();
    return static_cast<int>(std::nearbyint(s.clock ? s.clock() : tmGetTime()));
}

// Clears the pointers without releasing anything, because sndFree deletes the sound right
// afterwards.
void ForgetMusic(const SoundInstance* sound)
{
    SoundSystem& s = State();
    if (s.music == sound) {
        s.music = nullptr;
    }
    if (s.nextMusic == sound) {
        s.nextMusic = nullptr;
    }
}

} // namespace sound_detail

namespace {

bool HasExtension(const char* name, const char* extension)
{
    const char* dot = std::strrchr(name, '.');
    return dot && strCompareNoCase(dot + 1, extension) == 0;
}

// From here the registry owns the sound, and it is deleted through sndFree or at shutdown.
SoundInstance* Register(SoundInstance* sound)
{
    State().registry.Add(sound);
    return sound;
}

// A playable copy of a template: static variants share the template's samples, streamed ones
// open their own decoder and ring.
SoundInstance* CloneSound(SoundInstance* source, int channel)
{
    const int slots = static_cast<int>(source->variants.size());
    auto* copy = Register(new SoundInstance(slots));
    // Keeps the copy out of sndFindSound, so later requests clone the template and not this copy.
    copy->isCopy = true;
    copy->SetChannel(channel);
    copy->SetFlag(kSoundLoop, (source->flags & kSoundLoop) != 0);
    copy->SetFlag(kSoundOnce, (source->flags & kSoundOnce) != 0);
    copy->SetVariantCount(source->VariantCount());
    copy->volume = source->volume;
    strCopyN(copy->name, source->name, sizeof copy->name);
    const bool loop = (copy->flags & kSoundLoop) != 0;
    for (int i = 0; i < slots; ++i) {
        const SoundVariant& from = *source->variants[static_cast<size_t>(i)];
        SoundVariant& to = *copy->variants[static_cast<size_t>(i)];
        strCopyN(to.fileName, from.fileName, sizeof to.fileName);
        to.rSquared = from.rSquared;
        to.minVolume = from.minVolume;
        to.maxVolume = from.maxVolume;
        to.minFrequency = from.minFrequency;
        to.maxFrequency = from.maxFrequency;
        to.pan = from.pan;
        // Music always streams, so its fades run, even when the template's file was short.
        if (from.decoder || (channel == 1 && from.buffer)) {
            OpenVariant(&to, channel, loop);
        } else if (from.buffer) {
            to.buffer = from.buffer->Duplicate();
        }
    }
    // Drawn before the copy is handed out, so a volume, pan or rate set ahead of sndStart reaches
    // the variant that will play.
    copy->SetCurrentIndex(NextRandomVariant(copy->VariantCount()));
    return copy;
}

// Marks just the sounds that were playing, so regaining the focus does not start ones that were
// already stopped or paused.
void PauseForFocus(SoundInstance* sound)
{
    if (sndIsPlaying(sound)) {
        sndPause(sound);
        sound->flags |= kSoundFocusPaused;
    }
}

// The driver's own words are detail for the error log, not for the player's terminal: each line
// of them goes there as it came, a missing last line end added.
void LogDriverMessages(const std::string& text)
{
    if (text.empty()) {
        return;
    }
    dbgPrintf("sndInit: the audio driver said:\n%s%s", text.c_str(), text.back() == '\n' ? "" : "\n");
}

} // namespace

// Converts a linear volume to a level from -10000 (silent) to 0 (full). The volume is first
// rounded to 256 steps: 0 gives log10(1) = 0 and so -10000, 1 gives log10(10) = 1 and so 0, and
// 0.5 becomes step 128 and gives -512.
int sndVolumeToDb(float volume)
{
    // Out-of-range volumes would take the logarithm below 0 or above full volume.
    if (!(volume > 0.0f)) {
        // The negated comparison brings NaN here as well.
        volume = 0.0f;
    }
    if (volume > 1.0f) {
        volume = 1.0f;
    }
    const double n = std::nearbyint(volume * 255.0f);
    const double db = 10000.0 * std::log10(1.0 + 9.0 * std::log2(n + 1.0) / 8.0);
    return static_cast<int>(std::nearbyint(db)) - 10000;
}

// The size of the result is the attenuation for the volume left on the far side, and its sign is
// the side: a pan of -0.5 gives -512, a pan of 1 gives 10000.
int sndPanToDb(float pan)
{
    if (pan == 0.0f || std::isnan(pan)) {
        return 0;
    }
    const int b = sndVolumeToDb(1.0f - std::fabs(pan));
    return pan > 0.0f ? -b : b;
}

// The shell's loop, window procedure and shutdown reach the layer through its services table.
static void RegisterWithShell()
{
    ShellServices& services = appServices();
    services.soundUpdate = &sndUpdate;
    services.soundSetActive = &sndSetActive;
    services.soundIsInited = &sndIsInited;
    services.soundDebugOut = &sndDBGOut;
}

// A second call finds the mixer, updates the window and succeeds. When the device does not open,
// everything is torn down again, so sndIsInited then gives false.
bool sndInit(void* window)
{
    // The table is filled even if no device opens later; the shell can ask soundIsInited for the
    // outcome.
    RegisterWithShell();
    SoundSystem& s = State();
    {
        Guard guard(s.lock);
        s.window = window;
        if (!s.mixer) {
            s.mixer = std::make_unique<platform::AudioMixer>();
            s.device = std::make_unique<platform::AudioDevice>();
            const bool opened = s.device->Open(*s.mixer);
            LogDriverMessages(s.device->DriverMessages());
            if (!opened) {
                dbgPrintf("sndInit: no audio device, sound is off\n");
            } else {
                StartThread();
                return true;
            }
        } else {
            return true;
        }
    }
    // Reached when the device did not open. The inner scope has released the lock by now, as
    // sndDone needs for joining the thread.
    sndDone();
    return false;
}

// Sets up the mixer without a device; sndGetMixer gives access to it. A repeated call keeps the
// existing mixer and can still ask for the thread.
bool sndInitHeadless(bool withThread)
{
    SoundSystem& s = State();
    Guard guard(s.lock);
    if (!s.mixer) {
        s.mixer = std::make_unique<platform::AudioMixer>();
    }
    if (withThread) {
        StartThread();
    }
    return true;
}

void sndDone()
{
    SoundSystem& s = State();
    // The thread takes the lock in its update, so it is joined before the lock is taken here.
    StopThread();
    Guard guard(s.lock);
    iniGetInt("game.ini", "main", "snddbg", 0);
    // Deletes once-only templates too, which sndRelease merely stops. Each sound leaves the
    // registry before its destructor runs.
    for (int i = s.registry.Size() - 1; i >= 0; --i) {
        if (SoundInstance* sound = s.registry.At(i)) {
            s.registry.Remove(sound);
            delete sound;
        }
    }
    s.music = nullptr;
    s.nextMusic = nullptr;
    s.device.reset();
    s.mixer.reset();
    s.window = nullptr;
    // A layer started again starts as the first one did: the same variant draws, and a stream
    // update that runs at once rather than waiting for a time stamp of the last run.
    s.randomState = kVariantSeed;
    s.lastUpdate = 0;
}

bool sndIsInited()
{
    SoundSystem& s = State();
    Guard guard(s.lock);
    return s.mixer != nullptr;
}

platform::AudioMixer* sndGetMixer()
{
    SoundSystem& s = State();
    Guard guard(s.lock);
    return s.mixer.get();
}

SoundInstance* sndFindSound(const char* name)
{
    if (!name || !*name) {
        return nullptr;
    }
    SoundSystem& s = State();
    Guard guard(s.lock);
    return s.registry.FindIf([name](const SoundInstance* sound) {
        return !sound->isCopy && strEqualPath(sound->name, name) == 0;
    });
}

int sndCount()
{
    SoundSystem& s = State();
    Guard guard(s.lock);
    return s.registry.Count();
}

// A once-only template is returned itself, another registered name gives a clone, and an
// unregistered name has to end in "wav" or "ogg" and is opened as a file.
SoundInstance* sndCreate(const char* name, int channel)
{
    if (!name || !*name) {
        return nullptr;
    }
    SoundSystem& s = State();
    Guard guard(s.lock);
    if (SoundInstance* found = sndFindSound(name)) {
        if (found->flags & kSoundOnce) {
            // A once-only sound has a single instance, so a second request while it plays gets
            // null.
            return sndIsPlaying(found) ? nullptr : found;
        }
        return CloneSound(found, channel);
    }
    if (!HasExtension(name, "wav") && !HasExtension(name, "ogg")) {
        return nullptr;
    }
    // Not marked as a copy, so while it stays registered it serves as the template for further
    // requests of the same file.
    auto* sound = Register(new SoundInstance(1));
    strCopyN(sound->name, name, sizeof sound->name);
    sound->SetChannel(channel);
    sound->SetVariantCount(1);
    SoundVariant* variant = sound->variants[0].get();
    strCopyN(variant->fileName, name, sizeof variant->fileName);
    // The sound is returned even if this leaves the variant without a buffer; starting it or
    // setting its values then has no audible effect.
    OpenVariant(variant, channel, false);
    return sound;
}

SoundInstance* sndPlay(const char* name, int channel)
{
    // Negative volume and frequency leave the values the sound was created with.
    return sndPlayEx(name, channel, -1.0f, 0.0f, -1.0f);
}

SoundInstance* sndPlayEx(const char* name, int channel, float volume, float pan, float frequency)
{
    if (!name || !*name) {
        return nullptr;
    }
    SoundSystem& s = State();
    Guard guard(s.lock);
    // The sweep has to come before the new sound is marked: one that is marked but not yet playing
    // would count as finished and be deleted.
    sndFreeFinished();
    // A muted channel creates nothing, so raising its volume later does not bring the sound in.
    if (sndGetChannelVolume(channel) < 0.01f) {
        return nullptr;
    }
    SoundInstance* sound = sndCreate(name, channel);
    if (!sound) {
        return nullptr;
    }
    // A once-only template has to outlive its playback, to be found by name the next time.
    if (!(sound->flags & kSoundOnce)) {
        sound->flags |= kSoundAutoFree;
    }
    if (volume >= 0.0f) {
        sndSetVolume(sound, volume);
    }
    if (frequency >= 0.0f) {
        sndSetFrequency(sound, frequency);
    }
    sndSetPan(sound, pan);
    sndStart(sound, 0);
    return sound;
}

void sndStart(SoundInstance* sound, int loop)
{
    if (!sound) {
        return;
    }
    Guard guard(State().lock);
    // Other values keep the loop flag as it is; sndSetActive passes -1 for this when it resumes a
    // sound.
    if (loop == 0 || loop == 1) {
        sound->SetFlag(kSoundLoop, loop == 1);
    }
    SoundVariant* variant = sound->Current();
    if (!variant || !variant->buffer) {
        return;
    }
    ApplyVolume(sound);
    if (variant->decoder) {
        sound->flags |= kSoundStreamUpdate;
        StreamStep(sound, 0, variant->buffer->GetCurrentPosition());
        // The stream step may have freed the sound or switched its variant. The registry is asked
        // first, because a freed sound must not be read.
        if (!IsRegistered(sound) || sound->Current() != variant) {
            return;
        }
    }
    // A streamed buffer is a ring that is refilled while it plays, so it loops even when the sound
    // itself plays once.
    variant->buffer->Play((sound->flags & kSoundLoop) != 0 || variant->decoder != nullptr);
    sound->flags |= kSoundPlaying;
}

void sndStop(SoundInstance* sound)
{
    if (!sound) {
        return;
    }
    Guard guard(State().lock);
    sound->flags &= ~kSoundStreamUpdate;
    SoundVariant* variant = sound->Current();
    // sndPause clears kSoundPlaying, so stopping a paused sound leaves its position where it was.
    if ((sound->flags & kSoundPlaying) && variant && variant->buffer) {
        variant->buffer->Stop();
        variant->buffer->SetCurrentPosition(0);
        if (variant->decoder) {
            variant->decoder->Rewind();
            variant->decoded = 0;
            // The ring still holds samples from where playback stopped; refilling it makes the
            // next start begin with the first ones.
            FillRing(variant, 0, variant->buffer->Size(), (sound->flags & kSoundLoop) != 0);
        }
    }
    sound->flags &= ~kSoundPlaying;
}

// Unlike sndStop, keeps the buffer's position and the decoder's progress, so sndStart can carry on
// from there.
void sndPause(SoundInstance* sound)
{
    if (!sound) {
        return;
    }
    Guard guard(State().lock);
    sound->flags &= ~kSoundStreamUpdate;
    SoundVariant* variant = sound->Current();
    if (variant && variant->buffer) {
        variant->buffer->Stop();
    }
    sound->flags &= ~kSoundPlaying;
}

// Gives the sound up: it is stopped and marked, and a later sweep deletes it, so the caller must
// drop its pointer. A once-only sound is stopped but kept.
void sndRelease(SoundInstance* sound)
{
    if (!sound) {
        return;
    }
    Guard guard(State().lock);
    sndFreeFinished();
    // The sweep may have freed this very sound when it was already left to free itself.
    if (!IsRegistered(sound)) {
        return;
    }
    sndStop(sound);
    if (!(sound->flags & kSoundOnce)) {
        sound->flags |= kSoundAutoFree;
    }
}

void sndFree(SoundInstance* sound)
{
    if (!sound) {
        return;
    }
    SoundSystem& s = State();
    Guard guard(s.lock);
    // Leaving the registry first makes a second call with the same pointer end here, before
    // anything is read or deleted twice.
    if (!s.registry.Remove(sound)) {
        return;
    }
    ForgetMusic(sound);
    delete sound;
}

void sndFreeFinished()
{
    SoundSystem& s = State();
    Guard guard(s.lock);
    // Goes by index with a null test, because sndFree takes entries out of the registry during the
    // walk.
    for (int i = 0; i < s.registry.Size(); ++i) {
        SoundInstance* sound = s.registry.At(i);
        // A sound paused for the focus will play again; it has not finished.
        if (sound && (sound->flags & kSoundAutoFree) && !(sound->flags & kSoundFocusPaused)
            && !sndIsPlaying(sound)) {
            sndFree(sound);
        }
    }
}

void sndSetVolume(SoundInstance* sound, float volume)
{
    if (!sound) {
        return;
    }
    Guard guard(State().lock);
    // Stored as given; the final level is limited in sndVolumeToDb.
    sound->volume = volume;
    ApplyVolume(sound);
}

void sndSetPan(SoundInstance* sound, float pan)
{
    if (!sound) {
        return;
    }
    Guard guard(State().lock);
    pan = std::isnan(pan) ? 0.0f : std::clamp(pan, -1.0f, 1.0f);
    SoundVariant* variant = sound->Current();
    if (variant && variant->buffer) {
        // The request scales the variant's own pan: 0.5 with a request of -1 gives -0.5, and a
        // variant pan of 0 stays centred.
        variant->buffer->SetPan(sndPanToDb(variant->pan * pan));
    }
}

// The factor is relative to 44100 Hz and not to the file's own rate: 0.5 asks for 22050 Hz
// whatever the file holds.
void sndSetFrequency(SoundInstance* sound, float factor)
{
    if (!sound) {
        return;
    }
    Guard guard(State().lock);
    double rate = std::nearbyint(static_cast<double>(factor) * 44100.0);
    // Written as a negation so that NaN ends up at the minimum too.
    if (!(rate >= static_cast<double>(platform::kAudioFrequencyMin))) {
        rate = static_cast<double>(platform::kAudioFrequencyMin);
    }
    if (rate > static_cast<double>(platform::kAudioFrequencyMax)) {
        rate = static_cast<double>(platform::kAudioFrequencyMax);
    }
    SoundVariant* variant = sound->Current();
    if (variant && variant->buffer) {
        variant->buffer->SetFrequency(static_cast<int>(rate));
    }
}

// Asks the buffer rather than the flag, and clears kSoundPlaying when the buffer has stopped by
// itself.
bool sndIsPlaying(SoundInstance* sound)
{
    if (!sound) {
        return false;
    }
    Guard guard(State().lock);
    SoundVariant* variant = sound->Current();
    const bool playing
        = variant && variant->buffer && (variant->buffer->GetStatus() & platform::kAudioPlaying);
    if (!playing) {
        sound->flags &= ~kSoundPlaying;
    }
    return playing;
}

uint32_t sndGetFadeMode(SoundInstance* sound)
{
    if (!sound) {
        return 0;
    }
    Guard guard(State().lock);
    return sound->FadeMode();
}

void sndSetChannelVolume(float volume, int channel)
{
    if (channel < 0 || channel >= kSoundChannels) {
        return;
    }
    SoundSystem& s = State();
    Guard guard(s.lock);
    s.channelVolume[channel] = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
    // Levels are worked out anew from each sound's stored volume, so lowering a channel and
    // raising it again loses nothing.
    s.registry.ForEach([channel](SoundInstance* sound) {
        if (sound->Channel() == channel) {
            ApplyVolume(sound);
        }
    });
}

float sndGetChannelVolume(int channel)
{
    if (channel < 0 || channel >= kSoundChannels) {
        // An unknown channel reads as silent, which makes sndPlayEx refuse it.
        return 0.0f;
    }
    SoundSystem& s = State();
    Guard guard(s.lock);
    return s.channelVolume[channel];
}

void sndStopChannel(int channel)
{
    SoundSystem& s = State();
    Guard guard(s.lock);
    s.registry.ForEach([channel](SoundInstance* sound) {
        if (sound->Channel() == channel && sndIsPlaying(sound)) {
            sndStop(sound);
        }
    });
}

void sndSetActive(bool active)
{
    SoundSystem& s = State();
    Guard guard(s.lock);
    s.registry.ForEach([active](SoundInstance* sound) {
        if (!active) {
            PauseForFocus(sound);
        } else if (sound->flags & kSoundFocusPaused) {
            // Without the mark a sweep would take a self-freeing sound for finished until it
            // plays, so the start follows under the same lock.
            sound->flags &= ~kSoundFocusPaused;
            sndStart(sound, -1);
        }
    });
}

void sndDBGOut()
{
    SoundSystem& s = State();
    Guard guard(s.lock);
    dbgPrintf("--------------- sndDBGOut() - START -------------\n");
    // The number printed is the registry slot; empty slots are skipped, so the list can have gaps.
    for (int i = 0; i < s.registry.Size(); ++i) {
        SoundInstance* sound = s.registry.At(i);
        if (!sound) {
            continue;
        }
        dbgPrintf("SoundLib[%d]: ", i);
        dbgPrintf("%s", sound->Channel() == 1 ? "MUSIC " : "SOUND ");
        dbgPrintf("name=%s bQuant=%d bAuto=%d IsPlay=%d\n", sound->name,
            (sound->flags & kSoundStreamUpdate) ? 1 : 0, (sound->flags & kSoundAutoFree) ? 1 : 0,
            sndIsPlaying(sound) ? 1 : 0);
    }
    dbgPrintf("--------------- sndDBGOut() - FINISH -------------\n");
}

void sndSetClock(float (*clock)())
{
    SoundSystem& s = State();
    Guard guard(s.lock);
    // Null goes back to the program timer.
    s.clock = clock;
}

void sndSetWarningHandler(void (*handler)(const char* text, const char* caption))
{
    SoundSystem& s = State();
    Guard guard(s.lock);
    // Null goes back to the message box.
    s.warning = handler;
}
