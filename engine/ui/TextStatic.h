#pragma once

#include "engine/ui/WndSprite.h"

// A multi-line text: word-wrapped into the window's width, scaled, placed as a block by xalign and
// yalign.
class UITextStatic : public UIWndSprite {
public:
    void Load(const char* file, const char* section) override;
    int Draw() override;

    float xFont = 1.0f, yFont = 1.0f; // text scale
    float spacing = 1.0f; // line-spacing factor

protected:
    // The text word-wrapped into the width and placed as a block by xalign and yalign, in the mode,
    // a line every lineSpacing times the font's height.
    void DrawWrappedText(RenderMode mode, float lineSpacing);
};
