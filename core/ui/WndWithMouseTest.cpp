/*
 * Reacts to a mouse move in three stages: gives the focus to the child under the pointer, resets
 * highlighted children the pointer has left, then passes the move on to the focused child alone.
 * Drawing is left to the base class unless the window is hidden.
 */
#include "core/ui/WndWithMouseTest.h"

#include "platform/Messages.h"

namespace Core {

int UIWndWithMouseTest::OnMouseMove(int keys, int lparam)
{
    UIWndPass pass;
    const int px = plat::PointParamX(lparam);
    const int py = plat::PointParamY(lparam);
    const int count = GetChildCount();
    int hit = -1;
    for (int i = 0; i < count; ++i) {
        UIWnd* child = GetChild(i);
        if (!child->IsHidden() && child->state != UI_STATE_IGNORE && child->HitTest(px, py)) {
            hit = i;
            // Where children overlap, the one with the lowest index wins.
            break;
        }
    }
    if (hit >= 0) {
        SetFocusChild(hit, 1);
    } else {
        focus = -1;
    }
    UIWnd* focused = GetChild(focus);
    // A pressed child that lost the pointer becomes active here, and the loop below then takes it
    // on to normal within the same call.
    if (focused && !focused->HitTest(px, py) && focused->state == UI_STATE_PRESS) {
        focused->state = UI_STATE_ACTIVE;
    }
    for (int i = 0; i < count; ++i) {
        UIWnd* child = GetChild(i);
        if ((child->state == UI_STATE_ACTIVE || child->state == UI_STATE_PRESS) && !child->HitTest(px, py)) {
            child->state = UI_STATE_NORMAL;
        }
    }
    if (focused) {
        focused->OnMouseMove(keys, lparam);
    }
    return 0;
}

int UIWndWithMouseTest::Draw()
{
    if (IsHidden()) {
        return 0;
    }
    return UIWnd::Draw();
}

} // namespace Core
