#include "map/objects/fx/Rain.h"

#include "core/events/EventManager.h"
#include "engine/sound/Sound.h"

namespace Fx {

namespace {

// Drops appear along the top of the screen, most of them to its right, and fall 10 to 30 px per
// step while drifting 2 to 2.5 px to the left.
const FxManager::EmitShape kDropArea = FxManager::EmitShape::MakeTriangle(0, 0, 1124, 0, 1124, 100);
const FxManager::EmitShape kDropSpeed = FxManager::EmitShape::MakeSegment(-2.5f, 10.0f, 0.5f, 20.0f);

} // namespace

cRain::cRain()
{
    rate.timer.flags = Timer::kStopped;
    volume.timer.flags = Timer::kStopped;
}

cRain::~cRain()
{
    pool.Free();
    ReleaseSound();
}

void cRain::ReleaseSound()
{
    if (sound) {
        sndStop(sound);
        sndRelease(sound);
        sound = nullptr;
    }
}

void cRain::OnSpellStarted(int spellMs, int fadeMs)
{
    rate.Set(fadeMs, 0.0f, static_cast<float>(maxRate));
    rate.Restart();
    emitter = nullptr;
    for (int i = 0; i < pool.EmitterCount() && !emitter; ++i) {
        if (!pool.Emitter(i).IsActive()) {
            emitter = &pool.Emitter(i);
        }
    }
    if (!emitter && pool.EmitterCount() > 0) {
        emitter = &pool.Emitter(0);
    }
    if (emitter) {
        emitter->Init(FxManager::GetWeatherParticleTemplate(FxManager::WeatherLook::Rain), rate.current,
            kDropArea, kDropSpeed);
    }
    ReleaseSound();
    sound = sndCreate(kSoundName, 0);
    volume.Set(spellMs, 1.0f, 0.0f);
    volume.Restart();
    Game::PostEvent(Game::EventRecord(Game::EV_RAIN_STARTED));
}

void cRain::OnFadeOut(int remainingMs)
{
    rate.Set(remainingMs, rate.current, kDrizzleRate);
    rate.Restart();
    if (emitter) {
        // The count restarts with the new rate: the old elapsed time at the lower rate would owe
        // no drops for a long while.
        emitter->elapsed = 0;
        emitter->emitted = 0;
    }
}

void cRain::OnSpellStopped()
{
    if (emitter) {
        emitter->flags = 0;
        emitter = nullptr;
    }
    pool.Clear();
    ReleaseSound();
    Game::PostEvent(Game::EventRecord(Game::EV_RAIN_STOPPED));
}

void cRain::AdvanceFades(int ms)
{
    AdvanceInterpolator(rate, ms);
    cWeatherSpell::AdvanceFades(ms);
}

void cRain::UpdateAnimation(int ms)
{
    if (InSpell() && sound && !sndIsPlaying(sound)) {
        sndStart(sound, 1);
    }
    pool.Update();
    if (emitter) {
        emitter->rate = rate.current;
    }
    AdvanceInterpolator(volume, ms);
    if (sound) {
        sndSetVolume(sound, volume.current);
    }
}

void cRain::Draw(const Map::DrawContext*)
{
    if (!InSpell()) {
        return;
    }
    pool.Draw(0.0f, 0.0f);
    DrawDarkness();
}

void cRain::SetSoundsEnabled(bool enabled)
{
    if (!sound) {
        return;
    }
    if (enabled) {
        if (InSpell() && !sndIsPlaying(sound)) {
            sndStart(sound, 1);
        }
    } else if (sndIsPlaying(sound)) {
        sndStop(sound);
    }
}

} // namespace Fx
