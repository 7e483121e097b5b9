#pragma once

#include "core/util/Timer.h"
#include "map/objects/Bonus.h"

namespace Map {

// A buried treasure: once dug up its find rises out of the ground, fades and the treasure leaves
// the map; it may open a quest window.
class cTreasure : public cBonus {
public:
    static constexpr int kRiseMs = 2000;
    static constexpr float kRisePhaseEnd = 1.57f;
    static constexpr float kRiseRate = 0.000785f;
    static constexpr int kFadeMs = 2000;
    static constexpr float kFadeRate = -0.1275f;

    cTreasure();

    void DescribeFields(RecordFields& fields) override;
    void UpdateAnimation(int ms) override;
    bool Update(int ms) override;
    void Draw(const DrawContext* context) override;
    void PostLoad() override;
    bool OnDepleted() override;

    int32_t quest = 0;
    int32_t found = 0;
    Interpolator rise;
    float riseAmplitude = 0.0f;
    Interpolator fade;
    uint8_t fx = 0;
};

} // namespace Map
