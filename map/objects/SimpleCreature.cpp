#include "map/objects/SimpleCreature.h"

#include "core/stream/BinaryReader.h"
#include "core/stream/BinaryWriter.h"
#include "core/util/Random.h"
#include "engine/ini/Ini.h"

namespace Map {

void cSimpleCreature::ReadFields(BinaryReader& in)
{
    idlePeriodMin = in.ReadInt32();
    idlePeriodMax = in.ReadInt32();
    actionPeriodMin = in.ReadInt32();
    actionPeriodMax = in.ReadInt32();
    flipX = in.ReadInt32() != 0 ? 1 : 0;
    scale = ScaleOrOne(in.ReadFloat());
}

void cSimpleCreature::ReadFieldsIni(const char* iniPath, const char* section)
{
    idlePeriodMin = iniGetInt(iniPath, section, "idlePeriodMin", 0);
    idlePeriodMax = iniGetInt(iniPath, section, "idlePeriodMax", 0);
    actionPeriodMin = iniGetInt(iniPath, section, "actionPeriodMin", 0);
    actionPeriodMax = iniGetInt(iniPath, section, "actionPeriodMax", 0);
    flipX = iniGetInt(iniPath, section, "flipX", 0) != 0 ? 1 : 0;
    scale = ScaleOrOne(iniGetFloat(iniPath, section, "scale", 0.0f));
}

void cSimpleCreature::ReadFieldsBin(BinaryReader& in)
{
    ReadFields(in);
    StartIdle();
}

bool cSimpleCreature::LoadBin(BinaryReader& in)
{
    bool ok = cObject::LoadBin(in);
    ReadFields(in);
    return ok && !in.Failed();
}

bool cSimpleCreature::LoadIni(const char* iniPath, const char* section)
{
    if (!cObject::LoadIni(iniPath, section)) {
        return false;
    }
    ReadFieldsIni(iniPath, section);
    StartIdle();
    return true;
}

void cSimpleCreature::WriteFieldsIni(const char* iniPath, const char* section) const
{
    iniSetInt(iniPath, section, "idlePeriodMin", idlePeriodMin);
    iniSetInt(iniPath, section, "idlePeriodMax", idlePeriodMax);
    iniSetInt(iniPath, section, "actionPeriodMin", actionPeriodMin);
    iniSetInt(iniPath, section, "actionPeriodMax", actionPeriodMax);
    iniSetInt(iniPath, section, "flipX", flipX);
    iniSetFloat(iniPath, section, "scale", scale);
}

void cSimpleCreature::WriteFieldsBin(BinaryWriter& out) const
{
    out.WriteInt32(idlePeriodMin);
    out.WriteInt32(idlePeriodMax);
    out.WriteInt32(actionPeriodMin);
    out.WriteInt32(actionPeriodMax);
    out.WriteInt32(flipX);
    out.WriteFloat(scale);
}

void cSimpleCreature::SaveBin(BinaryWriter& out)
{
    cObject::SaveBin(out);
    WriteFieldsBin(out);
}

void cSimpleCreature::SaveIni(const char* iniPath)
{
    cObject::SaveIni(iniPath);
    if (name.Empty() || !iniPath || !*iniPath) {
        return;
    }
    WriteFieldsIni(iniPath, name.c_str());
}

void cSimpleCreature::PostLoad()
{
    StartIdle();
}

void cSimpleCreature::StartIdle()
{
    spellTimer.period = RandomRange(idlePeriodMin, idlePeriodMax);
    spellTimer.SetTime(0);
}

void cSimpleCreature::StartAction()
{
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
    acting = acting ? 0 : 1;
    if (!acting) {
        spellTimer.period = RandomRange(idlePeriodMin, idlePeriodMax);
    } else if (actionPeriodMin != actionPeriodMax && actionPeriodMax != 0) {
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
    CurrentSlot().SetFlag(Core::cAnimation::kFlipX, flipX != 0);
    DrawContext scaled = *context;
    scaled.scaleX = scale;
    scaled.scaleY = scale;
    cObject::Draw(&scaled);
}

} // namespace Map
