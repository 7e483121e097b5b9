/*
 * Loads, draws and presses a sprite window. A key down moves it from active to pressed, and the
 * matching key up moves it back and hands the window to its parent's OnCommand. Draw paints the
 * sprite, the text, the bounds and then the children, so later layers cover earlier ones. The
 * current state picks both the sprite and its flip bits.
 */
#include "engine/ui/WndSprite.h"

#include "engine/ini/Ini.h"
#include "engine/ui/WndServices.h"
#include "platform/Messages.h"

#include <cstdlib>

int uiLparamX(int lparam)
{
    return plat::PointParamX(lparam);
}

int uiLparamY(int lparam)
{
    return plat::PointParamY(lparam);
}

IntPoint PointOf(int lparam)
{
    return IntPoint{plat::PointParamX(lparam), plat::PointParamY(lparam)};
}

namespace {

// Position of a drawn extent inside the window's extent by an alignment.
int AlignIn(int origin, int windowSize, int drawnSize, int align)
{
    // With origin 10, window 100 and drawn size 40 the results are 10, 40 and 70. Sizes go through
    // abs because a mirrored sprite arrives with a negative one.
    if (align < 0) {
        return origin;
    }
    if (align == 0) {
        return origin + (std::abs(windowSize) - std::abs(drawnSize)) / 2;
    }
    return origin + std::abs(windowSize) - std::abs(drawnSize);
}

} // namespace

void UIWndSprite::Load(const char* file, const char* section)
{
    UIWnd::Load(file, section);
    if (!file || !section) {
        return;
    }
    xsSpr = static_cast<int16_t>(iniGetInt(file, section, "xsSpr", 0));
    ysSpr = static_cast<int16_t>(iniGetInt(file, section, "ysSpr", 0));
    xalignSpr = static_cast<int8_t>(iniGetInt(file, section, "xalignSpr", -1));
    yalignSpr = static_cast<int8_t>(iniGetInt(file, section, "yalignSpr", -1));
}

bool UIWndSprite::HitsLparam(int lparam)
{
    return HitTest(uiLparamX(lparam), uiLparamY(lparam)) != 0;
}

int UIWndSprite::OnKeyDown(int key, int lparam)
{
    if (uiEditMode() || state == UI_STATE_IGNORE) {
        return 0;
    }
    UIWndPass pass;
    // The base class goes first, and a nonzero answer from it keeps this window from being
    // pressed.
    if (const int handled = UIWnd::OnKeyDown(key, lparam)) {
        return handled;
    }
    if (state == UI_STATE_ACTIVE
        && (key == plat::VK_RETURN || (key == plat::VK_LBUTTON && HitsLparam(lparam)))) {
        SetState(UI_STATE_PRESS);
        return 1;
    }
    return 0;
}

int UIWndSprite::OnKeyUp(int key, int lparam)
{
    UIWndPass pass;
    // In edit mode the key goes to the base and then to EditKeyUp, so no command reaches the
    // parent from here.
    if (uiEditMode()) {
        if (UIWnd::OnKeyUp(key, lparam)) {
            return 1;
        }
        return EditKeyUp(key, lparam);
    }
    if (state == UI_STATE_IGNORE) {
        return 0;
    }
    if (const int handled = UIWnd::OnKeyUp(key, lparam)) {
        return handled;
    }
    if (state == UI_STATE_PRESS
        && (key == plat::VK_RETURN || (key == plat::VK_LBUTTON && HitsLparam(lparam)))) {
        // The state is restored before the parent is called, so OnCommand already sees an active
        // button.
        SetState(UI_STATE_ACTIVE);
        return parent ? parent->OnCommand(this) : 0;
    }
    return 0;
}

RenderMode UIWndSprite::DrawMode() const
{
    return color.Argb() == 0xFFFFFFFFu ? RenderModes::Texture : RenderModes::Tinted;
}

void UIWndSprite::DrawStateSprite()
{
    const CSprite* sprite = sprites[state & 3];
    if (!sprite) {
        return;
    }
    const int spriteW = uiSpriteWidth(sprite);
    const int spriteH = uiSpriteHeight(sprite);
    int w = xsSpr ? xsSpr : spriteW;
    int h = ysSpr ? ysSpr : spriteH;
    // Bits 0 to 3 of flip mirror horizontally and bits 4 to 7 vertically, one per state: state 2
    // uses 0x04 and 0x40.
    if (flip & (1 << (state & 3))) {
        w = -w;
    }
    if (flip & (1 << ((state & 3) + 4))) {
        h = -h;
    }
    const int px = AlignIn(x, xs, w, xalignSpr);
    const int py = AlignIn(y, ys, h, yalignSpr);
    uiDrawSpriteRect(DrawMode(), px, py, w, h, sprite, 0, 0, spriteW, spriteH, color, 0);
}

void UIWndSprite::DrawText()
{
    if (!text[0] || !font) {
        return;
    }
    // This is an anchor, not the left edge: x 10 and xs 100 give 10, 60 or 110.
    const int tx = xalign > 0 ? x + std::abs(xs) : xalign == 0 ? x + std::abs(xs) / 2 : x;
    int ty = yalign > 0 ? y + std::abs(ys) : yalign == 0 ? y + std::abs(ys) / 2 : y;
    const int variant = (state + Select()) % 4;
    const int lineStep = 2 * uiFontHeight(font);

    // Relies on text ending within UI_TEXT_SIZE units, since one line may hold the whole text.
    char16_t line[UI_TEXT_SIZE];
    int start = 0;
    for (;;) {
        int end = start;
        // Reading end + 1 stays inside the text because text[end] is not the terminator. A
        // trailing "<>" yields one more, empty line.
        while (text[end] && !(text[end] == u'<' && text[end + 1] == u'>')) {
            ++end;
        }
        int n = 0;
        for (int i = start; i < end; ++i) {
            line[n++] = text[i];
        }
        line[n] = 0;
        uiDrawTextW(DrawMode(), font, tx, ty, line, color, variant, xalign, yalign);
        if (!text[end]) {
            break;
        }
        start = end + 2;
        ty += lineStep;
    }
}

int UIWndSprite::DrawChildrenInOrder()
{
    for (int i = 0; i < GetChildCount(); ++i) {
        if (GetChild(i)->Draw()) {
            return 1;
        }
    }
    return 0;
}

int UIWndSprite::Draw()
{
    if (IsHidden()) {
        return 0;
    }
    UIWndPass pass;
    DrawStateSprite();
    DrawText();
    DrawBounds();
    return DrawChildrenInOrder();
}
