/*
 * Trades a cost for an amount of one resource by way of a worker, and varies the object's
 * animation on a timer. BeginOperation takes the payment when the order is given, and
 * OnWorkerArrived hands the goods over once the worker gets there. The animation runs apart from
 * this: PostLoad starts idleTimer, and UpdateAnimation sets it again each time it runs out.
 */
#include "map/objects/MoneyChanger.h"

#include "core/events/EventManager.h"
#include "core/stream/BinaryReader.h"
#include "core/stream/BinaryWriter.h"
#include "core/util/Random.h"
#include "engine/ini/Ini.h"
#include "gamedata/ResourceIo.h"
#include "map/RecordFields.h"
#include "map/objects/PersonAnimSets.h"
#include "map/objects/PositionedEvent.h"
#include "map/objects/ResourceCarryAnimSet.h"
#include "map/objects/ResourceFields.h"

namespace Map {

namespace {

constexpr int kExchangeKind = Game::OPERATION_GET_RESOURCE;
constexpr int32_t kVariantBit = 1 << 30;

// What a load leaves of a kind read from a map record: anything outside the table is none.
int CheckedKind(int kind)
{
    return Game::IsResourceKind(kind) ? kind : Game::kNoResource;
}

} // namespace

void cMoneyChanger::DescribeFields(RecordFields& fields)
{
    cSubjectObject::DescribeFields(fields);
    ResourceAmountField(
        fields, resource, resourceValue, [](int kind) { return CheckedKind(kind); },
        NoResourceSaved::Omitted);
    fields.IniConstant("childScript", kChildScript);
}

void cMoneyChanger::WriteChildScript(BinaryWriter& out)
{
    out.WriteString(kChildScript);
}

void cMoneyChanger::PostLoad()
{
    // The wait is a whole number of loops, so the idle animation is not cut off midway: a 500 ms
    // loop and a draw of 3 give 1500 ms.
    idleTimer.period = GetAnimSlot(kIdleSlot).Period() * RandomInt(kIdleLoopsDrawn);
    RestartTimer(idleTimer);
}

void cMoneyChanger::UpdateAnimation(int ms)
{
    if (idleTimer.Update(ms)) {
        int period = 0;
        // A variant has just finished its single run, so the idle slot takes over again. The two
        // branches alternate this way, and a variant is not followed directly by another.
        if (currentAnimation != kIdleSlot) {
            SetCurrentAnimation(kIdleSlot);
            period = GetAnimSlot(kIdleSlot).Period() * RandomInt(kIdleLoopsDrawn);
        } else {
            // Called to move RandomSeed on; its result is not used. Bit 30 of the seed then
            // chooses slot 2 when set and slot 1 when clear.
            RandomNext();
            const AnimSlotIndex variant
                = (RandomSeed & kVariantBit) != 0 ? AnimSlotIndex(2) : AnimSlotIndex(1);
            SetCurrentAnimation(variant.value);
            period = GetAnimSlot(variant).Period();
        }
        idleTimer.period = period;
        RestartTimer(idleTimer);
    }
    cSubjectObject::UpdateAnimation(ms);
}

void cMoneyChanger::Draw(const DrawContext* context)
{
    if (context) {
        cSubjectObject::Draw(context);
    }
}

bool cMoneyChanger::NeedsWorkerFromBarn()
{
    return true;
}

bool cMoneyChanger::IsExchange()
{
    return true;
}

bool cMoneyChanger::CheckCost(Game::ResourceSet& gain, Game::ResourceSet& cost)
{
    // The resource is used as an index into the amounts, so the gain is filled in only for a real
    // kind.
    if (HasOutput()) {
        gain.amounts[resource] = resourceValue;
    }
    return FillOperationCost(kExchangeKind, cost, true);
}

int cMoneyChanger::BeginOperation(bool byPlayer)
{
    if (operation.state != Game::WorkerOperation::STATE_IDLE) {
        return BeginRefused;
    }
    if (!byPlayer) {
        return BeginBusy;
    }
    if (!CanAfford(kExchangeKind)) {
        return BeginRefused;
    }
    // A single unit of water in the cost is enough for the worker to be shown with water;
    // otherwise he carries a bag.
    bool water = operationTable.Cost(kExchangeKind)[Game::RES_WATER] >= 1;
    operation.walkAnimation = water ? SetMoveWithWater : SetMoveWithBag;
    operation.workAnimation = SetTalk;
    operation.returnAnimation = ResourceCarryAnimSet(resource);
    operation.goHome = 1;
    return PayAndStart(kExchangeKind) ? BeginStarted : BeginRefused;
}

bool cMoneyChanger::OnWorkerArrived(int workerId)
{
    // Only the operation's own worker, still on its way, is paid out: not a stale arrival.
    bool ours = workerId != -1 && operation.state == Game::WorkerOperation::STATE_WORKER_ON_WAY
        && operation.FirstWorker() == workerId;
    if (ours) {
        operation.SetWorkerLoad(resource, resourceValue);
        Game::PostEvent(PositionedEvent(Game::EV_RESOURCES_EXCHANGED, *this));
    }
    // The base class comes last because the check above needs the state and worker as they were
    // before the arrival is handled. It is called for other workers' arrivals too.
    return cSubjectObject::OnWorkerArrived(workerId);
}

} // namespace Map
