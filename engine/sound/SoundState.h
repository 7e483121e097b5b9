#pragma once

// Shared state of the sound layer's source files; not for use outside engine/sound.

#include "engine/sound/SoundInstance.h"
#include "engine/util/CounterManager.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace platform {
class AudioMixer;
class AudioDevice;
} // namespace platform

namespace sound_detail {

// The layer's own variant generator starts from this state (the game's generator is never used).
constexpr uint32_t kVariantSeed = 125423;

struct SoundSystem {
    SoundSystem();
    ~SoundSystem();

    std::recursive_mutex lock;
    // Destroyed in reverse order: the registry's sounds go before the mixer they play on.
    std::unique_ptr<platform::AudioMixer> mixer;
    std::unique_ptr<platform::AudioDevice> device;
    CBaseCounterManager<SoundInstance> registry{600};
    void* window = nullptr;
    float channelVolume[kSoundChannels] = {1.0f, 1.0f, 1.0f, 1.0f};
    uint32_t randomState = kVariantSeed;
    int lastUpdate = 0;

    // The sound thread: stopped by the flag, never killed.
    std::thread thread;
    std::mutex threadMutex;
    std::condition_variable threadWake;
    bool threadStop = false;

    SoundInstance* music = nullptr;
    SoundInstance* nextMusic = nullptr;
    bool nextLoop = false;
    uint32_t nextFadeMode = 0;
    SoundCallback nextCallback = nullptr;

    float (*clock)() = nullptr;
    void (*warning)(const char*, const char*) = nullptr;
};

SoundSystem& State();
using Guard = std::lock_guard<std::recursive_mutex>;

// Helpers shared by the layer's files; callers hold the lock.
int NextRandomVariant(int count);
bool IsRegistered(const SoundInstance* sound);
void ApplyVolume(SoundInstance* sound);
void ApplyVolumeValue(SoundInstance* sound, float volume);
void Warn(const char* text);
int NowMs();
// Opens the variant's file into a static or streamed buffer: 0 or 1 as sndOpenVariant.
int OpenVariant(SoundVariant* variant, int channel, bool loop);
void FillRing(SoundVariant* variant, uint32_t offset, uint32_t size, bool loop);
void StreamStep(SoundInstance* sound, int elapsed, uint32_t cursor);
void StartThread();
void StopThread();
void ForgetMusic(const SoundInstance* sound);

} // namespace sound_detail
