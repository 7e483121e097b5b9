/*
 * Mixes PCM buffers in software into 16-bit stereo. Buffers register through Attach and leave
 * through Detach; Mix walks the registered ones under the mixer's mutex, each playing one adds its
 * resampled and scaled frames to a shared 32-bit accumulator, and the sums are then clamped to 16
 * bits. Controls are turned into fixed-point gains and a step when they are set, so the mixing
 * loop does only integer work. Each side's destructor removes its pointer from the other, so a
 * buffer may outlive its mixer.
 */
#include "platform/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform {

// Once this holds, BlockAlign is 1, 2 or 4, so the divisions by it elsewhere cannot hit zero.
bool AudioFormat::IsValid() const
{
    return (channels == 1 || channels == 2) && (bitsPerSample == 8 || bitsPerSample == 16)
        && samplesPerSec >= kAudioFrequencyMin && samplesPerSec <= kAudioFrequencyMax;
}

double AudioGainFromHundredthsDb(int hundredthsDb)
{
    if (hundredthsDb <= kAudioVolumeMin) {
        return 0.0;
    }
    if (hundredthsDb >= 0) {
        return 1.0;
    }
    // -600 gives 10^-0.3, about 0.501; -2000 gives 0.1.
    return std::pow(10.0, hundredthsDb / 2000.0);
}

namespace {

// Gains are applied in 8.24 fixed point, so unity gain passes samples through unchanged.
int32_t FixedGain(int hundredthsDb)
{
    return static_cast<int32_t>(std::lround(AudioGainFromHundredthsDb(hundredthsDb) * 16777216.0));
}

// Brings both widths to the signed 16-bit range: an 8-bit 0 becomes -32768, 128 becomes 0 and 255
// becomes 32512. 16-bit samples are read as little-endian bytes, whatever the host's order.
template <int Bits> int32_t ReadSample(const uint8_t* p)
{
    if constexpr (Bits == 8) {
        return (static_cast<int32_t>(p[0]) - 128) << 8;
    } else {
        return static_cast<int16_t>(static_cast<uint16_t>(p[0] | (p[1] << 8)));
    }
}

template <int Bits, int Channels>
void ReadFrame(const uint8_t* data, uint32_t frame, int32_t& left, int32_t& right)
{
    constexpr int kBytes = Bits / 8;
    const uint8_t* p = data + static_cast<size_t>(frame) * kBytes * Channels;
    left = ReadSample<Bits>(p);
    right = Channels == 2 ? ReadSample<Bits>(p + kBytes) : left;
}

} // namespace

AudioBuffer::AudioBuffer(
    AudioMixer* mixer, const AudioFormat& format, std::shared_ptr<std::vector<uint8_t>> samples)
    : mixer_(mixer)
    , format_(format)
    , samples_(std::move(samples))
{
    size_ = static_cast<uint32_t>(samples_->size());
    frames_ = size_ / static_cast<uint32_t>(format_.BlockAlign());
    UpdateGains();
    UpdateStep();
}

AudioBuffer::~AudioBuffer()
{
    // Detach waits for the mixer's mutex, so a Mix in progress finishes with this buffer before
    // its memory goes.
    if (mixer_) {
        mixer_->Detach(this);
    }
}

// A buffer whose mixer is gone has nobody to race with and takes no lock.
std::unique_lock<std::mutex> AudioBuffer::LockMixer() const
{
    return mixer_ ? std::unique_lock<std::mutex>(mixer_->mutex_) : std::unique_lock<std::mutex>();
}

bool AudioBuffer::Lock(
    uint32_t offset, uint32_t bytes, void** part1, uint32_t* size1, void** part2, uint32_t* size2)
{
    auto guard = LockMixer();
    if (locked_ || bytes == 0 || bytes > size_ || offset >= size_) {
        return false;
    }
    const uint32_t first = std::min(bytes, size_ - offset);
    const uint32_t second = bytes - first;
    // The caller writes to a copy, so the mixer goes on playing the old bytes until Unlock. With a
    // size of 1000, offset 900 and 300 bytes asked for, the parts are 100 bytes from 900 and 200
    // from 0.
    lockScratch_.resize(bytes);
    const uint8_t* data = samples_->data();
    std::memcpy(lockScratch_.data(), data + offset, first);
    if (second) {
        std::memcpy(lockScratch_.data() + first, data, second);
    }
    locked_ = true;
    lockOffset_ = offset;
    lockBytes_ = bytes;
    *part1 = lockScratch_.data();
    *size1 = first;
    if (part2) {
        *part2 = second ? lockScratch_.data() + first : nullptr;
    }
    if (size2) {
        *size2 = second;
    }
    return true;
}

bool AudioBuffer::Unlock()
{
    auto guard = LockMixer();
    if (!locked_) {
        return false;
    }
    const uint32_t first = std::min(lockBytes_, size_ - lockOffset_);
    const uint32_t second = lockBytes_ - first;
    uint8_t* data = samples_->data();
    std::memcpy(data + lockOffset_, lockScratch_.data(), first);
    if (second) {
        std::memcpy(data, lockScratch_.data() + first, second);
    }
    locked_ = false;
    return true;
}

bool AudioBuffer::Play(bool looping)
{
    auto guard = LockMixer();
    if (frames_ == 0) {
        return false;
    }
    // position_ is left alone, so playing after Stop resumes where it stopped, and a call during
    // playback only changes the looping.
    playing_ = true;
    looping_ = looping;
    return true;
}

void AudioBuffer::Stop()
{
    auto guard = LockMixer();
    playing_ = false;
}

bool AudioBuffer::SetCurrentPosition(uint32_t offset)
{
    auto guard = LockMixer();
    if (offset >= size_) {
        return false;
    }
    // Rounds down to a whole frame and drops the fraction: offset 7 with 4-byte frames selects
    // frame 1, which reads back as 4.
    position_ = static_cast<uint64_t>(offset / static_cast<uint32_t>(format_.BlockAlign())) << 32;
    return true;
}

uint32_t AudioBuffer::GetCurrentPosition() const
{
    auto guard = LockMixer();
    return static_cast<uint32_t>(position_ >> 32) * static_cast<uint32_t>(format_.BlockAlign());
}

unsigned AudioBuffer::GetStatus() const
{
    auto guard = LockMixer();
    if (!playing_) {
        return 0;
    }
    return kAudioPlaying | (looping_ ? kAudioLooping : 0u);
}

void AudioBuffer::SetVolume(int hundredthsDb)
{
    auto guard = LockMixer();
    volume_ = std::clamp(hundredthsDb, static_cast<int>(kAudioVolumeMin), static_cast<int>(kAudioVolumeMax));
    UpdateGains();
}

int AudioBuffer::GetVolume() const
{
    auto guard = LockMixer();
    return volume_;
}

void AudioBuffer::SetPan(int pan)
{
    auto guard = LockMixer();
    pan_ = std::clamp(pan, static_cast<int>(kAudioPanLeft), static_cast<int>(kAudioPanRight));
    UpdateGains();
}

int AudioBuffer::GetPan() const
{
    auto guard = LockMixer();
    return pan_;
}

void AudioBuffer::SetFrequency(int hz)
{
    auto guard = LockMixer();
    // 0 is stored as it is and means the format's own rate; other values are clamped, so 50
    // becomes 100.
    frequency_ = hz == 0
        ? 0
        : std::clamp(hz, static_cast<int>(kAudioFrequencyMin), static_cast<int>(kAudioFrequencyMax));
    UpdateStep();
}

int AudioBuffer::GetFrequency() const
{
    auto guard = LockMixer();
    return frequency_ == 0 ? format_.samplesPerSec : frequency_;
}

std::unique_ptr<AudioBuffer> AudioBuffer::Duplicate()
{
    std::unique_ptr<AudioBuffer> copy(new AudioBuffer(mixer_, format_, samples_));
    {
        auto guard = LockMixer();
        copy->volume_ = volume_;
        copy->pan_ = pan_;
        copy->frequency_ = frequency_;
        copy->UpdateGains();
        copy->UpdateStep();
    }
    // Attach takes the same non-recursive mutex, so the guard above has to be released first.
    // Attaching last also keeps the mixer from seeing a copy with half its controls.
    if (mixer_) {
        mixer_->Attach(copy.get());
    }
    return copy;
}

// Volume -600 with pan 1000 gives -1600 on the left (about 0.158) and -600 on the right (about
// 0.501). A sum of -10000 or less is silent.
void AudioBuffer::UpdateGains()
{
    // Pan attenuates one side on top of the volume; both are decibels, so they add.
    gainLeft_ = FixedGain(volume_ - std::max(pan_, 0));
    gainRight_ = FixedGain(volume_ + std::min(pan_, 0));
}

void AudioBuffer::UpdateStep()
{
    const uint64_t rate = static_cast<uint64_t>(frequency_ == 0 ? format_.samplesPerSec : frequency_);
    // 32.32 fixed point: 22050 Hz gives 2^31, half a source frame per output frame; 44100 Hz gives
    // exactly one.
    step_ = (rate << 32) / kMixRate;
}

void AudioBuffer::MixInto(int32_t* accumulator, int frames)
{
    if (!playing_ || frames_ == 0) {
        return;
    }
    // Bits times ten plus channels: 8-bit mono is 81, and 16-bit stereo is 162, which the default
    // case takes. Choosing here keeps format tests out of the per-frame loop.
    const int kind = format_.bitsPerSample * 10 + format_.channels;
    switch (kind) {
    case 81:
        MixFrames<8, 1>(accumulator, frames, gainLeft_, gainRight_);
        break;
    case 82:
        MixFrames<8, 2>(accumulator, frames, gainLeft_, gainRight_);
        break;
    case 161:
        MixFrames<16, 1>(accumulator, frames, gainLeft_, gainRight_);
        break;
    default:
        MixFrames<16, 2>(accumulator, frames, gainLeft_, gainRight_);
        break;
    }
}

template <int Bits, int Channels>
void AudioBuffer::MixFrames(int32_t* accumulator, int frames, int32_t gainLeft, int32_t gainRight)
{
    const uint8_t* data = samples_->data();
    const uint64_t end = static_cast<uint64_t>(frames_) << 32;
    // Half of the gains' 2^24 scale, added so that the shift rounds to nearest.
    constexpr int64_t kHalf = int64_t{1} << 23;
    for (int i = 0; i < frames; ++i) {
        const uint32_t index = static_cast<uint32_t>(position_ >> 32);
        uint32_t next = index + 1;
        // The last frame blends toward the first when looping; otherwise it is its own neighbour,
        // so no read passes the end.
        if (next >= frames_) {
            next = looping_ ? 0 : index;
        }
        // Linear interpolation with a 15-bit fraction keeps the products inside 32 bits; at the
        // buffer's own rate the fraction stays 0 and samples pass through exactly.
        const int32_t fraction = static_cast<int32_t>((position_ >> 17) & 0x7FFF);
        int32_t left0, right0, left1, right1;
        ReadFrame<Bits, Channels>(data, index, left0, right0);
        int32_t left = left0;
        int32_t right = right0;
        if (fraction) {
            ReadFrame<Bits, Channels>(data, next, left1, right1);
            left += ((left1 - left0) * fraction) >> 15;
            right += ((right1 - right0) * fraction) >> 15;
        }
        // The product needs 64 bits: a full-scale sample at unity gain reaches 2^39.
        accumulator[2 * i] += static_cast<int32_t>((static_cast<int64_t>(left) * gainLeft + kHalf) >> 24);
        accumulator[2 * i + 1]
            += static_cast<int32_t>((static_cast<int64_t>(right) * gainRight + kHalf) >> 24);
        position_ += step_;
        if (position_ >= end) {
            if (!looping_) {
                // A buffer played once stops at its end and is ready to play again from the start.
                playing_ = false;
                position_ = 0;
                return;
            }
            // The modulo keeps the fraction across the wrap and copes with a step longer than the
            // whole buffer: 200000 Hz advances about 4.5 frames at a time.
            position_ %= end;
        }
    }
}

AudioMixer::~AudioMixer()
{
    std::lock_guard<std::mutex> guard(mutex_);
    // A null pointer tells a surviving buffer's destructor not to call Detach and LockMixer to
    // take no lock.
    for (AudioBuffer* buffer : buffers_) {
        buffer->mixer_ = nullptr;
    }
    buffers_.clear();
}

std::unique_ptr<AudioBuffer> AudioMixer::CreateBuffer(const AudioFormat& format, uint32_t bytes)
{
    if (!format.IsValid()) {
        return nullptr;
    }
    const uint32_t block = static_cast<uint32_t>(format.BlockAlign());
    // 1001 bytes of 16-bit stereo become 1000.
    const uint32_t whole = bytes / block * block;
    if (whole == 0) {
        return nullptr;
    }
    // Silence: 0 for signed 16-bit, 128 for unsigned 8-bit.
    auto samples = std::make_shared<std::vector<uint8_t>>(whole, format.bitsPerSample == 8 ? 0x80 : 0);
    std::unique_ptr<AudioBuffer> buffer(new AudioBuffer(this, format, std::move(samples)));
    Attach(buffer.get());
    return buffer;
}

void AudioMixer::Attach(AudioBuffer* buffer)
{
    std::lock_guard<std::mutex> guard(mutex_);
    buffers_.push_back(buffer);
}

void AudioMixer::Detach(AudioBuffer* buffer)
{
    std::lock_guard<std::mutex> guard(mutex_);
    buffers_.erase(std::remove(buffers_.begin(), buffers_.end(), buffer), buffers_.end());
}

void AudioMixer::Mix(int16_t* out, int frames)
{
    if (frames <= 0) {
        return;
    }
    std::lock_guard<std::mutex> guard(mutex_);
    accumulator_.assign(static_cast<size_t>(frames) * kMixChannels, 0);
    for (AudioBuffer* buffer : buffers_) {
        buffer->MixInto(accumulator_.data(), frames);
    }
    // Clamping waits until every buffer is added: 30000 + 10000 saturates at 32767, while 30000 +
    // 10000 - 20000 still comes out as 20000.
    for (size_t i = 0; i < accumulator_.size(); ++i) {
        out[i] = static_cast<int16_t>(std::clamp(accumulator_[i], -32768, 32767));
    }
}

// A buffer played once drops out of the count as soon as Mix reaches its end.
int AudioMixer::PlayingCount() const
{
    std::lock_guard<std::mutex> guard(mutex_);
    int count = 0;
    for (const AudioBuffer* buffer : buffers_) {
        count += buffer->playing_ ? 1 : 0;
    }
    return count;
}

} // namespace platform
