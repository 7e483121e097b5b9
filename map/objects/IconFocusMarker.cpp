#include "map/objects/IconFocusMarker.h"

#include "core/stream/BinaryReader.h"
#include "core/stream/BinaryWriter.h"
#include "engine/ini/Ini.h"
#include "map/Map.h"

namespace Icon {

namespace {

constexpr int kSwingPeriodMs = 1000;

// A stored scale of 0 means the natural size.
float StoredScale(float value)
{
    return value == 0.0f ? 1.0f : value;
}

} // namespace

cFocusMarker::cFocusMarker()
{
    flags &= ~(Map::Operable | Map::Selectable);
    flags |= Map::Hidden;
    swing.angle.timer.Stop();
}

bool cFocusMarker::LoadBin(BinaryReader& in)
{
    bool ok = cObject::LoadBin(in);
    isSmall = in.ReadInt32();
    scale = StoredScale(in.ReadFloat());
    SetGreen(in.ReadUInt8() != 0);
    SetFlag(kSavebleFlag, in.ReadUInt8() != 0);
    return ok && !in.Failed();
}

bool cFocusMarker::LoadIni(const char* iniPath, const char* section)
{
    if (!cObject::LoadIni(iniPath, section)) {
        return false;
    }
    isSmall = iniGetInt(iniPath, section, "isSmall", 0);
    scale = StoredScale(iniGetFloat(iniPath, section, "scale", 0.0f));
    SetGreen(iniGetInt(iniPath, section, "isGreen", 0) != 0);
    SetFlag(kSavebleFlag, iniGetInt(iniPath, section, "isSaveble", 0) != 0);
    return true;
}

void cFocusMarker::SaveBin(BinaryWriter& out)
{
    cObject::SaveBin(out);
    out.WriteInt32(isSmall);
    out.WriteFloat(scale);
    out.WriteUInt8(frame == 0 ? 1 : 0);
    out.WriteUInt8(HasFlag(kSavebleFlag) ? 1 : 0);
}

void cFocusMarker::SaveIni(const char* iniPath)
{
    cObject::SaveIni(iniPath);
    if (name.Empty() || !iniPath || !*iniPath) {
        return;
    }
    iniSetInt(iniPath, name.c_str(), "isSmall", isSmall);
    iniSetFloat(iniPath, name.c_str(), "scale", scale);
    iniSetInt(iniPath, name.c_str(), "isGreen", frame == 0 ? 1 : 0);
    iniSetInt(iniPath, name.c_str(), "isSaveble", HasFlag(kSavebleFlag) ? 1 : 0);
}

Map::cObject* cFocusMarker::Clone() const
{
    cFocusMarker* copy = new cFocusMarker();
    CopyBaseTo(*copy);
    copy->flags |= Map::DeleteOnRemove;
    copy->isSmall = isSmall;
    copy->frame = frame;
    copy->scale = scale;
    return copy;
}

void cFocusMarker::PostLoad()
{
    cObject::PostLoad();
    if (isSmall) {
        swing.Set(kSwingPeriodMs, 0.1f, 0.0f, 3.14f);
    } else {
        swing.Set(kSwingPeriodMs, 5.0f, 0.0f, 6.28f);
    }
    swing.Restart();
}

void cFocusMarker::UpdateAnimation(int ms)
{
    cObject::UpdateAnimation(ms);
    swing.angle.UpdateLooping(ms);
}

bool cFocusMarker::Update(int)
{
    if (HasFlag(Map::Hidden) || !Map::MainMap) {
        return false;
    }
    if (Map::cObject* parent = Map::MainMap->FindObjectById(parentId)) {
        frame = parent->GetOperationStatus();
    }
    return false;
}

void cFocusMarker::Draw(const Map::DrawContext* context)
{
    if (!context || !context->map || frame >= kNoFrame || frame < 0) {
        return;
    }
    IntPoint p{Map::RoundCoord(x) + context->offsetX, Map::RoundCoord(y) + context->offsetY};
    if (isSmall) {
        float s = scale - swing.Sample();
        Core::cAnimation::DrawScaledFaded(p, anims[frame], s, s, 255);
        return;
    }
    int d = Map::RoundCoord(swing.Sample());
    Core::cAnimation half = anims[frame];
    half.SetFlag(Core::cAnimation::kFlipX, false);
    Core::cAnimation::Draw(IntPoint{p.x - boundXS - d, p.y}, half);
    half.SetFlag(Core::cAnimation::kFlipX, true);
    Core::cAnimation::Draw(IntPoint{p.x + boundXS + d, p.y}, half);
}

} // namespace Icon
