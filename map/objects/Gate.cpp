/*
 * Counts EV_FIRE_LIT events and moves from Closed through AllFiresLit and Opening to Open. OnEvent
 * only records the light and starts a crossfade; Update does the later steps, first letting the
 * last torch fade in, then playing the opening animation for its own length, then freeing the way.
 * Draw borrows the current animation slot for the crossfade and puts it back.
 */
#include "map/objects/Gate.h"

#include "core/events/EventIds.h"
#include "core/events/EventRecord.h"
#include "core/stream/BinaryReader.h"
#include "core/stream/BinaryWriter.h"
#include "effects/Effects.h"
#include "engine/ini/Ini.h"
#include "map/Map.h"
#include "map/MapGlobals.h"
#include "map/ObjectTypeKeys.h"
#include "map/RecordFields.h"
#include "map/objects/Fire.h"

namespace Map {

namespace {

// Alpha per millisecond: 255 over kCrossfadeMs, so after 400 ms the old picture is at 255 - 102 =
// 153.
constexpr float kCrossfadeRate = -0.255f;

} // namespace

void cGate::DescribeFields(RecordFields& fields)
{
    cObject::DescribeFields(fields);
    fields.UInt8("fires", fires);
}

void cGate::OnEvent(const Game::EventRecord& event)
{
    cObject::OnEvent(event);
    if (event.type != Game::EV_FIRE_LIT) {
        return;
    }
    ++litCount;
    crossfade.timer.period = kCrossfadeMs;
    crossfade.from = 255.0f;
    crossfade.to = 0.0f;
    crossfade.current = 255.0f;
    crossfade.rate = kCrossfadeRate;
    RestartTimer(crossfade.timer);
    if (litCount >= fires) {
        state = AllFiresLit;
    }
    SetCurrentAnimation(LitTorchesSlot(litCount));
}

void cGate::StartOpening()
{
    SetCurrentAnimation(kOpeningSlot);
    openingTimer.period = GetAnimSlot(kOpeningSlot).Period();
    RestartTimer(openingTimer);
    state = Opening;
    FxManager::Effects().FireNamedAt(kOpeningEffect, RoundedPosition());
}

void cGate::OpenWay()
{
    SetCurrentAnimation(kOpenSlot);
    flags &= ~Obstacle;
    state = Open;
    if (MainMap) {
        MainMap->MarkObstacle(id, false);
    }
    RevealFogArea(0, 0);
    if (!MainMap) {
        return;
    }
    for (cObject* object : MainMap->Objects()) {
        if (object->typeKey == ObjectTypeKeys::kFire) {
            if (auto* fire = dynamic_cast<cFire*>(object)) {
                // SetStage inside this call restarts the burn timer, so even a just fire whose
                // timer was stopped burns down and leaves the map.
                fire->LightAsWarmingFire();
            }
        }
    }
}

bool cGate::Update(int ms)
{
    bool crossfaded = false;
    if (!crossfade.timer.IsStopped()) {
        crossfade.current += crossfade.rate * static_cast<float>(ms);
        crossfaded = crossfade.timer.Update(ms);
    }
    if (crossfaded && state == AllFiresLit) {
        StartOpening();
    } else if (state == Opening && openingTimer.Update(ms)) {
        OpenWay();
    }
    return false;
}

void cGate::Draw(const DrawContext* context)
{
    if (!context) {
        return;
    }
    cObject::Draw(context);
    if ((state == Closed || state == AllFiresLit) && !crossfade.timer.IsStopped()) {
        DrawContext faded = *context;
        faded.alpha = RoundCoord(crossfade.current);
        // The new picture is already drawn in full; the previous one goes over it and fades out.
        // litCount is at least 1 here, as the crossfade starts only after OnEvent has counted a
        // fire.
        SetCurrentAnimation(LitTorchesSlot(litCount - 1));
        cObject::Draw(&faded);
        SetCurrentAnimation(LitTorchesSlot(litCount));
    }
}

} // namespace Map
