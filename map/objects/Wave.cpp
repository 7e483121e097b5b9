#include "map/objects/Wave.h"

#include "core/stream/BinaryReader.h"
#include "core/stream/BinaryWriter.h"
#include "engine/ini/Ini.h"
#include "map/objects/UnsetScale.h"

namespace Map {

cWave::cWave()
{
    flags &= ~Operable;
}

bool cWave::LoadBin(BinaryReader& in)
{
    bool ok = cObject::LoadBin(in);
    angle = in.ReadFloat();
    scaleX = ScaleOrOne(in.ReadFloat());
    scaleY = ScaleOrOne(in.ReadFloat());
    return ok && !in.Failed();
}

bool cWave::LoadIni(const char* iniPath, const char* section)
{
    if (!cObject::LoadIni(iniPath, section)) {
        return false;
    }
    angle = iniGetFloat(iniPath, section, "angle", 0.0f);
    scaleX = ScaleOrOne(iniGetFloat(iniPath, section, "scaleX", 0.0f));
    scaleY = ScaleOrOne(iniGetFloat(iniPath, section, "scaleY", 0.0f));
    return true;
}

void cWave::Draw(const DrawContext* context)
{
    if (!context) {
        return;
    }
    Core::cAnimation& slot = CurrentSlot();
    // Turned, the frame's edge pixels would bleed in from the neighbours on the texture page.
    slot.SetInset(true);
    FloatPoint centre{static_cast<float>(RoundCoord(x) + context->offsetX),
        static_cast<float>(RoundCoord(y) + context->offsetY)};
    Core::cAnimation::DrawRotatedScaled(centre, scaleX, scaleY, slot, angle, -1);
}

void cWave::SaveBin(BinaryWriter& out)
{
    cObject::SaveBin(out);
    out.WriteFloat(angle);
    out.WriteFloat(scaleX);
    out.WriteFloat(scaleY);
}

void cWave::SaveIni(const char* iniPath)
{
    cObject::SaveIni(iniPath);
    if (name.Empty() || !iniPath || !*iniPath) {
        return;
    }
    const char* section = name.c_str();
    iniSetFloat(iniPath, section, "angle", angle);
    iniSetFloat(iniPath, section, "scaleX", scaleX);
    iniSetFloat(iniPath, section, "scaleY", scaleY);
}

} // namespace Map
