/*
 * Scrolls one sprite through the window by turning a looping offset into at most two drawn pieces.
 * Load sets the offset's range to the sprite's width, Update advances it, and Draw cuts the sprite
 * where the picture wraps round.
 */
#include "core/ui/RollingSprite.h"

#include "engine/ini/Ini.h"
#include "engine/ui/WndServices.h"

#include <algorithm>
#include <cmath>

namespace Core {

UIRollingSprite::~UIRollingSprite()
{
    uiReleaseSprite(sprite);
    sprite = nullptr;
}

void UIRollingSprite::Load(const char* file, const char* section)
{
    UIWnd::Load(file, section);
    uiReleaseSprite(sprite);
    sprite = uiLoadSprite(iniGetString(file, section, "ignore", ""));
    moveRight = iniGetInt(file, section, "isMoveRight", 0) != 0 ? 1 : 0;
    // Stopped first, so a reload that finds no sprite does not keep the old roll running.
    offset.timer.Stop();
    if (sprite) {
        offset.SetInt(iniGetInt(file, section, "period", 0), 0, uiSpriteWidth(sprite));
        offset.Restart();
    }
}

int UIRollingSprite::Update(int ms)
{
    offset.UpdateLooping(ms);
    return 0;
}

int UIRollingSprite::Draw()
{
    if (!sprite) {
        return 0;
    }
    const int w = uiSpriteWidth(sprite);
    const int h = uiSpriteHeight(sprite);
    const PackedColor white = PackedColor::FromArgb(0xFFFFFFFF);
    auto piece = [&](int dx, int sx, int sw) {
        if (sw > 0) {
            uiDrawSpriteRect(RenderModes::Texture, dx, y, sw, ys, sprite, sx, 0, sw, h, white, 0);
        }
    };
    const int o = std::clamp(static_cast<int>(std::ceil(offset.current)), 0, w);
    if (!moveRight) {
        // With w 100, xs 60 and o 70, columns 70 to 99 come first, then columns 0 to 29 fill the
        // other 30.
        const int first = std::min(w - o, static_cast<int>(xs));
        piece(x, o, first);
        if (first < xs) {
            piece(x + first, 0, std::min(w, xs - first));
        }
        return 0;
    }
    const int e = w - o;
    const int first = std::min(e, static_cast<int>(xs));
    // Works back from the right edge: the same numbers give e 30, so columns 0 to 29 end at the
    // right edge and 70 to 99 lie before them.
    piece(x + xs - first, std::max(0, e - xs), first);
    if (e < xs) {
        const int rest = std::min(w, xs - e);
        piece(x, w - rest, rest);
    }
    return 0;
}

} // namespace Core
