/*
 * Runs the activation of an altar or well, from the order to the lit picture. BeginOperation picks
 * the worker's animations and pays; when the work is done, OnOperationDone closes the object to
 * orders, posts the event and starts the fade. UpdateAnimation advances that fade, and Draw shows
 * it between the base and top layers.
 */
#include "map/objects/AltarWell.h"

#include "core/events/EventManager.h"
#include "core/stream/BinaryWriter.h"
#include "gamedata/ResourceKind.h"
#include "map/objects/PersonAnimSets.h"
#include "map/objects/PositionedEvent.h"

namespace Map {

namespace {

constexpr int kActivateKind = Game::OPERATION_REPAIR;
constexpr float kFadeRate = 0.255f;

} // namespace

void cAltarWell::WriteChildScript(BinaryWriter& out)
{
    out.WriteString(kChildScript);
}

bool cAltarWell::NeedsWorkerFromBarn()
{
    return true;
}

bool cAltarWell::CheckCost(Game::ResourceSet&, Game::ResourceSet& cost)
{
    return FillOperationCost(kActivateKind, cost, true);
}

int cAltarWell::BeginOperation(bool byPlayer)
{
    if (operation.state != Game::WorkerOperation::STATE_IDLE) {
        return BeginRefused;
    }
    if (!byPlayer) {
        return BeginBusy;
    }
    if (!CanAfford(kActivateKind)) {
        return BeginRefused;
    }
    // One unit of water in the price is enough to send the worker with water instead of a bag.
    bool water = operationTable.Cost(kActivateKind)[Game::RES_WATER] >= 1;
    operation.walkAnimation = water ? SetMoveWithWater : SetMoveWithBag;
    operation.workAnimation = SetGather;
    operation.returnAnimation = SetMove;
    return PayAndStart(kActivateKind) ? BeginStarted : BeginRefused;
}

bool cAltarWell::OnOperationDone()
{
    if (HasFlag(Focused)) {
        SetChildHidden(GetHintChildName(), false);
    }
    ordersDisabled = 1;
    HideHintWhenFocused();
    RevealFogArea(0, 0);
    ClearObstacle();
    Game::EventRecord activated = PositionedEvent(Game::EV_ALTAR_ACTIVATED, *this);
    activated.objectId = id;
    activated.tag = parentTag;
    Game::PostEvent(activated);
    // The fade covers 0 to 255 in 1000 ms: at 0.255 per ms, 500 ms give 127.5.
    fade.timer.period = kFadeMs;
    fade.from = 0.0f;
    fade.to = 255.0f;
    fade.current = 0.0f;
    fade.rate = kFadeRate;
    RestartTimer(fade.timer);
    active = 1;
    return true;
}

void cAltarWell::UpdateAnimation(int ms)
{
    if (!fade.timer.IsStopped()) {
        fade.current += fade.rate * static_cast<float>(ms);
        fade.timer.Update(ms);
    }
    cSubjectObject::UpdateAnimation(ms);
}

void cAltarWell::Draw(const DrawContext* context)
{
    if (!context) {
        return;
    }
    // A copy, because the alpha is changed below and the caller's context is const.
    DrawContext layer = *context;
    SetCurrentAnimation(kBaseSlot);
    cSubjectObject::Draw(&layer);
    if (active) {
        SetCurrentAnimation(kLitSlot);
        if (!fade.timer.IsStopped()) {
            layer.alpha = RoundCoord(fade.current);
        }
        cSubjectObject::Draw(&layer);
    }
    // The top layer stays opaque while the lit one beneath it fades in.
    layer.alpha = 255;
    SetCurrentAnimation(kTopSlot);
    cSubjectObject::Draw(&layer);
}

} // namespace Map
