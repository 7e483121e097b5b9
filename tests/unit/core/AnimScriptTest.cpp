/*
 * Tests cAnimScript against a script, a catalogue and a sound written into a temporary folder.
 * SetUp writes and loads the catalogue first, because layers look up their animations there, and
 * then starts the sound system without a device. A test loads states from the ini, starts one with
 * Play and moves time on by calling Update with milliseconds, so no real clock is involved. It
 * then reads layers, frames, sound counters or, in the draw test, the renderer's recorded calls.
 */
#include "AnimTestSupport.h"

#include "core/anim/AnimScript.h"
#include "core/anim/SoundRoutines.h"
#include "engine/sound/Sound.h"
#include "support/SoundFixtures.h"

#include <string>
#include <vector>

using Core::AnimLayer;
using Core::cAnimScript;
using Core::SyncSound;

namespace {

// "Wheel" has no image: a layer's frame comes from the prototype alone. "Drawn" and "Glow" have a
// strip for the draw test.
const char* kCatalogue
    = "<Root>\n"
      "  <Animation id=\"Wheel\" frames=\"4\" period=\"1000\" isLoop=\"1\"/>\n"
      "  <Animation id=\"Glow\" path=\"data/strip.tga\" frames=\"4\" period=\"1000\" isAdd=\"1\"/>\n"
      "  <Animation id=\"Drawn\" path=\"data/strip.tga\" frames=\"4\" period=\"1000\"/>\n"
      "</Root>\n";

// The layer keys of a state count from 1, but the "anim" keys of its sounds count layers from 0:
// anim0=0 means LayerA, which is key "1". "Work" and "Wheel" both last 1000 ms, so LayerA shows a
// new frame every 250 ms. LayerB is visible for only half the cycle and runs through its four
// frames at 125 ms each.
const char* kScript = "[Work]\n"
                      "period=1000\n"
                      "x=5\n"
                      "y=6\n"
                      "1=LayerA\n"
                      "2=LayerB\n"
                      "3=LayerMissing\n"
                      "5=NotRead\n"
                      "sounds=WorkSounds\n"
                      "\n"
                      "[LayerA]\n"
                      "anim=Wheel\n"
                      "timeMin=0\n"
                      "timeMax=1\n"
                      "isCycle=1\n"
                      "layer=1\n"
                      "\n"
                      "[LayerB]\n"
                      "anim=Wheel\n"
                      "timeMin=0.5\n"
                      "timeMax=1\n"
                      "layer=-1\n"
                      "x=3\n"
                      "y=4\n"
                      "xs=2\n"
                      "ys=3\n"
                      "\n"
                      "[LayerMissing]\n"
                      "anim=NotInCatalogue\n"
                      "timeMax=1\n"
                      "\n"
                      "[WorkSounds]\n"
                      "sound0=tick\n"
                      "anim0=0\n"
                      "frame0=2\n"
                      "num0=1\n"
                      "sound1=tick\n"
                      "anim1=0\n"
                      "frame1=1\n"
                      "num1=0\n"
                      "sound2=tick\n"
                      "anim2=2\n"
                      "frame2=0\n"
                      "num2=5\n"
                      "sound3=tick\n"
                      "anim3=1\n"
                      "frame3=2\n"
                      "num3=1\n"
                      "\n"
                      "[Idle]\n"
                      "period=0\n"
                      "1=IdleLayer\n"
                      "\n"
                      "[IdleLayer]\n"
                      "anim=Wheel\n"
                      "timeMax=1\n"
                      "\n"
                      "[Show]\n"
                      "x=10\n"
                      "y=20\n"
                      "1=Front\n"
                      "2=Back\n"
                      "3=Additive\n"
                      "\n"
                      "[Front]\n"
                      "anim=Drawn\n"
                      "timeMax=1\n"
                      "x=1\n"
                      "y=2\n"
                      "\n"
                      "[Back]\n"
                      "anim=Drawn\n"
                      "timeMax=1\n"
                      "layer=-5\n"
                      "\n"
                      "[Additive]\n"
                      "anim=Glow\n"
                      "timeMax=1\n";

class AnimScriptTest : public AnimFixture {
protected:
    void SetUp() override
    {
        Write("data/animations.xml", kCatalogue);
        Catalogue().Load();
        Write("data/anim.ini", kScript);
        Write(
            "data/snd/sounds.ini", "[main]\nmaxvolume=1\npan_factor=0.5\n\n[tick]\nname=data/snd/tick.wav\n");
        // One second of stereo 16-bit sound, 44100 * 2 * 2 = 176400 bytes of pcm.
        Write("data/snd/tick.wav",
            testing_support::WavBytes(2, 44100, 16, testing_support::RampPcm(2, 16, 44100)));
        // A fatal failure in SetUp makes gtest skip the test body, though TearDown still runs.
        ASSERT_TRUE(sndInitHeadless(false));
        sndSetChannelVolume(1.0f, 0);
        sndLoadScript("data/snd/sounds.ini");
    }
    void TearDown() override
    {
        // The states hold playable copies of sounds, so they are given back while the sound system
        // is still up. script_ itself is destroyed only after TearDown.
        script_.Clear();
        sndDone();
    }

    // Finds a layer by its section name. The reference leads into script_.layers, so it must not
    // be used after Clear.
    const AnimLayer& Layer(const char* section)
    {
        for (const AnimLayer& layer : script_.layers) {
            if (std::string(layer.section.c_str()) == section) {
                return layer;
            }
        }
        // The return type is a reference, so an unknown name needs an object that outlives the
        // call. The test is marked as failed but goes on with this default layer.
        static AnimLayer none;
        ADD_FAILURE() << "no layer " << section;
        return none;
    }
    SyncSound& Sync(int index)
    {
        // FindState gives a const state and its result is not checked, so "Work" must be loaded
        // before this is called. The index runs from 0 to 3 with this script.
        return const_cast<Core::AnimScriptState*>(script_.FindState(NameKeyOf("Work")))->sounds[index];
    }

    // Runs the script for ms in steps of 25 ms and counts the plays of each sync sound of "Work".
    std::vector<int> RunCounting(int ms)
    {
        std::vector<int> plays(4, 0);
        for (int t = 0; t < ms; t += 25) {
            std::vector<int> before;
            for (int i = 0; i < 4; ++i) {
                // The counters are noted before the step, because a play can be seen only as a
                // rise in played during Update. A counter that falls adds nothing, and one step
                // adds at most one play for a sound.
                before.push_back(Sync(i).played);
            }
            script_.Update(25);
            for (int i = 0; i < 4; ++i) {
                if (Sync(i).played > before[static_cast<size_t>(i)]) {
                    ++plays[static_cast<size_t>(i)];
                }
            }
        }
        return plays;
    }

    cAnimScript script_;
};

} // namespace

TEST_F(AnimScriptTest, StatesAndLayersFromTheIni)
{
    // The first three calls give the three states. The file that does not exist and the empty
    // section name give none.
    script_.LoadState("data/anim.ini", "Work");
    script_.LoadState("data/anim.ini", "Idle");
    script_.LoadState("data/anim.ini", "NoSuchSection");
    script_.LoadState("data/missing.ini", "Work");
    script_.LoadState("data/anim.ini", "");
    ASSERT_EQ(script_.states.size(), 3u); // an empty section in an existing file is still a state
    const Core::AnimScriptState* work = script_.FindState(NameKeyOf("Work"));
    const Core::AnimScriptState* idle = script_.FindState(NameKeyOf("Idle"));
    ASSERT_NE(work, nullptr);
    ASSERT_NE(idle, nullptr);
    EXPECT_EQ(work->period, 1000);
    EXPECT_EQ(work->x, 5);
    EXPECT_EQ(work->y, 6);
    EXPECT_EQ(idle->period, 2000); // 0 and absent give 2000
    EXPECT_EQ(script_.FindState(NameKeyOf("NoSuchSection"))->period, 2000);
    EXPECT_STREQ(script_.iniPath.c_str(), "data/anim.ini");

    // Layer keys stop at the first missing one ("4"), so "5" is not read.
    ASSERT_EQ(script_.layers.size(), 4u);
    // The four layers are the three of "Work" and the one of "Idle". LayerA leaves out xs and ys,
    // which shows that the scale is 1 by default.
    const AnimLayer& a = Layer("LayerA");
    EXPECT_EQ(a.stateKey, NameKeyOf("Work"));
    // The layer points at the catalogue's own prototype, not at a copy, which is why the reference
    // count at the end is still 1.
    EXPECT_EQ(a.animation, Catalogue().Get("Wheel"));
    EXPECT_FLOAT_EQ(a.xs, 1.0f);
    EXPECT_FLOAT_EQ(a.ys, 1.0f);
    EXPECT_TRUE(a.isCycle);
    EXPECT_EQ(a.layer, 1);
    const AnimLayer& b = Layer("LayerB");
    EXPECT_EQ(b.x, 3);
    EXPECT_EQ(b.y, 4);
    EXPECT_FLOAT_EQ(b.xs, 2.0f);
    EXPECT_FLOAT_EQ(b.ys, 3.0f);
    EXPECT_FLOAT_EQ(b.timeMin, 0.5f);
    EXPECT_FLOAT_EQ(b.timeMax, 1.0f);
    EXPECT_EQ(b.layer, -1);
    // A layer whose animation is unknown stays in the list with a null pointer. It keeps its
    // place, so sound 2 can still name it by index 2.
    EXPECT_EQ(Layer("LayerMissing").animation, nullptr);

    ASSERT_EQ(work->sounds.Count(), 4);
    EXPECT_NE(work->sounds[0].sound, nullptr);
    EXPECT_EQ(work->sounds[0].frame, 2);
    EXPECT_EQ(work->sounds[0].num, 1);
    EXPECT_EQ(work->sounds[2].layer, 2);
    EXPECT_EQ(work->sounds[0].armed, 1);
    // Layers hold the prototypes without counting.
    EXPECT_EQ(RefCount("Wheel"), 1);
}

TEST_F(AnimScriptTest, LayerVisibilityAndFramesOverTime)
{
    script_.LoadState("data/anim.ini", "Work");
    script_.Play("Work", 0);
    const AnimLayer& a = Layer("LayerA");
    const AnimLayer& b = Layer("LayerB");
    struct Row {
        int at;
        bool bShows;
        int aFrame;
        int bFrame;
    };
    // B shows in the second half of the cycle, its animation stretched over that half.
    const Row rows[] = {
        {0, false, 0, 0},
        {250, false, 1, 0},
        {499, false, 1, 0},
        {500, true, 2, 0},
        {750, true, 3, 2},
        {999, true, 3, 3},
        {1000, false, 0, 0}, // the next cycle
        {1600, true, 2, 0},
    };
    int now = 0;
    for (const Row& row : rows) {
        // Update takes the time since the last call, not a point in time, so the step is the
        // difference between rows: from 499 to 500 it is 1 ms. That single step is enough to make
        // LayerB appear.
        script_.Update(row.at - now);
        now = row.at;
        EXPECT_TRUE(script_.LayerShows(a)) << row.at;
        EXPECT_EQ(script_.LayerShows(b), row.bShows) << row.at;
        int frame = -1;
        ASSERT_TRUE(script_.LayerFrame(a, &frame));
        EXPECT_EQ(frame, row.aFrame) << row.at;
        // LayerB's frame is compared only in rows where it shows, so bFrame has no meaning in the
        // others. At 750 it is 250 ms into its 500 ms window, half of four frames, hence frame 2;
        // at 999 it is still on frame 3.
        if (row.bShows) {
            ASSERT_TRUE(script_.LayerFrame(b, &frame));
            EXPECT_EQ(frame, row.bFrame) << row.at;
        }
    }
    int frame = -1;
    // Without an animation there is no frame to give, and the call reports that by returning
    // false.
    EXPECT_FALSE(script_.LayerFrame(Layer("LayerMissing"), &frame));
}

TEST_F(AnimScriptTest, PlayWithAPeriodRunsOnce)
{
    script_.LoadState("data/anim.ini", "Work");
    // The length given here replaces the state's own 1000 ms, so the end comes at 3000 and not at
    // the first cycle.
    script_.Play("Work", 3000);
    int fired = 0;
    int firedAt = -1;
    // t is the time reached after the step, so the 30th step gives firedAt = 3000. The loop runs
    // 20 steps further to show that the end is reported once and not again.
    for (int t = 100; t <= 5000; t += 100) {
        if (script_.Update(100)) {
            ++fired;
            firedAt = t;
        }
    }
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(firedAt, 3000);
    EXPECT_TRUE(script_.clock.IsStopped());

    // Period 0: the state's own period, repeating.
    script_.Play("Work", 0);
    fired = 0;
    // Thirty steps of 100 ms cover three cycles of 1000 ms, and Update returns true at the end of
    // each cycle.
    for (int t = 0; t < 3000; t += 100) {
        fired += script_.Update(100) ? 1 : 0;
    }
    EXPECT_EQ(fired, 3);
    script_.Play("", 0); // nothing for an empty name
    EXPECT_EQ(script_.currentState, NameKeyOf("Work"));
}

TEST_F(AnimScriptTest, SyncSoundsPlayOncePerCycleOnTheirFrame)
{
    script_.LoadState("data/anim.ini", "Work");
    script_.soundX = 0;
    script_.Play("Work", 0);
    // 3000 ms are three cycles, run in 120 steps. LayerB stays on frame 2 for 125 ms, or five
    // steps, and its sound must still play only once in that time.
    std::vector<int> plays = RunCounting(3000);
    // 0: layer A frame 2, once a cycle although the frame lasts ten steps; 1: num 0 never plays;
    // 2: the layer without an animation has no frame, so never; 3: layer B frame 2, once a cycle.
    EXPECT_EQ(plays, (std::vector<int>{3, 0, 0, 3}));
    // Both sync sounds name "tick", yet one plays and the other does not: each has a playable copy
    // of its own.
    EXPECT_TRUE(sndIsPlaying(Sync(0).sound));
    EXPECT_FALSE(sndIsPlaying(Sync(1).sound));
}

TEST_F(AnimScriptTest, NoSyncSoundsWhileHiddenMutedOrSilent)
{
    script_.LoadState("data/anim.ini", "Work");
    struct Case {
        uint8_t hidden;
        uint8_t soundsOn;
        float volume;
    };
    // Each row breaks just one of the conditions for a sound: the script is hidden, its sounds are
    // off, or its volume is zero.
    const Case cases[] = {{1, 1, 1.0f}, {0, 0, 1.0f}, {0, 1, 0.0f}};
    for (const Case& c : cases) {
        script_.hidden = c.hidden;
        script_.soundsOn = c.soundsOn;
        script_.volume = c.volume;
        // Play starts the state again for each case. One full cycle follows, in which sounds 0 and
        // 3 would otherwise play once each.
        script_.Play("Work", 0);
        EXPECT_EQ(RunCounting(1000), (std::vector<int>{0, 0, 0, 0}));
    }
    // Stopped: nothing either.
    script_.hidden = 0;
    // The settings go back to audible values so that only the stopped clock can explain the
    // silence.
    script_.soundsOn = 1;
    script_.volume = 1.0f;
    script_.clock.Stop();
    EXPECT_EQ(RunCounting(1000), (std::vector<int>{0, 0, 0, 0}));
}

TEST_F(AnimScriptTest, FadingLowersTheVolumeToZero)
{
    script_.fading = 1;
    // Each update of 25 ms takes 0.01 away, so three leave 0.02. Two of the next five reach zero
    // and the other three must stay there, which the exact comparison with 0 checks. No state is
    // loaded, so fading does not depend on one.
    script_.volume = 0.05f;
    for (int i = 0; i < 3; ++i) {
        script_.Update(25);
    }
    EXPECT_NEAR(script_.volume, 0.02f, 1e-5);
    for (int i = 0; i < 5; ++i) {
        script_.Update(25);
    }
    EXPECT_EQ(script_.volume, 0.0f);
}

TEST_F(AnimScriptTest, ClearDropsEverything)
{
    script_.LoadState("data/anim.ini", "Work");
    // The count is taken after loading, so it includes the copies that belong to the four sync
    // sounds of "Work".
    int before = sndCount();
    script_.Play("Work", 0);
    script_.Clear();
    EXPECT_TRUE(script_.layers.empty());
    EXPECT_TRUE(script_.states.empty());
    EXPECT_TRUE(script_.clock.IsStopped());
    // Finished sounds are collected before counting, so that a copy already given up but not yet
    // freed does not spoil the number.
    sndFreeFinished();
    EXPECT_EQ(sndCount(), before - 4); // the four playable copies are gone
    // 2000 ms would complete two cycles of "Work", but with the script cleared there is nothing
    // left to report.
    EXPECT_FALSE(script_.Update(2000));
}

TEST_F(AnimScriptTest, DrawLayersByRangeOffsetAndTint)
{
    // The renderer and the image must be there before the state is loaded, because looking up a
    // layer's animation loads its frames and those need atlas pages.
    StartRenderer();
    WriteStrip("data/strip.tga", 4);
    script_.LoadState("data/anim.ini", "Show");
    ASSERT_NE(Layer("Front").animation->sprite, nullptr);
    grBeginScene();
    // Runs a draw and returns the quads it added to the renderer's log, leaving out other kinds of
    // call. The pointers lead into the log, which may move its elements as it grows, so a result
    // should be read before the next draw.
    auto drawn = [&](auto&& draw) {
        size_t mark = Harness().log->calls.size();
        draw();
        std::vector<const gfx::RecordedCall*> quads;
        for (size_t i = mark; i < Harness().log->calls.size(); ++i) {
            if (Harness().log->calls[i].kind == gfx::RecordedCall::DrawPrimitive) {
                quads.push_back(&Harness().log->calls[i]);
            }
        }
        return quads;
    };
    const PackedColor tint = PackedColor::FromArgb(0x80FF0000);
    // Stopped before Play: nothing.
    EXPECT_TRUE(drawn([&] { script_.DrawFront({100, 100}, false, 0x1E010404, tint); }).empty());

    script_.Play("Show", 0);
    script_.Update(100);
    auto front = drawn([&] { script_.DrawFront({100, 100}, false, 0x1E010404, tint); });
    ASSERT_EQ(front.size(), 2u); // "Front" and the additive "Additive"
    // position + layer offset + state offset, centred on the 8 x 8 frame.
    EXPECT_FLOAT_EQ(front[0]->vertices[0].x + 0.5f, 100 + 1 + 10 - 4);
    EXPECT_FLOAT_EQ(front[0]->vertices[0].y + 0.5f, 100 + 2 + 20 - 4);

    // With the flag set, "Front" is drawn once plainly and once in the tint, which gives three
    // quads together with "Additive". The tinted one follows directly after the plain one, at
    // index 1.
    auto tinted = drawn([&] { script_.DrawFront({100, 100}, true, 0x1E010404, tint); });
    ASSERT_EQ(tinted.size(), 3u); // the additive layer is not drawn a second time
    EXPECT_EQ(tinted[1]->vertices[0].diffuse, 0x80FF0000u);

    // Only "Back" has a negative layer number, so it is the one layer drawn behind.
    auto back = drawn([&] { script_.DrawBack({100, 100}, false, 0x1E010404, tint); });
    EXPECT_EQ(back.size(), 1u);

    script_.hidden = 1;
    EXPECT_TRUE(drawn([&] { script_.DrawFront({100, 100}, false, 0x1E010404, tint); }).empty());
    grEndScene();
}
