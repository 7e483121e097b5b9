#pragma once

#include "core/util/SineWave.h"
#include "core/util/Timer.h"
#include "map/Object.h"

#include <cstdint>

namespace Map {

// The ship the factory builds part by part. Each part shows the next animation slot; from the
// third on the hull rocks on the water. Once every worker has gathered it plays its launch and
// then sails toward its target, one pixel a step, while the level ends.
class cShip : public cObject {
public:
    enum ShipState : int32_t { Building = 0, Launching = 1, Sailing = 2 };

    static constexpr float kRockAmplitude = 0.017453292f;
    static constexpr int kRockPeriodMs = 5000;
    static constexpr float kRockTurn = 6.28f;
    // Slots 0 to 3 show the ship as its parts come (rocking once whole); the launch steps to the next.
    static constexpr int kRockingSlot = 3;
    static constexpr int kLaunchingSlot = kRockingSlot + 1;

    cShip();

    void OnEvent(const Game::EventRecord& event) override;
    void DescribeFields(RecordFields& fields) override;
    bool Update(int ms) override;
    void Draw(const DrawContext* context) override;

    int32_t state = Building;
    Timer launchTimer{0, 0, Timer::kStopped};
    SineWave rocking{{{0, 0, Timer::kStopped}}};
    int32_t targetX = 0;
    int32_t targetY = 0;

private:
    void NextSlot();
};

} // namespace Map
