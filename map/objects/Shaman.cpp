/*
 * Runs a map figure that blocks the way until its wish is met. A player's order sends a worker to
 * talk; the end of that talk moves shamanState to a payment, to a wait for watered fields, or
 * straight to leaving. OnDepleted enters Leaving and starts a fade, and the end of the fade calls
 * Leave, which takes the object off the map. Orders, cost, status, updating and drawing all branch
 * on shamanState, so a new state has to be considered in each of them.
 */
#include "map/objects/Shaman.h"

#include "core/events/EventIds.h"
#include "core/events/EventManager.h"
#include "core/stream/BinaryReader.h"
#include "core/stream/BinaryWriter.h"
#include "effects/Effects.h"
#include "engine/ini/Ini.h"
#include "map/Map.h"
#include "map/ObjectTypeKeys.h"
#include "map/RecordFields.h"
#include "map/objects/BrokenPathPatch.h"
#include "map/objects/PersonAnimSets.h"

namespace Map {

namespace {

// The talk borrows the collecting kind, so its length is that kind's time in operationTable.
constexpr int kTalkKind = Game::OPERATION_GET_RESOURCE;

} // namespace

void cShaman::DescribeFields(RecordFields& fields)
{
    cObstacleCreature::DescribeFields(fields);
    fields.Int32("bridge", bridge);
    fields.Int32("bonus", bonus);
    fields.Int32("quest", quest);
    fields.UInt8("isPayment", isPayment);
}

// The link is kept as a tag, 0 for none, and looked up anew at each use, so no pointer can outlive
// the object. Callers must expect null.
cObject* cShaman::BonusObject() const
{
    return bonus != 0 && MainMap ? MainMap->FindObjectByTag(static_cast<NameKey>(bonus)) : nullptr;
}

void cShaman::PostLoad()
{
    cObstacleCreature::PostLoad();
    // This wish has no talk to move the state on from Waiting, so the payment is wanted from the
    // start.
    if (isPayment == WishPaymentWithoutTalk) {
        shamanState = WantsPayment;
    }
    if (cObject* kept = BonusObject()) {
        kept->SetHidden(true);
    }
}

int cShaman::BeginOperation(bool byPlayer)
{
    if (operation.state != Game::WorkerOperation::STATE_IDLE) {
        return BeginRefused;
    }
    if (!byPlayer) {
        return BeginBusy;
    }
    switch (shamanState) {
    case Waiting: {
        operation.walkAnimation = SetMove;
        operation.workAnimation = SetTalk;
        operation.returnAnimation = SetMove;
        int talk = operationTable.Time(kTalkKind);
        // Only the period is set here; the timer starts when the worker arrives. A talk of 3000 ms
        // opens the quest after 1500 ms.
        talkTimer.period = talk / 2;
        // The talk costs nothing.
        bool requested = operation.Request(kTalkKind, talk, Game::ResourceSet{});
        if (requested) {
            SetOrderPending(0);
        }
        return requested ? BeginStarted : BeginRefused;
    }
    case WantsPayment:
        return cObstacleCreature::BeginOperation(byPlayer);
    case WantsFields:
        if (Game::EventManager) {
            Game::EventManager->Post(Game::EventRecord(Game::EV_FIELDS_NEED_WATER));
        }
        return BeginBusy;
    default:
        return BeginBusy;
    }
}

bool cShaman::OnWorkerArrived(int workerId)
{
    bool taken = cObstacleCreature::OnWorkerArrived(workerId);
    // Only a talk that starts brings its quest.
    if (taken && shamanState == Waiting) {
        RestartTimer(talkTimer);
    }
    return taken;
}

void cShaman::OnWorkerLost(int workerId)
{
    // Compared before the base handler runs, so that the test sees the worker the operation had
    // when the loss was reported.
    bool ours = operation.FirstWorker() == workerId && workerId != -1;
    cObstacleCreature::OnWorkerLost(workerId);
    // A talk broken off shows no quest; the next talk starts it from the beginning.
    if (ours && shamanState == Waiting) {
        talkTimer.Stop();
    }
}

void cShaman::ShowQuest()
{
    if (Game::EventManager) {
        Game::EventRecord show(Game::EV_SHOW_QUEST);
        show.valueA = quest;
        Game::EventManager->Post(show);
    }
}

bool cShaman::Update(int ms)
{
    if (shamanState == Waiting) {
        if (talkTimer.Update(ms)) {
            ShowQuest();
        }
        // The talk is no collection: none of the bonus's events.
        return cSubjectObject::Update(ms);
    }
    // Draw uses current as the alpha: going from 255 to 0 over 2000 ms, it stands near 127 after
    // one second.
    if (!fade.timer.IsStopped()) {
        fade.current += fade.rate * static_cast<float>(ms);
    }
    if (fade.timer.Update(ms)) {
        Leave();
    }
    return cObstacleCreature::Update(ms);
}

bool cShaman::OnOperationDone()
{
    // Only the end of the talk chooses the next state; a later operation leaves it as it is.
    if (shamanState != Waiting) {
        return true;
    }
    switch (isPayment) {
    case WishPayment:
        shamanState = WantsPayment;
        break;
    case WishFields:
        shamanState = WantsFields;
        break;
    case WishNone:
        OnDepleted();
        break;
    default:
        break;
    }
    return true;
}

void cShaman::OnEvent(const Game::EventRecord& event)
{
    cObstacleCreature::OnEvent(event);
    if (shamanState != WantsFields || event.type != Game::EV_FIELD_WATERED || event.valueA == 0) {
        return;
    }
    // Fields watered before the talk ended were dropped by the test above. The second one counted
    // brings grownFields to 2, and the change to Leaving ends the counting.
    if (++grownFields == kFieldsWanted) {
        OnDepleted();
    }
}

void cShaman::RepairBridge()
{
    if (bridge == 0 || !MainMap) {
        return;
    }
    auto* patch = dynamic_cast<cBrokenPathPatch*>(MainMap->FindObjectByTag(static_cast<NameKey>(bridge)));
    if (!patch) {
        return;
    }
    patch->SetBroken(false, true, false);
    patch->isHidden = 0;
    patch->SetHidden(false);
    FloatPoint start = Position();
    IntPoint end = patch->RoundedPosition();
    // The control point lies a sixth of the way from the shaman's height to the bridge's: y 300
    // and end.y 600 give 350.
    FloatPoint control{x < 0.0f ? kFarControlX : 0.0f, y + (static_cast<float>(end.y) - y) / 6.0f};
    FxManager::Effects().FireShamanBridge(
        start, control, FloatPoint{static_cast<float>(end.x), static_cast<float>(end.y)});
}

bool cShaman::OnDepleted()
{
    // The state changes first, so a later order or cost check is already turned down while the
    // shaman fades.
    shamanState = Leaving;
    fade.Set(kFadeMs, 255.0f, 0.0f);
    fade.Restart();
    creature.StartAction();
    RepairBridge();
    if (Game::EventManager) {
        Game::EventRecord satisfied(Game::EV_SHAMAN_SATISFIED);
        satisfied.tag = tag;
        Game::EventManager->Post(satisfied);
    }
    return true;
}

void cShaman::Leave()
{
    // The object that PostLoad hid is shown again before the shaman frees the way and removes
    // itself.
    if (cObject* kept = BonusObject()) {
        kept->SetHidden(false);
        if (auto* subject = dynamic_cast<cSubjectObject*>(kept)) {
            subject->PlaceEffect();
        }
    }
    ClearObstacle();
    Remove();
}

void cShaman::Draw(const DrawContext* context)
{
    if (!context || shamanState != Leaving) {
        cObstacleCreature::Draw(context);
        return;
    }
    DrawContext faded = *context;
    faded.alpha = RoundCoord(fade.current);
    cObstacleCreature::Draw(&faded);
}

bool cShaman::CheckCost(Game::ResourceSet&, Game::ResourceSet& cost)
{
    if (shamanState == Waiting) {
        return true;
    }
    if (shamanState == Leaving) {
        return false;
    }
    return FillOperationCost(Game::OPERATION_GET_RESOURCE, cost, true);
}

const char* cShaman::GetOperationHintKey()
{
    if (shamanState == WantsPayment && operation.state == Game::WorkerOperation::STATE_WORKING) {
        return "#SHAMAN_HINT_PAY";
    }
    return "";
}

int cShaman::GetOperationStatus()
{
    if (shamanState != Waiting && HasResource() && !IsHarvestable()) {
        return kOperationLacking;
    }
    return cSubjectObject::GetOperationStatus();
}

void cShaman::SetSupportPoint(IntPoint point, char key)
{
    if (key == '0' && MainMap) {
        if (cObject* link = MainMap->HitTest(HitOperableOnly, point)) {
            // Hitting an object clears both links before one is set, so this key leaves a bridge
            // or a bonus, not both. Another kind of object leaves neither, and a miss changes
            // nothing.
            bridge = 0;
            bonus = 0;
            if (link->subTypeKey == ObjectTypeKeys::kBrokenPath) {
                bridge = static_cast<int32_t>(link->tag);
            } else if (link->typeKey == ObjectTypeKeys::kBonus) {
                bonus = static_cast<int32_t>(link->tag);
            }
        }
    }
    cObstacleCreature::SetSupportPoint(point, key);
}

} // namespace Map
