#pragma once

#include "core/util/Timer.h"
#include "map/Object.h"

#include <cstdint>

namespace Map {

// An animal that wanders a rectangle around its home point: for spells of random length it
// idles (slot 0), acts (slot 1) or walks to a random point of the rectangle with the walking slot
// of its direction (2 up .. 6 down; sideways sprites face right and are mirrored for the left).
// A walk lasts whole cycles of its animation, so the steps never stop mid-stride.
class cMovingCreature : public cObject {
public:
    enum Slot : int {
        SlotIdle = 0,
        SlotAction = 1,
        SlotUp = 2,
        SlotUpSideways = 3,
        SlotSideways = 4,
        SlotDownSideways = 5,
        SlotDown = 6,
    };
    static constexpr float kDefaultSpeed = 30.0f;
    // Closer than this on an axis counts as straight along the other one.
    static constexpr float kStraightBand = 10.0f;

    cMovingCreature();

    void DescribeFields(RecordFields& fields) override;
    void SetPosition(IntPoint point) override;
    void UpdateAnimation(int ms) override;
    void Draw(const DrawContext* context) override;
    void DrawDebug(const DrawContext* context) override;
    // The walking slot towards the target; sets flipX.
    virtual int ChooseMoveAnim(FloatPoint target);
    virtual FloatPoint PickNextTarget();

    // How long a walk of the distance takes at the speed, raised to whole periods; 0 when
    // either the distance or the period gives no walk.
    static int WalkTime(float distance, float speed, int period);

    int32_t arealXS = 0;
    int32_t arealYS = 0;
    int32_t idlePeriodMin = 0;
    int32_t idlePeriodMax = 0;
    int32_t actionPeriodMin = 0;
    int32_t actionPeriodMax = 0;
    uint8_t flipX = 0;
    float scale = 1.0f;
    int32_t activityFactor = 0;
    Timer spellTimer{0, 0, Timer::kStopped};
    FloatPoint velocity{0.0f, 0.0f};
    FloatPoint home{0.0f, 0.0f};
    float speed = kDefaultSpeed;
    uint8_t clamp = 1;

protected:
    void StartSpell();
    void Idle();
    void PutBackHome();
};

} // namespace Map
