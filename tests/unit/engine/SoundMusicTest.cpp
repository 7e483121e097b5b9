/*
 * Checks how the sound layer starts, fades, switches, stops and frees the one current piece of
 * music, and then its debug dump, its refill thread, its use from several threads and a start
 * without a device. Most tests run without a thread: Step pulls 100 ms of mixed output, moves the
 * settable clock on by as much and calls sndUpdate, so a fade advances in exact tenths of a
 * second. Levels are read back from the playing buffer and compared with sndVolumeToDb. MusicTest
 * loads two templates in SetUp, so its tests begin with two registered sounds and no current
 * music.
 */
#include "SoundTestSupport.h"

#include "engine/shell/ShellServices.h"
#include "support/ErrorLog.h"

#include <chrono>
#include <thread>

namespace {

// Shared by the tests of one process, so MusicTest's SetUp sets it back to zero.
int g_callbacks = 0;
void CountCallback(SoundInstance*)
{
    ++g_callbacks;
}

// Volume the fades give for a fraction of the sound's own volume, as the fade step computes it.
int FadeDb(float fraction, float volume)
{
    // The fraction scales the linear volume before the conversion: half way through a fade, a
    // sound of volume 0.8 has the level of 0.4. Scaling the converted value would give a different
    // curve.
    return sndVolumeToDb(fraction * volume);
}

} // namespace

class MusicTest : public SoundLayerTest {
protected:
    void SetUp() override
    {
        // Must come first: it starts the headless layer and sets the channel volumes to 1, so the
        // levels expected below depend on the sound's own volume alone.
        SoundLayerTest::SetUp();
        // Four seconds is longer than these tests play one piece (1.3 s at most), so its end never
        // disturbs a level check.
        WriteRamp("theme.wav", 44100 * 4);
        WriteRamp("other.wav", 44100 * 4);
        Write("data/snd/music.ini",
            "[Theme]\nname=theme.wav\nmaxvolume=0.8\n[Other]\nname=other.wav\nmaxvolume=1\n");
        // As at start-up: the music script's sections are templates too.
        sndLoadScript("data/snd/music.ini");
        g_callbacks = 0;
    }
};

TEST_F(MusicTest, FadeInOverOneSecondThenTheCallbackOnce)
{
    sndMusicPlay("Theme", kFadeIn, true, &CountCallback);
    SoundInstance* theme = sndMusicCurrent();
    ASSERT_NE(theme, nullptr);
    EXPECT_EQ(theme->Channel(), 1);
    EXPECT_NE(theme, sndFindSound("Theme")) << "a copy of the template";
    EXPECT_NE(theme->Current()->decoder, nullptr) << "music always streams, even from a short file";
    // The silent level is in place before the first update, so no block is heard at full volume.
    EXPECT_EQ(BufferVolume(theme), -10000);
    // After k steps 100 * k of 1000 ms have passed: at k = 3 the level is that of 0.3 * 0.8 =
    // 0.24. The tenth step ends the fade and is checked apart.
    for (int k = 1; k < 10; ++k) {
        Step();
        EXPECT_EQ(BufferVolume(theme), FadeDb(static_cast<float>(100 * k) / 1000.0f, 0.8f)) << k;
        EXPECT_EQ(g_callbacks, 0);
    }
    // Reaching 1000 ms sets the sound's own level, clears the fade mode and calls back. The extra
    // step below shows that the call is not repeated.
    Step();
    EXPECT_EQ(BufferVolume(theme), sndVolumeToDb(0.8f));
    EXPECT_EQ(sndGetFadeMode(theme), 0u);
    EXPECT_EQ(g_callbacks, 1);
    Step();
    EXPECT_EQ(g_callbacks, 1);
    EXPECT_TRUE(sndIsPlaying(theme));
}

TEST_F(MusicTest, FadeInStartsFromSilenceButKeepsTheSoundsVolume)
{
    sndMusicPlay("Theme", 0, true, nullptr);
    SoundInstance* theme = sndMusicCurrent();
    EXPECT_EQ(BufferVolume(theme), sndVolumeToDb(0.8f));
    // A value other than the script's 0.8, so that the check below can tell a kept volume from the
    // template's.
    sndSetVolume(theme, 0.7f);
    sndFade(theme, kFadeInByPosition, nullptr);
    EXPECT_EQ(BufferVolume(theme), -10000);
    EXPECT_FLOAT_EQ(theme->volume, 0.7f);
    EXPECT_NE(theme->flags & kSoundStreamUpdate, 0u);
}

TEST_F(MusicTest, FadeInByPositionFollowsTheFirstSecondOfData)
{
    sndMusicPlay("Theme", kFadeInByPosition, true, nullptr);
    SoundInstance* theme = sndMusicCurrent();
    EXPECT_EQ(BufferVolume(theme), -10000);
    Step(); // 0.1 s played
    EXPECT_EQ(BufferVolume(theme), FadeDb(0.1f, 0.8f));
    // Twelve more steps bring the position to 1.3 s, past the second in which the level follows
    // it.
    for (int k = 0; k < 12; ++k) {
        Step();
    }
    EXPECT_EQ(BufferVolume(theme), sndVolumeToDb(0.8f)) << "past the first second the volume is left";
    EXPECT_EQ(sndGetFadeMode(theme), kFadeInByPosition) << "a position fade stays";
}

TEST_F(MusicTest, NewNameWithFadeCrossFadesAfterTheOldOneFadedOut)
{
    sndMusicPlay("Theme", 0, true, nullptr);
    SoundInstance* theme = sndMusicCurrent();
    Step();
    // Other does not start yet: Theme first gets a timed fade-out. The callback belongs to Other
    // and must stay silent when Theme's fade ends.
    sndMusicPlay("Other", kFadeIn, true, &CountCallback);
    EXPECT_EQ(sndMusicCurrent(), theme) << "the old music plays on while it fades";
    EXPECT_EQ(sndGetFadeMode(theme), kFadeOut | kFadeEndOnTime);
    EXPECT_TRUE(sndIsPlaying(theme));
    for (int k = 1; k < 10; ++k) {
        Step();
        // A fade-out goes by the time left: after 3 steps 700 of 1000 ms remain, so the level is
        // that of 0.7 * 0.8 = 0.56.
        EXPECT_EQ(BufferVolume(theme), FadeDb(static_cast<float>(1000 - 100 * k) / 1000.0f, 0.8f)) << k;
        EXPECT_EQ(sndMusicCurrent(), theme);
    }
    // The whole switch happens in this one update: Theme stops and is released, and Other starts
    // with its full second of fade ahead.
    Step();
    SoundInstance* other = sndMusicCurrent();
    ASSERT_NE(other, theme);
    ASSERT_NE(other, nullptr);
    EXPECT_STREQ(other->name, "Other");
    EXPECT_TRUE(sndIsPlaying(other));
    EXPECT_FALSE(sndIsPlaying(theme));
    // Reading the old pointer relies on the release only marking the record; nothing may free it
    // before this line.
    EXPECT_NE(theme->flags & kSoundAutoFree, 0u) << "the old music was released";
    EXPECT_EQ(sndGetFadeMode(other), kFadeIn);
    EXPECT_EQ(BufferVolume(other), -10000) << "the new one starts its fade-in";
    for (int k = 0; k < 10; ++k) {
        Step();
    }
    // Other has a volume of 1, whose level is 0.
    EXPECT_EQ(BufferVolume(other), 0);
    EXPECT_EQ(g_callbacks, 1) << "the new music's own callback, after its fade-in";
}

TEST_F(MusicTest, NewNameWithoutFadeSwitchesAtOnce)
{
    sndMusicPlay("Theme", 0, true, nullptr);
    SoundInstance* theme = sndMusicCurrent();
    // Without a fade the stop and the start both happen inside the call, so no Step is needed
    // before the checks.
    sndMusicPlay("Other", 0, false, nullptr);
    SoundInstance* other = sndMusicCurrent();
    EXPECT_NE(other, theme);
    EXPECT_TRUE(sndIsPlaying(other));
    EXPECT_FALSE(sndIsPlaying(theme));
    EXPECT_EQ(other->flags & kSoundLoop, 0u);
}

TEST_F(MusicTest, SameNameResumesOnlyWhenStopped)
{
    sndMusicPlay("Theme", 0, true, nullptr);
    SoundInstance* theme = sndMusicCurrent();
    // The other spelling still names the current piece. As that is playing, the call changes
    // nothing and even the fade asked for is ignored.
    sndMusicPlay("theme", kFadeIn, true, nullptr);
    EXPECT_EQ(sndMusicCurrent(), theme);
    EXPECT_EQ(sndGetFadeMode(theme), 0u) << "playing already: nothing";
    sndMusicStop(false);
    EXPECT_FALSE(sndIsPlaying(theme));
    // Now that the piece is stopped, the request takes effect: the same instance is started again,
    // with the fade.
    sndMusicPlay("", kFadeIn, true, nullptr);
    EXPECT_EQ(sndMusicCurrent(), theme);
    EXPECT_TRUE(sndIsPlaying(theme));
    EXPECT_EQ(sndGetFadeMode(theme), kFadeIn);
}

TEST_F(MusicTest, StopWithFadeTwiceStartsOneFade)
{
    sndMusicPlay("Theme", 0, true, nullptr);
    SoundInstance* theme = sndMusicCurrent();
    sndMusicStop(true);
    Step();
    // 1000 ms less one step. The second stop must leave the 900 alone, or repeated calls would
    // keep putting off the end.
    EXPECT_EQ(theme->fadeTimeLeft, 900);
    sndMusicStop(true);
    EXPECT_EQ(theme->fadeTimeLeft, 900);
    // Eight steps bring 900 down to 100 with the music still playing; the ninth reaches zero and
    // stops it.
    for (int k = 0; k < 8; ++k) {
        Step();
        EXPECT_TRUE(sndIsPlaying(theme)) << k;
    }
    Step();
    EXPECT_FALSE(sndIsPlaying(theme));
    EXPECT_EQ(sndMusicCurrent(), theme) << "stopped, not released";
}

TEST_F(MusicTest, OggFileNamePlaysDirectlyAndFreeReleases)
{
    Write("song.ogg", testing_support::OggBytes(2, 44100, 44100));
    // No template has this name, so the file itself is opened and gives the instance its name.
    sndMusicPlay("song.ogg", 0, false, nullptr);
    SoundInstance* song = sndMusicCurrent();
    ASSERT_NE(song, nullptr);
    EXPECT_STREQ(song->name, "song.ogg");
    ASSERT_NE(song->Current()->decoder, nullptr);
    // Ogg audio is lossy, so exact values cannot be compared; one sample other than zero shows
    // that decoded data reaches the output.
    bool heard = false;
    for (int k = 0; k < 5; ++k) {
        for (int16_t v : Step()) {
            heard = heard || v != 0;
        }
    }
    EXPECT_TRUE(heard);
    sndMusicFree();
    EXPECT_EQ(sndMusicCurrent(), nullptr);
    sndFreeFinished();
    EXPECT_EQ(sndCount(), 2) << "only the two templates are left";
}

TEST_F(SoundLayerTest, MusicNotInTheRegistryComesFromTheMusicScript)
{
    WriteRamp("theme.wav", 44100);
    WriteRamp("quiet.wav", 44100);
    Write("data/snd/music.ini",
        "[Theme]\nname=theme.wav\nmaxvolume=0.8\n[Quiet]\nname=quiet.wav\nmaxvolume=0.005\n");
    // This test loads no script first, so sndMusicOpen has to look in music.ini itself. The
    // instance is then named after the file, not the section.
    SoundInstance* theme = sndMusicOpen("Theme");
    ASSERT_NE(theme, nullptr);
    EXPECT_STREQ(theme->name, "theme.wav");
    EXPECT_EQ(theme->Channel(), 1);
    EXPECT_FLOAT_EQ(theme->volume, 0.8f);
    EXPECT_NE(theme->Current()->decoder, nullptr);
    EXPECT_FLOAT_EQ(sndMusicOpen("Quiet")->volume, 1.0f) << "0.01 and below is not taken";
}

TEST_F(MusicTest, UnknownMusicGivesNoMusic)
{
    sndMusicPlay("Nothing", kFadeIn, true, nullptr);
    EXPECT_EQ(sndMusicCurrent(), nullptr);
    // With no current music both calls must simply do nothing.
    sndMusicStop(true);
    sndMusicFree();
}

TEST_F(SoundLayerTest, DebugDumpListsEverySound)
{
    WriteRamp("click.wav", 44100);
    Write("data/snd/s.ini", "[Click]\nname=click.wav\nmaxvolume=1\n");
    Write("data/snd/music.ini", "[Theme]\nname=click.wav\n");
    sndLoadScript("data/snd/s.ini");
    // Playing makes a copy, so the dump lists Click twice: the idle template, then the playing
    // copy with bAuto=1.
    sndPlay("Click", 0);
    sndMusicPlay("Theme", 0, true, nullptr);
    dbgCloseLog();
    sndDBGOut();
    const std::string log = testing_support::ErrorLogText();
    EXPECT_NE(log.find("--------------- sndDBGOut() - START -------------\n"
                       "SoundLib[0]: SOUND name=Click bQuant=0 bAuto=0 IsPlay=0\n"
                       "SoundLib[1]: SOUND name=Click bQuant=0 bAuto=1 IsPlay=1\n"
                       "SoundLib[2]: MUSIC name=click.wav bQuant=1 bAuto=0 IsPlay=1\n"
                       "--------------- sndDBGOut() - FINISH -------------\n"),
        std::string::npos)
        << log;
}

TEST_F(SoundLayerTest, SoundThreadRefillsStreamsOnItsOwn)
{
    // SetUp started the layer without its thread, so it is shut down and started again with one.
    sndDone();
    ASSERT_TRUE(sndInitHeadless(true));
    // 524288 frames of 4 bytes, about 11.9 s, far more than the 1.6 s pulled below.
    WriteRamp("long.wav", 2 * 1048576 / 4);
    SoundInstance* sound = sndCreate("long.wav", 0);
    sndStart(sound, 0);
    int64_t sample = 0;
    for (int round = 0; round < 16; ++round) {
        auto out = Pull(4410);
        for (size_t i = 0; i < out.size(); ++i, ++sample) {
            // The index runs on across pulls, so a lost or repeated block shows up as a wrong
            // value.
            ASSERT_EQ(out[i], RampSample(sample)) << "round " << round;
        }
        Now() += 100;
        // The thread wakes every 100 ms and sees the new time.
        std::this_thread::sleep_for(std::chrono::milliseconds(160));
    }
    // Sixteen pulls of 4410 stereo frames are 141120 samples or 282240 bytes. No sndUpdate is
    // called here, so the thread alone can have refilled the stream.
    EXPECT_GT(sample * 2, 131072) << "more than one ring's worth";
}

TEST_F(SoundLayerTest, ThreadsShareTheLayerSafely)
{
    sndDone();
    ASSERT_TRUE(sndInitHeadless(true));
    WriteRamp("click.wav", 2000);
    WriteRamp("theme.wav", 44100);
    WriteRamp("other.wav", 44100);
    Write("data/snd/music.ini", "[Theme]\nname=theme.wav\n[Other]\nname=other.wav\n");
    Write("data/snd/s.ini", "[Click]\nname=click.wav\nmaxvolume=1\n");
    std::atomic<bool> stop{false};
    std::thread player([&] {
        for (int i = 0; i < 300; ++i) {
            sndPlay(i % 2 ? "Click" : "click.wav", 0);
            sndSetChannelVolume(static_cast<float>(i % 10) / 10.0f + 0.1f, 0);
            if (i % 50 == 0) {
                // Loading in rounds 0, 50, 100 and so on and unloading in rounds 25, 75 and so on
                // takes the template away and brings it back while its copies may be playing.
                sndLoadScript("data/snd/s.ini");
            }
            if (i % 50 == 25) {
                sndUnloadScript("data/snd/s.ini");
            }
        }
    });
    std::thread music([&] {
        for (int i = 0; i < 100; ++i) {
            sndMusicPlay(i % 2 ? "Theme" : "Other", kFadeIn, true, nullptr);
            Now() += 60;
            sndUpdate(false);
            if (i % 7 == 0) {
                sndSetActive(i % 14 == 0);
            }
        }
        sndSetActive(true);
    });
    std::thread output([&] {
        std::vector<int16_t> out(1024 * 2);
        while (!stop) {
            sndGetMixer()->Mix(out.data(), 1024);
            std::this_thread::yield();
        }
    });
    // The output thread is stopped last, so that it keeps mixing for as long as the other two
    // change sounds.
    player.join();
    music.join();
    stop = true;
    output.join();
    sndMusicFree();
    sndFreeFinished();
    EXPECT_GE(sndCount(), 0);
}

// Not built on SoundLayerTest, whose SetUp would start a headless mixer.
TEST(SoundInit, NoDeviceLeavesTheLayerSilentButWorking)
{
    testing_support::TempDir dir;
    testing_support::ScopedCwd cwd(dir.Path());
    testing_support::WriteWholeFile(
        "click.wav", testing_support::WavBytes(1, 22050, 16, testing_support::RampPcm(1, 16, 100)));
    EXPECT_FALSE(sndInit(nullptr)) << "SDL's dummy audio driver has no output";
    EXPECT_FALSE(sndIsInited());
    // The shell's loop and window procedure reach the layer all the same.
    EXPECT_EQ(appServices().soundUpdate, &sndUpdate);
    EXPECT_EQ(appServices().soundSetActive, &sndSetActive);
    EXPECT_EQ(appServices().soundIsInited, &sndIsInited);
    EXPECT_EQ(appServices().soundDebugOut, &sndDBGOut);
    EXPECT_EQ(sndGetMixer(), nullptr);
    SoundInstance* sound = sndPlay("click.wav", 0);
    ASSERT_NE(sound, nullptr) << "the record exists";
    EXPECT_EQ(sound->Current()->buffer, nullptr);
    EXPECT_FALSE(sndIsPlaying(sound));
    EXPECT_EQ(sndPlay("", 0), nullptr);
    EXPECT_EQ(sndPlay("unknown", 0), nullptr);
    // These calls must manage without a mixer, and the final count shows that sndDone also frees
    // records made without a device.
    sndMusicPlay("click.wav", kFadeIn, true, nullptr);
    sndUpdate(false);
    sndSetActive(false);
    sndSetActive(true);
    sndDone();
    EXPECT_EQ(sndCount(), 0);
}
