/*
 * Draws one resource counter, an icon with a number, and animates the two independently. Reset
 * starts a single swell of the number in green, while StartShortagePulse starts a short series of
 * swells of the icon. Update advances both clocks, and Draw turns their progress into a scale
 * through a three-point curve.
 */
#include "interface/ResourceValue.h"

#include "core/ui/WidgetFactory.h"
#include "core/util/Geometry.h"
#include "engine/ini/Ini.h"
#include "engine/ui/WndServices.h"
#include "engine/util/FileValue.h"

#include <cmath>

namespace Interface {

namespace {

constexpr int kChangePeriod = 500;
constexpr int kShortageRun = 300;
constexpr int kShortagePause = 25;
constexpr int kShortageSwells = 3;
constexpr uint32_t kPulsingNumberRgb = 0x000F9202; // red 15, green 146, blue 2

// The curve starts and ends at low and peaks at high halfway, so a swell begins and ends at the
// same size without a jump.
KeyCurve MakeCurve(float low, float high)
{
    KeyCurve curve;
    curve.time[0] = 0.0f;
    curve.time[1] = 0.5f;
    curve.time[2] = 1.0f;
    curve.value[0] = low;
    curve.value[1] = high;
    curve.value[2] = low;
    return curve;
}

UIWnd* MakeResourceValue()
{
    return new UIResourceValue();
}

} // namespace

UIResourceValue::UIResourceValue()
{
    // Timers are stopped at construction so that a new counter draws at rest until something
    // triggers it.
    shortage.run.Stop();
    shortage.pause.Stop();
    change.Stop();
}

void UIResourceValue::Load(const char* file, const char* section)
{
    UIWndSprite::Load(file, section);
    if (!file || !section) {
        return;
    }
    numberX = iniGetInt(file, section, "numberX", 0);
    numberY = iniGetInt(file, section, "numberY", 0);
    imageX = iniGetInt(file, section, "imageX", 0);
    imageY = iniGetInt(file, section, "imageY", 0);
}

void UIResourceValue::Reset()
{
    change.flags = 0;
    change.period = kChangePeriod;
    changeCurve = MakeCurve(1.0f, 2.0f);
    // With the loop flag at 0 the number swells once; Update restarts the timer only while the
    // flag is set.
    changeLoop = 0;
    RestartTimer(change);
}

void UIResourceValue::StartShortagePulse()
{
    shortage.run.flags = 0;
    shortage.run.period = kShortageRun;
    RestartTimer(shortage.run);
    shortage.curve = MakeCurve(1.0f, 1.5f);
    shortage.loop = 0;
    // The pause begins stopped because the first swell runs at once, and the count goes back to 0
    // so that a shortage during a running pulse starts the series afresh.
    shortage.pause.flags = Timer::kStopped;
    shortage.pause.period = kShortagePause;
    shortage.pause.value = 0;
    shortage.count = 0;
    shortage.maxCount = kShortageSwells;
}

int UIResourceValue::Update(int ms)
{
    if (change.Update(ms) && changeLoop) {
        RestartTimer(change);
    }
    shortage.Update(ms);
    return UIWnd::Update(ms);
}

void UIResourceValue::DrawIcon()
{
    const CSprite* sprite = sprites[0];
    if (!sprite) {
        return;
    }
    const int spriteW = uiSpriteWidth(sprite);
    const int spriteH = uiSpriteHeight(sprite);
    int w = spriteW;
    int h = spriteH;
    if (!ShortageIdle()) {
        // Scales the icon about its centre: a 40 by 30 sprite at 1.5 becomes 60 by 45 and is drawn
        // from cx - 30, cy - 22.
        const float scale = shortage.GetValue();
        w = RoundToInt(static_cast<float>(spriteW) * scale);
        h = RoundToInt(static_cast<float>(spriteH) * scale);
    }
    // The offsets come from the layout file unbounded: the sums are held at int's limits.
    const int cx = SaturatedAdd(SaturatedAdd(x, spriteW / 2), imageX);
    const int cy = SaturatedAdd(SaturatedAdd(y, spriteH / 2), imageY);
    // Only the alpha of the window's colour is kept, so the icon fades with the window but is not
    // tinted by it.
    const PackedColor white = PackedColor::FromArgb((color.Argb() & 0xFF000000u) | 0x00FFFFFFu);
    uiDrawSpriteRect(kIconMode, SaturatedSub(cx, w / 2), SaturatedSub(cy, h / 2), w, h, sprite, 0, 0, spriteW,
        spriteH, white, 0);
}

void UIResourceValue::DrawNumber()
{
    const int cx = SaturatedAdd(SaturatedAdd(x, xs / 2), numberX);
    const int cy = SaturatedAdd(SaturatedAdd(y, ys / 2), numberY);
    if (!ChangeRunning()) {
        uiDrawTextScaled(kNumberMode, font, cx, cy, 1.0f, 1.0f, text, color, 0, 0, 0);
        return;
    }
    const float scale = changeCurve.Evaluate(change.GetProgress());
    // The alpha is kept here too: a colour of 0x80FF0000 becomes 0x800F9202, so a half-faded
    // number stays half-faded while it pulses.
    const PackedColor green = PackedColor::FromArgb((color.Argb() & 0xFF000000u) | kPulsingNumberRgb);
    uiDrawTextScaled(kPulsingNumberMode, font, cx, cy, scale, scale, text, green, 0, 0, 0);
}

int UIResourceValue::Draw()
{
    if (IsHidden()) {
        return 0;
    }
    UIWndPass pass;
    DrawIcon();
    DrawNumber();
    return 0;
}

void RegisterResourceValueWidget()
{
    // Once this name is registered, the widget factory can make these counters.
    RegisterWidgetCreator("resourceValue", MakeResourceValue);
}

} // namespace Interface
