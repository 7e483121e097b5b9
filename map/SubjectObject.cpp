/*
 * Takes an order on a map object from the request to the finished work. RequestOperation checks it
 * and calls BeginOperation, where a subclass pays through PayAndStart; StartOperation then sends a
 * worker, the arrival event starts the work, and Update moves the operation on until
 * OnOperationDone. The state of the operation decides which of these steps is accepted. The two
 * sign clocks, lastSignYes and signLinger together decide which sign is drawn, and orderPending
 * and refusalCount carry the outcome of an order over to the hint.
 */
#include "map/SubjectObject.h"

#include "core/anim/AnimationManager.h"
#include "core/events/EventManager.h"
#include "core/ini/Translation.h"
#include "core/stream/BinaryReader.h"
#include "core/stream/BinaryWriter.h"
#include "effects/Effects.h"
#include "engine/debug/ErrorLog.h"
#include "engine/ini/Ini.h"
#include "gamedata/ResourceStore.h"
#include "map/HintPopups.h"
#include "map/RecordFields.h"
#include "map/RecordValue.h"
#include "map/WorkersQuery.h"
#include "map/objects/PositionedEvent.h"

namespace Map {

namespace {

constexpr const char* kSoundsFile = "data/obstacles/sounds.ini";
// The ini form and the binary form name different sections; stored maps rely on both.
constexpr const char* kIniSoundSection = "CantDoOperation";
constexpr const char* kBinSoundSection = "canDoOperation";
constexpr const char* kFocusMarker = "focusMarker";

// Each object gets its own copy, so its sign runs on its own clock. The clock is stopped because
// DrawSign takes a running one as a sign to show; an unknown animation name leaves the sign as
// constructed.
void CopyStopped(Core::cAnimation& sign, const char* animationName)
{
    if (const Core::cAnimation* prototype = Core::AnimationManager().Get(animationName)) {
        sign.Assign(*prototype);
    }
    sign.clock.Stop();
}

// Stored as the set + 1 so that 0 can mean "keep the default".
int StoredVisibleState(int value)
{
    // A stored 5 gives set 4, a stored 1 gives set 0, and 0 or less gives the default 8.
    return value > 0 ? value - 1 : cSubjectObject::kDefaultPersonVisibleState;
}

} // namespace

cSubjectObject::cSubjectObject()
{
    CopyStopped(yesSign, "Object_Sign_Yes");
    CopyStopped(noSign, "Object_Sign_No");
    flags |= Operable;
}

cSubjectObject::~cSubjectObject()
{
    DestroyAttachedEffect();
    yesSign.Release();
    noSign.Release();
}

void cSubjectObject::DestroyAttachedEffect()
{
    if (!attachedEffect_) {
        return;
    }
    FxManager::Effects().Destroy(attachedEffect_);
    // Cleared because the update, draw and placing code test this pointer before using the effect.
    attachedEffect_ = nullptr;
}

void cSubjectObject::SetAttachedEffect(FxManager::cSimpleEffect* effect)
{
    // Without this test, setting the effect already held would destroy it and then keep a pointer
    // to it. Passing null just drops the current one.
    if (effect == attachedEffect_) {
        return;
    }
    DestroyAttachedEffect();
    attachedEffect_ = effect;
}

void cSubjectObject::TranslateName()
{
    displayName.Set(subjectName.Empty() ? u"" : GetTranslation(subjectName.c_str()));
}

void cSubjectObject::OnEvent(const Game::EventRecord& event)
{
    cObject::OnEvent(event);
    switch (event.type) {
    case Game::EV_ALL_TASKS_COMPLETED:
    // lastSignYes has to be cleared as well: with the clocks stopped, DrawSign would otherwise go
    // on showing the last Yes frame.
    case Game::EV_GAME_OVER:
        StopSigns();
        lastSignYes = 0;
        break;
    case Game::EV_WORKER_ARRIVED:
        // An id of -1 stands for no worker, and an arrival counts only when otherId names this
        // object.
        if (event.objectId != -1 && event.otherId == id) {
            OnWorkerArrived(event.objectId);
        }
        break;
    case Game::EV_WORKER_SUMMONED:
        // OnWorkerLost ignores a worker that is not this operation's, but the two lines after it
        // apply whichever worker was summoned. No method here sets ordersDisabled back to 0.
        OnWorkerLost(event.objectId);
        ordersDisabled = 1;
        HideHintWhenFocused();
        break;
    case Game::EV_WORKER_ILL:
        OnWorkerLost(event.objectId);
        break;
    default:
        break;
    }
}

void cSubjectObject::DescribeFields(RecordFields& fields)
{
    // One list serves loading and saving, in both the binary and the ini form, so a change to it
    // changes the stored format.
    cObject::DescribeFields(fields);
    fields.Custom([&](BinaryReader& in) { operationTable.LoadBin(in); },
        [&](const char* iniPath, const char* section) { operationTable.LoadIni(iniPath, section); },
        [&](BinaryWriter& out) { operationTable.SaveBin(out); },
        [&](const char* iniPath, const char* section) { operationTable.SaveIni(iniPath, section); });
    // Holds the value to write when saving, so set 8 is stored as 9. When loading it is
    // overwritten, and the member takes its value only in the block below.
    int storedState = personVisibleState + 1;
    fields.Int32("personVisibleState", storedState);
    fields.Text("name", subjectName, RecordFields::TextLength::Signed, 128);
    fields.Float("effectOffsetX", effectOffsetX);
    fields.Float("effectOffsetY", effectOffsetY);
    fields.Int8("cursor", cursor);
    // Runs after the fields are read: the bounds need the loaded values and TranslateName needs
    // the loaded subjectName.
    if (fields.Loading()) {
        BoundOperationTable(*this, operationTable);
        BoundFloatOffset(*this, "effectOffsetX", effectOffsetX);
        BoundFloatOffset(*this, "effectOffsetY", effectOffsetY);
        personVisibleState = StoredVisibleState(storedState);
        TranslateName();
        refusalSound.Load(fields.Binary() ? kBinSoundSection : kIniSoundSection, kSoundsFile);
    }
}

int cSubjectObject::GetOperationStatus()
{
    // The first failing test decides the answer: state, then reachability, then requirements, then
    // free workers. A subject that is both unreachable and without a free worker is therefore
    // lacking, not busy.
    int state = operation.state;
    if (state != Game::WorkerOperation::STATE_IDLE && state != Game::WorkerOperation::STATE_PAID) {
        return kOperationImpossible;
    }
    if (!WorkersQuery()) {
        return kOperationReady;
    }
    if (needsWorkers && !WorkersQuery()->IsReachableFromBarn(id, false)) {
        return kOperationLacking;
    }
    Game::ResourceSet cost;
    Game::ResourceSet shortfall;
    if (!CheckCost(cost, shortfall)) {
        return kOperationLacking;
    }
    // A paid operation is still waiting for its worker, so it counts as busy even when workers are
    // free.
    if ((needsWorkers && WorkersQuery()->CountFreeWorkers(false) == 0)
        || state != Game::WorkerOperation::STATE_IDLE) {
        return kOperationBusy;
    }
    return kOperationReady;
}

const char16_t* cSubjectObject::GetDisplayName()
{
    return displayName.c_str();
}

const char* cSubjectObject::GetNameKey()
{
    return subjectName.c_str();
}

int cSubjectObject::GetCursor()
{
    return ordersDisabled ? 0 : cursor;
}

void cSubjectObject::UpdateAnimation(int ms)
{
    cObject::UpdateAnimation(ms);
    // Once the No sign reports its end, signLinger keeps its last frame up for 400 ms. The Yes
    // sign needs no such timer, since lastSignYes holds its last frame.
    if (noSign.AdvanceLooping(ms)) {
        RestartTimer(signLinger);
    }
    yesSign.AdvanceLooping(ms);
    signLinger.Update(ms);
    if (attachedEffect_) {
        // The effects take seconds: a step of 20 ms is passed as 0.02.
        FxManager::Effects().Update(attachedEffect_, static_cast<float>(ms) / 1000.0f);
    }
}

bool cSubjectObject::Update(int ms)
{
    refusalSound.Update(ms);
    if (refusalSoundWindow.Update(ms)) {
        refusalSoundCount = 0;
    }
    operation.Update(ms);
    // The finished state lasts until the next operation.Update, which turns it into idle or kept,
    // so OnOperationDone is called once for each finished operation.
    if (operation.state == Game::WorkerOperation::STATE_FINISHED) {
        OnOperationDone();
    }
    return HasFlag(Removed);
}

void cSubjectObject::Draw(const DrawContext* context)
{
    cObject::Draw(context);
    if (!context || !context->map) {
        return;
    }
    DrawSignAndEffect(IntPoint{RoundCoord(x) + context->offsetX, RoundCoord(y) + context->offsetY});
}

void cSubjectObject::DrawSignAndEffect(IntPoint point)
{
    DrawSign(point);
    if (attachedEffect_) {
        FxManager::Effects().Draw(attachedEffect_);
    }
}

void cSubjectObject::DrawSign(IntPoint point)
{
    // The order is the priority: running Yes, held Yes, running No, lingering No. A held Yes hides
    // a No sign, which is why the refusal code clears lastSignYes.
    if (!yesSign.clock.IsStopped()) {
        Core::cAnimation::Draw(point, yesSign);
    } else if (lastSignYes) {
        Core::cAnimation::DrawFrame(point, yesSign, yesSign.FrameCount() - 1);
    } else if (!noSign.clock.IsStopped()) {
        Core::cAnimation::Draw(point, noSign);
    } else if (!signLinger.IsStopped()) {
        Core::cAnimation::DrawFrame(point, noSign, noSign.FrameCount() - 1);
    }
}

// The other sign's clock is left alone; the order of the tests in DrawSign settles which of the
// two is seen.
void cSubjectObject::ShowSign(bool yes)
{
    (yes ? yesSign : noSign).SetTime(0);
    lastSignYes = yes ? 1 : 0;
}

// Leaves lastSignYes as it is, so a caller that also wants the held Yes frame gone must clear it.
void cSubjectObject::StopSigns()
{
    yesSign.clock.Stop();
    noSign.clock.Stop();
}

bool cSubjectObject::RequestOperation(bool byPlayer)
{
    // A paid operation is waiting for its worker, so a repeated request ends here without a sign
    // or a sound.
    if (operation.state == Game::WorkerOperation::STATE_PAID) {
        return false;
    }
    // The events and the checks below are for the player's orders; other requests go straight to
    // BeginOperation.
    if (byPlayer) {
        if (ordersDisabled) {
            return false;
        }
        // Set before the checks and left set when one of them refuses, so FillOperationCost then
        // gives what is missing instead of the full cost.
        SetOrderPending(operation.state == Game::WorkerOperation::STATE_IDLE ? 1 : 0);
        if (WorkersQuery() && Game::EventManager) {
            Game::EventRecord ordered = PositionedEvent(Game::EV_OPERATION_ORDERED, *this);
            ordered.objectId = id;
            ordered.tag = tag;
            Game::EventManager->Post(ordered);
            // The checks run from reachability to CanStart to resources and stop at the first
            // failure, so one order reports one cause.
            if (needsWorkers && !WorkersQuery()->IsReachableFromBarn(id, false)) {
                Game::EventRecord unreachable = PositionedEvent(Game::EV_UNREACHABLE, *this);
                unreachable.objectId = id;
                Game::EventManager->Post(unreachable);
                ShowRefusal();
                return false;
            }
            if (!CanStart()) {
                OnStartRefused();
                ShowRefusal();
                return false;
            }
            if (LacksResources()) {
                RefuseForResources();
                ShowRefusal();
                return false;
            }
        }
    }
    // BeginBusy falls through both branches: the request returns false but shows no sign and
    // counts no refusal.
    int result = BeginOperation(byPlayer);
    if (result == BeginRefused) {
        ShowRefusal();
    } else if (result == BeginStarted) {
        ShowSign(true);
        refusalCount = 0;
    }
    return result == BeginStarted;
}

bool cSubjectObject::PayAndStart(int kind)
{
    // Tested first because Request goes straight to spending the cost. Without a ResourceStore
    // this fails, so nothing can be started.
    if (!CanAfford(kind)) {
        return false;
    }
    bool requested = operation.Request(kind, operationTable.Time(kind), operationTable.Cost(kind));
    yesSign.SetTime(0);
    lastSignYes = 1;
    // A request that was not accepted leaves the order pending.
    if (requested) {
        SetOrderPending(0);
    }
    return requested;
}

// AssignWorker does not look at the state, so this call belongs after PayAndStart has left the
// operation paid.
void cSubjectObject::StartOperation()
{
    // A failed assignment gives the payment back inside the operation and leaves it idle.
    operation.AssignWorker(this, id, NeedsWorkerFromBarn());
}

void cSubjectObject::CancelOperation()
{
    operation.Cancel();
    StopSigns();
    lastSignYes = 0;
}

bool cSubjectObject::CanAfford(int kind) const
{
    const Game::ResourceStore* store = Game::ResourceStore::Instance();
    if (!store) {
        return false;
    }
    return Game::ResourceSet::Covers(operationTable.Cost(kind), store->Amounts());
}

bool cSubjectObject::FillOperationCost(int kind, Game::ResourceSet& out, bool full) const
{
    const Game::ResourceStore* store = Game::ResourceStore::Instance();
    if (!store) {
        return false;
    }
    const Game::ResourceSet& cost = operationTable.Cost(kind);
    // With a cost of 5 and a stock of 3, out gets 5 when the full cost is asked and no order is
    // pending, otherwise 2. The return value is the same either way.
    if (full && !orderPending) {
        out.Assign(cost);
    } else {
        out.Assign(Game::ResourceSet::ClampedDifference(cost, store->Amounts()));
    }
    return CanAfford(kind);
}

void cSubjectObject::RefuseForResources()
{
    if (Game::EventManager) {
        Game::EventRecord missing(Game::EV_REQUIREMENTS_MISSING);
        missing.objectId = id;
        Game::EventManager->Post(missing);
    }
    noSign.SetTime(0);
    lastSignYes = 0;
}

void cSubjectObject::ShowRefusal()
{
    noSign.SetTime(0);
    ++refusalCount;
    lastSignYes = 0;
    // The window opens with the first sound and the second does not extend it. With refusals at 0,
    // 100 and 200 ms the first two are heard and the third is silent; Update clears the count when
    // the window ends.
    if (refusalSoundCount < kRefusalSoundsPerWindow) {
        refusalSound.Play(0, RoundCoord(x), 0);
        ++refusalSoundCount;
        if (refusalSoundWindow.IsStopped()) {
            RestartTimer(refusalSoundWindow);
        }
    }
}

void cSubjectObject::SetChildHidden(const char* subTypeName, bool hidden) const
{
    if (cObject* child = FindChild(subTypeName)) {
        child->SetHidden(hidden);
    }
}

void cSubjectObject::HideHintWhenFocused()
{
    if (!HasFlag(Focused)) {
        return;
    }
    cObject* hint = FindChild(GetHintChildName());
    if (hint && !hint->HasFlag(Hidden)) {
        hint->SetHidden(true);
    }
}

bool cSubjectObject::OnFocusEnter(IntPoint)
{
    int state = operation.state;
    // Focus is taken only while the operation is idle or paid; once a worker is on the way or at
    // work, the hint stays as it is.
    if (ordersDisabled
        || (state != Game::WorkerOperation::STATE_IDLE && state != Game::WorkerOperation::STATE_PAID)) {
        return false;
    }
    SetChildHidden(GetHintChildName(), false);
    SetChildHidden(kFocusMarker, false);
    // Drops the mark of an earlier order, so the hint can show the full cost again.
    SetOrderPending(0);
    return true;
}

void cSubjectObject::OnFocusLeave(IntPoint)
{
    if (cObject* hint = FindChild(GetHintChildName())) {
        // After a refusal the hint fades with a delay, leaving time to read it; when FadeOutHint
        // does not take the child, it is hidden at once.
        bool faded = refusalCount >= 1 && FadeOutHint(hint, true);
        if (!faded) {
            hint->SetHidden(true);
        }
    }
    SetChildHidden(kFocusMarker, true);
    // The count covers one stay of the mouse and is reset only after the fade test above has read
    // it.
    refusalCount = 0;
}

bool cSubjectObject::NeedsWorkerFromBarn()
{
    return false;
}

bool cSubjectObject::HintShowsGain()
{
    return true;
}

bool cSubjectObject::IsExchange()
{
    return false;
}

void cSubjectObject::GetProgress(bool& show, float&, bool&)
{
    show = false;
}

const char* cSubjectObject::GetHintChildName()
{
    return "hint";
}

void cSubjectObject::SetOrderPending(uint8_t pending)
{
    orderPending = pending;
}

bool cSubjectObject::CheckCost(Game::ResourceSet&, Game::ResourceSet&)
{
    // Leaves both sets untouched, so LacksResources is false for a subject that does not override
    // this.
    return true;
}

bool cSubjectObject::CanStart()
{
    return true;
}

const char* cSubjectObject::GetStateHintKey()
{
    return nullptr;
}

const char* cSubjectObject::GetOperationHintKey()
{
    return nullptr;
}

void cSubjectObject::PlaceEffect()
{
    if (attachedEffect_) {
        // The x offset is added but the y offset is subtracted: an object at 100, 200 with offsets
        // 10 and 30 fires at 110, 170.
        FxManager::Effects().FireAt(attachedEffect_, static_cast<float>(RoundCoord(x)) + effectOffsetX,
            static_cast<float>(RoundCoord(y)) - effectOffsetY);
    }
}

void cSubjectObject::OnWorkerLost(int workerId)
{
    // The event may name a worker busy elsewhere; only the first worker of this operation cancels
    // it.
    if (operation.workers.Empty() || operation.FirstWorker() != workerId) {
        return;
    }
    operation.Cancel();
    StopSigns();
    lastSignYes = 0;
}

bool cSubjectObject::OnWorkerArrived(int workerId)
{
    if (workerId == -1) {
        return false;
    }
    // Ends the held Yes frame on an arrival, before it is known whether the operation waits for
    // this worker.
    lastSignYes = 0;
    if (operation.state != Game::WorkerOperation::STATE_WORKER_ON_WAY
        || operation.FirstWorker() != workerId) {
        return false;
    }
    operation.Start(workerId, operation.duration);
    // OnOperationDone shows the hint again if the subject is focused by then.
    if (HasFlag(Focused) && hideHintOnWork) {
        SetChildHidden(GetHintChildName(), true);
    }
    return true;
}

bool cSubjectObject::OnOperationDone()
{
    if (HasFlag(Focused)) {
        SetChildHidden(GetHintChildName(), false);
    }
    return true;
}

int cSubjectObject::BeginOperation(bool)
{
    // The base starts nothing, so RequestOperation returns false for it: silently when idle, with
    // a refusal in other states.
    return operation.state == Game::WorkerOperation::STATE_IDLE ? BeginBusy : BeginRefused;
}

bool cSubjectObject::LacksResources()
{
    // Both sets are filled only to satisfy CheckCost and are thrown away; just the verdict is
    // used.
    Game::ResourceSet cost;
    Game::ResourceSet shortfall;
    return !CheckCost(cost, shortfall);
}

void cSubjectObject::OnStartRefused() { }

} // namespace Map
