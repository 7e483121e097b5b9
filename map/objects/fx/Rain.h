#pragma once

#include "effects/WeatherParticles.h"
#include "map/objects/fx/WeatherSpell.h"

struct SoundInstance;

namespace Fx {

// Rain: spells of drops from the weather particle pool under a darkened screen, with the looping
// "rain" sound growing quieter over the spell. The drops' rate fades in with the darkness and
// drops to a drizzle over the spell's end.
class cRain : public cWeatherSpell {
public:
    static constexpr const char* kSoundName = "rain";
    // The rate the drops fade out to.
    static constexpr float kDrizzleRate = 10.0f;

    cRain();
    ~cRain() override;

    void UpdateAnimation(int ms) override;
    void Draw(const Map::DrawContext* context) override;
    void SetSoundsEnabled(bool enabled) override;

    FxManager::WeatherEmitter* emitter = nullptr;
    FxManager::WeatherParticlePool pool;
    Interpolator rate;
    SoundInstance* sound = nullptr;
    Interpolator volume;

protected:
    void OnSpellStarted(int spellMs, int fadeMs) override;
    void OnFadeOut(int remainingMs) override;
    void OnSpellStopped() override;
    void AdvanceFades(int ms) override;

private:
    void ReleaseSound();
};

} // namespace Fx
