/*
 * Keeps a set of wasp offsets around the object's position and moves them in one of two ways.
 * Until depletion they take random steps held inside the bounds; OnDepleted then gives each an
 * outward velocity and starts two timers of equal length, one for the fade and one for removal.
 * Update runs those timers, UpdateAnimation moves the wasps, and Draw reads the offsets and the
 * fade.
 */
#include "map/objects/WaspFlock.h"

#include "core/stream/BinaryReader.h"
#include "core/stream/BinaryWriter.h"
#include "core/util/Random.h"
#include "engine/ini/Ini.h"
#include "map/RecordFields.h"

#include <algorithm>
#include <cmath>

namespace Map {

namespace {

// -b + 2b x (output / 32768): a draw in [-b, b).
float DrawSpread(int b)
{
    float half = static_cast<float>(b);
    return -half + 2.0f * half * (static_cast<float>(RandomNext()) / 32768.0f);
}

// A step in [-1, 1).
float DrawStep()
{
    return static_cast<float>(RandomNext()) * 2.0f / 32768.0f - 1.0f;
}

} // namespace

void cWaspFlock::DescribeFields(RecordFields& fields)
{
    cBonus::DescribeFields(fields);
    fields.Int32("amount", amount);
}

int cWaspFlock::DrawnWasps() const
{
    // A negative amount from a file counts as 0 and 45 counts as 30, so loops up to this count
    // stay inside the arrays.
    return std::clamp(amount, 0, kMaxWasps);
}

void cWaspFlock::ScatterWasps()
{
    for (FloatPoint& offset : offsets) {
        offset.x = DrawSpread(boundXS);
        offset.y = DrawSpread(boundYS);
    }
}

void cWaspFlock::PostLoad()
{
    ScatterWasps();
    cBonus::PostLoad();
}

void cWaspFlock::UpdateAnimation(int ms)
{
    int count = DrawnWasps();
    float bx = static_cast<float>(boundXS);
    float by = static_cast<float>(boundYS);
    for (int i = 0; i < count; ++i) {
        FloatPoint& offset = offsets[i];
        if (fleeing) {
            // Velocities are added once per call, whatever ms is, and the bounds no longer apply,
            // so the wasps can leave the box.
            offset.x += velocities[i].x;
            offset.y += velocities[i].y;
            continue;
        }
        offset.x += DrawStep();
        offset.y += DrawStep();
        // Written out rather than std::clamp: a negative bound from a file must not cross.
        offset.x = std::max(-bx, std::min(offset.x, bx));
        offset.y = std::max(-by, std::min(offset.y, by));
    }
    cBonus::UpdateAnimation(ms);
}

bool cWaspFlock::OnDepleted()
{
    fleeing = 1;
    RestartTimer(fleeTimer);
    fade.Set(kFleeMs, 255.0f, 0.0f);
    // 255 falling at 0.51 per ms reaches 0 after exactly kFleeMs, 500 ms, which is when fleeTimer
    // removes the object.
    fade.rate = kFadeRate;
    fade.Restart();
    for (int i = 0; i < kMaxWasps; ++i) {
        float length = std::sqrt(offsets[i].x * offsets[i].x + offsets[i].y * offsets[i].y);
        // A wasp exactly at the centre has no direction, and dividing by its length would give
        // NaN, so it stays put. An offset of (3, 4) has length 5 and gives a velocity of (1.2,
        // 1.6).
        velocities[i] = length == 0.0f
            ? FloatPoint{0.0f, 0.0f}
            : FloatPoint{offsets[i].x / length * kFleeSpeed, offsets[i].y / length * kFleeSpeed};
    }
    return true;
}

bool cWaspFlock::Update(int ms)
{
    cBonus::Update(ms);
    if (!fleeing) {
        return false;
    }
    if (!fade.timer.IsStopped()) {
        fade.current += fade.rate * static_cast<float>(ms);
    }
    fade.timer.Update(ms);
    if (fleeTimer.Update(ms)) {
        Remove();
        return true;
    }
    return false;
}

void cWaspFlock::Draw(const DrawContext* context)
{
    if (!context || !context->map) {
        return;
    }
    const Core::cAnimation& wasp = GetAnimSlot(0);
    // The fade holds a meaningful value only after OnDepleted has set it, so the resting swarm
    // uses full alpha directly.
    int alpha = fleeing ? RoundCoord(fade.current) : 255;
    bool highlight = !fleeing && IsFocusedOrHighlighted();
    IntPoint at = RoundedPosition();
    for (int i = 0; i < DrawnWasps(); ++i) {
        IntPoint point{at.x + RoundCoord(offsets[i].x), at.y + RoundCoord(offsets[i].y)};
        Core::cAnimation::DrawFaded(point, wasp, alpha, 1.0f);
        if (highlight) {
            Core::cAnimation::DrawScaledEx(point, 1.0f, 1.0f, wasp, highlightMode, highlightColor, -1);
        }
    }
    DrawSign(at);
}

} // namespace Map
