#include "map/objects/fx/Flies.h"

#include "core/stream/BinaryReader.h"
#include "core/stream/BinaryWriter.h"
#include "core/util/Random.h"
#include "engine/ini/Ini.h"
#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>

namespace Fx {

namespace {

float ScatterCoord(int32_t half)
{
    const float r = static_cast<float>(RandomNext()) / 32767.0f;
    return std::nearbyintf(r * 2.0f * static_cast<float>(half)) - static_cast<float>(half);
}

} // namespace

cFlies::cFlies()
{
    SetFlag(Map::Operable, true);
}

FloatPoint& cFlies::FlyAt(int index)
{
    return index >= 0 && index < kFlyCount ? flies[index] : spare;
}

void cFlies::Scatter()
{
    for (FloatPoint& fly : flies) {
        fly.x = ScatterCoord(boundXS);
        fly.y = ScatterCoord(boundYS);
    }
}

void cFlies::ScatterAfterLoad()
{
    Scatter();
    for (int i = 0; i < kFlyCount; ++i) {
        RandomNext();
        RandomNext();
    }
}

bool cFlies::LoadBin(BinaryReader& in)
{
    bool ok = cObject::LoadBin(in);
    amount = in.ReadInt32();
    const uint8_t r = in.ReadUInt8();
    const uint8_t g = in.ReadUInt8();
    const uint8_t b = in.ReadUInt8();
    const uint8_t a = in.ReadUInt8();
    color = PackedColor(r, g, b, a);
    ScatterAfterLoad();
    return ok && !in.Failed();
}

bool cFlies::LoadIni(const char* iniPath, const char* section)
{
    if (!cObject::LoadIni(iniPath, section)) {
        return false;
    }
    auto get = [&](const char* key) { return iniGetInt(iniPath, section, key, 0); };
    amount = iniGetInt(iniPath, section, "amount", 0);
    color = PackedColor(get("r"), get("g"), get("b"), get("a"));
    ScatterAfterLoad();
    return true;
}

void cFlies::SaveBin(BinaryWriter& out)
{
    cObject::SaveBin(out);
    out.WriteInt32(amount);
    out.WriteUInt8(static_cast<uint8_t>(color.red));
    out.WriteUInt8(static_cast<uint8_t>(color.green));
    out.WriteUInt8(static_cast<uint8_t>(color.blue));
    out.WriteUInt8(static_cast<uint8_t>(color.alpha));
}

void cFlies::SaveIni(const char* iniPath)
{
    cObject::SaveIni(iniPath);
    if (name.Empty() || !iniPath || !*iniPath) {
        return;
    }
    const char* section = name.c_str();
    iniSetInt(iniPath, section, "amount", amount);
    iniSetInt(iniPath, section, "r", color.red);
    iniSetInt(iniPath, section, "g", color.green);
    iniSetInt(iniPath, section, "b", color.blue);
    iniSetInt(iniPath, section, "a", color.alpha);
}

bool cFlies::LoadAnimsIni(const char*, const char*)
{
    return true;
}

void cFlies::SaveAnimsIni(const char*, const char*) { }

void cFlies::SetBoundSize(IntPoint halfSize)
{
    boundXS = halfSize.x;
    boundYS = halfSize.y;
    Scatter();
}

void cFlies::Clamp(FloatPoint& fly) const
{
    fly.x = std::clamp(fly.x, -static_cast<float>(boundXS), static_cast<float>(boundXS));
    fly.y = std::clamp(fly.y, -static_cast<float>(boundYS), static_cast<float>(boundYS));
}

void cFlies::UpdateAnimation(int ms)
{
    elapsed += ms;
    for (FloatPoint& fly : flies) {
        fly.x += RandomFloat(2.0f) - 1.0f;
        fly.y += RandomFloat(2.0f) - 1.0f;
        Clamp(fly);
    }
}

void cFlies::OnFocusStay(IntPoint point)
{
    push = 1.0f;
    mouse = point;
}

bool cFlies::Update(int)
{
    push *= kPushDecay;
    for (int i = 0; i < amount; ++i) {
        FloatPoint& fly = FlyAt(i);
        // Drawn along (mouse - position + offset): the resting mouse stirs the swarm its way.
        const float dx = static_cast<float>(mouse.x) - x + fly.x;
        const float dy = static_cast<float>(mouse.y) - y + fly.y;
        const float length = std::sqrt(dx * dx + dy * dy);
        if (length == 0.0f) {
            continue;
        }
        fly.x += push * dx / length;
        Clamp(fly);
        fly.y += push * dy / length;
    }
    return false;
}

void cFlies::Draw(const Map::DrawContext* context)
{
    if (!context) {
        return;
    }
    const IntPoint base = RoundedPosition();
    for (int i = 0; i < amount; ++i) {
        const FloatPoint& fly = FlyAt(i);
        const int fx
            = static_cast<int>(std::nearbyintf(static_cast<float>(base.x + context->offsetX) + fly.x));
        const int fy
            = static_cast<int>(std::nearbyintf(static_cast<float>(base.y + context->offsetY) + fly.y));
        grFillRect(fx - 1, fy - 1, fx + 1, fy + 1, color);
    }
}

} // namespace Fx
