#pragma once

#include "gamedata/ResourceKind.h"

#include <cstdint>

namespace Game {

// A level's result, filled when it ends and shown by the statistics window.
struct LevelStatistics {
    static constexpr int kKinds = kResourceCount;

    LevelStatistics()
    {
        // Water and Wood are shown on every level.
        kindsShown[1] = 1;
        kindsShown[2] = 1;
    }

    uint8_t won = 0;
    int32_t tasksScore = 0;
    int32_t resourcesScore = 0;
    int32_t walkScore = 0;
    int32_t timeScore = 0;
    // The model's score; the game screen replaces it by the level total.
    int32_t levelScore = 0;
    int32_t previousTotal = 0;
    int32_t newTotal = 0;
    int32_t timeUsed = 0; // ms
    int32_t endStock[kKinds] = {};
    int32_t kindsShown[kKinds] = {};
    uint8_t perfect = 0;
};

} // namespace Game
