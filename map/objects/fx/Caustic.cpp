/*
 * Draws the object's sprite combined with a shared caustic texture whose offset and scale change
 * over time. Loading bounds the fields and then derives two scroll interpolators from the period
 * and direction, plus one sine wave for each axis's scale. UpdateAnimation advances all four along
 * with the elapsed time, and Draw hands their current values to one layered draw call.
 */
#include "map/objects/fx/Caustic.h"

#include "core/stream/BinaryReader.h"
#include "core/stream/BinaryWriter.h"
#include "engine/ini/Ini.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteBlit.h"
#include "engine/util/Trig.h"
#include "map/MapGlobals.h"
#include "map/RecordFields.h"
#include "map/RecordValue.h"

#include <climits>
#include <cmath>

namespace Fx {

namespace {

// The scroll of one axis: a full texture width over period / share ms. A direction along the
// other axis gives no scroll rather than a time beyond 32 bits.
void SetScroll(Interpolator& axis, int32_t period, float share)
{
    // Resetting first means that a return below leaves the axis stopped at its default value, even
    // if an earlier load had set it scrolling.
    axis = Interpolator{};
    axis.timer.flags = Timer::kStopped;
    if (share == 0.0f) {
        return;
    }
    // A period of 10000 with a share of 0.5 gives 20000 ms, so the slanted axis scrolls more
    // slowly. The share's sign carries over into the time.
    const double ms = std::nearbyint(static_cast<double>(period) / static_cast<double>(share));
    // The cosine of a float quarter turn is about -4e-8 rather than 0, so a period of 10000 would
    // give some 2e11 ms; the check in double catches this before the cast to int.
    if (ms > static_cast<double>(INT_MAX) || ms < static_cast<double>(INT_MIN + 1)) {
        return;
    }
    axis.Set(static_cast<int>(ms), 0.0f, 1.0f);
    axis.Restart();
}

} // namespace

void cCaustic::BoundFields()
{
    // The amplitudes scale the drawn quad (the demo's are 0.1 and 0.15): far beyond, its corners
    // and texture steps leave the raster's range.
    constexpr float kMaxAmplitude = 10.0f;
    // Only the direction's sine and cosine are used; beyond this the float steps are whole turns.
    constexpr float kMaxAngle = 1.0e6f;
    Map::BoundPeriod(*this, "causticPeriod", causticPeriod);
    Map::BoundPeriod(*this, "xScalePeriod", xScalePeriod);
    Map::BoundPeriod(*this, "yScalePeriod", yScalePeriod);
    causticDir = Map::BoundedField(*this, "causticDir", causticDir, -kMaxAngle, kMaxAngle);
    xScaleAmplitude
        = Map::BoundedField(*this, "xScaleAmplitude", xScaleAmplitude, -kMaxAmplitude, kMaxAmplitude);
    yScaleAmplitude
        = Map::BoundedField(*this, "yScaleAmplitude", yScaleAmplitude, -kMaxAmplitude, kMaxAmplitude);
}

void cCaustic::SetUpMotion()
{
    // Cosine and sine split the motion between U and V, so direction 0 scrolls along U alone.
    // Changing the period or direction later has no effect until this runs again.
    SetScroll(u, causticPeriod, std::cos(causticDir));
    SetScroll(v, causticPeriod, std::sin(causticDir));
    xWave.Set(xScalePeriod, xScaleAmplitude, 0.0f, kFullTurn);
    yWave.Set(yScalePeriod, yScaleAmplitude, 0.0f, kFullTurn);
    xWave.Restart();
    yWave.Restart();
}

void cCaustic::DescribeFields(Map::RecordFields& fields)
{
    cObject::DescribeFields(fields);
    fields.Int32("causticPeriod", causticPeriod);
    // Only a section read from an ini gets the default for a period of 0; the test comes before
    // BoundFields, so the default is bounded too.
    if (fields.ReadingIni() && causticPeriod == 0) {
        causticPeriod = kDefaultPeriod;
    }
    fields.Float("causticDir", causticDir);
    fields.Int32("xScalePeriod", xScalePeriod);
    fields.Int32("yScalePeriod", yScalePeriod);
    fields.Float("xScaleAmplitude", xScaleAmplitude);
    fields.Float("yScaleAmplitude", yScaleAmplitude);
    fields.UInt8("alpha", alpha);
    if (fields.Loading()) {
        // SetUpMotion copies the periods and amplitudes into the interpolators and waves, so they
        // must be bounded before it runs.
        BoundFields();
        SetUpMotion();
    }
}

void cCaustic::UpdateAnimation(int ms)
{
    elapsed += ms;
    cObject::UpdateAnimation(ms);
    u.UpdateLooping(ms);
    v.UpdateLooping(ms);
    xWave.angle.UpdateLooping(ms);
    yWave.angle.UpdateLooping(ms);
}

void cCaustic::Draw(const Map::DrawContext* context)
{
    const CTexture* texture = Map::CausticTexture();
    const Core::cAnimation* current = CurrentSlot();
    const CSprite* sprite = current ? current->sprite : nullptr;
    // The texture is a map-wide resource, not the object's own, so its absence skips the whole
    // draw, sprite included.
    if (!context || !texture || !sprite) {
        return;
    }
    const float w = static_cast<float>(sprite->width);
    const float h = static_cast<float>(sprite->frameHeight);
    const IntPoint at = RoundedPosition();
    // The draw call takes the top left corner: a 64 by 32 sprite centred on (100, 50) starts at
    // (68, 34).
    const float left = static_cast<float>(at.x + context->offsetX) - w / 2.0f;
    const float top = static_cast<float>(at.y + context->offsetY) - h / 2.0f;
    const PackedColor tint = PackedColor::FromArgb(static_cast<uint32_t>(alpha) << 24);
    const PackedColor diffuse[4] = {tint, tint, tint, tint};
    const PackedColor specular[4] = {};
    // The waves swing around 0, so adding 1 makes them a scale: an amplitude of 0.1 moves it
    // between 0.9 and 1.1.
    grDrawSpriteLayered(kMode, left, top, w, h, sprite, 0, 0, sprite->width, sprite->frameHeight, texture,
        u.current, v.current, 1.0f + xWave.Sample(), 1.0f + yWave.Sample(), diffuse, specular, elapsed);
}

} // namespace Fx
