#pragma once

#include "engine/ui/Wnd.h"

namespace Core {

// What the box and the table share: they place the windows they are handed, and only that. The
// windows belong to a screen or panel as well; a layout neither draws, updates nor routes input to
// them, and forgets them without deleting them. Adding a window, moving the layout and a reset
// place them again.
class UILayout : public UIWnd {
public:
    UILayout();
    ~UILayout() override;

    int OnKeyDown(int key, int lparam) override;
    int OnKeyUp(int key, int lparam) override;
    int OnMouseMove(int keys, int lparam) override;
    void MoveBy(int dx, int dy) override;
    int Update(int ms) override;
    int Draw() override;
    UIWnd* AddChild(UIWnd* child) override;
    void Reset() override;

    // Places the visible windows; hidden ones are skipped and stay where they are.
    virtual void Arrange() = 0;
};

// Adds a window to a layout the way the layouts do: the window keeps its own font instead of
// taking the layout's.
UIWnd* AddKeepingFont(UIWnd& layout, UIWnd* child);

} // namespace Core
