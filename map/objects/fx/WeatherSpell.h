#pragma once

#include "core/util/Timer.h"
#include "map/Object.h"

#include <cstdint>

namespace Fx {

// Advances an interpolator's value at its rate while its timer runs, then the timer; true when
// the timer fired.
bool AdvanceInterpolator(Interpolator& interpolator, int ms);

// What rain and snow share: a cycle of a random pause and a spell, the darkening of the screen
// fading in at the start of a spell and out over the same share at its end. The object is shown
// during a spell and hidden during a pause. A level shows it at load time without a spell, so the
// first expiry of the cycle ends a spell that never began and the first real one follows a second
// pause.
class cWeatherSpell : public Map::cObject {
public:
    static constexpr int kLayer = 80;
    // The length of a spell under the rain test switch; a new one starts as each ends.
    static constexpr int kTestSpellMs = 100000;
    static constexpr int kScreenWidth = 1024;
    static constexpr int kScreenHeight = 768;

    cWeatherSpell();

    void DescribeFields(Map::RecordFields& fields) override;
    bool Update(int ms) override;
    void PostLoad() override;

    bool InSpell() const { return !HasFlag(Map::Hidden); }
    // The overlay's alpha now: the darkness truncated, 0 while hidden, at most 255.
    int DarkAlpha() const;

    int32_t maxRate = 0;
    float fadePeriod = 0.0f;
    int32_t darkOpacity = 30;
    int32_t period = 0;
    int32_t startPeriodMin = 0;
    int32_t startPeriodMax = 0;

    Timer cycle{0, 0, Timer::kStopped};
    Timer fadeOut{0, 0, Timer::kStopped};
    Interpolator darkness;

protected:
    // A spell of d ms: shown, the darkness fading in, both timers set; then the kind's own start.
    void StartSpell(int ms);
    // The spell's last r ms: the darkness fades out.
    void BeginFadeOut(int ms);
    // Only while shown: hidden, the kind's own stop, then the next spell or pause.
    void StopSpell();
    void StartPause();
    void DrawDarkness() const;

    // The fade-in share of the spell, in ms, and the kind's own parts of each step.
    virtual void OnSpellStarted(int spellMs, int fadeMs) = 0;
    virtual void OnFadeOut(int remainingMs) = 0;
    virtual void OnSpellStopped() = 0;
    // The fades of a step during a spell.
    virtual void AdvanceFades(int ms);
};

} // namespace Fx
