/*
 * Shows one slot of a world-map totem according to SetState and scales the drawing while the mouse
 * enters or leaves. The focus handlers restart a shared hover interpolation, UpdateAnimation
 * advances it, and Draw turns its current value into a scale.
 */
#include "map/objects/TotemForWorldMap.h"

#include "core/anim/AnimationManager.h"
#include "core/stream/BinaryReader.h"
#include "core/stream/BinaryWriter.h"
#include "core/util/Random.h"
#include "engine/ini/Ini.h"
#include "map/RecordFields.h"

namespace Map {

namespace {

// Scale per millisecond: 0.0008 * 250 = 0.2, which is the way from 1.0 to kHoverScale within
// kHoverMs.
constexpr float kHoverRate = 0.0008f;
constexpr float kHoverScale = 1.2f;

} // namespace

cTotemForWorldMap::cTotemForWorldMap()
{
    flags |= Operable;
}

void cTotemForWorldMap::DescribeFields(RecordFields& fields)
{
    cObject::DescribeFields(fields);
    fields.Flag8("isFlipX", isFlipX);
    fields.UInt8("level", level);
}

void cTotemForWorldMap::PostLoad()
{
    cObject::PostLoad();
    if (const Core::cAnimation* light = Core::AnimationManager().Get(kLightAnimation)) {
        anims[kLightSlot].Assign(*light);
        anims[kLightSlot].SetTime(0);
    }
    // The flip flag belongs to a slot, not to the object, so SetState has to set it again on the
    // slot it switches to.
    if (Core::cAnimation* current = CurrentSlot()) {
        current->SetFlag(Core::cAnimation::kFlipX, isFlipX != 0);
    }
}

void cTotemForWorldMap::SetState(int n)
{
    state = n;
    if (n > 0) {
        SetCurrentAnimation(StateSlot(n));
        // A state past the slots shows nothing: the draw refuses it too.
        if (Core::cAnimation* slot = CurrentSlot()) {
            slot->SetFlag(Core::cAnimation::kFlipX, isFlipX != 0);
            int frames = slot->FrameCount();
            // A random start keeps totems in the same state from moving in step. With 8 frames and
            // a period of 800 ms, r = 3 starts at 300 ms; without frames the time is 0 and nothing
            // is divided.
            int r = RandomInt(frames);
            // SetTime turns the time round for count-down clocks.
            slot->SetTime(frames > 0 ? r * slot->clock.period / frames : 0);
        }
    }
    SetHidden(n == kStateHidden);
}

void cTotemForWorldMap::UpdateAnimation(int ms)
{
    cObject::UpdateAnimation(ms);
    // The light loops on its own clock, whichever state slot is current.
    anims[kLightSlot].AdvanceLooping(ms);
    if (!hover.timer.IsStopped()) {
        hover.current += hover.rate * static_cast<float>(ms);
        hover.timer.Update(ms);
    }
}

bool cTotemForWorldMap::Update(int)
{
    return false;
}

void cTotemForWorldMap::StartHover(float from, float to, float rate)
{
    hover.timer.period = kHoverMs;
    hover.timer.SetFlag(Timer::kHold, true);
    hover.from = from;
    hover.to = to;
    hover.current = from;
    hover.rate = rate;
    RestartTimer(hover.timer);
}

bool cTotemForWorldMap::OnFocusEnter(IntPoint)
{
    StartHover(1.0f, kHoverScale, kHoverRate);
    return true;
}

void cTotemForWorldMap::OnFocusLeave(IntPoint)
{
    StartHover(kHoverScale, 1.0f, -kHoverRate);
}

void cTotemForWorldMap::Draw(const DrawContext* context)
{
    if (!context) {
        return;
    }
    DrawContext scaled = *context;
    // Before the first hover the value is still 0, which would shrink the totem to nothing, so it
    // counts as natural size.
    float scale = hover.current == 0.0f ? 1.0f : hover.current;
    scaled.scaleX = scale;
    scaled.scaleY = scale;
    cObject::Draw(&scaled);
}

} // namespace Map
