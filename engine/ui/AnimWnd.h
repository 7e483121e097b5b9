#pragma once

#include "engine/ui/WndSprite.h"

constexpr int UI_ANIM_MAX_KEYS = 32;

// A sprite window moved along key frames read from an ini file: its position runs linearly between
// neighbouring keys, looping over the last key's time, and it is hidden while the earlier key of the
// running pair is not visible.
class UIAnimWnd : public UIWndSprite {
public:
    struct KeyFrame {
        int16_t x = 0, y = 0;
        int time = 0; // ms
        int visible = 0;
    };

    void Load(const char* file, const char* section) override;
    int Update(int ms) override;

    // Places the window for the time t of the loop; nothing without two keys or a positive loop.
    void ApplyKeyFrames(int t);

    KeyFrame keys[UI_ANIM_MAX_KEYS];
    int keyCount = 0;
};
