#pragma once

#include "engine/ui/Wnd.h"

namespace Core {

// Lines up the windows it is handed in a row or a column. The windows belong to a screen or panel
// as well; the box only moves them: it neither draws, updates nor routes input to them, and forgets
// them without deleting them.
class UIBoxLayout : public UIWnd {
public:
    enum Orient { kHorizontal = 0, kVertical = 1 };

    UIBoxLayout();
    ~UIBoxLayout() override;

    void Load(const char* file, const char* section) override;
    int OnKeyDown(int key, int lparam) override;
    int OnKeyUp(int key, int lparam) override;
    int OnMouseMove(int keys, int lparam) override;
    void MoveBy(int dx, int dy) override;
    int Update(int ms) override;
    int Draw() override;
    UIWnd* AddChild(UIWnd* child) override;
    void Reset() override;

    // Places the visible windows; hidden ones are skipped and stay where they are.
    void Arrange();

    int orient = kHorizontal;
    int layout = 0; // 0 centred row, 1 row from the left or column from the top
    int step = 0; // pixels between windows
};

// Adds a window to a layout the way the layouts do: the window keeps its own font instead of
// taking the layout's.
UIWnd* AddKeepingFont(UIWnd& layout, UIWnd* child);

} // namespace Core
