/*
 * Runs the alpha of a black rectangle from one end value to the other and then holds or drops it.
 * StartFade sets up the run, whether called by Load, by Trigger or directly; Update advances it
 * and notifies the parent when the timer runs out. Draw paints what DrawnAlpha reports, which
 * depends on the timer and on freeze.
 */
#include "core/ui/Fade.h"

#include "engine/file/File.h"
#include "engine/ini/Ini.h"
#include "engine/render/Renderer.h"

#include <cmath>

namespace Core {

UIFade::UIFade()
{
    // Keeps IsRunning() false, so that a new fade neither updates nor draws.
    alpha.timer.Stop();
    state = UI_STATE_IGNORE;
}

void UIFade::Load(const char* file, const char* section)
{
    if (!file || !*file || !section || !*section || !fileExists(file)) {
        return;
    }
    UIWnd::Load(file, section);
    start = iniGetInt(file, section, "start", 0);
    fin = iniGetInt(file, section, "fin", 0);
    period = iniGetInt(file, section, "period", 0);
    freeze = iniGetInt(file, section, "isFreeze", 0);
    const bool fadeIn = iniGetInt(file, section, "isFadeIn", 0) != 0;
    alpha.SetInt(period, start, fin);
    if (iniGetInt(file, section, "isStart", 0) != 0) {
        StartFade(fadeIn, freeze != 0);
    }
}

void UIFade::StartFade(bool fadeIn, bool holdAtEnd)
{
    // Replaces the value loaded from the ini, so each start decides afresh whether the end alpha
    // stays.
    freeze = holdAtEnd ? 1 : 0;
    if (fadeIn) {
        alpha.SetInt(period, start, fin);
    } else {
        alpha.SetInt(period, fin, start);
    }
    alpha.timer.SetFlag(Timer::kHold, holdAtEnd);
    alpha.Restart();
}

int UIFade::Trigger(int fadeIn, int holdAtEnd, int)
{
    StartFade(fadeIn != 0, holdAtEnd != 0);
    return 1;
}

int UIFade::Update(int ms)
{
    if (!IsRunning()) {
        return 0;
    }
    // A long step can carry the value past its end; DrawnAlpha limits what is drawn.
    alpha.current += alpha.rate * static_cast<float>(ms);
    if (!alpha.timer.Update(ms)) {
        return 0;
    }
    if (parent) {
        parent->OnCommand(this);
    }
    return 1;
}

int UIFade::DrawnAlpha() const
{
    float value;
    if (IsRunning()) {
        value = alpha.current;
    } else if (freeze) {
        // A held fade shows the exact end value, not the point the last step happened to reach.
        value = alpha.to;
    } else {
        return -1;
    }
    // Rounds to the nearest whole alpha, then limits it: 260.4 gives 255 and -3.2 gives 0.
    const long rounded = std::lrint(value);
    if (rounded >= 255) {
        return 255;
    }
    return rounded < 0 ? 0 : static_cast<int>(rounded);
}

int UIFade::Draw()
{
    const int a = DrawnAlpha();
    if (a >= 0) {
        grFillRect(x, y, x + xs, y + ys, PackedColor(0, 0, 0, a));
    }
    return 0;
}

} // namespace Core
