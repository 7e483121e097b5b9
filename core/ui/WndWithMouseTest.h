#pragma once

#include "engine/ui/Wnd.h"

namespace Core {

// A container whose children light up under the mouse: the first enabled, visible child under
// the pointer takes the focus; children the pointer has left go back to normal.
class UIWndWithMouseTest : public UIWnd {
public:
    UIWndWithMouseTest() = default;

    int OnMouseMove(int keys, int lparam) override;
    int Draw() override;
};

} // namespace Core
