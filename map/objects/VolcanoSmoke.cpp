#include "map/objects/VolcanoSmoke.h"

#include "core/stream/BinaryReader.h"
#include "core/stream/BinaryWriter.h"
#include "engine/ini/Ini.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteBlit.h"

#include <cmath>

namespace Map {

cVolcanoSmoke::cVolcanoSmoke()
{
    flags &= ~Operable;
}

bool cVolcanoSmoke::LoadBin(BinaryReader& in)
{
    bool ok = cObject::LoadBin(in);
    period1 = in.ReadInt32();
    period2 = in.ReadInt32();
    alpha1 = in.ReadUInt8();
    alpha2 = in.ReadUInt8();
    return ok && !in.Failed();
}

bool cVolcanoSmoke::LoadIni(const char* iniPath, const char* section)
{
    if (!cObject::LoadIni(iniPath, section)) {
        return false;
    }
    period1 = iniGetInt(iniPath, section, "period1", period1);
    period2 = iniGetInt(iniPath, section, "period2", period2);
    alpha1 = static_cast<uint8_t>(iniGetInt(iniPath, section, "alpha1", alpha1));
    alpha2 = static_cast<uint8_t>(iniGetInt(iniPath, section, "alpha2", alpha2));
    return true;
}

void cVolcanoSmoke::PostLoad()
{
    cObject::PostLoad();
    const CSprite* sprite = GetAnimSlot(0).sprite;
    float height = sprite ? static_cast<float>(sprite->frameHeight) : 0.0f;
    layer1.Set(period1, 0.0f, height);
    layer2.Set(period2, 0.0f, height);
    layer1.Restart();
    layer2.Restart();
    SetCurrentAnimation(kTopSlot);
}

void cVolcanoSmoke::UpdateAnimation(int ms)
{
    layer1.UpdateLooping(ms);
    layer2.UpdateLooping(ms);
}

void cVolcanoSmoke::DrawLayer(IntPoint c, const Interpolator& layer, int alpha, bool mirrored) const
{
    const CSprite* sprite = GetAnimSlot(0).sprite;
    int w = sprite->width;
    int h = sprite->frameHeight;
    PackedColor color = alpha >= 256
        ? PackedColor::FromArgb(0xFFFFFFFF)
        : PackedColor::FromArgb((static_cast<uint32_t>(alpha) << 24) | 0xFFFFFFu);
    int s = static_cast<int>(std::ceil(layer.current));
    int left = c.x - w / 2;
    int width = mirrored ? -w : w;
    // The rows that scrolled off the top come back in at the bottom: the image wraps.
    grDrawSpriteRect(kLayerMode, left, c.y + h / 2 - s, width, s, sprite, 0, 0, w, s, color, 0);
    grDrawSpriteRect(kLayerMode, left, c.y - h / 2, width, h - s, sprite, 0, s, w, h - s, color, 0);
}

void cVolcanoSmoke::Draw(const DrawContext* context)
{
    if (!context || !GetAnimSlot(0).sprite) {
        return;
    }
    IntPoint c = RoundedPosition();
    DrawLayer(c, layer1, alpha1, false);
    DrawLayer(c, layer2, alpha2, true);
    cObject::Draw(context);
}

void cVolcanoSmoke::SaveBin(BinaryWriter& out)
{
    cObject::SaveBin(out);
    out.WriteInt32(period1);
    out.WriteInt32(period2);
    out.WriteUInt8(alpha1);
    out.WriteUInt8(alpha2);
}

void cVolcanoSmoke::SaveIni(const char* iniPath)
{
    cObject::SaveIni(iniPath);
    if (name.Empty() || !iniPath || !*iniPath) {
        return;
    }
    const char* section = name.c_str();
    iniSetInt(iniPath, section, "period1", period1);
    iniSetInt(iniPath, section, "period2", period2);
    iniSetInt(iniPath, section, "alpha1", alpha1);
    iniSetInt(iniPath, section, "alpha2", alpha2);
}

} // namespace Map
