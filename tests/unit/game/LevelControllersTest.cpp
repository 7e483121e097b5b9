/*
 * Checks the level controllers that depend on chance and time: the score bonus spawner, storms,
 * the delay at a level's end and ambient sounds. They draw from one global seed, so the tests
 * choose a seed that yields a wanted output and afterwards count how many draws were made. Those
 * counts matter because a replay stays true only if each controller draws exactly as often as in
 * the recorded game. Fixtures install the global balance, map, model or controllers and remove
 * them again, and time advances through direct Update calls.
 */
#include "core/events/EventIds.h"
#include "core/util/Random.h"
#include "engine/ini/Ini.h"
#include "engine/sound/Sound.h"
#include "game/AllTaskCompletedController.h"
#include "game/GameModel.h"
#include "game/LevelParts.h"
#include "game/ScoreBonusSpawner.h"
#include "game/SoundsController.h"
#include "game/ThunderController.h"
#include "gamedata/LevelBalance.h"
#include "gamedata/LifecycleState.h"
#include "map/Building.h"
#include "map/Map.h"
#include "map/Object.h"
#include "support/SoundFixtures.h"
#include "support/TempDir.h"
#include "unit/game/ModelTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

namespace {

using model_test::BusFixture;
using testing_support::ScopedCwd;
using testing_support::TempDir;
using testing_support::WriteWholeFile;

// The seed whose next draw of the game's generator outputs the value: the state after the step is
// output << 16, and the step seed x 214013 + 2531011 is inverted with the multiplier's inverse.
int32_t SeedGiving(int output)
{
    uint32_t multiplier = 214013u;
    // An odd number squared is 1 modulo 8, so the multiplier is its own inverse in the lowest 3
    // bits. The rounds raise that to 6, 12, 24 and 48 bits, so five are more than the 32 needed.
    uint32_t inverse = multiplier; // Newton's iteration doubles the correct low bits each round
    for (int i = 0; i < 5; ++i) {
        inverse *= 2u - multiplier * inverse;
    }
    uint32_t after = static_cast<uint32_t>(output) << 16;
    // Unsigned arithmetic wraps modulo 2^32, which the inversion relies on. The cast to the signed
    // seed type comes last.
    return static_cast<int32_t>((after - 2531011u) * inverse);
}

// Counts draws by stepping the generator from one seed until it reaches the other, then restores
// the global seed, so it can be used in the middle of a test. Equal seeds give 0. The search stops
// at 1000, so that result means the target was not found.
int DrawsBetween(int32_t from, int32_t to)
{
    int32_t saved = RandomSeed;
    RandomSeed = from;
    int draws = 0;
    while (RandomSeed != to && draws < 1000) {
        RandomNext();
        ++draws;
    }
    RandomSeed = saved;
    return draws;
}

TEST(RandomSeeds, SeedGivingProducesTheOutput)
{
    // Covers both ends of the output range, 0 and 32767, and values between, since the other tests
    // rely on this helper for exact rolls.
    for (int output : {0, 1, 38, 16384, 32767}) {
        RandomSeed = SeedGiving(output);
        EXPECT_EQ(RandomNext(), output);
    }
}

// --- score bonus
// ------------------------------------------------------------------------------------------------

TEST(ScoreBonus, PeriodIsMinPlusTheNearestShareOfTheRange)
{
    struct Row {
        int output, minimum, maximum, period;
    };
    // In the first row the range is 32767, the same as the largest output, so the draw is added
    // unchanged: 1000 + 38. The last two rows pin the rounding: 1.49998 goes down to 1, and
    // 2.99997 goes up to 3 where cutting off would give 2.
    const Row rows[] = {
        {38, 1000, 33767, 1038},
        {0, 5000, 20000, 5000},
        {32767, 5000, 20000, 20000},
        // 16384 / 32767 x 10000 = 5000.15
        {16384, 0, 10000, 5000},
        // 1 / 32767 x 49150 = 1.49998
        {1, 100, 49250, 101},
        // 2 / 32767 x 49150 = 2.99997
        {2, 100, 49250, 103},
    };
    for (const Row& row : rows) {
        Game::ScoreBonusSpawner spawner;
        spawner.periodMin = row.minimum;
        spawner.periodMax = row.maximum;
        RandomSeed = SeedGiving(row.output);
        spawner.Arm();
        EXPECT_EQ(spawner.timer.period, row.period) << row.output;
        EXPECT_FALSE(spawner.timer.IsStopped());
        EXPECT_EQ(spawner.timer.value, 0);
    }
}

class SpawnerLevel : public BusFixture {
public:
    SpawnerLevel()
    {
        // The balance comes first because arming the spawner reads its periods, and it is
        // destroyed last for the same reason.
        Game::LevelBalance::Create();
        Game::CreateScoreBonus();
        Map::MainMap = &map;
    }
    ~SpawnerLevel()
    {
        Map::MainMap = nullptr;
        Game::DestroyScoreBonus();
        Game::LevelBalance::Destroy();
    }
    void BeginLevel(int minimum, int maximum)
    {
        Game::LevelBalance::Instance()->scoreBonusPeriodMin = minimum;
        Game::LevelBalance::Instance()->scoreBonusPeriodMax = maximum;
        // Arming again without rebuilding the spawner mimics one level following another, which
        // the test with two zero periods needs.
        Game::ArmScoreBonus();
    }
    Map::cObject& AddPlace(int id)
    {
        places.push_back(std::make_unique<Map::cObject>());
        Map::cObject& place = *places.back();
        place.id = id;
        // These two keys are what mark an object as a place for the bonus. The id alone would not
        // make it count in the shuffle.
        place.typeKey = NameKeyOf("simple");
        place.subTypeKey = NameKeyOf("bonusScorePlace");
        map.AddObject(&place);
        return place;
    }

    // Held by pointer so that an object's address stays valid when the vector grows, since the map
    // keeps that address. Declared before the map so that the objects outlive it.
    std::vector<std::unique_ptr<Map::cObject>> places;
    Map::cMap map;
};

TEST(ScoreBonus, BothPeriodsZeroPlaceNoBonusEvenAfterALevelThatHadOne)
{
    SpawnerLevel level;
    level.BeginLevel(1000, 2000);
    ASSERT_NE(Game::ScoreBonus, nullptr);
    EXPECT_FALSE(Game::ScoreBonus->timer.IsStopped());
    int32_t seed = RandomSeed;
    // Two zero periods must stop the timer left running by the previous level, not just skip
    // arming a new one. The unchanged seed shows that no period was drawn either.
    level.BeginLevel(0, 0);
    EXPECT_TRUE(Game::ScoreBonus->timer.IsStopped());
    EXPECT_EQ(RandomSeed, seed);
    // Far longer than the old period of at most 2000, so a timer that was still running would fire
    // here and move the seed.
    Game::ScoreBonus->Update(1000000);
    EXPECT_EQ(RandomSeed, seed);
}

TEST(ScoreBonus, FiringShufflesThePlacesDrawsTheBonusThenRearms)
{
    struct Row {
        int places;
        int draws; // the shuffle's n, the bonus name, the new period
    };
    // With no places only the new period is drawn. One place gives 1 + 1 + 1 = 3 draws, and three
    // places give 3 + 1 + 1 = 5.
    for (const Row& row : {Row{0, 1}, Row{1, 3}, Row{3, 5}}) {
        SpawnerLevel level;
        for (int i = 0; i < row.places; ++i) {
            level.AddPlace(10 + i);
        }
        RandomSeed = 99;
        // Equal limits fix the period at 400 while still costing a draw. The seed is noted after
        // this call, so that the first arming is not counted.
        level.BeginLevel(400, 400);
        ASSERT_EQ(Game::ScoreBonus->timer.period, 400);
        int32_t before = RandomSeed;
        // One millisecond short of the period nothing may be drawn. The next millisecond reaches
        // it exactly and fires.
        Game::ScoreBonus->Update(399);
        EXPECT_EQ(RandomSeed, before);
        Game::ScoreBonus->Update(1);
        EXPECT_EQ(DrawsBetween(before, RandomSeed), row.draws) << row.places;
        EXPECT_EQ(Game::ScoreBonus->timer.value, 0);
        EXPECT_FALSE(Game::ScoreBonus->timer.IsStopped());
    }
}

// --- storms
// --------------------------------------------------------------------------------------------------

TEST(Storms, StrikeCountRollMapsTheRollThroughTheRunningWeights)
{
    struct Row {
        int32_t weights[5];
        int output; // r = output x 100 / 32768 + 1
        int count;
    };
    // The count is the first position whose running sum is greater than r. With 80 and 20 the sums
    // are 80 and 100, so r 79 gives one strike, r 80 already gives two, and r 100 exceeds no sum
    // and gives none. Weights of zero add nothing and are never picked.
    const Row rows[] = {
        {{80, 20, 0, 0, 0}, 0, 1}, // r 1
        {{80, 20, 0, 0, 0}, 25560, 1}, // r 79
        {{80, 20, 0, 0, 0}, 25887, 2}, // r 80
        {{80, 20, 0, 0, 0}, 32113, 2}, // r 99
        {{80, 20, 0, 0, 0}, 32767, 0}, // r 100: no strike
        {{0, 0, 0, 0, 0}, 0, 0}, {{0, 0, 0, 0, 0}, 32767, 0}, {{10, 10, 10, 10, 10}, 0, 1}, // r 1
        {{10, 10, 10, 10, 10}, 2950, 2}, // r 10
        {{10, 10, 10, 10, 10}, 15729, 5}, // r 49
        {{10, 10, 10, 10, 10}, 16057, 0}, // r 50
    };
    for (const Row& row : rows) {
        Game::cThunderController storms;
        storms.SetStrikeWeights(row.weights);
        RandomSeed = SeedGiving(row.output);
        EXPECT_EQ(storms.RollStrikeCount(), row.count) << row.output << " weight " << row.weights[0];
    }
}

TEST(Storms, AStormWithStrikesArmsItsTimerBetweenFiveAndTwentySeconds)
{
    Game::cThunderController storms;
    const int32_t weights[5] = {80, 20, 0, 0, 0};
    storms.SetStrikeWeights(weights);
    // The roll (r 1: one strike), then the period.
    RandomSeed = SeedGiving(0);
    RandomNext();
    RandomNext();
    int32_t afterPeriodDraw = RandomSeed;
    RandomSeed = SeedGiving(0);
    storms.StartStorm();
    EXPECT_EQ(storms.strikeCount, 1);
    EXPECT_EQ(storms.strikesDone, 0);
    EXPECT_FALSE(storms.strikeTimer.IsStopped());
    EXPECT_GE(storms.strikeTimer.period, 5000);
    EXPECT_LE(storms.strikeTimer.period, 20000);
    EXPECT_EQ(RandomSeed, afterPeriodDraw);

    // A storm that rolls no strike draws nothing more and leaves the timer alone.
    Game::cThunderController calm;
    int32_t seed = SeedGiving(0);
    RandomSeed = seed;
    // No weights were set on this controller, so even the lowest roll finds no strike. The single
    // draw is the roll itself.
    calm.StartStorm();
    EXPECT_EQ(calm.strikeCount, 0);
    EXPECT_TRUE(calm.strikeTimer.IsStopped());
    EXPECT_EQ(DrawsBetween(seed, RandomSeed), 1);
}

TEST(Storms, SnowTurnsMeteorModeOnForTheRestOfTheLevel)
{
    Game::cThunderController storms;
    storms.OnEvent(Game::EventRecord(Game::EV_RAIN_STARTED));
    EXPECT_EQ(storms.meteorMode, 0);
    storms.OnEvent(Game::EventRecord(Game::EV_SNOW_STARTED));
    // The snow's stop must not clear the mode, and neither may the rain that follows. Only after
    // both is the mode checked again.
    storms.OnEvent(Game::EventRecord(Game::EV_SNOW_STOPPED));
    storms.OnEvent(Game::EventRecord(Game::EV_RAIN_STARTED));
    EXPECT_EQ(storms.meteorMode, 1);
}

// Either weather's stop ends the running storm, whichever spell began it: a snowfall's first stop
// (its spell that never began) ends a rain storm still waiting to strike.
TEST(Storms, EitherSpellsStopEndsTheRunningStorm)
{
    for (int stop : {Game::EV_RAIN_STOPPED, Game::EV_SNOW_STOPPED}) {
        Game::cThunderController storms;
        // A weight of 100 on the first position turns r 1 into exactly one strike, so the storm is
        // sure to arm its timer.
        const int32_t weights[5] = {100, 0, 0, 0, 0};
        storms.SetStrikeWeights(weights);
        RandomSeed = SeedGiving(0); // r 1: one strike
        storms.OnEvent(Game::EventRecord(Game::EV_RAIN_STARTED));
        ASSERT_FALSE(storms.strikeTimer.IsStopped()) << stop;
        // Stays below the shortest wait of 5000 ms, so the storm is still waiting for its first
        // strike when the stop arrives.
        storms.Update(1000);
        storms.OnEvent(Game::EventRecord(stop));
        EXPECT_TRUE(storms.strikeTimer.IsStopped()) << stop;
        // A timer that fired would look for a target and draw the next wait.
        int32_t seed = RandomSeed;
        // As long as the longest possible wait, so a timer that had not been stopped would have to
        // fire in this update.
        storms.Update(20000);
        EXPECT_EQ(RandomSeed, seed) << stop;
        EXPECT_EQ(storms.strikesDone, 0) << stop;
    }
}

// --- endings
// -------------------------------------------------------------------------------------------------

class EndingLevel : public BusFixture {
public:
    explicit EndingLevel(bool withController)
    {
        Game::LevelBalance::Create();
        Game::GameModel = &model;
        // Without the controller the model must fall back to its own short delay, which the last
        // row of the test checks.
        if (withController) {
            Game::CreateAllTasksController();
            for (int type : {Game::EV_TASK_COMPLETED, Game::EV_ALL_TASKS_COMPLETED, Game::EV_GAME_OVER,
                     Game::EV_BALOON_DEPARTED, Game::EV_SHIP_DEPARTED, Game::EV_SLEDGE_DEPARTED}) {
                bus.Subscribe(type, Game::AllTaskCompletedController);
            }
        }
        bus.Subscribe(Game::EV_ALL_TASKS_COMPLETED, &model);
        model.StartLevel(1, false);
    }
    ~EndingLevel()
    {
        // Also runs for levels built without the controller, so it has to accept that there is
        // none.
        Game::DestroyAllTasksController();
        bus.UnsubscribeEverywhere(&model);
        Game::GameModel = nullptr;
        Game::LevelBalance::Destroy();
    }
    Game::cGameModel model;
};

TEST(Endings, EndDelayFollowsTheVehicleThatDeparted)
{
    struct Row {
        const char* name;
        bool controller;
        int departed; // event, or 0
        int delay;
        uint8_t inputEnabled;
    };
    // A departure sets the length of the delay and also takes the player's input away. The plain
    // ending has a controller but no departure, and keeps the input on with a delay of 5000 ms.
    const Row rows[] = {
        {"plain", true, 0, 5000, 1},
        {"balloon", true, Game::EV_BALOON_DEPARTED, 10000, 0},
        {"sledge", true, Game::EV_SLEDGE_DEPARTED, 2000, 0},
        {"ship", true, Game::EV_SHIP_DEPARTED, 9000, 0},
        {"no controller", false, 0, 1000, 1},
    };
    for (const Row& row : rows) {
        EndingLevel level(row.controller);
        if (row.departed) {
            // The vehicle leaves before the tasks are reported complete, because the model fixes
            // its delay when that report arrives.
            level.bus.Post(Game::EventRecord(row.departed));
        }
        // Checked before the completion event is posted, so the loss of input is tied to the
        // departure and not to the end of the tasks.
        EXPECT_EQ(level.model.inputEnabled, row.inputEnabled) << row.name;
        level.bus.Post(Game::EventRecord(Game::EV_ALL_TASKS_COMPLETED));
        EXPECT_EQ(level.model.state, Game::MODEL_ALL_TASKS_DONE) << row.name;
        EXPECT_EQ(level.model.endDelay.period, row.delay) << row.name;
        if (row.controller) {
            EXPECT_EQ(Game::AllTaskCompletedController->allDone, 1) << row.name;
            EXPECT_TRUE(Game::AllTaskCompletedController->IsReady()) << row.name;
        }
    }
}

TEST(Endings, TheClothesEndingWaitsForItsTimer)
{
    Game::cAllTaskCompletedController controller;
    // Set by hand before the event. In the endings above, where it is left alone, the controller
    // is ready at once; here it must wait.
    controller.clothesEnding = 1;
    controller.OnEvent(Game::EventRecord(Game::EV_ALL_TASKS_COMPLETED));
    EXPECT_EQ(Game::CurrentWorkersSkin, 1);
    // No worker celebrates (there is no workers controller): only the timer ends the wait.
    controller.Update(19975);
    EXPECT_FALSE(controller.IsReady());
    controller.Update(25);
    EXPECT_TRUE(controller.IsReady());
}

// --- sounds
// -------------------------------------------------------------------------------------------------

class SoundsLevel : public ::testing::Test {
protected:
    SoundsLevel()
        : cwd(dir.Path())
    {
        std::filesystem::create_directories(dir.Path() / "data/maps/7");
        // The same relative path names a different file in each test, so a cached copy from an
        // earlier one must not be used. The destructor empties the cache for the tests that
        // follow.
        iniFreeCache();
        WriteWholeFile(
            "birds.wav", testing_support::WavBytes(1, 22050, 16, testing_support::RampPcm(1, 16, 200)));
        sndInitHeadless(false);
    }
    ~SoundsLevel() override
    {
        // The controller goes before the sound system is shut down, while the sounds it started
        // still belong to a running system.
        Game::DestroySoundsController();
        sndDone();
        iniFreeCache();
    }

    TempDir dir;
    ScopedCwd cwd;
};

TEST_F(SoundsLevel, AmbientSoundsComeFromTheLevelsSoundsIniOneDrawEach)
{
    // Birds has equal limits, so its period is 300 whatever is drawn. Wind covers the full output
    // range, so its period equals the draw itself. Quiet gives no periods, which then read as 0.
    WriteWholeFile("data/maps/7/sounds.ini",
        "[Birds]\nsound=birds.wav\nperiodMin=300\nperiodMax=300\n"
        "[Wind]\nsound=wind\nperiodMin=0\nperiodMax=32767\n"
        "[Quiet]\nsound=none\n");
    RandomSeed = SeedGiving(0);
    int32_t start = RandomSeed;
    Game::CreateSoundsController(7);
    int32_t after = RandomSeed;
    ASSERT_NE(Game::SoundsController, nullptr);
    const auto& ambient = Game::SoundsController->ambient;
    ASSERT_EQ(ambient.Count(), 3);
    EXPECT_STREQ(ambient[0].section.c_str(), "Birds");
    EXPECT_STREQ(ambient[0].sound.c_str(), "birds.wav");
    EXPECT_EQ(ambient[0].timer.period, 300);
    EXPECT_STREQ(ambient[1].sound.c_str(), "wind");
    // The second draw's output, as a share of 0..32767.
    RandomSeed = start;
    RandomNext();
    int second = RandomNext();
    EXPECT_EQ(ambient[1].timer.period, second);
    EXPECT_EQ(ambient[2].periodMin, 0);
    EXPECT_EQ(ambient[2].periodMax, 0);
    // Three sections, three draws: neither a fixed period nor a missing one saves a draw, so the
    // seed after loading depends only on the number of sections.
    EXPECT_EQ(DrawsBetween(start, after), 3);
}

TEST_F(SoundsLevel, AFiredSoundPlaysAndRearmsAndADisabledControllerStillDraws)
{
    WriteWholeFile("data/maps/7/sounds.ini", "[Birds]\nsound=birds.wav\nperiodMin=300\nperiodMax=300\n");
    Game::CreateSoundsController(7);
    Game::cSoundsController& sounds = *Game::SoundsController;
    int playing = sndCount();
    // Taken after loading, so the draw that set the first period is left out of the count below.
    int32_t before = RandomSeed;
    sounds.Update(299);
    EXPECT_EQ(sndCount(), playing);
    sounds.Update(1);
    // Reaching the period does three things, each checked here: one more sound plays, one draw
    // picks the next period and the timer starts again from 0.
    EXPECT_EQ(sndCount(), playing + 1);
    EXPECT_EQ(DrawsBetween(before, RandomSeed), 1);
    EXPECT_EQ(sounds.ambient[0].timer.value, 0);

    // Fast playback: silent, but the timers and their draws go on as in the game it replays.
    sounds.SetEnabled(false);
    // The sound started above may still be counted, so the comparison starts from a fresh number
    // and not from the earlier one.
    playing = sndCount();
    before = RandomSeed;
    sounds.Update(300);
    EXPECT_EQ(sndCount(), playing);
    EXPECT_EQ(DrawsBetween(before, RandomSeed), 1);
}

TEST_F(SoundsLevel, ALevelWithoutSoundsIniHasNoAmbientSounds)
{
    // The level's folder exists but holds no sounds.ini. The controller is still created, with an
    // empty list, and must leave the seed alone.
    int32_t before = RandomSeed;
    Game::CreateSoundsController(7);
    EXPECT_EQ(Game::SoundsController->ambient.Count(), 0);
    EXPECT_EQ(RandomSeed, before);
}

} // namespace

namespace {

TEST(Storms, AHitBreaksOrBurnsAStrikableBuildingAndAMeteorQuakesTheMap)
{
    BusFixture level;
    struct Row {
        int event;
        int burn;
        bool strikable;
        int state;
        bool quake;
    };
    // Burning or breaking depends on the hit's burn value, and isBreak guards both: the fourth row
    // asks for fire but the building stays normal. The quake depends on the event type alone.
    const Row rows[] = {
        {Game::EV_LIGHTNING_HIT, 0, true, Map::BuildingBroken, false},
        {Game::EV_LIGHTNING_HIT, 1, true, Map::BuildingBurning, false},
        {Game::EV_METEOR_HIT, 1, true, Map::BuildingBurning, true},
        {Game::EV_LIGHTNING_HIT, 1, false, Map::BuildingNormal, false},
        // Not breakable: the meteor still shakes the ground.
        {Game::EV_METEOR_HIT, 0, false, Map::BuildingNormal, true},
    };
    for (const Row& row : rows) {
        // The map lets go of its objects first, then the building goes.
        auto building = std::make_unique<Map::cBuilding>();
        Map::cMap map;
        Map::MainMap = &map;
        // The building belongs to the unique_ptr. With either flag left on, the map would delete
        // or destroy it on removal as well.
        building->flags &= ~(Map::DeleteOnRemove | Map::DestroyOnRemove);
        building->id = 41;
        building->state = Map::BuildingNormal;
        building->isBreak = row.strikable ? 1 : 0;
        map.AddObject(building.get());
        Game::cThunderController storms;
        Game::EventRecord hit(row.event);
        // The hit names its building by id, so the building has to be on the main map before the
        // event is handled.
        hit.objectId = building->id;
        hit.valueA = row.burn;
        storms.OnEvent(hit);
        EXPECT_EQ(building->state, row.state) << row.event << " " << row.burn;
        EXPECT_EQ(!map.ShakeTimer().IsStopped(), row.quake) << row.event << " " << row.burn;
        // The map ends with this pass of the loop, so the global is cleared before it can point at
        // a dead object.
        Map::MainMap = nullptr;
    }
    Map::MainMap = nullptr;
}

} // namespace
