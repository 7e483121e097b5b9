#pragma once

#include "engine/ui/WndButtonCapped.h"

// A one-line text field drawn as an end-capped button, with a blinking cursor.
class UIEditField : public UIWndButtonCapped {
public:
    void Load(const char* file, const char* section) override;
    // Backspace, Delete, Home, End, Left and Right; other keys are not taken.
    int OnKeyDown(int key, int lparam) override;
    // Enter reports the field to the parent.
    int OnKeyUp(int key, int lparam) override;
    int OnChar(int character, int lparam) override;
    // Puts the cursor at the value (to the nearest).
    void SetValue(float value) override;
    int Draw() override;

    int16_t cursor = 0;
    int16_t maxLength = UI_TEXT_SIZE;
    PackedColor cursorColor = PackedColor::FromArgb(0xFFFFFFFF);

private:
    int TextLength() const;
    // The text may have been replaced since the cursor was set.
    void ClampCursor();
};
