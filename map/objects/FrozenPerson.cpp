/*
 * Turns a warming order into a new worker through a chain of events rather than one call. The
 * finished operation lights a fire and keeps its id in warmingFire; that fire's EV_FIRE_WARMTH
 * leads to Thaw, which spawns a worker and keeps its id in newWorker; that worker's
 * EV_WORKER_JOY_DONE leads to GoToBarn, which removes this object. Both ids are -1 outside their
 * step, so the two fields also serve as the state.
 */
#include "map/objects/FrozenPerson.h"

#include "core/events/EventManager.h"
#include "core/stream/BinaryReader.h"
#include "core/stream/BinaryWriter.h"
#include "engine/debug/ErrorLog.h"
#include "engine/ini/Ini.h"
#include "map/Factory.h"
#include "map/Map.h"
#include "map/MapGlobals.h"
#include "map/RecordFields.h"
#include "map/RecordValue.h"
#include "map/WorkerServices.h"
#include "map/objects/Fire.h"
#include "map/objects/Person.h"
#include "map/objects/PersonAnimSets.h"
#include "map/objects/PositionedEvent.h"

namespace Map {

namespace {

constexpr int kWarmKind = Game::OPERATION_WARM;

} // namespace

void cFrozenPerson::DescribeFields(RecordFields& fields)
{
    cSubjectObject::DescribeFields(fields);
    fields.Int32("firePeriod", firePeriod);
    // The record's byte is taken as it stands; the ini form's value is a yes or no.
    int addWorker = isAddWorkerToBarn;
    fields.UInt8("isAddWorkerToBarn", addWorker);
    if (fields.Loading()) {
        BoundPeriod(*this, "firePeriod", firePeriod);
        isAddWorkerToBarn = static_cast<uint8_t>(fields.ReadingIni() ? (addWorker != 0 ? 1 : 0) : addWorker);
    }
    fields.IniConstant("childScript", kChildScript);
}

void cFrozenPerson::WriteChildScript(BinaryWriter& out)
{
    out.WriteString(kChildScript);
}

void cFrozenPerson::Draw(const DrawContext* context)
{
    if (context) {
        cSubjectObject::Draw(context);
    }
}

const char* cFrozenPerson::GetStateHintKey()
{
    return "#OBJECT_HINT_FROZEN";
}

bool cFrozenPerson::CheckCost(Game::ResourceSet&, Game::ResourceSet& cost)
{
    return FillOperationCost(kWarmKind, cost, true);
}

int cFrozenPerson::BeginOperation(bool byPlayer)
{
    // An operation under way is refused before the caller is looked at, so a call not made by the
    // player gets BeginRefused then, and BeginBusy only when the operation is idle.
    if (operation.state != Game::WorkerOperation::STATE_IDLE) {
        return BeginRefused;
    }
    if (!byPlayer) {
        return BeginBusy;
    }
    if (!CanAfford(kWarmKind)) {
        return BeginRefused;
    }
    operation.walkAnimation = SetMove;
    operation.workAnimation = personVisibleState;
    operation.returnAnimation = SetMove;
    return PayAndStart(kWarmKind) ? BeginStarted : BeginRefused;
}

bool cFrozenPerson::OnWorkerArrived(int workerId)
{
    Game::PostEvent(PositionedEvent(Game::EV_WARMING_STARTED, *this));
    return cSubjectObject::OnWorkerArrived(workerId);
}

void cFrozenPerson::LightWarmingFire()
{
    if (!Factory || !MainMap) {
        return;
    }
    IntPoint at = GetSupportPosition(0);
    ObjectList created;
    Factory->CreateFromIni(kFireFile, kFireSection, created, -1, at);
    auto* fire = dynamic_cast<cFire*>(created.At(0));
    if (!fire) {
        // Nothing of it reaches the map, so nothing else would ever free it or end its
        // subscriptions.
        dbgPrintf(
            "[cFrozenPerson] %s: section %s of %s makes no fire\n", name.c_str(), kFireSection, kFireFile);
        for (cObject* object : created) {
            DestroyObject(object);
        }
        return;
    }
    // Lighting starts the countdown and SetBurnPeriod then resets it to firePeriod, so with 2000
    // the three stages take 6000 ms before the dying animation.
    fire->LightAsWarmingFire();
    fire->SetBurnPeriod(firePeriod);
    MainMap->AddObject(fire);
    warmingFire = fire->id;
    // Starts at 1 because PostLoad must not be called on the fire here: cFire::PostLoad sets stage
    // 0, and a warming fire showing slot 0 gives its warmth and leaves on its next Update.
    for (int i = 1; i < created.Count(); ++i) {
        MainMap->AddObject(created.At(i));
        created.At(i)->PostLoad();
    }
}

bool cFrozenPerson::OnOperationDone()
{
    LightWarmingFire();
    ordersDisabled = 1;
    if (HasFlag(Focused)) {
        SetChildHidden(GetHintChildName(), true);
        SetChildHidden(GetHintChildName(), false);
    }
    return true;
}

void cFrozenPerson::Thaw()
{
    if (Game::WorkerDispatch()) {
        if (auto* person = dynamic_cast<cPerson*>(
                Game::WorkerDispatch()->SpawnWorker(RoundedPosition(), isAddWorkerToBarn != 0))) {
            person->Celebrate(kCelebrateMs);
            newWorker = person->id;
            Game::EventRecord warmed = PositionedEvent(Game::EV_PERSON_WARMED, *this);
            warmed.objectId = newWorker;
            Game::PostEvent(warmed);
        }
    }
    // Only hidden, not removed: this object still has to hear EV_WORKER_JOY_DONE to send the new
    // worker off.
    SetHidden(true);
}

void cFrozenPerson::GoToBarn()
{
    ClearObstacle();
    if (Game::WorkerDispatch() && MainMap) {
        // Without a barn on the map the new worker gets no order here, and this object is removed
        // all the same.
        if (cObject* barn = MainMap->FindObjectByType("building", "barn")) {
            Game::WorkerDispatch()->SendWorker(newWorker, barn->id, SetMove);
        }
    }
    newWorker = -1;
    Remove();
}

void cFrozenPerson::OnEvent(const Game::EventRecord& event)
{
    cSubjectObject::OnEvent(event);
    // Other warming fires, such as those a gate sets burning, post the same event, hence the match
    // by id. The test against -1 keeps an event that carries no object from matching an unset
    // field.
    if (event.type == Game::EV_FIRE_WARMTH && warmingFire != -1 && event.objectId == warmingFire) {
        Thaw();
        warmingFire = -1;
    } else if (event.type == Game::EV_WORKER_JOY_DONE && newWorker != -1 && event.objectId == newWorker) {
        GoToBarn();
    }
}

} // namespace Map
