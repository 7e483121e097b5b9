/*
 * Alternates a standing animal between idle and action spells, each timed by one shared
 * spellTimer. UpdateAnimation does the switching: when a spell ends it flips acting, draws the
 * next period and picks the slot. The field methods serve both an object with its own record and a
 * creature embedded in another object, which stores only the creature's fields.
 */
#include "map/objects/SimpleCreature.h"

#include "core/stream/BinaryReader.h"
#include "core/stream/BinaryWriter.h"
#include "core/util/Random.h"
#include "engine/ini/Ini.h"
#include "map/RecordFields.h"
#include "map/RecordValue.h"

namespace Map {

void cSimpleCreature::CreatureFields(RecordFields& fields)
{
    fields.Int32("idlePeriodMin", idlePeriodMin);
    fields.Int32("idlePeriodMax", idlePeriodMax);
    fields.Int32("actionPeriodMin", actionPeriodMin);
    fields.Int32("actionPeriodMax", actionPeriodMax);
    fields.Flag32("flipX", flipX);
    fields.Float("scale", scale);
    if (fields.Loading()) {
        BoundPeriod(*this, "idlePeriodMin", idlePeriodMin);
        BoundPeriod(*this, "idlePeriodMax", idlePeriodMax);
        BoundPeriod(*this, "actionPeriodMin", actionPeriodMin);
        BoundPeriod(*this, "actionPeriodMax", actionPeriodMax);
        BoundScale(*this, "scale", scale);
        // Runs after the bounds, so that the value Draw uses has passed through both steps.
        scale = ScaleOrOne(scale);
    }
}

void cSimpleCreature::DescribeFields(RecordFields& fields)
{
    cObject::DescribeFields(fields);
    CreatureFields(fields);
    // A creature read from its record starts its idle spell in PostLoad.
    if (fields.ReadingIni()) {
        StartIdle();
    }
}

void cSimpleCreature::WriteFieldsIni(const char* iniPath, const char* section)
{
    RecordFields fields = RecordFields::WriteIni(iniPath, section);
    CreatureFields(fields);
}

void cSimpleCreature::WriteFieldsBin(BinaryWriter& out)
{
    RecordFields fields = RecordFields::WriteBin(out);
    CreatureFields(fields);
}

void cSimpleCreature::ReadFieldsBin(BinaryReader& in)
{
    RecordFields fields = RecordFields::ReadBin(in);
    CreatureFields(fields);
    StartIdle();
}

void cSimpleCreature::PostLoad()
{
    StartIdle();
}

void cSimpleCreature::StartIdle()
{
    // Only the timer is set up: acting and the shown slot stay as they are.
    spellTimer.period = RandomRange(idlePeriodMin, idlePeriodMax);
    spellTimer.SetTime(0);
}

void cSimpleCreature::StartAction()
{
    // Begins an action at once, cutting the current spell short. The slot is always the first
    // action; the second is chosen only in UpdateAnimation.
    acting = 1;
    spellTimer.period = RandomRange(actionPeriodMin, actionPeriodMax);
    spellTimer.SetTime(0);
    SetCurrentAnimation(kActionSlot);
}

void cSimpleCreature::UpdateAnimation(int ms)
{
    cObject::UpdateAnimation(ms);
    if (!spellTimer.Update(ms)) {
        return;
    }
    // The flag flips before the new period is chosen, so acting already describes the spell that
    // begins.
    acting = acting ? 0 : 1;
    if (!acting) {
        spellTimer.period = RandomRange(idlePeriodMin, idlePeriodMax);
    } else if (actionPeriodMin != actionPeriodMax && actionPeriodMax != 0) {
        // Bounds of 1000 and 3000 draw a random length, while 2000 and 2000, or a maximum of 0,
        // take the period of the animation itself.
        spellTimer.period = RandomRange(actionPeriodMin, actionPeriodMax);
    } else {
        // Equal bounds play the action exactly once.
        spellTimer.period = GetAnimSlot(kActionSlot).clock.period;
    }
    spellTimer.SetTime(0);
    if (!acting) {
        SetCurrentAnimation(kIdleSlot);
        return;
    }
    int slot = kActionSlot;
    // The second action needs a sprite and a draw of 50 or more; otherwise the first one plays.
    if (GetAnimSlot(kSecondActionSlot).sprite && RandomInt(100) >= 50) {
        slot = kSecondActionSlot;
    }
    SetCurrentAnimation(slot);
}

bool cSimpleCreature::Update(int)
{
    return false;
}

void cSimpleCreature::Draw(const DrawContext* context)
{
    if (!context) {
        return;
    }
    if (Core::cAnimation* current = CurrentSlot()) {
        // The flag belongs to one slot's animation, so it is set at each draw for whichever slot
        // is current.
        current->SetFlag(Core::cAnimation::kFlipX, flipX != 0);
    }
    DrawContext scaled = *context;
    // The creature's scale replaces the context's: with 2 in the context and 0.5 here, it draws at
    // 0.5.
    scaled.scaleX = scale;
    scaled.scaleY = scale;
    cObject::Draw(&scaled);
}

} // namespace Map
