#pragma once

#include "core/containers/InlineArray.h"
#include "core/events/Observer.h"
#include "core/util/Timer.h"
#include "engine/util/Point.h"

#include <cstdint>

namespace Game {

// The storms: while rain falls, lightning strikes buildings; while snow falls (and, once it has
// snowed, in every later storm of the level) meteors do, a rolled number of times at random
// intervals. The hits break or set fire to the buildings struck.
class cThunderController : public cObserver {
public:
    static constexpr int kTableSize = 6;
    static constexpr int kTestPeriodMs = 5000;
    static constexpr const char* kFxFile = "data/fx/fx.ini";

    cThunderController();
    ~cThunderController() override;
    cThunderController(const cThunderController&) = delete;
    cThunderController& operator=(const cThunderController&) = delete;

    void OnEvent(const EventRecord& event) override;
    void Update(int ms);

    // Counts 1 to 5 then 0, with the weights given and 0 for the last.
    void SetStrikeWeights(const int32_t (&weights)[5]);
    void StartStorm();
    // One draw: r in 1..100; the first entry whose running weight sum exceeds r gives the count,
    // else the last entry's (0).
    int RollStrikeCount();
    // The building to strike, its position and whether it burns; -1 for none.
    int PickTarget(IntPoint* position, bool* burn);

    uint8_t meteorMode = 0;
    int32_t strikeCount = 0;
    int32_t strikesDone = 0;
    int32_t counts[kTableSize] = {1, 2, 3, 4, 5, 0};
    int32_t weights[kTableSize] = {};
    InlineArray<int32_t, 10> struck;
    Timer strikeTimer;
    Timer testTimer;

private:
    void LaunchStrike(IntPoint point, int targetId, bool burn);
    void OnHit(const EventRecord& event, bool meteor);
};

// The running level's controller; null between levels.
extern cThunderController* ThunderController;

} // namespace Game
