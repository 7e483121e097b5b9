#pragma once

#include "core/util/Timer.h"
#include "engine/ui/WndSprite.h"

namespace Interface {

// One resource counter of the resource panel: the kind's icon and the stock as a number. The
// number swells green when the stock rises (the change pulse, started by Reset) and the icon swells
// three times when the player lacks the resource (the shortage pulse).
class UIResourceValue : public UIWndSprite {
public:
    static constexpr RenderMode kIconMode = 0x1E010404;
    static constexpr RenderMode kNumberMode = 0x1E010204;
    static constexpr RenderMode kPulsingNumberMode = 0x1E010404;

    UIResourceValue();

    void Load(const char* file, const char* section) override;
    int Update(int ms) override;
    int Draw() override;
    // Starts the change pulse.
    void Reset() override;
    void StartShortagePulse();

    bool ShortageIdle() const { return shortage.run.IsStopped() && shortage.pause.IsStopped(); }
    bool ChangeRunning() const { return !change.IsStopped(); }

    int numberX = 0, numberY = 0;
    int imageX = 0, imageY = 0;
    Pulse shortage;
    Timer change;
    KeyCurve changeCurve;
    int changeLoop = 1;

private:
    void DrawIcon();
    void DrawNumber();
};

// The widget factory's "resourceValue" keyword.
void RegisterResourceValueWidget();

} // namespace Interface
