/*
 * Applies the rules of a running level: its clock, score, achievement counters and the decision
 * whether it is won or lost. The player's commands enter through ApplyCommand, while what happens
 * on the map arrives as events, which OnEvent turns into hints, flying messages, points and
 * counters. Update moves the clock, the map and the controllers on and steers the state from
 * playing over the end delay to won, or to lost in expert mode. It returns 1 in the update that
 * decides the level, 2 once the fireworks after a win are over, and 0 otherwise. StartLevel must
 * come first; the clock then waits for BeginLevelClock.
 */
#include "game/GameModel.h"

#include "core/debug/Profiler.h"
#include "core/debug/TestFlags.h"
#include "core/events/EventManager.h"
#include "core/ini/Translation.h"
#include "effects/Effects.h"
#include "engine/sound/Sound.h"
#include "game/Achievements.h"
#include "game/AllTaskCompletedController.h"
#include "game/LevelParts.h"
#include "game/LevelTaskList.h"
#include "game/OperationsQueue.h"
#include "game/ScoreTable.h"
#include "game/WorkersController.h"
#include "gamedata/LevelBalance.h"
#include "gamedata/ResourceNames.h"
#include "gamedata/ResourceStore.h"
#include "map/Dark.h"
#include "map/Factory.h"
#include "map/Fog.h"
#include "map/Map.h"
#include "map/Object.h"
#include "map/WorkerWalkTotal.h"
#include "map/objects/KindQueries.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace Game {

cGameModel* GameModel = nullptr;

namespace {

// These delays are in milliseconds, the unit Update passes to the timers. OnAllTasksCompleted
// picks one of them.
constexpr int kAllDoneDelayWithoutController = 1000;
constexpr int kEndDelayBaloon = 10000;
constexpr int kEndDelaySledge = 2000;
constexpr int kEndDelayShip = 9000;
constexpr int kEndDelay = 5000;

// The names become keys at compile time, so the event handlers compare keys instead of strings.
constexpr NameKey kBuildingKey = NameKeyOf("building");
constexpr NameKey kLavaKey = NameKeyOf("lava");
constexpr NameKey kBarnKey = NameKeyOf("barn");
constexpr NameKey kChestKey = NameKeyOf("chest");
constexpr NameKey kHarvestOptionKey = NameKeyOf("harvestOption");
constexpr NameKey kTreasureKey = NameKeyOf("treasure");

// The balance's clock times and fog flag; all 0 without a balance.
struct BalanceTimes {
    // Tells a balance full of zeros from none at all; FinishLevel gives time points only with a
    // balance.
    bool exists = false;
    int bonusTime = 0;
    int levelTime = 0;
    int darkTime = 0;
    bool fog = false;
};

// Read afresh at each call instead of being kept in the model, so no copy can outlive a change of
// balance.
BalanceTimes GetBalanceTimes()
{
    BalanceTimes times;
    const LevelBalance* balance = LevelBalance::Instance();
    if (balance) {
        times.exists = true;
        times.bonusTime = balance->bonusTime;
        times.levelTime = balance->levelTime;
        times.darkTime = balance->darkTime;
        times.fog = balance->isFog != 0;
    }
    return times;
}

// Null without a table; StartLevel then fills the model's values with 0 and such events earn no
// points.
const int32_t* ScoreValues()
{
    const ScoreTable* table = ScoreTable::Instance();
    return table ? table->values : nullptr;
}

IntPoint EventPoint(const EventRecord& event)
{
    return IntPoint{event.x, event.y};
}

// Achievement counters of the obstacle creatures, by subType.
int ObstacleCounter(NameKey subType)
{
    struct Row {
        NameKey key;
        int counter;
    };
    static constexpr Row kRows[] = {
        {NameKeyOf("wasps"), ACH_WASPS_REMOVED},
        {NameKeyOf("snake"), ACH_SNAKES_REMOVED},
        {NameKeyOf("boar"), ACH_BOARS_REMOVED},
        {NameKeyOf("goat"), ACH_GOATS_REMOVED},
        {NameKeyOf("bear"), ACH_BEARS_REMOVED},
        {NameKeyOf("snowLeopard"), ACH_SNOW_LEOPARDS_REMOVED},
    };
    for (const Row& row : kRows) {
        if (row.key == subType) {
            return row.counter;
        }
    }
    // Not one of the creatures, a chest for instance: the caller tests for the negative value and
    // counts nothing.
    return -1;
}

} // namespace

void ClearTimeRecord(TimeRecord& record)
{
    record = TimeRecord{};
}

cGameModel::cGameModel()
{
    // Both timers begin stopped. For the end delay, stopped therefore means either "not begun" or
    // "run out", which is why Update looks at it only in MODEL_ALL_TASKS_DONE.
    clock.flags = Timer::kCountDown | Timer::kHold | Timer::kStopped;
    endDelay.flags = Timer::kStopped;
}

cGameModel::~cGameModel()
{
    // The bus would otherwise keep a pointer to a deleted observer. It may be absent here, but
    // UnloadLevel deletes the model first so that this still works.
    if (EventManager) {
        EventManager->UnsubscribeEverywhere(this);
    }
}

void cGameModel::StartLevel(int levelNumber, bool expertMode)
{
    level = levelNumber;
    expert = expertMode ? 1 : 0;
    const int32_t* table = ScoreValues();
    // The values are copied at the start of the level, so the scoring code can index them without
    // asking for the table each time.
    for (int i = 0; i < kScoreValues; ++i) {
        scoreValues[i] = table ? table[i] : 0;
    }
    BalanceTimes times = GetBalanceTimes();
    // Bonus and level time share one countdown. With a bonus time of 30000 and a level time of
    // 60000 the clock starts at 90000, and the bonus ends when fewer than 60000 remain.
    int total = times.bonusTime + times.levelTime;
    clock.period = total;
    clock.value = total;
    // Without any time the level begins in darkness, as there is no countdown whose end could
    // bring it.
    if (total == 0) {
        StartDarkTime();
    }
    if (Map::Fog) {
        Map::Fog->SetHidden(!times.fog);
    }
    // Set before the event goes out, so that its handlers find the level playing.
    state = MODEL_PLAYING;
    PostEvent(EventRecord(EV_LEVEL_INIT));
}

void cGameModel::BeginLevelClock()
{
    // A running clock, or one with nothing left, is not touched: repeating the start command while
    // the clock runs neither restarts it nor posts EV_LEVEL_STARTED again.
    if (!clock.IsStopped() || clock.value <= 0) {
        return;
    }
    RestartTimer(clock);
    PostEvent(EventRecord(EV_LEVEL_STARTED));
}

void cGameModel::StartDarkTime()
{
    BalanceTimes times = GetBalanceTimes();
    if (Map::Darkness) {
        Map::Darkness->StartDarkness(times.darkTime);
    }
    // Only expert mode limits the darkness: the clock starts again with the dark time, and its end
    // is a loss in Update. In normal mode nothing more is timed and the player can go on.
    if (expert) {
        clock.period = times.darkTime;
        RestartTimer(clock);
    }
    PostEvent(EventRecord(EV_DARKNESS_BEGINS));
    // From here on the phase tells Update and FinishLevel that the clock no longer shows bonus or
    // level time.
    clockPhase = CLOCK_DARKNESS;
}

int cGameModel::Update(int ms)
{
    cProfiler& profiler = cProfiler::Get();
    profiler.Begin("QUANT");
    int result = 0;
    Map::cMap* map = Map::MainMap;

    // After a win only the map's closing animation step, the sounds and the effects go on. Tasks,
    // workers and clock stand still, so the statistics of FinishLevel stay as they are.
    if (state == MODEL_WON) {
        if (map) {
            map->UpdateAfterLevel(ms);
        }
        UpdateSoundsController(ms);
        // The effects take seconds, the rest of the update milliseconds: 20 ms become 0.02.
        FxManager::Effects().Update(static_cast<float>(ms) / 1000.0f);
        bool running = FxManager::Effects().FireworksRunning();
        profiler.End();
        return running ? 0 : 2;
    }

    BalanceTimes times = GetBalanceTimes();
    // The clock is updated before the flag is tested, so with Game_No_Time it still counts down
    // and the bonus time still ends; only the consequence of its running out is dropped.
    if (clock.Update(ms) && GetTestFlag(Game_No_Time) == 0) {
        if (clockPhase == CLOCK_DARKNESS && expert) {
            OnTimeOut();
            result = 1;
        } else if (clockPhase == CLOCK_LEVEL_TIME) {
            StartDarkTime();
        }
    }
    // Strictly less: with a level time of 60000, exactly 60000 left is still the bonus phase. The
    // phase test lets the event go out once.
    if (clockPhase == CLOCK_BONUS_TIME && clock.value < times.levelTime) {
        clockPhase = CLOCK_LEVEL_TIME;
        PostEvent(EventRecord(EV_BONUS_TIME_OVER));
    }

    if (map) {
        // Also in fast playback: animations carry game logic and generator draws, and a fast
        // replay must take the same steps as the game it replays.
        map->UpdateAnimations(ms);
        map->Update(ms);
    }

    UpdateAllTasksController(ms);
    if (WorkersController) {
        WorkersController->Update(ms);
    }
    UpdateThunderController(ms);
    UpdateScoreBonus(ms);
    if (OperationsQueue) {
        OperationsQueue->Update();
    }
    if (LevelTasks) {
        LevelTasks->Update(ms);
    }
    UpdateSoundsController(ms);
    FxManager::Effects().Update(static_cast<float>(ms) / 1000.0f);

    // Runs in every state, but its end has a meaning only in the test that follows.
    endDelay.Update(ms);

    if (state == MODEL_ALL_TASKS_DONE && endDelay.IsStopped()) {
        bool ready = !AllTaskCompletedController || AllTaskCompletedController->IsReady();
        if (ready) {
            int done = Map::Fog ? Map::Fog->TotemsDone() : 0;
            int totems = Map::Fog ? Map::Fog->TotemCount() : 0;
            // Equal counts, including 0 and 0 without a fog, pass into the waiting state. The test
            // below runs in the same update, so the level can still be won at once if the fires
            // are already full. Unequal counts win without waiting.
            if (done == totems) {
                state = MODEL_WAITING_FOR_TOTEMS;
            } else {
                state = MODEL_WON;
                FinishLevel(true);
                result = 1;
            }
        }
    }
    if (state == MODEL_WAITING_FOR_TOTEMS && FxManager::Effects().AllTotemsAtFullFire()) {
        // Setting the state sends the next updates into the branch at the top, which also keeps
        // FinishLevel from running twice.
        state = MODEL_WON;
        FinishLevel(true);
        result = 1;
    }
    profiler.End();
    return result;
}

void cGameModel::OnAllTasksCompleted()
{
    // A level already won or lost stays so: only playing and the running end
    // delay (which restarts) take the event.
    if (state != MODEL_PLAYING && state != MODEL_ALL_TASKS_DONE) {
        return;
    }
    int delay = kEndDelay;
    if (!AllTaskCompletedController) {
        delay = kAllDoneDelayWithoutController;
    } else {
        int departed = AllTaskCompletedController->DepartedVehicles();
        // The first match decides when several vehicles have left: a baloon and a ship together
        // give 10000, not 9000. With none of them the delay stays at 5000.
        if (departed & kDepartedBaloon) {
            delay = kEndDelayBaloon;
        } else if (departed & kDepartedSledge) {
            delay = kEndDelaySledge;
        } else if (departed & kDepartedShip) {
            delay = kEndDelayShip;
        }
    }
    state = MODEL_ALL_TASKS_DONE;
    endDelay.period = delay;
    RestartTimer(endDelay);
    // Stopping the clock freezes the time left at the last task, so the end delay costs the player
    // nothing and cannot run into the darkness.
    clock.Stop();
    sndMusicPlay("OnLevelDone", 0, true, nullptr);
}

void cGameModel::OnTimeOut()
{
    PostEvent(EventRecord(EV_GAME_OVER));
    FinishLevel(false);
    // Once this is set, OnEvent no longer adds points or achievements, and a late
    // EV_ALL_TASKS_COMPLETED is ignored.
    state = MODEL_LOST;
}

void cGameModel::FinishLevel(bool won)
{
    BalanceTimes times = GetBalanceTimes();
    statistics.won = won ? 1 : 0;
    // The clock counts down, so the time used is what is missing from its period: 90000 with 25000
    // left gives 65000.
    statistics.timeUsed = clock.period - clock.value;
    if (clockPhase == CLOCK_DARKNESS) {
        statistics.timeUsed = times.bonusTime + times.levelTime + clock.period - clock.value;
    }
    statistics.levelScore = timeRecord.score;
    if (ResourceStore* store = ResourceStore::Instance()) {
        // Only the goods earn points here, while the final stock below is recorded for every kind,
        // workers included.
        for (int k = kFirstGoods; k <= kLastGoods; ++k) {
            statistics.resourcesScore += store->Amount(k) * scoreValues[SCORE_STATISTICS_FOR_ONE_RESOURCE];
        }
        for (int k = 0; k < kResourceCount; ++k) {
            statistics.endStock[k] = store->Amount(k);
        }
    }
    if (LevelTasks) {
        statistics.tasksScore = timeRecord.tasksCompleted * scoreValues[SCORE_STATISTICS_FOR_ONE_TASK];
    }
    // In floats, as the walk total itself.
    statistics.walkScore = static_cast<int32_t>(std::nearbyintf(
        WorkerWalkTotal * static_cast<float>(scoreValues[SCORE_STATISTICS_FOR_ONE_PERSON_PIXEL])));
    if (times.exists) {
        // Decided by the phase: in expert darkness the clock holds the darkness
        // time, which is no bonus or level time left.
        if (clockPhase != CLOCK_DARKNESS && clock.value > times.levelTime) {
            // With a level time of 60000, 70000 left earns the bonus points and the perfect mark,
            // 60000 or 20000 left the normal points, and 0 nothing.
            statistics.timeScore = scoreValues[SCORE_STATISTICS_FOR_BONUS_TIME];
            statistics.perfect = 1;
        } else if (clockPhase != CLOCK_DARKNESS && clock.value > 0) {
            statistics.timeScore = scoreValues[SCORE_STATISTICS_FOR_NORMAL_TIME];
        }
    }
    if (won) {
        // Only a win launches them; Update then reports 2 when they have burnt out.
        FxManager::Effects().LaunchFireworks();
    }
}

bool cGameModel::IsCoveredByFog(IntPoint point) const
{
    // The balance's flag is asked first: in a level without fog the fog object may still exist,
    // but nothing counts as covered.
    return GetBalanceTimes().fog && Map::Fog && Map::Fog->IsCovered(point);
}

// --- commands
// ----------------------------------------------------------------------------------

void cGameModel::Enqueue(int objectId)
{
    if (OperationsQueue) {
        OperationsQueue->Enqueue(objectId);
    }
}

// Commands name their objects by id, so one whose object is not found does nothing. A click or a
// build only puts work into the operations queue, which Update processes later.
void cGameModel::ApplyCommand(const PlayerCommand& command)
{
    Map::cMap* map = Map::MainMap;
    IntPoint point{command.x, command.y};
    switch (command.type) {
    case CMD_START_LEVEL:
        BeginLevelClock();
        break;
    case CMD_CLICK_OBJECT: {
        Map::cObject* object = map ? map->FindObjectById(command.objectId) : nullptr;
        if (!object || !OperationsQueue) {
            break;
        }
        // Button 0 takes the object's order back. Any other button asks the object first, and only
        // an accepted request is queued.
        if (command.button == 0) {
            OperationsQueue->Cancel(command.objectId);
        } else if (object->RequestOperation(true)) {
            Enqueue(object->id);
        }
        break;
    }
    case CMD_CLICK_GROUND:
        break;
    case CMD_BUILD_AT_PLACE: {
        Map::cObject* place = map ? map->FindObjectById(command.objectId) : nullptr;
        if (place) {
            // The result is the id to queue; a negative one means that nothing was built, while 0
            // is a valid id.
            int built = Map::BuildAtPlace(place, command.buildingKey);
            if (built >= 0) {
                Enqueue(built);
            }
        }
        break;
    }
    case CMD_HOVER_OBJECT:
        HoverObject(command.objectId, point);
        break;
    case CMD_HOVER_OFF:
        // Null matches no object, so everything that has the focus loses it.
        LeaveFocusExcept(nullptr, point);
        break;
    case CMD_CHEAT: {
        // The model treats this like any other EV_ALL_TASKS_COMPLETED, without looking at valueA,
        // so the usual end delay and win follow.
        EventRecord event(EV_ALL_TASKS_COMPLETED);
        event.valueA = 1;
        PostEvent(event);
        break;
    }
    default:
        break;
    }
}

// Searches the whole map instead of remembering the focused object, so no pointer can go stale
// between two hovers. The kept pointer is only compared, never used.
void cGameModel::LeaveFocusExcept(const void* keep, IntPoint point)
{
    Map::cMap* map = Map::MainMap;
    if (!map) {
        return;
    }
    for (int i = 0; i < map->Count(); ++i) {
        Map::cObject* object = map->At(i);
        if (object && object != keep && object->HasFlag(Map::Focused)) {
            // Called while the flag is still set, so the object sees itself as focused during its
            // own leave step.
            object->OnFocusLeave(point);
            object->SetFlag(Map::Focused, false);
        }
    }
}

void cGameModel::HoverObject(int objectId, IntPoint point)
{
    Map::cMap* map = Map::MainMap;
    if (!map) {
        return;
    }
    Map::cObject* target = nullptr;
    // An id of -1 means that no object is under the pointer. An object under fog is treated the
    // same way, so hovering cannot reveal it, and in both cases the old focus is dropped below.
    if (objectId != -1 && !IsCoveredByFog(point)) {
        target = map->FindObjectById(objectId);
    }
    if (target) {
        Map::UpdateFocus(point, target);
        target->OnFocusStay(point);
    }
    LeaveFocusExcept(target, point);
}

void cGameModel::OnIconAction(const EventRecord& event)
{
    // Read as the icon writes it: its kind in typeKey, who clicked in valueB.
    Map::cObject* parent = Map::MainMap ? Map::MainMap->FindObjectById(event.otherId) : nullptr;
    if (parent && parent->RequestViaChild(event.objectId, event.typeKey, event.valueB != 0)) {
        Enqueue(parent->id);
    }
}

// --- events
// ------------------------------------------------------------------------------------

void cGameModel::OnEvent(const EventRecord& event)
{
    cObserver::OnEvent(event);
    switch (event.type) {
    case EV_ALL_TASKS_COMPLETED:
        OnAllTasksCompleted();
        break;
    case EV_ICON_ACTION:
        OnIconAction(event);
        break;
    case EV_RESOURCE_ADDED:
        // The kind comes from the event and serves as an array index, so it is checked before use,
        // here and in AddEventScore.
        if (IsResourceKind(event.resource)) {
            statistics.kindsShown[event.resource] = 1;
        }
        break;
    // A refused order's hints only show the player where to look: a fast replay, which nobody
    // watches, leaves them out.
    case EV_UNREACHABLE:
        if (!fastPlayback) {
            HintBlockedPath(event.objectId);
        }
        break;
    case EV_REQUIREMENTS_MISSING:
        if (!fastPlayback) {
            HintRequirements(event.objectId);
        }
        break;
    case EV_UPGRADE_UNAFFORDABLE:
        if (!fastPlayback) {
            HintUpgradeCost(event.objectId);
        }
        break;
    case EV_HARVEST_OPTION_NEEDED:
        HintHarvestOption(event.resource);
        break;
    case EV_FIELDS_NEED_WATER:
        HintFields();
        break;
    case EV_ALTARS_NEEDED:
        HintAltars();
        break;
    default:
        break;
    }
    // Messages appear in every state, but points and counters end with the level. The end delay
    // still counts, since late rewards may arrive during it.
    ShowEventMessage(event);
    if (state == MODEL_PLAYING || state == MODEL_ALL_TASKS_DONE) {
        AddEventScore(event);
        CountAchievement(event);
    }
}

void cGameModel::AddScore(int points)
{
    // Added in 64 bits so that the sum cannot overflow before it is limited. The score stays
    // between 0 and kScoreCap: 10 points with -25 added give 0, not -15.
    int64_t sum = static_cast<int64_t>(timeRecord.score) + points;
    if (sum > kScoreCap) {
        sum = kScoreCap;
    } else if (sum < 0) {
        sum = 0;
    }
    timeRecord.score = static_cast<int32_t>(sum);
}

void cGameModel::AddEventScore(const EventRecord& event)
{
    bool building = event.typeKey == kBuildingKey;
    switch (event.type) {
    case EV_TASK_COMPLETED: {
        // A collect task can complete again after its stock fell: it scores only
        // the first time.
        uint32_t task = static_cast<uint32_t>(event.valueA);
        // valueA identifies the task. Returning here skips both the points and the count of
        // completed tasks, which FinishLevel multiplies into the task score.
        for (uint32_t scored : scoredTasks_) {
            if (scored == task) {
                return;
            }
        }
        scoredTasks_.push_back(task);
        AddScore(scoreValues[SCORE_TASK_COMPLETED]);
        ++timeRecord.tasksCompleted;
        break;
    }
    case EV_OBJECT_REPAIRED:
        AddScore(scoreValues[building ? SCORE_BUILDING_REPAIRED : SCORE_OBJECT_REPAIRED]);
        break;
    case EV_FIRE_PUT_OUT:
        AddScore(scoreValues[building ? SCORE_BUILDING_FIRE_REMOVED : SCORE_FIRE_REMOVED]);
        break;
    case EV_BUILDING_UPGRADED:
        // An upgrade with another valueA earns nothing anywhere: the achievement counter and the
        // flying message make the same test.
        if (event.valueA == 0) {
            AddScore(scoreValues[SCORE_BUILDING_UPGRADED]);
        }
        break;
    case EV_BUILDING_BUILT:
        if (event.valueA == 0) {
            AddScore(scoreValues[SCORE_BUILDING_BUILT]);
        }
        break;
    case EV_BUILDING_WARMED:
        AddScore(scoreValues[SCORE_BUILDING_WARMED]);
        break;
    case EV_PERSON_WARMED:
        AddScore(scoreValues[SCORE_WORKER_WARMED]);
        break;
    case EV_WORKER_CURED:
        AddScore(scoreValues[SCORE_WORKER_CURED]);
        break;
    case EV_RESOURCE_ADDED:
        if (event.valueA != 0) {
            if (IsResourceKind(event.resource)) {
                timeRecord.gathered[event.resource] += event.amount;
            }
            // Points are given per event, not per unit: an event with an amount of 5 adds 5 to the
            // gathered total but scores once.
            AddScore(scoreValues[SCORE_RESOURCE_HARVESTED]);
        }
        break;
    case EV_RESOURCE_SPENT:
        if (event.valueA != 0) {
            if (IsResourceKind(event.resource)) {
                timeRecord.spent[event.resource] += event.amount;
            }
            AddScore(scoreValues[SCORE_RESOURCE_SPENT]);
        }
        break;
    case EV_BONUS_SCORE:
        // This event carries its points itself, so no table value is involved.
        AddScore(event.valueA);
        break;
    case EV_HARVESTED:
        AddScore(scoreValues[SCORE_RESOURCE_BROUGHT_TO_BUILDING]);
        break;
    default:
        break;
    }
}

// Needs the counters to be set; CountAchievement checks that before it calls. The progress is
// reported after the change, so it sees the new value.
void cGameModel::Count(int counter, int step, const EventRecord& event)
{
    // An event's amount is outside data; a counter near its limit stays there instead of wrapping
    // to a negative value (and losing the player's medals).
    const int64_t sum = int64_t{achievementCounters[counter]} + step;
    // A counter at 2147483600 with 100 added stops at 2147483647.
    achievementCounters[counter] = static_cast<int32_t>(
        std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
    AddAchievementProgress(achievementCounters, counter, EventPoint(event));
}

void cGameModel::CountAchievement(const EventRecord& event)
{
    // The counters belong to the player's record and are handed in from outside; until then
    // nothing is counted.
    if (!achievementCounters) {
        return;
    }
    switch (event.type) {
    case EV_OBJECT_REPAIRED:
        if (event.typeKey == kBuildingKey) {
            Count(ACH_BUILDINGS_REPAIRED, 1, event);
        }
        break;
    case EV_FIRE_PUT_OUT:
        // Burning lava is left out of the achievement, though putting it out still scores and
        // shows its message.
        if (event.typeKey != kLavaKey) {
            Count(ACH_FIRES_PUT_OUT, 1, event);
        }
        break;
    case EV_BUILDING_UPGRADED:
        if (event.valueA == 0) {
            // A barn upgrade goes to its own counter and not to that of the other buildings as
            // well.
            Count(event.subTypeKey == kBarnKey ? ACH_BARN_UPGRADES : ACH_BUILDINGS_UPGRADED, 1, event);
        }
        break;
    case EV_TOTEM_DONE:
        Count(ACH_TOTEMS_DONE, 1, event);
        break;
    case EV_RESOURCE_ADDED:
        // A harvest's counter is its resource kind. Workers are not counted: their index is the
        // barn upgrades' (which also add a worker).
        if (event.valueA != 0 && IsGoodsKind(event.resource)) {
            Count(event.resource, event.amount, event);
        }
        break;
    case EV_RESOURCES_EXCHANGED:
        Count(ACH_RESOURCES_EXCHANGED, 1, event);
        break;
    case EV_OBSTACLE_REMOVED: {
        int counter = ObstacleCounter(event.subTypeKey);
        if (counter >= 0) {
            Count(counter, 1, event);
        }
        break;
    }
    default:
        break;
    }
}

// --- flying messages
// ---------------------------------------------------------------------------

void cGameModel::ShowMessage(const char16_t* text, const char* icon, IntPoint position)
{
    Map::cMap* map = Map::MainMap;
    // Without the factory, the map or the resource names the message is dropped silently, so
    // callers need no checks of their own.
    if (!Map::Factory || !map || !ResourceNames::Instance()) {
        return;
    }
    Map::LaunchFlyingMessage(*map, position, text, icon);
}

void cGameModel::ShowKeyMessage(const char* key, IntPoint position)
{
    ShowMessage(GetTranslation(key), nullptr, position);
}

void cGameModel::ShowAmountMessage(int amount, const char* icon, IntPoint position)
{
    // An int takes at most 11 characters, so with the plus sign and the terminator 13 of the 16
    // are used. Digits and signs are ASCII, which is why each char can be widened on its own.
    char narrow[16];
    std::snprintf(narrow, sizeof narrow, "+%d", amount);
    char16_t wide[16];
    int i = 0;
    for (; narrow[i] && i < 15; ++i) {
        wide[i] = static_cast<char16_t>(narrow[i]);
    }
    wide[i] = u'\0';
    ShowMessage(wide, icon, position);
}

void cGameModel::ShowEventMessage(const EventRecord& event)
{
    IntPoint at = EventPoint(event);
    switch (event.type) {
    case EV_OBJECT_REPAIRED:
        ShowKeyMessage("#FLYING_MESSAGE_OBJECT_REPAIRED", at);
        break;
    case EV_FIRE_PUT_OUT:
        ShowKeyMessage("#FLYING_MESSAGE_OBJECT_PUT_OUT_FIRE", at);
        break;
    case EV_BUILDING_UPGRADED:
        if (event.valueA == 0) {
            ShowKeyMessage("#FLYING_MESSAGE_OBJECT_UPGRADED", at);
        }
        break;
    case EV_BUILDING_BUILT:
        if (event.valueA == 0) {
            ShowKeyMessage("#FLYING_MESSAGE_OBJECT_BUILD", at);
        }
        break;
    case EV_BUILDING_WARMED:
    case EV_PERSON_WARMED:
        ShowKeyMessage("#FLYING_MESSAGE_WARMED", at);
        break;
    case EV_WORKER_RETURNING:
        // The kind is checked before its name is looked up, and a worker coming back with nothing
        // shows no "+0".
        if (IsResourceKind(event.resource) && event.amount > 0) {
            char icon[80];
            std::snprintf(icon, sizeof icon, "%s_Flying", ResourceNames::GetName(event.resource));
            ShowAmountMessage(event.amount, icon, at);
        }
        break;
    case EV_BONUS_SCORE:
        ShowAmountMessage(event.valueA, nullptr, at);
        break;
    case EV_OBSTACLE_REMOVED:
        // Chests, harvest options and treasures are removed by the same event as obstacles; only
        // their subtype tells that something was found.
        if (event.subTypeKey == kChestKey || event.subTypeKey == kHarvestOptionKey
            || event.subTypeKey == kTreasureKey) {
            ShowKeyMessage("#FLYING_MESSAGE_TREASURE_FOUND", at);
        } else {
            ShowKeyMessage("#FLYING_MESSAGE_OBSTACLE_REMOVED", at);
        }
        break;
    case EV_FIELD_WATERED:
        ShowKeyMessage("#FLYING_MESSAGE_VEGETABLE_FIELD_POURED", at);
        break;
    default:
        break;
    }
}

} // namespace Game
