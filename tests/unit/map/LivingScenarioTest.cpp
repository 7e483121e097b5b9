// What lives on a map, on a small running level: swaying trees, walking and biting animals, a
// flock driven off, obstacle creatures, the shaman's wishes, wasps and the snake. Times and places
// follow from the kinds' rules: 25 ms steps, the walk and crawl speeds, the fade and flee times.

#include "core/anim/AnimationManager.h"
#include "core/events/EventIds.h"
#include "core/util/Random.h"
#include "map/objects/BrokenPathPatch.h"
#include "map/objects/CreaturesFlock.h"
#include "map/objects/MovingCreature.h"
#include "map/objects/ObstacleCreature.h"
#include "map/objects/PatrolCreature.h"
#include "map/objects/Shaman.h"
#include "map/objects/SimpleCreature.h"
#include "map/objects/SimpleSnake.h"
#include "map/objects/SlidingPenguin.h"
#include "map/objects/Tree.h"
#include "map/objects/WaspFlock.h"
#include "unit/map/LevelScenario.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using map_test::As;
using map_test::LevelScenario;

constexpr const char* kMap = "map.ini";
constexpr int kStep = LevelScenario::kStep;

void Steps(LevelScenario& level, int count)
{
    for (int i = 0; i < count; ++i) {
        level.Step();
    }
}

void Post(LevelScenario& level, int type, NameKey tag = 0, int valueA = 0)
{
    Game::EventRecord event(type);
    event.tag = tag;
    event.valueA = valueA;
    level.bus.Post(event);
}

// ---- trees -----------------------------------------------------------------------------------

TEST(Tree, SwaysOnScaledTimeAndStandsStillWithoutAPeriod)
{
    struct Case {
        const char* name;
        const char* keys;
        int steps;
        float offset;
    };
    // A quarter of a 1000 ms sway puts the top edge out by ampl x scale; twice the scale gets
    // there in half the time.
    const Case cases[] = {
        {"scale 1, a quarter sway", "ampl=3\nperiod=1000\nscale=1\n", 10, 3.0f},
        {"scale 2, the same angle in half the time", "ampl=3\nperiod=1000\nscale=2\n", 5, 6.0f},
        {"scale 0 counts as 1", "ampl=3\nperiod=1000\n", 10, 3.0f},
        {"a half sway is back upright", "ampl=3\nperiod=1000\nscale=1\n", 20, 0.0f},
        {"no period, no sway", "ampl=3\nperiod=0\nphase=1.57\nscale=1\n", 7, 3.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LevelScenario level({{kMap, std::string("[T]\ntype=simple\nsubType=tree\n") + c.keys}}, {}, 0);
        auto* tree = As<Map::cTree>(level.Load(kMap, "T"));
        ASSERT_NE(tree, nullptr);
        Steps(level, c.steps);
        EXPECT_NEAR(tree->SwayOffset(), c.offset, 0.01f);
    }
}

// ---- moving and patrol creatures -------------------------------------------------------------

TEST(MovingCreature, WalksLastWholeCyclesOfTheWalkingAnimation)
{
    struct Case {
        float distance;
        float speed;
        int period;
        int time;
    };
    const Case cases[] = {
        {100.0f, 30.0f, 400, 3600}, // 3333 ms raised to 9 cycles
        {120.0f, 30.0f, 400, 4000}, // exactly 10 cycles
        {10.0f, 50.0f, 1000, 1000}, // 200 ms is one cycle begun
        {0.0f, 30.0f, 400, 0}, // no walk: the creature idles instead
        {100.0f, 30.0f, 0, 0}, // no period: idles instead of dividing by zero
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        EXPECT_EQ(Map::cMovingCreature::WalkTime(c.distance, c.speed, c.period), c.time);
    }
}

TEST(MovingCreature, ChoosesTheWalkingSlotOfTheDirection)
{
    struct Case {
        FloatPoint target;
        int slot;
        int flipX;
    };
    // From (100, 100); up is a smaller y.
    const Case cases[] = {
        {{95.0f, 50.0f}, 2, 0},
        {{95.0f, 150.0f}, 6, 0},
        {{50.0f, 105.0f}, 4, 1},
        {{150.0f, 95.0f}, 4, 0},
        {{150.0f, 150.0f}, 5, 0},
        {{50.0f, 50.0f}, 3, 1},
        {{100.0f, 100.0f}, 6, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slot);
        Map::cMovingCreature creature;
        creature.SetPosition(IntPoint{100, 100});
        EXPECT_EQ(creature.ChooseMoveAnim(c.target), c.slot);
        EXPECT_EQ(creature.flipX, c.flipX);
    }
}

TEST(MovingCreature, AWalkToWhereItStandsIdlesInstead)
{
    // A rectangle of no size makes every target the home point.
    LevelScenario level({{kMap,
                            "[R]\ntype=creature\nsubType=moving\nx=300\ny=300\nactivityFactor=3\n"
                            "idlePeriodMin=500\nidlePeriodMax=500\n"}},
        {}, 0);
    auto* creature = As<Map::cMovingCreature>(level.Load(kMap, "R"));
    ASSERT_NE(creature, nullptr);
    for (int i = 0; i < 200; ++i) {
        level.Step();
        EXPECT_EQ(creature->velocity, (FloatPoint{0.0f, 0.0f}));
        EXPECT_NE(creature->currentAnimation, Map::cMovingCreature::SlotUp);
        EXPECT_NE(creature->currentAnimation, Map::cMovingCreature::SlotDown);
    }
    EXPECT_EQ(creature->Position(), (FloatPoint{300.0f, 300.0f}));
}

// The catalogue's animations for the creature scenarios, for the test's lifetime.
struct CreatureAnimations {
    CreatureAnimations()
    {
        Core::AnimationManager().LoadFromText(R"(<Animations>
            <Animation id="Crit_Idle" path="none.png" frames="4" period="200" isLoop="1"/>
            <Animation id="Crit_Act" path="none.png" frames="4" period="600" isLoop="0"/>
            <Animation id="Crit_Walk" path="none.png" frames="4" period="400" isLoop="1"/>
            </Animations>)");
    }
    ~CreatureAnimations() { Core::AnimationManager().LoadFromText("<Animations></Animations>"); }
};

TEST(SimpleCreature, IdlesAndActsInTurnsEachActionOneCycleOfItsAnimation)
{
    CreatureAnimations animations;
    // Equal action bounds: the action lasts one cycle of slot 1 (600 ms).
    LevelScenario level({{kMap,
                            "[C]\ntype=creature\nsubType=simple\nx=300\ny=300\nidlePeriodMin=400\n"
                            "idlePeriodMax=400\nactionPeriodMin=100\nactionPeriodMax=100\nanim0=Crit_Idle\n"
                            "anim1=Crit_Act\n"}},
        {}, 0);
    auto* creature = As<Map::cSimpleCreature>(level.Load(kMap, "C"));
    ASSERT_NE(creature, nullptr);
    EXPECT_EQ(creature->acting, 0);
    EXPECT_EQ(creature->currentAnimation, Map::cSimpleCreature::kIdleSlot);
    // Updates of 25 ms: idle for 16, acting for 24, idle for 16, acting again.
    std::vector<int> changes;
    int previous = creature->acting;
    for (int update = 1; update <= 120; ++update) {
        creature->UpdateAnimation(25);
        EXPECT_EQ(creature->currentAnimation,
            creature->acting ? Map::cSimpleCreature::kActionSlot : Map::cSimpleCreature::kIdleSlot)
            << update;
        if (creature->acting != previous) {
            changes.push_back(update);
            previous = creature->acting;
            // Each slot starts over when its spell begins; an action spell lasts slot 1's cycle.
            EXPECT_EQ(creature->CurrentSlot()->clock.value, 0) << update;
            EXPECT_EQ(creature->spellTimer.period, creature->acting ? 600 : 400) << update;
        }
    }
    EXPECT_EQ(changes, (std::vector<int>{16, 40, 56, 80, 96, 120}));
}

TEST(MovingCreature, WandersOnlyInsideItsRectangle)
{
    CreatureAnimations animations;
    LevelScenario level({{kMap,
                            "[R]\ntype=creature\nsubType=moving\nx=300\ny=300\narealXS=60\narealYS=25\n"
                            "activityFactor=4\nidlePeriodMin=100\nidlePeriodMax=300\nactionPeriodMin=100\n"
                            "actionPeriodMax=300\nanim0=Crit_Idle\nanim1=Crit_Act\nanim2=Crit_Walk\n"
                            "anim3=Crit_Walk\nanim4=Crit_Walk\nanim5=Crit_Walk\nanim6=Crit_Walk\n"}},
        {}, 0);
    auto* creature = As<Map::cMovingCreature>(level.Load(kMap, "R"));
    ASSERT_NE(creature, nullptr);
    RandomSeed = 12345;
    // Put outside its rectangle, it is back inside with its first move.
    creature->x = 420.0f;
    float left = 300.0f;
    float right = 300.0f;
    float top = 300.0f;
    float bottom = 300.0f;
    int walking = 0;
    for (int i = 0; i < 4000; ++i) {
        creature->UpdateAnimation(25);
        FloatPoint at = creature->Position();
        if (i < 2) {
            continue;
        }
        ASSERT_GE(at.x, 240.0f) << i;
        ASSERT_LE(at.x, 360.0f) << i;
        ASSERT_GE(at.y, 275.0f) << i;
        ASSERT_LE(at.y, 325.0f) << i;
        left = std::min(left, at.x);
        right = std::max(right, at.x);
        top = std::min(top, at.y);
        bottom = std::max(bottom, at.y);
        walking += creature->currentAnimation >= Map::cMovingCreature::SlotUp ? 1 : 0;
    }
    // It did wander, over most of the rectangle.
    EXPECT_GT(walking, 400);
    EXPECT_GT(right - left, 60.0f);
    EXPECT_GT(bottom - top, 25.0f);
    EXPECT_EQ(creature->home, (FloatPoint{300.0f, 300.0f}));
}

// A damaged record's area and periods are held to the map's bounds (16384 px, ten hours): an area
// of int32's limit would send the creature on walks of days, millions of pixels off.
TEST(MovingCreature, ADamagedRecordsAreaAndPeriodsAreHeldToTheMapsBounds)
{
    struct Case {
        const char* key;
        const char* value;
        int32_t Map::cMovingCreature::*field;
        int32_t expected;
    };
    const Case cases[] = {
        {"arealXS", "2147483647", &Map::cMovingCreature::arealXS, 16384},
        {"arealYS", "-2147483648", &Map::cMovingCreature::arealYS, 0},
        {"arealXS", "16384", &Map::cMovingCreature::arealXS, 16384},
        {"idlePeriodMin", "-1", &Map::cMovingCreature::idlePeriodMin, 0},
        {"idlePeriodMax", "2147483647", &Map::cMovingCreature::idlePeriodMax, 36000000},
        {"actionPeriodMin", "-2147483648", &Map::cMovingCreature::actionPeriodMin, 0},
        {"actionPeriodMax", "36000001", &Map::cMovingCreature::actionPeriodMax, 36000000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.value);
        CreatureAnimations animations;
        LevelScenario level(
            {{kMap,
                std::string("[R]\ntype=creature\nsubType=moving\nx=300\ny=300\nactivityFactor=4\n")
                    + "anim0=Crit_Idle\nanim1=Crit_Act\nanim2=Crit_Walk\nanim3=Crit_Walk\n"
                    + "anim4=Crit_Walk\nanim5=Crit_Walk\nanim6=Crit_Walk\n" + c.key + "=" + c.value + "\n"}},
            {}, 0);
        auto* creature = As<Map::cMovingCreature>(level.Load(kMap, "R"));
        ASSERT_NE(creature, nullptr);
        EXPECT_EQ(creature->*c.field, c.expected);
    }
}

TEST(PatrolCreature, StepsToANeighbouringWaypointAndTurnsAtTheEnds)
{
    struct Case {
        int index;
        bool forward;
        int next;
    };
    const Case cases[] = {
        {0, true, 1}, {1, true, 2}, {1, false, 0}, {2, true, 1}, // past the end: count - 2
        {0, false, 1}, // before the start: 1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        Map::cPatrolCreature patrol;
        for (float x : {10.0f, 20.0f, 30.0f}) {
            patrol.waypoints.PushBack(FloatPoint{x, 0.0f});
        }
        patrol.waypointIndex = c.index;
        // A seed whose next draw of RandomInt (2) gives the direction asked for.
        for (int seed = 1;; ++seed) {
            RandomSeed = seed;
            if ((RandomInt(2) == 0) == c.forward) {
                RandomSeed = seed;
                break;
            }
        }
        FloatPoint target = patrol.PickNextTarget();
        EXPECT_EQ(patrol.waypointIndex, c.next);
        EXPECT_FLOAT_EQ(target.x, 10.0f * static_cast<float>(c.next + 1));
    }
    Map::cPatrolCreature lone;
    EXPECT_EQ(lone.PickNextTarget(), (FloatPoint{0.0f, 0.0f}));
}

const char* kWolf = "[Wolf]\ntype=creature\nsubType=patrol\nx=100\ny=660\nbiteRadius=30\n"
                    "actionPeriodMin=400\nwayPointsCount=1\nwaypoint0X=100\nwaypoint0Y=660\n";

TEST(PatrolCreature, BitesTheFirstEmptyHandedWorkerWithinReach)
{
    // The workers stand at the barn door (100, 640), 20 px from the wolf.
    LevelScenario level({{kMap, kWolf}}, {Game::EV_WORKER_ILL}, 2);
    auto* wolf = As<Map::cPatrolCreature>(level.Load(kMap, "Wolf"));
    ASSERT_NE(wolf, nullptr);
    Map::cPerson* first = level.controller->GetWorker(0);
    Map::cPerson* second = level.controller->GetWorker(1);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    level.Step();
    EXPECT_EQ(first->state, Map::PersonIll);
    EXPECT_NE(second->state, Map::PersonIll);
    EXPECT_EQ(level.CountOf(Game::EV_WORKER_ILL), 1);
    // The bite plays towards the worker above it (slot 2 + 5) for actionPeriodMin.
    EXPECT_EQ(wolf->currentAnimation, Map::cMovingCreature::SlotUp + Map::cPatrolCreature::kBiteSlotOffset);
    EXPECT_EQ(wolf->spellTimer.period, 400);
    // The second worker is bitten in a later update.
    level.Step();
    EXPECT_EQ(second->state, Map::PersonIll);
    EXPECT_EQ(level.CountOf(Game::EV_WORKER_ILL), 2);
}

TEST(PatrolCreature, SparesWorkersCarryingALoadOrOutOfReach)
{
    struct Case {
        const char* name;
        const char* radius;
        bool loaded;
    };
    const Case cases[] = {
        {"carrying water", "biteRadius=30\n", true},
        {"out of reach", "biteRadius=19\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string wolf = std::string("[Wolf]\ntype=creature\nsubType=patrol\nx=100\ny=660\n") + c.radius;
        LevelScenario level({{kMap, wolf}}, {Game::EV_WORKER_ILL}, 1);
        ASSERT_NE(level.Load(kMap, "Wolf"), nullptr);
        Map::cPerson* worker = level.controller->GetWorker(0);
        ASSERT_NE(worker, nullptr);
        if (c.loaded) {
            worker->SetLoad(Game::ResourceAmount{1, 1});
        }
        Steps(level, 3);
        EXPECT_EQ(level.CountOf(Game::EV_WORKER_ILL), 0);
        EXPECT_NE(worker->state, Map::PersonIll);
    }
}

// ---- flock -----------------------------------------------------------------------------------

const char* kRabbits = "[MovingRabbit]\ntype=creature\nsubType=moving\nactivityFactor=2\n"
                       "idlePeriodMin=100\nidlePeriodMax=100\n";
// A 100 px walk at 0.05 px/ms: 2000 ms, 80 steps; the flee points lie 50 px away (1000 ms).
const char* kFlock = "[Flock]\ntype=creature\nsubType=flock\nx=200\ny=300\ntargetX=300\ntargetY=300\n"
                     "flee1X=300\nflee1Y=250\nflee2X=300\nflee2Y=350\nareaX=20\nareaY=10\ncreatures=5\n"
                     "activityFactor=4\n";

TEST(CreaturesFlock, DrivenOffInTwoGroupsWhenTheSecondFieldHasGrown)
{
    LevelScenario level({{kMap, kFlock}, {"data/creatures/creatures.ini", kRabbits}}, {}, 0);
    auto* flock = As<Map::cCreaturesFlock>(level.Load(kMap, "Flock"));
    ASSERT_NE(flock, nullptr);
    ASSERT_EQ(flock->creatureIds.Count(), 5);
    EXPECT_EQ(flock->state, Map::cCreaturesFlock::Arriving);
    for (int i = 0; i < 5; ++i) {
        Map::cMovingCreature* rabbit = flock->CreatureAt(i);
        ASSERT_NE(rabbit, nullptr);
        EXPECT_FALSE(rabbit->HasFlag(Map::Selectable));
        EXPECT_EQ(rabbit->activityFactor, 50);
        EXPECT_EQ(rabbit->arealXS, 20);
        // Scattered within the area around the flock.
        EXPECT_GE(rabbit->x, 180.0f);
        EXPECT_LT(rabbit->x, 220.0f);
    }
    // A grown field while still arriving does not count.
    Post(level, Game::EV_FIELD_WATERED, 0, 1);
    Steps(level, 79);
    EXPECT_EQ(flock->state, Map::cCreaturesFlock::Arriving);
    // The leader's progress adds up in floats: the 80th step may leave it a hair short.
    Steps(level, 2);
    EXPECT_EQ(flock->state, Map::cCreaturesFlock::Waiting);
    // A leader stops where its last step took it, at most a step's progress past the end.
    EXPECT_NEAR(flock->x, 300.0f, 1.25f);
    EXPECT_FLOAT_EQ(flock->y, 300.0f);
    // Calm 5000 ms after arriving.
    Steps(level, 200);
    EXPECT_EQ(flock->CreatureAt(0)->activityFactor, 4);
    EXPECT_FLOAT_EQ(flock->CreatureAt(0)->speed, 30.0f);

    // A watered field that has not grown does not count either.
    Post(level, Game::EV_FIELD_WATERED, 0, 0);
    Post(level, Game::EV_FIELD_WATERED, 0, 1);
    EXPECT_EQ(flock->state, Map::cCreaturesFlock::Waiting);
    Post(level, Game::EV_FIELD_WATERED, 0, 1);
    EXPECT_EQ(flock->state, Map::cCreaturesFlock::Fleeing);
    // 50 px at 0.05 px/ms: 40 steps, give or take the leaders' float progress.
    int fled = 0;
    while (flock->state == Map::cCreaturesFlock::Fleeing && fled < 100) {
        level.Step();
        ++fled;
    }
    EXPECT_GE(fled, 40);
    EXPECT_LE(fled, 41);
    ASSERT_EQ(flock->state, Map::cCreaturesFlock::Settling);
    // The first 5 / 2 follow leader A to flee point 1, the other three leader B.
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        FloatPoint expected = i < 2 ? FloatPoint{300.0f, 250.0f} : FloatPoint{300.0f, 350.0f};
        EXPECT_FLOAT_EQ(flock->CreatureAt(i)->home.x, expected.x);
        EXPECT_NEAR(flock->CreatureAt(i)->home.y, expected.y, 1.0f);
    }
    // They calm down 5000 ms later.
    Steps(level, 199);
    EXPECT_EQ(flock->state, Map::cCreaturesFlock::Settling);
    level.Step();
    EXPECT_EQ(flock->state, Map::cCreaturesFlock::Settled);
    EXPECT_EQ(flock->CreatureAt(4)->clamp, 1);
}

// ---- obstacle creature, wasps ----------------------------------------------------------------

TEST(ObstacleCreature, DrivenOffByAWorkerLeavesTheWay)
{
    LevelScenario level({{kMap,
                            "[Boar]\ntype=bonus\nsubType=boar\nx=400\ny=640\nPerson_Get_Resource_Time=500\n"
                            "isObstacle=1\nidlePeriodMin=300\nidlePeriodMax=300\n"}},
        {Game::EV_OBSTACLE_REMOVED}, 1);
    auto* boar = As<Map::cObstacleCreature>(level.Load(kMap, "Boar"));
    ASSERT_NE(boar, nullptr);
    int id = boar->id;
    ASSERT_TRUE(level.Order(boar));
    ASSERT_GT(level.StepUntil(Game::EV_OBSTACLE_REMOVED, 600), 0);
    EXPECT_EQ(level.Find(Game::EV_OBSTACLE_REMOVED)->subTypeKey, NameKeyOf("boar"));
    level.Step();
    EXPECT_EQ(level.map->FindObjectById(id), nullptr);
}

TEST(WaspFlock, MovesThirtyWaspsAndFliesAwayWhenCollected)
{
    LevelScenario level({{kMap,
                            "[Wasps]\ntype=creature\nsubType=wasps\nx=400\ny=640\namount=45\n"
                            "boundXS=20\nboundYS=10\nPerson_Get_Resource_Time=500\n"}},
        {Game::EV_OBSTACLE_REMOVED}, 1);
    RandomSeed = 77;
    auto* wasps = As<Map::cWaspFlock>(level.Load(kMap, "Wasps"));
    ASSERT_NE(wasps, nullptr);
    int id = wasps->id;
    for (const FloatPoint& offset : wasps->offsets) {
        EXPECT_GE(offset.x, -20.0f);
        EXPECT_LT(offset.x, 20.0f);
        EXPECT_GE(offset.y, -10.0f);
        EXPECT_LT(offset.y, 10.0f);
    }
    // Two draws per wasp and update, for 30 of the 45.
    int32_t before = RandomSeed;
    wasps->UpdateAnimation(kStep);
    int32_t after = RandomSeed;
    RandomSeed = before;
    for (int i = 0; i < 60; ++i) {
        RandomNext();
    }
    EXPECT_EQ(after, RandomSeed);

    ASSERT_TRUE(level.Order(wasps));
    ASSERT_GT(level.StepUntil(Game::EV_OBSTACLE_REMOVED, 600), 0);
    EXPECT_EQ(wasps->fleeing, 1);
    // Fleeing outward at 2 px a step, fading at 0.51 a ms.
    FloatPoint offset = wasps->offsets[0];
    FloatPoint step = wasps->velocities[0];
    EXPECT_NEAR(std::sqrt(step.x * step.x + step.y * step.y), 2.0f, 0.001f);
    EXPECT_NEAR(wasps->fade.current, 255.0f - 0.51f * kStep, 0.01f);
    level.Step();
    EXPECT_NEAR(wasps->offsets[0].x, offset.x + step.x, 0.001f);
    // 500 ms from the collection, counting its step.
    Steps(level, 17);
    EXPECT_NE(level.map->FindObjectById(id), nullptr);
    Steps(level, 2);
    EXPECT_EQ(level.map->FindObjectById(id), nullptr);
}

// ---- shaman ----------------------------------------------------------------------------------

const char* kShamanLevel = "[Bridge]\ntype=brokenPath\nsubType=bridge\nx=600\ny=400\nisBroken=1\n"
                           "isDrawAfterRepair=1\n"
                           "[Shaman]\ntype=bonus\nsubType=shaman\nx=400\ny=640\nquest=7\n"
                           "Person_Get_Resource_Time=1000\nPerson_Get_Resource_Time_Wood=2\n";

std::string ShamanLevel(const char* wish)
{
    return std::string(kShamanLevel) + wish
        + "bridge=" + std::to_string(static_cast<int32_t>(NameKeyOf("Bridge"))) + "\n";
}

TEST(Shaman, WantsTwoGrownFieldsAfterTheTalkThenMendsItsBridgeAndFades)
{
    LevelScenario level({{kMap, ShamanLevel("isPayment=0\n")}},
        {Game::EV_SHOW_QUEST, Game::EV_FIELDS_NEED_WATER, Game::EV_SHAMAN_SATISFIED, Game::EV_WORKER_ARRIVED,
            Game::EV_OBSTACLE_REMOVED},
        1);
    auto* bridge = As<Map::cBrokenPathPatch>(level.Load(kMap, "Bridge"));
    auto* shaman = As<Map::cShaman>(level.Load(kMap, "Shaman"));
    ASSERT_NE(bridge, nullptr);
    ASSERT_NE(shaman, nullptr);
    int id = shaman->id;
    level.Store().Add(2, 5, false, IntPoint{});

    // The talk costs nothing; the quest opens half-way through its 1000 ms.
    ASSERT_TRUE(level.Order(shaman));
    EXPECT_EQ(level.Store().Amount(2), 5);
    ASSERT_GT(level.StepUntil(Game::EV_WORKER_ARRIVED, 600), 0);
    // The step of the arrival counts: the shaman updates after its worker.
    EXPECT_EQ(level.StepUntil(Game::EV_SHOW_QUEST, 100), 19);
    EXPECT_EQ(level.Find(Game::EV_SHOW_QUEST)->valueA, 7);
    EXPECT_EQ(shaman->shamanState, Map::cShaman::Waiting);
    Steps(level, 21);
    EXPECT_EQ(shaman->shamanState, Map::cShaman::WantsFields);

    // Ordered now, it asks for the fields and takes no order.
    EXPECT_FALSE(level.Order(shaman));
    EXPECT_EQ(level.CountOf(Game::EV_FIELDS_NEED_WATER), 1);
    Post(level, Game::EV_FIELD_WATERED, 0, 0);
    Post(level, Game::EV_FIELD_WATERED, 0, 1);
    EXPECT_EQ(shaman->shamanState, Map::cShaman::WantsFields);
    Post(level, Game::EV_FIELD_WATERED, 0, 1);
    EXPECT_EQ(shaman->shamanState, Map::cShaman::Leaving);
    ASSERT_EQ(level.CountOf(Game::EV_SHAMAN_SATISFIED), 1);
    EXPECT_EQ(level.Find(Game::EV_SHAMAN_SATISFIED)->tag, NameKeyOf("Shaman"));
    EXPECT_EQ(bridge->isBroken, 0);
    EXPECT_FALSE(bridge->HasFlag(Map::Hidden));
    EXPECT_EQ(shaman->creature.acting, 1);
    // The fields are no collection.
    EXPECT_EQ(level.CountOf(Game::EV_OBSTACLE_REMOVED), 0);

    // It fades over 2000 ms and leaves.
    Steps(level, 40);
    EXPECT_NEAR(shaman->fade.current, 127.5f, 0.1f);
    Steps(level, 39);
    EXPECT_NE(level.map->FindObjectById(id), nullptr);
    Steps(level, 2);
    EXPECT_EQ(level.map->FindObjectById(id), nullptr);
}

TEST(Shaman, WantsPaymentAfterTheTalkAndIsSatisfiedWhenPaid)
{
    LevelScenario level({{kMap, ShamanLevel("isPayment=1\n")}},
        {Game::EV_SHOW_QUEST, Game::EV_SHAMAN_SATISFIED, Game::EV_OBSTACLE_REMOVED}, 1);
    ASSERT_NE(level.Load(kMap, "Bridge"), nullptr);
    auto* shaman = As<Map::cShaman>(level.Load(kMap, "Shaman"));
    ASSERT_NE(shaman, nullptr);
    level.Store().Add(2, 5, false, IntPoint{});
    ASSERT_TRUE(level.Order(shaman));
    for (int i = 0; i < 600 && shaman->shamanState == Map::cShaman::Waiting; ++i) {
        level.Step();
    }
    EXPECT_EQ(shaman->shamanState, Map::cShaman::WantsPayment);
    EXPECT_EQ(level.CountOf(Game::EV_SHAMAN_SATISFIED), 0);
    // Wait for the talking worker to be home again, then pay.
    Steps(level, 200);
    ASSERT_TRUE(level.Order(shaman));
    EXPECT_EQ(level.Store().Amount(2), 3);
    ASSERT_GT(level.StepUntil(Game::EV_SHAMAN_SATISFIED, 600), 0);
    EXPECT_EQ(level.Types(),
        (std::vector<int>{Game::EV_SHOW_QUEST, Game::EV_OBSTACLE_REMOVED, Game::EV_SHAMAN_SATISFIED}));
}

TEST(Shaman, ATalkBrokenOffByIllnessOpensNoQuestAndIsHeldAgainInFull)
{
    LevelScenario level(
        {{kMap, ShamanLevel("isPayment=1\n")}}, {Game::EV_SHOW_QUEST, Game::EV_WORKER_ARRIVED}, 2);
    ASSERT_NE(level.Load(kMap, "Bridge"), nullptr);
    auto* shaman = As<Map::cShaman>(level.Load(kMap, "Shaman"));
    ASSERT_NE(shaman, nullptr);
    ASSERT_TRUE(level.Order(shaman));
    ASSERT_GT(level.StepUntil(Game::EV_WORKER_ARRIVED, 600), 0);
    // A quarter of the 1000 ms talk.
    Steps(level, 10);
    ASSERT_EQ(shaman->operation.state, Game::WorkerOperation::STATE_WORKING);
    Map::FindPerson(shaman->operation.FirstWorker())->MakeIll();
    EXPECT_EQ(shaman->operation.state, Game::WorkerOperation::STATE_IDLE);
    Steps(level, 100);
    EXPECT_EQ(level.CountOf(Game::EV_SHOW_QUEST), 0);
    EXPECT_EQ(shaman->shamanState, Map::cShaman::Waiting);
    // The other worker talks: the quest opens half-way through this talk.
    ASSERT_TRUE(level.Order(shaman));
    ASSERT_GT(level.StepUntilNext(Game::EV_WORKER_ARRIVED, 600), 0);
    EXPECT_EQ(level.StepUntil(Game::EV_SHOW_QUEST, 100), 19);
}

TEST(Shaman, WithoutAWishIsSatisfiedWhenTheTalkEnds)
{
    LevelScenario level({{kMap, ShamanLevel("isPayment=2\n")}}, {Game::EV_SHAMAN_SATISFIED}, 1);
    ASSERT_NE(level.Load(kMap, "Bridge"), nullptr);
    auto* shaman = As<Map::cShaman>(level.Load(kMap, "Shaman"));
    ASSERT_NE(shaman, nullptr);
    ASSERT_TRUE(level.Order(shaman));
    ASSERT_GT(level.StepUntil(Game::EV_SHAMAN_SATISFIED, 600), 0);
    EXPECT_EQ(shaman->shamanState, Map::cShaman::Leaving);
}

// ---- snake and penguin -----------------------------------------------------------------------

TEST(SimpleSnake, CrawlsOffWhenItsTriggerIsCollectedAndArrivesInTime)
{
    // 300 px at 0.03 px/ms: 10000 ms, 400 steps.
    LevelScenario level({{kMap,
                            "[Snake]\ntype=creature\nsubType=snake\nx=100\ny=300\ntargetX=400\n"
                            "targetY=300\nvel=0.03\ntrigger=Chest1\n"}},
        {Game::EV_SNAKE_LEAVING}, 0);
    auto* snake = As<Map::cSimpleSnake>(level.Load(kMap, "Snake"));
    ASSERT_NE(snake, nullptr);
    // Another object's collection leaves it lying.
    Post(level, Game::EV_BONUS_RESOURCE, NameKeyOf("Chest2"));
    Steps(level, 4);
    EXPECT_EQ(snake->state, Map::cSimpleSnake::Lying);
    EXPECT_EQ(snake->Position(), (FloatPoint{100.0f, 300.0f}));

    Post(level, Game::EV_OBSTACLE_REMOVED, NameKeyOf("Chest1"));
    EXPECT_EQ(snake->state, Map::cSimpleSnake::Leaving);
    ASSERT_EQ(level.CountOf(Game::EV_SNAKE_LEAVING), 1);
    EXPECT_EQ(level.Find(Game::EV_SNAKE_LEAVING)->resource, 12);
    // Crawling right: direction 2, slot 3.
    EXPECT_EQ(snake->currentAnimation, Map::cSimpleSnake::CrawlSlot(2));
    Steps(level, 200);
    EXPECT_NEAR(snake->x, 250.0f, 1.0f);
    Steps(level, 199);
    EXPECT_EQ(snake->state, Map::cSimpleSnake::Leaving);
    Steps(level, 2);
    EXPECT_EQ(snake->state, Map::cSimpleSnake::Arrived);
    // Where its last step took it, at most one step's progress (0.75 px) past the target.
    EXPECT_NEAR(snake->x, 400.0f, 0.75f);
    EXPECT_FLOAT_EQ(snake->y, 300.0f);
    EXPECT_EQ(snake->currentAnimation, Map::cSimpleSnake::kLyingSlot);
}

TEST(SlidingPenguin, HidesAtTheEndOfItsLastWholeCurve)
{
    struct Case {
        const char* name;
        const char* path;
        int slideUpdates;
    };
    // 17 updates of 0.06 take a curve past t = 1; a path whose last curve lacks its end point
    // (an even count) or that has no curve at all stops there instead of reading past it.
    const Case cases[] = {
        {"one curve", "pathLen=3\npath1x=20\npath1y=0\npath2x=40\npath2y=40\n", 17},
        {"two curves",
            "pathLen=5\npath1x=20\npath1y=0\npath2x=40\npath2y=40\npath3x=60\npath3y=40\n"
            "path4x=80\npath4y=80\n",
            34},
        {"an even count", "pathLen=4\npath1x=20\npath1y=0\npath2x=40\npath2y=40\npath3x=60\npath3y=40\n", 17},
        {"two points", "pathLen=2\npath1x=20\npath1y=0\n", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LevelScenario level(
            {{kMap, std::string("[P]\ntype=creature\nsubType=slidingPenguin\nx=100\ny=100\n") + c.path}}, {},
            0);
        auto* penguin = As<Map::cSlidingPenguin>(level.Load(kMap, "P"));
        ASSERT_NE(penguin, nullptr);
        // The start delay (at most 6500 ms), then the action spell of slot 1's one cycle.
        int waited = 0;
        while (!penguin->sliding && waited < 400) {
            level.Step();
            ++waited;
        }
        ASSERT_EQ(penguin->sliding, 1);
        EXPECT_GE(waited * kStep, 5000);
        EXPECT_EQ(penguin->path[0], (IntPoint{100, 100}));
        Steps(level, c.slideUpdates - 1);
        EXPECT_FALSE(penguin->HasFlag(Map::Hidden));
        level.Step();
        EXPECT_TRUE(penguin->HasFlag(Map::Hidden));
    }
}

} // namespace
