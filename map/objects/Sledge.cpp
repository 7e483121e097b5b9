/*
 * Shows a sledge being assembled and then rides it along a chain of quadratic curves. It stays
 * hidden until the workers have gathered; Ready starts the assembly animation, Update calls Start
 * when that animation's clock has stopped, and Ride advances until EndOfPath hides it again. Path
 * points overlap between curves: curve is the index of the current one's first point, and t runs
 * along it from 0 to 1.
 */
#include "map/objects/Sledge.h"

#include "core/debug/TestFlags.h"
#include "core/events/EventIds.h"
#include "core/events/EventManager.h"
#include "core/events/EventRecord.h"
#include "core/stream/BinaryReader.h"
#include "core/stream/BinaryWriter.h"
#include "core/util/Geometry.h"
#include "engine/debug/ErrorLog.h"
#include "engine/ini/Ini.h"
#include "engine/render/Renderer.h"
#include "engine/util/Trig.h"
#include "map/RecordFields.h"
#include "map/objects/PointPathRecord.h"
#include "map/objects/PositionedEvent.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace Map {

// The editing limit and the record's limit must agree, or a path accepted by AppendPoint could be
// cut on saving.
static_assert(cSledge::kMaxPathPoints == kMaxPointPathLength);

namespace {

constexpr float kDirectionProbe = 0.05f;
constexpr int kDebugCurveSamples = 30;
constexpr PackedColor kCurveColor = PackedColor::FromArgb(0xC8FF0000);
constexpr PackedColor kPointColor = PackedColor::FromArgb(0xC800FFFF);

// A path longer than its record can count is cut, said once per object, rather than written as
// a count that reads back as no path at all.
int BoundedPathLength(int length, const char* name)
{
    if (length <= cSledge::kMaxPathPoints) {
        // A negative length becomes 0, an empty path.
        return std::max(length, 0);
    }
    dbgPrintf("[cSledge] %s: pathLen %d cut to %d\n", name, length, cSledge::kMaxPathPoints);
    return cSledge::kMaxPathPoints;
}

} // namespace

cSledge::cSledge()
{
    // The sledge takes no orders from the start; it moves on events alone.
    flags &= ~Operable;
}

void cSledge::DescribeFields(RecordFields& fields)
{
    cObject::DescribeFields(fields);
    // Points from before the load are dropped, so that the path holds only what the record gives.
    if (fields.Loading()) {
        path.Release();
    }
    PointPathField(*this, fields, path, [&](int length) { return BoundedPathLength(length, name.c_str()); });
}

void cSledge::PostLoad()
{
    SetHidden(true);
    // The test flag skips the wait for the workers, and EndOfPath then repeats the ride without
    // end.
    if (TestFlags[Game_Sledge_Test]) {
        Ready();
    }
}

void cSledge::OnEvent(const Game::EventRecord& event)
{
    if (event.type == Game::EV_PART_PRODUCED && event.valueA) {
        Game::PostEvent(Game::EventRecord(Game::EV_SLEDGE_DEPARTED));
    } else if (event.type == Game::EV_ALL_WORKERS_GATHERED) {
        Ready();
    }
}

void cSledge::Ready()
{
    SetHidden(false);
    SetCurrentAnimation(kAssemblySlot);
    state = Assembling;
}

void cSledge::Start()
{
    curve = 0;
    t = 0.0f;
    // With an empty path the sledge stays where it is, and the first Ride ends at once.
    if (!path.Empty()) {
        SetPosition(path[0]);
    }
    SetCurrentAnimation(kRidingSlot);
    speed = kSpeed;
    state = Riding;
    // Posted after the move to the first point, because the event is built from this object.
    Game::PostEvent(PositionedEvent(Game::EV_SLEDGE_BUILT, *this));
}

FloatPoint cSledge::CurvePoint(int i, float at) const
{
    // The three points go in last to first. The caller must make sure that i + 2 is still inside
    // the path.
    FloatPoint point;
    QuadBezierPoint(point, ToFloat(path[i + 2]), ToFloat(path[i + 1]), ToFloat(path[i]), at);
    return point;
}

void cSledge::EndOfPath()
{
    if (TestFlags[Game_Sledge_Test]) {
        Start();
        return;
    }
    SetHidden(true);
    state = Waiting;
}

void cSledge::Ride()
{
    // A curve needs three points: a path too short for one ends at once.
    if (curve + 2 >= path.Count()) {
        EndOfPath();
        return;
    }
    // The step is counted per update, not per millisecond, so the length of a ride depends on the
    // number of updates.
    t += speed;
    SetPosition(RoundPoint(CurvePoint(curve, t)));
    if (t < 1.0f) {
        return;
    }
    // The last point of one curve is the first of the next: five points give curves 0-1-2 and
    // 2-3-4, and then curve is 4 and the ride ends.
    curve += 2;
    // The next curve needs its three points: with an even count the last point starts none.
    if (curve + 2 < path.Count()) {
        t = 0.0f;
        return;
    }
    EndOfPath();
}

bool cSledge::Update(int)
{
    // Start sets Riding, so the test below makes the first step in the same update.
    if (state == Assembling && GetAnimSlot(kAssemblySlot).clock.IsStopped()) {
        Start();
    }
    if (state == Riding) {
        Ride();
    }
    return false;
}

FloatPoint cSledge::TravelDirection() const
{
    if (curve + 2 >= path.Count()) {
        return FloatPoint{};
    }
    FloatPoint a;
    FloatPoint b;
    // The second point is taken backward in the later half and forward in the earlier one, which
    // keeps both within the curve: t 0.98 uses 0.93 and 0.98, t 0.02 uses 0.02 and 0.07.
    if (t > 0.5f) {
        a = CurvePoint(curve, t - kDirectionProbe);
        b = CurvePoint(curve, t);
    } else {
        a = CurvePoint(curve, t);
        b = CurvePoint(curve, t + kDirectionProbe);
    }
    FloatPoint d{b.x - a.x, b.y - a.y};
    float length = std::sqrt(d.x * d.x + d.y * d.y);
    if (length > 0.0f) {
        d.x /= length;
        d.y /= length;
    }
    return d;
}

void cSledge::Draw(const DrawContext* context)
{
    if (state != Riding) {
        cObject::Draw(context);
        return;
    }
    if (!context) {
        return;
    }
    FloatPoint d = TravelDirection();
    // Rounding can push a unit vector slightly past 1, where acos gives no number, hence the
    // clamp. Travel to the right turns by a quarter one way, to the left by a quarter the other,
    // and straight up or down not at all.
    float angle = std::acos(std::clamp(-d.x, -1.0f, 1.0f)) - kQuarterTurn;
    if (const Core::cAnimation* current = CurrentSlot()) {
        Core::cAnimation::DrawRotatedScaled(Position(), 1.0f, 1.0f, *current, angle);
    }
}

void cSledge::AppendPoint(IntPoint point)
{
    // A full path ignores further points.
    if (path.Count() < kMaxPathPoints) {
        path.PushBack(point);
    }
}

void cSledge::SetSupportPoint(IntPoint point, char key)
{
    cObject::SetSupportPoint(point, key);
    // In the editor, 'r' adds a point at the end, 's' takes the last one away and 't' moves the
    // first.
    if (key == 'r') {
        AppendPoint(point);
    } else if (key == 's') {
        if (!path.Empty()) {
            path.EraseAt(path.Count() - 1);
        }
    } else if (key == 't') {
        // An empty path has no first point to move: the point becomes it.
        if (path.Empty()) {
            AppendPoint(point);
        } else {
            path[0] = point;
        }
    }
}

void cSledge::DrawDebug(const DrawContext* context)
{
    cObject::DrawDebug(context);
    if (!context || !(debugBits & 1)) {
        return;
    }
    int ox = context->offsetX;
    int oy = context->offsetY;
    // Steps by two with the same bound as Ride, so the curves drawn are the ones ridden.
    for (int i = 0; i + 2 < path.Count(); i += 2) {
        for (int k = 0; k < kDebugCurveSamples; ++k) {
            IntPoint p = RoundPoint(CurvePoint(i, static_cast<float>(k) / kDebugCurveSamples));
            grFillRect(p.x + ox - 2, p.y + oy - 2, p.x + ox + 2, p.y + oy + 2, kCurveColor);
        }
    }
    for (const IntPoint& p : path) {
        grFillRect(p.x + ox - 6, p.y + oy - 6, p.x + ox + 6, p.y + oy + 6, kPointColor);
    }
}

} // namespace Map
