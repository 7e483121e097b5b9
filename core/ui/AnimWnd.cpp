/*
 * Plays an animation, looked up by the id in the window's ini section, at the size of the window's
 * sprite area. Update advances the animation's clock, and Draw paints from that same animation, so
 * the two share all playback state.
 */
#include "core/ui/AnimWnd.h"

#include "core/anim/AnimationManager.h"
#include "engine/ini/Ini.h"
#include "engine/ui/WndServices.h"

namespace Core {

UIAnimWnd::~UIAnimWnd()
{
    animation.Release();
}

void UIAnimWnd::Load(const char* file, const char* section)
{
    UIWndSprite::Load(file, section);
    // Without an id, or with one the catalogue does not know, the animation stays as it was.
    const char* id = iniGetString(file, section, "anim", "");
    if (id && *id) {
        if (const cAnimation* entry = AnimationManager().Get(id)) {
            animation.Assign(*entry);
        }
    }
}

int UIAnimWnd::Update(int ms)
{
    if (animation.clock.Update(ms)) {
        if (animation.HasFlag(cAnimation::kLoop)) {
            RestartTimer(animation.clock);
        }
        SetHidden(true);
    }
    return UIWnd::Update(ms);
}

void UIAnimWnd::Reset()
{
    animation.SetTime(0);
}

int UIAnimWnd::Draw()
{
    if (IsHidden() || !animation.sprite) {
        return 0;
    }
    const int spriteW = uiSpriteWidth(animation.sprite);
    const int spriteH = uiSpriteHeight(animation.sprite);
    // Each axis scales on its own: an xsSpr of 64 over a sprite 32 wide gives 2. A zero on either
    // side leaves the scale at 1 and avoids a division by zero.
    const float scaleX
        = xsSpr != 0 && spriteW != 0 ? static_cast<float>(xsSpr) / static_cast<float>(spriteW) : 1.0f;
    const float scaleY
        = ysSpr != 0 && spriteH != 0 ? static_cast<float>(ysSpr) / static_cast<float>(spriteH) : 1.0f;
    cAnimation::DrawScaledFaded(IntPoint{x, y}, animation, scaleX, scaleY, 255);
    return 0;
}

} // namespace Core
