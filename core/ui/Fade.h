#pragma once

#include "core/util/Timer.h"
#include "engine/ui/Wnd.h"

namespace Core {

// A black rectangle whose alpha runs between two ends over a period; it tells its parent once when
// the run ends.
class UIFade : public UIWnd {
public:
    UIFade();

    // Nothing unless the file exists and both names are given.
    void Load(const char* file, const char* section) override;
    // Starts a fade with the loaded period: fading in when fadeIn is not 0, holding the end alpha
    // afterwards when holdAtEnd is not 0; the third argument is not used.
    int Trigger(int fadeIn, int holdAtEnd, int unused) override;
    // 1 in the step the fade ends (after the parent's OnCommand), else 0.
    int Update(int ms) override;
    int Draw() override;

    // Fading in runs from start to fin, else from fin to start.
    void StartFade(bool fadeIn, bool holdAtEnd);
    bool IsRunning() const { return !alpha.timer.IsStopped(); }
    // The alpha drawn now, -1 when nothing is drawn.
    int DrawnAlpha() const;

    int start = 255;
    int fin = 0;
    int freeze = 0;
    int period = 0;
    Interpolator alpha;
};

} // namespace Core
