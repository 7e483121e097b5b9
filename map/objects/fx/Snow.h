#pragma once

#include "map/objects/fx/WeatherSpell.h"

namespace Fx {

// Snow: spells of the named effect "snow" under a darkened screen.
class cSnow : public cWeatherSpell {
public:
    ~cSnow() override;

    void UpdateAnimation(int ms) override;
    void Draw(const Map::DrawContext* context) override;

protected:
    void OnSpellStarted(int spellMs, int fadeMs) override;
    void OnFadeOut(int remainingMs) override;
    void OnSpellStopped() override;
};

} // namespace Fx
