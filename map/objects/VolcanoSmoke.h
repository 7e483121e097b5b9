#pragma once

#include "core/util/Timer.h"
#include "map/Object.h"

#include <cstdint>

namespace Map {

// Smoke over a volcano: two copies of one sprite scroll upward at their own speeds and alphas,
// wrapping round, with the animation of slot 1 drawn on top.
class cVolcanoSmoke : public cObject {
public:
    static constexpr RenderMode kLayerMode = 0x1E010204;
    static constexpr int kTopSlot = 1;

    cVolcanoSmoke();

    void DescribeFields(RecordFields& fields) override;
    void UpdateAnimation(int ms) override;
    void Draw(const DrawContext* context) override;
    void PostLoad() override;

    int32_t period1 = 2000;
    int32_t period2 = 3000;
    uint8_t alpha1 = 255;
    uint8_t alpha2 = 100;
    Interpolator layer1;
    Interpolator layer2;

private:
    void DrawLayer(IntPoint centre, const Interpolator& layer, int alpha, bool mirrored) const;
};

} // namespace Map
