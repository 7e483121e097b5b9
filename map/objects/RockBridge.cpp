/*
 * Raises a bridge in timed stages. Fire events are counted until enough are lit, then
 * StartRising() arms stateTimer, and its expiries in Update() lead through Settling to Standing.
 * UpdateAnimation() moves the fade and the overlay frames, which Draw() lays over the ordinary
 * object picture; both choose the overlay by state.
 */
#include "map/objects/RockBridge.h"

#include "core/events/EventIds.h"
#include "core/events/EventRecord.h"
#include "core/stream/BinaryReader.h"
#include "core/stream/BinaryWriter.h"
#include "engine/ini/Ini.h"
#include "map/RecordFields.h"

namespace Map {

namespace {

void SetInterpolator(Interpolator& value, int period, float from, float to, float rate)
{
    value.timer.period = period;
    value.from = from;
    value.to = to;
    value.current = from;
    value.rate = rate;
    RestartTimer(value.timer);
}

void Advance(Interpolator& value, int ms)
{
    // A stopped timer freezes the value; the target in `to` is not consulted here.
    if (!value.timer.IsStopped()) {
        value.current += value.rate * static_cast<float>(ms);
        value.timer.Update(ms);
    }
}

} // namespace

cRockBridge::cRockBridge()
{
    flags &= ~Operable;
}

void cRockBridge::DescribeFields(RecordFields& fields)
{
    cObject::DescribeFields(fields);
    fields.Int32("firesMax", firesMax);
}

void cRockBridge::OnEvent(const Game::EventRecord& event)
{
    cObject::OnEvent(event);
    if (event.type != Game::EV_FIRE_LIT) {
        return;
    }
    ++litCount;
    if (litCount >= firesMax) {
        StartRising();
    }
}

void cRockBridge::StartRising()
{
    SetCurrentAnimation(kRisingSlot);
    // The stage lasts as long as the slot's own animation, while the fade below runs for kRiseMs.
    stateTimer.period = GetAnimSlot(kRisingSlot).Period();
    RestartTimer(stateTimer);
    SetInterpolator(scale, kRiseMs, kOverlayScale, kOverlayScale, 0.0f);
    // The rate is 255 / 3000 = 0.085 per ms, so after 1500 ms alpha stands at 127.5.
    SetInterpolator(alpha, kRiseMs, 0.0f, 255.0f, 255.0f / kRiseMs);
    GetAnimSlot(kRisingOverlaySlot).SetTime(0);
    state = Rising;
}

void cRockBridge::UpdateAnimation(int ms)
{
    cObject::UpdateAnimation(ms);
    if (state == Rising) {
        Advance(scale, ms);
        Advance(alpha, ms);
        GetAnimSlot(kRisingOverlaySlot).AdvanceLooping(ms);
    } else if (state == Settling) {
        GetAnimSlot(kSettlingSlot).AdvanceLooping(ms);
    }
}

bool cRockBridge::Update(int ms)
{
    if (!stateTimer.Update(ms)) {
        return false;
    }
    if (state == Rising) {
        SetCurrentAnimation(kSettlingSlot);
        stateTimer.period = GetAnimSlot(kSettlingSlot).Period();
        RestartTimer(stateTimer);
        GetAnimSlot(kSettlingSlot).SetTime(0);
        state = Settling;
    } else if (state == Settling) {
        SetCurrentAnimation(kStandingSlot);
        // The obstacle goes only when the settling animation has run out, so nobody is let across
        // a moving bridge.
        flags &= ~Obstacle;
        state = Standing;
        ClearObstacle();
        RevealFogArea(0, 0);
    }
    return false;
}

void cRockBridge::Draw(const DrawContext* context)
{
    if (!context) {
        return;
    }
    cObject::Draw(context);
    // The rising overlay's offset places the settling picture too.
    IntPoint delta = GetAnimDelta(kRisingOverlaySlot);
    IntPoint at{RoundCoord(x) + context->offsetX + delta.x, RoundCoord(y) + context->offsetY + delta.y};
    if (state == Rising) {
        Core::cAnimation::DrawFaded(
            at, GetAnimSlot(kRisingOverlaySlot), RoundCoord(alpha.current), scale.current);
    } else if (state == Settling && !HasFlag(Removed)) {
        Core::cAnimation::DrawFaded(at, GetAnimSlot(kSettlingSlot), 255, kOverlayScale);
    }
}

} // namespace Map
