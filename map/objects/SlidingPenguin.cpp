#include "map/objects/SlidingPenguin.h"

#include "engine/util/Trig.h"
#include "map/RecordFields.h"
#include "map/objects/PointPathRecord.h"

#include "core/stream/BinaryReader.h"
#include "core/stream/BinaryWriter.h"
#include "core/util/Geometry.h"
#include "core/util/Random.h"
#include "engine/ini/Ini.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace Map {

static_assert(cSlidingPenguin::kMaxPathPoints == kMaxPointPathLength);

void cSlidingPenguin::DescribeFields(RecordFields& fields)
{
    cSimpleCreature::DescribeFields(fields);
    // Read from the ini form only: the record does not carry it and the saved section does not
    // write it, so a penguin from map.bin or from a saved map slides on its slide slot's first frame.
    fields.IniFlagSetting("isAnim", isAnim);
    if (fields.Loading()) {
        path = {};
    }
    PointPathField(*this, fields, path, [](int length) { return std::clamp(length, 0, kMaxPathPoints); });
}

void cSlidingPenguin::PostLoad()
{
    cSimpleCreature::PostLoad();
    startDelay.period = RandomRange(kStartDelayMinMs, kStartDelayMaxMs);
    startDelay.SetTime(0);
}

FloatPoint cSlidingPenguin::CurvePoint(float at) const
{
    FloatPoint out{};
    QuadBezierPoint(out, ToFloat(path[curve + 2]), ToFloat(path[curve + 1]), ToFloat(path[curve]), at);
    return out;
}

void cSlidingPenguin::StartSlide()
{
    sliding = 1;
    if (path.Empty()) {
        path.PushBack(RoundedPosition());
    } else {
        path[0] = RoundedPosition();
    }
    SetCurrentAnimation(kSlideSlot);
}

bool cSlidingPenguin::Update(int ms)
{
    if (sliding && !HasFlag(Hidden)) {
        // A path without a whole curve left (an even count, or under three points) ends the
        // slide instead of reading past its last point.
        if (!HasCurve(curve)) {
            SetHidden(true);
        } else {
            t += kSlideStep;
            FloatPoint at = CurvePoint(t);
            SetPosition(IntPoint{RoundCoord(at.x), RoundCoord(at.y)});
            if (t >= 1.0f) {
                curve += 2;
                if (HasCurve(curve)) {
                    t = 0.0f;
                } else {
                    SetHidden(true);
                }
            }
        }
    }
    if (startDelay.Update(ms)) {
        ready = 1;
        StartAction();
    }
    if (!sliding && ready && !acting) {
        StartSlide();
    }
    return false;
}

void cSlidingPenguin::UpdateAnimation(int ms)
{
    if (!sliding) {
        cSimpleCreature::UpdateAnimation(ms);
    }
    Core::cAnimation* slot = isAnim ? CurrentSlot() : nullptr;
    if (slot && slot->clock.Update(ms) && slot->HasFlag(Core::cAnimation::kLoop)) {
        slot->SetTime(0);
    }
}

float cSlidingPenguin::SlideAngle() const
{
    float t1 = t > 0.5f ? t - kDirectionStep : t;
    float t2 = t > 0.5f ? t : t + kDirectionStep;
    FloatPoint a = CurvePoint(t1);
    FloatPoint b = CurvePoint(t2);
    float dx = b.x - a.x;
    float dy = b.y - a.y;
    float length = std::sqrt(dx * dx + dy * dy);
    if (length == 0.0f) {
        return 0.0f;
    }
    return std::acos(-dx / length) - kQuarterTurn;
}

void cSlidingPenguin::Draw(const DrawContext* context)
{
    if (!context) {
        return;
    }
    if (!sliding) {
        cSimpleCreature::Draw(context);
        return;
    }
    if (!HasCurve(curve)) {
        return;
    }
    if (const Core::cAnimation* current = CurrentSlot()) {
        Core::cAnimation::DrawRotatedScaled(Position(), 1.0f, 1.0f, *current, SlideAngle(), -1);
    }
}

} // namespace Map
