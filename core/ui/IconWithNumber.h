#pragma once

#include "engine/ui/WndSprite.h"

namespace Core {

// A sprite window with its text drawn as a number beside the centre: right-aligned at the centre
// plus (numberX, numberY), centred vertically there.
class UIIconWithNumber : public UIWndSprite {
public:
    UIIconWithNumber() = default;

    void Load(const char* file, const char* section) override;
    int Draw() override;
    // Focuses the child under the mouse, then passes the move to the focused child.
    int OnMouseMove(int keys, int lparam) override;

    int numberX = 0;
    int numberY = 0;
};

} // namespace Core
