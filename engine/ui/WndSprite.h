#pragma once

#include "engine/render/RenderMode.h"
#include "engine/ui/Wnd.h"
#include "engine/util/Point.h"

// The sprite window, which is also the push button: its state sprite drawn at a chosen size and
// alignment, its text, then its children in list order (unlike the base, which draws last to first).
class UIWndSprite : public UIWnd {
public:
    void Load(const char* file, const char* section) override;
    // State 2: Enter or a left click inside presses the button (state 3).
    int OnKeyDown(int key, int lparam) override;
    // State 3: Enter or a left click inside releases it (state 2) and reports it to the parent.
    int OnKeyUp(int key, int lparam) override;
    int Draw() override;

    int16_t xsSpr = 0, ysSpr = 0; // drawn sprite size; 0: the sprite's own
    int8_t xalignSpr = -1, yalignSpr = -1; // -1 at x, y; 0 centred; above 0 right or bottom

protected:
    // The state sprite as Draw places it.
    void DrawStateSprite();
    // The text, split into lines at "<>", placed by xalign and yalign.
    void DrawText();
    // Children in list order; 1 when one reports.
    int DrawChildrenInOrder();
    // Untinted windows draw the texture as it is, tinted ones modulate it.
    RenderMode DrawMode() const;
    // Mouse keys carry the point in lparam.
    bool HitsLparam(int lparam);
};

// The client point a mouse message carries in its lparam (packed by plat::MakePointParam).
int uiLparamX(int lparam);
int uiLparamY(int lparam);
IntPoint PointOf(int lparam);
