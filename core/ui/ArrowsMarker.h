#pragma once

#include "core/util/Timer.h"
#include "engine/ui/Wnd.h"

namespace Core {

// Four arrows at the corners of the window's rectangle, pointing inward and bobbing along the
// diagonals.
class UIArrowsMarker : public UIWnd {
public:
    UIArrowsMarker() = default;
    ~UIArrowsMarker() override;

    void Load(const char* file, const char* section) override;
    int Update(int ms) override;
    int Draw() override;

    CSprite* arrow = nullptr;
    Interpolator phase; // 0 to 6.28 radians over the period
    float amplitude = 0.0f;
};

} // namespace Core
