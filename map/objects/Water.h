#pragma once

#include "core/util/Timer.h"
#include "map/Object.h"

#include <cstdint>

namespace Map {

// Water that steps through its filled animation slots, each one fading in and back out over one
// period, so the surface seems to move.
class cWater : public cObject {
public:
    cWater();

    void DescribeFields(RecordFields& fields) override;
    void UpdateAnimation(int ms) override;
    void Draw(const DrawContext* context) override;

    // The current slot's alpha, 0 at the start of its period, 255 half-way.
    int Alpha() const;

    int32_t period = 0;
    Pulse pulse;

private:
    void StartPulse();
};

} // namespace Map
