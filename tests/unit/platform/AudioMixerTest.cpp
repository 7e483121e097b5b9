/*
 * Checks the audio mixer by comparing the exact samples it puts out and the cursor positions it
 * reports. A test creates a buffer from a mixer, writes bytes into it with Fill, starts it with
 * Play and draws stereo output with Pull. Mixing is what moves a playing buffer's cursor, so the
 * order of the Play, Stop and Pull calls decides the expected values. Sizes, offsets and positions
 * are in bytes, while Pull counts frames. The last test covers the output device instead of the
 * mixer.
 */
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioDevice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

using platform::AudioBuffer;
using platform::AudioFormat;
using platform::AudioMixer;

namespace {

// One frame is 4 bytes. The rate equals the mixer's output rate, so such a buffer advances one
// frame per output frame and no interpolation blurs the expected samples.
const AudioFormat kStereo16{2, 44100, 16};

// Writes through the same Lock and Unlock pair a real producer uses. A failed ASSERT here returns
// from Fill only; the calling test is marked as failed but carries on.
void Fill(AudioBuffer& buffer, const std::vector<uint8_t>& bytes, uint32_t offset = 0)
{
    void* p1 = nullptr;
    void* p2 = nullptr;
    uint32_t n1 = 0;
    uint32_t n2 = 0;
    ASSERT_TRUE(buffer.Lock(offset, static_cast<uint32_t>(bytes.size()), &p1, &n1, &p2, &n2));
    std::memcpy(p1, bytes.data(), n1);
    // The second part is empty unless the region runs past the buffer's end, so it is copied only
    // when it has a length.
    if (n2) {
        std::memcpy(p2, bytes.data() + n1, n2);
    }
    ASSERT_TRUE(buffer.Unlock());
}

// Lays samples out low byte first, so -2 (0xFFFE) becomes FE FF. The cast to unsigned keeps the
// sign out of the shift.
std::vector<uint8_t> Samples16(const std::vector<int16_t>& samples)
{
    std::vector<uint8_t> bytes(samples.size() * 2);
    for (size_t i = 0; i < samples.size(); ++i) {
        bytes[2 * i] = static_cast<uint8_t>(samples[i] & 0xFF);
        bytes[2 * i + 1] = static_cast<uint8_t>((static_cast<uint16_t>(samples[i]) >> 8) & 0xFF);
    }
    return bytes;
}

// The output is interleaved stereo even for a mono buffer, hence two values per frame. Each call
// also advances the playing buffers, so a discarded result still has an effect.
std::vector<int16_t> Pull(AudioMixer& mixer, int frames)
{
    std::vector<int16_t> out(static_cast<size_t>(frames) * 2);
    mixer.Mix(out.data(), frames);
    return out;
}

} // namespace

// The gain is 10^(db / 2000): -2000 is -20 dB and gives 0.1. At -10000 the formula would give
// 0.00001, which the tolerance would reject, so the bottom of the range has to be true silence.
TEST(AudioMixer, GainFollowsHundredthsOfDecibel)
{
    struct Case {
        int db;
        double gain;
    } cases[]
        = {{0, 1.0}, {-2000, 0.1}, {-4000, 0.01}, {-600, std::pow(10.0, -0.3)}, {-10000, 0.0}, {-12000, 0.0}};
    for (const Case& c : cases) {
        EXPECT_NEAR(platform::AudioGainFromHundredthsDb(c.db), c.gain, 1e-12) << c.db;
    }
}

// Three channels, 24 bits and a rate of 50 are each refused. Sizes round down to whole 4-byte
// frames: 1002 becomes 1000, and 3 becomes nothing, which yields no buffer.
TEST(AudioMixer, RejectsUnsupportedFormatsAndRoundsSizeToFrames)
{
    AudioMixer mixer;
    EXPECT_EQ(mixer.CreateBuffer({3, 44100, 16}, 600), nullptr);
    EXPECT_EQ(mixer.CreateBuffer({2, 44100, 24}, 600), nullptr);
    EXPECT_EQ(mixer.CreateBuffer({2, 50, 16}, 600), nullptr);
    EXPECT_EQ(mixer.CreateBuffer(kStereo16, 3), nullptr);
    auto buffer = mixer.CreateBuffer(kStereo16, 1002);
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(buffer->Size(), 1000u);
}

// Includes both ends of the 16-bit range, so a scale factor slightly off one or an early clamp
// would show.
TEST(AudioMixer, UnityBufferPassesSamplesThroughExactly)
{
    AudioMixer mixer;
    auto buffer = mixer.CreateBuffer(kStereo16, 16);
    std::vector<int16_t> samples = {1, -1, 32767, -32768, 1234, -4321, 7, 8};
    Fill(*buffer, Samples16(samples));
    ASSERT_TRUE(buffer->Play(false));
    EXPECT_EQ(Pull(mixer, 4), samples);
}

// An 8-bit sample is centred on 0x80 and scaled by 256: 0xC0 gives 64 * 256 = 16384, and 0x7F
// gives -256. The single channel goes to both sides.
TEST(AudioMixer, EightBitUnsignedAndMonoAreWidened)
{
    AudioMixer mixer;
    auto mono8 = mixer.CreateBuffer({1, 44100, 8}, 2);
    Fill(*mono8, {0x80 + 64, 0x80 - 1});
    mono8->Play(false);
    EXPECT_EQ(Pull(mixer, 2), (std::vector<int16_t>{64 << 8, 64 << 8, -256, -256}));
}

// A positive pan lowers the left side and a negative one the right; the other side keeps its
// level. Pan and volume add up in hundredths of a decibel: volume -2000 with pan 2000 puts the
// left at -4000, so 10000 becomes 100, and the right at -2000, so 1000.
TEST(AudioMixer, VolumeAndPanAttenuateBySide)
{
    struct Case {
        int volume;
        int pan;
        int16_t left;
        int16_t right;
    } cases[] = {
        {0, 0, 10000, 10000},
        {-2000, 0, 1000, 1000},
        {0, 2000, 1000, 10000},
        {0, -2000, 10000, 1000},
        {-2000, 2000, 100, 1000},
        {-10000, 0, 0, 0},
        {0, 10000, 0, 10000},
        {0, -10000, 10000, 0},
    };
    for (const Case& c : cases) {
        AudioMixer mixer;
        auto buffer = mixer.CreateBuffer(kStereo16, 4);
        Fill(*buffer, Samples16({10000, 10000}));
        buffer->SetVolume(c.volume);
        buffer->SetPan(c.pan);
        buffer->Play(false);
        auto out = Pull(mixer, 1);
        EXPECT_EQ(out[0], c.left) << c.volume << " " << c.pan;
        EXPECT_EQ(out[1], c.right) << c.volume << " " << c.pan;
    }
}

TEST(AudioMixer, ControlsAreClampedToTheirRanges)
{
    AudioMixer mixer;
    auto buffer = mixer.CreateBuffer({1, 22050, 16}, 64);
    buffer->SetVolume(500);
    EXPECT_EQ(buffer->GetVolume(), 0);
    buffer->SetVolume(-20000);
    EXPECT_EQ(buffer->GetVolume(), -10000);
    buffer->SetPan(12000);
    EXPECT_EQ(buffer->GetPan(), 10000);
    // Rates are held between 100 and 200000. Zero is not clamped to 100 but brings back the rate
    // the buffer was created with, here 22050.
    struct Case {
        int set;
        int get;
    } frequencies[] = {{50, 100}, {100, 100}, {300000, 200000}, {48000, 48000}, {0, 22050}};
    for (const Case& c : frequencies) {
        buffer->SetFrequency(c.set);
        EXPECT_EQ(buffer->GetFrequency(), c.get) << c.set;
    }
}

// The sums are 60000 and -60000. They must stop at the 16-bit limits, since wrapping round would
// flip the sign and be heard as a loud crack.
TEST(AudioMixer, SummedVoicesSaturate)
{
    AudioMixer mixer;
    auto a = mixer.CreateBuffer(kStereo16, 4);
    auto b = mixer.CreateBuffer(kStereo16, 4);
    Fill(*a, Samples16({30000, -30000}));
    Fill(*b, Samples16({30000, -30000}));
    a->Play(false);
    b->Play(false);
    EXPECT_EQ(Pull(mixer, 1), (std::vector<int16_t>{32767, -32768}));
}

// The cursor moves by frequency / 44100 frames per output frame, and the reported position drops
// the fraction: 441 frames at 22050 make 220.5, reported as frame 220, byte 440. The buffer holds
// 2000 frames, so no case reaches the wrap.
TEST(AudioMixer, FrequencySetsTheCursorSpeed)
{
    struct Case {
        int frequency;
        uint32_t framesAfter441;
    } cases[] = {{44100, 441}, {22050, 220}, {88200, 882}, {11025, 110}};
    for (const Case& c : cases) {
        AudioMixer mixer;
        auto buffer = mixer.CreateBuffer({1, 44100, 16}, 4000);
        buffer->SetFrequency(c.frequency);
        buffer->Play(true);
        Pull(mixer, 441);
        EXPECT_EQ(buffer->GetCurrentPosition(), c.framesAfter441 * 2) << c.frequency;
    }
}

TEST(AudioMixer, HalfRateInterpolatesBetweenFrames)
{
    AudioMixer mixer;
    auto buffer = mixer.CreateBuffer({1, 22050, 16}, 4);
    Fill(*buffer, Samples16({0, 1000}));
    buffer->Play(false);
    auto out = Pull(mixer, 4);
    EXPECT_EQ(out[0], 0);
    // Index 2 is the left value of the second output frame. The cursor stands at 0.5 there,
    // halfway between 0 and 1000.
    EXPECT_EQ(out[2], 500);
    EXPECT_EQ(out[4], 1000);
}

TEST(AudioMixer, OneShotStopsAtItsEndAndRewinds)
{
    AudioMixer mixer;
    auto buffer = mixer.CreateBuffer(kStereo16, 8);
    Fill(*buffer, Samples16({1, 1, 2, 2}));
    buffer->Play(false);
    EXPECT_EQ(buffer->GetStatus(), platform::kAudioPlaying);
    // Asks for two frames more than the buffer holds; the rest must be silence, and reaching the
    // end must clear the status and return the cursor to 0.
    auto out = Pull(mixer, 4);
    EXPECT_EQ(out, (std::vector<int16_t>{1, 1, 2, 2, 0, 0, 0, 0}));
    EXPECT_EQ(buffer->GetStatus(), 0u);
    EXPECT_EQ(buffer->GetCurrentPosition(), 0u);
    EXPECT_EQ(mixer.PlayingCount(), 0);
}

TEST(AudioMixer, LoopingWrapsAndStopKeepsThePosition)
{
    AudioMixer mixer;
    auto buffer = mixer.CreateBuffer(kStereo16, 8);
    Fill(*buffer, Samples16({1, 1, 2, 2}));
    buffer->Play(true);
    EXPECT_EQ(buffer->GetStatus(), platform::kAudioPlaying | platform::kAudioLooping);
    // Five frames through a two-frame loop end on frame 1, which is byte 4.
    EXPECT_EQ(Pull(mixer, 5), (std::vector<int16_t>{1, 1, 2, 2, 1, 1, 2, 2, 1, 1}));
    EXPECT_EQ(buffer->GetCurrentPosition(), 4u);
    buffer->Stop();
    // A stopped buffer must not move even though the mixer keeps running.
    Pull(mixer, 3);
    EXPECT_EQ(buffer->GetCurrentPosition(), 4u);
    ASSERT_TRUE(buffer->SetCurrentPosition(7));
    EXPECT_EQ(buffer->GetCurrentPosition(), 4u) << "positions fall on frame boundaries";
    EXPECT_FALSE(buffer->SetCurrentPosition(8));
}

TEST(AudioMixer, LockWrapsIntoTwoPartsAndAllowsOneRegion)
{
    AudioMixer mixer;
    auto buffer = mixer.CreateBuffer(kStereo16, 16);
    void* p1 = nullptr;
    void* p2 = nullptr;
    uint32_t n1 = 0;
    uint32_t n2 = 0;
    // Eight bytes from offset 12 of 16 leave 4 up to the end and 4 from the start.
    ASSERT_TRUE(buffer->Lock(12, 8, &p1, &n1, &p2, &n2));
    EXPECT_EQ(n1, 4u);
    EXPECT_EQ(n2, 4u);
    void* q1 = nullptr;
    uint32_t m1 = 0;
    EXPECT_FALSE(buffer->Lock(0, 4, &q1, &m1, nullptr, nullptr)) << "second lock";
    // The first part is the buffer's last frame and the second its first, so 7, 8 is heard first
    // and 5, 6 last. The untouched frames between them play as silence.
    std::memcpy(p1, Samples16({5, 6}).data(), 4);
    std::memcpy(p2, Samples16({7, 8}).data(), 4);
    ASSERT_TRUE(buffer->Unlock());
    EXPECT_FALSE(buffer->Unlock());
    // An offset equal to the size is already outside, and a region may not be longer than the
    // buffer.
    EXPECT_FALSE(buffer->Lock(16, 4, &p1, &n1, &p2, &n2));
    EXPECT_FALSE(buffer->Lock(0, 17, &p1, &n1, &p2, &n2));
    buffer->Play(false);
    EXPECT_EQ(Pull(mixer, 4), (std::vector<int16_t>{7, 8, 0, 0, 0, 0, 5, 6}));
}

// The copy takes over the volume set before Duplicate, then keeps its own. Filling the original
// afterwards reaches the copy too, because both read the same sample memory.
TEST(AudioMixer, DuplicatesShareSamplesButNotPositions)
{
    AudioMixer mixer;
    auto original = mixer.CreateBuffer(kStereo16, 8);
    original->SetVolume(-2000);
    auto copy = original->Duplicate();
    EXPECT_EQ(copy->GetVolume(), -2000);
    Fill(*original, Samples16({1000, 1000, 2000, 2000}));
    copy->SetVolume(0);
    original->Play(false);
    Pull(mixer, 1);
    copy->Play(false);
    // original at frame 1 (gain 0.1), copy at frame 0 (gain 1).
    EXPECT_EQ(Pull(mixer, 1), (std::vector<int16_t>{200 + 1000, 200 + 1000}));
    original.reset();
    EXPECT_EQ(Pull(mixer, 1), (std::vector<int16_t>{2000, 2000})) << "samples outlive the original";
}

TEST(AudioMixer, RingRefilledBehindThePlayCursorPlaysEveryByteInOrder)
{
    // A producer that writes from its write position up to the play cursor, as a streamed sound
    // does, across several wraps of a 131072-byte ring.
    const uint32_t ring = 131072;
    AudioMixer mixer;
    auto buffer = mixer.CreateBuffer(kStereo16, ring);
    uint32_t produced = 0;
    // Writes a running 15-bit sample counter that continues across calls, so a skipped, repeated
    // or stale stretch shows up as a wrong number. The byte count must be even.
    auto produce = [&](uint32_t offset, uint32_t bytes) {
        std::vector<uint8_t> chunk(bytes);
        for (uint32_t i = 0; i < bytes; i += 2) {
            const uint32_t sample = (produced + i) / 2;
            chunk[i] = static_cast<uint8_t>(sample & 0xFF);
            chunk[i + 1] = static_cast<uint8_t>((sample >> 8) & 0x7F);
        }
        Fill(*buffer, chunk, offset);
        produced += bytes;
    };
    produce(0, ring);
    buffer->Play(true);
    uint32_t consumed = 0;
    for (int round = 0; round < 40; ++round) {
        const int frames = 4410 + round * 37;
        auto out = Pull(mixer, frames);
        for (int i = 0; i < frames * 2; ++i) {
            const uint32_t sample = consumed / 2 + static_cast<uint32_t>(i);
            ASSERT_EQ(static_cast<uint16_t>(out[i]), sample & 0x7FFF) << "round " << round << " sample " << i;
        }
        consumed += static_cast<uint32_t>(frames) * 4;
        const uint32_t cursor = buffer->GetCurrentPosition();
        ASSERT_EQ(cursor, consumed % ring);
        const uint32_t write = produced % ring;
        // After a wrap the gap has two pieces. In round 7 the write position is 126588 and the
        // cursor 14192, giving 4484 + 14192 = 18676 bytes, just what was pulled. Equal positions
        // mean nothing to refill, because the largest pull, 23412 bytes, is far below a whole
        // ring.
        const uint32_t bytes = cursor >= write ? cursor - write : ring - write + cursor;
        if (bytes) {
            produce(write, bytes);
        }
    }
    EXPECT_GT(consumed, 2 * ring);
}

// The test picks no driver itself, so it depends on the environment it runs in. A refused Open
// must also leave the device reporting itself closed.
TEST(AudioDevice, DummyDriverGivesNoDevice)
{
    AudioMixer mixer;
    platform::AudioDevice device;
    EXPECT_FALSE(device.Open(mixer));
    EXPECT_FALSE(device.IsOpen());
}
