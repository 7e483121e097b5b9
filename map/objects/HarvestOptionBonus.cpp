/*
 * Draws a bonus as a fixed base with an icon bobbing over it and, once it is collected, unlocks
 * one resource in the store. PostLoad starts the bob, UpdateAnimation advances its phase and Draw
 * turns the phase into a vertical shift. OnDepleted sets ordersDisabled, and from then on Draw
 * stops after the base.
 */
#include "map/objects/HarvestOptionBonus.h"

#include "core/events/EventManager.h"
#include "core/stream/BinaryReader.h"
#include "core/stream/BinaryWriter.h"
#include "engine/ini/Ini.h"
#include "engine/render/Sprite.h"
#include "engine/util/FileValue.h"
#include "gamedata/ResourceIo.h"
#include "gamedata/ResourceNames.h"
#include "gamedata/ResourceStore.h"
#include "map/RecordFields.h"

#include <cmath>

namespace Map {

namespace {

constexpr int kSlotBase = 0;
constexpr int kSlotIcon = 1;
// The quest window that explains harvest options.
constexpr int kHarvestOptionQuest = 4;

} // namespace

cHarvestOptionBonus::cHarvestOptionBonus()
{
    bob.timer.Stop();
}

void cHarvestOptionBonus::DescribeFields(RecordFields& fields)
{
    cBonus::DescribeFields(fields);
    // The binary record holds the kind as a number and passes it through CheckedKind on reading;
    // the ini form holds the resource's name and looks it up.
    fields.Custom([&](BinaryReader& in) { harvestOption = CheckedKind(in.ReadInt32(), name.c_str()); },
        [&](const char* iniPath, const char* section) {
            harvestOption
                = Game::ResourceNames::FindKind(iniGetString(iniPath, section, "harvestOption", ""));
        },
        [&](BinaryWriter& out) { out.WriteInt32(harvestOption); },
        [&](const char* iniPath, const char* section) {
            Game::WriteResourceName(iniPath, section, "harvestOption", harvestOption);
        });
}

void cHarvestOptionBonus::PostLoad()
{
    // Only the bob: the icon has no parent, no pick animation, no appear effect and no lifetime.
    bobAmplitude = 2.0f;
    // One full sine turn per loop: 0.00314 per ms over 2000 ms gives 6.28, about two pi, so the
    // jump back to 0 does not show.
    bob.Set(kBobMs, 0.0f, kBobPhaseEnd);
    bob.rate = kBobRate;
    bob.Restart();
}

void cHarvestOptionBonus::UpdateAnimation(int ms)
{
    // The signs and the attached effect still advance with the subject object's step.
    cBonus::UpdateAnimation(ms);
    bob.UpdateLooping(ms);
}

void cHarvestOptionBonus::Draw(const DrawContext* context)
{
    if (!context || !context->map) {
        return;
    }
    IntPoint at{RoundCoord(x) + context->offsetX, RoundCoord(y) + context->offsetY};
    Core::cAnimation::Draw(
        IntPoint{SaturatedAdd(at.x, animDelta[kSlotBase].x), SaturatedAdd(at.y, animDelta[kSlotBase].y)},
        anims[kSlotBase]);
    if (ordersDisabled) {
        return;
    }
    SetCurrentAnimation(kSlotIcon);
    // The cast cuts toward zero: phase 0.5 gives 0.96 and no shift, phase 1.0 gives 1.68 and a
    // shift of 1.
    IntPoint bobbing{at.x, at.y + static_cast<int>(std::sin(bob.current) * bobAmplitude)};
    IntPoint icon{
        SaturatedAdd(bobbing.x, animDelta[kSlotIcon].x), SaturatedAdd(bobbing.y, animDelta[kSlotIcon].y)};
    const Core::cAnimation& slot = anims[kSlotIcon];
    Core::cAnimation::Draw(icon, slot);
    // The highlight is a second pass over the same icon, left out when the slot is additive
    // already.
    if (IsFocusedOrHighlighted() && !slot.HasFlag(Core::cAnimation::kAdditive)) {
        Core::cAnimation::DrawScaledEx(icon, 1.0f, 1.0f, slot, highlightMode, highlightColor, -1);
    }
    DrawSign(bobbing);
}

SpriteSize cHarvestOptionBonus::GetSpriteSize()
{
    SpriteSize size;
    if (const CSprite* sprite = anims[kSlotIcon].sprite) {
        size.width = sprite->width;
        size.height = sprite->frameHeight;
        size.name = sprite->name;
    }
    return size;
}

bool cHarvestOptionBonus::OnDepleted()
{
    // Without a valid kind nothing is unlocked and no quest window is asked for, but the icon
    // still goes and the bonus ends as usual.
    if (Game::IsResourceKind(harvestOption)) {
        if (Game::ResourceStore* store = Game::ResourceStore::Instance()) {
            store->SetHarvestable(harvestOption, true);
        }
        if (Game::EventManager) {
            Game::EventRecord event(Game::EV_SHOW_QUEST);
            event.valueA = kHarvestOptionQuest;
            Game::EventManager->Post(event);
        }
    }
    ordersDisabled = 1;
    HideHintWhenFocused();
    return true;
}

} // namespace Map
