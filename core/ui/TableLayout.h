#pragma once

#include "engine/ui/Wnd.h"

namespace Core {

// Arranges the windows it is handed in columns. Like the box it only moves them: it neither draws,
// updates nor routes input to them, and forgets them without deleting them.
//
// Layout 2 fills columns of `rows` windows from right to left. Any other layout goes from the left:
// a window whose list index is a multiple of `rows` has the next one below it, any other window
// has the next one start a new column; rows 2 gives columns of two, rows 3 gives columns of
// two, one, two, one...
class UITableLayout : public UIWnd {
public:
    static constexpr int kRightToLeft = 2;

    UITableLayout();
    ~UITableLayout() override;

    void Load(const char* file, const char* section) override;
    int OnKeyDown(int key, int lparam) override;
    int OnKeyUp(int key, int lparam) override;
    int OnMouseMove(int keys, int lparam) override;
    void MoveBy(int dx, int dy) override;
    int Update(int ms) override;
    int Draw() override;
    UIWnd* AddChild(UIWnd* child) override;
    void Reset() override;

    // Places the visible windows; hidden ones are skipped and stay where they are. Rows below 1
    // count as 1.
    void Arrange();

    int stepX = 0; // between columns
    int stepY = 0; // between rows
    int rows = 0; // windows per column
    int layout = 1;
};

} // namespace Core
