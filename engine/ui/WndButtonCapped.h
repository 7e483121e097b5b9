#pragma once

#include "engine/render/RenderMode.h"
#include "engine/ui/WndButtonPrompt.h"

// A button whose middle sprite stretches between a left and a right end cap (sprite slots 4..7 and
// 8..11, one per state).
class UIWndButtonCapped : public UIWndButtonPrompt {
public:
    void Load(const char* file, const char* section) override;
    // The body, the text, the bounds and the prompt; children are not drawn.
    int Draw() override;
};

// The end-cap keys "leftignore" .. "rightpress" of a section into the window's slots 4..11.
void uiLoadEndCaps(UIWnd& wnd, const char* file, const char* section);
// The state's middle sprite stretched between its caps, then both caps, across the window's width.
void uiDrawEndCaps(const UIWnd& wnd, RenderMode mode);
