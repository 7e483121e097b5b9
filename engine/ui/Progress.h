#pragma once

#include "engine/ui/Switch.h"

// A progress bar or slider over the value 0..1. Children: 0 the empty part, 1 the filled part,
// 2 the knob. A click sets the value, dragging follows the mouse, Left and Right step by 0.1 and
// repeat every 200 ms while held.
class UIProgress : public UISwitch {
public:
    void Load(const char* file, const char* section) override;
    int OnKeyDown(int key, int lparam) override;
    int OnKeyUp(int key, int lparam) override;
    int OnMouseMove(int keys, int lparam) override;
    int Update(int ms) override;
    int Draw() override;
    // Clamped to 0..1.
    void SetValue(float newValue) override;
    float GetValue() override;

    float value = 0.0f;
    int heldKeyTime = 0; // the clock at the press of a held Left or Right, or of its last repeat step
    int heldKeyStep = 0; // -1 Left, +1 Right, 0 no key held
    int vertical = 0;

    // Where the knob centre runs: from trackStart over trackLength pixels.
    void Track(int& trackStart, int& trackLength);

private:
    void ValueFromMouse(int lparam);
    void Report();
    const CSprite* PartSprite(int part) const;
};
