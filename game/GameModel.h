#pragma once

#include "core/events/Observer.h"
#include "core/util/Timer.h"
#include "engine/util/Point.h"
#include "game/LevelStatistics.h"
#include "game/PlayerCommand.h"

#include <cstdint>
#include <vector>

namespace Game {

struct ResourceSet;

// The level states.
enum ModelState : int32_t {
    MODEL_PLAYING = 0,
    MODEL_ALL_TASKS_DONE = 1, // the end delay runs
    MODEL_WAITING_FOR_TOTEMS = 2,
    MODEL_WON = 3,
    MODEL_LOST = 5,
    MODEL_NOT_STARTED = 6,
};

// The clock's phases.
enum ClockPhase : int32_t {
    CLOCK_BONUS_TIME = 0,
    CLOCK_LEVEL_TIME = 1,
    CLOCK_DARKNESS = 2,
};

// What the clock panel reads: from gathered to tasks completed, in this order.
struct TimeRecord {
    int32_t gathered[kResourceCount] = {};
    int32_t spent[kResourceCount] = {};
    int32_t score = 0;
    int32_t tasksCompleted = 0;
};

// The zeroed record the clock panel reads without a model.
void ClearTimeRecord(TimeRecord& record);

// The rules and state of the running level: the level state from playing to won
// or lost, the clock through bonus time, level time and darkness, the
// end-of-level delay, the score and its counters, the statistics, and the
// reactions to commands and events.
class cGameModel : public cObserver {
public:
    static constexpr int kScoreCap = 999999;
    static constexpr int kScoreValues = 18;
    static constexpr int kAchievementCounters = 23;

    cGameModel();
    ~cGameModel() override;
    cGameModel(const cGameModel&) = delete;
    cGameModel& operator=(const cGameModel&) = delete;

    void StartLevel(int level, bool expert);
    void ApplyCommand(const PlayerCommand& command);
    // 1 in the step the level was won or lost; after a win 2 once the fireworks
    // have stopped (0 while they run); otherwise 0.
    int Update(int ms);
    void OnEvent(const EventRecord& event) override;
    bool IsAcceptingInput() const { return state == MODEL_PLAYING && inputEnabled; }
    bool IsCoveredByFog(IntPoint point) const;
    void FinishLevel(bool won);
    void OnTimeOut();

    int32_t state = MODEL_NOT_STARTED;
    uint8_t inputEnabled = 1;
    int32_t level = 0;
    int32_t expert = 0;
    int32_t clockPhase = CLOCK_BONUS_TIME;
    Timer clock; // count-down with hold: the remaining ms
    Timer endDelay;
    int32_t scoreValues[kScoreValues] = {};
    // The current player's counters; set by the last loading step, may stay null.
    int32_t* achievementCounters = nullptr;
    TimeRecord timeRecord;
    LevelStatistics statistics;
    // Set while the game screen replays fast; the step itself runs in full (only drawing, audio
    // output and the hints of refused orders are left out).
    uint8_t fastPlayback = 0;

    int32_t Score() const { return timeRecord.score; }
    int32_t TasksCompleted() const { return timeRecord.tasksCompleted; }

private:
    void BeginLevelClock();
    void StartDarkTime();
    void OnAllTasksCompleted();
    void HoverObject(int objectId, IntPoint point);
    void LeaveFocusExcept(const void* keep, IntPoint point);
    void OnIconAction(const EventRecord& event);
    void Enqueue(int objectId);
    void AddScore(int points);
    void AddEventScore(const EventRecord& event);
    void CountAchievement(const EventRecord& event);
    void Count(int counter, int step, const EventRecord& event);
    void ShowEventMessage(const EventRecord& event);
    void ShowMessage(const char16_t* text, const char* icon, IntPoint position);
    void ShowKeyMessage(const char* key, IntPoint position);
    void ShowAmountMessage(int amount, const char* icon, IntPoint position);

    // Hints: point the player at what is missing.
    void HintBlockedPath(int objectId);
    void HintMissingResources(const ResourceSet& missing);
    void PointNearestSource(const std::vector<int32_t>& candidates, IntPoint from, int n);
    void HintRequirements(int objectId);
    void HintUpgradeCost(int objectId);
    void HintHarvestOption(int kind);
    void HintFields();
    void HintAltars();

    // Name keys of the tasks already scored: a task that completes again scores
    // nothing more.
    std::vector<uint32_t> scoredTasks_;
};

// The running level's model; null between levels.
extern cGameModel* GameModel;

} // namespace Game
