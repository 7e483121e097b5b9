#pragma once

#include "engine/util/Point.h"

#include <cmath>

// The nearest integer, halves to the even one (the default rounding mode); the value must lie
// within the int range.
inline int RoundToInt(float value)
{
    return static_cast<int>(std::lrint(value));
}

// Steps current toward target by the absolute step; true (and current = target) once the
// difference is at most the step.
bool MoveTowards(float& current, float target, float step);

// Whether the segments (x1, y1)-(x2, y2) and (x3, y3)-(x4, y4) cross, ends included; parallel
// segments never do. In 32-bit floats.
bool SegmentsIntersect(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4);

// Whether the segment crosses an edge of the rectangle centred on (cx, cy); a segment wholly
// inside crosses none.
bool SegmentCrossesRect(
    float cx, float cy, float halfWidth, float halfHeight, float x1, float y1, float x2, float y2);

// The point at t on the quadratic Bezier curve from start over control to end.
void QuadBezierPoint(
    FloatPoint& out, const FloatPoint& end, const FloatPoint& control, const FloatPoint& start, float t);
