#pragma once

#include "engine/util/Point.h"
#include "map/path/Path.h"

#include <cstdint>

namespace Map {

// Moves a point along a path of pixel points at a constant speed, one segment at a time. It has
// no set-up of its own: the owner (the worker, a flock's leader, a snake) fills the path and the
// speed, sets the segment index to -1 and calls NextSegment.
class cPathFollower {
public:
    // Starts the following segment: its progress from 0 at speed / its truncated length per ms.
    // Done when there is no following point or the segment has no length.
    void NextSegment();
    // True when the walk is done or a segment ended in this step; the overshoot past a segment's
    // end is dropped.
    bool Advance(int ms);
    FloatPoint GetPosition() const;
    // A speed of 0 (or below 0.00001) stops the walker and keeps the speed.
    void SetSpeed(float newSpeed);
    // Opaque red lines between consecutive path points.
    void DrawDebug() const;

    // The truncated length of segment i, 0 for a segment without both points.
    int SegmentLength(int index) const;

    Path path;
    float t = 0.0f;
    float rate = 0.0f;
    int32_t segment = -1;
    float speed = 0.0f;
    uint8_t done = 0;
};

} // namespace Map
