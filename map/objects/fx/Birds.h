#pragma once

#include "core/anim/Animation.h"
#include "core/util/Timer.h"
#include "map/Object.h"

#include <cstdint>

namespace Fx {

// Birds crossing the sky: each of up to 10 waits a random pause, then flies one pass across the
// screen on a wavy line, from a random side at a random height, and waits again.
class cBirds : public Map::cObject {
public:
    static constexpr int kBirdCount = 10;
    static constexpr float kRightEdge = 1124.0f;
    static constexpr float kLeftEdge = -100.0f;

    struct Bird {
        Core::cAnimation animation;
        float x = 0.0f;
        float y = 0.0f;
        float speed = 0.0f; // px per ms; negative going left
        Interpolator wave; // the wave angle
        float waveHeight = 0.0f;
        float animFactor = 0.0f;
        float scale = 0.0f;
        uint8_t flying = 0;
        Timer pause{0, 0, Timer::kStopped};
    };

    void DescribeFields(Map::RecordFields& fields) override;
    void UpdateAnimation(int ms) override;
    void Draw(const Map::DrawContext* context) override;
    void PostLoad() override;

    // Birds 0..9; every other index shares one spare record.
    Bird& BirdAt(int index);

    int32_t timeOutMin = 0;
    int32_t timeOutMax = 0;
    float velMin = 0.0f;
    float velMax = 0.0f;
    int32_t sinPeriodMin = 0;
    int32_t sinPeriodMax = 0;
    float sinAmplMin = 0.0f;
    float sinAmplMax = 0.0f;
    float animFactorMin = 0.0f;
    float animFactorMax = 0.0f;
    int32_t startTimeOutMin = 0;
    int32_t startTimeOutMax = 0;
    int32_t amount = 0;
    int32_t firstBirdProbability = 50;
    float scaleMin = 0.0f;
    float scaleMax = 0.0f;

    Bird birds[kBirdCount];
    Bird spare;

private:
    void BoundFields();
    void ArmFirstPauses();
    void Launch(Bird& bird);
};

} // namespace Fx
