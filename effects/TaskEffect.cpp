/*
 * Flies up to five effects at once, taking each through two legs with the same flight object.
 * Launch picks a free flight and sets its secondLeg_ to 0; when Update sees that leg end, it sets
 * 1 and fires the same flight again on the loop. Whether a flight is free is read from its motion
 * and particles, not from secondLeg_. Launch does nothing until CreateFlights has filled the
 * array.
 */
#include "effects/TaskEffect.h"

#include "effects/MovingEffect.h"

namespace FxManager {

namespace {

// In radians with 0 pointing up, so about half a turn: particles leave downwards.
constexpr float kFirstLegDirection = 3.14f;
constexpr float kLoopDirection = 1.57f;
constexpr float kLoopSpeed = 0.5f;
constexpr float kLoopSwingX = 1100.0f;
// A negative y fires the flight where it stands: the curve then starts from its start point.
constexpr float kInPlace = -1000.0f;

} // namespace

cTaskEffect::cTaskEffect()
{
    // Anything but 0 keeps Update from starting a loop, so a flight not yet launched needs a value
    // other than 0.
    secondLeg_.fill(-1);
}

cTaskEffect::~cTaskEffect() = default;

void cTaskEffect::CreateFlights(const char* iniFile, const char* section)
{
    DestroyFlights();
    for (auto& flight : flights_) {
        flight = std::make_unique<cBezierEffect>();
        flight->SetControlPoint({0.0f, 0.0f});
        flight->Load(iniFile, section);
    }
}

void cTaskEffect::DestroyFlights()
{
    for (auto& flight : flights_) {
        flight.reset();
    }
}

bool cTaskEffect::IsBusy(int i) const
{
    // A flight launched in this step has no particle yet: its own flight marks it busy.
    return flights_[i] && (flights_[i]->IsMoving() || flights_[i]->HasParticles());
}

void cTaskEffect::Launch(FloatPoint from, FloatPoint to)
{
    for (int i = 0; i < kFlights; ++i) {
        if (!flights_[i] || IsBusy(i)) {
            continue;
        }
        cBezierEffect& flight = *flights_[i];
        // Arms the loop: Update starts it only from 0.
        secondLeg_[i] = 0;
        legs_[i] = {from, to};
        flight.SetStart(from);
        flight.SetEnd(to);
        flight.SetControlPoint({0.0f, 0.0f});
        if (cParticleSystem* emitter = flight.Emitter()) {
            emitter->info.direction = kFirstLegDirection;
        }
        flight.SetSpeed(1.0f);
        flight.FireAt(0.0f, kInPlace);
        return;
    }
}

void cTaskEffect::Update(float dt)
{
    for (int i = 0; i < kFlights; ++i) {
        if (!flights_[i]) {
            continue;
        }
        cBezierEffect& flight = *flights_[i];
        // The flight's Update stands first so that it runs on both legs; with the operands swapped
        // the loop would stand still.
        if (flight.Update(dt) == 0 || secondLeg_[i] != 0) {
            continue;
        }
        secondLeg_[i] = 1;
        const FloatPoint pad = legs_[i].to;
        // Start and end coincide, so the control point alone opens the curve. For a pad at (60,
        // 400) it is (1100, 400), level with the pad.
        flight.SetStart(pad);
        flight.SetEnd(pad);
        flight.SetControlPoint({kLoopSwingX, pad.y});
        flight.SetSpeed(kLoopSpeed);
        if (cParticleSystem* emitter = flight.Emitter()) {
            emitter->info.direction = kLoopDirection;
        }
        flight.FireAt(0.0f, kInPlace);
    }
}

void cTaskEffect::StopFlights()
{
    for (int i = 0; i < kFlights; ++i) {
        if (!flights_[i]) {
            continue;
        }
        // Both calls are needed: IsBusy holds a flight while it moves or has particles.
        flights_[i]->Halt();
        flights_[i]->Stop(true);
        // Keeps Update from taking the halted first leg for a finished one and firing the loop.
        secondLeg_[i] = 1;
    }
}

void cTaskEffect::DrawFlights()
{
    for (const auto& flight : flights_) {
        if (flight) {
            flight->Draw();
        }
    }
}

} // namespace FxManager
