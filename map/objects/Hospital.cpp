/*
 * Runs two chains that share the patients list. In the first, an ill worker's order sends the
 * orderly out, and the orderly's arrivals, first at the worker and then back at the hospital, hide
 * the worker and then put its id into patients. In the second, the player's order starts a cure
 * that runs on cureTimer and ends in OnOperationDone, which takes one patient out, lets it
 * celebrate and has it sent home when EV_WORKER_JOY_DONE comes back. The ids orderly, fetching and
 * curedWorker are -1 when unset.
 */
#include "map/objects/Hospital.h"

#include "core/events/EventManager.h"
#include "gamedata/ResourceStore.h"
#include "map/Map.h"
#include "map/WorkerServices.h"
#include "map/objects/Person.h"

namespace Map {

namespace {

constexpr int kCureKind = Game::OPERATION_GET_RESOURCE;

} // namespace

cHospital::cHospital()
{
    needsWorkers = 0;
    hospitalScript.hidden = 1;
}

void cHospital::PostLoad()
{
    cBuilding::PostLoad();
    // An orderly already on record is kept, so PostLoad adds no second one.
    if (Game::WorkerDispatch() && orderly == -1) {
        if (cObject* person = Game::WorkerDispatch()->SpawnWorker(GetSupportPosition(0), false)) {
            orderly = person->id;
        }
    }
}

void cHospital::LoadAnimScript(bool clear)
{
    cBuilding::LoadAnimScript(clear);
    if (clear) {
        hospitalScript.Clear();
    }
    if (!workerOperationScript.iniPath.Empty()) {
        FixedString<100> path(workerOperationScript.iniPath.c_str());
        hospitalScript.LoadState(path.c_str(), "WorkerIll");
        hospitalScript.LoadState(path.c_str(), "Shaman");
        hospitalScript.hidden = 1;
    }
}

void cHospital::OnEvent(const Game::EventRecord& event)
{
    cBuilding::OnEvent(event);
    switch (event.type) {
    case Game::EV_ILL_WORKER_ORDERED:
        OnIllWorkerOrdered(event.objectId);
        break;
    case Game::EV_WORKER_ARRIVED:
        if (orderly != -1 && event.objectId == orderly) {
            OnOrderlyArrived(event.otherId);
        }
        break;
    case Game::EV_WORKER_JOY_DONE:
        if (curedWorker != -1 && event.objectId == curedWorker) {
            if (Game::WorkerDispatch()) {
                Game::WorkerDispatch()->SendWorkerHome(curedWorker, kHomeSet, true);
            }
            curedWorker = -1;
        }
        break;
    default:
        break;
    }
}

void cHospital::OnIllWorkerOrdered(int workerId)
{
    // One fetch at a time: an order that comes while fetching is set is dropped, not queued, and
    // so is one for a worker who is already a patient.
    if (orderly == -1 || workerId == -1 || patients.IndexOf(workerId) >= 0 || fetching != -1
        || !Game::WorkerDispatch()) {
        return;
    }
    // Without a path the orderly stays; marking the fetch anyway would block every later order.
    if (Game::WorkerDispatch()->SendWorker(orderly, workerId, kFetchSet)) {
        fetching = workerId;
    }
}

void cHospital::OnOrderlyArrived(int targetId)
{
    if (fetching == -1) {
        return;
    }
    if (targetId == fetching) {
        if (cObject* ill = MainMap ? MainMap->FindObjectById(fetching) : nullptr) {
            ill->SetHidden(true);
        }
        // Update sends the orderly back once this timer elapses.
        RestartTimer(fetchTimer);
        if (Game::WorkerAccess && Game::WorkerAccess->HasWorker(orderly)) {
            Game::WorkerAccess->SetAnimationSet(orderly, kPickUpSet);
            Game::WorkerAccess->StartWork(orderly, kFetchMs);
        }
    } else if (targetId == id) {
        // The id joins patients only now, with the orderly back, so a cure can't start on a worker
        // still being carried; clearing fetching lets the next order through.
        patients.PushBack(fetching);
        fetching = -1;
        hospitalScript.hidden = 0;
        hospitalScript.Play("WorkerIll", 0);
    }
}

bool cHospital::Update(int ms)
{
    cBuilding::Update(ms);
    // The hospital's own scenes move on the building's clock.
    hospitalScript.Update(ms);
    if (fetchTimer.Update(ms) && Game::WorkerDispatch() && orderly != -1) {
        Game::WorkerDispatch()->SendWorker(orderly, id, kCarrySet);
    }
    // curing is still 1 when OnOperationDone runs, which is how it tells a cure from the
    // building's own operation.
    if (curing && cureTimer.Update(ms)) {
        OnOperationDone();
    }
    return false;
}

int cHospital::BeginOperation(bool byPlayer)
{
    if (state != BuildingNormal) {
        return BeginBusy;
    }
    if (byPlayer && !curing && !patients.Empty() && CanAfford(kCureKind)) {
        StartCure();
        // BeginBusy rather than BeginStarted: StartCure has paid and set its own timer, without
        // going through the worker operation.
        return BeginBusy;
    }
    return cBuilding::BeginOperation(byPlayer);
}

void cHospital::StartCure()
{
    if (Game::ResourceStore* store = Game::ResourceStore::Instance()) {
        store->SpendSet(operationTable.Cost(kCureKind));
    }
    const int time = operationTable.Time(kCureKind);
    cureTimer.period = time;
    RestartTimer(cureTimer);
    curing = 1;
    hospitalScript.Play("Shaman", time);
    if (HasFlag(Focused)) {
        SetChildHidden(GetHintChildName(), true);
    }
    SetOrderPending(0);
    Game::EventRecord started(Game::EV_OPERATION_STARTED);
    // No worker carries out a cure, hence -1 in place of its id.
    started.objectId = -1;
    started.otherId = id;
    started.valueA = time;
    Game::PostEvent(started);
}

bool cHospital::OnOperationDone()
{
    if (!curing) {
        return cBuilding::OnOperationDone();
    }
    curing = 0;
    if (!patients.Empty()) {
        // The latest arrival is cured first: with patients 4 and 9, in that order, the cure takes
        // 9, and 4 waits for the next one.
        const int last = patients.Count() - 1;
        curedWorker = patients.At(last);
        patients.EraseAt(last);
        cObject* cured = MainMap ? MainMap->FindObjectById(curedWorker) : nullptr;
        if (cured) {
            cured->SetPosition(GetSupportPosition(0));
        }
        if (auto* person = dynamic_cast<cPerson*>(cured)) {
            person->Celebrate(kCelebrateMs);
        }
        hospitalScript.hidden = 1;
        Game::PostEvent(Game::EventRecord(Game::EV_WORKER_CURED));
    }
    SetOrderPending(0);
    if (HasFlag(Focused)) {
        SetChildHidden(GetHintChildName(), false);
    }
    return true;
}

bool cHospital::CheckCost(Game::ResourceSet& gain, Game::ResourceSet& cost)
{
    if (state == BuildingNormal && !patients.Empty()) {
        return FillOperationCost(kCureKind, cost, true);
    }
    return cBuilding::CheckCost(gain, cost);
}

bool cHospital::NeedsWorkerFromBarn()
{
    if (state != BuildingNormal) {
        return state == BuildingBurning;
    }
    return !patients.Empty();
}

void cHospital::Draw(const DrawContext* context)
{
    if (!context || !context->map) {
        return;
    }
    const IntPoint point = DrawPoint(*context);
    const bool tint = IsFocusedOrHighlighted();
    // Layers below 0 go behind the building and those from 0 up in front, so the drawing has to
    // stay split around cBuilding::Draw.
    hospitalScript.DrawLayers(point, -255, -1, tint, highlightMode, highlightColor);
    cBuilding::Draw(context);
    hospitalScript.DrawLayers(point, 0, 255, tint, highlightMode, highlightColor);
}

} // namespace Map
