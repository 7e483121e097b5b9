/*
 * Shows a message window that blinks by having its alpha rewritten at each draw. Update advances
 * the pulse, even while the window is hidden.
 */
#include "interface/GameMessage.h"

#include "core/ui/WindowBuilders.h"

#include <cmath>

namespace Interface {

namespace {

constexpr int kBlinkRun = 1000;
constexpr int kBlinkPause = 500;

} // namespace

void UIGameMessage::Load(const char* file, const char* section)
{
    UIWnd::Load(file, section);
    CreateChildWidget(file, "Start", this, true);
    // Set after the base load, so this name replaces one given there.
    SetName("Message");
    focus = 0;

    blink = Pulse{};
    blink.run.period = kBlinkRun;
    RestartTimer(blink.run);
    // Alpha keys: 0 at the start, 255 halfway, 0 at the end.
    blink.curve.time[0] = 0.0f;
    blink.curve.time[1] = 0.5f;
    blink.curve.time[2] = 1.0f;
    blink.curve.value[0] = 0.0f;
    blink.curve.value[1] = 255.0f;
    blink.curve.value[2] = 0.0f;
    blink.loop = 0;
    blink.pause.period = kBlinkPause;
    blink.pause.Stop();
    blink.count = 0;
    blink.maxCount = -1;
}

int UIGameMessage::Update(int ms)
{
    blink.Update(ms);
    return UIWnd::Update(ms);
}

int UIGameMessage::BlinkAlpha() const
{
    if (blink.run.period == 0) {
        return 0;
    }
    return static_cast<int>(std::lrint(blink.curve.Evaluate(blink.run.GetProgress())));
}

int UIGameMessage::Draw()
{
    if (IsHidden()) {
        return 0;
    }
    UIWndPass pass;
    // Only the alpha byte is replaced: colour 0x00FF8040 with alpha 128 becomes 0x80FF8040.
    const uint32_t rgb = color.Argb() & 0x00FFFFFFu;
    SetColor(PackedColor::FromArgb(static_cast<uint32_t>(BlinkAlpha() & 0xFF) << 24 | rgb));
    return UIWnd::Draw();
}

} // namespace Interface
