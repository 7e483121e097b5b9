#pragma once

#include "core/util/Timer.h"

#include <cstdint>

namespace Game {

// Places a score bonus on a random bonus place of the level at random intervals between the
// balance's "tScoreBonusPeriodMin" and "tScoreBonusPeriodMax"; both 0 means none on that level.
class ScoreBonusSpawner {
public:
    static constexpr int kBonusLifetimeMs = 20000;
    static constexpr int kBonusNames = 8;

    ScoreBonusSpawner();

    // Stops the timer when both periods are 0; otherwise draws a period and runs from 0.
    void Arm();
    void Update(int ms);

    int32_t periodMin = 0;
    int32_t periodMax = 0;
    Timer timer;

    // The bonuses it chooses from, in the order of the draw.
    static const char* const kBonusNameTable[kBonusNames];

private:
    void Spawn();
};

// Game-wide, from start-up to shutdown.
extern ScoreBonusSpawner* ScoreBonus;

} // namespace Game
