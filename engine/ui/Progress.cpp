/*
 * Keeps a value between 0 and 1, changes it by click, drag or held arrow key, and draws it as two
 * cropped sprites with an optional knob on top. SetValue does the clamping, so the input code can
 * pass positions beyond either end. Keys and mouse changes are reported to the parent through
 * OnCommand, while a direct SetValue is silent. The parts are the child windows the switch code
 * loads, and a press must come before a drag can move the value.
 */
#include "engine/ui/Progress.h"

#include "engine/ini/Ini.h"
#include "engine/render/Renderer.h"
#include "engine/ui/WndServices.h"
#include "platform/Messages.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kEmptyPart = 0;
constexpr int kFilledPart = 1;
constexpr int kKnob = 2;
constexpr int kRepeatMs = 200;
constexpr float kKeyStep = 0.1f;

} // namespace

void UIProgress::Load(const char* file, const char* section)
{
    // The switch loader fills the children from the keys "0", "1" and "2" in order and stops at
    // the first gap, so a knob needs both other keys present.
    UISwitch::Load(file, section);
    if (!file || !section) {
        return;
    }
    vertical = iniGetInt(file, section, "vertical", 0);
}

void UIProgress::SetValue(float newValue)
{
    value = std::clamp(newValue, 0.0f, 1.0f);
}

float UIProgress::GetValue()
{
    return value;
}

// The knob's centre stays half a knob away from both ends, so the knob never leaves the part. A
// part at x 100 with width 200 and a knob 20 wide give start 110 and length 180. Mouse input and
// Draw share this result, which keeps the knob under the pointer.
void UIProgress::Track(int& trackStart, int& trackLength)
{
    const UIWnd* part = GetChild(kFilledPart) ? GetChild(kFilledPart) : GetChild(kEmptyPart);
    const UIWnd& rect = part ? *part : *this;
    const UIWnd* knob = GetChild(kKnob);
    const int knobWidth = knob ? knob->xs : 0;
    trackStart = rect.x + knobWidth / 2;
    trackLength = rect.xs - knobWidth;
}

void UIProgress::ValueFromMouse(int lparam)
{
    // A track or bar without length has no position to take: the value stays.
    if (vertical) {
        if (ys != 0) {
            // A vertical bar fills from the bottom, so the ratio is turned round: with y 50 and ys
            // 100, a pointer at 75 gives 0.75.
            SetValue(1.0f - static_cast<float>(uiLparamY(lparam) - y) / static_cast<float>(ys));
        }
        return;
    }
    int start = 0, length = 0;
    Track(start, length);
    if (length != 0) {
        SetValue(static_cast<float>(uiLparamX(lparam) - start) / static_cast<float>(length));
    }
}

void UIProgress::Report()
{
    if (parent) {
        parent->OnCommand(this);
    }
}

int UIProgress::OnKeyDown(int key, int lparam)
{
    // Report can lead the parent to delete this window, and the state is still written afterwards.
    UIWndPass pass;
    if (uiEditMode() || state != UI_STATE_ACTIVE) {
        return 0;
    }
    if (key == plat::VK_LBUTTON && HitsLparam(lparam)) {
        ValueFromMouse(lparam);
    } else if (key == plat::VK_LEFT || key == plat::VK_RIGHT) {
        heldKeyStep = key == plat::VK_LEFT ? -1 : 1;
        heldKeyTime = clock;
        SetValue(value + static_cast<float>(heldKeyStep) * kKeyStep);
    } else {
        return 0;
    }
    Report();
    // Calls the base version directly so that only the bar is pressed, not its parts. OnMouseMove
    // moves the value only in this state.
    UIWnd::SetState(UI_STATE_PRESS);
    return 1;
}

int UIProgress::OnKeyUp(int key, int lparam)
{
    if (key == plat::VK_LEFT || key == plat::VK_RIGHT) {
        // Cleared before the switch code runs, whatever the state or mode, so a release always
        // ends the repeat.
        heldKeyStep = 0;
    }
    return UISwitch::OnKeyUp(key, lparam);
}

int UIProgress::OnMouseMove(int keys, int lparam)
{
    UIWndPass pass;
    if (keys == plat::VK_LBUTTON) {
        if (state == UI_STATE_PRESS) {
            ValueFromMouse(lparam);
        }
        if (state != UI_STATE_IGNORE) {
            Report();
        }
    }
    return 1;
}

int UIProgress::Update(int ms)
{
    UIWndPass pass;
    if (heldKeyStep != 0) {
        // Whole steps only, and the remainder is dropped when the time is reset: 450 ms after the
        // press give two steps, and the next one is due 200 ms later. The clock advances in the
        // switch's Update below, so a hidden bar does not repeat.
        const int steps = (clock - heldKeyTime) / kRepeatMs;
        if (steps > 0) {
            SetValue(value + static_cast<float>(heldKeyStep * steps) * kKeyStep);
            heldKeyTime = clock;
            Report();
        }
    }
    return UISwitch::Update(ms);
}

const CSprite* UIProgress::PartSprite(int part) const
{
    const UIWnd* wnd = GetChild(part);
    if (!wnd) {
        return nullptr;
    }
    // The switch handling moves its current part to active or pressed; a part drawn with its
    // normal sprite alone keeps showing.
    const CSprite* sprite = wnd->sprites[wnd->state & 3];
    return sprite ? sprite : wnd->sprites[UI_STATE_NORMAL];
}

int UIProgress::Draw()
{
    if (IsHidden()) {
        return 0;
    }
    UIWndPass pass;
    if (const CSprite* own = sprites[state & 3]) {
        uiDrawSpriteRect(
            DrawMode(), x, y, xs, ys, own, 0, 0, uiSpriteWidth(own), uiSpriteHeight(own), color, 0);
    }
    const RenderMode mode = RenderModes::Tinted;
    const CSprite* empty = PartSprite(kEmptyPart);
    const CSprite* filled = PartSprite(kFilledPart);
    if (vertical) {
        const int filledH = static_cast<int>(value * static_cast<float>(ys));
        // Taking the rest instead of rounding both heights makes the two parts meet without a gap.
        // With value 0.25 and ys 80, the filled part gets 20 pixels and the empty part 60.
        const int emptyH = ys - filledH;
        if (empty && emptyH > 0) {
            const int sh = uiSpriteHeight(empty);
            const int srcH = static_cast<int>((1.0f - value) * static_cast<float>(sh));
            uiDrawSpriteRect(mode, GetChild(kEmptyPart)->x, y, uiSpriteWidth(empty), emptyH, empty, 0, 0,
                uiSpriteWidth(empty), srcH, color, 0);
        }
        if (filled && filledH > 0) {
            const int sh = uiSpriteHeight(filled);
            const int srcH = static_cast<int>(value * static_cast<float>(sh));
            // The source is cut from the bottom of the sprite: a filled sprite 40 high at 0.25
            // shows its rows 30 to 39.
            uiDrawSpriteRect(mode, GetChild(kFilledPart)->x, y + emptyH, uiSpriteWidth(filled), filledH,
                filled, 0, sh - srcH, uiSpriteWidth(filled), srcH, color, 0);
        }
        DrawBounds();
        return 0;
    }

    int start = 0, length = 0;
    Track(start, length);
    const int knobX = start + static_cast<int>(std::nearbyint(value * static_cast<float>(length)));
    // Horizontally the sprites are cropped and not stretched. With start 110, length 180 and value
    // 0.5 the knob centre is at 200, so the filled sprite shows its first 90 columns and the empty
    // one continues from column 90.
    if (filled && knobX > start) {
        const int h = uiSpriteHeight(filled);
        uiDrawSpriteRect(
            mode, start, y + (ys - h) / 2, knobX - start, h, filled, 0, 0, knobX - start, h, color, 0);
    }
    if (empty && start + length > knobX) {
        const int h = uiSpriteHeight(empty);
        const int w = start + length - knobX;
        uiDrawSpriteRect(mode, knobX, y + (ys - h) / 2, w, h, empty, knobX - start, 0, w, h, color, 0);
    }
    const UIWnd* knobWnd = GetChild(kKnob);
    const CSprite* knob = PartSprite(kKnob);
    int kx = knobX, ky = y, kw = 0, kh = 0;
    if (knobWnd) {
        kw = uiSpriteWidth(knob);
        kh = uiSpriteHeight(knob);
        // The knob's own offset from the bar shifts the drawing only; the track ignores it.
        kx = knobX - kw / 2 + (knobWnd->x - x);
        ky = y + (ys - kh) / 2;
        if (knob) {
            uiDrawSpriteRect(mode, kx, ky, kw, kh, knob, 0, 0, kw, kh, color, 0);
        }
    }
    DrawBounds();
    if (uiBoundsDisplay()) {
        if (knobWnd) {
            grDrawRect(kx, ky, kx + kw, ky + kh, PackedColor::FromArgb(0xFFFF00FFu));
        }
        grDrawRect(start, y, start + length, y + ys, PackedColor::FromArgb(0xFFFF00FFu));
    }
    return 0;
}
