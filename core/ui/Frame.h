#pragma once

#include "engine/ui/Wnd.h"

namespace Core {

// A nine-slice frame: edges and centre stretched over the window, corners at their natural size.
// State 0 draws the first sprite set, any other state the second.
class UIFrame : public UIWnd {
public:
    enum Slice { kLeft = 0, kUp = 1, kCenter = 2, kCorner = 3 };

    UIFrame() = default;
    ~UIFrame() override;

    void Load(const char* file, const char* section) override;
    int Draw() override;

    // Slice s of set 0 at [2 * s], of set 1 at [2 * s + 1]: left, left2, up, up2, center, ...
    CSprite* slices[8] = {};
};

} // namespace Core
