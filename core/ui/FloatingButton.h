#pragma once

#include "core/util/Timer.h"
#include "engine/ui/WndButtonCapped.h"
#include "engine/util/Point.h"

namespace Core {

// A button whose sprite bobs up and down (or sideways) once per period while it is enabled. It
// floats only when it has an "ignore" sprite.
class UIFloatingButton : public UIWndButtonCapped {
public:
    UIFloatingButton();

    void Load(const char* file, const char* section) override;
    int Update(int ms) override;
    int Draw() override;

    // Where the state's sprite is drawn now (top-left corner).
    IntPoint SpritePosition() const;

    Interpolator phase; // 0 to 6.28 radians over the period
    float amplitude = 0.0f;
    uint8_t horizontal = 0;
};

} // namespace Core
