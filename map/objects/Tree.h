#pragma once

#include "core/util/SineWave.h"
#include "map/Object.h"

#include <cstdint>

namespace Map {

// A tree whose top edge sways sideways on a sine while its foot stays put; a bigger tree sways
// faster as well as wider.
class cTree : public cObject {
public:
    static constexpr RenderMode kAdditiveMode = 0x1F010201;
    static constexpr RenderMode kNormalMode = 0x1E010202;
    // One sway is a full turn of the angle.
    static constexpr float kTurn = 6.28f;

    cTree();

    void DescribeFields(RecordFields& fields) override;
    void UpdateAnimation(int ms) override;
    void Draw(const DrawContext* context) override;
    void PostLoad() override;

    // The top edge's sideways shift now, in pixels.
    float SwayOffset() const;

    float ampl = 0.0f;
    int32_t period = 0;
    float phase = 0.0f;
    int32_t isFlipX = 0;
    float scale = 1.0f;
    SineWave sway;

private:
    void StartSway();
};

} // namespace Map
