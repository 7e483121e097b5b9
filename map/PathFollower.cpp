/*
 * Walks a point along a list of pixel points by growing a fraction t from 0 towards 1 on the
 * current segment. NextSegment picks the segment and turns speed into a rate per millisecond,
 * Advance adds to t and moves on at the end, and GetPosition blends the two end points by t. A
 * segment must have been started before GetPosition is called.
 */
#include "map/PathFollower.h"

#include "engine/render/Renderer.h"
#include "engine/util/PackedColor.h"

#include <cmath>

namespace Map {

namespace {

constexpr float kMinLength = 0.001f;
constexpr float kMinSpeed = 0.00001f;

} // namespace

int cPathFollower::SegmentLength(int index) const
{
    if (index < 0 || index + 1 >= path.Count()) {
        return 0;
    }
    const IntPoint& a = path[index];
    const IntPoint& b = path[index + 1];
    float dx = static_cast<float>(b.x - a.x);
    float dy = static_cast<float>(b.y - a.y);
    // Cut to whole pixels: offsets of 3 and 4 give 5, offsets of 1 and 1 give 1.
    return static_cast<int>(std::sqrt(dx * dx + dy * dy));
}

void cPathFollower::NextSegment()
{
    ++segment;
    if (segment + 1 >= path.Count()) {
        done = 1;
        return;
    }
    t = 0.0f;
    int length = SegmentLength(segment);
    if (static_cast<float>(length) > kMinLength) {
        rate = speed / static_cast<float>(length);
    }
    if (length == 0) {
        done = 1;
    }
}

bool cPathFollower::Advance(int ms)
{
    if (done) {
        return true;
    }
    t += rate * static_cast<float>(ms);
    if (t < 1.0f) {
        return false;
    }
    // With 4 points the segments are 0 to 2: this moves on from 0 and 1 and finishes on 2, leaving
    // segment where GetPosition still has both points.
    if (segment < path.Count() - 2) {
        NextSegment();
    } else {
        done = 1;
    }
    return true;
}

FloatPoint cPathFollower::GetPosition() const
{
    const IntPoint& a = path[segment];
    const IntPoint& b = path[segment + 1];
    float u = 1.0f - t;
    return FloatPoint{u * static_cast<float>(a.x) + t * static_cast<float>(b.x),
        u * static_cast<float>(a.y) + t * static_cast<float>(b.y)};
}

void cPathFollower::SetSpeed(float newSpeed)
{
    if (newSpeed <= kMinSpeed) {
        rate = 0.0f;
        return;
    }
    if (speed > kMinSpeed) {
        // Scales the rate alone and keeps t, so the point does not jump when the speed changes.
        rate *= newSpeed / speed;
    } else {
        // A walker stopped before it ever had a speed: scaling by the old speed would divide by
        // zero, so the rate is taken afresh from the segment.
        int length = SegmentLength(segment);
        rate = length > 0 ? newSpeed / static_cast<float>(length) : 0.0f;
    }
    speed = newSpeed;
}

void cPathFollower::DrawDebug() const
{
    constexpr PackedColor kRed = PackedColor::FromArgb(0xFFFF0000);
    for (int i = 0; i + 1 < path.Count(); ++i) {
        grDrawLine(path[i].x, path[i].y, path[i + 1].x, path[i + 1].y, kRed);
    }
}

} // namespace Map
