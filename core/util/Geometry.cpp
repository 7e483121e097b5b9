/*
 * Stateless helpers that step a value, test segments for crossings and evaluate a curve. The
 * rectangle test is four calls of the segment test, one for each edge.
 */
#include "core/util/Geometry.h"

#include <cmath>

bool MoveTowards(float& current, float target, float step)
{
    float distance = std::fabs(step);
    // From 0 toward 10 by 4 the value goes 4, 8, then lands exactly on 10, because the remaining 2
    // is within the step.
    if (std::fabs(target - current) <= distance) {
        current = target;
        return true;
    }
    current += current > target ? -distance : distance;
    return false;
}

bool SegmentsIntersect(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4)
{
    float d = (x2 - x1) * (y4 - y3) - (y2 - y1) * (x4 - x3);
    if (std::fabs(d) < 0.0001f) {
        return false;
    }
    // ua and ub place the crossing along the first and the second segment, 0 at its start and 1 at
    // its end. The lines always meet somewhere once d is not near zero, so both must lie in 0..1.
    float ua = ((x4 - x3) * (y1 - y3) - (y4 - y3) * (x1 - x3)) / d;
    float ub = ((x2 - x1) * (y1 - y3) - (y2 - y1) * (x1 - x3)) / d;
    return ua >= 0.0f && ua <= 1.0f && ub >= 0.0f && ub <= 1.0f;
}

bool SegmentCrossesRect(
    float cx, float cy, float halfWidth, float halfHeight, float x1, float y1, float x2, float y2)
{
    float left = cx - halfWidth;
    float top = cy - halfHeight;
    float right = cx + halfWidth;
    float bottom = cy + halfHeight;
    return SegmentsIntersect(x1, y1, x2, y2, left, top, right, top)
        || SegmentsIntersect(x1, y1, x2, y2, right, top, right, bottom)
        || SegmentsIntersect(x1, y1, x2, y2, left, bottom, right, bottom)
        || SegmentsIntersect(x1, y1, x2, y2, left, top, left, bottom);
}

void QuadBezierPoint(
    FloatPoint& out, const FloatPoint& end, const FloatPoint& control, const FloatPoint& start, float t)
{
    // The three weights sum to 1: t = 0.5 gives 0.25, 0.5 and 0.25.
    float u = 1.0f - t;
    float a = u * u;
    float b = 2.0f * t * u;
    float c = t * t;
    out.x = a * start.x + b * control.x + c * end.x;
    out.y = a * start.y + b * control.y + c * end.y;
}
