/*
 * Places windows column by column from the layout's own corner, using steps and a row count read
 * from the section. Arrange takes one of two walks; both pass over hidden windows and move the
 * rest by the difference from where they stand, so repeated calls do not add up.
 */
#include "core/ui/TableLayout.h"

#include "engine/ini/Ini.h"

namespace Core {

void UITableLayout::Load(const char* file, const char* section)
{
    UIWnd::Load(file, section);
    stepX = iniGetInt(file, section, "stepX", 0);
    stepY = iniGetInt(file, section, "stepY", 0);
    rows = iniGetInt(file, section, "rows", 0);
    layout = iniGetInt(file, section, "layout", 0);
}

void UITableLayout::Arrange()
{
    const int count = GetChildCount();
    if (count == 0) {
        return;
    }
    // A table loaded without "rows" would divide by zero; it is arranged as with rows 1 instead.
    const int perColumn = rows < 1 ? 1 : rows;
    if (layout == kRightToLeft) {
        // Starts at the rightmost column: 5 windows in twos with stepX 50 start at x + 100. Hidden
        // windows count here too.
        int column = x + ((count - 1) / perColumn) * stepX;
        int top = y;
        int inColumn = 0;
        for (int i = 0; i < count; ++i) {
            UIWnd* wnd = GetChild(i);
            if (wnd->IsHidden()) {
                continue;
            }
            wnd->MoveBy(column - wnd->x, top - wnd->y);
            if (++inColumn == perColumn) {
                inColumn = 0;
                column -= stepX;
                top = y;
            } else {
                top += stepY;
            }
        }
        return;
    }
    int column = x;
    int top = y;
    for (int i = 0; i < count; ++i) {
        UIWnd* wnd = GetChild(i);
        if (wnd->IsHidden()) {
            continue;
        }
        wnd->MoveBy(column - wnd->x, top - wnd->y);
        // With rows 2, stepX 50 and stepY 20 the windows land at (0, 0), (0, 20), (50, 0), (50,
        // 20) from the corner. The index counts hidden windows as well.
        if (i % perColumn == 0) {
            top += stepY;
        } else {
            column += stepX;
            top = y;
        }
    }
}

} // namespace Core
