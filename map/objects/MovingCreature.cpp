#include "map/objects/MovingCreature.h"

#include "core/stream/BinaryReader.h"
#include "core/stream/BinaryWriter.h"
#include "core/util/Random.h"
#include "engine/ini/Ini.h"
#include "engine/render/Renderer.h"
#include "engine/util/FileValue.h"
#include "map/RecordFields.h"
#include "map/RecordValue.h"
#include "map/objects/UnsetScale.h"

#include <algorithm>
#include <cmath>

namespace Map {

namespace {

constexpr PackedColor kAreaColor = PackedColor::FromArgb(0xFF0000FF);

} // namespace

cMovingCreature::cMovingCreature()
{
    home = Position();
}

void cMovingCreature::DescribeFields(RecordFields& fields)
{
    if (!fields.Loading()) {
        PutBackHome();
    }
    cObject::DescribeFields(fields);
    if (fields.Loading()) {
        home = Position();
    }
    fields.Int32("arealXS", arealXS);
    fields.Int32("arealYS", arealYS);
    fields.Int32("idlePeriodMin", idlePeriodMin);
    fields.Int32("idlePeriodMax", idlePeriodMax);
    fields.Int32("actionPeriodMin", actionPeriodMin);
    fields.Int32("actionPeriodMax", actionPeriodMax);
    fields.Int32("activityFactor", activityFactor);
    fields.Flag32("flipX", flipX);
    fields.Float("scale", scale);
    if (fields.Loading()) {
        // The walks aim anywhere in the area: one far beyond the map sends the creature on a walk
        // of days, drawn millions of pixels off.
        BoundSize(*this, "arealXS", arealXS);
        BoundSize(*this, "arealYS", arealYS);
        BoundPeriod(*this, "idlePeriodMin", idlePeriodMin);
        BoundPeriod(*this, "idlePeriodMax", idlePeriodMax);
        BoundPeriod(*this, "actionPeriodMin", actionPeriodMin);
        BoundPeriod(*this, "actionPeriodMax", actionPeriodMax);
        BoundScale(*this, "scale", scale);
        scale = ScaleOrOne(scale);
    }
}

void cMovingCreature::PutBackHome()
{
    x = home.x;
    y = home.y;
}

void cMovingCreature::SetPosition(IntPoint point)
{
    cObject::SetPosition(point);
    home = Position();
}

int cMovingCreature::ChooseMoveAnim(FloatPoint target)
{
    float dx = target.x - x;
    float dy = y - target.y;
    if (std::fabs(dx) < kStraightBand) {
        flipX = 0;
        return dy > 0.0f ? SlotUp : SlotDown;
    }
    flipX = dx <= 0.0f ? 1 : 0;
    if (std::fabs(dy) < kStraightBand) {
        return SlotSideways;
    }
    return dy > 0.0f ? SlotUpSideways : SlotDownSideways;
}

FloatPoint cMovingCreature::PickNextTarget()
{
    // y is drawn first.
    float ay = static_cast<float>(arealYS);
    float ty = home.y + (-ay + 2.0f * ay * static_cast<float>(RandomNext()) / 32768.0f);
    float ax = static_cast<float>(arealXS);
    float tx = home.x + (-ax + 2.0f * ax * static_cast<float>(RandomNext()) / 32768.0f);
    return FloatPoint{tx, ty};
}

int cMovingCreature::WalkTime(float distance, float walkSpeed, int period)
{
    if (period <= 0 || walkSpeed <= 0.0f) {
        return 0;
    }
    // A walk far off the map takes longer than an int counts: held there, not overflowed.
    const int time = std::max(0, SaturatedInt(static_cast<double>(distance) / walkSpeed * 1000.0));
    return SaturatedMul(period, time / period + (time % period != 0 ? 1 : 0));
}

void cMovingCreature::Idle()
{
    spellTimer.period = RandomRange(idlePeriodMin, idlePeriodMax);
    SetCurrentAnimation(SlotIdle);
    velocity = FloatPoint{0.0f, 0.0f};
}

void cMovingCreature::StartSpell()
{
    int choice = RandomInt(activityFactor);
    if (choice == 0) {
        Idle();
    } else if (choice == 1) {
        spellTimer.period = RandomRange(actionPeriodMin, actionPeriodMax);
        SetCurrentAnimation(SlotAction);
        velocity = FloatPoint{0.0f, 0.0f};
    } else {
        FloatPoint target = PickNextTarget();
        SetCurrentAnimation(ChooseMoveAnim(target));
        float dx = target.x - x;
        float dy = target.y - y;
        float distance = std::sqrt(dx * dx + dy * dy);
        const Core::cAnimation* walking = CurrentSlot();
        int time = walking ? WalkTime(distance, speed, walking->clock.period) : 0;
        if (time <= 0) {
            // A walk to where it stands, or a walking slot without a period, would divide by
            // zero: the creature idles instead.
            Idle();
        } else {
            spellTimer.period = time;
            float perSecond = distance / static_cast<float>(time) * 1000.0f;
            velocity = FloatPoint{dx / distance * perSecond, dy / distance * perSecond};
        }
    }
    spellTimer.SetTime(0);
}

void cMovingCreature::UpdateAnimation(int ms)
{
    cObject::UpdateAnimation(ms);
    // Nothing starts the first spell of a creature fresh from a map: it begins on the first step.
    bool fired = spellTimer.IsStopped() || spellTimer.Update(ms);
    if (fired) {
        StartSpell();
        return;
    }
    x += velocity.x * static_cast<float>(ms) * 0.001f;
    y += velocity.y * static_cast<float>(ms) * 0.001f;
    if (clamp) {
        // Written out rather than std::clamp: a negative half size from a file must not make
        // the bounds cross.
        x = std::max(home.x - static_cast<float>(arealXS), std::min(x, home.x + static_cast<float>(arealXS)));
        y = std::max(home.y - static_cast<float>(arealYS), std::min(y, home.y + static_cast<float>(arealYS)));
    }
}

void cMovingCreature::Draw(const DrawContext* context)
{
    if (!context) {
        return;
    }
    if (Core::cAnimation* current = CurrentSlot()) {
        current->SetFlag(Core::cAnimation::kFlipX, flipX != 0);
    }
    DrawContext scaled = *context;
    scaled.scaleX = scale;
    scaled.scaleY = scale;
    cObject::Draw(&scaled);
}

void cMovingCreature::DrawDebug(const DrawContext* context)
{
    cObject::DrawDebug(context);
    if (!context || !(debugBits & 1)) {
        return;
    }
    int cx = RoundCoord(home.x) + context->offsetX;
    int cy = RoundCoord(home.y) + context->offsetY;
    grDrawRect(cx - arealXS, cy - arealYS, cx + arealXS, cy + arealYS, kAreaColor);
}

} // namespace Map
