#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace platform {

// Layout of one buffer's samples: PCM, 8-bit unsigned or 16-bit signed, mono or stereo.
struct AudioFormat {
    int channels = 2;
    int samplesPerSec = 44100;
    int bitsPerSample = 16;

    int BlockAlign() const { return channels * bitsPerSample / 8; }
    bool IsValid() const;
};

// Buffer status bits, as GetStatus reports them.
enum : unsigned {
    kAudioPlaying = 1,
    kAudioLooping = 4,
};

// Buffer controls: volume in hundredths of a decibel, pan (positive attenuates the left),
// playback rate in Hz (0 restores the rate of the buffer's format).
enum : int {
    kAudioVolumeMin = -10000,
    kAudioVolumeMax = 0,
    kAudioPanLeft = -10000,
    kAudioPanRight = 10000,
    kAudioFrequencyMin = 100,
    kAudioFrequencyMax = 200000,
};

// The output format everything is mixed into.
inline constexpr int kMixRate = 44100;
inline constexpr int kMixChannels = 2;

class AudioMixer;

// One playable buffer of the mixer. Its sample memory may be shared with duplicates; each
// duplicate has its own position, controls and play state. Every operation takes the mixer's lock,
// so a buffer may be driven from any thread while the output pulls from the mixer.
class AudioBuffer {
public:
    ~AudioBuffer();
    AudioBuffer(const AudioBuffer&) = delete;
    AudioBuffer& operator=(const AudioBuffer&) = delete;

    uint32_t Size() const { return size_; }
    const AudioFormat& Format() const { return format_; }

    // Locks `bytes` bytes from `offset` for writing. A region that runs past the end wraps to the
    // start and comes back in two parts (the second empty otherwise). One region at a time; the
    // parts hold the current bytes and replace them on Unlock. False for a bad region or a second lock.
    bool Lock(uint32_t offset, uint32_t bytes, void** part1, uint32_t* size1, void** part2, uint32_t* size2);
    bool Unlock();

    bool Play(bool looping);
    void Stop();
    bool SetCurrentPosition(uint32_t offset);
    // Byte offset of the next frame the mixer reads; always on a frame boundary.
    uint32_t GetCurrentPosition() const;
    unsigned GetStatus() const;

    void SetVolume(int hundredthsDb);
    int GetVolume() const;
    void SetPan(int pan);
    int GetPan() const;
    void SetFrequency(int hz);
    int GetFrequency() const;

    // A new buffer over the same sample memory, stopped at position 0 with this one's controls.
    std::unique_ptr<AudioBuffer> Duplicate();

private:
    friend class AudioMixer;
    AudioBuffer(AudioMixer* mixer, const AudioFormat& format, std::shared_ptr<std::vector<uint8_t>> samples);

    std::unique_lock<std::mutex> LockMixer() const;
    // Called with the mixer's lock held.
    void MixInto(int32_t* accumulator, int frames);
    template <int Bits, int Channels>
    void MixFrames(int32_t* accumulator, int frames, int32_t gainLeft, int32_t gainRight);
    void UpdateGains();
    void UpdateStep();

    AudioMixer* mixer_;
    AudioFormat format_;
    std::shared_ptr<std::vector<uint8_t>> samples_;
    uint32_t size_ = 0;
    uint32_t frames_ = 0;

    // Position in frames with a 32-bit fraction; step per output frame likewise.
    uint64_t position_ = 0;
    uint64_t step_ = 0;
    bool playing_ = false;
    bool looping_ = false;
    int volume_ = 0;
    int pan_ = 0;
    int frequency_ = 0;
    int32_t gainLeft_ = 0;
    int32_t gainRight_ = 0;

    bool locked_ = false;
    uint32_t lockOffset_ = 0;
    uint32_t lockBytes_ = 0;
    std::vector<uint8_t> lockScratch_;
};

// Mixes every playing buffer into 44100 Hz 16-bit stereo with saturation. The audio device pulls
// from it on its own thread; tests and benchmarks pull directly with Mix.
class AudioMixer {
public:
    AudioMixer() = default;
    ~AudioMixer();
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    // A stopped buffer of exactly `bytes` bytes (rounded down to whole frames) filled with
    // silence; null for an unsupported format or a size under one frame.
    std::unique_ptr<AudioBuffer> CreateBuffer(const AudioFormat& format, uint32_t bytes);

    // Writes the next `frames` output frames (interleaved left, right) and advances every
    // playing buffer by as much.
    void Mix(int16_t* out, int frames);

    int PlayingCount() const;

private:
    friend class AudioBuffer;
    void Attach(AudioBuffer* buffer);
    void Detach(AudioBuffer* buffer);

    mutable std::mutex mutex_;
    std::vector<AudioBuffer*> buffers_;
    std::vector<int32_t> accumulator_;
};

// Volume in hundredths of a decibel to a linear gain: 10^(dB / 2000); -10000 and below is silence.
double AudioGainFromHundredthsDb(int hundredthsDb);

} // namespace platform
