/*
 * Loads a fireworks show from generated ini text, launches it and steps it in fixed time slices,
 * then compares bursts, rockets, sounds and draws with values worked out beforehand. Show()
 * composes the ini, ShowWorld stores it beside two particle files and loads it, and the tests go
 * on through Launch, repeated Update calls and the end of the show. Burst points and rocket lines
 * draw on the global RandomSeed, so a prediction made with Lcg must take its numbers in the same
 * order as the show.
 */
#include "effects/FireWorks.h"
#include "effects/CascadeEffect.h"
#include "effects/MovingEffect.h"
#include "engine/sound/Sound.h"
#include "support/SoundFixtures.h"
#include "unit/effects/EffectsTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace effects_test;
using FxManager::cFireWorks;

namespace {

constexpr const char* kIni = "data/fx/fireworks.ini";

// Bursts of one short emitter each, rockets of an endless one.
std::string Show(int effects, int rockets, int iterations, float delay, int multiplier)
{
    std::string text = "[show]\nboundX=100\nboundY=50\neffectsCount=" + std::to_string(effects)
        + "\nrocketsCount=" + std::to_string(rockets) + "\niterationsCount=" + std::to_string(iterations)
        + "\ndelay=" + std::to_string(delay) + "\nmultiplier=" + std::to_string(multiplier) + "\n"
        + "[rocket]\npath=data/fx/steady.psi\namplitude=10\nfrequency=2\n";
    // Burst 0 gets the section [showTwinFx0] with fxCount=1 and its single effect in
    // [showTwinFx0Fx0]; three effects therefore run up to [showTwinFx2Fx0].
    for (int i = 0; i < effects; ++i) {
        text += "[showTwinFx" + std::to_string(i) + "]\nfxCount=1\n[showTwinFx" + std::to_string(i)
            + "Fx0]\npath=data/fx/short.psi\ndelay=-1\n";
    }
    return text;
}

// Supplies the two particle files that Show() names. Both emit 25 particles a second; the rocket's
// has lifetime -1 and the burst's ends after 0.05 s. Declare it before the show, so that the
// working folder outlives it.
struct ShowWorld : EffectsWorld {
    ShowWorld()
    {
        Info("data/fx/steady.psi", InfoBytes::Steady(25, -1));
        Info("data/fx/short.psi", InfoBytes::Steady(25, 0.05f));
    }
    // Write also empties the ini cache, so a later Load reads the new text and not the sections of
    // an earlier one.
    void Load(cFireWorks& show, const std::string& text)
    {
        Write(kIni, text);
        show.Load(kIni, "show");
    }
};

// The four numbers of a rocket's random line.
void RocketLine(Lcg& lcg)
{
    // The values are thrown away because only the position in the random sequence matters:
    // skipping one would shift every burst point predicted afterwards.
    for (int i = 0; i < 4; ++i) {
        lcg.Next();
    }
}

} // namespace

TEST(FireWorks, LoadBuildsBurstsTimesTheMultiplierAndTheRockets)
{
    ShowWorld w;
    cFireWorks show;
    // Three bursts times multiplier 2 give six, so burst 3 is the copy of burst 0. Rockets are not
    // multiplied and stay at two.
    w.Load(show, Show(3, 2, 1, 0.1f, 2));
    EXPECT_EQ(show.BurstCount(), 6);
    EXPECT_EQ(show.RocketCount(), 2);
    EXPECT_FLOAT_EQ(show.Delay(), 0.1f);
    EXPECT_EQ(show.BoundX(), 100.0f);
    // The copies are bursts of their own.
    EXPECT_NE(show.Burst(3)->At(0)->Emitter(), show.Burst(0)->At(0)->Emitter());
    EXPECT_EQ(show.Burst(3)->At(0)->Emitter()->info.lifetime, 0.05f);
    EXPECT_FALSE(show.IsRunning());
    show.Clear();
    EXPECT_EQ(show.BurstCount(), 0);
    EXPECT_EQ(show.Delay(), 0.0f);
    show.Launch(); // nothing to launch
    EXPECT_FALSE(show.IsRunning());
}

TEST(FireWorks, BurstsFireInTurnAtRandomPointsAndTheShowEndsAfterItsRounds)
{
    ShowWorld w;
    cFireWorks show;
    // 3 bursts twice over, one round, a burst every 0.1 s; a rocket every third burst.
    w.Load(show, Show(3, 2, 1, 0.1f, 2));
    RandomSeed = 4242;
    Lcg lcg{4242u};
    // The vertical number is drawn before the horizontal one, and swapping the two lines would
    // break the prediction. Lcg.Float stays below its scale, so x lies in 100..924 and y in
    // 50..718, the upper ends excluded.
    auto nextPoint = [&lcg] {
        const float y = 50.0f + lcg.Float(768.0f - 100.0f);
        const float x = 100.0f + lcg.Float(1024.0f - 200.0f);
        return FloatPoint{x, y};
    };
    show.Launch();
    // Launch fires burst 0 and starts rocket 0 at once, which takes two numbers for the point and
    // then four for the rocket.
    FloatPoint expected = nextPoint();
    RocketLine(lcg);
    EXPECT_TRUE(show.IsRunning());
    EXPECT_EQ(static_cast<uint32_t>(RandomSeed), lcg.seed);
    FloatPoint at;
    show.Burst(0)->GetPosition(at);
    EXPECT_EQ(at, expected);
    EXPECT_TRUE(show.Rocket(0)->IsMoving());
    EXPECT_FALSE(show.Rocket(1)->IsMoving());

    std::vector<int> fired = {0};
    // At 0.025 s a step and 0.1 s a burst, six bursts need about 24 steps; the limit of 200 only
    // keeps a show that never ends from hanging the test.
    for (int step = 0; step < 200 && show.IsRunning(); ++step) {
        const int before = show.Index();
        // Update returns 1 even in the step that ends the show; the 0 comes with the next call.
        EXPECT_EQ(show.Update(0.025f), 1);
        if (show.Index() != before && show.IsRunning()) {
            fired.push_back(show.Index());
            expected = nextPoint();
            if (show.Index() == 3) {
                RocketLine(lcg); // rocket 1 at burst 3
                EXPECT_TRUE(show.Rocket(1)->IsMoving());
            }
            show.Burst(show.Index())->GetPosition(at);
            EXPECT_EQ(at, expected) << "burst " << show.Index();
            EXPECT_GE(at.x, 100.0f);
            EXPECT_LT(at.x, 924.0f);
            EXPECT_GE(at.y, 50.0f);
            EXPECT_LT(at.y, 718.0f);
            EXPECT_TRUE(show.Burst(show.Index())->IsRunning());
        }
        // Checked after every step, so a number drawn between bursts, or at the final wrap, is
        // caught where it happens.
        EXPECT_EQ(static_cast<uint32_t>(RandomSeed), lcg.seed) << "step " << step;
    }
    EXPECT_EQ(fired, (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_FALSE(show.IsRunning());
    EXPECT_EQ(show.Index(), 0);
    EXPECT_EQ(show.Rounds(), 0);
    // Stopped with the kill flag: no particle left anywhere.
    for (int i = 0; i < show.BurstCount(); ++i) {
        EXPECT_FALSE(show.Burst(i)->At(0)->HasParticles());
        EXPECT_FALSE(show.Burst(i)->IsRunning());
    }
    EXPECT_FALSE(show.Rocket(0)->HasParticles());
    EXPECT_EQ(show.Update(0.025f), 0);
    // A new show may start.
    show.Launch();
    EXPECT_TRUE(show.IsRunning());
}

TEST(FireWorks, LaunchIsIgnoredWhileAShowRuns)
{
    ShowWorld w;
    cFireWorks show;
    w.Load(show, Show(2, 1, 3, 0.05f, 1));
    show.Launch();
    // A launch draws random numbers, so an unchanged seed shows that the second call returned
    // before placing anything.
    const int32_t seed = RandomSeed;
    show.Launch();
    EXPECT_EQ(RandomSeed, seed);
    show.Update(0.05f);
    EXPECT_EQ(show.Index(), 1);
    show.Launch();
    EXPECT_EQ(show.Index(), 1);
    show.Stop(false);
    EXPECT_FALSE(show.IsRunning());
    EXPECT_EQ(show.Index(), 0);
    EXPECT_TRUE(show.BoomTimer().IsStopped());
}

TEST(FireWorks, RoundsCountEveryWrapOfTheBursts)
{
    ShowWorld w;
    cFireWorks show;
    w.Load(show, Show(2, 1, 3, 0.05f, 1));
    show.Launch();
    int bursts = 1;
    int updates = 0;
    while (show.IsRunning() && updates < 1000) {
        const int before = show.Index();
        show.Update(0.025f);
        // The count starts at 1 for the burst fired by Launch. The final wrap also changes the
        // index, but by then the show has stopped, so it is not counted.
        bursts += show.IsRunning() && show.Index() != before;
        ++updates;
    }
    // Three rounds of two bursts, a burst every two updates; the wrap to the fourth round ends it.
    EXPECT_EQ(bursts, 6);
    EXPECT_EQ(updates, 12);
}

TEST(FireWorks, TheBoomSoundsAtMostEvery1500Ms)
{
    ShowWorld w;
    w.Write("data/snd/sounds.ini", "[main]\nmaxvolume=1\n[FireWorksBoom]\nname=data/snd/boom.wav\n");
    w.Write(
        "data/snd/boom.wav", testing_support::WavBytes(1, 22050, 16, testing_support::RampPcm(1, 16, 2205)));
    ASSERT_TRUE(sndInitHeadless(false));
    sndSetChannelVolume(1.0f, 0);
    sndLoadScript("data/snd/sounds.ini");

    cFireWorks show;
    // A burst every 0.2 s for 8 rounds of 3: 4.8 s of show.
    w.Load(show, Show(3, 1, 8, 0.2f, 1));
    int before = sndCount();
    show.Launch();
    std::vector<int> booms;
    if (sndCount() > before) {
        booms.push_back(0);
    }
    // The loop variable is the show time in ms after the Update in its body, which puts a boom
    // heard during the first step at 25.
    for (int ms = 25; show.IsRunning(); ms += 25) {
        before = sndCount();
        show.Update(0.025f);
        if (sndCount() > before) {
            booms.push_back(ms);
        }
    }
    sndDone();
    ASSERT_FALSE(booms.empty());
    // The boom at 0 blocks the bursts up to 1400, and the one at 1600 those up to 3000. The next
    // chance after 3200 would be 4800, when the 24 bursts are over.
    EXPECT_EQ(booms.front(), 0);
    // Bursts at 200 ms steps: the first after the timer ran out is at 1600.
    EXPECT_EQ(booms, (std::vector<int>{0, 1600, 3200}));
    for (size_t i = 1; i < booms.size(); ++i) {
        EXPECT_GE(booms[i] - booms[i - 1], cFireWorks::kBoomPeriod);
    }
}

TEST(FireWorks, ShowsWithoutRoundsOrWithOddRocketCountsStillEnd)
{
    struct Case {
        int effects, rockets, iterations;
        const char* logged;
        int bursts; // fired until the end
        float delay = 0.05f;
    };
    // Each row's text must turn up in the error log, and the burst count shows which value was
    // really used.
    const Case cases[] = {
        // No rounds would be an endless show: one round is played.
        {2, 1, 0, "iterationsCount 0", 2},
        {2, 1, -3, "iterationsCount -3", 2},
        // The won level waits for the show: a damaged count is held to 32 rounds of 2 bursts.
        {2, 1, 2147483647, "[show] iterationsCount = 2147483647 is outside 0..32; 32 is used", 64},
        // Nor may a burst wait for weeks: the delay is held to 10 s.
        {2, 1, 1, "[show] delay = 1e+09 is outside 0..10; 10 is used", 2, 1.0e9f},
        // No rockets, or more rockets than bursts, have no schedule of their own.
        {2, 0, 1, "0 rockets", 2},
        {2, 3, 1, "3 rockets for 2 bursts", 2},
    };
    for (const Case& c : cases) {
        ShowWorld w;
        cFireWorks show;
        w.Load(show, Show(c.effects, c.rockets, c.iterations, c.delay, 1));
        EXPECT_GE(show.IterationsCount(), 1);
        show.Launch();
        int bursts = 1;
        // The slowest row waits 10 s for each of two bursts, which is 800 steps of 0.025 s, so
        // 1200 leaves room for it.
        for (int step = 0; step < 1200 && show.IsRunning(); ++step) {
            const int before = show.Index();
            show.Update(0.025f);
            bursts += show.IsRunning() && show.Index() != before;
        }
        EXPECT_FALSE(show.IsRunning()) << c.logged;
        EXPECT_EQ(bursts, c.bursts) << c.logged;
        EXPECT_NE(w.ErrorLog().find(c.logged), std::string::npos) << c.logged;
    }
}

TEST(FireWorks, MoreRocketsThanBurstsFlyOnePerBurst)
{
    ShowWorld w;
    cFireWorks show;
    // Two bursts divided among three rockets would give a spacing of zero; here rocket 1 has to
    // start with burst 1 while rocket 2 stays down.
    w.Load(show, Show(2, 3, 1, 0.05f, 1));
    show.Launch();
    EXPECT_TRUE(show.Rocket(0)->IsMoving());
    show.Update(0.025f);
    show.Update(0.025f); // burst 1
    EXPECT_EQ(show.Index(), 1);
    EXPECT_TRUE(show.Rocket(1)->IsMoving());
    EXPECT_FALSE(show.Rocket(2)->IsMoving());
}

TEST(FireWorks, DrawsBurstsThenRockets)
{
    ShowWorld w;
    cFireWorks show;
    // The delay of 10 s keeps the show on burst 0, and 0.04 s at 25 particles a second yields one
    // particle per emitter, hence one quad for the burst and one for the rocket.
    w.Load(show, Show(1, 1, 5, 10.0f, 1));
    show.Launch();
    show.Update(0.04f);
    FloatPoint burst;
    show.Burst(0)->GetPosition(burst);
    // Empties the record, so that only the quads of the following Draw are counted.
    w.Draws();
    show.Draw();
    auto draws = w.Draws();
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_NEAR(CentreX(draws[0]), burst.x, 2.0f);
    EXPECT_NEAR(CentreY(draws[0]), burst.y, 2.0f);
    EXPECT_NEAR(CentreX(draws[1]), show.Rocket(0)->Emitter()->At(0).x, 1e-3f);
}
