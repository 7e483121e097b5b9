/*
 * Checks sets of timed sounds, the helpers that pan, play and loop single sounds, and the start-up
 * of the sound layer. The fixture writes small sound, music and set scripts plus a wave file into
 * a temporary folder, and most tests then start the layer without a device. Nothing is mixed, so a
 * played copy stays registered, and the tests read plays as rises of sndCount between updates.
 * Sound layer, ini cache and the object sound switch are global, so the destructor resets them for
 * the next test.
 */
#include "core/anim/SoundScript.h"
#include "core/anim/AnimScript.h"
#include "core/anim/SoundRoutines.h"
#include "core/anim/TimedLoopSound.h"
#include "core/debug/TestFlags.h"
#include "engine/ini/Ini.h"
#include "engine/sound/Sound.h"
#include "support/SoundFixtures.h"
#include "support/TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using Core::cSoundScript;

namespace {

const char* kSounds = "[main]\n"
                      "defaultSoundVolume=0.8\n"
                      "defaultMusicVolume=0.7\n"
                      "pan_factor=0.5\n"
                      "maxvolume=1\n"
                      "\n"
                      "[tick]\n"
                      "name=data/snd/tick.wav\n";

const char* kSets = "[Saw]\n"
                    "sound0=tick\n"
                    "phase0=0.5\n"
                    "sound1=tick\n"
                    "phase1=0.25\n"
                    "period1=0.25\n"
                    "isRepeat1=1\n"
                    "isCycle1=1\n"
                    "sound2=tick\n"
                    "phase2=0\n"
                    "period2=0\n"
                    "isRepeat2=1\n"
                    "sound4=tick\n";

// The sound layer without a device in a fresh working folder; each play of a sound shows as one
// more registered copy (nothing is mixed, so none of them ends).
class SoundSetTest : public ::testing::Test {
protected:
    // cwd_ is built from dir_, which works because dir_ is declared first and members are
    // initialised in declaration order.
    SoundSetTest()
        : cwd_(dir_.Path())
    {
        std::filesystem::create_directories(dir_.Path() / "data" / "snd");
        iniFreeCache();
        testing_support::WriteWholeFile(dir_.File("data/snd/sounds.ini"), kSounds);
        testing_support::WriteWholeFile(
            dir_.File("data/snd/music.ini"), "[tune]\nname=data/snd/tick.wav\nmode=1\n");
        testing_support::WriteWholeFile(dir_.File("data/sets.ini"), kSets);
        testing_support::WriteWholeFile(dir_.File("data/snd/tick.wav"),
            testing_support::WavBytes(2, 44100, 16, testing_support::RampPcm(2, 16, 44100)));
    }
    ~SoundSetTest() override
    {
        // The destructor body runs before the members go, so the layer is shut down while the
        // folder with its sound files still exists.
        sndDone();
        iniFreeCache();
        ObjectSoundsOn = true;
    }
    void StartLayer()
    {
        ASSERT_TRUE(sndInitHeadless(false));
        sndSetChannelVolume(1.0f, 0);
        sndLoadScript("data/snd/sounds.ini");
    }

    // Updates in steps of 100 ms up to ms and returns the times at which a sound was played.
    std::vector<int> PlaysOver(cSoundScript& set, int ms)
    {
        std::vector<int> at;
        for (int t = 100; t <= ms; t += 100) {
            // The count is taken just before Update, so a sound started inside Play itself would
            // not be listed. The time noted is the end of the step: a play in the first step is
            // reported as 100.
            int before = sndCount();
            set.Update(100);
            for (int n = before; n < sndCount(); ++n) {
                at.push_back(t);
            }
        }
        return at;
    }

    testing_support::TempDir dir_;
    testing_support::ScopedCwd cwd_;
};

} // namespace

TEST_F(SoundSetTest, LoadReadsTheTenEntries)
{
    cSoundScript set;
    set.Load("Saw", "data/sets.ini");
    EXPECT_STREQ(set.section.c_str(), "Saw");
    EXPECT_STREQ(set.entries[0].sound.c_str(), "tick");
    EXPECT_FLOAT_EQ(set.entries[0].phase, 0.5f);
    EXPECT_FLOAT_EQ(set.entries[1].period, 0.25f);
    EXPECT_EQ(set.entries[1].isRepeat, 1);
    EXPECT_EQ(set.entries[1].isCycle, 1);
    EXPECT_TRUE(set.entries[3].sound.Empty());
    EXPECT_STREQ(set.entries[4].sound.c_str(), "tick"); // entries are read whatever lies between
    for (const auto& entry : set.entries) {
        EXPECT_TRUE(entry.duration.IsStopped());
        EXPECT_TRUE(entry.delay.IsStopped());
        EXPECT_TRUE(entry.repeat.IsStopped());
    }

    cSoundScript missing;
    missing.Load("Saw", "data/none.ini");
    // Neither a missing file nor an empty section name fills the set; it stays as constructed.
    missing.Load("", "data/sets.ini");
    EXPECT_TRUE(missing.section.Empty());
    EXPECT_TRUE(missing.entries[0].sound.Empty());
}

TEST_F(SoundSetTest, WithoutDurationSoundsOnceAfterThePhase)
{
    StartLayer();
    cSoundScript set;
    set.Load("Saw", "data/sets.ini");
    set.Play(0, Core::kNoSoundPosition, 0);
    // With a duration of 0 the phase of 0.5 becomes a delay of 500 ms, and the entry stays active
    // for 1000 ms beyond it.
    EXPECT_EQ(set.entries[0].delay.period, 500);
    EXPECT_EQ(set.entries[0].duration.period, 1500);
    std::vector<int> at = PlaysOver(set, 1400);
    EXPECT_EQ(at, std::vector<int>{500});
    EXPECT_FALSE(set.entries[0].duration.IsStopped());
    // The 14 steps so far made 1400 ms; this one reaches 1500, where the entry ends without a
    // second play.
    set.Update(100);
    EXPECT_TRUE(set.entries[0].duration.IsStopped()); // at 1500
    EXPECT_TRUE(set.entries[0].delay.IsStopped());
}

TEST_F(SoundSetTest, RepeatingEntryPlaysEveryPeriodUntilTheDurationEnds)
{
    StartLayer();
    cSoundScript set;
    set.Load("Saw", "data/sets.ini");
    set.Play(1, 300, 2000);
    EXPECT_EQ(set.soundX, 300);
    // Phase and period are fractions of the given duration: 0.25 x 2000 = 500 ms for both. A
    // fourth play would fall on 2000, but the duration ends there first, and running on to 4000
    // shows that no late repeat follows.
    EXPECT_EQ(set.entries[1].repeat.period, 500);
    // The delay (0.25 x 2000) starts the repeats; the duration's end stops them at 2000.
    EXPECT_EQ(PlaysOver(set, 4000), (std::vector<int>{500, 1000, 1500}));
}

TEST_F(SoundSetTest, RepeatWithPeriodZeroSoundsOnce)
{
    StartLayer();
    cSoundScript set;
    set.Load("Saw", "data/sets.ini");
    set.Play(2, 512, 1000);
    // With phase 0 the sound comes in the first update. A repeat period of 0 must not restart on
    // every step, so the repeat timer stays stopped.
    EXPECT_EQ(PlaysOver(set, 1500), std::vector<int>{100});
    EXPECT_TRUE(set.entries[2].repeat.IsStopped());
}

TEST_F(SoundSetTest, NothingPlaysForSilentEntriesBadIndicesOrWithObjectSoundsOff)
{
    StartLayer();
    cSoundScript set;
    set.Load("Saw", "data/sets.ini");
    set.Play(3, 0, 1000); // no sound name
    set.Play(10, 0, 1000);
    set.Play(-1, 0, 1000);
    EXPECT_TRUE(PlaysOver(set, 2000).empty());
    // Position 0 was passed each time, yet the stored one is unchanged: Play turns down a nameless
    // entry or an index outside 0 to 9 before it stores anything.
    EXPECT_EQ(set.soundX, Core::kNoSoundPosition);

    ObjectSoundsOn = false;
    set.Play(0, 0, 0);
    EXPECT_TRUE(PlaysOver(set, 2000).empty());
}

TEST_F(SoundSetTest, FadingLowersTheVolume)
{
    cSoundScript set;
    set.volume = 0.03f;
    set.fading = 1;
    set.Update(10);
    EXPECT_NEAR(set.volume, 0.02f, 1e-5);
    // These updates take 0.01 each, so five more would lead from 0.02 to -0.03; the volume has to
    // stop at exactly 0.
    for (int i = 0; i < 5; ++i) {
        set.Update(10);
    }
    EXPECT_EQ(set.volume, 0.0f);
}

TEST_F(SoundSetTest, PanOfAScreenPosition)
{
    const struct {
        int x;
        float pan;
    } rows[] = {{512, 0.0f}, {0, -0.5f}, {1024, 0.5f}, {768, 0.25f}, {4096, 1.0f}, {-4096, -1.0f}};
    // The rows fit (x - 512) / 1024 held within -1 and 1: 768 gives 256 / 1024 = 0.25, while 4096
    // gives 3.5 and is cut to 1.
    for (const auto& row : rows) {
        EXPECT_FLOAT_EQ(Core::GetSoundPan(row.x), row.pan) << row.x;
    }
}

TEST_F(SoundSetTest, PlaySoundAt)
{
    StartLayer();
    int before = sndCount();
    Core::PlaySoundAt(100, "", 1.0f);
    Core::PlaySoundAt(100, nullptr, 1.0f);
    EXPECT_EQ(sndCount(), before);
    Core::PlaySoundAt(Core::kNoSoundPosition, "tick", 0.5f);
    Core::PlaySoundAt(0, "tick", 0.25f);
    EXPECT_EQ(sndCount(), before + 2);
}

TEST_F(SoundSetTest, TimedLoopSoundStartsOnce)
{
    StartLayer();
    Core::TimedLoopSound loop;
    loop.Start(); // no sound: nothing
    EXPECT_TRUE(loop.timer.IsStopped());
    loop.sound = sndCreate("tick", 0);
    ASSERT_NE(loop.sound, nullptr);
    loop.Start();
    EXPECT_TRUE(sndIsPlaying(loop.sound));
    EXPECT_TRUE(loop.sound->flags & kSoundLoop);
    EXPECT_EQ(loop.timer.period, 3000);
    EXPECT_FALSE(loop.timer.IsStopped());
    loop.timer.Update(1000);
    loop.Start(); // already playing: the timer runs on
    // A restart would have set the timer back to 0; the 1000 ms already counted show that the
    // second Start left it alone.
    EXPECT_EQ(loop.timer.value, 1000);
    sndFree(loop.sound);
}

TEST_F(SoundSetTest, InitSoundLoadsTheScriptsAndSetsTheChannels)
{
    // StartLayer is not called, since InitSound has to bring up the layer and load both scripts by
    // itself. Channel 0 takes the default sound volume, channel 1 the default music volume.
    Core::InitSound();
    EXPECT_NE(sndFindSound("tick"), nullptr);
    EXPECT_NE(sndFindSound("tune"), nullptr);
    EXPECT_FLOAT_EQ(sndGetChannelVolume(0), 0.8f);
    EXPECT_FLOAT_EQ(sndGetChannelVolume(1), 0.7f);
}

TEST_F(SoundSetTest, InitSoundIsSilentUnderTheNoSoundSwitch)
{
    GetTestFlag(Game_No_Sound) = 1;
    Core::InitSound();
    // The flag is global, so it is cleared before the checks; a failing check then cannot leave
    // later tests silent.
    GetTestFlag(Game_No_Sound) = 0;
    EXPECT_FLOAT_EQ(sndGetChannelVolume(0), 0.0f);
    EXPECT_FLOAT_EQ(sndGetChannelVolume(1), 0.0f);
}
