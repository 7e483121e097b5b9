/*
 * Runs a chest through a fixed sequence in Update: appear, wait closed for a worker, open, show a
 * diamond, then post its score and leave the map. PostLoad starts the sequence and OnDepleted
 * moves a collected chest on to opening. The timed states share one stateTimer, so its period has
 * to be set before each restart.
 */
#include "map/objects/BonusChest.h"

#include "core/anim/AnimationManager.h"
#include "core/events/EventManager.h"
#include "core/util/Random.h"
#include "engine/ini/Ini.h"
#include "map/objects/BonusMotion.h"
#include "map/objects/PositionedEvent.h"

namespace Map {

cBonusChest::cBonusChest()
{
    diamond.clock.Stop();
    rise.timer.Stop();
    fade.timer.Stop();
    fade.timer.SetFlag(Timer::kHold, true);
}

void cBonusChest::PostLoad()
{
    cBonus::PostLoad();
    stateTimer.period = anims[kSlotAppear].Period();
    RestartTimer(stateTimer);
    chestState = Appearing;
    ordersDisabled = 1;
    HideHintWhenFocused();
}

bool cBonusChest::CheckCost(Game::ResourceSet& gain, Game::ResourceSet& cost)
{
    return cSubjectObject::CheckCost(gain, cost);
}

// cBonus::OnDepleted is not called, because the chest has to stay on the map until its diamond has
// been shown.
bool cBonusChest::OnDepleted()
{
    SetCurrentAnimation(kSlotOpen);
    ordersDisabled = 1;
    stateTimer.period = anims[kSlotOpen].Period();
    RestartTimer(stateTimer);
    RestartTimer(diamondDelay);
    chestState = Opening;
    return true;
}

void cBonusChest::ShowDiamond()
{
    const char* section = Diamonds[RandomInt(kDiamondCount)];
    const char* animationName = iniGetString(kBonusesFile, section, "anim0", "");
    if (const Core::cAnimation* prototype = Core::AnimationManager().Get(animationName)) {
        diamond.Assign(*prototype);
        diamond.SetTime(0);
    } else {
        diamond.Release();
    }
    diamondScore = iniGetInt(kBonusesFile, section, "score", 0);
    fade.Set(kShowMs, 0.0f, 255.0f);
    fade.Restart();
    // The rise spans the rest of the opening plus the showing: with 500 ms of opening left, the 30
    // pixels take 1000 ms, while the fade-in takes 500.
    int remaining = stateTimer.IsStopped() ? 0 : stateTimer.period - stateTimer.value;
    rise.Set(remaining + kShowMs, 0.0f, kRisePixels);
    rise.Restart();
}

bool cBonusChest::Update(int ms)
{
    switch (chestState) {
    case Appearing:
        if (stateTimer.Update(ms)) {
            SetCurrentAnimation(kSlotClosed);
            ordersDisabled = 0;
            chestState = Closed;
        }
        break;
    case Opening:
        // The delay advances only in this state, so the open animation has to last at least 300 ms
        // for the diamond to appear.
        if (diamondDelay.Update(ms)) {
            ShowDiamond();
        }
        if (stateTimer.Update(ms)) {
            stateTimer.period = kShowMs;
            RestartTimer(stateTimer);
            chestState = Showing;
        }
        break;
    case Showing:
        if (stateTimer.Update(ms)) {
            if (Game::EventManager) {
                Game::EventRecord event = PositionedEvent(Game::EV_BONUS_SCORE, *this);
                event.objectId = id;
                event.typeKey = typeKey;
                event.valueA = diamondScore;
                Game::EventManager->Post(event);
            }
            Remove();
        }
        break;
    default:
        break;
    }
    // The constructor stops both, so these calls change nothing until ShowDiamond restarts them.
    AdvanceOnce(fade, ms);
    AdvanceOnce(rise, ms);
    return cBonus::Update(ms);
}

void cBonusChest::UpdateAnimation(int ms)
{
    cBonus::UpdateAnimation(ms);
    if (diamond.clock.Update(ms) && diamond.HasFlag(Core::cAnimation::kLoop)) {
        diamond.SetTime(0);
    }
}

void cBonusChest::Draw(const DrawContext* context)
{
    if (chestState != Showing) {
        cBonus::Draw(context);
    }
    if (!context || !context->map || !diamond.sprite) {
        return;
    }
    const IntPoint* found = FindAnimDelta(currentAnimation);
    if (!found) {
        return;
    }
    IntPoint delta = *found;
    IntPoint at{RoundCoord(x) + context->offsetX + delta.x,
        RoundCoord(y) + context->offsetY + delta.y - static_cast<int>(rise.current)};
    // AdvanceOnce adds whole steps and can pass the end value: a 500 ms fade in 16 ms steps stops
    // after 512 ms, at about 261.
    float alpha = fade.current < 0.0f ? 0.0f : (fade.current > 255.0f ? 255.0f : fade.current);
    Core::cAnimation::DrawFaded(at, diamond, static_cast<int>(alpha), 1.0f);
}

} // namespace Map
