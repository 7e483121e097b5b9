/*
 * Shows a short text with an optional icon that drifts, holds for a while, then fades and flags
 * itself as removed. SetMessage fills the text and prepares both timers, Update starts the fade
 * once the hold ends, and Draw fetches the font anew each time from a source shared by all
 * messages.
 */
#include "map/objects/fx/FlyingMessage.h"

#include "core/anim/Animation.h"
#include "engine/font/GraphFont.h"
#include "engine/render/Sprite.h"

#include <algorithm>

namespace Fx {

namespace {

// Not owned here: the source must outlive its use or be replaced by null, which leaves the text
// undrawn.
cFlyingMessageFont* fontSource = nullptr;

} // namespace

void SetFlyingMessageFont(cFlyingMessageFont* source)
{
    fontSource = source;
}

const CGraphFont* FlyingMessageFont()
{
    return fontSource ? fontSource->Font() : nullptr;
}

cFlyingMessage::cFlyingMessage()
{
    SetFlag(Map::Operable | Map::Selectable, false);
    layer = kLayer;
    alpha.timer.flags = Timer::kStopped;
}

bool cFlyingMessage::LoadBin(BinaryReader&)
{
    // Nothing is read from the record; the content comes from SetMessage.
    return true;
}

bool cFlyingMessage::LoadIni(const char*, const char*)
{
    return true;
}

void cFlyingMessage::SetMessage(const char16_t* message, const Core::cAnimation* messageIcon)
{
    int n = 0;
    for (; message && message[n] && n < kMaxLength; ++n) {
        text[n] = message[n];
    }
    // A message cut at kMaxLength puts its terminator at index kMaxLength, so text needs one
    // element more than that.
    text[n] = u'\0';
    // Only the pointer is kept, so the animation must live as long as the message shows it.
    icon = n > 0 ? messageIcon : nullptr;
    delay.flags = 0;
    delay.period = kHoldMs;
    RestartTimer(delay);
    alpha.Set(kFadeMs, 255.0f, 0.0f);
    // Keeps the fade waiting until the hold in delay has run out.
    alpha.timer.flags = Timer::kStopped;
    speed = kRiseSpeed;
}

bool cFlyingMessage::Update(int ms)
{
    // The speed is added once per call, independent of ms.
    y += speed;
    if (delay.Update(ms)) {
        RestartTimer(alpha.timer);
        alpha.current = 255.0f;
    }
    if (!alpha.timer.IsStopped()) {
        alpha.current += alpha.rate * static_cast<float>(ms);
        if (alpha.timer.Update(ms)) {
            flags |= Map::Removed;
            return true;
        }
    }
    return false;
}

void cFlyingMessage::Draw(const Map::DrawContext* context)
{
    if (!context) {
        return;
    }
    const IntPoint at = RoundedPosition();
    const int x = at.x + context->offsetX;
    const int y = at.y + context->offsetY;
    const int shade = static_cast<int>(alpha.current);
    // The last step can take the fade below 0, and a negative value cast to unsigned would spill
    // into a wrong alpha byte.
    const uint32_t a = static_cast<uint32_t>(std::clamp(shade, 0, 255));
    if (const CGraphFont* messageFont = FlyingMessageFont()) {
        int width = grGetTextWidthW(messageFont, text);
        // The icon's width counts towards the centring: text of 80 and an icon of 20 start the
        // text at x - 50.
        if (icon && icon->sprite) {
            width += icon->sprite->width;
        }
        grDrawTextScaled(kTextMode, messageFont, x - width / 2, y, 1.0f, 1.0f, text,
            PackedColor::FromArgb(a << 24 | 0x00FFFFFFu), 0, -1, -1);
    }
    if (icon) {
        Core::cAnimation::DrawFaded(IntPoint{x + kIconOffsetX, y}, *icon, shade, 1.0f);
    }
}

} // namespace Fx
