/*
 * Adds the ending of a dug-up treasure to the bonus. OnDepleted starts two interpolations of equal
 * length: UpdateAnimation uses rise to lift the find, and Update uses fade to time its removal.
 * Draw lays the fading find over the bonus's own picture.
 */
#include "map/objects/Treasure.h"

#include "core/events/EventManager.h"
#include "core/stream/BinaryReader.h"
#include "core/stream/BinaryWriter.h"
#include "engine/ini/Ini.h"
#include "map/RecordFields.h"
#include "map/objects/BonusMotion.h"

#include <cmath>

namespace Map {

namespace {

constexpr int kSlotRising = 1;
constexpr int kSlotFound = 2;
constexpr float kFoundRise = 20.0f;
constexpr const char* kFireEffect = "totemFire";

} // namespace

cTreasure::cTreasure()
{
    // Both stay stopped until OnDepleted, since the end of the fade removes the treasure.
    rise.timer.Stop();
    fade.timer.Stop();
}

void cTreasure::DescribeFields(RecordFields& fields)
{
    cBonus::DescribeFields(fields);
    fields.Int32("quest", quest);
    fields.Flag8("fx", fx);
}

void cTreasure::PostLoad()
{
    // No bonus set-up: a treasure has no pick animation, appear effect or lifetime.
    if (fx) {
        SetAttachedEffect(CopyNamedEffect(kFireEffect));
        PlaceEffect();
    }
}

bool cTreasure::OnDepleted()
{
    if (quest > 0 && Game::EventManager) {
        Game::EventRecord event(Game::EV_SHOW_QUEST);
        event.valueA = quest;
        Game::EventManager->Post(event);
    }
    found = 1;
    riseAmplitude = kFoundRise;
    // The phase runs from 0 to about a quarter turn (0.000785 * 2000 = 1.57), so the find rises
    // quickly and slows towards the top.
    rise.Set(kRiseMs, 0.0f, kRisePhaseEnd);
    rise.rate = kRiseRate;
    rise.Restart();
    fade.Set(kFadeMs, 255.0f, 0.0f);
    fade.rate = kFadeRate;
    fade.Restart();
    return true;
}

void cTreasure::UpdateAnimation(int ms)
{
    if (IsRunning(rise)) {
        bool ended = AdvanceOnce(rise, ms);
        // The sine goes from 0 to 1, which moves the slot from y = -20 to y = -40.
        GetAnimDelta(kSlotRising).y = -RoundCoord(std::sin(rise.current) * riseAmplitude) - 20;
        if (ended) {
            rise.timer.Stop();
        }
    }
    cBonus::UpdateAnimation(ms);
}

bool cTreasure::Update(int ms)
{
    if (AdvanceOnce(fade, ms)) {
        // The base update below still uses the object, so Remove must not destroy it on the spot.
        Remove();
    }
    return cBonus::Update(ms);
}

void cTreasure::Draw(const DrawContext* context)
{
    cBonus::Draw(context);
    if (!found || !context) {
        return;
    }
    DrawContext faded = *context;
    faded.alpha = RoundCoord(fade.current);
    // The find is drawn over the dug-up base; the order sign and the effect are drawn once only.
    int current = currentAnimation;
    // The slot index is swapped directly and put back afterwards; otherwise the next frame would
    // draw the base from the find's slot.
    for (int slot : {kSlotRising, kSlotFound}) {
        currentAnimation = slot;
        cObject::Draw(&faded);
    }
    currentAnimation = current;
}

} // namespace Map
