#pragma once

#include "core/containers/InlineArray.h"
#include "engine/util/Point.h"
#include "map/Object.h"

#include <cstdint>

namespace Map {

// The sledge the factory builds. Hidden until every worker has gathered, it then assembles
// (slot 0) and rides down its path, a chain of quadratic Bezier curves through the path points
// (0-1-2, 2-3-4, ...), turned along the way, and disappears at the end.
class cSledge : public cObject {
public:
    enum SledgeState : int32_t { Waiting = 0, Assembling = 1, Riding = 2 };

    static constexpr float kSpeed = 0.07f;
    static constexpr int kAssemblySlot = 0;
    static constexpr int kRidingSlot = 1;
    // The record counts the points in one signed byte.
    static constexpr int kMaxPathPoints = 127;

    using SledgePath = InlineArray<IntPoint, 10>;

    cSledge();

    void OnEvent(const Game::EventRecord& event) override;
    void DescribeFields(RecordFields& fields) override;
    bool Update(int ms) override;
    void Draw(const DrawContext* context) override;
    void PostLoad() override;
    void SetSupportPoint(IntPoint point, char key) override;
    void DrawDebug(const DrawContext* context) override;

    void Ready();
    void Start();
    void Ride();
    // The point at t on the curve that starts at path point i.
    FloatPoint CurvePoint(int i, float t) const;
    // The direction of travel at the current t, of length 1 (or zero).
    FloatPoint TravelDirection() const;

    int32_t state = Waiting;
    SledgePath path;
    int32_t curve = 0;
    float t = 0.0f;
    float speed = 0.0f;

private:
    void AppendPoint(IntPoint point);
    void EndOfPath();
};

} // namespace Map
