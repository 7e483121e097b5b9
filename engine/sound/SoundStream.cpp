// Static and streamed buffers, the stream update with its fades, and the sound thread.
#include "engine/debug/ErrorLog.h"
#include "engine/sound/Sound.h"
#include "engine/sound/SoundState.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioMixer.h"

#include <chrono>
#include <vector>

using namespace sound_detail;

namespace {

platform::AudioFormat MixerFormat(const SoundFormat& format)
{
    return {format.channels, static_cast<int>(format.samplesPerSec), format.bitsPerSample};
}

// Ends the running fade: the time-based bits go, the position-based ones stay; the callback runs
// once. Returns false when the callback freed the sound.
bool EndFade(SoundInstance* sound)
{
    SoundVariant* variant = sound->Current();
    // A streamed sound keeps the flag, since its ring still needs refilling after the fade.
    if (!variant || !variant->decoder) {
        sound->flags &= ~kSoundStreamUpdate;
    }
    sound->SetFadeMode(sound->FadeMode() & (kFadeInByPosition | kFadeOutByPosition));
    sound->fadeTimeLeft = 0;
    // Cleared before the call, so a callback that starts another fade keeps the new callback it
    // sets.
    SoundCallback callback = sound->fadeCallback;
    sound->fadeCallback = nullptr;
    if (callback) {
        callback(sound);
        if (!IsRegistered(sound)) {
            return false;
        }
    }
    ApplyVolume(sound);
    return true;
}

} // namespace

namespace sound_detail {

// A range that runs past the ring's end comes back in two parts: 50000 bytes at offset 100000 are
// 31072 up to the end and 18928 from the start. decoded grows by what Read returns, and its
// remainder by the ring size is the next write position.
void FillRing(SoundVariant* variant, uint32_t offset, uint32_t size, bool loop)
{
    void* part1 = nullptr;
    void* part2 = nullptr;
    uint32_t size1 = 0;
    uint32_t size2 = 0;
    if (!variant->buffer || !variant->decoder
        || !variant->buffer->Lock(offset, size, &part1, &size1, &part2, &size2)) {
        return;
    }
    int written = variant->decoder->Read(part1, static_cast<int>(size1), loop);
    if (part2 && size2) {
        written += variant->decoder->Read(part2, static_cast<int>(size2), loop);
    }
    variant->buffer->Unlock();
    variant->decoded += written;
}

// Returns 1 for an empty name, a file that does not open or a buffer that cannot be made. A
// missing mixer gives 0, so the records stay usable without an output.
int OpenVariant(SoundVariant* variant, int channel, bool loop)
{
    if (!variant->fileName[0]) {
        return 1;
    }
    platform::AudioMixer* mixer = State().mixer.get();
    if (!mixer) {
        return 0;
    }
    std::unique_ptr<CFileSND> decoder(sndCreateDecoder(variant->fileName));
    if (!decoder || decoder->Open(variant->fileName) != 0) {
        dbgPrintf("sound file %s could not be opened\n", variant->fileName);
        return 1;
    }
    variant->decoded = 0;
    // Channel 1 streams whatever the size; other channels stream only above the threshold, so
    // exactly 1048576 bytes stay static.
    if (channel == 1 || decoder->dataSize > kSoundStreamThreshold) {
        variant->buffer = mixer->CreateBuffer(MixerFormat(decoder->format), kSoundRingBytes);
        if (!variant->buffer) {
            return 1;
        }
        // FillRing reads through the variant's decoder, so the move comes first. A static variant
        // never gets one, and the null decoder is how the other functions tell the two kinds
        // apart.
        variant->decoder = std::move(decoder);
        FillRing(variant, 0, kSoundRingBytes, loop);
        return 0;
    }
    variant->buffer = mixer->CreateBuffer(MixerFormat(decoder->format), decoder->dataSize);
    if (!variant->buffer) {
        return 1;
    }
    void* part1 = nullptr;
    uint32_t size1 = 0;
    if (variant->buffer->Lock(0, variant->buffer->Size(), &part1, &size1, nullptr, nullptr)) {
        decoder->Read(part1, static_cast<int>(size1), false);
        variant->buffer->Unlock();
    }
    return 0;
}

// Works out how far the sound has played, then handles the end of the data and one step of the
// fade. The cursor must be the one sampled before the refill, so that it matches the ring as
// sndUpdate filled it.
void StreamStep(SoundInstance* sound, int elapsed, uint32_t cursor)
{
    SoundVariant* variant = sound->Current();
    if (!variant || !variant->decoder || !variant->buffer) {
        return;
    }
    const CFileSND& file = *variant->decoder;
    const int64_t ring = variant->buffer->Size();
    // With 200000 bytes decoded into a ring of 131072, the write position is 68928. A cursor at
    // 10000 lies 72144 bytes past it, so 68928 + 72144 = 141072 bytes have played.
    const int64_t write = variant->decoded % ring;
    // The cursor's place in the stream written so far: the ring holds the last `ring` bytes, the
    // oldest of them at the write position.
    const int64_t played = variant->decoded - ring + (static_cast<int64_t>(cursor) - write + ring) % ring;
    const int64_t dataSize = file.dataSize;
    if (dataSize <= 0 || file.format.avgBytesPerSec == 0) {
        return;
    }
    // Negative while less than a full ring has been written, hence the clamp; the remainder gives
    // the place within the current pass of a loop.
    const int64_t position = played < 0 ? 0 : played % dataSize;
    const float seconds = static_cast<float>(position) / static_cast<float>(file.format.avgBytesPerSec);
    sound->fadeTimeLeft -= elapsed;

    // A looping sound with one variant stays in this branch on every step after its first pass,
    // and only kFadeEndOnData has an effect there.
    if (played >= dataSize) {
        const bool loop = (sound->flags & kSoundLoop) != 0;
        bool restarted = false;
        if (!loop) {
            sndStop(sound);
        }
        if (sound->VariantCount() > 1) {
            // The stop must precede the change of index, because Current() names the new variant
            // afterwards.
            sndStop(sound);
            ApplyVolume(sound);
            sound->SetCurrentIndex(NextRandomVariant(sound->VariantCount()));
            if (loop) {
                // Starting runs the new variant's own first step, fades included.
                sndStart(sound, -1);
                restarted = true;
            }
        }
        if ((sound->FadeMode() & kFadeEndOnData) && !EndFade(sound)) {
            return;
        }
        // The position and length computed above belong to the variant that just ended, so they
        // must not drive the new one's fade.
        if (restarted) {
            return;
        }
    }

    // Read again because EndFade may have cleared bits. A timed fade-in wins over a timed
    // fade-out, and both win over the position fades.
    const uint32_t mode = sound->FadeMode();
    const float v = sound->volume;
    const int fadeTime = kSoundFadeTime;
    const float fadeSeconds = kSoundFadeTime / 1000.0f;
    const int left = sound->fadeTimeLeft;
    if (!(mode & kFadeEndOnTime) || left > 0) {
        if (mode & kFadeIn) {
            if (left <= 0 || left > fadeTime) {
                // EndFade's result can be ignored from here on, since nothing later touches the
                // sound.
                EndFade(sound);
            } else {
                // With 300 ms left and a volume of 0.8 this gives 700 * 0.8 / 1000 = 0.56; the
                // fade-out below gives 0.24.
                ApplyVolumeValue(
                    sound, static_cast<float>(fadeTime - left) * v / static_cast<float>(fadeTime));
            }
        } else if (mode & kFadeOut) {
            if (left <= 0) {
                // Stopped first, because EndFade sets the sound's full volume again.
                sndStop(sound);
                EndFade(sound);
            } else {
                ApplyVolumeValue(sound, v * static_cast<float>(left) / static_cast<float>(fadeTime));
            }
        } else if (mode & (kFadeInByPosition | kFadeOutByPosition)) {
            const float length
                = static_cast<float>(dataSize) / static_cast<float>(file.format.avgBytesPerSec);
            // In 3 seconds of data the volume is half at 0.5 s and a quarter at 2.75 s. Where the
            // windows overlap, the fade-in wins.
            if ((mode & kFadeInByPosition) && seconds < fadeSeconds) {
                ApplyVolumeValue(sound, seconds * v / fadeSeconds);
            } else if ((mode & kFadeOutByPosition) && length - seconds < fadeSeconds) {
                ApplyVolumeValue(sound, (length - seconds) * v / fadeSeconds);
            } else {
                // Between the two windows the sound plays at its own volume; left alone it would
                // keep the last, lower step of the fade-in.
                ApplyVolume(sound);
            }
        }
    } else {
        EndFade(sound);
    }
}

void StartThread()
{
    SoundSystem& s = State();
    if (s.thread.joinable()) {
        return;
    }
    {
        // StopThread leaves the flag set; without the reset a new thread would leave its loop at
        // once.
        std::lock_guard<std::mutex> guard(s.threadMutex);
        s.threadStop = false;
    }
    s.thread = std::thread([&s] {
        platform::AudioRaiseThreadPriority();
        std::unique_lock<std::mutex> wait(s.threadMutex);
        while (!s.threadStop) {
            // threadMutex is free during the update, so StopThread can set the flag meanwhile. The
            // predicate then sees it even though the notification came before the wait.
            wait.unlock();
            sndUpdate(true);
            wait.lock();
            s.threadWake.wait_for(wait, std::chrono::milliseconds(100), [&s] { return s.threadStop; });
        }
    });
}

void StopThread()
{
    SoundSystem& s = State();
    if (!s.thread.joinable()) {
        return;
    }
    {
        std::lock_guard<std::mutex> guard(s.threadMutex);
        s.threadStop = true;
    }
    s.threadWake.notify_all();
    // Waits for a running sndUpdate, which needs the layer's lock; a caller holding that lock
    // could wait forever.
    s.thread.join();
}

} // namespace sound_detail

void sndFade(SoundInstance* sound, uint32_t mode, SoundCallback callback)
{
    if (!sound) {
        return;
    }
    Guard guard(State().lock);
    sound->SetFadeMode(mode);
    sound->flags |= kSoundStreamUpdate;
    sound->fadeTimeLeft = kSoundFadeTime;
    // Replaces the callback of a fade still running, which is then not called.
    sound->fadeCallback = callback;
    // A fade-in starts from silence at once; the sound's own volume stays what the fade rises to.
    if (mode & (kFadeInByPosition | kFadeIn)) {
        ApplyVolumeValue(sound, 0.0f);
    }
}

void sndUpdate(bool fromThread)
{
    SoundSystem& s = State();
    Guard guard(s.lock);
    const int now = NowMs();
    // Both callers share lastUpdate: 60 ms after an update the main thread's call runs, while the
    // sound thread's returns.
    if (now - s.lastUpdate < (fromThread ? 100 : 50)) {
        return;
    }
    s.lastUpdate = now;
    // Callbacks run inside this loop with the lock held and may free sounds, so the size is read
    // each turn and empty slots are skipped.
    for (int i = 0; i < s.registry.Size(); ++i) {
        SoundInstance* sound = s.registry.At(i);
        if (!sound || !(sound->flags & kSoundStreamUpdate)) {
            continue;
        }
        SoundVariant* variant = sound->Current();
        if (!variant || !variant->decoder || !variant->buffer) {
            continue;
        }
        const uint32_t cursor = variant->buffer->GetCurrentPosition();
        const int64_t ring = variant->buffer->Size();
        const int64_t write = variant->decoded % ring;
        // The bytes already played and free to overwrite: a write position of 120000 and a cursor
        // at 5000 give 16072. Equal positions give 0, and the sound is skipped.
        const int64_t bytes = (static_cast<int64_t>(cursor) - write + ring) % ring;
        if (bytes > 0) {
            FillRing(variant, static_cast<uint32_t>(write), static_cast<uint32_t>(bytes),
                (sound->flags & kSoundLoop) != 0);
            // Each step counts as 100 ms, so a fade time of 1000 is used up after ten steps.
            StreamStep(sound, 100, cursor);
        }
    }
}
