/*
 * Runs a small pool of birds, each switching between a timed pause and a flight from one edge to
 * the other. Loading bounds the ranges and arms the first pauses, and PostLoad settles the amount
 * and the scales. UpdateAnimation then moves the flying birds, starts a new pause for one that has
 * left, and calls Launch when a pause runs out. Launch draws all of a flight's random values at
 * once, so Draw only reads the bird's state.
 */
#include "map/objects/fx/Birds.h"

#include "core/stream/BinaryReader.h"
#include "core/stream/BinaryWriter.h"
#include "core/util/Random.h"
#include "engine/ini/Ini.h"
#include "engine/util/FileValue.h"
#include "engine/util/Trig.h"
#include "map/RecordFields.h"
#include "map/RecordValue.h"

#include <algorithm>
#include <cmath>

namespace Fx {

namespace {

// Velocities in the record are pixels per step of this length; Launch divides by it to get pixels
// per ms, so 4 becomes 0.1.
constexpr float kStepMs = 40.0f;

// Between lo and hi by one draw of the game's generator.
float Between(float lo, float hi)
{
    return lo + (hi - lo) * static_cast<float>(RandomNext()) / 32768.0f;
}

void RestartPause(Timer& pause, int lo, int hi)
{
    // A bird's pause is created with the stopped flag, so the flags are cleared before the timer
    // is given its period and restarted.
    pause.flags = 0;
    pause.period = RandomRange(lo, hi);
    RestartTimer(pause);
}

} // namespace

cBirds::Bird& cBirds::BirdAt(int index)
{
    return index >= 0 && index < kBirdCount ? birds[index] : spare;
}

void cBirds::ArmFirstPauses()
{
    // All the birds are armed, not just the first amount of them, since the amount is bounded only
    // later, in PostLoad. The first pauses have their own range; later ones use timeOutMin and
    // timeOutMax.
    for (Bird& bird : birds) {
        RestartPause(bird.pause, startTimeOutMin, startTimeOutMax);
    }
}

void cBirds::DescribeFields(Map::RecordFields& fields)
{
    cObject::DescribeFields(fields);
    fields.Int32("timeOutMin", timeOutMin);
    fields.Int32("timeOutMax", timeOutMax);
    fields.Float("velMin", velMin);
    fields.Float("velMax", velMax);
    fields.Int32("sinPeriodMin", sinPeriodMin);
    fields.Int32("sinPeriodMax", sinPeriodMax);
    fields.Float("sinAmplMin", sinAmplMin);
    fields.Float("sinAmplMax", sinAmplMax);
    fields.Float("animFactorMin", animFactorMin);
    fields.Float("animFactorMax", animFactorMax);
    fields.Int32("startTimeOutMin", startTimeOutMin);
    fields.Int32("startTimeOutMax", startTimeOutMax);
    fields.Int32("amount", amount);
    fields.Int32("firstBirdProbability", firstBirdProbability);
    fields.Float("scaleMin", scaleMin);
    fields.Float("scaleMax", scaleMax);
    if (fields.Loading()) {
        // The first pauses are drawn from the start range, so that range must be bounded before
        // they are armed.
        BoundFields();
        ArmFirstPauses();
    }
}

void cBirds::BoundFields()
{
    constexpr float kMaxSpeed = 1000.0f; // px per step
    // The list holds pointers, so each bounded value is written back to the member itself.
    for (auto [key, value] : {std::pair{"timeOutMin", &timeOutMin}, {"timeOutMax", &timeOutMax},
             {"sinPeriodMin", &sinPeriodMin}, {"sinPeriodMax", &sinPeriodMax},
             {"startTimeOutMin", &startTimeOutMin}, {"startTimeOutMax", &startTimeOutMax}}) {
        Map::BoundPeriod(*this, key, *value);
    }
    velMin = Map::BoundedFloat(*this, "velMin", velMin, -kMaxSpeed, kMaxSpeed, 0.0f);
    velMax = Map::BoundedFloat(*this, "velMax", velMax, -kMaxSpeed, kMaxSpeed, 0.0f);
    Map::BoundFloatOffset(*this, "sinAmplMin", sinAmplMin);
    Map::BoundFloatOffset(*this, "sinAmplMax", sinAmplMax);
    // The factor scales the step's milliseconds: one below 0 would run the wings' timer backwards.
    animFactorMin = Map::BoundedFloat(*this, "animFactorMin", animFactorMin, 0.0f, Map::kMaxScale, 1.0f);
    animFactorMax = Map::BoundedFloat(*this, "animFactorMax", animFactorMax, 0.0f, Map::kMaxScale, 1.0f);
    Map::BoundScale(*this, "scaleMin", scaleMin);
    Map::BoundScale(*this, "scaleMax", scaleMax);
}

void cBirds::PostLoad()
{
    cObject::PostLoad();
    // Every step and draw walks the birds: a record's amount beyond the flock would freeze the level.
    amount = Map::BoundedField(*this, "amount", amount, 0, kBirdCount);
    // The scale members start at 0, so a record that sets none would otherwise shrink its birds to
    // nothing.
    if (scaleMin == 0.0f) {
        scaleMin = 1.0f;
    }
    if (scaleMax == 0.0f) {
        scaleMax = 1.0f;
    }
}

void cBirds::Launch(Bird& bird)
{
    const Map::AnimSlotIndex slot
        = RandomInt(100) < firstBirdProbability ? Map::AnimSlotIndex(0) : Map::AnimSlotIndex(1);
    bird.scale = Between(scaleMin, scaleMax);
    bird.animFactor = Between(animFactorMin, animFactorMax);
    bird.waveHeight = Between(sinAmplMin, sinAmplMax);
    const int wavePeriod = RandomRange(sinPeriodMin, sinPeriodMax);
    const float speed = Between(velMin, velMax) / kStepMs;
    const bool fromRight = RandomInt(100) < 50;
    // The height is a whole pixel from 100 to 668, and the wave swings the bird around it.
    bird.y = 100.0f + std::nearbyintf(static_cast<float>(RandomNext()) / 32767.0f * 568.0f);
    bird.x = fromRight ? kRightEdge : kLeftEdge;
    bird.speed = fromRight ? -speed : speed;
    bird.wave.Set(wavePeriod, 0.0f, kFullTurn);
    bird.wave.Restart();
    // Each bird keeps its own copy of the slot's animation, so its flip flag and clock do not
    // disturb the other birds.
    bird.animation = GetAnimSlot(slot);
    bird.animation.SetFlag(Core::cAnimation::kFlipX, fromRight);
    bird.animation.SetTime(0);
    bird.flying = 1;
}

void cBirds::UpdateAnimation(int ms)
{
    // The limit by kBirdCount also covers an amount that PostLoad has not bounded yet; without it
    // the extra indices would all move the one spare bird.
    for (int i = 0; i < std::min(amount, kBirdCount); ++i) {
        Bird& bird = BirdAt(i);
        bool gone = false;
        if (bird.flying) {
            bird.x += static_cast<float>(ms) * bird.speed;
            // Only the edge ahead is tested, as the bird starts exactly on the other one. At 0.1
            // px per ms the 1224 px between them take about 12 seconds.
            if ((bird.speed > 0.0f && bird.x > kRightEdge) || (bird.speed <= 0.0f && bird.x < kLeftEdge)) {
                bird.flying = 0;
                gone = true;
            } else {
                bird.wave.UpdateLooping(ms);
                // The product can pass the range of int for a long step and a large factor, where
                // a plain cast would be undefined.
                const int step = SaturatedInt(std::nearbyintf(static_cast<float>(ms) * bird.animFactor));
                if (bird.animation.clock.Update(step) && bird.animation.HasFlag(Core::cAnimation::kLoop)) {
                    bird.animation.SetTime(0);
                }
            }
        }
        // The pause is advanced before a departed bird restarts it, so this step's ms are not
        // taken off the new pause.
        const bool launch = bird.pause.Update(ms);
        if (gone) {
            RestartPause(bird.pause, timeOutMin, timeOutMax);
        }
        if (launch) {
            Launch(bird);
        }
    }
}

void cBirds::Draw(const Map::DrawContext* context)
{
    if (!context) {
        return;
    }
    for (int i = 0; i < std::min(amount, kBirdCount); ++i) {
        Bird& bird = BirdAt(i);
        const FloatPoint at{
            std::nearbyintf(bird.x) + static_cast<float>(context->offsetX),
            std::nearbyintf(bird.y + std::sin(bird.wave.current) * bird.waveHeight)
                + static_cast<float>(context->offsetY),
        };
        Core::cAnimation::DrawRotatedScaled(at, bird.scale, bird.scale, bird.animation, 0.0f);
    }
}

} // namespace Fx
