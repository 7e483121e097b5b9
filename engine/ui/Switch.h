#pragma once

#include "engine/ui/WndButtonPrompt.h"

// A multi-state switch: its children are its state windows and its focus index the current state.
// Enter, Right or a click steps to the next state, Left to the previous, wrapping around.
class UISwitch : public UIWndButtonPrompt {
public:
    void Load(const char* file, const char* section) override;
    int OnKeyDown(int key, int lparam) override;
    int OnKeyUp(int key, int lparam) override;
    // Only the current state window.
    int Update(int ms) override;
    int Draw() override;

    UIWnd* CurrentState() const { return GetChild(focus); }

protected:
    // The state windows named by the keys "0" to "9" of the section, up to the first missing key.
    void LoadStateWindows(const char* file, const char* section);
    // Adds one state window and loads it from its section.
    virtual void AddStateWindow(UIWndSprite* child, const char* file, const char* section);
    // Presses the switch (state 3 with its sound) and the current state window.
    void Press();
    // Moves to the next (step +1) or previous (-1) state, back to state 2, and reports to the parent.
    int StepState(int step);
    bool HitsMouse(int key, int lparam);
};
