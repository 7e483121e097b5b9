#pragma once

#include "engine/sound/FileSND.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace platform {
class AudioBuffer;
}

struct SoundInstance;
using SoundCallback = void (*)(SoundInstance* sound);

// Bits of SoundInstance::flags.
enum : uint32_t {
    kSoundPlaying = 1u << 0,
    kSoundLoop = 1u << 1,
    kSoundChannelShift = 2,
    kSoundChannelMask = 3u << kSoundChannelShift,
    kSoundStreamUpdate = 1u << 4, // "bQuant": a streamed sound plays or a fade runs
    kSoundAutoFree = 1u << 5, // "bAuto": freed once it has stopped
    kSoundFadeShift = 6,
    kSoundFadeMask = 0x3Fu << kSoundFadeShift,
    kSoundVariantShift = 12,
    kSoundVariantMask = 0xFu << kSoundVariantShift,
    kSoundCountShift = 16,
    kSoundCountMask = 0xFu << kSoundCountShift,
    kSoundFocusPaused = 1u << 20,
    kSoundOnce = 1u << 21, // the template itself plays, never a copy
};

// Fade mode bits (the six bits at kSoundFadeShift).
enum : uint32_t {
    kFadeInByPosition = 1, // over the first second of the data
    kFadeOutByPosition = 2, // over the last second of the data
    kFadeIn = 4, // over the fade time from now
    kFadeOut = 8, // over the fade time from now, then stop
    kFadeEndOnTime = 16, // the fade ends when the fade time is used up
    kFadeEndOnData = 32, // the fade ends when the data ends
};

inline constexpr int kSoundNameSize = 64;
inline constexpr int kSoundMaxVariants = 8;
inline constexpr int kSoundChannels = 4;
inline constexpr uint32_t kSoundRingBytes = 131072;
inline constexpr uint32_t kSoundStreamThreshold = 1048576;
inline constexpr int kSoundFadeTime = 1000;

// One file of a sound with the script's ranges. A streamed variant keeps its decoder and a ring
// buffer; a static one holds all its samples (shared with the copies made from it).
struct SoundVariant {
    SoundVariant();
    ~SoundVariant();
    SoundVariant(const SoundVariant&) = delete;
    SoundVariant& operator=(const SoundVariant&) = delete;

    int rSquared = 0;
    char fileName[kSoundNameSize] = {};
    float minVolume = 0.0f;
    float maxVolume = 1.0f;
    float minFrequency = 0.0f;
    float maxFrequency = 1.0f;
    float pan = 0.0f;
    std::unique_ptr<platform::AudioBuffer> buffer;
    std::unique_ptr<CFileSND> decoder;
    // Bytes written into the ring since the last start; 64 bits so hours of looping music fit.
    int64_t decoded = 0;
};

// A template declared by a sound script, or a playable sound.
struct SoundInstance {
    SoundInstance(int variantSlots);
    ~SoundInstance();
    SoundInstance(const SoundInstance&) = delete;
    SoundInstance& operator=(const SoundInstance&) = delete;

    uint32_t flags = 0;
    float volume = 1.0f;
    char name[kSoundNameSize] = {};
    int fadeTimeLeft = 0;
    SoundCallback fadeCallback = nullptr;
    std::vector<std::unique_ptr<SoundVariant>> variants; // 1 or 8 slots
    // A copy carries its template's name but is never found by it.
    bool isCopy = false;

    int Channel() const { return static_cast<int>((flags & kSoundChannelMask) >> kSoundChannelShift); }
    uint32_t FadeMode() const { return (flags & kSoundFadeMask) >> kSoundFadeShift; }
    int CurrentIndex() const { return static_cast<int>((flags & kSoundVariantMask) >> kSoundVariantShift); }
    int VariantCount() const { return static_cast<int>((flags & kSoundCountMask) >> kSoundCountShift); }
    // The variant that plays; null when the index lies outside the slots.
    SoundVariant* Current() const;

    void SetChannel(int channel);
    void SetFadeMode(uint32_t mode);
    void SetCurrentIndex(int index);
    void SetVariantCount(int count);
    void SetFlag(uint32_t bit, bool on) { flags = on ? flags | bit : flags & ~bit; }
};
