#pragma once

#include "core/ui/Frame.h"
#include "engine/util/Point.h"

#include <cstdint>

namespace Game {

// The medals book's hint: a frame naming the medal under the mouse ("MedalKind") and what it takes
// ("MedalInfo"). It fades in over a few updates each time it is placed at a medal.
class cHintWnd : public Core::UIFrame {
public:
    // The frame, its two children moved by its position, and its base position ("x", "y"); hidden,
    // alpha 0.
    void Load(const char* file, const char* section) override;
    // Alpha + 20 per call up to 255, the colour white with that alpha, then the frame's update.
    int Update(int ms) override;
    int Draw() override;

    // Moves the window and its children so that its top-left corner is the point.
    void PlaceAt(IntPoint point);
    // Alpha 0 and the colour with it.
    void ResetAlpha();

    int32_t baseX = 0;
    int32_t baseY = 0;
    int32_t alpha = 0;
};

} // namespace Game
