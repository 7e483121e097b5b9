#pragma once

#include "engine/ui/Switch.h"

// A switch drawn as an end-capped button with a left and a right arrow; the state windows sit
// between the arrows. Left steps back, Right forward, and a click steps by the arrow it hits.
class UISwitchSelect : public UISwitch {
public:
    void Load(const char* file, const char* section) override;
    int OnKeyDown(int key, int lparam) override;
    int OnKeyUp(int key, int lparam) override;
    void MoveBy(int dx, int dy) override;
    int Draw() override;
    // Places the child between the arrows at the switch's height, with the switch's font.
    UIWnd* AddChild(UIWnd* child) override;
    // Reaches the current state window and both arrows too.
    void SetState(int newState) override;

    UIWndSprite left, right;

protected:
    void AddStateWindow(UIWndSprite* child, const char* file, const char* section) override;

private:
    void LoadArrow(UIWndSprite& arrow, const char* file, const char* section, bool atRight);
};
