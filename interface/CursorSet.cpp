/*
 * Keeps the mouse cursor's animations and position, advancing the current kind's clock in fixed
 * steps.
 */
#include "interface/CursorSet.h"

#include "core/anim/AnimationManager.h"

namespace Interface {

namespace {

constexpr int kStepMs = 25;

// Built on first use and released at exit.
Core::cAnimation& DefaultSlot()
{
    static Core::cAnimation slot;
    return slot;
}

} // namespace

cCursorSet::cCursorSet()
{
    const Core::cAnimation* normal = Core::AnimationManager().Get("Cursor_Normal");
    for (Core::cAnimation& slot : slots) {
        // Without the catalogue entry the slots stay default, but their clocks are still
        // restarted.
        if (normal) {
            slot.Assign(*normal);
        }
        RestartTimer(slot.clock);
    }
}

Core::cAnimation& cCursorSet::Slot(int kind)
{
    return kind >= 0 && kind < kKinds ? slots[kind] : DefaultSlot();
}

void cCursorSet::Update()
{
    Core::cAnimation& slot = Slot(currentKind);
    // Only looping animations start over; others stay at their end.
    if (slot.clock.Update(kStepMs) && slot.HasFlag(Core::cAnimation::kLoop)) {
        RestartTimer(slot.clock);
    }
}

void cCursorSet::Draw() const
{
    if (hidden) {
        return;
    }
    Core::cAnimation::Draw(IntPoint{mouseX - kHotspotX, mouseY}, slots[0]);
}

void cCursorSet::Save()
{
    // Holds one value, so calls must pair up: a second Save before Restore would store 0.
    savedKind = currentKind;
    currentKind = 0;
}

void cCursorSet::Restore()
{
    currentKind = savedKind;
}

} // namespace Interface
