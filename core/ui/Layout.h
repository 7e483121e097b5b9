#pragma once

#include "engine/ui/Wnd.h"

namespace Core {

// What the box and the table share: they place the windows they are handed, and only that. The
// windows belong to a screen or panel as well; a layout forgets them without deleting them.
class UILayout : public UIWnd {
public:
    UILayout();
    ~UILayout() override;

    // Moving the layout, adding a window and a reset arrange the windows again.
    void MoveBy(int dx, int dy) override;
    UIWnd* AddChild(UIWnd* child) override;
    void Reset() override;
    // Places the visible windows; hidden ones are skipped and stay where they are.
    virtual void Arrange() = 0;

    // The held windows get no input and no update from the layout, and it draws nothing.
    int OnKeyDown(int key, int lparam) override;
    int OnKeyUp(int key, int lparam) override;
    int OnMouseMove(int keys, int lparam) override;
    int Update(int ms) override;
    int Draw() override;
};

// Adds a window to a layout the way the layouts do: the window keeps its own font instead of
// taking the layout's.
UIWnd* AddKeepingFont(UIWnd& layout, UIWnd* child);

} // namespace Core
