#pragma once

#include "map/Object.h"

#include <cstdint>

namespace FxManager {
class cSimpleEffect;
}

namespace Fx {

// A meteor of the storms: it falls from above the screen's left along a straight line onto its
// target with the named effect "meteorFall" trailing it, and bursts with "meteorBoom" once it has
// reached the target's height. The effects belong to the registry and play on after it is gone.
class cMeteor : public Map::cObject {
public:
    static constexpr float kStartY = -50.0f;

    cMeteor();

    void DescribeFields(Map::RecordFields& fields) override;
    void UpdateAnimation(int ms) override;
    bool Update(int ms) override;
    void Draw(const Map::DrawContext* context) override;

    // The start is 0.86 px to the left of the target for each pixel of fall from y = -50.
    static IntPoint StartFor(IntPoint target);
    void Launch(IntPoint target, int targetId, bool hit);

    int32_t targetId = -1;
    uint8_t hit = 0;
    int32_t targetX = 0;
    int32_t targetY = 0;
    FloatPoint direction{0.0f, 0.0f};
    float vel = 0.0f; // px per update; not part of the binary record
    FxManager::cSimpleEffect* fall = nullptr;
    FxManager::cSimpleEffect* boom = nullptr;
};

} // namespace Fx
