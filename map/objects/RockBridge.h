#pragma once

#include "core/util/Timer.h"
#include "map/Object.h"

#include <cstdint>

namespace Map {

// A rock bridge that rises out of the ground once `firesMax` fires are lit on the map, settles
// and then stands as a free way across.
class cRockBridge : public cObject {
public:
    static constexpr int kRiseMs = 3000;
    static constexpr float kOverlayScale = 0.8f;
    static constexpr int kRisingSlot = 1;
    static constexpr int kRisingOverlaySlot = 2; // drawn over the rising bridge
    static constexpr int kSettlingSlot = 3;
    static constexpr int kStandingSlot = 4;

    enum BridgeState : int32_t { Waiting = 0, Rising = 1, Settling = 2, Standing = 3 };

    cRockBridge();

    void OnEvent(const Game::EventRecord& event) override;
    void DescribeFields(RecordFields& fields) override;
    void UpdateAnimation(int ms) override;
    bool Update(int ms) override;
    void Draw(const DrawContext* context) override;

    int32_t firesMax = 0;
    int32_t state = Waiting;
    int32_t litCount = 0;
    Timer stateTimer{0, 0, Timer::kStopped};
    Interpolator scale{{0, 0, Timer::kStopped}};
    Interpolator alpha{{0, 0, Timer::kStopped}};

private:
    void StartRising();
};

} // namespace Map
