/*
 * Draws a sprite window with a number over it and steers mouse moves to its children; Draw puts
 * the parts down one by one to fix their order.
 */
#include "core/ui/IconWithNumber.h"

#include "engine/ini/Ini.h"
#include "engine/ui/WndServices.h"

namespace Core {

void UIIconWithNumber::Load(const char* file, const char* section)
{
    UIWndSprite::Load(file, section);
    numberX = iniGetInt(file, section, "numberX", 0);
    numberY = iniGetInt(file, section, "numberY", 0);
}

int UIIconWithNumber::Draw()
{
    if (IsHidden()) {
        return 0;
    }
    UIWndPass pass;
    DrawStateSprite();
    DrawBounds();
    const int result = DrawChildrenInOrder();
    // Comes last so that the number lies over the children. With xs 40 and numberX 5 its right end
    // is at x + 25.
    uiDrawTextScaled(RenderModes::TextureFade, font, x + xs / 2 + numberX, y + ys / 2 + numberY, 1.0f, 1.0f,
        text, color, 0, 1, 0);
    return result;
}

int UIIconWithNumber::OnMouseMove(int keys, int lparam)
{
    UIWndPass pass;
    FocusChildAt(lparam);
    if (UIWnd* focused = GetChild(focus)) {
        focused->OnMouseMove(keys, lparam);
    }
    return 0;
}

} // namespace Core
