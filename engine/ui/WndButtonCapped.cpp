/*
 * Draws a button as three sprites picked by its state: a left cap and a right cap at their own
 * widths and a middle stretched over what remains. Loading first runs the base class, then fills
 * the cap slots that drawing later reads. Both cap functions take a plain UIWnd, so they depend on
 * nothing of the button class.
 */
#include "engine/ui/WndButtonCapped.h"

#include "engine/ini/Ini.h"
#include "engine/ui/WndServices.h"

#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kLeftCaps = 4;
constexpr int kRightCaps = 8;

void DrawWhole(RenderMode mode, int x, int y, int w, const CSprite* sprite, PackedColor color)
{
    // The source is the whole first frame and the height stays the sprite's own, so only the width
    // stretches; a negative w mirrors.
    uiDrawSpriteRect(mode, x, y, w, uiSpriteHeight(sprite), sprite, 0, 0, uiSpriteWidth(sprite),
        uiSpriteHeight(sprite), color, 0);
}

} // namespace

void uiLoadEndCaps(UIWnd& wnd, const char* file, const char* section)
{
    if (!file || !section) {
        return;
    }
    for (int side = 0; side < 2; ++side) {
        for (int s = 0; s < 4; ++s) {
            char key[16];
            // Side 1 with state 2 gives "rightactive", 11 characters, the longest length a key
            // reaches here.
            snprintf(key, sizeof key, "%s%s", side == 0 ? "left" : "right", kUiStateKeys[s]);
            const char* spriteName = iniGetString(file, section, key, "");
            // A missing key leaves the slot as it was.
            if (!spriteName || !*spriteName) {
                continue;
            }
            CSprite*& slot = wnd.sprites[(side == 0 ? kLeftCaps : kRightCaps) + s];
            // The slot owns a reference, so a repeated load must give the old one back first.
            uiReleaseSprite(slot);
            slot = uiLoadSprite(spriteName);
        }
    }
}

void uiDrawEndCaps(const UIWnd& wnd, RenderMode mode)
{
    const int s = wnd.state & 3;
    const CSprite* middle = wnd.sprites[s];
    const CSprite* left = wnd.sprites[kLeftCaps + s];
    const CSprite* right = wnd.sprites[kRightCaps + s];
    const int leftW = uiSpriteWidth(left);
    const int rightW = uiSpriteWidth(right);
    const int width = std::abs(wnd.xs);
    // With xs 200 and caps of 20 and 30, the middle is 150 wide at x + 20 and the right cap starts
    // at x + 170. A missing cap counts as width 0.
    const int middleW = width - leftW - rightW;
    // A window narrower than its caps has no middle; a negative width would mirror it over them.
    if (middle && middleW > 0) {
        DrawWhole(mode, wnd.x + leftW, wnd.y, (wnd.flip & (1 << s)) ? -middleW : middleW, middle, wnd.color);
    }
    if (left) {
        DrawWhole(mode, wnd.x, wnd.y, leftW, left, wnd.color);
    }
    if (right) {
        DrawWhole(mode, wnd.x + width - rightW, wnd.y, rightW, right, wnd.color);
    }
}

void UIWndButtonCapped::Load(const char* file, const char* section)
{
    UIWndButtonPrompt::Load(file, section);
    uiLoadEndCaps(*this, file, section);
}

int UIWndButtonCapped::Draw()
{
    if (IsHidden()) {
        return 0;
    }
    UIWndPass pass;
    uiDrawEndCaps(*this, DrawMode());
    DrawText();
    DrawBounds();
    // Drawn last, so the prompt lies over the button.
    DrawPrompt();
    return 0;
}
