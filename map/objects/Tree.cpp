/*
 * Draws a tree as a quad of its own instead of through the object's usual drawing, so that the top
 * edge can move apart from the foot. Loading bounds the fields and starts the sway,
 * UpdateAnimation advances its angle, and Draw shifts the two top corners by SwayOffset.
 */
#include "map/objects/Tree.h"

#include "core/stream/BinaryReader.h"
#include "core/stream/BinaryWriter.h"
#include "engine/ini/Ini.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteBlit.h"
#include "map/RecordFields.h"
#include "map/RecordValue.h"

#include <cmath>

namespace Map {

cTree::cTree()
{
    flags &= ~Operable;
}

void cTree::StartSway()
{
    // Period and phase are handed over here, so a later change to either needs another call. The
    // angle runs from phase to phase + 6.28 and loops.
    sway.Set(period, ampl, phase, phase + kTurn);
    sway.Restart();
}

void cTree::DescribeFields(RecordFields& fields)
{
    cObject::DescribeFields(fields);
    fields.Float("ampl", ampl);
    fields.Int32("period", period);
    fields.Float("phase", phase);
    fields.Int32("isFlipX", isFlipX);
    fields.Float("scale", scale);
    if (fields.Loading()) {
        // The values are bounded before StartSway takes them, so the sway never starts from raw
        // record values.
        BoundFloatOffset(*this, "ampl", ampl);
        // A negative period sways the other way round.
        period = BoundedField(*this, "period", period, -kMaxPeriodMs, kMaxPeriodMs);
        BoundAngle(*this, "phase", phase);
        BoundScale(*this, "scale", scale);
        StartSway();
    }
}

void cTree::PostLoad()
{
    cObject::PostLoad();
    // A scale of 0 would flatten the quad to a point and also stop the sway's time.
    if (scale == 0.0f) {
        scale = 1.0f;
    }
}

void cTree::UpdateAnimation(int ms)
{
    cObject::UpdateAnimation(ms);
    // The sway runs on scaled time: a tree twice the size swings twice as fast. A period of 0
    // has a rate of 0 and fires every step, so such a tree stands still.
    int scaled = RoundCoord(scale * static_cast<float>(ms));
    sway.angle.UpdateLooping(scaled);
}

float cTree::SwayOffset() const
{
    // With ampl 5 and scale 2 the top edge swings up to 10 pixels to each side.
    return std::sin(sway.angle.current) * ampl * scale;
}

void cTree::Draw(const DrawContext* context)
{
    const Core::cAnimation& slot = GetAnimSlot(0);
    if (!context || !slot.sprite) {
        return;
    }
    // The position is the centre of the quad. With w = 100, scale 1, cx = 200 and d = 5, the top
    // edge spans 155 to 255 and the bottom edge 150 to 250.
    float w = static_cast<float>(slot.sprite->width);
    float h = static_cast<float>(slot.sprite->frameHeight);
    float hw = scale * w / 2.0f;
    float hh = scale * h / 2.0f;
    float cx = static_cast<float>(RoundCoord(x) + context->offsetX);
    float cy = static_cast<float>(RoundCoord(y) + context->offsetY);
    float d = SwayOffset();
    // Corners top-left, top-right, bottom-right, bottom-left.
    const float points[8] = {cx - hw + d, cy - hh, cx + hw + d, cy - hh, cx + hw, cy + hh, cx - hw, cy + hh};
    // Mirroring swaps the texture's sides and leaves the corners alone, so the sway keeps its
    // direction.
    float u0 = isFlipX ? w : 0.0f;
    float u1 = isFlipX ? 0.0f : w;
    const float texture[8] = {u0, 0.0f, u1, 0.0f, u1, h, u0, h};
    const PackedColor white = PackedColor::FromArgb(0xFFFFFFFF);
    const PackedColor diffuse[4] = {white, white, white, white};
    const PackedColor specular[4] = {};
    RenderMode mode = slot.HasFlag(Core::cAnimation::kAdditive) ? kAdditiveMode : kNormalMode;
    grDrawQuad(mode, points, slot.sprite, texture, diffuse, specular, slot.GetDrawTime());
}

} // namespace Map
