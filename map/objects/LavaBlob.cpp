/*
 * Runs the putting out of a lava blob as one worker operation. BeginOperation pays, and the
 * worker's arrival starts fadeDelay. When that runs out, Update starts the extinguishing slot
 * together with removalTimer, whose end flags the blob as removed. Draw takes the fade from the
 * clock of that slot, and a stopped clock means a whole blob. OnOperationDone clears active, after
 * which losing the worker no longer cancels the fade.
 */
#include "map/objects/LavaBlob.h"

#include "core/events/EventManager.h"
#include "core/stream/BinaryWriter.h"
#include "engine/ini/Ini.h"
#include "gamedata/ResourceStore.h"
#include "map/RecordFields.h"
#include "map/objects/PersonAnimSets.h"
#include "map/objects/PositionedEvent.h"

#include <algorithm>

namespace Map {

namespace {

constexpr int kPutOutKind = Game::OPERATION_REPAIR;

} // namespace

void cLavaBlob::DescribeFields(RecordFields& fields)
{
    cSubjectObject::DescribeFields(fields);
    fields.IniConstant("childScript", kChildScript);
}

void cLavaBlob::WriteChildScript(BinaryWriter& out)
{
    out.WriteString(kChildScript);
}

bool cLavaBlob::NeedsWorkerFromBarn()
{
    return true;
}

bool cLavaBlob::CheckCost(Game::ResourceSet&, Game::ResourceSet& cost)
{
    // A blob already put out has nothing left to pay for: the answer is true and the cost set
    // stays as it came.
    if (!active) {
        return true;
    }
    return FillOperationCost(kPutOutKind, cost, true);
}

int cLavaBlob::BeginOperation(bool byPlayer)
{
    if (operation.state != Game::WorkerOperation::STATE_IDLE) {
        return BeginRefused;
    }
    // An idle blob answers busy to an order that is not the player's, so only a player's order
    // gets as far as the payment.
    if (!byPlayer) {
        return BeginBusy;
    }
    if (!Game::ResourceStore::Instance() || !CanAfford(kPutOutKind)) {
        return BeginRefused;
    }
    // The three animations are set before PayAndStart, so they are in place when the operation
    // begins.
    operation.walkAnimation = SetMoveWithWater;
    operation.workAnimation = SetPutOutFire;
    operation.returnAnimation = SetMove;
    return PayAndStart(kPutOutKind) ? BeginStarted : BeginRefused;
}

bool cLavaBlob::OnWorkerArrived(int workerId)
{
    bool taken = cSubjectObject::OnWorkerArrived(workerId);
    // An arrival the operation was not waiting for starts no work, so no fade either.
    if (!taken) {
        return false;
    }
    // A work time under the lead fades at once rather than with a negative period.
    fadeDelay.period = std::max(0, operation.duration - kFadeLeadMs);
    // Work of 2000 ms gives a delay of 1700 ms, while work of 200 ms gives 0.
    RestartTimer(fadeDelay);
    Game::PostEvent(PositionedEvent(Game::EV_FIRE_FIGHT_STARTED, *this));
    return true;
}

void cLavaBlob::OnWorkerLost(int workerId)
{
    // Read before the base class handles the loss, since that may change the operation's worker.
    // An id of -1 does not count as a match.
    bool ours = operation.FirstWorker() == workerId && workerId != -1;
    cSubjectObject::OnWorkerLost(workerId);
    // The work was cancelled: the blob burns on, whole, until it is ordered again. Once put out
    // it leaves whatever becomes of the worker.
    if (!ours || !active) {
        return;
    }
    fadeDelay.Stop();
    removalTimer.Stop();
    GetAnimSlot(kExtinguishSlot).clock.Stop();
}

bool cLavaBlob::Update(int ms)
{
    if (fadeDelay.Update(ms)) {
        Core::cAnimation& extinguish = GetAnimSlot(kExtinguishSlot);
        extinguish.SetTime(0);
        // Removal takes the length of the extinguishing animation, so the blob stays for one full
        // run of it.
        removalTimer.period = extinguish.clock.period;
        RestartTimer(removalTimer);
    }
    if (removalTimer.Update(ms)) {
        flags |= Removed;
    }
    return cSubjectObject::Update(ms);
}

void cLavaBlob::UpdateAnimation(int ms)
{
    Core::cAnimation& extinguish = GetAnimSlot(kExtinguishSlot);
    if (extinguish.clock.Update(ms) && extinguish.HasFlag(Core::cAnimation::kLoop)) {
        extinguish.SetTime(0);
    }
    cSubjectObject::UpdateAnimation(ms);
}

void cLavaBlob::Draw(const DrawContext* context)
{
    if (!context) {
        return;
    }
    const Core::cAnimation& extinguish = GetAnimSlot(kExtinguishSlot);
    if (extinguish.clock.IsStopped()) {
        cSubjectObject::Draw(context);
        return;
    }
    DrawContext faded = *context;
    int period = extinguish.clock.period;
    // Alpha falls in a straight line from 255 to 0: 100 ms into a 400 ms animation it is 0.75 *
    // 255, about 191. A period of 0 would divide by zero, so the blob stays opaque then.
    faded.alpha = period == 0
        ? 255
        : RoundCoord(
            (1.0f - static_cast<float>(extinguish.clock.value) / static_cast<float>(period)) * 255.0f);
    cSubjectObject::Draw(&faded);
    // Drawn after the body, so it lies on top, and without the faded context.
    Core::cAnimation::Draw(
        IntPoint{RoundCoord(x) + context->offsetX, RoundCoord(y) + context->offsetY}, extinguish);
}

bool cLavaBlob::OnOperationDone()
{
    active = 0;
    if (Game::EventManager) {
        Game::EventRecord out = PositionedEvent(Game::EV_FIRE_PUT_OUT, *this);
        out.objectId = id;
        out.tag = tag;
        out.typeKey = typeKey;
        Game::EventManager->Post(out);
        if (HasFlag(Obstacle)) {
            ClearObstacle();
        }
        RevealFogArea(0, 0);
    }
    // The blob can still be on the map while removalTimer runs, so further orders are shut off
    // here.
    ordersDisabled = 1;
    HideHintWhenFocused();
    return true;
}

const char* cLavaBlob::GetOperationHintKey()
{
    return operation.state == Game::WorkerOperation::STATE_WORKING ? "#OBJECT_HINT_EXTINQUISHING_FIRE"
                                                                   : nullptr;
}

} // namespace Map
