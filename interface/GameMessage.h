#pragma once

#include "core/util/Timer.h"
#include "engine/ui/Wnd.h"

namespace Interface {

// The blinking start message: fades in for 500 ms, out for 500 ms, stays away for 500 ms, until
// the interface hides it when the level starts.
class UIGameMessage : public UIWnd {
public:
    // The window keys, the Start child and the blink; the window is named "Message" whatever the
    // section.
    void Load(const char* file, const char* section) override;
    int Update(int ms) override;
    int Draw() override;

    // The alpha drawn now.
    int BlinkAlpha() const;

    Pulse blink;
};

} // namespace Interface
