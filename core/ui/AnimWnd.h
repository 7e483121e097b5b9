#pragma once

#include "core/anim/Animation.h"
#include "engine/ui/WndSprite.h"

namespace Core {

// A catalogue animation played in a window. The window hides itself each time the animation's
// clock runs out (a looping animation keeps cycling); Reset plays it again from the start.
class UIAnimWnd : public UIWndSprite {
public:
    UIAnimWnd() = default;
    ~UIAnimWnd() override;

    void Load(const char* file, const char* section) override;
    int Update(int ms) override;
    int Draw() override;
    void Reset() override;

    cAnimation animation;
};

} // namespace Core
