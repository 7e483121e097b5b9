#include "map/objects/Fire.h"

#include "core/events/EventManager.h"
#include "core/stream/BinaryReader.h"
#include "core/stream/BinaryWriter.h"
#include "engine/ini/Ini.h"
#include "engine/render/Sprite.h"
#include "gamedata/ResourceIo.h"
#include "map/objects/PersonAnimSets.h"
#include "map/objects/PositionedEvent.h"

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

bool cFire::LoadBin(BinaryReader& in)
{
    bool ok = cSubjectObject::LoadBin(in);
    SetBurnPeriod(in.ReadInt32());
    for (Game::ResourceSet& cost : stageCosts) {
        cost = Game::ReadResourceSetBin(in);
    }
    isJustFire = in.ReadUInt8();
    return ok && !in.Failed();
}

bool cFire::LoadIni(const char* iniPath, const char* section)
{
    if (!cSubjectObject::LoadIni(iniPath, section)) {
        return false;
    }
    SetBurnPeriod(iniGetInt(iniPath, section, "period", 0));
    for (int s = 0; s < kStageCount; ++s) {
        stageCosts[s] = Game::ReadResourceSet(iniPath, section, StagePrefix(s));
    }
    isJustFire = iniGetInt(iniPath, section, "isJustFire", 0) != 0 ? 1 : 0;
    return true;
}

void cFire::SaveBin(BinaryWriter& out)
{
    cSubjectObject::SaveBin(out);
    out.WriteInt32(burnTimer.period);
    for (const Game::ResourceSet& cost : stageCosts) {
        Game::WriteResourceSetBin(out, cost);
    }
    out.WriteUInt8(isJustFire);
}

void cFire::SaveIni(const char* iniPath)
{
    cSubjectObject::SaveIni(iniPath);
    if (name.Empty() || !iniPath || !*iniPath) {
        return;
    }
    const char* section = name.c_str();
    iniSetInt(iniPath, section, "period", burnTimer.period);
    for (int s = 0; s < kStageCount; ++s) {
        Game::WriteResourceSet(iniPath, section, StagePrefix(s), stageCosts[s]);
    }
    iniSetInt(iniPath, section, "isJustFire", isJustFire);
    iniSetString(iniPath, section, "childScript", kChildScript);
}

void cFire::WriteChildScript(BinaryWriter& out)
{
    out.WriteString(kChildScript);
}

void cFire::SetBurnPeriod(int ms)
{
    burnTimer.period = ms;
    if (burnTimer.CountsDown()) {
        burnTimer.value = ms;
    }
}

void cFire::SetStage(int s, bool burningOut)
{
    stage = s;
    SetCurrentAnimation(s == 0 && burningOut ? kDyingSlot : s);
    operationTable.costs[kFeedKind] = s >= 0 && s < kStageCount ? stageCosts[s] : Game::ResourceSet{};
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
        SetCurrentAnimation(0);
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
