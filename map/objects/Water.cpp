/*
 * Cycles through animation slots, using one pulse both as the alpha curve and as the clock for
 * changing slots. Loading bounds the period and starts the pulse; each time it runs out,
 * UpdateAnimation picks the next slot and restarts it. Draw samples the curve for the current
 * slot.
 */
#include "map/objects/Water.h"

#include "core/stream/BinaryReader.h"
#include "core/stream/BinaryWriter.h"
#include "engine/ini/Ini.h"
#include "map/RecordFields.h"
#include "map/RecordValue.h"

namespace Map {

cWater::cWater()
{
    flags &= ~Operable;
}

void cWater::StartPulse()
{
    pulse.run.period = period;
    // Key times are fractions of the period: with a period of 2000 ms the alpha peaks at 1000 ms
    // and is 0 at both ends, which hides the slot change.
    pulse.curve.time[0] = 0.0f;
    pulse.curve.time[1] = 0.5f;
    pulse.curve.time[2] = 1.0f;
    pulse.curve.value[0] = 0.0f;
    pulse.curve.value[1] = 255.0f;
    pulse.curve.value[2] = 0.0f;
    pulse.loop = 1;
    RestartTimer(pulse.run);
}

void cWater::DescribeFields(RecordFields& fields)
{
    cObject::DescribeFields(fields);
    fields.Int32("period", period);
    if (fields.Loading()) {
        // StartPulse copies the period into the timer, so the bounding has to come first.
        BoundPeriod(*this, "period", period);
        StartPulse();
    }
}

void cWater::UpdateAnimation(int ms)
{
    if (!pulse.run.Update(ms)) {
        return;
    }
    int next = currentAnimation + 1;
    // The first empty slot ends the cycle: with slots 0 to 2 filled and 3 empty the order is 0, 1,
    // 2, 0, and a filled slot 4 is not reached.
    if (next < 0 || next >= kAnimSlotCount || !anims[next].sprite) {
        next = 0;
    }
    SetCurrentAnimation(next);
    RestartTimer(pulse.run);
}

int cWater::Alpha() const
{
    return RoundCoord(pulse.GetValue());
}

void cWater::Draw(const DrawContext* context)
{
    if (!context) {
        return;
    }
    IntPoint point{RoundCoord(x) + context->offsetX, RoundCoord(y) + context->offsetY};
    if (const Core::cAnimation* current = CurrentSlot()) {
        Core::cAnimation::DrawScaledFaded(point, *current, 1.0f, 1.0f, Alpha());
    }
}

} // namespace Map
