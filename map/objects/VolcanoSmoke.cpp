/*
 * Draws two endlessly scrolling copies of the slot 0 sprite behind the object's own animation.
 * Loading bounds the two periods, and PostLoad turns them and the sprite's frame height into a
 * pair of interpolators. UpdateAnimation advances these, and Draw converts each one's current
 * value into a wrap row.
 */
#include "map/objects/VolcanoSmoke.h"

#include "core/stream/BinaryReader.h"
#include "core/stream/BinaryWriter.h"
#include "engine/ini/Ini.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteBlit.h"
#include "map/RecordFields.h"
#include "map/RecordValue.h"

#include <cmath>

namespace Map {

cVolcanoSmoke::cVolcanoSmoke()
{
    flags &= ~Operable;
}

void cVolcanoSmoke::DescribeFields(RecordFields& fields)
{
    cObject::DescribeFields(fields);
    // A key the section leaves out keeps the value the smoke was made with.
    fields.Int32("period1", period1, period1);
    fields.Int32("period2", period2, period2);
    fields.UInt8("alpha1", alpha1, alpha1);
    fields.UInt8("alpha2", alpha2, alpha2);
    if (fields.Loading()) {
        BoundPeriod(*this, "period1", period1);
        BoundPeriod(*this, "period2", period2);
    }
}

void cVolcanoSmoke::PostLoad()
{
    cObject::PostLoad();
    const CSprite* sprite = GetAnimSlot(0).sprite;
    // Without a sprite the scroll range is 0 to 0; Draw returns early in that case, so DrawLayer
    // can use the sprite unchecked.
    float height = sprite ? static_cast<float>(sprite->frameHeight) : 0.0f;
    layer1.Set(period1, 0.0f, height);
    layer2.Set(period2, 0.0f, height);
    layer1.Restart();
    layer2.Restart();
    SetCurrentAnimation(kTopSlot);
}

void cVolcanoSmoke::UpdateAnimation(int ms)
{
    layer1.UpdateLooping(ms);
    layer2.UpdateLooping(ms);
}

void cVolcanoSmoke::DrawLayer(IntPoint c, const Interpolator& layer, int alpha, bool mirrored) const
{
    const CSprite* sprite = GetAnimSlot(0).sprite;
    int w = sprite->width;
    int h = sprite->frameHeight;
    PackedColor color = alpha >= 256
        ? PackedColor::FromArgb(0xFFFFFFFF)
        : PackedColor::FromArgb((static_cast<uint32_t>(alpha) << 24) | 0xFFFFFFu);
    // With h = 100 and current = 30.2, s is 31: source rows 0 to 30 fill the bottom 31 rows and
    // rows 31 to 99 the top 69, so the pieces meet without a gap.
    int s = static_cast<int>(std::ceil(layer.current));
    int left = c.x - w / 2;
    int width = mirrored ? -w : w;
    // The rows that scrolled off the top come back in at the bottom: the image wraps.
    grDrawSpriteRect(kLayerMode, left, c.y + h / 2 - s, width, s, sprite, 0, 0, w, s, color, 0);
    grDrawSpriteRect(kLayerMode, left, c.y - h / 2, width, h - s, sprite, 0, s, w, h - s, color, 0);
}

void cVolcanoSmoke::Draw(const DrawContext* context)
{
    if (!context || !GetAnimSlot(0).sprite) {
        return;
    }
    IntPoint c = RoundedPosition();
    DrawLayer(c, layer1, alpha1, false);
    DrawLayer(c, layer2, alpha2, true);
    cObject::Draw(context);
}

} // namespace Map
