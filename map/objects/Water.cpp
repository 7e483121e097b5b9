#include "map/objects/Water.h"

#include "core/stream/BinaryReader.h"
#include "core/stream/BinaryWriter.h"
#include "engine/ini/Ini.h"

namespace Map {

cWater::cWater()
{
    flags &= ~Operable;
}

void cWater::StartPulse()
{
    pulse.run.period = period;
    pulse.curve.time[0] = 0.0f;
    pulse.curve.time[1] = 0.5f;
    pulse.curve.time[2] = 1.0f;
    pulse.curve.value[0] = 0.0f;
    pulse.curve.value[1] = 255.0f;
    pulse.curve.value[2] = 0.0f;
    pulse.loop = 1;
    RestartTimer(pulse.run);
}

bool cWater::LoadBin(BinaryReader& in)
{
    bool ok = cObject::LoadBin(in);
    period = in.ReadInt32();
    StartPulse();
    return ok && !in.Failed();
}

bool cWater::LoadIni(const char* iniPath, const char* section)
{
    if (!cObject::LoadIni(iniPath, section)) {
        return false;
    }
    period = iniGetInt(iniPath, section, "period", 0);
    StartPulse();
    return true;
}

void cWater::UpdateAnimation(int ms)
{
    if (!pulse.run.Update(ms)) {
        return;
    }
    int next = currentAnimation + 1;
    if (next < 0 || next >= kAnimSlotCount || !anims[next].sprite) {
        next = 0;
    }
    SetCurrentAnimation(next);
    RestartTimer(pulse.run);
}

int cWater::Alpha() const
{
    return RoundCoord(pulse.GetValue());
}

void cWater::Draw(const DrawContext* context)
{
    if (!context) {
        return;
    }
    IntPoint point{RoundCoord(x) + context->offsetX, RoundCoord(y) + context->offsetY};
    Core::cAnimation::DrawScaledFaded(point, CurrentSlot(), 1.0f, 1.0f, Alpha());
}

void cWater::SaveBin(BinaryWriter& out)
{
    cObject::SaveBin(out);
    out.WriteInt32(period);
}

void cWater::SaveIni(const char* iniPath)
{
    cObject::SaveIni(iniPath);
    if (name.Empty() || !iniPath || !*iniPath) {
        return;
    }
    iniSetInt(iniPath, name.c_str(), "period", period);
}

} // namespace Map
