#pragma once

#include "core/containers/InlineArray.h"
#include "map/objects/MovingCreature.h"

#include <cstdint>

namespace Map {

// A moving creature that walks between neighbouring waypoints and bites the barn workers who come
// within its reach with empty hands; a bitten worker falls ill and needs the hospital. The bite
// plays in the direction of the worker (slots 7 up .. 11 down).
class cPatrolCreature : public cMovingCreature {
public:
    // The bite slot of a direction is its walking slot plus this.
    static constexpr int kBiteSlotOffset = 5;
    // A record asking for more waypoints keeps these and skips the rest.
    static constexpr int kMaxWayPoints = 64;
    // The editor's 'D' removes a waypoint this close to the point.
    static constexpr float kPickRadius = 10.0f;

    cPatrolCreature();

    void DescribeFields(RecordFields& fields) override;
    void UpdateAnimation(int ms) override;
    bool Update(int ms) override;
    void SetSupportPoint(IntPoint point, char key) override;
    void DrawDebug(const DrawContext* context) override;
    FloatPoint PickNextTarget() override;
    virtual bool CanBite(cObject* object);
    virtual void Bite(cObject* worker);
    virtual void SetBiteRadius(float radius);
    virtual float GetBiteRadius();

    int32_t wayPointsCount = 0;
    InlineArray<FloatPoint, 10> waypoints;
    int32_t waypointIndex = 0;
    float biteRadius = 0.0f;
    uint8_t bitePending = 0;
    FloatPoint bitePosition{0.0f, 0.0f};

private:
    // False without a waypoint, or when the record's points run past its end.
    bool ReadWayPointsBin(BinaryReader& in);
    void BoundWayPoints();
    bool ReadWayPointsIni(const char* iniPath, const char* section);
};

} // namespace Map
