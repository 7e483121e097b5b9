/*
 * Runs a bite in two halves joined by bitePending. Update looks for a worker in reach, makes it
 * ill and stores where it stood; the next UpdateAnimation turns that into a bite spell and clears
 * the flag, and until then no other worker is bitten. Between bites the base class drives the walk
 * and PickNextTarget supplies the waypoints. Those come from a record or from the editor's support
 * points, and wayPointsCount is kept in step with the list.
 */
#include "map/objects/PatrolCreature.h"

#include "core/stream/BinaryReader.h"
#include "core/stream/BinaryWriter.h"
#include "core/util/Random.h"
#include "engine/ini/Ini.h"
#include "engine/render/Renderer.h"
#include "gamedata/ResourceKind.h"
#include "map/RecordFields.h"
#include "map/RecordValue.h"
#include "map/WorkersQuery.h"
#include "map/objects/Person.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace Map {

namespace {

constexpr PackedColor kWayPointColor = PackedColor::FromArgb(0xFF00FF00);
// One waypoint in a binary record: two floats of four bytes, x and then y.
constexpr int kPointBytes = 8;

} // namespace

cPatrolCreature::cPatrolCreature()
{
    // A patrol leads from one waypoint to the next, wherever they lie.
    clamp = 0;
}

void cPatrolCreature::DescribeFields(RecordFields& fields)
{
    cMovingCreature::DescribeFields(fields);
    fields.Float("biteRadius", biteRadius);
    // Bounded on loading alone, so saving writes the radius exactly as it stands.
    if (fields.Loading()) {
        biteRadius
            = BoundedFloat(*this, "biteRadius", biteRadius, 0.0f, static_cast<float>(kMaxMapOffset), 0.0f);
    }
    fields.Custom(
        [&](BinaryReader& in) {
            if (!ReadWayPointsBin(in)) {
                fields.Fail();
            }
        },
        [&](const char* iniPath, const char* section) {
            if (!ReadWayPointsIni(iniPath, section)) {
                fields.Fail();
            }
        },
        [&](BinaryWriter& out) {
            // The length of the list is written, not wayPointsCount, so the number always matches
            // the pairs that follow.
            out.WriteInt32(waypoints.Count());
            for (int i = 0; i < waypoints.Count(); ++i) {
                out.WriteFloat(waypoints[i].x);
                out.WriteFloat(waypoints[i].y);
            }
        },
        [&](const char* iniPath, const char* section) {
            iniSetInt(iniPath, section, "wayPointsCount", waypoints.Count());
            for (int i = 0; i < waypoints.Count(); ++i) {
                char key[32];
                std::snprintf(key, sizeof key, "waypoint%dX", i);
                iniSetFloat(iniPath, section, key, waypoints[i].x);
                std::snprintf(key, sizeof key, "waypoint%dY", i);
                iniSetFloat(iniPath, section, key, waypoints[i].y);
            }
        });
    // Must come after the custom step, which fills the list while loading.
    if (fields.Loading()) {
        BoundWayPoints();
    }
}

void cPatrolCreature::BoundWayPoints()
{
    // The walk between them is converted to whole pixels on the way.
    for (int i = 0; i < waypoints.Count(); ++i) {
        char key[32];
        std::snprintf(key, sizeof key, "waypoint%dX", i);
        BoundFloatOffset(*this, key, waypoints[i].x);
        std::snprintf(key, sizeof key, "waypoint%dY", i);
        BoundFloatOffset(*this, key, waypoints[i].y);
    }
}

bool cPatrolCreature::ReadWayPointsBin(BinaryReader& in)
{
    int count = in.ReadInt32();
    waypoints = {};
    waypointIndex = 0;
    if (count <= 0 || in.Failed()) {
        wayPointsCount = 0;
        return false;
    }
    // A count the record cannot hold fails the read instead of asking for the memory.
    bool whole = count <= in.Remaining() / kPointBytes;
    // With a count of 100 and 800 bytes left, all 100 points are present, 64 are kept and 36 are
    // read and dropped, which leaves the reader just past the list. With a count of 10 and 20
    // bytes left, 2 points are present and the read fails after keeping them.
    int present = whole ? count : in.Remaining() / kPointBytes;
    int kept = std::min(present, kMaxWayPoints);
    for (int i = 0; i < present; ++i) {
        FloatPoint point;
        point.x = in.ReadFloat();
        point.y = in.ReadFloat();
        if (i < kept) {
            waypoints.PushBack(point);
        }
    }
    wayPointsCount = kept;
    if (!whole) {
        // The points the count promised run past the record's end: the read fails there.
        in.Seek(in.Size());
        in.ReadUInt8();
    }
    return whole;
}

bool cPatrolCreature::ReadWayPointsIni(const char* iniPath, const char* section)
{
    // Points over the limit are not read at all here, since ini keys need no skipping. A missing
    // or negative count ends as an empty list and a failed load.
    int count = std::min(iniGetInt(iniPath, section, "wayPointsCount", 0), kMaxWayPoints);
    waypoints = {};
    waypointIndex = 0;
    wayPointsCount = std::max(count, 0);
    if (count <= 0) {
        return false;
    }
    for (int i = 0; i < count; ++i) {
        char key[32];
        FloatPoint point;
        std::snprintf(key, sizeof key, "waypoint%dX", i);
        point.x = iniGetFloat(iniPath, section, key, 0.0f);
        std::snprintf(key, sizeof key, "waypoint%dY", i);
        point.y = iniGetFloat(iniPath, section, key, 0.0f);
        waypoints.PushBack(point);
    }
    return true;
}

FloatPoint cPatrolCreature::PickNextTarget()
{
    int count = waypoints.Count();
    if (count == 0) {
        return FloatPoint{0.0f, 0.0f};
    }
    if (count == 1) {
        return waypoints[0];
    }
    // A coin toss picks the neighbour, and a step off either end is turned back inwards. With 3
    // waypoints, going up from index 2 gives 3, which becomes 1; going down from 0 gives -1, which
    // also becomes 1. The walk thus never picks the same waypoint twice running while the list is
    // unchanged.
    waypointIndex += RandomInt(2) == 0 ? 1 : -1;
    if (waypointIndex < 0) {
        waypointIndex = 1;
    } else if (waypointIndex >= count) {
        waypointIndex = count - 2;
    }
    return waypoints[waypointIndex];
}

bool cPatrolCreature::CanBite(cObject* object)
{
    auto* worker = dynamic_cast<cPerson*>(object);
    if (!worker) {
        return false;
    }
    // Carrying a load protects a worker. The illness test keeps one that Bite has already struck
    // from being chosen again.
    if (worker->GetLoad().kind != Game::kNoResource || worker->state == PersonIll) {
        return false;
    }
    // The edge counts as within reach: a radius of 50 bites at distance 50 but not at 51.
    return biteRadius >= static_cast<float>(GetDistance(worker->RoundedPosition(), RoundedPosition()));
}

void cPatrolCreature::Bite(cObject* object)
{
    auto* worker = dynamic_cast<cPerson*>(object);
    if (!worker) {
        return;
    }
    // The worker falls ill at once, while the creature's own animation waits for UpdateAnimation.
    // The position is copied, so the bite needs no pointer to the worker later.
    worker->MakeIll();
    bitePending = 1;
    IntPoint at = worker->RoundedPosition();
    bitePosition = FloatPoint{static_cast<float>(at.x), static_cast<float>(at.y)};
}

bool cPatrolCreature::Update(int)
{
    // One bite at a time, and the first match in the query's order is taken, not the nearest
    // worker.
    if (!bitePending && WorkersQuery()) {
        for (int i = 0; i < WorkersQuery()->WorkerCount(); ++i) {
            cPerson* worker = WorkersQuery()->GetWorker(i);
            if (CanBite(worker)) {
                Bite(worker);
                break;
            }
        }
    }
    return HasFlag(Removed);
}

void cPatrolCreature::UpdateAnimation(int ms)
{
    if (!bitePending) {
        cMovingCreature::UpdateAnimation(ms);
        return;
    }
    bitePending = 0;
    // The bite replaces whatever spell was running and lasts the shortest action period. Zero
    // velocity below keeps the creature from sliding on with its old walk.
    spellTimer.period = actionPeriodMin;
    spellTimer.SetTime(0);
    // ChooseMoveAnim also sets flipX, so the bite faces the worker. A sideways walk, slot 4, gives
    // bite slot 9.
    SetCurrentAnimation(ChooseMoveAnim(bitePosition) + kBiteSlotOffset);
    velocity = FloatPoint{0.0f, 0.0f};
}

void cPatrolCreature::SetSupportPoint(IntPoint point, char key)
{
    cObject::SetSupportPoint(point, key);
    FloatPoint at{static_cast<float>(point.x), static_cast<float>(point.y)};
    if (key == 'A') {
        // A new waypoint goes to the end of the list, which makes it a neighbour of the last one.
        waypoints.PushBack(at);
        ++wayPointsCount;
    } else if (key == 'D') {
        for (int i = 0; i < waypoints.Count(); ++i) {
            float dx = waypoints[i].x - at.x;
            float dy = waypoints[i].y - at.y;
            // The first waypoint in list order within the radius goes, even if a later one is
            // nearer. The radius itself is outside: an offset of (6, 8) gives exactly 10 and
            // removes nothing.
            if (std::sqrt(dx * dx + dy * dy) < kPickRadius) {
                waypoints.EraseAt(i);
                --wayPointsCount;
                break;
            }
        }
    }
}

float cPatrolCreature::GetBiteRadius()
{
    return biteRadius;
}

void cPatrolCreature::SetBiteRadius(float radius)
{
    biteRadius = radius;
}

void cPatrolCreature::DrawDebug(const DrawContext* context)
{
    cMovingCreature::DrawDebug(context);
    if (!(debugBits & 1)) {
        return;
    }
    for (int i = 0; i < waypoints.Count(); ++i) {
        const FloatPoint& p = waypoints[i];
        grFillRect(RoundCoord(p.x - 5.0f), RoundCoord(p.y - 5.0f), RoundCoord(p.x + 5.0f),
            RoundCoord(p.y + 5.0f), kWayPointColor);
    }
}

} // namespace Map
