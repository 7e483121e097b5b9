/*
 * Shows a timed progress bar. Restart sets the period, starts the timer and unhides the object,
 * Update hides it again when the run ends, and Draw turns the timer's progress into a visible
 * width.
 */
#include "map/objects/IconBar.h"

#include "engine/render/Sprite.h"
#include "engine/render/SpriteBlit.h"

namespace Icon {

cBar::cBar()
{
    flags &= ~(Map::Operable | Map::Selectable);
}

void cBar::Restart(int durationMs)
{
    barTimer.period = durationMs;
    RestartTimer(barTimer);
    SetHidden(false);
}

bool cBar::Update(int ms)
{
    if (barTimer.Update(ms)) {
        SetHidden(true);
    }
    return false;
}

void cBar::Draw(const Map::DrawContext* context)
{
    if (!context || !context->map || barTimer.IsStopped()) {
        return;
    }
    IntPoint p{Map::RoundCoord(x) + context->offsetX, Map::RoundCoord(y) + context->offsetY};
    Core::cAnimation::Draw(p, anims[0]);
    const Core::cAnimation& filling = anims[1];
    if (!filling.sprite) {
        return;
    }
    int w = filling.sprite->width;
    int h = filling.sprite->frameHeight;
    // The filling is cut off, not squeezed: at progress 0.25 a sprite 80 pixels wide shows its
    // left 20.
    int shown = Map::RoundCoord(barTimer.GetProgress() * static_cast<float>(w));
    if (shown <= 0) {
        return;
    }
    grDrawSpritePart(filling.DefaultMode(), p.x - w / 2, p.y - h / 2, shown, h, filling.sprite, 0, 0,
        PackedColor::FromArgb(0xFFFFFFFF), filling.GetDrawTime());
}

} // namespace Icon
