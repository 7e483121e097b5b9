#pragma once

#include "core/util/Timer.h"
#include "map/objects/Bonus.h"

namespace Map {

// A floating icon: collecting it makes one resource harvestable on the level. It stays on the
// map afterwards, showing only its base.
class cHarvestOptionBonus : public cBonus {
public:
    static constexpr int kBobMs = 2000;
    static constexpr float kBobPhaseEnd = 6.28f;
    static constexpr float kBobRate = 0.00314f;

    cHarvestOptionBonus();

    void DescribeFields(RecordFields& fields) override;
    void UpdateAnimation(int ms) override;
    void Draw(const DrawContext* context) override;
    void PostLoad() override;
    SpriteSize GetSpriteSize() override;
    bool OnDepleted() override;

    int32_t harvestOption = Game::kNoResource;
    Interpolator bob;
    float bobAmplitude = 2.0f;
};

} // namespace Map
