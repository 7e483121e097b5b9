/*
 * Runs a fire as a countdown from stage 3 to 0, with SetStage changing the stage together with its
 * animation slot, the price of the next feeding and the timer. BeginOperation pays for the current
 * stage and OnOperationDone jumps back to full flame; from there Update drops one stage whenever
 * burnTimer elapses. Going out takes two steps: the dying animation plays first, then
 * UpdateAnimation swaps in the picture of the dead fire. A warming fire waits for that swap before
 * it announces its warmth and leaves.
 */
#include "map/objects/Fire.h"

#include "core/events/EventManager.h"
#include "core/stream/BinaryReader.h"
#include "core/stream/BinaryWriter.h"
#include "engine/ini/Ini.h"
#include "engine/render/Sprite.h"
#include "gamedata/ResourceIo.h"
#include "map/RecordFields.h"
#include "map/RecordValue.h"
#include "map/objects/PersonAnimSets.h"
#include "map/objects/PositionedEvent.h"
#include "map/objects/ResourceFields.h"

namespace Map {

namespace {

constexpr int kFeedKind = Game::OPERATION_GET_RESOURCE;

// The ini keys of a stage's costs: the stage digit, then the resource name ("0Worker").
const char* StagePrefix(int stage)
{
    static constexpr const char* kPrefixes[cFire::kStageCount] = {"0", "1", "2", "3"};
    return kPrefixes[stage];
}

} // namespace

void cFire::DescribeFields(RecordFields& fields)
{
    cSubjectObject::DescribeFields(fields);
    int period = burnTimer.period;
    fields.Int32("period", period);
    if (fields.Loading()) {
        BoundPeriod(*this, "period", period);
        SetBurnPeriod(period);
    }
    for (int s = 0; s < kStageCount; ++s) {
        ResourceSetField(fields, StagePrefix(s), stageCosts[s]);
    }
    // The record's byte is taken as it stands; the ini form's value is a yes or no.
    int justFire = isJustFire;
    fields.UInt8("isJustFire", justFire);
    if (fields.Loading()) {
        isJustFire = static_cast<uint8_t>(fields.ReadingIni() ? (justFire != 0 ? 1 : 0) : justFire);
    }
    fields.IniConstant("childScript", kChildScript);
}

void cFire::WriteChildScript(BinaryWriter& out)
{
    out.WriteString(kChildScript);
}

void cFire::SetBurnPeriod(int ms)
{
    burnTimer.period = ms;
    // A running countdown starts over from the new period; a stopped timer only keeps it for the
    // next restart, so this call lights nothing.
    if (burnTimer.CountsDown()) {
        burnTimer.value = ms;
    }
}

void cFire::SetStage(int s, bool burningOut)
{
    stage = s;
    SetCurrentAnimation(s == 0 && burningOut ? kDyingSlot : StageSlot(s));
    // Feeding is priced by the stage the fire is at now: at stage 1 the cost is stageCosts[1],
    // though one feeding lifts it straight to 3. A stage outside 0 to 3 gets an empty set instead
    // of an index past stageCosts.
    operationTable.costs[kFeedKind] = s >= 0 && s < kStageCount ? stageCosts[s] : Game::ResourceSet{};
    // With a period of 10000 a fire lit at stage 3 passes 2 and 1 and is out after 30000 ms. Stage
    // 0 starts no new countdown, as nothing is left to burn.
    if (s > 0) {
        RestartTimer(burnTimer);
    }
    if (s == 0) {
        flags |= FogArea;
        Game::EventRecord cover = PositionedEvent(Game::EV_FOG_COVER, *this);
        cover.objectId = id;
        cover.x += fogAreaDeltaX;
        cover.y += fogAreaDeltaY;
        cover.valueA = fogAreaRadius;
        cover.valueB = fogAreaRadius2;
        Game::PostEvent(cover);
    }
}

void cFire::LightAsWarmingFire()
{
    warmingFire = 1;
    ordersDisabled = 1;
    HideHintWhenFocused();
    SetStage(kFullStage, true);
}

void cFire::PostLoad()
{
    // A fire names no parent: its parentTag is only what its EV_FIRE_LIT carries.
    SetStage(0, false);
}

bool cFire::Update(int ms)
{
    if (burnTimer.Update(ms)) {
        SetStage(stage - 1, true);
    }
    // The test is on the slot, not the stage: stage is already 0 while the dying slot still plays,
    // and the warmth must wait until slot 0 shows.
    if (currentAnimation == 0 && warmingFire) {
        Game::EventRecord warmth(Game::EV_FIRE_WARMTH);
        warmth.objectId = id;
        Game::PostEvent(warmth);
        Remove();
    }
    return cSubjectObject::Update(ms);
}

void cFire::UpdateAnimation(int ms)
{
    cSubjectObject::UpdateAnimation(ms);
    if (stage == 0 && currentAnimation == kDyingSlot && GetAnimSlot(kDyingSlot).clock.IsStopped()) {
        SetCurrentAnimation(StageSlot(0));
    }
}

void cFire::Draw(const DrawContext* context)
{
    if (context) {
        cSubjectObject::Draw(context);
    }
}

SpriteSize cFire::GetSpriteSize()
{
    // Measured at full flame, whatever stage shows.
    SpriteSize size;
    if (const CSprite* sprite = GetAnimSlot(kFullStage).sprite) {
        size.width = sprite->width;
        size.height = sprite->frameHeight;
        size.name = sprite->name;
    }
    return size;
}

bool cFire::CanStart()
{
    return stage < kFullStage;
}

bool cFire::CheckCost(Game::ResourceSet&, Game::ResourceSet& cost)
{
    return FillOperationCost(kFeedKind, cost, true);
}

int cFire::BeginOperation(bool byPlayer)
{
    if (!byPlayer) {
        return BeginBusy;
    }
    if (!CanStart()) {
        return BeginRefused;
    }
    if (operation.state != Game::WorkerOperation::STATE_IDLE) {
        return BeginBusy;
    }
    if (!CanAfford(kFeedKind)) {
        return BeginRefused;
    }
    operation.walkAnimation = SetMove;
    operation.workAnimation = SetGather;
    operation.returnAnimation = SetMove;
    return PayAndStart(kFeedKind) ? BeginStarted : BeginRefused;
}

bool cFire::OnOperationDone()
{
    RevealFogArea(0, 0);
    SetStage(kFullStage, true);
    if (isJustFire) {
        // SetStage has just restarted the timer, so the stop has to come after it or the just fire
        // would burn down like an ordinary one.
        burnTimer.Stop();
        ordersDisabled = 1;
        HideHintWhenFocused();
        Game::EventRecord lit = PositionedEvent(Game::EV_FIRE_LIT, *this);
        lit.tag = parentTag;
        Game::PostEvent(lit);
    }
    if (HasFlag(Focused)) {
        SetChildHidden(GetHintChildName(), false);
    }
    return true;
}

} // namespace Map
