/*
 * Steps a ship through its building, launch and voyage, driven by events. Produced parts advance
 * the animation slot, the gathering of the workers starts the launch, and the launch timer's end
 * switches to sailing in Update. Draw picks its way of drawing from the same state and from
 * whether the rocking timer runs.
 */
#include "map/objects/Ship.h"

#include "core/events/EventIds.h"
#include "core/events/EventManager.h"
#include "core/events/EventRecord.h"
#include "core/stream/BinaryReader.h"
#include "core/stream/BinaryWriter.h"
#include "engine/ini/Ini.h"
#include "map/RecordFields.h"
#include "map/RecordValue.h"

#include <cmath>

namespace Map {

cShip::cShip() = default;

void cShip::DescribeFields(RecordFields& fields)
{
    cObject::DescribeFields(fields);
    fields.Int32("targetX", targetX);
    fields.Int32("targetY", targetY);
    if (fields.Loading()) {
        BoundOffset(*this, "targetX", targetX);
        BoundOffset(*this, "targetY", targetY);
    }
}

void cShip::NextSlot()
{
    SetCurrentAnimation(currentAnimation + 1);
}

void cShip::OnEvent(const Game::EventRecord& event)
{
    cObject::OnEvent(event);
    if (event.type == Game::EV_PART_PRODUCED) {
        // A part event with valueA set only reports the departure; it must not advance the slot.
        if (event.valueA) {
            Game::PostEvent(Game::EventRecord(Game::EV_SHIP_DEPARTED));
            return;
        }
        NextSlot();
        // From the third part on the hull floats.
        if (currentAnimation == kRockingSlot) {
            // From slot 0, the third part brings slot 3 and starts the rocking; the equality keeps
            // other slots from restarting it.
            rocking.Set(kRockPeriodMs, kRockAmplitude, 0.0f, kRockTurn);
            rocking.Restart();
        }
    } else if (event.type == Game::EV_ALL_WORKERS_GATHERED) {
        NextSlot();
        // Read after NextSlot, since the timer needs the length of the launch animation and not of
        // the slot before it.
        const Core::cAnimation* launch = CurrentSlot();
        launchTimer.period = launch ? launch->Period() : 0;
        RestartTimer(launchTimer);
        state = Launching;
    }
}

bool cShip::Update(int ms)
{
    if (state == Launching && launchTimer.Update(ms)) {
        state = Sailing;
        Game::PostEvent(Game::EventRecord(Game::EV_SHIP_BUILT));
    }
    if (state == Sailing) {
        // The way is measured anew from the rounded position at each step: a target 30 right and
        // 40 down is 50 away, so x grows by 0.6 and y by 0.8.
        IntPoint at = RoundedPosition();
        float dx = static_cast<float>(targetX - at.x);
        float dy = static_cast<float>(targetY - at.y);
        float length = std::sqrt(dx * dx + dy * dy);
        // A pixel a step whatever the step's length; at the target the way is (0, 0).
        if (length > 0.0f) {
            x += dx / length;
            y += dy / length;
        }
    }
    rocking.angle.UpdateLooping(ms);
    return false;
}

void cShip::Draw(const DrawContext* context)
{
    if (!context) {
        return;
    }
    const Core::cAnimation* current = CurrentSlot();
    if (!current) {
        return;
    }
    // Tested before the rocking, whose timer may still run, so that the sailing ship holds the
    // last launch frame unturned.
    if (state == Sailing) {
        Core::cAnimation::DrawFrame(RoundedPosition(), *current, current->FrameCount() - 1);
        return;
    }
    if (state == Launching || rocking.angle.timer.IsStopped()) {
        cObject::Draw(context);
        return;
    }
    IntPoint at = RoundedPosition();
    FloatPoint centre{static_cast<float>(at.x), static_cast<float>(at.y)};
    Core::cAnimation::DrawRotatedScaled(centre, 1.0f, 1.0f, *current, rocking.Sample());
}

} // namespace Map
