/*
 * Handles one fire that a worker is ordered to put out. BeginOperation checks and pays for the
 * player's order, OnWorkerArrived and OnOperationDone report its progress as events, and Update
 * removes the object after its dying animation. The fire's own scale is read with the record and
 * applied only while drawing.
 */
#include "map/objects/BuildingFire.h"

#include "core/events/EventManager.h"
#include "core/stream/BinaryReader.h"
#include "core/stream/BinaryWriter.h"
#include "core/util/Random.h"
#include "engine/ini/Ini.h"
#include "gamedata/ResourceStore.h"
#include "map/RecordFields.h"
#include "map/RecordValue.h"
#include "map/objects/PersonAnimSets.h"
#include "map/objects/PositionedEvent.h"

namespace Map {

namespace {

constexpr int kFireKind = Game::OPERATION_PUT_OUT_FIRE;
constexpr int kDyingSlot = 1;

} // namespace

void cBuildingFire::DefaultScales()
{
    // Only a pair of zeros counts as unset: (0, 0) becomes (1, 1), while (0, 2) stays as read.
    if (scaleX == 0.0f && scaleY == 0.0f) {
        scaleX = 1.0f;
        scaleY = 1.0f;
    }
}

void cBuildingFire::DescribeFields(RecordFields& fields)
{
    cSubjectObject::DescribeFields(fields);
    fields.Float("scaleX", scaleX);
    fields.Float("scaleY", scaleY);
    fields.IniConstant("childScript", kIconsFile);
    if (fields.Loading()) {
        BoundScale(*this, "scaleX", scaleX);
        BoundScale(*this, "scaleY", scaleY);
        DefaultScales();
    }
}

void cBuildingFire::WriteChildScript(BinaryWriter& out)
{
    out.WriteString(kIconsFile);
}

void cBuildingFire::PostLoad()
{
    cObject::PostLoad();
    // Fires of one building flicker out of step.
    // Drawn even for a stray slot, so that the random sequence does not hang on the data.
    const int time = RandomInt(5);
    if (Core::cAnimation* current = CurrentSlot()) {
        current->SetTime(time);
    }
}

int cBuildingFire::BeginOperation(bool byPlayer)
{
    if (operation.state != Game::WorkerOperation::STATE_IDLE) {
        return BeginRefused;
    }
    // An order that does not come from the player ends here, before anything is paid or changed.
    if (!byPlayer) {
        return BeginBusy;
    }
    if (!Game::ResourceStore::Instance() || !CanAfford(kFireKind)) {
        return BeginRefused;
    }
    operation.walkAnimation = SetMoveWithWater;
    operation.workAnimation = SetPutOutFire;
    operation.returnAnimation = SetMove;
    operation.extraWorker = 0;
    return PayAndStart(kFireKind) ? BeginStarted : BeginRefused;
}

bool cBuildingFire::NeedsWorkerFromBarn()
{
    return true;
}

bool cBuildingFire::CheckCost(Game::ResourceSet&, Game::ResourceSet& cost)
{
    return FillOperationCost(kFireKind, cost, true);
}

bool cBuildingFire::OnWorkerArrived(int workerId)
{
    Game::PostEvent(PositionedEvent(Game::EV_FIRE_FIGHT_STARTED, *this));
    return cSubjectObject::OnWorkerArrived(workerId);
}

bool cBuildingFire::OnOperationDone()
{
    Game::EventRecord out = PositionedEvent(Game::EV_FIRE_PUT_OUT, *this);
    // objectId is this fire and otherId its parent, so a listener can tell which source of which
    // building went out.
    out.objectId = id;
    out.otherId = parentId;
    out.tag = tag;
    out.typeKey = typeKey;
    Game::PostEvent(out);
    ordersDisabled = 1;
    putOut_ = true;
    HideHintWhenFocused();
    SetCurrentAnimation(kDyingSlot);
    // dyingTimer starts out stopped, and Update takes a stopped timer with putOut_ set as the end
    // of the animation. The period and restart must therefore be in place before the next Update,
    // or the fire would vanish without its dying animation.
    dyingTimer.period = GetAnimSlot(kDyingSlot).Period();
    RestartTimer(dyingTimer);
    return true;
}

bool cBuildingFire::Update(int ms)
{
    dyingTimer.Update(ms);
    // Orders are also taken away by the workers' summons at a level's end: only a fire put out
    // dies, once its dying animation has played.
    if (putOut_ && ordersDisabled && dyingTimer.IsStopped()) {
        Remove();
    }
    return cSubjectObject::Update(ms);
}

void cBuildingFire::Draw(const DrawContext* context)
{
    if (!context) {
        return;
    }
    // Works on a copy, so the caller's context keeps its scale for the objects drawn after this
    // one.
    DrawContext scaled = *context;
    scaled.scaleX = scaleX;
    scaled.scaleY = scaleY;
    cSubjectObject::Draw(&scaled);
}

} // namespace Map
