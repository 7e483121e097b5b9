/*
 * Takes the balloon from its assembly to its flight. The gathered event shows it in state 1; from
 * then on Update calls Assemble first, to step through the slots and start the rise, and then
 * advances the movement. One interpolator, move, serves y while rising and x while drifting, so
 * state tells which coordinate it holds.
 */
#include "map/objects/Baloon.h"

#include "core/events/EventIds.h"
#include "core/events/EventManager.h"
#include "core/events/EventRecord.h"
#include "map/objects/PositionedEvent.h"

namespace Map {

namespace {

// The assembly runs through slots 0, 1 and 2 in states 1, 2 and 3.
constexpr int kAssembling = 1;
constexpr int kLastAssemblyState = 3;

bool Ended(const Core::cAnimation& animation)
{
    return animation.clock.IsStopped();
}

} // namespace

cBaloon::cBaloon()
{
    flags |= Hidden;
}

void cBaloon::OnEvent(const Game::EventRecord& event)
{
    cObject::OnEvent(event);
    if (event.type == Game::EV_PART_PRODUCED && event.valueA) {
        Game::PostEvent(Game::EventRecord(Game::EV_BALOON_DEPARTED));
    } else if (event.type == Game::EV_ALL_WORKERS_GATHERED) {
        state = kAssembling;
        SetCurrentAnimation(0);
        SetHidden(false);
    }
}

// Each finished slot leads to the next: state 1 with slot 0 becomes state 2 with slot 1, then
// state 3 with slot 2, whose end starts the rise. Leaving state 3 there posts the built event once
// per assembly.
void cBaloon::Assemble()
{
    if (state >= kAssembling && state < kLastAssemblyState) {
        const Core::cAnimation* current = CurrentSlot();
        if (current && Ended(*current)) {
            SetCurrentAnimation(currentAnimation + 1);
            ++state;
        }
    } else if (state == kLastAssemblyState && Ended(GetAnimSlot(2))) {
        int from = RoundCoord(y);
        // Up is towards smaller y: from 600 the balloon climbs to 400.
        move.Set(kRiseMs, static_cast<float>(from), static_cast<float>(from - kRiseHeight));
        move.Restart();
        state = Rising;
        Game::PostEvent(PositionedEvent(Game::EV_BALOON_BUILT, *this));
    }
}

bool cBaloon::Update(int ms)
{
    Assemble();
    if (!move.timer.IsStopped()) {
        move.current += move.rate * static_cast<float>(ms);
        if (move.timer.Update(ms) && state == Rising) {
            int from = RoundCoord(x);
            move.Set(kDriftMs, static_cast<float>(from), static_cast<float>(from + kDriftWidth));
            move.Restart();
            bob.Set(kBobPeriodMs, kBobAmplitude, 0.0f, kBobTurn);
            bob.Restart();
            // Has to change together with move, or the new x values would be written to y below.
            state = Drifting;
        }
    }
    if (state == Rising) {
        y = move.current;
    } else if (state == Drifting) {
        x = move.current;
    }
    bob.angle.UpdateLooping(ms);
    return false;
}

void cBaloon::Draw(const DrawContext* context)
{
    if (state != Rising && state != Drifting) {
        cObject::Draw(context);
        return;
    }
    if (!context) {
        return;
    }
    IntPoint at = RoundedPosition();
    at.x += context->offsetX;
    // The bob shifts only the picture; y itself stays unchanged.
    at.y += context->offsetY + RoundCoord(bob.Sample());
    if (const Core::cAnimation* current = CurrentSlot()) {
        Core::cAnimation::DrawFrame(at, *current, current->FrameCount() - 1);
    }
}

} // namespace Map
