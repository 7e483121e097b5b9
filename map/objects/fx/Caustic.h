#pragma once

#include "core/util/SineWave.h"
#include "core/util/Timer.h"
#include "map/Object.h"

#include <cstdint>

namespace Fx {

// Light playing on water: the object's sprite with the caustic texture added over it on the
// second texture stage, scrolling along a direction and breathing in scale on each axis.
class cCaustic : public Map::cObject {
public:
    static constexpr RenderMode kMode = 0x1F070404;
    static constexpr int kDefaultPeriod = 10000;

    void DescribeFields(Map::RecordFields& fields) override;
    void UpdateAnimation(int ms) override;
    void Draw(const Map::DrawContext* context) override;

    // The scroll along U and V from the period and the direction, and the breathing waves.
    void SetUpMotion();
    // Holds the periods, the direction and the amplitudes a record or section gave.
    void BoundFields();

    int32_t causticPeriod = 0;
    float causticDir = 0.0f;
    int32_t xScalePeriod = 0;
    int32_t yScalePeriod = 0;
    float xScaleAmplitude = 0.0f;
    float yScaleAmplitude = 0.0f;
    uint8_t alpha = 255;

    int32_t elapsed = 0;
    Interpolator u;
    Interpolator v;
    SineWave xWave;
    SineWave yWave;
};

} // namespace Fx
