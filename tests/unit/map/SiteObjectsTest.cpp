// Fires, frozen people, fields, altars and money changers on a small running level: real
// factory, map, path grid, workers, operations queue and stock.

#include "core/anim/AnimationManager.h"
#include "core/events/EventIds.h"
#include "core/util/Random.h"
#include "map/objects/AltarWell.h"
#include "map/objects/BuildingFire.h"
#include "map/objects/Fire.h"
#include "map/objects/FrozenPerson.h"
#include "map/objects/LavaBlob.h"
#include "map/objects/MoneyChanger.h"
#include "map/objects/VegetableField.h"
#include "unit/map/LevelScenario.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using map_test::As;
using map_test::LevelScenario;

// Plays whole orders on the site objects: a test loads a section, orders the object, steps the
// level in slices of 25 ms and watches the stage, the stock and the events. The scenario logs the
// event types named when it is built, and the order of that log is often the real check, since
// other objects react to those events. Durations are turned into step counts, so a timer that runs
// a step early or late fails. A few tests call the object's own methods to leave the worker out.
// The animation catalogue and the random seed are shared by the whole program and are set by the
// tests that need them.
constexpr const char* kMap = "map.ini";

// A dying animation that plays once, for the fires that must burn out.
class SiteCatalogue : public ::testing::Test {
protected:
    // The animation has to end by itself: with isLoop at 0 it is over after 400 ms, and a
    // burnt-out fire waits for that end before it changes its slot or leaves. Sections refer to it
    // by its id in the anim4 key.
    void SetUp() override
    {
        Core::AnimationManager().LoadFromText(R"(<Animations>
            <Animation id="Fire_Dying" path="none.png" frames="4" period="400" isLoop="0"/>
            </Animations>)");
    }
    // The catalogue outlives the test, so it is emptied to keep the animation from changing the
    // timing of tests that load without it.
    void TearDown() override { Core::AnimationManager().LoadFromText("<Animations></Animations>"); }
};

// Moves the whole level on, workers and timers included. A step is 25 ms, so 40 steps make a
// second.
void Steps(LevelScenario& level, int count)
{
    for (int i = 0; i < count; ++i) {
        level.Step();
    }
}

// ---- fire ------------------------------------------------------------------------------------

const char* kCampFire = "[Fire]\ntype=fire\nsubType=camp\nx=300\ny=640\nperiod=3000\n0Wood=2\n2Wood=1\n"
                        "Person_Get_Resource_Time=500\nisFogArea=1\nfogAreaDeltaX=10\nfogAreaDeltaY=-20\n"
                        "fogAreaRadius=80\nfogAreaRadius2=60\nanim4=Fire_Dying\n";

using FireTest = SiteCatalogue;

// Follows one fire through a full life: lit from stage 0, fed again at stage 2, then left to burn
// out. It shows that feeding fills the fire to stage 3 from either stage, and that the fog changes
// when the fire is lit or goes out and not at the stages between.
TEST_F(FireTest, FedBurnsDownStageByStageAndTheFogComesBack)
{
    LevelScenario level(
        {{kMap, kCampFire}}, {Game::EV_FOG_COVER, Game::EV_FOG_REVEAL, Game::EV_OPERATION_ORDERED});
    // Index 2 is Wood. Five are enough for the 2 of the first feeding and the 1 of the second, and
    // leave 2.
    level.Store().Add(2, 5, false, IntPoint{});
    auto* fire = As<Map::cFire>(level.Load(kMap, "Fire"));
    ASSERT_NE(fire, nullptr);
    // Out from the load: stage 0, slot 0, and its area covered.
    ASSERT_EQ(level.CountOf(Game::EV_FOG_COVER), 1);
    const Game::EventRecord* cover = level.Find(Game::EV_FOG_COVER);
    EXPECT_EQ(cover->objectId, fire->id);
    // The area's centre is the fire's position plus the deltas: 300 + 10 = 310 and 640 - 20 = 620.
    // The two radii follow as the event's values.
    EXPECT_EQ(cover->x, 310);
    EXPECT_EQ(cover->y, 620);
    EXPECT_EQ(cover->valueA, 80);
    EXPECT_EQ(cover->valueB, 60);
    EXPECT_EQ(fire->stage, 0);
    EXPECT_EQ(fire->currentAnimation, Map::cFire::StageSlot(0));
    EXPECT_TRUE(fire->HasFlag(Map::FogArea));

    // Fed at stage 0 for the stage-0 cost.
    ASSERT_TRUE(level.Order(fire));
    // The price is taken when the order is given, before the worker gets there: 5 - 2 = 3.
    EXPECT_EQ(level.Store().Amount(2), 3);
    EXPECT_EQ(fire->operation.walkAnimation, 2);
    EXPECT_EQ(fire->operation.workAnimation, 8);
    EXPECT_EQ(fire->operation.returnAnimation, 2);
    // The reveal marks the moment the worker has finished. A positive result means it came within
    // the 400 steps, and the burning time is counted from here.
    ASSERT_GT(level.StepUntil(Game::EV_FOG_REVEAL, 400), 0);
    EXPECT_EQ(fire->stage, 3);
    EXPECT_EQ(fire->currentAnimation, Map::cFire::StageSlot(3));
    EXPECT_FALSE(fire->HasFlag(Map::FogArea));
    // Full: no order.
    EXPECT_FALSE(level.Order(fire));

    // 3000 ms a stage: stage 2 after 120 steps, fed there for the stage-2 cost.
    Steps(level, 119);
    // 119 steps are 2975 ms, one step short of the period of 3000.
    EXPECT_EQ(fire->stage, 3);
    level.Step();
    EXPECT_EQ(fire->stage, 2);
    EXPECT_EQ(fire->currentAnimation, Map::cFire::StageSlot(2));
    ASSERT_TRUE(level.Order(fire));
    // The price follows the stage the fire is at: 2Wood=1 makes it 3 - 1 = 2.
    EXPECT_EQ(level.Store().Amount(2), 2);
    // Its area was revealed by the first feeding and is not covered again until it is out.
    for (int i = 0; i < 400 && fire->stage != 3; ++i) {
        // The loop watches the stage because this feeding posts no reveal to wait for. Its limit
        // ends the test if the worker does not arrive.
        level.Step();
    }
    EXPECT_EQ(fire->stage, 3);

    // Then down to 1, and out at the third period with the dying animation and the fog back.
    Steps(level, 240);
    // The second feeding started the period anew: 240 steps are two periods of 3000 ms, from 3
    // down to 1.
    EXPECT_EQ(fire->stage, 1);
    EXPECT_EQ(level.CountOf(Game::EV_FOG_COVER), 1);
    // The log already holds the cover from the load, so the wait has to be for the next one. It
    // takes one more full period, 3000 / 25 = 120 steps.
    EXPECT_EQ(level.StepUntilNext(Game::EV_FOG_COVER, 200), 120);
    EXPECT_EQ(fire->stage, 0);
    EXPECT_EQ(fire->currentAnimation, Map::cFire::kDyingSlot);
    EXPECT_TRUE(fire->HasFlag(Map::FogArea));
    // The dying animation's 400 ms (the step it began in counts), then slot 0; an out fire stays
    // out.
    Steps(level, 14);
    // The step of the burn-out and these 14 make 15 steps, or 375 ms of the 400. The next step
    // completes the animation.
    EXPECT_EQ(fire->currentAnimation, Map::cFire::kDyingSlot);
    level.Step();
    EXPECT_EQ(fire->currentAnimation, Map::cFire::StageSlot(0));
    Steps(level, 200);
    EXPECT_EQ(fire->stage, 0);
    // 200 steps are longer than a period, so a timer still running on the dead fire would have
    // shown up as a third cover.
    EXPECT_EQ(level.CountOf(Game::EV_FOG_COVER), 2);
    // An ordinary fire stays on the map when it is out and can be lit again; the warming fire
    // below is removed.
    EXPECT_FALSE(fire->HasFlag(Map::Removed));

    // Order is called three times and there are three order events: the one between the reveal and
    // the second feeding belongs to the call refused at full stage.
    std::vector<int> expected = {Game::EV_FOG_COVER, Game::EV_OPERATION_ORDERED, Game::EV_FOG_REVEAL,
        Game::EV_OPERATION_ORDERED, Game::EV_OPERATION_ORDERED, Game::EV_FOG_COVER};
    EXPECT_EQ(level.Types(), expected);
}

// With isJustFire set, the first feeding closes the fire to orders and stops its timer, so the lit
// event can come once at most.
TEST_F(FireTest, JustFireIsLitOnceForGood)
{
    std::string map = "[Gate]\ntype=simple\nsubType=gate\n"
                      "[Fire]\ntype=fire\nsubType=camp\nx=300\ny=640\nperiod=500\nisJustFire=1\n"
                      "parentTagStr=Gate\nPerson_Get_Resource_Time=500\n";
    LevelScenario level({{kMap, map}}, {Game::EV_FIRE_LIT});
    auto* fire = As<Map::cFire>(level.Load(kMap, "Fire"));
    ASSERT_NE(fire, nullptr);
    ASSERT_TRUE(level.Order(fire));
    ASSERT_GT(level.StepUntil(Game::EV_FIRE_LIT, 400), 0);
    const Game::EventRecord* lit = level.Find(Game::EV_FIRE_LIT);
    // The event does not name the fire by id. What listeners can go by is the tag of the parent
    // named in the section, here the gate, and the position.
    EXPECT_EQ(lit->objectId, -1);
    EXPECT_EQ(lit->otherId, -1);
    EXPECT_EQ(lit->tag, NameKeyOf("Gate"));
    EXPECT_EQ(lit->x, 300);
    EXPECT_EQ(lit->y, 640);
    // Index 12 stands for no resource.
    EXPECT_EQ(lit->resource, 12);
    EXPECT_EQ(fire->ordersDisabled, 1);
    EXPECT_TRUE(fire->burnTimer.IsStopped());
    // 5000 ms is ten times the fire's period, enough to burn out several times if the timer were
    // running.
    Steps(level, 200);
    EXPECT_EQ(fire->stage, 3);
    EXPECT_FALSE(level.Order(fire));
    EXPECT_EQ(level.CountOf(Game::EV_FIRE_LIT), 1);
}

TEST_F(FireTest, PeriodZeroDropsAStageEveryUpdate)
{
    LevelScenario level({{kMap, "[Fire]\ntype=fire\nsubType=camp\nx=300\ny=640\n"}}, {Game::EV_FOG_COVER});
    auto* fire = As<Map::cFire>(level.Load(kMap, "Fire"));
    ASSERT_NE(fire, nullptr);
    // Drops the cover logged at the load, so that the count at the end is of the burn-out alone.
    level.events.clear();
    // Called directly, without an order or a worker, so that no updates come between lighting the
    // fire and the first one counted.
    fire->OnOperationDone();
    EXPECT_EQ(fire->stage, 3);
    // Each update drops a single stage even though the period of 0 is long over. The fourth runs
    // on a fire that is out and must neither go below 0 nor cover the fog again.
    const int expected[] = {2, 1, 0, 0};
    for (int stage : expected) {
        fire->Update(25);
        EXPECT_EQ(fire->stage, stage);
    }
    EXPECT_EQ(level.CountOf(Game::EV_FOG_COVER), 1);
}

TEST_F(FireTest, WarmingFireBurnsOutAfterItsDyingAnimationAndLeaves)
{
    LevelScenario level(
        {{kMap, "[Fire]\ntype=fire\nsubType=camp\nx=300\ny=640\nperiod=100\nanim4=Fire_Dying\n"}},
        {Game::EV_FIRE_WARMTH, Game::EV_FOG_COVER, Game::EV_OBJECT_REMOVED});
    auto* fire = As<Map::cFire>(level.Load(kMap, "Fire"));
    ASSERT_NE(fire, nullptr);
    // Kept because the fire is gone from the map by the end, when the id is needed to show it.
    int id = fire->id;
    // Puts the fire straight to stage 3 and closes it to orders, so nothing can feed it and put
    // off its end.
    fire->LightAsWarmingFire();
    EXPECT_EQ(fire->ordersDisabled, 1);
    EXPECT_EQ(fire->stage, 3);
    level.events.clear();
    // Three periods of 100 ms (4 steps each), then the 400 ms dying animation (16 steps).
    EXPECT_EQ(level.StepUntil(Game::EV_FOG_COVER, 100), 12);
    EXPECT_EQ(level.StepUntil(Game::EV_FIRE_WARMTH, 100), 16);
    EXPECT_EQ(level.Find(Game::EV_FIRE_WARMTH)->objectId, id);
    // The warmth has to be posted before the removal, since it carries the fire's id and whoever
    // waits for it may still look the fire up.
    std::vector<int> expected = {Game::EV_FOG_COVER, Game::EV_FIRE_WARMTH, Game::EV_OBJECT_REMOVED};
    EXPECT_EQ(level.Types(), expected);
    EXPECT_EQ(level.map->FindObjectById(id), nullptr);
}

// ---- frozen person ---------------------------------------------------------------------------

using FrozenPersonTest = SiteCatalogue;

// Runs the chain from the order to the removal: a worker builds a fire at the person, the fire
// burns out, its warmth turns the person into a worker, and the frozen object leaves once that
// worker has finished rejoicing. Each link is started by an event or a timer of the one before, so
// the test checks them in that order.
TEST_F(FrozenPersonTest, WarmedIntoANewWorker)
{
    struct Case {
        const char* name;
        int addToBarn;
        int barnWorkersAfter;
    };
    // The level has one barn worker to begin with. The warmed one raises the count to 2 when the
    // flag is set; otherwise he appears on the map but is not counted.
    const Case cases[] = {{"joins the barn", 1, 2}, {"stays out of the barn's count", 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string map = "[Frozen]\ntype=frozenPerson\nsubType=villager\nx=400\ny=600\nsupportY=20\n"
                          "firePeriod=500\nPerson_Warm_Time=500\nisObstacle=1\nobstacleXS=10\nobstacleYS=10\n"
                          "isAddWorkerToBarn="
            + std::to_string(c.addToBarn) + "\n";
        // The warming fire is made from the [Fire] section of the bonuses file. Its anim4 matters:
        // the end of the dying animation is what sends the warmth.
        LevelScenario level(
            {{kMap, map}, {"data/bonus/bonuses.ini", "[Fire]\ntype=fire\nsubType=warm\nanim4=Fire_Dying\n"}},
            {Game::EV_WARMING_STARTED, Game::EV_FOG_COVER, Game::EV_FIRE_WARMTH, Game::EV_PERSON_WARMED,
                Game::EV_WORKER_JOY_DONE, Game::EV_OBJECT_REMOVED});
        auto* frozen = As<Map::cFrozenPerson>(level.Load(kMap, "Frozen"));
        ASSERT_NE(frozen, nullptr);
        // The object is freed before the test ends, so its id is taken now for the lookup and the
        // log.
        int frozenId = frozen->id;
        // The cells are marked by hand, so that the later check for a free cell shows that they
        // were really given back.
        level.map->MarkObstacle(frozenId, true);
        ASSERT_TRUE(level.Order(frozen));
        EXPECT_EQ(frozen->operation.walkAnimation, 2);
        EXPECT_EQ(frozen->operation.workAnimation, 8);
        EXPECT_EQ(frozen->operation.kind, 6);
        ASSERT_GT(level.StepUntil(Game::EV_WARMING_STARTED, 400), 0);
        EXPECT_EQ(level.Find(Game::EV_WARMING_STARTED)->x, 400);
        // The warming fire comes when the work is done, at the support point.
        for (int i = 0; i < 30 && frozen->warmingFire == -1; ++i) {
            // The fire has no event in the log, so the loop watches the id the frozen person keeps
            // of it. The work takes 500 ms, 20 steps, which fits the limit of 30.
            level.Step();
        }
        auto* fire = As<Map::cFire>(level.map->FindObjectById(frozen->warmingFire));
        ASSERT_NE(fire, nullptr);
        int fireId = fire->id;
        // The person's position moved by supportY: 600 + 20 = 620.
        EXPECT_EQ(fire->RoundedPosition(), (IntPoint{400, 620}));
        EXPECT_EQ(fire->warmingFire, 1);
        // The period comes from the person's firePeriod; the fire's own section gives none.
        EXPECT_EQ(fire->burnTimer.period, 500);
        EXPECT_EQ(fire->stage, 3);
        // Closed while the fire burns, so a second order cannot start another one.
        EXPECT_EQ(frozen->ordersDisabled, 1);
        // Three periods, the fog covered at stage 0, the dying animation, then the warmth.
        int toCover = level.StepUntil(Game::EV_FOG_COVER, 200);
        // Three periods of 500 ms are 60 steps. One fewer is accepted, for the step in which the
        // fire was made may already count.
        EXPECT_GE(toCover, 59);
        EXPECT_LE(toCover, 60);
        EXPECT_EQ(level.StepUntil(Game::EV_FIRE_WARMTH, 100), 16);
        ASSERT_EQ(level.CountOf(Game::EV_PERSON_WARMED), 1);
        const Game::EventRecord* warmed = level.Find(Game::EV_PERSON_WARMED);
        // The new worker is known to the test just through the event that announces him.
        Map::cPerson* worker = Map::FindPerson(warmed->objectId);
        ASSERT_NE(worker, nullptr);
        EXPECT_EQ(warmed->x, 400);
        EXPECT_EQ(warmed->y, 600);
        EXPECT_EQ(worker->RoundedPosition(), (IntPoint{400, 600}));
        EXPECT_EQ(worker->state, Map::PersonCelebrating);
        // The worker stands where the person was, so the person is hidden at once, while the
        // object and its obstacle stay until the joy is over.
        EXPECT_TRUE(frozen->HasFlag(Map::Hidden));
        EXPECT_EQ(level.controller->WorkerCount(), c.barnWorkersAfter);
        EXPECT_TRUE(frozen->HasFlag(Map::Obstacle));
        // 1000 ms of joy, then the way is free and the worker walks to the barn.
        int joy = level.StepUntil(Game::EV_WORKER_JOY_DONE, 100);
        // 1000 ms are 40 steps, with the same allowance of one.
        EXPECT_GE(joy, 39);
        EXPECT_LE(joy, 40);
        EXPECT_TRUE(worker->IsWalking());
        // The position (400, 600) lies in cell (40, 60), ten units to a cell. It must be free by
        // now, for the worker walks away from that very spot.
        EXPECT_EQ(level.finder.IsCellFree(40, 60, 0xFF), 1);
        // The removal takes effect in the step after the joy ends; until then the object may still
        // be used.
        level.Step();
        EXPECT_EQ(level.map->FindObjectById(frozenId), nullptr);
        std::vector<int> expected
            = {Game::EV_WARMING_STARTED, Game::EV_FOG_COVER, Game::EV_FIRE_WARMTH, Game::EV_PERSON_WARMED,
                Game::EV_OBJECT_REMOVED, Game::EV_WORKER_JOY_DONE, Game::EV_OBJECT_REMOVED};
        EXPECT_EQ(level.Types(), expected);
        // Both removals look alike in the list of types, so the ids tell them apart: the fire
        // leaves first, the frozen object last.
        EXPECT_EQ(level.events[4].objectId, fireId);
        EXPECT_EQ(level.events[6].objectId, frozenId);
    }
}

// The section exists but builds a bonus, so the object made from it has to be thrown away
// completely, its event subscriptions included. The order itself still ends in a regular way.
TEST_F(FrozenPersonTest, ASectionThatMakesNoFireLeavesNothingBehind)
{
    // A bonus hears the workers' events: a leftover one would be called after it was freed.
    std::string map = "[Frozen]\ntype=frozenPerson\nsubType=villager\nx=400\ny=600\nPerson_Warm_Time=500\n";
    LevelScenario level({{kMap, map}, {"data/bonus/bonuses.ini", "[Fire]\ntype=bonus\nsubType=wood\n"}},
        {Game::EV_WARMING_STARTED, Game::EV_OBJECT_ADDED});
    auto* frozen = As<Map::cFrozenPerson>(level.Load(kMap, "Frozen"));
    ASSERT_NE(frozen, nullptr);
    level.events.clear();
    int objects = level.map->Count();
    // Counts the listeners of one event before the attempt. A subscription left by the discarded
    // object would make the later count higher.
    int observers = level.bus.GetList(Game::EV_GAME_OVER).Count();
    ASSERT_TRUE(level.Order(frozen));
    ASSERT_GT(level.StepUntil(Game::EV_WARMING_STARTED, 400), 0);
    // With no fire to wait for, the closed orders are the sign that the work is done.
    for (int i = 0; i < 30 && !frozen->ordersDisabled; ++i) {
        level.Step();
    }
    EXPECT_EQ(frozen->ordersDisabled, 1);
    EXPECT_EQ(frozen->warmingFire, -1);
    EXPECT_EQ(level.map->Count(), objects);
    EXPECT_EQ(level.bus.GetList(Game::EV_GAME_OVER).Count(), observers);
    EXPECT_EQ(level.CountOf(Game::EV_OBJECT_ADDED), 0);
    // The worker's walk home posts the events a stray bonus would hear.
    Steps(level, 200);
    // No fire means no warmth, so the person stays visible and frozen.
    EXPECT_FALSE(frozen->HasFlag(Map::Hidden));
}

// ---- vegetable field -------------------------------------------------------------------------

TEST(VegetableField, WateredToItsLastStageOnceQuestSixWasShown)
{
    std::string map = "[Field]\ntype=vegetableField\nsubType=carrots\nx=300\ny=640\nstageMax=2\n"
                      "Person_Get_Resource_Time=500\nPerson_Get_Resource_Time_Water=1\nisFogArea=1\n"
                      "fogAreaRadius=50\n";
    LevelScenario level({{kMap, map}}, {Game::EV_FIELD_WATERED, Game::EV_FOG_REVEAL});
    level.Store().Add(1, 3, false, IntPoint{});
    auto* field = As<Map::cVegetableField>(level.Load(kMap, "Field"));
    ASSERT_NE(field, nullptr);
    // The field is closed from the load on and opens when quest 6 is shown. Quest 5 is tried first
    // to prove that the number is compared.
    EXPECT_EQ(field->ordersDisabled, 1);
    EXPECT_FALSE(level.Order(field));
    Game::EventRecord quest(Game::EV_SHOW_QUEST);
    quest.valueA = 5;
    level.bus.Post(quest);
    EXPECT_FALSE(level.Order(field));
    quest.valueA = 6;
    level.bus.Post(quest);
    EXPECT_EQ(field->ordersDisabled, 0);

    ASSERT_TRUE(level.Order(field));
    // The worker walks out with animation set 3, which the altar test also sees for a Water cost,
    // and returns with set 2.
    EXPECT_EQ(field->operation.walkAnimation, 3);
    EXPECT_EQ(field->operation.workAnimation, 13);
    EXPECT_EQ(field->operation.returnAnimation, 2);
    EXPECT_EQ(level.Store().Amount(1), 2);
    ASSERT_GT(level.StepUntil(Game::EV_FIELD_WATERED, 400), 0);
    // The event tells the stage before the watering, 0 here and 1 the second time, while the field
    // itself has already moved on.
    EXPECT_EQ(level.Find(Game::EV_FIELD_WATERED)->valueA, 0);
    EXPECT_EQ(level.Find(Game::EV_FIELD_WATERED)->x, 300);
    EXPECT_EQ(field->stage, 1);
    EXPECT_EQ(field->currentAnimation, Map::cVegetableField::StageSlot(1));
    // The fog is lifted when the last stage is reached, not by each watering.
    EXPECT_EQ(level.CountOf(Game::EV_FOG_REVEAL), 0);

    ASSERT_TRUE(level.Order(field));
    ASSERT_GT(level.StepUntilNext(Game::EV_FIELD_WATERED, 600), 0);
    EXPECT_EQ(field->stage, 2);
    EXPECT_EQ(field->ordersDisabled, 1);
    // At the last stage the watering is announced first and the fog is lifted after it.
    std::vector<int> expected = {Game::EV_FIELD_WATERED, Game::EV_FIELD_WATERED, Game::EV_FOG_REVEAL};
    EXPECT_EQ(level.Types(), expected);
    EXPECT_EQ(level.events[1].valueA, 1);
    // Full grown: no more orders, and nothing to pay for.
    EXPECT_FALSE(level.Order(field));
    Game::ResourceSet cost;
    Game::ResourceSet gain;
    // The cost check itself fails on a full-grown field, so the refusal does not rest on the
    // closed orders alone.
    EXPECT_FALSE(field->CheckCost(gain, cost));
    // Two waterings out of 3 Water; the refused order took nothing.
    EXPECT_EQ(level.Store().Amount(1), 1);
}

// With stageMax at 0 the field is at its last stage from the start. Quest 6 is posted first, so
// that the refusals come from the stage limit and not from orders that are still closed.
TEST(VegetableField, StageMaxZeroCanNeverBeOrdered)
{
    LevelScenario level({{kMap, "[Field]\ntype=vegetableField\nsubType=carrots\nx=300\ny=640\n"}}, {});
    auto* field = As<Map::cVegetableField>(level.Load(kMap, "Field"));
    ASSERT_NE(field, nullptr);
    Game::EventRecord quest(Game::EV_SHOW_QUEST);
    quest.valueA = 6;
    level.bus.Post(quest);
    Game::ResourceSet cost;
    Game::ResourceSet gain;
    EXPECT_FALSE(field->CheckCost(gain, cost));
    EXPECT_FALSE(field->CanStart());
    EXPECT_FALSE(level.Order(field));
}

// ---- altar -----------------------------------------------------------------------------------

TEST(AltarWell, ActivatedOnceClearsItsWayAndNamesItsTotem)
{
    struct Case {
        const char* costKey;
        int walkSet;
    };
    // The load the worker carries picks his walking set: 3 for Water, 4 for Stone. His way back is
    // with set 2 in both cases.
    const Case cases[] = {{"Person_Repair_Time_Water=1\n", 3}, {"Person_Repair_Time_Stone=1\n", 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.costKey);
        std::string map = std::string("[Altar]\ntype=altar\nsubType=well\nx=300\ny=500\nsupportY=40\n"
                                      "Person_Repair_Time=500\nparentTagStr=Totem\nisObstacle=1\n"
                                      "obstacleXS=20\nobstacleYS=20\nisFogArea=1\nfogAreaRadius=70\n")
            + c.costKey;
        LevelScenario level({{kMap, map}}, {Game::EV_FOG_REVEAL, Game::EV_ALTAR_ACTIVATED});
        // Both resources are stocked, index 1 for Water and 3 for Stone, so either case can pay.
        level.Store().Add(1, 1, false, IntPoint{});
        level.Store().Add(3, 1, false, IntPoint{});
        auto* altar = As<Map::cAltarWell>(level.Load(kMap, "Altar"));
        ASSERT_NE(altar, nullptr);
        level.map->MarkObstacle(altar->id, true);
        // Proves that the cell at (300, 500) is taken before the order, or the later check for a
        // free one would mean nothing.
        EXPECT_EQ(level.finder.IsCellFree(30, 50, 0xFF), 0);
        ASSERT_TRUE(level.Order(altar));
        EXPECT_EQ(altar->operation.walkAnimation, c.walkSet);
        EXPECT_EQ(altar->operation.workAnimation, 8);
        EXPECT_EQ(altar->operation.returnAnimation, 2);
        EXPECT_EQ(altar->operation.kind, 2);
        ASSERT_GT(level.StepUntil(Game::EV_ALTAR_ACTIVATED, 400), 0);
        std::vector<int> expected = {Game::EV_FOG_REVEAL, Game::EV_ALTAR_ACTIVATED};
        EXPECT_EQ(level.Types(), expected);
        const Game::EventRecord* activated = level.Find(Game::EV_ALTAR_ACTIVATED);
        EXPECT_EQ(activated->objectId, altar->id);
        // The totem is named by its tag from parentTagStr, so the altar can announce it although
        // the level has no such object.
        EXPECT_EQ(activated->tag, NameKeyOf("Totem"));
        EXPECT_EQ(activated->x, 300);
        EXPECT_EQ(activated->y, 500);
        EXPECT_EQ(altar->active, 1);
        EXPECT_EQ(altar->ordersDisabled, 1);
        EXPECT_FALSE(altar->HasFlag(Map::Obstacle));
        EXPECT_EQ(level.finder.IsCellFree(30, 50, 0xFF), 1);
        // The lit layer fades in over 1000 ms.
        EXPECT_FALSE(altar->fade.timer.IsStopped());
        // The step of the activation counts.
        Steps(level, 19);
        // With the step of the activation these are 20 steps, 500 of the 1000 ms: half of 255.
        EXPECT_NEAR(altar->fade.current, 127.5f, 0.01f);
        Steps(level, 20);
        // At 40 steps the fade is complete and stops at full strength.
        EXPECT_TRUE(altar->fade.timer.IsStopped());
        EXPECT_NEAR(altar->fade.current, 255.0f, 0.01f);
        EXPECT_FALSE(level.Order(altar));
    }
}

// ---- money changer ---------------------------------------------------------------------------

const char* kChanger = "[Changer]\ntype=moneyChanger\nsubType=trader\nx=300\ny=640\nresource=Honey\n"
                       "resourceValue=3\nPerson_Get_Resource_Time=500\nPerson_Get_Resource_Time_Wood=2\n";

// The exchange has two halves: the price is taken with the order, and the goods reach the stock
// when the worker has carried them home.
TEST(MoneyChanger, PaysAndItsWorkerCarriesTheResourceHome)
{
    LevelScenario level({{kMap, kChanger}}, {Game::EV_RESOURCES_EXCHANGED, Game::EV_RESOURCE_ADDED});
    level.Store().Add(2, 5, false, IntPoint{});
    auto* changer = As<Map::cMoneyChanger>(level.Load(kMap, "Changer"));
    ASSERT_NE(changer, nullptr);
    Game::ResourceSet cost;
    Game::ResourceSet gain;
    // The gain is the first argument and the cost the second: 3 Honey at index 7 against 2 Wood at
    // index 2.
    EXPECT_TRUE(changer->CheckCost(gain, cost));
    EXPECT_EQ(gain.amounts[7], 3);
    EXPECT_EQ(cost.amounts[2], 2);
    EXPECT_TRUE(changer->IsExchange());
    // Clears what the setup may have logged, since the wood was put into the stock while its
    // events were being recorded.
    level.events.clear();
    ASSERT_TRUE(level.Order(changer));
    EXPECT_EQ(level.Store().Amount(2), 3);
    EXPECT_EQ(changer->operation.walkAnimation, 4);
    EXPECT_EQ(changer->operation.workAnimation, 14);
    EXPECT_EQ(changer->operation.returnAnimation, 4);
    // Together with the loaded set for the way back, this sends the worker home with the goods.
    EXPECT_EQ(changer->operation.goHome, 1);
    ASSERT_GT(level.StepUntil(Game::EV_RESOURCE_ADDED, 400), 0);
    std::vector<int> expected = {Game::EV_RESOURCES_EXCHANGED, Game::EV_RESOURCE_ADDED};
    // The exchange comes first, at the changer; the resource is added later, so the Honey cannot
    // be spent while it is still on the road.
    EXPECT_EQ(level.Types(), expected);
    EXPECT_EQ(level.Find(Game::EV_RESOURCES_EXCHANGED)->x, 300);
    EXPECT_EQ(level.Find(Game::EV_RESOURCES_EXCHANGED)->objectId, -1);
    EXPECT_EQ(level.Store().Amount(7), 3);
}

// The arrival event goes to every listener, so the changer has to compare the worker's id with its
// own before it pays out.
TEST(MoneyChanger, OnlyItsOwnWorkerIsPaidOut)
{
    LevelScenario level({{kMap, kChanger}}, {Game::EV_RESOURCES_EXCHANGED});
    level.Store().Add(2, 5, false, IntPoint{});
    auto* changer = As<Map::cMoneyChanger>(level.Load(kMap, "Changer"));
    ASSERT_NE(changer, nullptr);
    ASSERT_TRUE(level.Order(changer));
    // One step brings the worker onto his way, the state in which an arrival counts.
    level.Step();
    ASSERT_EQ(changer->operation.state, Game::WorkerOperation::STATE_WORKER_ON_WAY);
    Game::EventRecord stranger(Game::EV_WORKER_ARRIVED);
    // An id well away from the assigned worker's. The event still names this changer as the
    // target, so nothing but the worker's id can make it refuse.
    stranger.objectId = changer->operation.FirstWorker() + 50;
    stranger.otherId = changer->id;
    level.bus.Post(stranger);
    EXPECT_EQ(level.CountOf(Game::EV_RESOURCES_EXCHANGED), 0);
    EXPECT_EQ(changer->operation.state, Game::WorkerOperation::STATE_WORKER_ON_WAY);
}

TEST(MoneyChanger, IdlesOnItsFirstSlotThenPlaysTheDrawnVariant)
{
    // Seeds whose first draw of 6 is 0; bit 30 of the second step's state picks the variant.
    struct Case {
        int32_t seed;
        int variant;
    };
    const Case cases[] = {{1, 2}, {3, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seed);
        LevelScenario level({{kMap, kChanger}}, {});
        // Set once the level stands and before the changer is loaded, so that its draws start from
        // this seed.
        RandomSeed = c.seed;
        auto* changer = As<Map::cMoneyChanger>(level.Load(kMap, "Changer"));
        ASSERT_NE(changer, nullptr);
        // The first draw gave 0, so the idle time is over at the first update. That spares the
        // test from waiting for it.
        EXPECT_EQ(changer->idleTimer.period, 0);
        changer->UpdateAnimation(25);
        EXPECT_EQ(changer->currentAnimation, c.variant);
        // The variant's default 1000 ms, then slot 0 again.
        for (int i = 0; i < 39; ++i) {
            // 39 updates are 975 ms of the variant's 1000; the one after the loop completes them.
            changer->UpdateAnimation(25);
        }
        EXPECT_EQ(changer->currentAnimation, c.variant);
        changer->UpdateAnimation(25);
        EXPECT_EQ(changer->currentAnimation, Map::cMoneyChanger::kIdleSlot);
    }
}

// ---- an order whose worker falls ill on the way ----------------------------------------------

TEST(SubjectWorkerLost, IllnessOnTheWayReleasesTheOperationAndRefunds)
{
    // Three kinds that share the handling of a lost worker, each with its own key for a price of 2
    // Wood.
    struct Case {
        const char* section;
        const char* name;
    };
    const Case cases[] = {
        {"[O]\ntype=moneyChanger\nsubType=trader\nx=600\ny=640\nPerson_Get_Resource_Time_Wood=2\n",
            "money changer"},
        {"[O]\ntype=lava\nsubType=blob\nx=600\ny=640\nPerson_Repair_Time_Wood=2\n", "lava"},
        {"[O]\ntype=buildingFire\nsubType=fire\nx=600\ny=640\nPerson_PutOutFire_Time_Wood=2\n",
            "building fire"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LevelScenario level({{kMap, c.section}}, {});
        level.Store().Add(2, 5, false, IntPoint{});
        auto* subject = As<Map::cSubjectObject>(level.Load(kMap, "O"));
        // The common base is enough here, since the order, its state and the refund are the same
        // for all three.
        ASSERT_NE(subject, nullptr);
        ASSERT_TRUE(level.Order(subject));
        EXPECT_EQ(level.Store().Amount(2), 3);
        // Gets the worker going without letting him arrive; an illness after the work would be
        // another case.
        level.Step();
        ASSERT_EQ(subject->operation.state, Game::WorkerOperation::STATE_WORKER_ON_WAY);
        Map::cPerson* worker = Map::FindPerson(subject->operation.FirstWorker());
        ASSERT_NE(worker, nullptr);
        worker->MakeIll();
        // Checked without a step in between: the operation is released during the call that makes
        // the worker ill.
        EXPECT_EQ(subject->operation.state, Game::WorkerOperation::STATE_IDLE);
        // The whole price comes back, 3 + 2 = 5, because the work was not begun.
        EXPECT_EQ(level.Store().Amount(2), 5);
    }
}

} // namespace
