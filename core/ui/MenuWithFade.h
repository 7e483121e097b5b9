#pragma once

#include "engine/ui/Wnd.h"

namespace Core {

class UIFade;

// The base of the menu screens: a full-screen "Fade" child fades the screen in from black when it
// loads; the screen hears when that fade, or the closing fade it starts later, has ended.
class UIMenuWithFade : public UIWnd {
public:
    enum ScreenState { kOpening = 0, kOpen = 1, kClosing = 2 };

    static constexpr const char* kFadeName = "Fade";

    UIMenuWithFade() = default;

    void Load(const char* file, const char* section) override;
    int OnCommand(UIWnd* source) override;

    // The opening fade has ended: the screen is open.
    virtual void OnFadeInDone();
    // The closing fade has ended; the screens switch screens here.
    virtual void OnFadeOutDone();

    int screenState = kOpening;
};

} // namespace Core
