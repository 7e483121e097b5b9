/*
 * Runs the factory from its opening to the launch gathering, with stage counting the finished
 * parts. OnBuilt closes it for orders, and the first worker to arrive opens it. From then on
 * BeginOperation takes the payment, OnWorkerArrived starts the work, and OnOperationDone raises
 * stage and sets up the next part. At stageMax orders close again, and arrivals are counted
 * against the summoned workers until all are there.
 */
#include "map/objects/Plant.h"

#include "core/debug/TestFlags.h"
#include "core/events/EventManager.h"
#include "core/stream/BinaryReader.h"
#include "core/stream/BinaryWriter.h"
#include "engine/debug/ErrorLog.h"
#include "engine/ini/Ini.h"
#include "gamedata/ResourceKind.h"
#include "map/RecordFields.h"
#include "map/objects/PersonAnimSets.h"
#include "map/objects/PositionedEvent.h"

namespace Map {

namespace {

constexpr const char* kFocusMarker = "focusMarker";

// A negative count is logged and becomes 0; 0 and above pass unchanged.
int CheckedStageMax(int value, const char* name)
{
    if (value >= 0) {
        return value;
    }
    dbgPrintf("[cPlant] %s: stageMax %d refused, read as 0\n", name, value);
    return 0;
}

} // namespace

cPlant::cPlant()
{
    isBreak = 0;
}

void cPlant::DescribeFields(RecordFields& fields)
{
    cBuilding::DescribeFields(fields);
    fields.Flag8("isBaloon", isBaloon);
    fields.Int32("stageMax", stageMax);
    // Checked only on loading, right after the value is read; saving writes the member as it
    // stands.
    if (fields.Loading()) {
        stageMax = CheckedStageMax(stageMax, name.c_str());
    }
    fields.Flag8("isShip", isShip);
}

void cPlant::OnBuilt(bool loaded)
{
    cBuilding::OnBuilt(loaded);
    built = 1;
    // With the test flag set the factory takes orders at once, without waiting for a first
    // arrival.
    if (TestFlags[Game_Map_Plant_Test]) {
        ordersDisabled = 0;
        SetChildHidden(GetHintChildName(), false);
    } else {
        ordersDisabled = 1;
        HideHintWhenFocused();
    }
}

// Only summons after the last part count, because OnGatheringArrival compares its arrivals with
// this number.
void cPlant::OnEvent(const Game::EventRecord& event)
{
    // Counted before the subject object's handling, which closes every object for orders.
    if (event.type == Game::EV_WORKER_SUMMONED && stage >= stageMax && built) {
        ++summoned;
    }
    cBuilding::OnEvent(event);
}

bool cPlant::OnWorkerArrived(int workerId)
{
    if (workerId == -1) {
        return false;
    }
    // The school's student opens the factory.
    if (ordersDisabled && stage == 0) {
        ordersDisabled = 0;
        SetChildHidden(GetHintChildName(), false);
        return true;
    }
    SetChildHidden(GetHintChildName(), true);
    if (!Game::EventManager) {
        return false;
    }
    if (stage >= stageMax) {
        OnGatheringArrival();
        return true;
    }
    // Only the worker this part waits for starts it.
    if (operation.state != Game::WorkerOperation::STATE_WORKER_ON_WAY
        || operation.FirstWorker() != workerId) {
        return false;
    }
    // The script is stretched over the operation's time, and a ship uses a state of its own.
    workerOperationScript.Play(
        isShip ? "WorkerOperation2" : "WorkerOperation", operationTable.Time(Game::OPERATION_GET_RESOURCE));
    soundScript.Play(1, RoundCoord(x), 0);
    FocusSounds(this);
    Game::EventRecord started(Game::EV_PART_STARTED);
    // The index of the part being started, counted from 0, since stage rises only when the work is
    // done.
    started.valueA = stage;
    Game::EventManager->Post(started);
    return cBuilding::OnWorkerArrived(workerId);
}

void cPlant::OnGatheringArrival()
{
    // With three workers summoned, the first two arrivals only count and the third posts the
    // event. gatheredAll keeps a later arrival from posting it again, and also ends the drawing of
    // the vehicle.
    ++gathered;
    // The workers actually sent, not the barn's count: one without a path never comes.
    if (gatheredAll || gathered < summoned) {
        return;
    }
    gatheredAll = 1;
    Game::EventManager->Post(Game::EventRecord(Game::EV_ALL_WORKERS_GATHERED));
}

int cPlant::BeginOperation(bool byPlayer)
{
    int result = cBuilding::BeginOperation(byPlayer);
    // The base class goes first with its own operations. Only its busy answer, in the normal state
    // and for an order by the player, leaves room for a paid part.
    if (result != BeginBusy || state != BuildingNormal || !byPlayer) {
        return result;
    }
    if (!CanAfford(Game::OPERATION_GET_RESOURCE)) {
        return BeginRefused;
    }
    const Game::ResourceSet& cost = operationTable.Cost(Game::OPERATION_GET_RESOURCE);
    // The worker carries water if the part costs any, otherwise a bag. It is hidden while working
    // and walks back with empty hands.
    operation.walkAnimation = cost[Game::RES_WATER] <= 0 ? SetMoveWithBag : SetMoveWithWater;
    operation.workAnimation = SetNone;
    operation.returnAnimation = SetMove;
    return PayAndStart(Game::OPERATION_GET_RESOURCE) ? BeginStarted : BeginRefused;
}

bool cPlant::OnOperationDone()
{
    // A change of state in the base call means that the finished operation was the building's own,
    // such as a repair, and no part was made.
    int before = state;
    cBuilding::OnOperationDone();
    if (state != before) {
        return false;
    }
    ++stage;
    if (stage >= stageMax) {
        ordersDisabled = 1;
        HideHintWhenFocused();
    }
    // Looks one part ahead: with stageMax 4, finishing the third part makes stage 3, and the
    // fourth then costs 15 cotton and nothing else. This replaces the whole cost entry, not just
    // its cotton.
    if (stage + 1 == stageMax && (isBaloon || isShip)) {
        Game::ResourceSet lastPart;
        lastPart[Game::RES_COTTON] = kLastPartCotton;
        operationTable.costs[Game::OPERATION_GET_RESOURCE] = lastPart;
    }
    if (!ordersDisabled) {
        SetChildHidden(GetHintChildName(), false);
    }
    if (Game::EventManager) {
        Game::EventRecord produced = PositionedEvent(Game::EV_PART_PRODUCED, *this);
        produced.objectId = id;
        // 1 tells the listeners that this was the last part, 0 that more follow.
        produced.valueA = stage == stageMax ? 1 : 0;
        Game::EventManager->Post(produced);
    }
    return true;
}

bool cPlant::Update(int ms)
{
    workerOperationScript.Update(ms);
    return cBuilding::Update(ms);
}

void cPlant::Draw(const DrawContext* context)
{
    // Drawn twice: first the building itself, then the vehicle's animation for the current stage.
    // The animation goes back to 0 afterwards, so that the next frame's first pass shows the
    // building again.
    cBuilding::Draw(context);
    if (!built || gatheredAll) {
        return;
    }
    // The parts made so far are the animations of slots 1 .. stageMax.
    SetCurrentAnimation(stage + 1);
    cBuilding::Draw(context);
    SetCurrentAnimation(0);
}

int cPlant::GetOperationStatus()
{
    int status = cBuilding::GetOperationStatus();
    // The cost of a part matters only where the base class sees no obstacle; any other answer of
    // its own stands.
    if (status != kOperationReady || state != BuildingNormal) {
        return status;
    }
    return CanAfford(Game::OPERATION_GET_RESOURCE) ? kOperationReady : kOperationLacking;
}

bool cPlant::CheckCost(Game::ResourceSet& gain, Game::ResourceSet& cost)
{
    if (!cBuilding::CheckCost(gain, cost)) {
        return false;
    }
    return FillOperationCost(Game::OPERATION_GET_RESOURCE, cost, true);
}

void cPlant::OnFocusLeave(IntPoint)
{
    SetChildHidden(kFocusMarker, true);
}

void cPlant::SetSupportPoint(IntPoint point, char key)
{
    // The digit keys preview a stage in the editor: '1' shows stage 0 and '3' stage 2, while '0'
    // gives -1, which makes Draw use animation 0.
    if (key >= '0' && key <= '9') {
        stage = key - '0' - 1;
    }
    cBuilding::SetSupportPoint(point, key);
}

bool cPlant::NeedsWorkerFromBarn()
{
    return true;
}

bool cPlant::HintShowsGain()
{
    return orderPending != 0;
}

} // namespace Map
