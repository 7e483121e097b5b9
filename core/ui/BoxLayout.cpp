/*
 * Moves the visible children into one line that starts from the window's own rectangle, leaving
 * their sizes alone. Hidden children take no room and are not moved. Positions are worked out in
 * Arrange only, from the sizes and hidden states at that moment, so later changes show after the
 * next call.
 */
#include "core/ui/BoxLayout.h"

#include "engine/ini/Ini.h"
#include "engine/util/FileValue.h"

#include <string>

namespace Core {

void UIBoxLayout::Load(const char* file, const char* section)
{
    UIWnd::Load(file, section);
    // Windows lie on a 16-bit plane: a gap beyond a few screens only overflows the sums below.
    constexpr int kMaxStep = 4096;
    // A negative step is allowed and makes neighbours overlap.
    step = BoundedValue(file ? file : "", "[" + std::string(section ? section : "") + "] step",
        iniGetInt(file, section, "step", 0), -kMaxStep, kMaxStep);
    orient = iniGetInt(file, section, "orient", 0);
    layout = iniGetInt(file, section, "layout", 0);
}

int UIBoxLayout::Draw()
{
    DrawBounds();
    return 0;
}

void UIBoxLayout::Arrange()
{
    const int count = GetChildCount();
    // Combinations that match neither branch, such as a vertical box with layout 0, move nothing.
    if (orient == kHorizontal && (layout == 0 || layout == 1)) {
        int left = x;
        if (layout == 0) {
            // The total width is needed before the first window can be placed. Three visible
            // windows 20 wide with a step of 5 take 60 + 10 = 70, so in a box at 0 and 100 wide
            // the row starts at 50 - 35 = 15.
            int width = 0;
            int visible = 0;
            for (int i = 0; i < count; ++i) {
                const UIWnd* wnd = GetChild(i);
                if (!wnd->IsHidden()) {
                    width += wnd->xs;
                    ++visible;
                }
            }
            if (visible > 1) {
                width += step * (visible - 1);
            }
            left = x + xs / 2 - width / 2;
        }
        for (int i = 0; i < count; ++i) {
            UIWnd* wnd = GetChild(i);
            if (wnd->IsHidden()) {
                continue;
            }
            // MoveBy takes a distance, hence the target less the current position.
            wnd->MoveBy(left - wnd->x, y - wnd->y);
            left += wnd->xs + step;
        }
    } else if (orient == kVertical && layout == 1) {
        int top = y;
        for (int i = 0; i < count; ++i) {
            UIWnd* wnd = GetChild(i);
            if (wnd->IsHidden()) {
                continue;
            }
            wnd->MoveBy(x - wnd->x, top - wnd->y);
            top += wnd->ys + step;
        }
    }
}

} // namespace Core
