/*
 * Makes a button's sprite swing along one axis, except in UI_STATE_IGNORE, where it stands
 * centred. Load settles how far it swings and starts a looping phase, Update advances that phase,
 * and SpritePosition turns its cosine into the place where Draw puts the sprite.
 */
#include "core/ui/FloatingButton.h"

#include "engine/ini/Ini.h"
#include "engine/ui/WndServices.h"
#include "engine/util/Trig.h"

#include <cmath>
#include <cstdlib>

namespace Core {

namespace {

// The first of the left cap sprites, which follow the state sprites in the same order: state 2 has
// its cap in slot 6.
constexpr int kLeftCapSlot = 4;

} // namespace

UIFloatingButton::UIFloatingButton()
{
    phase.timer.Stop();
}

void UIFloatingButton::Load(const char* file, const char* section)
{
    UIWndButtonCapped::Load(file, section);
    horizontal = iniGetInt(file, section, "isDeltaX", 0) != 0 ? 1 : 0;
    const int period = iniGetInt(file, section, "period", 0);
    const CSprite* still = sprites[UI_STATE_IGNORE];
    // Without this sprite there is nothing to measure, so amplitude and phase keep their earlier
    // values.
    if (!still) {
        return;
    }
    amplitude = static_cast<float>(iniGetInt(file, section, "delta", 0));
    // With no delta given, the swing is the room the sprite leaves in the window: 100 wide with a
    // sprite of 60 gives 40.
    if (amplitude == 0.0f) {
        amplitude = horizontal ? static_cast<float>(xs - uiSpriteWidth(still))
                               : static_cast<float>(ys - uiSpriteHeight(still));
    }
    phase.Set(period, 0.0f, kFullTurn);
    phase.Restart();
}

int UIFloatingButton::Update(int ms)
{
    phase.UpdateLooping(ms);
    return UIWnd::Update(ms);
}

IntPoint UIFloatingButton::SpritePosition() const
{
    // The mask keeps the index within the four state sprites, 0 to 3.
    const CSprite* sprite = sprites[state & 3];
    const int w = uiSpriteWidth(sprite);
    const int h = uiSpriteHeight(sprite);
    if (state == UI_STATE_IGNORE) {
        return IntPoint{x + (xs - w) / 2, y + (ys - h) / 2};
    }
    const int cap = uiSpriteWidth(sprites[kLeftCapSlot + (state & 3)]);
    // Runs from +amplitude through 0 to -amplitude and back over one period.
    const float swing = std::cos(phase.current) * amplitude;
    if (horizontal) {
        const int px = static_cast<int>(static_cast<float>(x + xs / 2 - w / 2) + swing);
        return IntPoint{px + cap, y + (ys - h) / 2};
    }
    return IntPoint{x + cap, static_cast<int>(static_cast<float>(y) + swing)};
}

int UIFloatingButton::Draw()
{
    if (IsHidden()) {
        return 0;
    }
    const int s = state & 3;
    if (const CSprite* sprite = sprites[s]) {
        const int w = uiSpriteWidth(sprite);
        const int h = uiSpriteHeight(sprite);
        const IntPoint at = SpritePosition();
        // Each state has two mirror bits in flip, s for horizontal and s + 4 for vertical, so
        // state 2 tests the values 4 and 64. Mirroring is passed on as a negative size.
        const int dw = (flip & (1 << s)) ? -w : w;
        const int dh = (flip & (1 << (s + 4))) ? -h : h;
        uiDrawSpriteRect(DrawMode(), at.x, at.y, dw, dh, sprite, 0, 0, w, h, color, 0);
    }
    DrawBounds();
    return 0;
}

} // namespace Core
