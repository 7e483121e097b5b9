/*
 * Loads eight sprites, two sets of four slices, and stretches one set over the window on each
 * draw. Load fills the array in key order, and Draw picks a set by the window's state, then hands
 * over to UIWnd::Draw whether or not the frame itself was drawn. The frame holds its sprites
 * itself and releases them on reload and on destruction.
 */
#include "core/ui/Frame.h"

#include "engine/ini/Ini.h"
#include "engine/render/RenderMode.h"
#include "engine/ui/WndServices.h"

namespace Core {

namespace {

// The order must match the Slice values: Draw looks up slice s at 2 * s + set, so "up2" at index 3
// is 2 * kUp + 1.
constexpr const char* kSliceKeys[8]
    = {"left", "left2", "up", "up2", "center", "center2", "corner", "corner2"};

} // namespace

UIFrame::~UIFrame()
{
    for (CSprite*& sprite : slices) {
        uiReleaseSprite(sprite);
        sprite = nullptr;
    }
}

void UIFrame::Load(const char* file, const char* section)
{
    UIWnd::Load(file, section);
    for (int i = 0; i < 8; ++i) {
        const char* spriteName = iniGetString(file, section, kSliceKeys[i], "");
        uiReleaseSprite(slices[i]);
        slices[i] = uiLoadSprite(spriteName);
    }
    state = UI_STATE_IGNORE;
}

int UIFrame::Draw()
{
    if (IsHidden()) {
        return 0;
    }
    const int set = state == UI_STATE_IGNORE ? 0 : 1;
    const CSprite* left = slices[2 * kLeft + set];
    const CSprite* up = slices[2 * kUp + set];
    const CSprite* center = slices[2 * kCenter + set];
    const CSprite* corner = slices[2 * kCorner + set];
    if (left && up && center && corner) {
        const RenderMode mode = color.alpha == 255 ? RenderModes::Texture : RenderModes::TextureFade;
        auto stretch = [&](const CSprite* sprite, int dx, int dy, int w, int h) {
            uiDrawSpriteRect(
                mode, dx, dy, w, h, sprite, 0, 0, uiSpriteWidth(sprite), uiSpriteHeight(sprite), color, 0);
        };
        const int cw = uiSpriteWidth(corner);
        const int ch = uiSpriteHeight(corner);
        const int uh = uiSpriteHeight(up);
        const int lw = uiSpriteWidth(left);

        stretch(up, x + cw, y, xs - 2 * cw, uh);
        // The far edges reuse the near sprites with a negative size, while the position stays the
        // slot's own top-left corner.
        stretch(up, x + cw, y + ys - uh, xs - 2 * cw, -uh);
        stretch(left, x, y + ch, lw, ys - 2 * ch);
        stretch(left, x + xs - lw, y + ch, -lw, ys - 2 * ch);
        stretch(center, x + lw, y + ch, xs - 2 * lw, ys - 2 * ch);
        // Corners may be taller than the edges; these two strips fill the gap between them. With
        // ch 32 and uh 8 each is 24 high.
        stretch(center, x + cw, y + uh, xs - 2 * cw, ch - uh);
        stretch(center, x + cw, y + ys - ch, xs - 2 * cw, ch - uh);
        stretch(corner, x, y, cw, ch);
        stretch(corner, x + xs - cw, y, -cw, ch);
        stretch(corner, x, y + ys - ch, cw, -ch);
        stretch(corner, x + xs - cw, y + ys - ch, -cw, -ch);
    }
    return UIWnd::Draw();
}

} // namespace Core
