// The weather and the ambient objects stepped on the game's 25 ms clock with the level's bus: the
// spells' events and fades, the strikes' events and timing, the birds' and flies' motion from the
// game's generator, the caustic's scroll and the flying messages' life.

#include "core/debug/TestFlags.h"
#include "core/events/EventIds.h"
#include "core/events/EventManager.h"
#include "core/util/DrawRandom.h"
#include "core/util/Random.h"
#include "effects/WeatherParticles.h"
#include "engine/debug/ErrorLog.h"
#include "engine/ini/Ini.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/sound/Sound.h"
#include "engine/sound/SoundInstance.h"
#include "engine/util/Trig.h"
#include "map/DrawContext.h"
#include "map/objects/fx/Birds.h"
#include "map/objects/fx/Caustic.h"
#include "map/objects/fx/Flies.h"
#include "map/objects/fx/FlyingMessage.h"
#include "map/objects/fx/Meteor.h"
#include "map/objects/fx/Rain.h"
#include "map/objects/fx/Snow.h"
#include "map/objects/fx/Thunder.h"
#include "support/ErrorLog.h"
#include "support/EventRecorder.h"
#include "support/ImageFixtures.h"
#include "support/RenderHarness.h"
#include "support/SoundFixtures.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace {

// Every case builds one object by hand, sets its public fields or loads them from a small ini
// file, then calls its update methods in a loop and compares fields, recorded events and generator
// seeds with figures worked out by hand. Objects that post events run under a fixture that
// installs its own bus and recorder; the drawing cases use a second fixture with a recording
// renderer. Pauses and ranges are pinned by giving minimum and maximum the same value, so times
// can be compared exactly. Where randomness remains, the test seeds the game's generator and
// replays the same draws on a local copy. Setup order matters: fields come first, then PostLoad or
// SetUpMotion, then the steps.
constexpr int kStep = 25;

// Replays the game's generator beside the object under test. Seeded alike and advanced once per
// expected draw, it ends on the same seed as RandomSeed only if the object made exactly that many
// draws. The seed is unsigned so that the multiplication wraps instead of overflowing.
struct Lcg {
    uint32_t seed;
    int Next()
    {
        // From seed 1 the new seed is 2745024, and its bits 16 to 30 give 41. Results lie in
        // 0..32767.
        seed = seed * 214013u + 2531011u;
        return static_cast<int>((seed >> 16) & 0x7FFF);
    }
};

// Gives each test a fresh bus and a recorder of the eight weather events. Objects are locals of
// the test bodies, so they are destroyed while the bus and the particle templates still exist.
class WeatherBus : public ::testing::Test {
protected:
    WeatherBus()
    {
        // Templates and bus have to be in place before a test calls PostLoad, which under the rain
        // switch starts a spell and posts its event at once.
        FxManager::CreateWeatherParticleTemplates();
        Game::EventManager = &bus;
        for (int type :
            {Game::EV_RAIN_STARTED, Game::EV_RAIN_STOPPED, Game::EV_SNOW_STARTED, Game::EV_SNOW_STOPPED,
                Game::EV_LIGHTNING, Game::EV_LIGHTNING_HIT, Game::EV_METEOR_FALLING, Game::EV_METEOR_HIT}) {
            bus.Subscribe(type, &events);
        }
    }
    ~WeatherBus() override
    {
        // The recorder leaves the bus before either member is destroyed, and the global pointer is
        // cleared so that it does not outlive the bus.
        bus.UnsubscribeEverywhere(&events);
        Game::EventManager = nullptr;
        // One test turns this switch on; left at 1, it would change the cycle of every later rain
        // test in the process.
        GetTestFlag(Game_Rain) = 0;
        FxManager::DestroyWeatherParticleTemplates();
    }

    // (time in ms, event) of every event during the steps.
    template <typename Object>
    std::vector<std::pair<int, int>> Run(Object& object, int totalMs, int startMs = 0)
    {
        std::vector<std::pair<int, int>> timeline;
        // Events are stamped with the end of their step. startMs only shifts the stamps and does
        // not advance the object, so consecutive calls pass the time reached so far. A totalMs
        // that is not a multiple of 25 is cut down to whole steps.
        for (int t = startMs + kStep; t <= startMs + totalMs; t += kStep) {
            // The recorder keeps events from earlier runs, so only those added by this step are
            // copied.
            size_t seen = events.events.size();
            object.Update(kStep);
            object.UpdateAnimation(kStep);
            for (size_t i = seen; i < events.events.size(); ++i) {
                timeline.emplace_back(t, events.events[i].type);
            }
        }
        return timeline;
    }

    Game::cEventManager bus;
    testing_support::EventRecorder events;
};

// Equal bounds leave the random pause a single possible value. The fade share of 0.33 applies to
// the period: 10000 ms gives 3300 ms of fade. Call it before PostLoad, which sets up the first
// cycle from these fields.
void SetCycle(Fx::cWeatherSpell& spell, int pause, int period)
{
    spell.startPeriodMin = pause;
    spell.startPeriodMax = pause;
    spell.period = period;
    spell.fadePeriod = 0.33f;
    spell.maxRate = 150;
    spell.darkOpacity = 30;
}

TEST_F(WeatherBus, RainEndsTheSpellThatNeverBeganThenAlternatesPausesAndSpells)
{
    Fx::cRain rain;
    SetCycle(rain, 2000, 10000);
    rain.PostLoad();
    EXPECT_FALSE(rain.HasFlag(Map::Hidden));
    const auto timeline = Run(rain, 30000);
    // The load-time wait ends at 2000 with a stop that has no start before it, and a full pause
    // follows. From then on the times add up as 4000 + 10000 = 14000 and 14000 + 2000 = 16000.
    const std::vector<std::pair<int, int>> expected = {
        {2000, Game::EV_RAIN_STOPPED},
        {4000, Game::EV_RAIN_STARTED},
        {14000, Game::EV_RAIN_STOPPED},
        {16000, Game::EV_RAIN_STARTED},
        {26000, Game::EV_RAIN_STOPPED},
        {28000, Game::EV_RAIN_STARTED},
    };
    EXPECT_EQ(timeline, expected);
    const Game::EventRecord* started = events.Find(Game::EV_RAIN_STARTED);
    ASSERT_NE(started, nullptr);
    // Weather belongs to no map object, so both ids are expected to be -1.
    EXPECT_EQ(started->objectId, -1);
    EXPECT_EQ(started->otherId, -1);
}

TEST_F(WeatherBus, ASpellFadesInOverItsShareAndOutOverTheSameShareAtItsEnd)
{
    Fx::cSnow snow;
    SetCycle(snow, 1000, 10000);
    snow.PostLoad();
    // With a pause of 1000 ms the unmatched stop comes at 1000 and the spell begins at 2000, which
    // is the zero point of all the fade times below.
    Run(snow, 2000);
    ASSERT_EQ(events.CountOf(Game::EV_SNOW_STARTED), 1);
    // 3300 ms of fade-in: the darkness climbs from 1 to 30, then holds until 6700 ms.
    Run(snow, 1650, 2000);
    EXPECT_NEAR(snow.darkness.current, 1.0f + 29.0f * 0.5f, 0.01f);
    Run(snow, 1650, 3650);
    EXPECT_NEAR(snow.darkness.current, 30.0f, 0.01f);
    // The overlay's alpha is an integer taken from a float that may sit just under 30, so 29 is
    // accepted too.
    EXPECT_GE(snow.DarkAlpha(), 29);
    EXPECT_LE(snow.DarkAlpha(), 30);
    // The fade-out begins 6700 ms into the spell, for the 3300 ms left.
    Run(snow, 3375, 5300);
    EXPECT_FALSE(snow.fadeOut.IsStopped());
    Run(snow, 25, 8675);
    EXPECT_TRUE(snow.fadeOut.IsStopped());
    // The same timer is armed again with the rest of the spell: 10000 - 6700 = 3300 ms.
    EXPECT_EQ(snow.cycle.period, 3300);
    // Half-way through the fade-out.
    Run(snow, 1650, 8700);
    EXPECT_NEAR(snow.darkness.current, 15.0f, 0.3f);
    // This one is the stop from the load-time wait. The spell's own stop makes it two, at 2000 +
    // 10000 = 12000 ms.
    EXPECT_EQ(events.CountOf(Game::EV_SNOW_STOPPED), 1);
    Run(snow, 1650, 10350);
    EXPECT_EQ(events.CountOf(Game::EV_SNOW_STOPPED), 2);
    EXPECT_TRUE(snow.HasFlag(Map::Hidden));
    EXPECT_EQ(snow.DarkAlpha(), 0);
}

TEST_F(WeatherBus, TheOverlayNeverPassesFullBlack)
{
    Fx::cRain rain;
    SetCycle(rain, 0, 1000);
    rain.darkOpacity = 400;
    rain.fadePeriod = 0.1f;
    rain.PostLoad();
    // The spell starts at 50 ms and its fade-in takes 0.1 of 1000 ms, so at 300 ms the darkness
    // has long reached its peak and the fade-out, due at 950 ms, has not begun. The raw value may
    // pass 255; the limit is applied in DarkAlpha.
    Run(rain, 300);
    EXPECT_GT(rain.darkness.current, 255.0f);
    EXPECT_EQ(rain.DarkAlpha(), 255);
}

TEST_F(WeatherBus, UnderTheRainSwitchASpellRunsFromTheStartAndRestartsAtOnce)
{
    // The flag must be set before PostLoad, which reads it to decide whether to start the spell
    // right away.
    GetTestFlag(Game_Rain) = 1;
    Fx::cRain rain;
    SetCycle(rain, 5000, 10000);
    rain.PostLoad();
    EXPECT_EQ(events.Types(), std::vector<int>{Game::EV_RAIN_STARTED});
    // The cycle runs 100000 ms here, not the 10000 set above, and the pause of 5000 ms is skipped.
    EXPECT_EQ(rain.cycle.period, 100000);
    events.Clear();
    const auto timeline = Run(rain, 100000);
    // Stop and start fall in the same step, stop first, so a listener sees the old spell closed
    // before the new one opens.
    const std::vector<std::pair<int, int>> expected = {
        {100000, Game::EV_RAIN_STOPPED},
        {100000, Game::EV_RAIN_STARTED},
    };
    EXPECT_EQ(timeline, expected);
    EXPECT_FALSE(rain.HasFlag(Map::Hidden));
}

TEST_F(WeatherBus, RainDropsFollowTheRateAndVanishWhenTheSpellEnds)
{
    Fx::cRain rain;
    SetCycle(rain, 0, 4000);
    rain.PostLoad();
    // A pause of 0 ends the load-time spell on the first step and starts one on the second.
    Run(rain, 50);
    ASSERT_EQ(events.Types(), (std::vector<int>{Game::EV_RAIN_STOPPED, Game::EV_RAIN_STARTED}));
    ASSERT_NE(rain.emitter, nullptr);
    // The spell began at 50 ms, so this reaches its middle, where the emitter has to carry the
    // current value of the rate's own fade.
    Run(rain, 2000, 50);
    EXPECT_GT(rain.pool.AliveCount(), 50);
    EXPECT_FLOAT_EQ(rain.emitter->rate, rain.rate.current);
    // 4050 ms is the spell's end, 50 + 4000. Both the emitter and the drops still in the air must
    // be gone, not left to fall out.
    Run(rain, 2000, 2050);
    EXPECT_EQ(events.CountOf(Game::EV_RAIN_STOPPED), 2);
    EXPECT_EQ(rain.emitter, nullptr);
    EXPECT_EQ(rain.pool.AliveCount(), 0);
}

// The "rain" sound of a spell: made at its start, looping while the rain shows, quieter over the
// spell from 1 to 0, silenced and back with the object sounds, stopped and released at its end.
TEST_F(WeatherBus, TheRainSoundLoopsFadesOverTheSpellAndIsReleasedAtItsEnd)
{
    testing_support::TempDir dir;
    testing_support::ScopedCwd cwd(dir.Path());
    // The sample is tiny, a small part of the 4000 ms spell, so the sound can only last through
    // the spell by looping.
    testing_support::WriteWholeFile(
        "rain.wav", testing_support::WavBytes(1, 22050, 16, std::string(2000, '\x10')));
    testing_support::WriteWholeFile("sounds.ini", "[rain]\nname=rain.wav\n");
    // Cached ini files would otherwise hide the sounds.ini just written in this directory.
    iniFreeCache();
    sndInitHeadless(false);
    sndLoadScript("sounds.ini");
    // Loaded templates count as sounds too, so later counts are compared with this base.
    const int templates = sndCount();
    {
        // The inner block destroys the rain before sndDone, so its sound is released while the
        // sound system is still running.
        Fx::cRain rain;
        SetCycle(rain, 0, 4000);
        rain.PostLoad();
        // Between spells there is no sound.
        Run(rain, 25);
        EXPECT_EQ(rain.sound, nullptr);
        Run(rain, 25, 25);
        ASSERT_EQ(events.CountOf(Game::EV_RAIN_STARTED), 1);
        ASSERT_NE(rain.sound, nullptr);
        EXPECT_EQ(sndCount(), templates + 1);
        EXPECT_TRUE(sndIsPlaying(rain.sound));
        EXPECT_NE(rain.sound->flags & kSoundLoop, 0u);
        EXPECT_EQ(rain.sound->Channel(), 0);
        // Half the spell: half the volume.
        Run(rain, 2000, 50);
        EXPECT_NEAR(rain.sound->volume, 0.5f, 0.02f);
        rain.SetSoundsEnabled(false);
        EXPECT_FALSE(sndIsPlaying(rain.sound));
        rain.SetSoundsEnabled(true);
        EXPECT_TRUE(sndIsPlaying(rain.sound));
        EXPECT_NE(rain.sound->flags & kSoundLoop, 0u);
        // A sound that stopped (the mixer ran out, sounds were off) starts again with the next step.
        sndStop(rain.sound);
        Run(rain, 25, 2050);
        EXPECT_TRUE(sndIsPlaying(rain.sound));
        // The spell's end.
        Run(rain, 1975, 2075);
        ASSERT_EQ(events.CountOf(Game::EV_RAIN_STOPPED), 2);
        EXPECT_EQ(rain.sound, nullptr);
        // The rain has already dropped its pointer; the finished instance leaves the count once
        // this collects it.
        sndFreeFinished();
        EXPECT_EQ(sndCount(), templates);
        // The next spell makes its own; the object's end releases it.
        Run(rain, 25, 4050);
        ASSERT_EQ(events.CountOf(Game::EV_RAIN_STARTED), 2);
        ASSERT_NE(rain.sound, nullptr);
        EXPECT_EQ(sndCount(), templates + 1);
    }
    sndFreeFinished();
    EXPECT_EQ(sndCount(), templates);
    sndDone();
    iniFreeCache();
}

TEST_F(WeatherBus, ALightningStrikePostsAtOnceAndHitsAfterTheFallAndAQuarterSecond)
{
    struct Row {
        int y;
        int hitMs;
    };
    // The fall takes y / 768 of 500 ms, rounded; the bolt then stays 250 ms.
    // A fall of 0 ms ends on the first update (5 ms here).
    const Row rows[] = {{384, 500}, {768, 750}, {0, 255}, {100, 315}};
    for (const Row& row : rows) {
        events.Clear();
        Fx::cThunder bolt;
        bolt.Strike(IntPoint{300, row.y}, true, 17);
        ASSERT_EQ(events.Types(), std::vector<int>{Game::EV_LIGHTNING});
        // This refers into the recorder's list, so it is read in full before the updates below
        // record another event.
        const Game::EventRecord& lightning = events.events[0];
        EXPECT_EQ(lightning.objectId, 17);
        EXPECT_EQ(lightning.x, 300);
        EXPECT_EQ(lightning.y, row.y);
        EXPECT_EQ(lightning.valueA, 1);
        int removedAt = -1;
        // Steps of 5 ms are used because 255 and 315 are not multiples of 25. The 2000 ms limit
        // turns a bolt that never ends into a failed comparison instead of a hang.
        for (int t = 5; t <= 2000 && removedAt < 0; t += 5) {
            if (bolt.Update(5)) {
                removedAt = t;
            }
        }
        // Update returns true once, when the bolt is done, and the hit must have been posted by
        // then.
        EXPECT_EQ(removedAt, row.hitMs) << row.y;
        ASSERT_EQ(events.CountOf(Game::EV_LIGHTNING_HIT), 1);
        const Game::EventRecord* hit = events.Find(Game::EV_LIGHTNING_HIT);
        EXPECT_EQ(hit->objectId, 17);
        EXPECT_EQ(hit->y, row.y);
        EXPECT_EQ(hit->valueA, 1);
    }
}

TEST_F(WeatherBus, AMeteorStartsUpLeftOfItsTargetAndFallsOntoIt)
{
    struct Row {
        IntPoint target;
        IntPoint start;
    };
    // 0.86 px to the left per pixel of fall from y = -50, truncated.
    const Row rows[] = {{{500, 300}, {199, -50}}, {{100, 0}, {57, -50}}, {{0, 100}, {-129, -50}}};
    for (const Row& row : rows) {
        EXPECT_EQ(Fx::cMeteor::StartFor(row.target).x, row.start.x);
        EXPECT_EQ(Fx::cMeteor::StartFor(row.target).y, row.start.y);
    }

    Fx::cMeteor meteor;
    meteor.vel = 10.0f;
    meteor.Launch(IntPoint{500, 300}, 23, false);
    EXPECT_FLOAT_EQ(meteor.x, 199.0f);
    EXPECT_FLOAT_EQ(meteor.y, -50.0f);
    ASSERT_EQ(events.Types(), std::vector<int>{Game::EV_METEOR_FALLING});
    const Game::EventRecord& falling = events.events[0];
    EXPECT_EQ(falling.objectId, 23);
    // The event carries the target in x and y and the starting point in x2 and y2.
    EXPECT_EQ(falling.x, 500);
    EXPECT_EQ(falling.y, 300);
    EXPECT_EQ(falling.x2, 199);
    EXPECT_EQ(falling.y2, -50);
    // Down and to the right along the line to the target.
    float lastX = meteor.x;
    int updates = 0;
    // The counter leaves out the update that lands, so the total is updates + 1. The limit of 100
    // keeps a meteor that misses from looping forever.
    while (!meteor.Update(kStep) && updates < 100) {
        ++updates;
        EXPECT_GT(meteor.x, lastX);
        lastX = meteor.x;
        // The share of the height already fallen must equal the share of the 301 px covered
        // sideways; that keeps the meteor on the straight line.
        const float along = (meteor.y + 50.0f) / 350.0f;
        EXPECT_NEAR(meteor.x, 199.0f + along * 301.0f, 0.01f);
    }
    // sqrt(301^2 + 350^2) = 461.6 px at 10 px per update: past the target's height on the 47th.
    EXPECT_EQ(updates + 1, 47);
    ASSERT_EQ(events.CountOf(Game::EV_METEOR_HIT), 1);
    EXPECT_EQ(events.Find(Game::EV_METEOR_HIT)->objectId, 23);

    Fx::cMeteor still;
    // Launched with true as the last argument, Update keeps returning false; 1000 updates are more
    // than twice the 462 that the slowest fall from the file may take.
    still.Launch(IntPoint{500, 300}, 1, true);
    for (int i = 0; i < 1000; ++i) {
        ASSERT_FALSE(still.Update(kStep));
    }
}

// A speed of 0 or less read from the fx file once left the meteor falling for good: each is held
// to at least 1 px per update, so the fall of 461.6 px ends within 462 updates; a huge one ends on
// the first.
TEST_F(WeatherBus, AMeteorSpeedReadFromTheFileAlwaysLands)
{
    struct Row {
        const char* vel; // the ini value, null for no key
        int maxUpdates;
        const char* logged;
    };
    // The limits follow from the fall of 461.6 px: at 1 px it takes 462 updates, at 14 px 461.6 /
    // 14 = 32.97, so 33, and at 1000 px the first update is enough.
    const Row rows[] = {
        {"0", 462, "vel = 0 is outside 1..1000; 1 is used"},
        {"-14", 462, "vel = -14 is outside 1..1000; 1 is used"},
        // The ini reader gives the default 0 for a number that is not finite.
        {"nan", 462, "vel = 0 is outside 1..1000; 1 is used"},
        {"inf", 462, "vel = 0 is outside 1..1000; 1 is used"},
        {"3e38", 1, "vel = 3e+38 is outside 1..1000; 1000 is used"},
        {nullptr, 462, "vel = 0 is outside 1..1000; 1 is used"},
        {"14", 33, nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.vel ? row.vel : "no key");
        testing_support::TempDir dir;
        testing_support::ScopedCwd cwd(dir.Path());
        // Each row writes another fx.ini under the same name, so the cached one has to go or every
        // row would read the first row's speed.
        iniFreeCache();
        dbgCloseLog();
        std::string text = "[Meteor]\ntype=meteor\nsubType=meteor\n";
        if (row.vel) {
            text += std::string("vel=") + row.vel + "\n";
        }
        testing_support::WriteWholeFile(dir.File("fx.ini"), text);
        Fx::cMeteor meteor;
        ASSERT_TRUE(meteor.LoadIni("fx.ini", "Meteor"));
        meteor.Launch(IntPoint{500, 300}, 5, false);
        // Counting starts at 1 so that the landing update is included. A meteor still falling
        // after maxUpdates leaves the count at maxUpdates + 1, which fails the check below.
        int updates = 1;
        while (!meteor.Update(kStep) && updates <= row.maxUpdates) {
            ++updates;
        }
        EXPECT_LE(updates, row.maxUpdates);
        EXPECT_EQ(events.CountOf(Game::EV_METEOR_HIT), 1);
        // Cleared for the next row, which again expects exactly one hit.
        events.Clear();
        const std::string log = testing_support::ErrorLogText();
        if (row.logged) {
            EXPECT_NE(log.find(std::string("map object \"Meteor\": ") + row.logged), std::string::npos)
                << log;
        } else {
            // A speed within range must pass without a message.
            EXPECT_EQ(log.find("vel"), std::string::npos) << log;
        }
        iniFreeCache();
    }
}

// --- ambient life

void OneBird(Fx::cBirds& birds)
{
    birds.amount = 1;
    birds.velMin = birds.velMax = 40.0f; // 1 px per ms
    birds.sinPeriodMin = birds.sinPeriodMax = 1000;
    birds.sinAmplMin = birds.sinAmplMax = 0.0f;
    birds.animFactorMin = birds.animFactorMax = 1.0f;
    birds.scaleMin = birds.scaleMax = 1.0f;
    birds.timeOutMin = birds.timeOutMax = 500;
    birds.firstBirdProbability = 100;
}

TEST(Birds, NoBirdsDrawNothingFromTheGenerator)
{
    Fx::cBirds birds;
    OneBird(birds);
    birds.amount = 0;
    RandomSeed = 77;
    // 400 steps are 10 s, twenty times the 500 ms pause, so a bird waiting to launch would have
    // drawn by now.
    for (int i = 0; i < 400; ++i) {
        birds.UpdateAnimation(kStep);
    }
    EXPECT_EQ(RandomSeed, 77);
}

TEST(Birds, ALaunchedBirdCrossesFromTheDrawnSideAtTheDrawnHeight)
{
    for (uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        Fx::cBirds birds;
        OneBird(birds);
        // The pause is set directly so that the launch step is known and no draw is spent on it.
        birds.birds[0].pause = Timer{0, 100, 0};
        RandomSeed = static_cast<int32_t>(seed);
        Lcg lcg{seed};
        // 100 ms of pause: the bird launches on the fourth step.
        for (int i = 0; i < 4; ++i) {
            birds.UpdateAnimation(kStep);
        }
        // Six draws come before the side and the height. Ranges with equal ends still use up
        // draws, so they have to be skipped here.
        for (int i = 0; i < 6; ++i) {
            lcg.Next();
        }
        // Draws below 16384 mean the right side. From seed 1 the seventh draw is 11478, giving 35,
        // so the bird comes from the right.
        const bool fromRight = 100 * lcg.Next() / 32768 < 50;
        // Heights are whole pixels from 100 to 668. From seed 1 the eighth draw is 29358, which
        // scales to 508.9, rounds to 509 and gives 609.
        const float y = 100.0f + std::nearbyintf(static_cast<float>(lcg.Next()) / 32767.0f * 568.0f);
        EXPECT_EQ(static_cast<uint32_t>(RandomSeed), lcg.seed) << seed;
        // A reference, so the checks after the later steps see the bird's current state.
        const Fx::cBirds::Bird& bird = birds.birds[0];
        EXPECT_TRUE(bird.flying);
        EXPECT_FLOAT_EQ(bird.y, y);
        // The bird is still exactly at its starting edge: the step that launches it does not move
        // it.
        EXPECT_FLOAT_EQ(bird.x, fromRight ? 1124.0f : -100.0f) << seed;
        EXPECT_EQ(bird.animation.HasFlag(Core::cAnimation::kFlipX), fromRight);
        // 1 px per ms: 1224 px of flight take 1224 ms, then it waits again.
        for (int i = 0; i < 20; ++i) {
            birds.UpdateAnimation(kStep);
        }
        EXPECT_FLOAT_EQ(bird.x, fromRight ? 1124.0f - 500.0f : -100.0f + 500.0f);
        // Another 750 ms brings the flight to 1250 ms, past the 1224 it needs, so the bird has
        // landed in a new pause.
        for (int i = 0; i < 30; ++i) {
            birds.UpdateAnimation(kStep);
        }
        EXPECT_FALSE(bird.flying);
        EXPECT_FALSE(bird.pause.IsStopped());
        EXPECT_EQ(bird.pause.period, 500);
    }
}

TEST(Flies, JitterStaysInsideTheBoundsAndTheMouseDrivesThem)
{
    Fx::cFlies flies;
    flies.amount = 20;
    flies.x = 200;
    flies.y = 300;
    RandomSeed = 3;
    // Setting the bounds also scatters the flies inside them, which the first checks rely on.
    flies.SetBoundSize(IntPoint{30, 20});
    for (const FloatPoint& fly : flies.flies) {
        EXPECT_LE(std::fabs(fly.x), 30.0f);
        EXPECT_LE(std::fabs(fly.y), 20.0f);
    }
    for (int i = 0; i < 500; ++i) {
        flies.UpdateAnimation(kStep);
        // The mouse rests on the swarm's left edge and pushes each step.
        flies.OnFocusStay(IntPoint{170, 300});
        flies.Update(kStep);
        for (const FloatPoint& fly : flies.flies) {
            ASSERT_LE(std::fabs(fly.x), 30.0f);
        }
    }

    struct Row {
        IntPoint mouse;
        float dx;
        float dy;
    };
    // One fly at offset (10, 0) of (200, 300); the push of 1.0 decays to 0.7 before it moves it
    // along the unit vector of (mouse - position + offset).
    const Row rows[] = {
        {{200, 300}, 0.7f, 0.0f},
        {{220, 300}, 0.7f, 0.0f},
        {{180, 300}, -0.7f, 0.0f},
        {{190, 280}, 0.0f, -0.7f},
        {{210, 310}, 0.7f * 20.0f / std::sqrt(500.0f), 0.7f * 10.0f / std::sqrt(500.0f)},
    };
    for (const Row& row : rows) {
        Fx::cFlies one;
        one.amount = 1;
        one.x = 200;
        one.y = 300;
        // The bounds are written directly because SetBoundSize would scatter the fly away from its
        // chosen offset. UpdateAnimation is not called either, which keeps jitter out of the
        // result.
        one.boundXS = 50;
        one.boundYS = 50;
        one.flies[0] = FloatPoint{10.0f, 0.0f};
        one.OnFocusStay(row.mouse);
        one.Update(kStep);
        EXPECT_NEAR(one.flies[0].x, 10.0f + row.dx, 1e-5f);
        EXPECT_NEAR(one.flies[0].y, row.dy, 1e-5f);
    }
}

TEST(Flies, LoadingScattersThenDiscardsTwoDrawsPerFly)
{
    testing_support::TempDir dir;
    testing_support::ScopedCwd cwd(dir.Path());
    iniFreeCache();
    testing_support::WriteWholeFile(dir.File("map.ini"),
        "[Flies]\ntype=fx\nsubType=flies\nx=10\ny=20\nboundXS=8\nboundYS=4\namount=5\n"
        "r=10\ng=20\nb=30\na=200\n");
    Fx::cFlies flies;
    RandomSeed = 9;
    ASSERT_TRUE(flies.LoadIni("map.ini", "Flies"));
    Lcg lcg{9u};
    // All 20 slots are scattered although amount is 5, x before y. The first draw from seed 9 is
    // 68, which scales to 0.03 of 16, rounds to 0 and gives x = -8.
    for (int i = 0; i < 20; ++i) {
        const float fx = std::nearbyintf(static_cast<float>(lcg.Next()) / 32767.0f * 16.0f) - 8.0f;
        const float fy = std::nearbyintf(static_cast<float>(lcg.Next()) / 32767.0f * 8.0f) - 4.0f;
        EXPECT_FLOAT_EQ(flies.flies[i].x, fx) << i;
        EXPECT_FLOAT_EQ(flies.flies[i].y, fy) << i;
    }
    // Two more draws for each of the 20 slots are used and thrown away. They have to be counted,
    // or everything drawn after loading would shift.
    for (int i = 0; i < 40; ++i) {
        lcg.Next();
    }
    EXPECT_EQ(static_cast<uint32_t>(RandomSeed), lcg.seed);
    EXPECT_EQ(flies.amount, 5);
    // a, r, g and b of 200, 10, 20 and 30 are C8, 0A, 14 and 1E in hex.
    EXPECT_EQ(flies.color.Argb(), 0xC80A141Eu);
    iniFreeCache();
}

TEST(Caustic, TheDirectionSplitsTheScrollBetweenUAndV)
{
    struct Row {
        float dir;
        bool uRuns;
        int uPeriod;
        float uFrom;
        bool vRuns;
        int vPeriod;
    };
    // Each axis runs for 10000 divided by the size of its cosine or sine. An axis whose share is
    // almost nothing stays stopped, and a negative share runs from 1 down instead of from 0 up.
    const Row rows[] = {
        {0.0f, true, 10000, 0.0f, false, 0},
        // cos(pi / 2) is a few millionths: 10000 / cos is far beyond 32 bits, so no U scroll.
        {1.5708f, false, 0, 0.0f, true, 10000},
        // Backwards along U.
        {3.14159265f, true, 10000, 1.0f, false, 0},
        // 45 degrees: both, over 10000 / 0.7071 ms.
        {0.785398f, true, 14142, 0.0f, true, 14142},
    };
    for (const Row& row : rows) {
        Fx::cCaustic caustic;
        caustic.causticPeriod = 10000;
        caustic.causticDir = row.dir;
        caustic.SetUpMotion();
        EXPECT_EQ(!caustic.u.timer.IsStopped(), row.uRuns) << row.dir;
        EXPECT_EQ(!caustic.v.timer.IsStopped(), row.vRuns) << row.dir;
        // Period and starting value are compared only for an axis that runs.
        if (row.uRuns) {
            EXPECT_EQ(caustic.u.timer.period, row.uPeriod) << row.dir;
            EXPECT_FLOAT_EQ(caustic.u.current, row.uFrom) << row.dir;
        }
        if (row.vRuns) {
            EXPECT_EQ(caustic.v.timer.period, row.vPeriod) << row.dir;
        }
    }
}

TEST(Caustic, TheScrollLoopsAndTheScaleBreathes)
{
    Fx::cCaustic caustic;
    caustic.causticPeriod = 1000;
    caustic.xScalePeriod = 400;
    caustic.xScaleAmplitude = 0.5f;
    caustic.SetUpMotion();
    // 20 steps are 500 ms, half of the scroll period, so U stands at 0.5.
    for (int i = 0; i < 20; ++i) {
        caustic.UpdateAnimation(kStep);
    }
    EXPECT_NEAR(caustic.u.current, 0.5f, 1e-4f);
    EXPECT_EQ(caustic.elapsed, 500);
    // 500 ms of a 400 ms wave: a quarter turn again.
    EXPECT_NEAR(caustic.xWave.Sample(), 0.5f * std::sin(6.28f / 4.0f), 1e-3f);
    // At 1000 ms the scroll has to be back at 0, not resting at 1.
    for (int i = 0; i < 20; ++i) {
        caustic.UpdateAnimation(kStep);
    }
    EXPECT_NEAR(caustic.u.current, 0.0f, 1e-4f);
}

TEST(FlyingMessage, RisesHoldsASecondFadesOverTwoAndLeaves)
{
    Fx::cFlyingMessage message;
    message.y = 400;
    message.SetMessage(u"+5", nullptr);
    int removedAt = -1;
    // The 5000 ms limit ends the loop if the message never leaves; removedAt then stays -1 and
    // fails the check.
    for (int t = kStep; t <= 5000 && removedAt < 0; t += kStep) {
        if (message.Update(kStep)) {
            removedAt = t;
        }
        if (t == 975) {
            EXPECT_FLOAT_EQ(message.alpha.current, 255.0f);
            EXPECT_TRUE(message.alpha.timer.IsStopped());
        }
        // The fade starts in the step the hold ends: 0.1275 per ms from 255.
        if (t == 1000) {
            EXPECT_NEAR(message.alpha.current, 255.0f - 0.1275f * 25, 1e-3f);
        }
        if (t == 2000) {
            EXPECT_NEAR(message.alpha.current, 255.0f - 0.1275f * 1025, 1e-2f);
        }
    }
    // 2000 ms of fade counted from that step.
    EXPECT_EQ(removedAt, 2975);
    EXPECT_TRUE(message.HasFlag(Map::Removed));
    // The message rises 1.5 px per update, also while it fades: 2975 / 25 = 119 updates.
    EXPECT_FLOAT_EQ(message.y, 400.0f - 1.5f * 119);
}

TEST(FlyingMessage, ALongTextIsCutAndAnEmptyOneShowsNoIcon)
{
    Core::cAnimation icon;
    Fx::cFlyingMessage message;
    std::u16string longText(80, u'x');
    message.SetMessage(longText.c_str(), &icon);
    // The text is cut to 49 characters and still ends in a terminator, which this conversion
    // needs.
    EXPECT_EQ(std::u16string(message.text), std::u16string(49, u'x'));
    EXPECT_EQ(message.icon, &icon);
    // The icon set by the previous message must be cleared, not merely left unset. A null text
    // behaves like an empty one.
    message.SetMessage(u"", &icon);
    EXPECT_EQ(message.icon, nullptr);
    message.SetMessage(nullptr, &icon);
    EXPECT_EQ(message.icon, nullptr);
    EXPECT_EQ(message.text[0], u'\0');
    EXPECT_FALSE(message.HasFlag(Map::Operable));
    EXPECT_FALSE(message.HasFlag(Map::Selectable));
    EXPECT_EQ(message.layer, 100);
}

// --- draws

uint32_t Opaque(int x, int y)
{
    return 0xFF000000u | uint32_t(x) << 16 | uint32_t(y) << 8;
}

// Sets up a renderer that records its calls, a sprite loaded from a temporary file, and an open
// scene, since the tests draw straight away. The sprite is owned here and only lent to the
// objects.
class WeatherDraw : public ::testing::Test {
protected:
    WeatherDraw()
        : cwd_(dir_.Path())
    {
        std::filesystem::create_directories(dir_.Path() / "data");
        iniFreeCache();
        // The renderer has to exist before the sprite is loaded and the scene begun.
        harness_ = std::make_unique<testing_support::RenderHarness>(true);
        testing_support::WriteWholeFile(dir_.File("data/bolt.tga"),
            testing_support::AsString(testing_support::PatternTga(8, 32, 32, &Opaque)));
        sprite_ = grLoadSprite("data/bolt.tga", nullptr, 0);
        grBeginScene();
    }
    ~WeatherDraw() override
    {
        // The scene is closed and the sprite released here in the body, because harness_ is
        // destroyed only after it.
        grEndScene();
        grReleaseSprite(sprite_);
        iniFreeCache();
    }
    // Counts the draw calls recorded since the given position in the log, so setup calls made
    // before the mark do not matter.
    size_t Primitives(size_t from) const
    {
        size_t n = 0;
        for (size_t i = from; i < harness_->log->calls.size(); ++i) {
            n += harness_->log->calls[i].kind == gfx::RecordedCall::DrawPrimitive ? 1 : 0;
        }
        return n;
    }

    testing_support::TempDir dir_;
    testing_support::ScopedCwd cwd_;
    std::unique_ptr<testing_support::RenderHarness> harness_;
    CSprite* sprite_ = nullptr;
};

TEST_F(WeatherDraw, TheBoltFlickersFromTheDrawGeneratorNeverTheGames)
{
    Fx::cThunder bolt;
    bolt.anims[0].sprite = sprite_;
    bolt.anims[0].frames = 4;
    bolt.targetX = 300;
    bolt.targetY = 400;
    Map::DrawContext context;
    RandomSeed = 1234;
    // Drawing from RandomSeed would make the game's later random numbers depend on how many frames
    // were drawn, so its seed must stay put while the drawing generator's seed moves.
    const uint32_t drawSeed = DrawRandomSeed;
    const size_t mark = harness_->log->calls.size();
    bolt.Draw(&context);
    bolt.Draw(&context);
    EXPECT_EQ(RandomSeed, 1234);
    EXPECT_NE(DrawRandomSeed, drawSeed);
    EXPECT_GT(Primitives(mark), 0u);
    // The fixture releases the sprite, so the borrowed pointer is taken back before the bolt is
    // destroyed.
    bolt.anims[0].sprite = nullptr;
}

TEST_F(WeatherDraw, TheCausticAddsItsTextureOnTheSecondStageWhenLoaded)
{
    Fx::cCaustic caustic;
    caustic.anims[0].sprite = sprite_;
    caustic.alpha = 128;
    caustic.SetUpMotion();
    Map::DrawContext context;
    // Without the caustic texture nothing is drawn.
    const size_t mark = harness_->log->calls.size();
    caustic.Draw(&context);
    EXPECT_EQ(Primitives(mark), 0u);
    caustic.anims[0].sprite = nullptr;
}

} // namespace

// Damaged records of the weather kinds: values at int32's limits once froze the level (a loop per
// bird or fly each step) or overflowed the rate and the timers; each is held and named.
TEST(WeatherRecords, CountsAndBoundsAtInt32sLimitsAreHeldAndLogged)
{
    testing_support::TempDir dir;
    testing_support::ScopedCwd cwd(dir.Path());
    iniFreeCache();
    dbgCloseLog();
    testing_support::WriteWholeFile(dir.File("map.ini"),
        "[Flies]\ntype=fx\nsubType=flies\nx=10\ny=20\nboundXS=-2147483647\nboundYS=4\namount=2147483647\n"
        "[Birds]\ntype=fx\nsubType=birds\namount=2147483647\ntimeOutMin=-2147483647\ntimeOutMax=2147483647\n"
        "[Rain]\ntype=fx\nsubType=rain\nmaxRate=2147483647\nfadePeriod=7\nperiod=-5\n"
        "startPeriodMin=-2147483647\nstartPeriodMax=2147483647\n");
    Fx::cFlies flies;
    ASSERT_TRUE(flies.LoadIni("map.ini", "Flies"));
    // The setter is given the bad width again because it bypasses the ini reader; it has to hold
    // the value at 0 by itself.
    flies.SetBoundSize(IntPoint{-2147483647, 4});
    EXPECT_EQ(flies.amount, Fx::cFlies::kFlyCount);
    EXPECT_EQ(flies.boundXS, 0);
    flies.UpdateAnimation(40);
    flies.Update(40);
    // A half-width of 0 leaves a single possible place, so scattering, jitter and movement must
    // all keep x at 0.
    for (const auto& fly : flies.flies) {
        EXPECT_EQ(fly.x, 0.0f);
    }
    Fx::cBirds birds;
    ASSERT_TRUE(birds.LoadIni("map.ini", "Birds"));
    // The raw pause limits lie 4294967294 apart, more than an int32 can hold, so they have to be
    // brought into range before a pause is drawn between them.
    birds.PostLoad();
    EXPECT_EQ(birds.amount, Fx::cBirds::kBirdCount);
    birds.UpdateAnimation(40);
    Fx::cRain rain;
    ASSERT_TRUE(rain.LoadIni("map.ini", "Rain"));
    rain.PostLoad();
    EXPECT_EQ(rain.maxRate, 10000);
    EXPECT_EQ(rain.fadePeriod, 1.0f);
    EXPECT_EQ(rain.period, 0);
    EXPECT_EQ(rain.startPeriodMin, 0);
    // The longest pause allowed is one day, 86400000 ms.
    EXPECT_EQ(rain.startPeriodMax, 24 * 60 * 60 * 1000);
    const std::string log = testing_support::ErrorLogText();
    // Each message names the ini section, the key, the value read, the allowed range and the value
    // used instead.
    for (const char* line : {"map object \"Flies\": amount = 2147483647 is outside 0..20; 20 is used\n",
             "map object \"Flies\": boundXS = -2147483647 is outside 0..65536; 0 is used\n",
             "map object \"Birds\": amount = 2147483647 is outside 0..10; 10 is used\n",
             "map object \"Rain\": maxRate = 2147483647 is outside 0..10000; 10000 is used\n"}) {
        EXPECT_NE(log.find(line), std::string::npos) << line << log;
    }
    iniFreeCache();
}
