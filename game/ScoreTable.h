#pragma once

#include <cstdint>

namespace Game {

// The score values of "data/scores.ini" section "Main", in table order.
enum ScoreIndex : int {
    SCORE_STATISTICS_FOR_NORMAL_TIME = 0,
    SCORE_BUILDING_UPGRADED = 1,
    SCORE_STATISTICS_FOR_BONUS_TIME = 2,
    SCORE_RESOURCE_HARVESTED = 3,
    SCORE_BUILDING_WARMED = 4,
    SCORE_BUILDING_BUILT = 5,
    SCORE_STATISTICS_FOR_ONE_TASK = 6,
    SCORE_FIRE_REMOVED = 7,
    SCORE_WORKER_WARMED = 8,
    SCORE_BUILDING_FIRE_REMOVED = 9,
    SCORE_STATISTICS_FOR_ONE_PERSON_PIXEL = 10,
    SCORE_RESOURCE_SPENT = 11,
    SCORE_STATISTICS_FOR_ONE_RESOURCE = 12,
    SCORE_RESOURCE_BROUGHT_TO_BUILDING = 13,
    SCORE_WORKER_CURED = 14,
    SCORE_OBJECT_REPAIRED = 15,
    SCORE_BUILDING_REPAIRED = 16,
    SCORE_TASK_COMPLETED = 17,
};

constexpr int kScoreCount = 18;

// The game-wide score values: created and loaded at start-up, deleted at shutdown; the game model
// copies them when a level starts.
struct ScoreTable {
    static constexpr const char* kDefaultPath = "data/scores.ini";

    int32_t values[kScoreCount] = {};

    // Every key of section "Main", default 0 (a missing file gives all 0).
    void Load(const char* path = kDefaultPath);
    // The value; 0 outside 0..17.
    int32_t Get(int index) const;

    // The ini key of a value ("Building_Buit" is the files' spelling); null outside 0..17.
    static const char* Key(int index);

    static void Create();
    static void Destroy();
    // Null outside start-up .. shutdown.
    static ScoreTable* Instance();
};

} // namespace Game
