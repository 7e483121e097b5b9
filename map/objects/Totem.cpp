/*
 * A totem is lit by one of two routes that meet in Light: a worker finishing the operation, or
 * altar events with its tag once their count reaches wells. Light starts the fade and sets
 * lighting to Lighting. Update carries it on from there, clearing darkness and fog partway
 * through, then moving to Lit and registering with the walking fire once the fade timer has
 * stopped. Draw reads the same state and fade, and cFireLink gives the effects access to the fire
 * through its totem.
 */
#include "map/objects/Totem.h"

#include "core/events/EventManager.h"
#include "core/stream/BinaryReader.h"
#include "core/stream/BinaryWriter.h"
#include "engine/ini/Ini.h"
#include "engine/render/Sprite.h"
#include "map/RecordFields.h"
#include "map/objects/PersonAnimSets.h"
#include "map/objects/PositionedEvent.h"

#include <cmath>

namespace Map {

namespace {

constexpr int kLightKind = Game::OPERATION_REPAIR;
// Alpha per millisecond: 0.17 * 1500 gives 255, so the glow is full just as kGlowMs runs out.
// Change the two together.
constexpr float kGlowRate = 0.17f;
// Compared with fade.current, not with a time: at 0.17 per millisecond it is passed about 588 ms
// into the glow.
constexpr float kDarknessLightAt = 100.0f;
constexpr int kFogGrowMs = 850;
constexpr int kFogDelayMs = 50;
constexpr int kDarknessRadius = 100;
constexpr int kLitFireStage = 1;

} // namespace

cTotem::cTotem()
{
    flags |= Operable;
}

void cTotem::DescribeFields(RecordFields& fields)
{
    cSubjectObject::DescribeFields(fields);
    fields.Flag32("flipX", flipX);
    fields.UInt8("wells", wells);
    fields.IniConstant("childScript", kChildScript);
}

void cTotem::WriteChildScript(BinaryWriter& out)
{
    out.WriteString(kChildScript);
}

void cTotem::PostLoad()
{
    cObject::PostLoad();
    // The offset has to be set and the effect attached before PlaceEffect, which puts the fire on
    // the side that flipX chooses.
    effectOffsetX = flipX ? -kFireOffset : kFireOffset;
    SetAttachedEffect(FxManager::Effects().CopyNamed(kFireEffect));
    PlaceEffect();
    soundScript.Load(kSoundSection, kSoundsFile);
}

void cTotem::OnEvent(const Game::EventRecord& event)
{
    cSubjectObject::OnEvent(event);
    if (event.type == Game::EV_ALTAR_ACTIVATED && event.tag == tag) {
        ++altarCount;
        // With wells at 3 the third altar lights the totem without a worker. A fourth event would
        // start the glow again, while darknessLit and onWalkingFire keep the one-time steps from
        // repeating.
        if (altarCount >= wells) {
            Light();
        }
    }
}

int cTotem::GetOperationStatus()
{
    int status = cSubjectObject::GetOperationStatus();
    return status == kOperationReady && !CanStart() ? kOperationLacking : status;
}

bool cTotem::CanStart()
{
    // With wells at 0 a worker can start straight away. Otherwise the count reaches wells in
    // OnEvent, which lights the totem itself.
    return altarCount == wells;
}

bool cTotem::CheckCost(Game::ResourceSet&, Game::ResourceSet& cost)
{
    return FillOperationCost(kLightKind, cost, true);
}

int cTotem::BeginOperation(bool byPlayer)
{
    if (operation.state != Game::WorkerOperation::STATE_IDLE) {
        return BeginRefused;
    }
    // Once Light has run, lighting never returns to Unlit here, so a lit totem answers busy from
    // then on.
    if (!byPlayer || lighting != Unlit) {
        return BeginBusy;
    }
    if (!CanAfford(kLightKind)) {
        return BeginRefused;
    }
    operation.walkAnimation = SetMove;
    operation.workAnimation = SetBuild;
    operation.returnAnimation = SetMove;
    return PayAndStart(kLightKind) ? BeginStarted : BeginRefused;
}

void cTotem::OnStartRefused()
{
    // A refusal for want of resources, with the altars complete, posts nothing here.
    if (altarCount < wells) {
        Game::PostEvent(Game::EventRecord(Game::EV_ALTARS_NEEDED));
    }
}

bool cTotem::OnWorkerArrived(int workerId)
{
    soundScript.Play(0, RoundCoord(x), operationTable.Time(kLightKind));
    return cSubjectObject::OnWorkerArrived(workerId);
}

bool cTotem::OnOperationDone()
{
    if (HasFlag(Focused)) {
        SetChildHidden(GetHintChildName(), false);
    }
    Light();
    return true;
}

void cTotem::Light()
{
    ordersDisabled = 1;
    HideHintWhenFocused();
    SetCurrentAnimation(kLitSlot);
    fade.timer.period = kGlowMs;
    fade.from = 0.0f;
    fade.to = 255.0f;
    fade.current = 0.0f;
    fade.rate = kGlowRate;
    RestartTimer(fade.timer);
    lighting = Lighting;
    // Posted on both routes, so listeners hear of a repair even when altars lit the totem and no
    // worker came.
    Game::EventRecord repaired = PositionedEvent(Game::EV_OBJECT_REPAIRED, *this);
    repaired.tag = tag;
    repaired.typeKey = typeKey;
    repaired.subTypeKey = subTypeKey;
    Game::PostEvent(repaired);
}

bool cTotem::Update(int ms)
{
    if (!fade.timer.IsStopped()) {
        fade.current += fade.rate * static_cast<float>(ms);
        fade.timer.Update(ms);
    }
    soundScript.Update(ms);
    // This branch comes first so that one long step, which passes 100 and stops the timer
    // together, still clears the darkness; the move to Lit then waits for the next update. When
    // the totem is lit again darknessLit is already set, and only the second branch runs.
    if (lighting == Lighting && !darknessLit && fade.current > kDarknessLightAt) {
        darknessLit = 1;
        if (Game::EventManager) {
            RevealFogArea(kFogGrowMs, kFogDelayMs);
            Game::EventRecord light = PositionedEvent(Game::EV_DARKNESS_LIGHT, *this);
            light.valueA = kDarknessRadius;
            light.valueB = kFogGrowMs;
            light.valueC = kFogDelayMs;
            Game::EventManager->Post(light);
        }
        SetFireStage(kLitFireStage);
    } else if (lighting == Lighting && fade.timer.IsStopped()) {
        lighting = Lit;
        // A totem lit again glows again, but it was done the first time: the fog and the
        // achievements count totems.
        if (!onWalkingFire) {
            Game::EventRecord done(Game::EV_TOTEM_DONE);
            done.objectId = id;
            Game::PostEvent(done);
            onWalkingFire = 1;
            // Where PlaceEffect put the fire.
            FxManager::Effects().AddTotemToWalkingFire(id,
                FloatPoint{static_cast<float>(RoundCoord(x)) + effectOffsetX,
                    static_cast<float>(RoundCoord(y)) - effectOffsetY});
        }
    }
    return cSubjectObject::Update(ms);
}

int cTotem::GetFireStage()
{
    FxManager::cSimpleEffect* fire = AttachedEffect();
    if (!fire) {
        return kFullFireStage;
    }
    return FxManager::Effects().TotemFireStage(fire);
}

void cTotem::SetFireStage(int stage)
{
    FxManager::cSimpleEffect* fire = AttachedEffect();
    if (!fire) {
        return;
    }
    FxManager::Effects().SetTotemFireStage(fire, stage);
}

int cTotem::cFireLink::FireTotemId() const
{
    return totem_.id;
}

IntPoint cTotem::cFireLink::FirePoint() const
{
    // The same point that Update registers with the walking fire, but with the offsets rounded to
    // whole pixels.
    return IntPoint{static_cast<int>(std::nearbyint(totem_.effectOffsetX)) + RoundCoord(totem_.x),
        RoundCoord(totem_.y) - static_cast<int>(std::nearbyint(totem_.effectOffsetY))};
}

int cTotem::cFireLink::GetFireStage() const
{
    return totem_.GetFireStage();
}

void cTotem::cFireLink::SetFireStage(int stage)
{
    totem_.SetFireStage(stage);
}

void cTotem::DrawSlot(int slot, const DrawContext& context)
{
    // This changes the object's current animation and does not restore it, so after Draw the last
    // slot drawn stays current.
    SetCurrentAnimation(slot);
    if (Core::cAnimation* current = CurrentSlot()) {
        current->SetFlag(Core::cAnimation::kFlipX, flipX != 0);
    }
    cSubjectObject::Draw(&context);
}

void cTotem::Draw(const DrawContext* context)
{
    if (!context) {
        return;
    }
    DrawContext layer = *context;
    DrawSlot(lighting != Unlit ? kLitSlot : kUnlitSlot, layer);
    if (lighting == Lighting) {
        // The lit totem below keeps the caller's alpha and only the glow fades in: 600 ms after
        // Light its alpha is 0.17 * 600 = 102.
        layer.alpha = RoundCoord(fade.current);
        DrawSlot(kGlowSlot, layer);
    } else if (lighting == Lit) {
        DrawSlot(kGlowSlot, layer);
    }
}

SpriteSize cTotem::GetSpriteSize()
{
    SpriteSize size;
    if (const CSprite* sprite = GetAnimSlot(kLitSlot).sprite) {
        size.width = sprite->width;
        size.height = sprite->frameHeight;
        size.name = sprite->name;
    }
    return size;
}

} // namespace Map
