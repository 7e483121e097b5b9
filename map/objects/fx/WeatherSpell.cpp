#include "map/objects/fx/WeatherSpell.h"

#include "core/debug/TestFlags.h"
#include "core/stream/BinaryReader.h"
#include "core/stream/BinaryWriter.h"
#include "core/util/Random.h"
#include "engine/ini/Ini.h"
#include "engine/render/Renderer.h"
#include "map/RecordValue.h"

#include <algorithm>

namespace Fx {

namespace {

// Particles a second (the demo's storms ask for 150) and a day of game time.
constexpr int kMaxRate = 10000;
constexpr int kMaxPeriodMs = 24 * 60 * 60 * 1000;

} // namespace

bool AdvanceInterpolator(Interpolator& interpolator, int ms)
{
    if (interpolator.timer.IsStopped()) {
        return false;
    }
    interpolator.current += interpolator.rate * static_cast<float>(ms);
    return interpolator.timer.Update(ms);
}

cWeatherSpell::cWeatherSpell()
{
    SetFlag(Map::Operable, false);
    darkness.timer.flags = Timer::kStopped;
}

bool cWeatherSpell::LoadBin(BinaryReader& in)
{
    bool ok = cObject::LoadBin(in);
    maxRate = in.ReadInt32();
    fadePeriod = in.ReadFloat();
    darkOpacity = in.ReadInt32();
    period = in.ReadInt32();
    startPeriodMin = in.ReadInt32();
    startPeriodMax = in.ReadInt32();
    layer = kLayer;
    return ok && !in.Failed();
}

bool cWeatherSpell::LoadIni(const char* iniPath, const char* section)
{
    if (!cObject::LoadIni(iniPath, section)) {
        return false;
    }
    maxRate = iniGetInt(iniPath, section, "maxRate", 0);
    fadePeriod = iniGetFloat(iniPath, section, "fadePeriod", 0.0f);
    darkOpacity = iniGetInt(iniPath, section, "darkOpacity", 0);
    period = iniGetInt(iniPath, section, "period", 0);
    startPeriodMin = iniGetInt(iniPath, section, "startPeriodMin", 0);
    startPeriodMax = iniGetInt(iniPath, section, "startPeriodMax", 0);
    if (maxRate == 0) {
        maxRate = 150;
    }
    if (fadePeriod == 0.0f) {
        fadePeriod = 0.33f;
    }
    if (darkOpacity == 0) {
        darkOpacity = 30;
    }
    layer = kLayer;
    return true;
}

void cWeatherSpell::SaveBin(BinaryWriter& out)
{
    cObject::SaveBin(out);
    out.WriteInt32(maxRate);
    out.WriteFloat(fadePeriod);
    out.WriteInt32(darkOpacity);
    out.WriteInt32(period);
    out.WriteInt32(startPeriodMin);
    out.WriteInt32(startPeriodMax);
}

void cWeatherSpell::SaveIni(const char* iniPath)
{
    cObject::SaveIni(iniPath);
    if (name.Empty() || !iniPath || !*iniPath) {
        return;
    }
    const char* section = name.c_str();
    iniSetInt(iniPath, section, "maxRate", maxRate);
    iniSetFloat(iniPath, section, "fadePeriod", fadePeriod);
    iniSetInt(iniPath, section, "darkOpacity", darkOpacity);
    iniSetInt(iniPath, section, "period", period);
    iniSetInt(iniPath, section, "startPeriodMin", startPeriodMin);
    iniSetInt(iniPath, section, "startPeriodMax", startPeriodMax);
}

void cWeatherSpell::PostLoad()
{
    cObject::PostLoad();
    // The rate owes particles in 32 bits and the periods are timer lengths: a record's values at
    // int32's limits would overflow both. (The darkness may aim past black: its alpha is capped.)
    maxRate = Map::BoundedField(*this, "maxRate", maxRate, 0, kMaxRate);
    fadePeriod = Map::BoundedField(*this, "fadePeriod", fadePeriod, 0.0f, 1.0f);
    period = Map::BoundedField(*this, "period", period, 0, kMaxPeriodMs);
    startPeriodMin = Map::BoundedField(*this, "startPeriodMin", startPeriodMin, 0, kMaxPeriodMs);
    startPeriodMax = Map::BoundedField(*this, "startPeriodMax", startPeriodMax, 0, kMaxPeriodMs);
    if (GetTestFlag(Game_Rain) != 0) {
        StartSpell(kTestSpellMs);
    } else {
        StartPause();
    }
}

void cWeatherSpell::StartPause()
{
    cycle.flags = 0;
    cycle.period = RandomRange(startPeriodMin, startPeriodMax);
    RestartTimer(cycle);
}

bool cWeatherSpell::Update(int ms)
{
    if (!InSpell()) {
        if (cycle.Update(ms)) {
            StartSpell(period);
        }
        return false;
    }
    if (cycle.Update(ms)) {
        StopSpell();
        if (!InSpell()) {
            return false;
        }
    }
    if (fadeOut.Update(ms)) {
        BeginFadeOut(cycle.period - cycle.value);
    }
    AdvanceFades(ms);
    return false;
}

void cWeatherSpell::AdvanceFades(int ms)
{
    AdvanceInterpolator(darkness, ms);
}

void cWeatherSpell::StartSpell(int ms)
{
    SetHidden(false);
    const int fade = static_cast<int>(fadePeriod * static_cast<float>(ms));
    darkness.Set(fade, 1.0f, static_cast<float>(darkOpacity));
    darkness.Restart();
    cycle.flags = 0;
    cycle.period = ms;
    RestartTimer(cycle);
    fadeOut.flags = 0;
    fadeOut.period = ms - fade;
    RestartTimer(fadeOut);
    OnSpellStarted(ms, fade);
}

void cWeatherSpell::BeginFadeOut(int ms)
{
    darkness.Set(ms, darkness.current, 0.0f);
    darkness.Restart();
    OnFadeOut(ms);
    cycle.flags = 0;
    cycle.period = ms;
    RestartTimer(cycle);
    fadeOut.Stop();
}

void cWeatherSpell::StopSpell()
{
    if (!InSpell()) {
        return;
    }
    SetHidden(true);
    OnSpellStopped();
    if (GetTestFlag(Game_Rain) != 0) {
        StartSpell(kTestSpellMs);
    } else {
        StartPause();
    }
}

int cWeatherSpell::DarkAlpha() const
{
    if (!InSpell()) {
        return 0;
    }
    return std::clamp(static_cast<int>(darkness.current), 0, 255);
}

void cWeatherSpell::DrawDarkness() const
{
    const uint32_t alpha = static_cast<uint32_t>(DarkAlpha());
    grFillRect(0, 0, kScreenWidth, kScreenHeight, PackedColor::FromArgb(alpha << 24));
}

} // namespace Fx
