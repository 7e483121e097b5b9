/*
 * Tests the sound layer from the mapping of volume, pan and frequency up to scripts, variants,
 * channels, focus and streaming. Most tests write ramp wave files, whose sample values follow from
 * their index, create or play a sound, then advance the mixer with Pull or Step and compare the
 * output with RampSample, so lost, repeated or misplaced data shows up at its exact sample. Pull
 * takes a number of stereo frames and returns twice as many samples; Step moves on by 100 ms and
 * also gives streams their update. Templates come from a script, and sounds made from them are
 * normally separate copies whose variant is drawn from a seeded generator that the tests replay.
 */
#include "SoundTestSupport.h"

#include "engine/util/StringUtil.h"

#include <cmath>
#include <thread>

namespace {

// The layer's own generator as the variant choice is defined: seeded 125423.
struct VariantSequence {
    uint32_t state = 125423;
    int Next(int count)
    {
        // Unsigned arithmetic wraps modulo 2^32, which the sequence depends on; a signed state
        // would overflow with undefined behaviour.
        state = state * 214013u + 2531011u;
        // Bits 16 to 30 form a number from 0 to 32767 that is scaled to 0..count-1. From the seed,
        // the first state is 1074879734, its bits give 16401, and for a count of 3 the result is
        // 49203 >> 15 = 1. A count of 1 gives 0 but still moves the state on.
        return static_cast<int>((((state >> 16) & 0x7FFFu) * static_cast<uint32_t>(count)) >> 15);
    }
};

} // namespace

TEST(SoundMapping, VolumeToHundredthsOfDecibel)
{
    // Volumes are clamped to 0..1 before the curve is applied, and NAN counts as silence. Halving
    // does not cost a constant amount: 0.5 gives -512 and 0.25 gives -1093.
    struct Case {
        float volume;
        int db;
    } cases[] = {{1.0f, 0}, {0.0f, -10000}, {0.5f, -512}, {0.25f, -1093}, {0.75f, -208}, {0.1f, -1973},
        {0.01f, -4881}, {0.002f, -6726}, {1.5f, 0}, {-0.5f, -10000}, {NAN, -10000}};
    for (const Case& c : cases) {
        EXPECT_EQ(sndVolumeToDb(c.volume), c.db) << c.volume;
    }
}

TEST(SoundMapping, PanToHundredthsOfDecibel)
{
    // The sign picks the side and the amount is the volume mapping of 1 - |pan|: 0.75 leaves 0.25
    // on the far side, which maps to -1093 and so gives 1093, while -0.25 leaves 0.75 and gives
    // -208.
    struct Case {
        float pan;
        int db;
    } cases[] = {{0.0f, 0}, {1.0f, 10000}, {-1.0f, -10000}, {0.5f, 512}, {-0.25f, -208}, {0.75f, 1093}};
    for (const Case& c : cases) {
        EXPECT_EQ(sndPanToDb(c.pan), c.db) << c.pan;
    }
}

TEST_F(SoundLayerTest, FrequencyFactorSetsTheRateOf44100)
{
    WriteRamp("tone.wav", 100);
    SoundInstance* sound = sndCreate("tone.wav", 0);
    ASSERT_NE(sound, nullptr);
    // The rate is 44100 times the factor, cut to whole hertz and held within 100..200000: 0.0113
    // gives 498.33 and so 498, while 4.6 would give 202860 and stops at 200000. Negative factors
    // and NAN end at the lower limit.
    struct Case {
        float factor;
        int hz;
    } cases[] = {{0.001f, 100}, {1.0f, 44100}, {0.5f, 22050}, {2.0f, 88200}, {0.0113f, 498}, {4.6f, 200000},
        {-1.0f, 100}, {NAN, 100}};
    for (const Case& c : cases) {
        sndSetFrequency(sound, c.factor);
        EXPECT_EQ(sound->Current()->buffer->GetFrequency(), c.hz) << c.factor;
    }
}

TEST_F(SoundLayerTest, ShortSoundsAreStaticLongOnesAndMusicStreamed)
{
    // The limit is 1048576 bytes and still counts as static; a single frame more makes the sound a
    // stream. Channel 1 streams whatever the length, here just 4000 bytes.
    struct Case {
        const char* file;
        int frames; // 4 bytes each
        int channel;
        bool streamed;
    } cases[] = {
        {"a900k.wav", 900 * 1024 / 4, 0, false},
        {"a1m.wav", 1048576 / 4, 0, false},
        {"a1m4.wav", 1048580 / 4, 0, true},
        {"a2m.wav", 2 * 1048576 / 4, 0, true},
        {"music.wav", 1000, 1, true},
    };
    for (const Case& c : cases) {
        WriteRamp(c.file, c.frames);
        SoundInstance* sound = sndCreate(c.file, c.channel);
        ASSERT_NE(sound, nullptr) << c.file;
        SoundVariant* variant = sound->Current();
        ASSERT_NE(variant->buffer, nullptr) << c.file;
        // Streamed variants keep their decoder for later refills and own a ring of 131072 bytes,
        // while static ones hold the whole data in the buffer and need no decoder.
        EXPECT_EQ(variant->decoder != nullptr, c.streamed) << c.file;
        EXPECT_EQ(variant->buffer->Size(), c.streamed ? 131072u : static_cast<uint32_t>(c.frames * 4))
            << c.file;
    }
}

TEST_F(SoundLayerTest, ScriptTemplatesFallBackToMain)
{
    WriteRamp("click.wav", 441);
    WriteRamp("a.wav", 441);
    WriteRamp("b.wav", 441);
    Write("data/snd/s.ini",
        "[main]\nmaxvolume=0.5\n"
        "[Click]\nname=click.wav\n"
        "[Loop]\nname=click.wav\nloop=1\nmaxvolume=1\n"
        "[Steps]\nname0=Step_a\nname1=Step_b\nname3=ignored\n"
        "[Step_a]\nname=a.wav\n"
        "[Step_b]\nname=b.wav\nmaxvolume=0.25\nminvolume=0.1\nmaxfrq=0\nminfrq=3\nr=3\n"
        "[Radio]\nname=click.wav\nmode=1\n");
    sndLoadScript("data/snd/s.ini");
    EXPECT_EQ(sndFindSound("main"), nullptr);
    EXPECT_NE(sndFindSound("Step_a"), nullptr) << "every section but [main] is a template";
    // Lookup ignores case, and Click has no maxvolume of its own, so it takes the 0.5 from [main].
    SoundInstance* click = sndFindSound("CLICK");
    ASSERT_NE(click, nullptr);
    EXPECT_EQ(click->VariantCount(), 1);
    EXPECT_FLOAT_EQ(click->variants[0]->maxVolume, 0.5f);
    EXPECT_EQ(click->flags & kSoundLoop, 0u);

    SoundInstance* steps = sndFindSound("Steps");
    ASSERT_NE(steps, nullptr);
    EXPECT_EQ(steps->variants.size(), 8u);
    // Numbered names are read until the first gap: name2 is missing, so name3 is ignored and two
    // variants count, although eight slots exist.
    EXPECT_EQ(steps->VariantCount(), 2);
    EXPECT_STREQ(steps->variants[0]->fileName, "a.wav");
    EXPECT_FLOAT_EQ(steps->variants[0]->maxVolume, 0.5f);
    const SoundVariant& b = *steps->variants[1];
    EXPECT_FLOAT_EQ(b.maxVolume, 0.25f);
    EXPECT_FLOAT_EQ(b.minVolume, 0.1f);
    EXPECT_FLOAT_EQ(b.maxFrequency, 1.0f) << "a maximum of 0 sets both factors to 1";
    EXPECT_FLOAT_EQ(b.minFrequency, 1.0f);
    // The script's r=3 is stored squared.
    EXPECT_EQ(b.rSquared, 9);
    EXPECT_EQ(steps->variants[3]->fileName[0], '\0');

    EXPECT_EQ(sndFindSound("Radio")->Channel(), 1);

    // A looping template gives looping copies.
    SoundInstance* loop = sndCreate("Loop", 0);
    ASSERT_NE(loop, nullptr);
    ASSERT_NE(loop, sndFindSound("Loop"));
    // A loop argument of -1 keeps the setting taken from the template, where 0 and 1 in other
    // tests choose one pass or looping.
    sndStart(loop, -1);
    EXPECT_EQ(loop->Current()->buffer->GetStatus(), platform::kAudioPlaying | platform::kAudioLooping);
    // Loop's own maxvolume=1 wins over the 0.5 of [main].
    EXPECT_EQ(BufferVolume(loop), 0);
    EXPECT_TRUE(Warnings().empty());
}

TEST_F(SoundLayerTest, VariantWithoutMaxVolumeIsSilent)
{
    WriteRamp("click.wav", 441);
    Write("data/snd/s.ini", "[Click]\nname=click.wav\n");
    sndLoadScript("data/snd/s.ini");
    SoundInstance* sound = sndPlay("Click", 0);
    ASSERT_NE(sound, nullptr);
    // With neither a maxvolume of its own nor a [main] section to inherit from, the maximum is 0.
    // A sound created straight from a file name plays at full volume instead.
    EXPECT_EQ(BufferVolume(sound), -10000);
}

TEST_F(SoundLayerTest, ScriptValuesAboveOneWarnOnceAndAreClamped)
{
    WriteRamp("click.wav", 441);
    Write("data/snd/s.ini",
        "[Loud]\nname=click.wav\nmaxvolume=1.5\n[Wide]\nname=click.wav\nmaxvolume=1\npan=2\n");
    sndLoadScript("data/snd/s.ini");
    ASSERT_EQ(Warnings().size(), 2u);
    EXPECT_EQ(Warnings()[0], "Warning: Sounds script: maxVolume>1");
    EXPECT_EQ(Warnings()[1], "Warning: Sounds script: pan>1");
    SoundInstance* loud = sndPlay("Loud", 0);
    EXPECT_EQ(BufferVolume(loud), 0);
    EXPECT_FLOAT_EQ(sndFindSound("Wide")->variants[0]->pan, 1.0f);
    SoundInstance* wide = sndPlayEx("Wide", 0, 1.0f, -0.5f, -1.0f);
    // The buffer ends up with the pan given to the call, -512, although the template's own pan was
    // clamped to 1.
    EXPECT_EQ(wide->Current()->buffer->GetPan(), sndPanToDb(-0.5f));
    // Clamping happened at load time, so playing the two sounds adds no further warning.
    EXPECT_EQ(Warnings().size(), 2u);
}

TEST_F(SoundLayerTest, VariantsComeFromTheLayersOwnGenerator)
{
    for (const char* f : {"a.wav", "b.wav", "c.wav"}) {
        WriteRamp(f, 441);
    }
    Write("data/snd/s.ini",
        "[main]\nmaxvolume=1\n[Single]\nname=a.wav\n"
        "[Three]\nname0=A\nname1=B\nname2=C\n[A]\nname=a.wav\n[B]\nname=b.wav\n[C]\nname=c.wav\n");
    sndLoadScript("data/snd/s.ini");
    // The replay starts from the seed, so it matches only if nothing has drawn since the layer was
    // started.
    VariantSequence expected;
    // Only the variant template draws while loading.
    EXPECT_EQ(sndFindSound("Three")->CurrentIndex(), expected.Next(3));
    for (int i = 0; i < 12; ++i) {
        // Every third copy is a Single. Its index is 0 in any case, but a skipped draw would put
        // the following Three copies out of step with the replay.
        SoundInstance* copy = sndCreate(i % 3 == 2 ? "Single" : "Three", 0);
        ASSERT_NE(copy, nullptr);
        // Every copy draws, a single-variant one too.
        EXPECT_EQ(copy->CurrentIndex(), expected.Next(copy->VariantCount())) << i;
    }
}

// The game starts the layer once, but a start after sndDone (a failed start, a test) must not
// carry the last run's draws or its stream-update time stamp over.
TEST_F(SoundLayerTest, ARestartedLayerDrawsAndStreamsAsTheFirstStartDid)
{
    for (const char* f : {"a.wav", "b.wav", "c.wav"}) {
        WriteRamp(f, 441);
    }
    Write("data/snd/s.ini",
        "[main]\nmaxvolume=1\n[Three]\nname0=A\nname1=B\nname2=C\n[A]\nname=a.wav\n[B]\nname=b.wav\n"
        "[C]\nname=c.wav\n");
    WriteRamp("long.wav", 2 * 1048576 / 4);
    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE(start == 0 ? "first start" : "after sndDone");
        sndLoadScript("data/snd/s.ini");
        VariantSequence expected;
        EXPECT_EQ(sndFindSound("Three")->CurrentIndex(), expected.Next(3));
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(sndCreate("Three", 0)->CurrentIndex(), expected.Next(3)) << i;
        }
        // Played past the first ring: only the stream update decodes more.
        SoundInstance* sound = sndCreate("long.wav", 0);
        sndStart(sound, 0);
        // Starting leaves exactly one ring decoded, which makes growth beyond it the sign that
        // stream updates ran.
        ASSERT_EQ(sound->Current()->decoded, static_cast<int64_t>(kSoundRingBytes));
        // Twelve steps play 12 * 4410 * 4 = 211680 bytes, well past the ring's 131072.
        for (int round = 0; round < 12; ++round) {
            Step();
        }
        EXPECT_GT(sound->Current()->decoded, static_cast<int64_t>(kSoundRingBytes));
        // The first run's last update stands far ahead of the clock the second start runs on.
        Now() += 1000000;
        sndUpdate(false);
        // Putting the clock back leaves the recorded update time in the future. If sndDone and the
        // new start kept it, the second pass would see its updates held back.
        Now() -= 1000000;
        sndDone();
        // This runs after the second pass too, so the layer is left running as the test found it.
        ASSERT_TRUE(sndInitHeadless(false));
    }
}

TEST_F(SoundLayerTest, SilentChannelPlaysNothing)
{
    WriteRamp("click.wav", 441);
    sndSetChannelVolume(0.0f, 1);
    const int before = sndCount();
    // On a channel at volume 0 no sound is created at all, so the caller must be ready for null;
    // channel 0 is not affected.
    EXPECT_EQ(sndPlay("click.wav", 1), nullptr);
    EXPECT_EQ(sndCount(), before);
    EXPECT_NE(sndPlay("click.wav", 0), nullptr);
    sndSetChannelVolume(3.0f, 1);
    EXPECT_FLOAT_EQ(sndGetChannelVolume(1), 1.0f);
}

TEST_F(SoundLayerTest, ChannelVolumeScalesTheAppliedVolume)
{
    WriteRamp("click.wav", 44100);
    SoundInstance* sound = sndPlay("click.wav", 0);
    sndSetVolume(sound, 0.5f);
    EXPECT_EQ(BufferVolume(sound), sndVolumeToDb(0.5f));
    sndSetChannelVolume(0.5f, 0);
    // The two factors are multiplied before the mapping: 0.5 * 0.5 = 0.25 gives -1093, whereas
    // adding the two mapped values would give -1024.
    EXPECT_EQ(BufferVolume(sound), sndVolumeToDb(0.25f));
    sndSetVolume(sound, 4.0f);
    // Here 4.0 * 0.5 = 2.0 is clamped to 1. Clamping the sound's volume first would leave 0.5 and
    // give -512.
    EXPECT_EQ(BufferVolume(sound), 0) << "clamped before the logarithm";
}

TEST_F(SoundLayerTest, OnceSoundPlaysItselfAndNotTwiceAtATime)
{
    WriteRamp("click.wav", 441);
    Write("data/snd/s.ini", "[Bell]\nname=click.wav\nonce=1\nmaxvolume=1\n");
    sndLoadScript("data/snd/s.ini");
    SoundInstance* bell = sndFindSound("Bell");
    // A once sound is played as the template itself and not as a copy, so a second request while
    // it sounds has nothing to play and gets null.
    EXPECT_EQ(sndPlay("Bell", 0), bell);
    EXPECT_EQ(sndPlay("Bell", 0), nullptr);
    EXPECT_EQ(bell->flags & kSoundAutoFree, 0u);
    // 441 frames is the whole file, so the sound has just finished and may be played again.
    Pull(441);
    EXPECT_FALSE(sndIsPlaying(bell));
    EXPECT_EQ(sndPlay("Bell", 0), bell);
    sndRelease(bell);
    EXPECT_EQ(sndFindSound("Bell"), bell) << "a once sound is never left to free itself";
}

TEST_F(SoundLayerTest, FinishedSoundsAreFreedOnTheNextPlay)
{
    WriteRamp("click.wav", 441);
    SoundInstance* first = sndPlay("click.wav", 0);
    ASSERT_NE(first, nullptr);
    const int count = sndCount();
    Pull(441);
    sndPlay("click.wav", 0);
    // The count was taken while the first sound still existed. It is freed by the second sndPlay
    // and not at the moment it ends, so a pointer to a finished sound goes stale at the next play.
    EXPECT_EQ(sndCount(), count) << "the first one went, the second came";
}

TEST_F(SoundLayerTest, LookupByNameFindsTemplatesNeverCopies)
{
    WriteRamp("click.wav", 44100);
    Write("data/snd/s.ini", "[Click]\nname=click.wav\nmaxvolume=1\nloop=1\n");
    sndLoadScript("data/snd/s.ini");
    SoundInstance* copy = sndPlay("Click", 0);
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy->name, "Click");
    SoundInstance* original = sndFindSound("click");
    // Copies carry the template's name, so the lookup has to tell them apart by more than the
    // name.
    EXPECT_NE(original, copy);
    sndUnloadScript("data/snd/s.ini");
    EXPECT_EQ(sndFindSound("Click"), nullptr);
    // The copy outlives its template and still sounds from the shared samples.
    EXPECT_TRUE(sndIsPlaying(copy));
    auto out = Pull(100);
    EXPECT_EQ(out[20], RampSample(20));
}

TEST_F(SoundLayerTest, FocusPausesPlayingSoundsAndResumesExactlyThose)
{
    WriteRamp("click.wav", 44100);
    SoundInstance* looping = sndCreate("click.wav", 0);
    sndStart(looping, 1);
    SoundInstance* shot = sndPlay("click.wav", 0);
    SoundInstance* idle = sndCreate("click.wav", 0);
    Pull(1000);
    sndSetActive(false);
    EXPECT_FALSE(sndIsPlaying(looping));
    EXPECT_FALSE(sndIsPlaying(shot));
    // The flag marks sounds that were playing when focus went, so that the return of focus does
    // not start the idle one.
    EXPECT_NE(looping->flags & kSoundFocusPaused, 0u);
    EXPECT_EQ(idle->flags & kSoundFocusPaused, 0u);
    // A self-freeing sound paused for the focus has not finished.
    sndPlay("click.wav", 0);
    sndFreeFinished();
    // Both earlier sounds are paused and the idle one never started, so the sound counted here is
    // the one begun while the layer was inactive.
    ASSERT_GE(sndGetMixer()->PlayingCount(), 1);
    sndSetActive(true);
    EXPECT_TRUE(sndIsPlaying(looping));
    EXPECT_TRUE(sndIsPlaying(shot));
    EXPECT_FALSE(sndIsPlaying(idle));
    EXPECT_EQ(looping->Current()->buffer->GetStatus() & platform::kAudioLooping, platform::kAudioLooping);
    // Positions are in bytes, 4 to a frame.
    EXPECT_EQ(shot->Current()->buffer->GetCurrentPosition(), 1000u * 4) << "resumed where it paused";
}

TEST_F(SoundLayerTest, StreamedRingIsRefilledWithTheExactBytesAcrossWraps)
{
    const int frames = 2 * 1048576 / 4;
    WriteRamp("long.wav", frames);
    SoundInstance* sound = sndCreate("long.wav", 0);
    sndSetVolume(sound, 1.0f);
    sndStart(sound, 0);
    int64_t sample = 0;
    for (int round = 0; round < 40; ++round) {
        auto out = Step();
        for (size_t i = 0; i < out.size(); ++i, ++sample) {
            ASSERT_EQ(out[i], RampSample(sample)) << "round " << round << " sample " << i;
        }
    }
    // 40 steps play 705600 bytes, more than five rings, and stay within the 2 MB file, so its end
    // plays no part.
    EXPECT_GT(sample * 2, 4 * 131072) << "the ring wrapped several times";
}

TEST_F(SoundLayerTest, StreamedOneShotPlaysAllItsDataThenStopsAndRewinds)
{
    // One frame above the static limit makes this a stream. Since 1048576 is eight full rings, the
    // last frame lands alone at the start of the ring, and old data behind it must have given way
    // to silence.
    const int frames = 1048580 / 4;
    WriteRamp("long.wav", frames);
    SoundInstance* sound = sndCreate("long.wav", 0);
    ASSERT_NE(sound->Current()->decoder, nullptr);
    sndStart(sound, 0);
    std::vector<int16_t> played;
    // The data lasts about 59.4 steps; the bound of 100 ends the loop if the sound never stops.
    for (int round = 0; round < 100 && sndIsPlaying(sound); ++round) {
        auto out = Step();
        played.insert(played.end(), out.begin(), out.end());
    }
    EXPECT_FALSE(sndIsPlaying(sound));
    ASSERT_GE(played.size(), static_cast<size_t>(frames) * 2);
    // Playback may run on for up to two steps, as the end is noticed by an update and not on the
    // exact frame.
    EXPECT_LT(played.size(), static_cast<size_t>(frames + 2 * 4410) * 2) << "stopped soon after its end";
    for (int64_t i = 0; i < static_cast<int64_t>(frames) * 2; ++i) {
        ASSERT_EQ(played[static_cast<size_t>(i)], RampSample(i)) << "sample " << i;
    }
    for (size_t i = static_cast<size_t>(frames) * 2; i < played.size(); ++i) {
        ASSERT_EQ(played[i], 0) << "after the end: silence";
    }
    EXPECT_EQ(sound->Current()->buffer->GetCurrentPosition(), 0u);
    // Rewound: starting again plays from the first sample.
    sndStart(sound, 0);
    auto again = Pull(10);
    EXPECT_EQ(again[7], RampSample(7));
}

TEST_F(SoundLayerTest, LoopingStreamedVariantsSwitchAtTheEndOfEachPass)
{
    // 0.25 s and 0.3 s variants on the music channel, which always streams.
    WriteRamp("v0.wav", 11025);
    WriteRamp("v1.wav", 13230);
    Write("data/snd/s.ini",
        "[main]\nmaxvolume=1\n[Two]\nname0=V0\nname1=V1\nloop=1\nmode=1\n"
        "[V0]\nname=v0.wav\n[V1]\nname=v1.wav\n");
    sndLoadScript("data/snd/s.ini");
    VariantSequence expected;
    // The template takes the first draw while the script loads and the copy takes the second, so
    // this call keeps the replay aligned.
    expected.Next(2); // the template
    SoundInstance* sound = sndCreate("Two", 1);
    ASSERT_NE(sound->variants[0]->decoder, nullptr);
    ASSERT_NE(sound->variants[1]->decoder, nullptr);
    EXPECT_EQ(sound->CurrentIndex(), expected.Next(2));
    sndStart(sound, -1);
    int switches = 0;
    int sinceSwitch = 0;
    int previous = sound->CurrentIndex();
    int passMs = previous == 0 ? 250 : 300;
    uint32_t before
        = sound->variants[0]->buffer->GetCurrentPosition() + sound->variants[1]->buffer->GetCurrentPosition();
    (void)before;
    for (int round = 0; round < 40; ++round) {
        Step();
        sinceSwitch += 100;
        const int now = sound->CurrentIndex();
        // A 250 ms and a 300 ms pass both end within the third step. The update then starts the
        // next variant at the step boundary, which is why the counter restarts from 0 and does not
        // carry the spare 50 ms over.
        if (sinceSwitch >= passMs) {
            // One pass ended during this step: a new draw picked the next variant.
            EXPECT_EQ(now, expected.Next(2)) << "switch " << switches;
            EXPECT_TRUE(sndIsPlaying(sound));
            EXPECT_LE(sinceSwitch, passMs + 100);
            ++switches;
            sinceSwitch = 0;
            passMs = now == 0 ? 250 : 300;
        } else {
            EXPECT_EQ(now, previous);
        }
        previous = now;
    }
    // A switch every third step makes 13 in 40 steps.
    EXPECT_GE(switches, 10);
}

TEST_F(SoundLayerTest, StopRewindsAStreamAndRefillsItsRingFromTheStart)
{
    const int frames = 2 * 1048576 / 4;
    WriteRamp("long.wav", frames);
    SoundInstance* sound = sndCreate("long.wav", 0);
    ASSERT_NE(sound->Current()->decoder, nullptr);
    sndStart(sound, 0);
    // Well past the first ring's worth, so the ring holds later data when the stop comes.
    for (int round = 0; round < 12; ++round) {
        Step();
    }
    ASSERT_NE(sound->Current()->decoded, 0);
    sndStop(sound);
    EXPECT_FALSE(sndIsPlaying(sound));
    EXPECT_EQ(sound->flags & (kSoundPlaying | kSoundStreamUpdate), 0u);
    EXPECT_EQ(sound->Current()->buffer->GetCurrentPosition(), 0u);
    EXPECT_EQ(Pull(100), std::vector<int16_t>(200, 0)) << "a stopped sound is silent";
    // The whole ring was filled again from the first byte: a start plays the file's beginning
    // without waiting for a stream update.
    sndStart(sound, 0);
    const int ringFrames = static_cast<int>(kSoundRingBytes / 4);
    // Pull runs no stream update, so the samples can come only from the refilled ring. One frame
    // less than the ring keeps playback from reaching the wrap.
    auto out = Pull(ringFrames - 1);
    for (size_t i = 0; i < out.size(); ++i) {
        ASSERT_EQ(out[i], RampSample(static_cast<int64_t>(i))) << "sample " << i;
    }
}

TEST_F(SoundLayerTest, PauseKeepsThePlaceWhereStopRewinds)
{
    WriteRamp("click.wav", 44100);
    // Both functions share one signature, so the same steps run for each and only the expected
    // position differs.
    struct {
        void (*halt)(SoundInstance*);
        uint32_t position; // after 1000 frames of 4 bytes
    } cases[] = {{sndPause, 4000}, {sndStop, 0}};
    for (const auto& c : cases) {
        SoundInstance* sound = sndCreate("click.wav", 0);
        sndStart(sound, 0);
        Pull(1000);
        c.halt(sound);
        EXPECT_FALSE(sndIsPlaying(sound));
        EXPECT_EQ(sound->Current()->buffer->GetCurrentPosition(), c.position);
        EXPECT_EQ(Pull(10), std::vector<int16_t>(20, 0));
        sndStart(sound, 0);
        auto out = Pull(10);
        // The position counts bytes and RampSample counts 16-bit samples, hence the division by 2:
        // a pause at byte 4000 resumes at sample 2000.
        EXPECT_EQ(out[0], RampSample(c.position / 2)) << "resumed at frame " << c.position / 4;
        EXPECT_EQ(out[19], RampSample(c.position / 2 + 19));
        sndFree(sound);
    }
}

TEST_F(SoundLayerTest, PausedStreamGoesOnWithTheNextBytes)
{
    const int frames = 2 * 1048576 / 4;
    WriteRamp("long.wav", frames);
    SoundInstance* sound = sndCreate("long.wav", 0);
    sndStart(sound, 0);
    std::vector<int16_t> played;
    for (int round = 0; round < 8; ++round) {
        auto out = Step();
        played.insert(played.end(), out.begin(), out.end());
    }
    sndPause(sound);
    EXPECT_EQ(sound->flags & (kSoundPlaying | kSoundStreamUpdate), 0u);
    // The output of this step is left out of played, so the comparison below fails if the pause
    // used up any data.
    Step(); // stream updates while paused move nothing
    sndStart(sound, -1);
    for (int round = 0; round < 8; ++round) {
        auto out = Step();
        played.insert(played.end(), out.begin(), out.end());
    }
    // 16 steps are 282240 bytes, more than two rings, so the run without gaps also covers refills
    // on both sides of the pause.
    for (size_t i = 0; i < played.size(); ++i) {
        ASSERT_EQ(played[i], RampSample(static_cast<int64_t>(i))) << "sample " << i;
    }
}

TEST_F(SoundLayerTest, StopChannelStopsAndRewindsOnlyThatChannel)
{
    WriteRamp("click.wav", 44100);
    SoundInstance* music = sndCreate("click.wav", 1);
    SoundInstance* music2 = sndCreate("click.wav", 1);
    SoundInstance* effect = sndCreate("click.wav", 0);
    // One looping and one single-pass sound share channel 1, so the stop is shown to work for both
    // kinds.
    sndStart(music, 1);
    sndStart(music2, 0);
    sndStart(effect, 1);
    Pull(500);
    sndStopChannel(1);
    EXPECT_FALSE(sndIsPlaying(music));
    EXPECT_FALSE(sndIsPlaying(music2));
    EXPECT_TRUE(sndIsPlaying(effect));
    // Music is streamed: stopped means rewound, with the ring refilled from the start.
    EXPECT_EQ(music->Current()->buffer->GetCurrentPosition(), 0u);
    EXPECT_EQ(music2->Current()->buffer->GetCurrentPosition(), 0u);
    EXPECT_EQ(effect->Current()->buffer->GetCurrentPosition(), 500u * 4);
    sndStopChannel(0);
    EXPECT_FALSE(sndIsPlaying(effect));
    // The effect is a static sound, and stopping its channel rewinds it just like the streams.
    EXPECT_EQ(effect->Current()->buffer->GetCurrentPosition(), 0u);
}
