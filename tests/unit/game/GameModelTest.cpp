/*
 * Drives the game model directly in fixed steps of 25 ms and checks its clock, its ending, scores,
 * achievement counters, mouse-over focus and icon clicks. A fixture creates the balance,
 * subscribes the model and a recorder to an event bus and starts the level; tests then post events
 * or apply commands, call Update and read the model's state, statistics and return value. Update
 * gives 0 while the level goes on or its end is pending, 1 in the step that ends it, and 2 after a
 * win with no fireworks running. The map, fog, effects and controller are globals that point at
 * test locals, so they are cleared again before the next test.
 */
#include "game/GameModel.h"
#include "core/debug/TestFlags.h"
#include "core/events/EventIds.h"
#include "effects/Effects.h"
#include "game/AllTaskCompletedController.h"
#include "game/PlayerCommand.h"
#include "gamedata/LevelBalance.h"
#include "gamedata/ResourceStore.h"
#include "map/Fog.h"
#include "map/Icon.h"
#include "map/Map.h"
#include "map/Object.h"
#include "unit/game/ModelTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using model_test::BusFixture;
using model_test::EventRecorder;

// Milliseconds per update. The times in these tests are multiples of it, so expected step counts
// come out exact: 1000 ms is 40 steps.
constexpr int kStep = 25;

// Score value indices, in the order of "data/scores.ini"'s table.
constexpr int kNormalTime = 0;
constexpr int kBonusTime = 2;
constexpr int kResourceHarvested = 3;
constexpr int kOneTask = 6;
constexpr int kOneResource = 12;
constexpr int kObjectRepaired = 15;
constexpr int kBuildingRepaired = 16;
constexpr int kTaskCompleted = 17;

// A level with a balance of the given clock times, its bus and a model subscribed to the events
// the tests post; a recorder hears the clock's events.
class ModelFixture : public BusFixture {
public:
    // The balance is filled before StartLevel, which takes the clock times from it. The recorder
    // is also attached before that call, because a level without clock times goes dark at once and
    // the event would otherwise be missed.
    ModelFixture(int bonus, int level, int dark, bool expert = false)
    {
        Game::LevelBalance::Create();
        Game::LevelBalance* balance = Game::LevelBalance::Instance();
        balance->bonusTime = bonus;
        balance->levelTime = level;
        balance->darkTime = dark;
        balance->isFog = 0;
        Game::GameModel = &model;
        // Just the events that the tests post through the bus. A test that needs another one
        // subscribes the model itself, as the icon test does, or calls OnEvent directly, as the
        // achievement tests do.
        for (int type : {Game::EV_OBJECT_REPAIRED, Game::EV_RESOURCE_ADDED, Game::EV_RESOURCE_SPENT,
                 Game::EV_BONUS_SCORE, Game::EV_TASK_COMPLETED, Game::EV_ALL_TASKS_COMPLETED}) {
            bus.Subscribe(type, &model);
        }
        Record(recorder,
            {Game::EV_LEVEL_INIT, Game::EV_LEVEL_STARTED, Game::EV_DARKNESS_BEGINS, Game::EV_BONUS_TIME_OVER,
                Game::EV_GAME_OVER});
        model.StartLevel(3, expert);
    }
    ~ModelFixture()
    {
        // The bus belongs to the base class and outlives the model, so the model has to leave it
        // before it is destroyed.
        bus.UnsubscribeEverywhere(&model);
        Game::GameModel = nullptr;
        Game::LevelBalance::Destroy();
        // Tests point this global at a controller on their own stack, which is gone by the time
        // this runs.
        Game::AllTaskCompletedController = nullptr;
        GetTestFlag(Game_No_Time) = 0;
    }

    // Gives the command that starts the clock. Until then the bonus and level times stand still,
    // while the expert dark clock of a level without those times runs anyway.
    void Click() { model.ApplyCommand(Game::PlayerCommand(Game::CMD_START_LEVEL)); }
    // Posts an event that carries nothing but its type, for cases where the other fields do not
    // matter.
    void Post(int type)
    {
        Game::EventRecord event(type);
        bus.Post(event);
    }

    Game::cGameModel model;
    EventRecorder recorder;
};

// The 1-based update in which each event was first heard; 0 for one posted before the first
// update, -1 for never.
struct ClockRow {
    const char* name;
    int bonus, level, dark;
    bool expert;
    bool noTime;
    bool click;
    int bonusOverAt, darkAt, gameOverAt;
};

TEST(GameModelClock, PhasesOverBonusLevelAndDarkTimes)
{
    // Bonus and level time run as one clock, 100 + 100 = 200 ms or eight steps. In expert mode the
    // dark time follows, so 100 ms more ends the level in step 8 + 4 = 12; without clock times the
    // same 100 ms ends it in step 4.
    const ClockRow rows[] = {
        // 200 ms in all: 175 after the first step; below the level time of 100 after the fifth;
        // the clock ends in the eighth.
        {"normal", 100, 100, 100, false, false, true, 5, 8, -1},
        {"expert times out after the dark time", 100, 100, 100, true, false, true, 5, 8, 12},
        {"no clock times: dark at once", 0, 0, 100, false, false, true, -1, 0, -1},
        {"expert with no clock times: dark clock runs before any click", 0, 0, 100, true, false, false, -1, 0,
            4},
        {"no level time never goes dark", 100, 0, 100, true, false, true, -1, -1, -1},
        {"Game_No_Time: the end has no effect", 100, 100, 100, true, true, true, 5, -1, -1},
        {"no click, no clock", 100, 100, 100, true, false, false, -1, -1, -1},
    };
    for (const ClockRow& row : rows) {
        SCOPED_TRACE(row.name);
        ModelFixture f(row.bonus, row.level, row.dark, row.expert);
        // Set after the level has started, so the model has to look at the flag while the clock
        // runs. The bonus time still ends in step 5 with it on; the darkness and the loss are what
        // stay away.
        GetTestFlag(Game_No_Time) = row.noTime ? 1 : 0;
        int first[Game::kEventCount];
        for (int& at : first) {
            at = -1;
        }
        // Whatever was recorded up to now came from starting the level, before any update, and is
        // marked 0.
        for (const Game::EventRecord& event : f.recorder.events) {
            first[event.type] = 0;
        }
        if (row.click) {
            f.Click();
        }
        int lostAt = -1;
        for (int step = 1; step <= 40; ++step) {
            // Taken after the click and before the update, so that just the events posted by this
            // step are given its number.
            size_t before = f.recorder.events.size();
            int result = f.model.Update(kStep);
            for (size_t i = before; i < f.recorder.events.size(); ++i) {
                int type = f.recorder.events[i].type;
                // Keeps the first step in which a type is heard; a later repeat does not move it.
                if (first[type] == -1) {
                    first[type] = step;
                }
            }
            // The first result of 1 marks the end of the level. It has to fall in the same step as
            // the game over event, which is why both are compared with gameOverAt.
            if (result == 1 && lostAt == -1) {
                lostAt = step;
            }
        }
        EXPECT_EQ(first[Game::EV_BONUS_TIME_OVER], row.bonusOverAt);
        EXPECT_EQ(first[Game::EV_DARKNESS_BEGINS], row.darkAt);
        EXPECT_EQ(first[Game::EV_GAME_OVER], row.gameOverAt);
        EXPECT_EQ(lostAt, row.gameOverAt);
        if (row.gameOverAt > 0) {
            EXPECT_EQ(f.model.state, Game::MODEL_LOST);
            EXPECT_EQ(f.model.statistics.won, 0);
            EXPECT_EQ(f.model.statistics.perfect, 0);
            EXPECT_EQ(f.model.statistics.timeScore, 0);
        }
        EXPECT_EQ(f.recorder.CountOf(Game::EV_LEVEL_INIT), 1);
        // The started event needs both the click and some clock time. The row with 0 + 0 is
        // clicked and still expects none.
        EXPECT_EQ(f.recorder.CountOf(Game::EV_LEVEL_STARTED), row.click && row.bonus + row.level > 0 ? 1 : 0);
    }
}

// One moment at which the tasks get done, given in updates after the click, and the time
// statistics that should result.
struct FinishRow {
    const char* name;
    bool expert;
    int stepsBeforeDone;
    int timeUsed;
    int timeScore;
    int perfect;
};

TEST(GameModelClock, TimeUsedAndTimeScoreAtTheEnd)
{
    // The total is 200 ms. Two steps use 50 ms and leave 150, still bonus time; six use 150 and
    // leave 50, which is level time. Nine steps in expert mode reach 25 ms into the darkness,
    // hence 225.
    const FinishRow rows[] = {
        {"in bonus time", false, 2, 50, 2000, 1},
        {"in level time", false, 6, 150, 1000, 0},
        // Outside expert mode darkness is untimed: the clock has held its end since step 8.
        {"in darkness", false, 10, 400, 0, 0},
        // The expert darkness clock holds the dark time left, which is neither bonus nor level time.
        {"in expert darkness", true, 9, 225, 0, 0},
    };
    for (const FinishRow& row : rows) {
        SCOPED_TRACE(row.name);
        ModelFixture f(100, 100, 1000, row.expert);
        f.Click();
        for (int i = 0; i < row.stepsBeforeDone; ++i) {
            f.model.Update(kStep);
        }
        // Given by hand so the expected column follows from them: 2000 for an end in bonus time,
        // 1000 in level time and 0 once it is dark.
        f.model.scoreValues[kNormalTime] = 1000;
        f.model.scoreValues[kBonusTime] = 2000;
        f.Post(Game::EV_ALL_TASKS_COMPLETED);
        EXPECT_EQ(f.model.state, Game::MODEL_ALL_TASKS_DONE);
        int result = 0;
        int steps = 0;
        // The limit of 1000 steps turns a model that never ends into a failed check instead of a
        // test that hangs.
        while (result == 0 && steps < 1000) {
            result = f.model.Update(kStep);
            ++steps;
        }
        EXPECT_EQ(result, 1);
        // Without the all-tasks-completed controller the end delay is 1000 ms.
        EXPECT_EQ(steps, 40);
        EXPECT_EQ(f.model.state, Game::MODEL_WON);
        EXPECT_EQ(f.model.statistics.won, 1);
        EXPECT_EQ(f.model.statistics.timeUsed, row.timeUsed);
        EXPECT_EQ(f.model.statistics.timeScore, row.timeScore);
        EXPECT_EQ(f.model.statistics.perfect, row.perfect);
        // Won and no fireworks running: 2 from now on.
        EXPECT_EQ(f.model.Update(kStep), 2);
    }
}

// The all-tasks-completed controller as the model sees it.
// The level's fog with its totems, some done, and the effects that say whether they all burn at
// full fire.
class TotemLevel {
public:
    // Tells the fog about each finished totem through the same event the game uses, then installs
    // the fog and the effects as globals. With done equal to totems the model has to wait for the
    // full fire; with fewer it does not.
    TotemLevel(int totems, int done)
    {
        fog.SetTotemCount(totems);
        for (int i = 0; i < done; ++i) {
            fog.OnEvent(Game::EventRecord(Game::EV_TOTEM_DONE));
        }
        Map::Fog = &fog;
        FxManager::SetEffects(&effects);
    }
    ~TotemLevel()
    {
        Map::Fog = nullptr;
        FxManager::SetEffects(nullptr);
    }
    // Copying is ruled out because the globals hold the addresses of this object's own members.
    TotemLevel(const TotemLevel&) = delete;
    TotemLevel& operator=(const TotemLevel&) = delete;

    // Stands in for the effects with a switch: a test sets fullFire when the totems should count
    // as fully burning.
    struct Effects : FxManager::cEffects {
        bool AllTotemsAtFullFire() override { return fullFire; }
        void FireTotemWalkingFire(IntPoint) override { }
        bool fullFire = false;
    } effects;
    Map::cFog fog;
};

struct DelayRow {
    const char* name;
    int departedBits;
    int delayMs;
};

// With a controller present the plain delay is 5000 ms, and a departed vehicle changes it. When
// several have left, the balloon is asked first, then the sledge, then the ship: ship and sledge
// together give 2000 ms, not 9000.
TEST(GameModelEnd, EndDelayByVehicleEnding)
{
    const DelayRow rows[] = {
        {"plain", 0, 5000},
        {"balloon", Game::kDepartedBaloon, 10000},
        {"sledge", Game::kDepartedSledge, 2000},
        {"ship", Game::kDepartedShip, 9000},
        {"balloon wins over the others", Game::kDepartedShip | Game::kDepartedSledge | Game::kDepartedBaloon,
            10000},
        {"sledge before ship", Game::kDepartedShip | Game::kDepartedSledge, 2000},
    };
    for (const DelayRow& row : rows) {
        SCOPED_TRACE(row.name);
        // The clock times are far longer than the longest delay, so the level clock cannot run out
        // while the end is pending.
        ModelFixture f(100000, 100000, 1000);
        Game::cAllTaskCompletedController controller;
        controller.baloonDeparted = (row.departedBits & Game::kDepartedBaloon) != 0;
        controller.sledgeDeparted = (row.departedBits & Game::kDepartedSledge) != 0;
        controller.shipDeparted = (row.departedBits & Game::kDepartedShip) != 0;
        Game::AllTaskCompletedController = &controller;
        f.Click();
        f.Post(Game::EV_ALL_TASKS_COMPLETED);
        int steps = 0;
        int result = 0;
        while (result == 0 && steps < 1000) {
            result = f.model.Update(kStep);
            ++steps;
        }
        // The update that returned 1 is included in the count, so the balloon's 10000 ms are
        // exactly 400 steps.
        EXPECT_EQ(steps * kStep, row.delayMs);
    }
}

TEST(GameModelEnd, WaitsForTheControllerAndTheTotems)
{
    ModelFixture f(100000, 100000, 1000);
    // The clothes ending holds the controller back while its time runs and no worker stands by.
    Game::cAllTaskCompletedController controller;
    controller.clothesEnding = 1;
    // A period this long cannot run out during the test, so the clothes ending holds until the
    // flag is cleared.
    controller.clothesTimer.period = 1000000;
    RestartTimer(controller.clothesTimer);
    Game::AllTaskCompletedController = &controller;
    // Both of the two totems are done, which makes the model wait for their full fire after the
    // controller lets go.
    TotemLevel totems(2, 2);
    bool& fullFire = totems.effects.fullFire;
    f.Post(Game::EV_ALL_TASKS_COMPLETED);
    // 200 steps are 5000 ms, the whole plain delay, so from here on the controller is what holds
    // back the end.
    for (int i = 0; i < 200; ++i) {
        EXPECT_EQ(f.model.Update(kStep), 0);
    }
    EXPECT_EQ(f.model.state, Game::MODEL_ALL_TASKS_DONE);
    controller.clothesEnding = 0;
    // The result is still 0 although the state moves on: the controller no longer blocks, but the
    // totems do not burn at full fire yet.
    EXPECT_EQ(f.model.Update(kStep), 0);
    EXPECT_EQ(f.model.state, Game::MODEL_WAITING_FOR_TOTEMS);
    fullFire = true;
    EXPECT_EQ(f.model.Update(kStep), 1);
    EXPECT_EQ(f.model.state, Game::MODEL_WON);
}

TEST(GameModelEnd, TotemsNotAllDoneEndAtOnce)
{
    ModelFixture f(100000, 100000, 1000);
    // One of two totems is done, so the model does not wait for a fire that cannot become
    // complete, even with fullFire false.
    TotemLevel totems(2, 1);
    f.Post(Game::EV_ALL_TASKS_COMPLETED);
    int steps = 0;
    while (f.model.Update(kStep) == 0 && steps < 100) {
        ++steps;
    }
    // The loop does not count the update that ends it, hence the + 1. 40 steps are the 1000 ms
    // delay used when there is no controller.
    EXPECT_EQ(steps + 1, 40);
    EXPECT_EQ(f.model.state, Game::MODEL_WON);
}

TEST(GameModelEnd, SecondAllDoneRestartsTheDelay)
{
    ModelFixture f(100000, 100000, 1000);
    f.Post(Game::EV_ALL_TASKS_COMPLETED);
    // 30 steps are 750 of the 1000 ms. After the second event a full 40 steps are expected again;
    // a delay that simply ran on would end after 10.
    for (int i = 0; i < 30; ++i) {
        f.model.Update(kStep);
    }
    f.Post(Game::EV_ALL_TASKS_COMPLETED);
    int steps = 0;
    while (f.model.Update(kStep) == 0 && steps < 100) {
        ++steps;
    }
    EXPECT_EQ(steps + 1, 40);
}

TEST(GameModelEnd, AllDoneNeverUndoesALoss)
{
    // Expert mode with no clock times and 100 ms of darkness is the shortest way to a loss: four
    // updates of 25 ms, without a click.
    ModelFixture lost(0, 0, 100, true);
    for (int i = 0; i < 4; ++i) {
        lost.model.Update(kStep);
    }
    ASSERT_EQ(lost.model.state, Game::MODEL_LOST);
    lost.Post(Game::EV_ALL_TASKS_COMPLETED);
    // 100 steps are 2500 ms, well beyond the 1000 ms end delay, so a win that was wrongly queued
    // would show up here.
    for (int i = 0; i < 100; ++i) {
        EXPECT_NE(lost.model.Update(kStep), 1);
    }
    EXPECT_EQ(lost.model.state, Game::MODEL_LOST);
    EXPECT_EQ(lost.model.statistics.won, 0);
}

// The score builds up over the whole test, so each expected value includes the ones before it:
// 100, 250, 260, 270, 770.
TEST(GameModelScore, ScoresFromASequenceOfEvents)
{
    ModelFixture f(100000, 100000, 1000);
    f.model.scoreValues[kObjectRepaired] = 100;
    f.model.scoreValues[kBuildingRepaired] = 150;
    f.model.scoreValues[kResourceHarvested] = 10;
    f.model.scoreValues[kTaskCompleted] = 500;
    Game::EventRecord repaired(Game::EV_OBJECT_REPAIRED);
    f.bus.Post(repaired);
    EXPECT_EQ(f.model.Score(), 100);
    // A building scores its own value in place of the one for an ordinary object: 100 + 150 = 250,
    // not 350.
    repaired.typeKey = NameKeyOf("building");
    f.bus.Post(repaired);
    EXPECT_EQ(f.model.Score(), 250);

    Game::EventRecord added(Game::EV_RESOURCE_ADDED);
    added.resource = 2;
    added.amount = 7;
    f.bus.Post(added); // starting stock or a refund: shown, not scored
    EXPECT_EQ(f.model.Score(), 250);
    EXPECT_EQ(f.model.timeRecord.gathered[2], 0);
    added.resource = 4;
    f.bus.Post(added);
    // Showing a kind does not depend on harvesting: valueA is still 0 here, yet the kind is marked
    // as shown.
    EXPECT_EQ(f.model.statistics.kindsShown[4], 1);
    // A valueA other than 0 marks the amount as harvested. One event scores 10 even though it
    // brings 7 pieces, while gathered counts all 7.
    added.valueA = 1;
    f.bus.Post(added); // harvested: once per event, whatever the amount
    EXPECT_EQ(f.model.Score(), 260);
    EXPECT_EQ(f.model.timeRecord.gathered[4], 7);
    // Kinds run from 0 to 11, so 12 is one past the end of the tables and must not be used as an
    // index.
    added.resource = 12; // no resource: scored, but no table entry touched
    f.bus.Post(added);
    EXPECT_EQ(f.model.Score(), 270);

    Game::EventRecord task(Game::EV_TASK_COMPLETED);
    // The task is known by its name key, carried in valueA. The model remembers it, so the second
    // post adds neither score nor a completed task.
    task.valueA = static_cast<int32_t>(NameKeyOf("Wood"));
    f.bus.Post(task);
    f.bus.Post(task); // the same task completing again scores nothing more
    EXPECT_EQ(f.model.Score(), 770);
    EXPECT_EQ(f.model.TasksCompleted(), 1);

    Game::EventRecord bonus(Game::EV_BONUS_SCORE);
    // 999989 + 50 would be 1000039; the score stops at 999999.
    f.model.timeRecord.score = 999989;
    bonus.valueA = 50;
    f.bus.Post(bonus);
    EXPECT_EQ(f.model.Score(), 999999);
}

TEST(GameModelScore, NothingScoresAfterTheLevelEnded)
{
    // The level is lost after four steps without a click, and the bonus arriving afterwards has to
    // leave the score at 0.
    ModelFixture f(0, 0, 100, true);
    for (int i = 0; i < 4; ++i) {
        f.model.Update(kStep);
    }
    ASSERT_EQ(f.model.state, Game::MODEL_LOST);
    Game::EventRecord bonus(Game::EV_BONUS_SCORE);
    bonus.valueA = 50;
    f.bus.Post(bonus);
    EXPECT_EQ(f.model.Score(), 0);
}

// The player's achievement counters: which event adds to which counter, and by how much.
TEST(GameModelAchievements, EventsCountIntoTheirCounters)
{
    // One event with the fields the model looks at, the counter it should raise and by how much.
    // Resource 12 means that the event concerns no resource.
    struct Row {
        int event;
        const char* type;
        const char* subType;
        int valueA;
        int resource;
        int amount;
        int counter; // -1: nothing counts
        int step;
    };
    // A harvest goes into the counter with the number of its resource kind and adds the amount;
    // the other counted events add 1. The subtype can decide as well: upgrading a barn raises
    // counter 0, upgrading a quarry counter 20.
    const Row rows[] = {
        {Game::EV_OBJECT_REPAIRED, "building", "sawMill", 0, 12, 0, 19, 1},
        {Game::EV_OBJECT_REPAIRED, "totem", "", 0, 12, 0, -1, 0},
        {Game::EV_FIRE_PUT_OUT, "building", "barn", 0, 12, 0, 18, 1},
        {Game::EV_FIRE_PUT_OUT, "fire", "", 0, 12, 0, 18, 1},
        {Game::EV_FIRE_PUT_OUT, "lava", "", 0, 12, 0, -1, 0},
        {Game::EV_BUILDING_UPGRADED, "building", "barn", 0, 12, 0, 0, 1},
        {Game::EV_BUILDING_UPGRADED, "building", "quarry", 0, 12, 0, 20, 1},
        // An upgrade read from the map file is no upgrade by the player.
        {Game::EV_BUILDING_UPGRADED, "building", "quarry", 1, 12, 0, -1, 0},
        {Game::EV_TOTEM_DONE, "totem", "", 0, 12, 0, 22, 1},
        {Game::EV_RESOURCE_ADDED, "", "", 1, Game::RES_WOOD, 5, Game::RES_WOOD, 5},
        {Game::EV_RESOURCE_ADDED, "", "", 1, Game::RES_COTTON, 2, Game::RES_COTTON, 2},
        // The starting stock and refunds are not harvests.
        {Game::EV_RESOURCE_ADDED, "", "", 0, Game::RES_WOOD, 5, -1, 0},
        {Game::EV_RESOURCES_EXCHANGED, "moneyChanger", "", 0, 12, 0, 21, 1},
        {Game::EV_OBSTACLE_REMOVED, "creature", "wasps", 0, 12, 0, 12, 1},
        {Game::EV_OBSTACLE_REMOVED, "creature", "snake", 0, 12, 0, 13, 1},
        {Game::EV_OBSTACLE_REMOVED, "bonus", "boar", 0, 12, 0, 14, 1},
        {Game::EV_OBSTACLE_REMOVED, "bonus", "goat", 0, 12, 0, 15, 1},
        {Game::EV_OBSTACLE_REMOVED, "bonus", "bear", 0, 12, 0, 16, 1},
        {Game::EV_OBSTACLE_REMOVED, "bonus", "snowLeopard", 0, 12, 0, 17, 1},
        {Game::EV_OBSTACLE_REMOVED, "bonus", "chest", 0, 12, 0, -1, 0},
        {Game::EV_BUILDING_BUILT, "building", "barn", 0, 12, 0, -1, 0},
    };
    for (const Row& row : rows) {
        ModelFixture f(100000, 100000, 1000);
        int32_t counters[Game::cGameModel::kAchievementCounters] = {};
        f.model.achievementCounters = counters;
        Game::EventRecord event(row.event);
        event.typeKey = NameKeyOf(row.type);
        event.subTypeKey = NameKeyOf(row.subType);
        event.valueA = row.valueA;
        event.resource = row.resource;
        event.amount = row.amount;
        // Called directly because the fixture does not subscribe the model to all of these types.
        // Two calls show that counters add up and are not just set: 5 wood twice gives 10.
        f.model.OnEvent(event);
        f.model.OnEvent(event);
        // Goes through every counter, not just the expected one, so an event that also counts
        // somewhere else fails.
        for (int counter = 0; counter < Game::cGameModel::kAchievementCounters; ++counter) {
            int expected = counter == row.counter ? 2 * row.step : 0;
            EXPECT_EQ(counters[counter], expected)
                << "event " << row.event << " " << row.type << "/" << row.subType << " counter " << counter;
        }
        // The array ends with this round of the loop while the model keeps a bare pointer to it,
        // so the pointer is taken back first.
        f.model.achievementCounters = nullptr;
    }
}

// A counter at its limit stays there: a harvest of a huge amount never wraps it negative.
TEST(GameModelAchievements, CountersSaturateAtTheirLimits)
{
    // 2147483000 + 1000 passes the largest 32-bit value and has to stop at 2147483647; the
    // negative row does the same at the lower end. That lower limit is written as a subtraction
    // because 2147483648 does not fit an int literal.
    const struct {
        int32_t before;
        int amount;
        int32_t after;
    } cases[] = {
        {2147483000, 1000, 2147483647},
        {2147483647, 2147483647, 2147483647},
        {-2147483000, -1000, -2147483647 - 1},
        {10, 5, 15},
    };
    for (const auto& c : cases) {
        ModelFixture f(100000, 100000, 1000);
        int32_t counters[Game::cGameModel::kAchievementCounters] = {};
        counters[Game::RES_WOOD] = c.before;
        f.model.achievementCounters = counters;
        Game::EventRecord event(Game::EV_RESOURCE_ADDED);
        event.valueA = 1;
        event.resource = Game::RES_WOOD;
        event.amount = c.amount;
        f.model.OnEvent(event);
        EXPECT_EQ(counters[Game::RES_WOOD], c.after) << c.before << " + " << c.amount;
        f.model.achievementCounters = nullptr;
    }
}

TEST(GameModelAchievements, NothingCountsAfterTheLevelEndedOrWithoutAPlayer)
{
    Game::EventRecord totem(Game::EV_TOTEM_DONE);
    {
        ModelFixture f(100000, 100000, 1000);
        // No counters: nothing to count into, and nothing breaks.
        f.model.OnEvent(totem);
    }
    ModelFixture f(0, 0, 100, true);
    int32_t counters[Game::cGameModel::kAchievementCounters] = {};
    f.model.achievementCounters = counters;
    for (int i = 0; i < 4; ++i) {
        f.model.Update(kStep);
    }
    ASSERT_EQ(f.model.state, Game::MODEL_LOST);
    f.model.OnEvent(totem);
    // Counter 22 is the one a finished totem raises in the table of EventsCountIntoTheirCounters,
    // so a 0 here shows that the event was ignored.
    EXPECT_EQ(counters[22], 0);
    f.model.achievementCounters = nullptr;
}

TEST(GameModelScore, StatisticsOfTasksAndStock)
{
    ModelFixture f(100000, 100000, 1000);
    Game::ResourceStore::Create();
    Game::ResourceStore* store = Game::ResourceStore::Instance();
    // Three kinds are stocked, but just kinds 2 and 11 score: (3 + 1) * 5 = 20. Counting the
    // workers as well would give 40. They still appear in the end stock.
    store->Add(0, 4, false, IntPoint{0, 0}); // workers are no resource of the statistics
    store->Add(2, 3, false, IntPoint{0, 0});
    store->Add(11, 1, false, IntPoint{0, 0});
    f.model.scoreValues[kOneResource] = 5;
    f.model.scoreValues[kOneTask] = 100;
    // Two completed tasks at 100 each would make 200, but without a task list the expected task
    // score is 0.
    f.model.timeRecord.tasksCompleted = 2;
    // Ends the level as won directly, which keeps the clock and the end delay out of this test.
    f.model.FinishLevel(true);
    EXPECT_EQ(f.model.statistics.resourcesScore, 20);
    EXPECT_EQ(f.model.statistics.endStock[0], 4);
    EXPECT_EQ(f.model.statistics.endStock[2], 3);
    // No task list on this level: no tasks score.
    EXPECT_EQ(f.model.statistics.tasksScore, 0);
    Game::ResourceStore::Destroy();
}

} // namespace

// --- the mouse-over commands
// ------------------------------------------------------------------------------------------------

namespace {

// Records the focus calls an object gets, as "enter", "stay" and "leave x,y".
class FocusProbe : public Map::cObject {
public:
    // takesFocus is the answer OnFocusEnter will give; false makes an object that is asked for the
    // focus and refuses it.
    explicit FocusProbe(int objectId, bool takesFocus = true)
        : takes(takesFocus)
    {
        id = objectId;
    }
    bool OnFocusEnter(IntPoint) override
    {
        calls.push_back("enter");
        return takes;
    }
    void OnFocusStay(IntPoint) override { calls.push_back("stay"); }
    void OnFocusLeave(IntPoint point) override
    {
        calls.push_back("leave " + std::to_string(point.x) + "," + std::to_string(point.y));
    }
    // Hands over the calls heard since the last Take and empties the list, so each check covers
    // just the hovers in between.
    std::vector<std::string> Take()
    {
        std::vector<std::string> taken = calls;
        calls.clear();
        return taken;
    }
    bool takes;
    std::vector<std::string> calls;
};

} // namespace

TEST(GameModelHover, HoverFocusesTheTargetAndTakesTheFocusFromEveryOther)
{
    ModelFixture f(1000, 2000, 0);
    Map::cMap map;
    Map::MainMap = &map;
    FocusProbe a(1), b(2), shy(3, false);
    for (FocusProbe* object : {&a, &b, &shy}) {
        map.AddObject(object);
    }
    using Calls = std::vector<std::string>;
    // Sends one mouse-over command. An objectId of -2 is this helper's own sign for the hover-off
    // command, which goes out with id -1; -1 itself is sent as a hover over no object.
    auto hover = [&](int objectId, int x, int y) {
        Game::PlayerCommand command(objectId == -2 ? Game::CMD_HOVER_OFF : Game::CMD_HOVER_OBJECT);
        command.objectId = objectId == -2 ? -1 : objectId;
        command.x = x;
        command.y = y;
        f.model.ApplyCommand(command);
    };

    hover(1, 40, 50);
    EXPECT_EQ(a.Take(), (Calls{"enter", "stay"}));
    EXPECT_TRUE(a.HasFlag(Map::Focused));
    hover(1, 41, 50);
    // An object that already has the focus is not entered again; the hover reaches it as two
    // stays.
    EXPECT_EQ(a.Take(), (Calls{"stay", "stay"}));
    hover(2, 60, 70);
    EXPECT_EQ(b.Take(), (Calls{"enter", "stay"}));
    // The object losing the focus is told the point of the new hover, 60,70, not the one where it
    // was last hovered itself.
    EXPECT_EQ(a.Take(), (Calls{"leave 60,70"}));
    EXPECT_FALSE(a.HasFlag(Map::Focused));
    // An object that refuses the focus still hears the stay, and is not left later.
    hover(3, 80, 90);
    EXPECT_EQ(shy.Take(), (Calls{"enter", "stay"}));
    EXPECT_FALSE(shy.HasFlag(Map::Focused));
    EXPECT_EQ(b.Take(), (Calls{"leave 80,90"}));
    hover(1, 40, 50);
    hover(-2, 7, 8);
    EXPECT_EQ(a.Take(), (Calls{"enter", "stay", "leave 7,8"}));
    // It refused the focus earlier, so hovering elsewhere and then off brings it no leave.
    EXPECT_TRUE(shy.Take().empty());
    // No target: an id of -1, or a point under the fog.
    hover(1, 40, 50);
    a.Take();
    hover(-1, 5, 6);
    EXPECT_EQ(a.Take(), (Calls{"leave 5,6"}));
    hover(2, 60, 70);
    b.Take();
    // The fixture starts with fog switched off in the balance; turning it on makes the model take
    // Map::Fog into account.
    Game::LevelBalance::Instance()->isFog = 1;
    // A fog without a grid covers every point.
    Map::cFog fog;
    Map::Fog = &fog;
    hover(1, 40, 50);
    // The hover names object 1, but its point is covered, so it hears nothing. The focused object
    // is left all the same, just as with no target.
    EXPECT_TRUE(a.Take().empty());
    EXPECT_EQ(b.Take(), (Calls{"leave 40,50"}));
    Map::Fog = nullptr;
    Map::MainMap = nullptr;
}

// --- the icons' clicks
// ------------------------------------------------------------------------------------------------

namespace {

// Records what its icon children ask of it; takes no order.
class ChildRequestProbe : public Map::cObject {
public:
    // One call as the parent received it. The defaulted comparison checks all three fields, so a
    // wrong child, kind or clicker fails the test.
    struct Request {
        int childId;
        NameKey childSubTypeKey;
        bool byPlayer;
        bool operator==(const Request&) const = default;
    };
    bool RequestViaChild(int childId, NameKey childSubTypeKey, bool byPlayer) override
    {
        heard.push_back({childId, childSubTypeKey, byPlayer});
        return false;
    }
    std::vector<Request> heard;
};

} // namespace

// The upgrade sign is such an icon: its parent building upgrades only for the player's click on
// an icon of that kind, so both must reach it as the icon posted them.
TEST(GameModelIcons, AnIconsClickReachesItsParentWithTheIconsKindAndWhoClicked)
{
    ModelFixture f(1000, 2000, 0);
    // The fixture leaves this event out, and the click travels through it: the icon posts it, the
    // model hears it and passes the request to the parent.
    f.bus.Subscribe(Game::EV_ICON_ACTION, &f.model);
    Map::cMap map;
    Map::MainMap = &map;
    ChildRequestProbe parent;
    parent.id = 7;
    // The parent has to be on the main map, where the model finds it by the icon's parentId of 7.
    // The icon itself is not added, since the test calls it directly.
    map.AddObject(&parent);
    constexpr NameKey kSign = NameKeyOf("upgradeLevel");
    Map::cIcon icon;
    icon.id = 8;
    icon.parentId = 7;
    icon.subTypeKey = kSign;
    icon.SetFlag(Map::Hidden, false);

    using Request = ChildRequestProbe::Request;
    const struct {
        bool byPlayer;
        Request expected;
    } rows[] = {
        {true, {8, kSign, true}},
        {false, {8, kSign, false}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.byPlayer ? "by the player" : "not by the player");
        parent.heard.clear();
        EXPECT_FALSE(icon.RequestOperation(row.byPlayer));
        // One click has to give exactly one request; a second delivery could make the parent act
        // twice.
        ASSERT_EQ(parent.heard.size(), 1u);
        EXPECT_EQ(parent.heard[0], row.expected);
    }
    f.bus.UnsubscribeEverywhere(&f.model);
    Map::MainMap = nullptr;
}
