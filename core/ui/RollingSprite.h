#pragma once

#include "core/util/Timer.h"
#include "engine/ui/Wnd.h"

namespace Core {

// A sprite scrolling endlessly through the window, one full sprite width per period, drawn 1:1 in
// width and stretched to the window's height.
class UIRollingSprite : public UIWnd {
public:
    UIRollingSprite() = default;
    ~UIRollingSprite() override;

    void Load(const char* file, const char* section) override;
    int Update(int ms) override;
    int Draw() override;

    uint8_t moveRight = 0;
    CSprite* sprite = nullptr;
    Interpolator offset; // 0 to the sprite's width over the period
};

} // namespace Core
