/*
 * Runs a school that asks for a series of resources and then sends its student to the factory. A
 * satisfied shaman's event opens the first request; the player's order pays for it, the worker's
 * arrival starts workTimer, and its expiry leads to NextRequest(). That either plays an animation
 * and a random pause before the next request, or ends the series in Succeed(). schoolState carries
 * this cycle and is moved on mostly by Update(), while the base class's `state` still decides
 * about damage and construction.
 */
#include "map/objects/School.h"

#include "core/events/EventManager.h"
#include "core/stream/BinaryReader.h"
#include "core/stream/BinaryWriter.h"
#include "core/util/Random.h"
#include "engine/debug/ErrorLog.h"
#include "engine/ini/Ini.h"
#include "gamedata/ResourceNames.h"
#include "map/Map.h"
#include "map/RecordFields.h"
#include "map/RecordValue.h"
#include "map/WorkerServices.h"
#include "map/objects/PersonAnimSets.h"
#include "map/objects/ResourceFields.h"

#include <cmath>
#include <cstdio>

namespace Map {

namespace {

constexpr int kRequestKind = Game::OPERATION_GET_RESOURCE;
constexpr int kIdle2MinMs = 2000;
constexpr float kIdle2SpreadMs = 8000.0f;

// Plays the state once for its own period.
void PlayOnce(Core::cAnimScript& script, const char* stateName)
{
    // A state missing from the script still plays, for the default period.
    const Core::AnimScriptState* found = script.FindState(NameKeyOf(stateName));
    script.Play(stateName, found ? found->period : Core::cAnimScript::kDefaultPeriod);
}

int KindFromFile(int kind, const char* name)
{
    // kNoResource itself passes as valid; a negative or larger number is logged and becomes none,
    // so later code sees no unknown kind.
    if (kind >= 0 && kind <= Game::kNoResource) {
        return kind;
    }
    dbgPrintf("[cSchool] %s: resource kind %d read as none\n", name, kind);
    return Game::kNoResource;
}

} // namespace

cSchool::cSchool()
{
    isBreak = 0;
}

void cSchool::ArmIdle2()
{
    // The pause is 2000 ms plus a random share of 8000: a draw of 16384 gives f of about 0.5 and a
    // period of 6000 ms.
    float f = static_cast<float>(RandomNext()) / 32767.0f;
    idle2Timer.period = kIdle2MinMs + static_cast<int>(std::lrint(f * kIdle2SpreadMs));
    RestartTimer(idle2Timer);
}

void cSchool::DisableOrders()
{
    // OnEvent() tests this flag too, so the shaman's event starts a request only while orders are
    // disabled.
    ordersDisabled = 1;
    HideHintWhenFocused();
}

bool cSchool::RequestHasWater() const
{
    return operationTable.Cost(kRequestKind)[Game::RES_WATER] > 0;
}

// --- files
// ---------------------------------------------------------------------------------------

void cSchool::DescribeFields(RecordFields& fields)
{
    cBuilding::DescribeFields(fields);
    fields.Int32("workPeriod", workTimer.period);
    fields.Int32("periodMin", periodMin);
    fields.Int32("periodMax", periodMax);
    for (int i = 0; i < kRequests; ++i) {
        char key[32];
        // Keys count from 1: requests[0] is saved as resourceType1 and resourceValue1. Kind and
        // amount alternate, and this order of calls has to stay the same for reading and writing.
        std::snprintf(key, sizeof key, "resourceType%d", i + 1);
        ResourceKindField(
            fields, key, requests[i].kind, [&](int kind) { return KindFromFile(kind, name.c_str()); });
        std::snprintf(key, sizeof key, "resourceValue%d", i + 1);
        fields.Int32(key, requests[i].amount);
    }
    fields.Text("shaman", shaman);
    // The limits are applied after all the fields are read, and not when saving.
    if (fields.Loading()) {
        BoundPeriod(*this, "workPeriod", workTimer.period);
        BoundPeriod(*this, "periodMin", periodMin);
        BoundPeriod(*this, "periodMax", periodMax);
        for (int i = 0; i < kRequests; ++i) {
            char key[32];
            std::snprintf(key, sizeof key, "resourceValue%d", i + 1);
            BoundAmount(*this, key, requests[i].amount);
        }
    }
}

void cSchool::LoadAnimScript(bool clear)
{
    cBuilding::LoadAnimScript(clear);
    if (clear) {
        idle2Script.Clear();
        resultScript.Clear();
    }
    // The extra states come from the same ini file as idleScript, so the path is taken after the
    // base call.
    FixedString<100> path(idleScript.iniPath.c_str());
    idle2Script.LoadState(path.c_str(), "Idle2");
    resultScript.LoadState(path.c_str(), "WorkerSuccess");
    resultScript.LoadState(path.c_str(), "WorkerFailure");
}

void cSchool::PostLoad()
{
    cBuilding::PostLoad();
    // A student is spawned only if none is set yet. Its id is kept, not the pointer, and
    // SendWorker() later takes that id.
    if (Game::WorkerDispatch() && student == -1) {
        if (cObject* person = Game::WorkerDispatch()->SpawnWorker(GetSupportPosition(0), false)) {
            student = person->id;
        }
    }
    ArmIdle2();
    DisableOrders();
}

// --- requests
// ------------------------------------------------------------------------------------

void cSchool::OnEvent(const Game::EventRecord& event)
{
    cBuilding::OnEvent(event);
    if (event.type == Game::EV_SHAMAN_SATISFIED && event.tag == NameKeyOf(shaman.c_str()) && ordersDisabled) {
        StartRequest();
    }
}

void cSchool::StartRequest()
{
    ordersDisabled = 0;
    Game::ResourceSet cost;
    // An index past the last request falls back to the first, which keeps the array access in
    // range.
    const Game::ResourceAmount& request = requests[currentRequest < kRequests ? currentRequest : 0];
    // If the set has no entry for the kind, the cost stays empty.
    if (int32_t* amount = cost.Find(request.kind)) {
        *amount = request.amount;
    }
    // The cost goes into the operation table because CanAfford(), PayAndStart() and
    // RequestHasWater() all look it up there by kRequestKind.
    operationTable.costs[kRequestKind] = cost;
    SetChildHidden(GetHintChildName(), false);
    schoolState = SchoolRequesting;
}

void cSchool::NextRequest()
{
    ++currentRequest;
    // A request without a resource ends the series early: if the second is empty, currentRequest
    // goes from 0 to 1 after the first delivery and Succeed() follows at once.
    if (currentRequest < kRequests && requests[currentRequest].kind != Game::kNoResource) {
        PlayOnce(resultScript, "WorkerFailure");
        // No timer is started here. Update() arms requestTimer when the animation has ended, and
        // the next request opens when that timer expires.
        schoolState = SchoolWaiting;
        return;
    }
    Succeed();
}

void cSchool::Succeed()
{
    DisableOrders();
    PlayOnce(resultScript, "WorkerSuccess");
    schoolState = SchoolSucceeding;
}

int cSchool::BeginOperation(bool byPlayer)
{
    int result = cBuilding::BeginOperation(byPlayer);
    // The request is tried only when the base answers BeginBusy to a player's order; any other
    // answer goes back unchanged.
    if (schoolState != SchoolRequesting || !byPlayer || result != BeginBusy) {
        return result;
    }
    if (!CanAfford(kRequestKind)) {
        return BeginRefused;
    }
    // The walk out shows the load, a bucket for water or a bag for the rest, and the walk back
    // uses the plain set.
    operation.walkAnimation = RequestHasWater() ? SetMoveWithWater : SetMoveWithBag;
    operation.workAnimation = SetNone;
    operation.returnAnimation = SetMove;
    operation.extraWorker = 0;
    return PayAndStart(kRequestKind) ? BeginStarted : BeginRefused;
}

bool cSchool::OnWorkerArrived(int workerId)
{
    if (cBuilding::OnWorkerArrived(workerId)) {
        return false;
    }
    // Only the delivery of the request in hand starts the student's work.
    if (schoolState != SchoolRequesting || operation.state != Game::WorkerOperation::STATE_STARTED
        || operation.FirstWorker() != workerId) {
        return false;
    }
    // The script gets the same period as the timer, so the work animation lasts as long as the
    // work. The timer's expiry in Update() then calls NextRequest().
    RestartTimer(workTimer);
    workerOperationScript.Play("WorkerOperation", workTimer.period);
    soundScript.Play(1, RoundCoord(x), 0);
    FocusSounds(this);
    SetChildHidden(GetHintChildName(), true);
    schoolState = SchoolWorking;
    return true;
}

bool cSchool::OnOperationDone()
{
    const int before = state;
    cBuilding::OnOperationDone();
    // A changed state means the base finished an operation of its own, so the school's part is
    // skipped.
    if (state != before) {
        return false;
    }
    if (!HasFlag(Focused)) {
        SetChildHidden(GetHintChildName(), true);
    }
    return true;
}

// --- queries
// -------------------------------------------------------------------------------------

int cSchool::GetOperationStatus()
{
    if (state != BuildingNormal) {
        return cBuilding::GetOperationStatus();
    }
    if (schoolState != SchoolRequesting) {
        return kOperationImpossible;
    }
    int status = cBuilding::GetOperationStatus();
    if (status != kOperationReady) {
        return status;
    }
    // Ready from the base does not cover the price of the request, so a shortage is reported here.
    return CanAfford(kRequestKind) ? kOperationReady : kOperationLacking;
}

bool cSchool::CheckCost(Game::ResourceSet& gain, Game::ResourceSet& cost)
{
    if (state != BuildingNormal) {
        return cBuilding::CheckCost(gain, cost);
    }
    if (schoolState != SchoolRequesting) {
        // With no request open there is nothing to pay, and gain and cost are left as they came.
        return true;
    }
    return FillOperationCost(kRequestKind, cost, true);
}

bool cSchool::HintShowsGain()
{
    return !(schoolState == SchoolRequesting && !orderPending);
}

bool cSchool::NeedsWorkerFromBarn()
{
    if (state != BuildingNormal) {
        return state == BuildingBurning;
    }
    return schoolState == SchoolRequesting;
}

void cSchool::OnFocusLeave(IntPoint point)
{
    if (state == BuildingNormal && schoolState == SchoolRequesting) {
        // Returning here hides the marker alone, so the hint that StartRequest() showed stays
        // visible while the request is open.
        SetChildHidden("focusMarker", true);
        return;
    }
    cSubjectObject::OnFocusLeave(point);
}

void cSchool::GetProgress(bool& show, float&, bool&)
{
    show = false;
}

// --- update and draw
// ------------------------------------------------------------------------------

void cSchool::UpdateAnimation(int ms)
{
    // Idle and Idle2 take turns: the end of Idle2 rearms its timer and restarts Idle, and the
    // timer's expiry below plays Idle2 and stops Idle's clock.
    if (idle2Script.Update(ms) && idle2Script.clock.IsStopped()) {
        ArmIdle2();
        idle2Script.clock.Stop();
        idleScript.Play("Idle", 0);
    }
    if (idle2Timer.Update(ms)) {
        PlayOnce(idle2Script, "Idle2");
        idleScript.clock.Stop();
    }
    cBuilding::UpdateAnimation(ms);
}

namespace {

// A factory still on its site would drop the student's arrival, and its completion then closes it
// for good: the student waits until it stands, as for a path to it.
bool Stands(cObject* factory)
{
    const cBuilding* building = AsBuilding(factory);
    return building && building->state != BuildingSite && building->state != BuildingConstructing
        && building->state != BuildingInitial;
}

} // namespace

bool cSchool::Update(int ms)
{
    switch (schoolState) {
    case SchoolWaiting:
        if (requestTimer.Update(ms)) {
            StartRequest();
        }
        break;
    case SchoolWorking:
        workerOperationScript.Update(ms);
        if (workTimer.Update(ms)) {
            NextRequest();
        }
        break;
    case SchoolSucceeding:
        if (resultScript.clock.IsStopped()) {
            schoolState = SchoolGraduated;
        }
        break;
    case SchoolGraduated: {
        cObject* factory = MainMap ? MainMap->FindObjectByType("building", "factory") : nullptr;
        // The state changes only if SendWorker() succeeds. Until then the search is repeated on
        // each update, so a factory built later is still found.
        if (factory && Stands(factory) && student != -1 && Game::WorkerDispatch()
            && Game::WorkerDispatch()->SendWorker(student, factory->id, kStudentSet)) {
            schoolState = SchoolGone;
        }
        break;
    }
    default:
        break;
    }
    if (resultScript.Update(ms) && resultScript.clock.IsStopped()) {
        resultScript.clock.Stop();
        // The switch above has already run, so when WorkerSuccess ends the state is still
        // SchoolSucceeding. No pause is armed then, and the next update moves on to
        // SchoolGraduated.
        if (schoolState != SchoolSucceeding) {
            requestTimer.period = RandomRange(periodMin, periodMax);
            RestartTimer(requestTimer);
        }
    }
    return cBuilding::Update(ms);
}

void cSchool::Draw(const DrawContext* context)
{
    cBuilding::Draw(context);
    if (!context || !context->map) {
        return;
    }
    const IntPoint point = DrawPoint(*context);
    // Both extra scripts are drawn after the base, with the building's own tint and highlight, so
    // they light up together with it.
    const bool tint = IsFocusedOrHighlighted();
    // The Idle script's front layers are part of the building draw already.
    idle2Script.DrawFront(point, tint, highlightMode, highlightColor);
    resultScript.DrawFront(point, tint, highlightMode, highlightColor);
}

} // namespace Map
