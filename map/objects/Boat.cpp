/*
 * Lets workers board and leave a boat and keeps its picture where it was last left. Once the
 * shaman's event has faded it in, Update tests the workers against both boarding areas through
 * Board, which sets their riding state, the boat's visibility and the place where it is drawn. The
 * areas stay relative to the object's own position, and PathCrossesRightArea uses the right one to
 * tell whether a route needs the boat.
 */
#include "map/objects/Boat.h"

#include "core/events/EventIds.h"
#include "core/events/EventRecord.h"
#include "core/stream/BinaryReader.h"
#include "core/stream/BinaryWriter.h"
#include "core/util/Geometry.h"
#include "engine/ini/Ini.h"
#include "engine/render/Renderer.h"
#include "map/RecordFields.h"
#include "map/RecordValue.h"
#include "map/WorkersQuery.h"
#include "map/objects/Person.h"

#include <cmath>
#include <cstdio>

namespace Map {

namespace {

constexpr PackedColor kAreaColor = PackedColor::FromArgb(0xFFFF0000);
constexpr PackedColor kDirectionColor = PackedColor::FromArgb(0xFF00FF00);
constexpr float kDirectionLength = 20.0f;

// Boarding directions are kept at length 1, so that the boarding test is a plain dot product.
void ScaleToUnit(cBoat::Area& area)
{
    float length = std::sqrt(area.dx * area.dx + area.dy * area.dy);
    // (3, 4) becomes (0.6, 0.8); a zero direction stays zero instead of being divided by 0.
    if (length > 0.0f) {
        area.dx /= length;
        area.dy /= length;
    }
}

// The keys of an area are its side's name followed by the field: "Leftx", "Rightdy".
struct AreaKey {
    // Room for the longest keys in use, such as "Rightxs": 7 characters and the terminator.
    char text[16];
    AreaKey(const char* side, const char* field) { std::snprintf(text, sizeof text, "%s%s", side, field); }
};

void AreaField(RecordFields& fields, const char* side, cBoat::Area& area)
{
    fields.Int32(AreaKey(side, "x").text, area.x);
    fields.Int32(AreaKey(side, "y").text, area.y);
    fields.Int32(AreaKey(side, "xs").text, area.xs);
    fields.Int32(AreaKey(side, "ys").text, area.ys);
    fields.Float(AreaKey(side, "dx").text, area.dx);
    fields.Float(AreaKey(side, "dy").text, area.dy);
}

} // namespace

cBoat::cBoat()
{
    flags &= ~Operable;
    flags |= Hidden;
}

void cBoat::DescribeFields(RecordFields& fields)
{
    cObject::DescribeFields(fields);
    AreaField(fields, "Left", left);
    AreaField(fields, "Right", right);
    if (fields.Loading()) {
        BoundArea("Left", left);
        BoundArea("Right", right);
    }
}

void cBoat::BoundArea(const char* side, Area& area) const
{
    BoundOffset(*this, AreaKey(side, "x").text, area.x);
    BoundOffset(*this, AreaKey(side, "y").text, area.y);
    BoundSize(*this, AreaKey(side, "xs").text, area.xs);
    BoundSize(*this, AreaKey(side, "ys").text, area.ys);
    // Only the direction counts: a huge one would overflow its own length.
    constexpr float kMaxDirection = 1.0e6f;
    // Bounding comes before scaling: a component of 1e20 would square past the float range, while
    // 1e6 gives 1e12.
    area.dx = BoundedField(*this, AreaKey(side, "dx").text, area.dx, -kMaxDirection, kMaxDirection);
    area.dy = BoundedField(*this, AreaKey(side, "dy").text, area.dy, -kMaxDirection, kMaxDirection);
    ScaleToUnit(area);
}

void cBoat::PostLoad()
{
    cObject::PostLoad();
    IntPoint at = RoundedPosition();
    // The picture has its own position: it starts at the object and later moves to where a worker
    // steps off, while x and y stay put for the areas.
    drawX = at.x;
    drawY = at.y;
}

void cBoat::OnEvent(const Game::EventRecord& event)
{
    cObject::OnEvent(event);
    if (event.type != Game::EV_SHAMAN_SATISFIED) {
        return;
    }
    fade.timer.period = kFadeMs;
    fade.from = 0.0f;
    fade.to = 255.0f;
    fade.current = 0.0f;
    // 0.1275 per ms over 2000 ms gives the full 255.
    fade.rate = kFadeRate;
    RestartTimer(fade.timer);
    SetHidden(false);
    state = Docked;
}

void cBoat::UpdateAnimation(int ms)
{
    if (!fade.timer.IsStopped()) {
        fade.current += fade.rate * static_cast<float>(ms);
        fade.timer.Update(ms);
    }
    cObject::UpdateAnimation(ms);
}

// With a centre at 100 and a half size of 20, 81 to 119 are inside, 80 and 120 are not. A half
// size of 0 holds no point.
bool cBoat::InsideArea(const Area& area, IntPoint point) const
{
    IntPoint at = RoundedPosition();
    int cx = at.x + area.x;
    int cy = at.y + area.y;
    return cx - area.xs < point.x && point.x < cx + area.xs && cy - area.ys < point.y
        && point.y < cy + area.ys;
}

void cBoat::Board(const Area& area, bool isLeft)
{
    const cWorkersQuery* workers = WorkersQuery();
    for (int i = 0; i < workers->WorkerCount(); ++i) {
        cPerson* worker = workers->GetWorker(i);
        if (!worker) {
            continue;
        }
        IntPoint at = worker->RoundedPosition();
        if (!InsideArea(area, at)) {
            continue;
        }
        FloatPoint walk = worker->GetWalkDirection();
        // With the direction (1, 0), a walk of (0.6, 0.8) gives 0.6 and boards, while (-0.6, 0.8)
        // gives -0.6 and gets off. Standing still or crossing at a right angle gives 0, which also
        // counts as not boarding.
        bool boarding = walk.x * area.dx + walk.y * area.dy > 0.0f;
        bool changed = worker->SetInBoat(boarding);
        // The worker is drawn as the boat while he rides it.
        SetHidden(boarding);
        // Without the test for a change, a worker who never rode would drag the picture along by
        // walking through the area.
        if (!boarding && changed) {
            drawX = at.x;
            drawY = at.y;
        }
        // The right area leaves state alone, so a landing there does not turn Carrying into
        // Docked.
        if (isLeft) {
            state = boarding ? Carrying : Docked;
        }
    }
}

bool cBoat::Update(int)
{
    // Board uses the controller without a check of its own, so it must not be reached between
    // levels.
    if (!WorkersQuery()) {
        return false;
    }
    Board(left, true);
    Board(right, false);
    return false;
}

void cBoat::Draw(const DrawContext* context)
{
    if (!context) {
        return;
    }
    int alpha = fade.timer.IsStopped() ? 255 : RoundCoord(fade.current);
    IntPoint at{drawX + context->offsetX, drawY + context->offsetY};
    Core::cAnimation::DrawFaded(at, GetAnimSlot(0), alpha, 1.0f);
}

// Tests neighbouring points as segments, so a path that passes over the area between two points is
// still found. Fewer than 2 points make no segment.
bool cBoat::PathCrossesRightArea(const Path& path) const
{
    if (path.Count() < 2) {
        return false;
    }
    IntPoint at = RoundedPosition();
    float cx = static_cast<float>(at.x + right.x);
    float cy = static_cast<float>(at.y + right.y);
    float hw = static_cast<float>(right.xs);
    float hh = static_cast<float>(right.ys);
    for (int i = 0; i + 1 < path.Count(); ++i) {
        const IntPoint& a = path[i];
        const IntPoint& b = path[i + 1];
        if (SegmentCrossesRect(cx, cy, hw, hh, static_cast<float>(a.x), static_cast<float>(a.y),
                static_cast<float>(b.x), static_cast<float>(b.y))) {
            return true;
        }
    }
    return false;
}

// Keys '1' and '2' move the centres of the left and right areas, stored relative to the boat:
// point 130 with the boat at 100 gives 30. Sizes and directions stay, and the base class gets the
// point whatever the key.
void cBoat::SetSupportPoint(IntPoint point, char key)
{
    IntPoint at = RoundedPosition();
    if (key == '1') {
        left.x = point.x - at.x;
        left.y = point.y - at.y;
    } else if (key == '2') {
        right.x = point.x - at.x;
        right.y = point.y - at.y;
    }
    cObject::SetSupportPoint(point, key);
}

void cBoat::DrawDebug(const DrawContext* context)
{
    cObject::DrawDebug(context);
    if (!context || !(debugBits & 1)) {
        return;
    }
    IntPoint at = RoundedPosition();
    for (const Area* area : {&left, &right}) {
        int cx = at.x + area->x + context->offsetX;
        int cy = at.y + area->y + context->offsetY;
        grDrawRect(cx - area->xs, cy - area->ys, cx + area->xs, cy + area->ys, kAreaColor);
        grDrawLine(cx, cy, cx + static_cast<int>(kDirectionLength * area->dx),
            cy + static_cast<int>(kDirectionLength * area->dy), kDirectionColor);
    }
}

} // namespace Map
