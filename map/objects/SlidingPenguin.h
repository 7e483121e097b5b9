#pragma once

#include "core/containers/InlineArray.h"
#include "core/util/Timer.h"
#include "map/objects/SimpleCreature.h"

#include <cstdint>

namespace Map {

// A penguin that stands about until a few seconds into the level, plays its action once and
// slides down a chain of quadratic curves, turned along them, to vanish at the end.
class cSlidingPenguin : public cSimpleCreature {
public:
    static constexpr int kSlideSlot = 3;
    // The slide moves by a fixed step per update, whatever time passed.
    static constexpr float kSlideStep = 0.06f;
    // The look-ahead on the curve that gives the sprite's direction.
    static constexpr float kDirectionStep = 0.05f;
    static constexpr int kStartDelayMinMs = 5000;
    static constexpr int kStartDelayMaxMs = 6500;
    // The record's count is one signed byte: the ini form keeps no more either.
    static constexpr int kMaxPathPoints = 127;

    void DescribeFields(RecordFields& fields) override;
    void UpdateAnimation(int ms) override;
    bool Update(int ms) override;
    void Draw(const DrawContext* context) override;
    void PostLoad() override;

    void StartSlide();
    // Whether the curve at the index has its control and end points.
    bool HasCurve(int first) const { return first + 2 < path.Count(); }
    FloatPoint CurvePoint(float at) const;
    // The sprite's turn while sliding, in radians.
    float SlideAngle() const;

    uint8_t sliding = 0;
    uint8_t ready = 0;
    uint8_t isAnim = 0;
    Timer startDelay{0, 0, Timer::kStopped};
    InlineArray<IntPoint, 10> path;
    int32_t curve = 0;
    float t = 0.0f;
};

} // namespace Map
