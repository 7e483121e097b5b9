/*
 * Drives the shared weather cycle, in which the Hidden flag is the state: hidden means pause,
 * shown means spell. The timer cycle measures whichever of the two is running, while fadeOut marks
 * the point in a spell where the darkness turns back. PostLoad bounds the loaded values and starts
 * the cycle, Update moves it on, and the derived kinds join in through the OnSpell and OnFadeOut
 * hooks.
 */
#include "map/objects/fx/WeatherSpell.h"

#include "core/debug/TestFlags.h"
#include "core/stream/BinaryReader.h"
#include "core/stream/BinaryWriter.h"
#include "core/util/Random.h"
#include "engine/ini/Ini.h"
#include "engine/render/Renderer.h"
#include "map/RecordFields.h"
#include "map/RecordValue.h"

#include <algorithm>

namespace Fx {

namespace {

// Particles a second (the demo's storms ask for 150) and a day of game time.
constexpr int kMaxRate = 10000;
constexpr int kMaxPeriodMs = 24 * 60 * 60 * 1000;

} // namespace

// The value moves by the full step before the timer is updated, so the last step can carry it past
// its target; nothing here clamps it.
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

void cWeatherSpell::DescribeFields(Map::RecordFields& fields)
{
    cObject::DescribeFields(fields);
    fields.Int32("maxRate", maxRate);
    fields.Float("fadePeriod", fadePeriod);
    fields.Int32("darkOpacity", darkOpacity);
    fields.Int32("period", period);
    fields.Int32("startPeriodMin", startPeriodMin);
    fields.Int32("startPeriodMax", startPeriodMax);
    // In an INI a zero counts as unset and takes the default, so zero cannot be chosen there; a
    // binary record keeps its zeros.
    if (fields.ReadingIni()) {
        if (maxRate == 0) {
            maxRate = 150;
        }
        if (fadePeriod == 0.0f) {
            fadePeriod = 0.33f;
        }
        if (darkOpacity == 0) {
            darkOpacity = 30;
        }
    }
    if (fields.Loading()) {
        layer = kLayer;
    }
}

void cWeatherSpell::PostLoad()
{
    cObject::PostLoad();
    // The rate owes particles in 32 bits and the periods are timer lengths: a record's values at
    // int32's limits would overflow both. (The darkness may aim past black: its alpha is capped.)
    maxRate = Map::BoundedField(*this, "maxRate", maxRate, 0, kMaxRate);
    // A share of at most 1 keeps the fade no longer than the spell, so ms - fade in StartSpell
    // does not go negative.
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
    // Clearing the flags removes kStopped, with which the timer is constructed.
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
        // Under the test switch StopSpell has already begun the next spell, so the step goes on
        // into it; otherwise a pause has begun and there is nothing to fade.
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
    // With a share of 0.25, a spell of 10000 ms fades in over 2500 ms and begins to fade out after
    // 7500 ms.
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
    // Starting from the current darkness avoids a jump when the share is above one half and the
    // fade-in is still under way.
    darkness.Set(ms, darkness.current, 0.0f);
    darkness.Restart();
    OnFadeOut(ms);
    // The cycle is set to the same remaining time as the fade, so both run out together.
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
    // Hidden comes before the hook and the restart, because StartSpell shows the object again.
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
    // Only the alpha byte is set, which leaves black: a darkness of 30 gives 0x1E000000.
    grFillRect(0, 0, kScreenWidth, kScreenHeight, PackedColor::FromArgb(alpha << 24));
}

} // namespace Fx
