#pragma once

#include "core/util/Timer.h"
#include "map/objects/Bonus.h"

#include <cstdint>

namespace Map {

// A swarm of wasps buzzing in the bound box. Collected like a bonus, the wasps fly off outward
// and fade, and the swarm leaves the map half a second later.
class cWaspFlock : public cBonus {
public:
    static constexpr int kMaxWasps = 30;
    static constexpr int kFleeMs = 500;
    static constexpr float kFadeRate = -0.51f;
    static constexpr float kFleeSpeed = 2.0f;

    void DescribeFields(RecordFields& fields) override;
    void UpdateAnimation(int ms) override;
    bool Update(int ms) override;
    void Draw(const DrawContext* context) override;
    void PostLoad() override;
    bool OnDepleted() override;

    // The wasps that move and show: at most kMaxWasps.
    int DrawnWasps() const;
    void ScatterWasps();

    int32_t amount = 0;
    FloatPoint offsets[kMaxWasps] = {};
    FloatPoint velocities[kMaxWasps] = {};
    Timer fleeTimer{0, kFleeMs, Timer::kStopped};
    Interpolator fade;
    uint8_t fleeing = 0;
};

} // namespace Map
