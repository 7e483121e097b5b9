/*
 * Handles a collectable bonus from its creation to its removal. SpawnBonus builds one from its
 * section and PostLoad starts its lifetime; BeginOperation orders a worker, StartOperation holds
 * the lifetime once he is on his way, and OnWorkerArrived gives him the load. When the operation
 * is finished, Update calls OnCollected, which posts an event and either removes the bonus or
 * plays the picked animation. One timer, lifeTimer, measures both the lifetime and that animation.
 */
#include "map/objects/Bonus.h"

#include "core/anim/AnimationManager.h"
#include "core/events/EventManager.h"
#include "core/stream/BinaryReader.h"
#include "core/stream/BinaryWriter.h"
#include "effects/Effects.h"
#include "engine/debug/ErrorLog.h"
#include "engine/ini/Ini.h"
#include "gamedata/ResourceIo.h"
#include "gamedata/ResourceStore.h"
#include "map/Factory.h"
#include "map/Map.h"
#include "map/ObjectClass.h"
#include "map/RecordFields.h"
#include "map/RecordValue.h"
#include "map/objects/BonusChest.h"
#include "map/objects/BonusPlace.h"
#include "map/objects/Chest.h"
#include "map/objects/HarvestOptionBonus.h"
#include "map/objects/PersonAnimSets.h"
#include "map/objects/PositionedEvent.h"
#include "map/objects/ResourceCarryAnimSet.h"
#include "map/objects/ResourceFields.h"
#include "map/objects/Treasure.h"

namespace Map {

namespace {

constexpr const char* kPickedAnimation = "BonusEffectADD";
constexpr const char* kAppearEffect = "bonusAppear";

} // namespace

cBonus::cBonus() = default;

FxManager::cSimpleEffect* cBonus::CopyNamedEffect(const char* effectName)
{
    return FxManager::Effects().CopyNamed(effectName);
}

// The kind is later used as an index into resource amounts, so one outside the known kinds must
// not get through; it is logged and becomes kNoResource.
int cBonus::CheckedKind(int kind, const char* name)
{
    if (kind == Game::kNoResource || Game::IsResourceKind(kind)) {
        return kind;
    }
    dbgPrintf("[cBonus] %s: resource kind %d is not a resource, read as none\n", name, kind);
    return Game::kNoResource;
}

void cBonus::DescribeFields(RecordFields& fields)
{
    cSubjectObject::DescribeFields(fields);
    ResourceAmountField(
        fields, resource, resourceValue, [&](int kind) { return CheckedKind(kind, name.c_str()); },
        NoResourceSaved::Omitted);
    // Goes through a local so that SetLifetime can keep lifeTime and the timer's period equal.
    int lifetime = lifeTime;
    fields.Int32("lifeTime", lifetime);
    if (fields.Loading()) {
        BoundAmount(*this, "resourceValue", resourceValue);
        BoundPeriod(*this, "lifeTime", lifetime);
        SetLifetime(lifetime);
    }
    fields.Int32("score", score);
    if (fields.Loading()) {
        score = BoundedField(*this, "score", score, -kMaxAmount, kMaxAmount);
    }
    fields.IniConstant("childScript", kChildScript);
    fields.Text("soundKey", soundKey);
    if (fields.Loading()) {
        soundScript.Load(soundKey.c_str(), kSoundsFile);
    }
}

void cBonus::WriteChildScript(BinaryWriter& out)
{
    out.WriteString(kChildScript);
}

void cBonus::SetLifetime(int ms)
{
    lifeTime = ms;
    lifeTimer.period = ms;
}

// Without a store the answer is false, and a bonus carrying a resource then refuses its order.
bool cBonus::IsHarvestable() const
{
    const Game::ResourceStore* store = Game::ResourceStore::Instance();
    return store && store->IsHarvestable(resource);
}

void cBonus::PostLoad()
{
    cObject::PostLoad();
    if (const Core::cAnimation* picked = Core::AnimationManager().Get(kPickedAnimation)) {
        anims[kSlotPicked].Assign(*picked);
    }
    SetAttachedEffect(CopyNamedEffect(kAppearEffect));
    if (lifeTime > 0) {
        lifeTimer.SetFlag(Timer::kPaused, false);
        RestartTimer(lifeTimer);
    }
}

int cBonus::GetOperationStatus()
{
    if (HasResource() && !IsHarvestable()) {
        return kOperationLacking;
    }
    return cSubjectObject::GetOperationStatus();
}

bool cBonus::CanStart()
{
    return !HasResource() || IsHarvestable();
}

void cBonus::OnStartRefused()
{
    if (Game::EventManager) {
        Game::EventRecord needed(Game::EV_HARVEST_OPTION_NEEDED);
        needed.resource = resource;
        Game::EventManager->Post(needed);
    }
}

bool cBonus::CheckCost(Game::ResourceSet& gain, Game::ResourceSet& cost)
{
    // kNoResource is not an index into the amounts, so without a resource the gain stays
    // untouched.
    if (HasResource()) {
        gain.amounts[resource] = resourceValue;
    }
    return FillOperationCost(Game::OPERATION_GET_RESOURCE, cost, true);
}

const char* cBonus::GetOperationHintKey()
{
    if (orderPending && HasResource() && !IsHarvestable()) {
        return "#OBJECT_HINT_CANT_HARVERST";
    }
    if (operation.state == Game::WorkerOperation::STATE_WORKING) {
        return "#OBJECT_HINT_HARVEST";
    }
    return "";
}

int cBonus::BeginOperation(bool byPlayer)
{
    if (operation.state != Game::WorkerOperation::STATE_IDLE) {
        return BeginRefused;
    }
    if (!byPlayer) {
        return BeginBusy;
    }
    // A missing harvest option refuses the order just like a price that cannot be paid; a bonus
    // without a resource needs no option.
    if ((HasResource() && !IsHarvestable()) || !CanAfford(Game::OPERATION_GET_RESOURCE)) {
        return BeginRefused;
    }
    operation.walkAnimation = SetMove;
    operation.workAnimation = personVisibleState;
    operation.returnAnimation = ResourceCarryAnimSet(resource);
    return PayAndStart(Game::OPERATION_GET_RESOURCE) ? BeginStarted : BeginRefused;
}

bool cBonus::PayAndStart(int kind)
{
    soundScript.Play(1, RoundCoord(x), 0);
    return cSubjectObject::PayAndStart(kind);
}

void cBonus::StartOperation()
{
    cSubjectObject::StartOperation();
    // Only a worker on its way holds the bonus: an order that found nobody leaves it to expire.
    if (operation.state == Game::WorkerOperation::STATE_WORKER_ON_WAY) {
        lifeTimer.SetFlag(Timer::kPaused, true);
    }
}

void cBonus::OnWorkerLost(int workerId)
{
    // Worked out before the base call, which may clear the workers. FirstWorker() is -1 when there
    // are none, so an id of -1 must not count as a match.
    bool ours = operation.FirstWorker() == workerId && workerId != -1;
    cSubjectObject::OnWorkerLost(workerId);
    // Another worker falling ill leaves this one on its way, and the bonus held.
    if (ours && !picked && lifeTime > 0) {
        lifeTimer.SetFlag(Timer::kPaused, false);
    }
}

bool cBonus::OnWorkerArrived(int workerId)
{
    bool taken = cSubjectObject::OnWorkerArrived(workerId);
    if (taken) {
        if (HasResource()) {
            operation.SetWorkerLoad(resource, resourceValue);
        }
        soundScript.Play(0, RoundCoord(x), operationTable.Time(Game::OPERATION_GET_RESOURCE));
    }
    return taken;
}

// Posts one event by priority: resource, else score, else obstacle removed. The score alone then
// decides how the bonus goes: with a resource and a score of 50 it posts the resource event and
// still plays the picked animation; with a score of 0 or less it is removed at once.
void cBonus::OnCollected()
{
    if (Game::EventManager) {
        if (HasResource()) {
            Game::EventRecord event = PositionedEvent(Game::EV_BONUS_RESOURCE, *this);
            event.objectId = id;
            event.tag = tag;
            event.typeKey = typeKey;
            event.subTypeKey = subTypeKey;
            event.resource = resource;
            event.amount = resourceValue;
            Game::EventManager->Post(event);
        } else if (score > 0) {
            Game::EventRecord event = PositionedEvent(Game::EV_BONUS_SCORE, *this);
            event.objectId = id;
            event.typeKey = typeKey;
            event.valueA = score;
            Game::EventManager->Post(event);
        } else {
            Game::EventRecord event = PositionedEvent(Game::EV_OBSTACLE_REMOVED, *this);
            event.tag = tag;
            event.typeKey = typeKey;
            event.subTypeKey = subTypeKey;
            Game::EventManager->Post(event);
        }
    }
    if (score <= 0) {
        OnDepleted();
        return;
    }
    picked = 1;
    ordersDisabled = 1;
    HideHintWhenFocused();
    SetCurrentAnimation(kSlotPicked);
    // The lifetime no longer matters, so its timer now counts the length of the picked animation.
    // It was paused when the worker set out and must be released, or Update would not get to
    // remove the bonus.
    lifeTimer.period = anims[kSlotPicked].Period();
    lifeTimer.SetFlag(Timer::kPaused, false);
    RestartTimer(lifeTimer);
}

bool cBonus::Update(int ms)
{
    cSubjectObject::Update(ms);
    soundScript.Update(ms);
    // The finished state lasts exactly one step, so the bonus is collected once.
    if (operation.state == Game::WorkerOperation::STATE_FINISHED) {
        OnCollected();
    }
    if (lifeTimer.Update(ms)) {
        Remove();
    }
    return HasFlag(Removed);
}

bool cBonus::OnDepleted()
{
    Remove();
    return true;
}

// Returns -1 for a null or empty section name, 0 when there is no map or factory or the first
// object made is not a cBonus, else the new bonus's id. The source may be null; otherwise its
// support points and fog area are copied.
int SpawnBonus(const char* bonusSection, IntPoint point, cObject* source, int lifetimeMs)
{
    if (!bonusSection || !*bonusSection) {
        return -1;
    }
    if (!MainMap || !Factory) {
        return 0;
    }
    ObjectList created;
    Factory->CreateFromIni("data/bonus/bonuses.ini", bonusSection, created, -1, point);
    auto* bonus = dynamic_cast<cBonus*>(created.At(0));
    if (!bonus) {
        // Nothing of it reaches the map, so nothing else would ever free it.
        for (cObject* object : created) {
            DestroyObject(object);
        }
        return 0;
    }
    bonus->SetPosition(point);
    // Has to come before PostLoad, which starts the timer with this length; 0 or less starts none.
    bonus->SetLifetime(lifetimeMs);
    if (source) {
        for (int i = 0; i < kMaxSupports; ++i) {
            bonus->SetSupport(i, source->GetSupport(i));
        }
        bonus->CopyFogArea(*source);
    }
    // The whole group joins the map before the first PostLoad, so that each one runs with the
    // others already there.
    for (cObject* object : created) {
        MainMap->AddObject(object);
    }
    for (cObject* object : created) {
        object->PostLoad();
    }
    // PostLoad attaches the appear effect, so it can be placed only now.
    bonus->PlaceEffect();
    return bonus->id;
}

} // namespace Map
