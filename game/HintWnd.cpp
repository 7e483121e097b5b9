/*
 * Raises the alpha of a white frame step by step on each update, so the hint fades in after
 * ResetAlpha has cleared it.
 */
#include "game/HintWnd.h"

#include "core/ui/WindowBuilders.h"
#include "engine/ini/Ini.h"

#include <algorithm>

namespace Game {

namespace {

constexpr int kAlphaStep = 20;

} // namespace

void cHintWnd::Load(const char* file, const char* section)
{
    Core::UIFrame::Load(file, section);
    CreateChildWidget(file, "MedalKind", this, true);
    CreateChildWidget(file, "MedalInfo", this, true);
    baseX = iniGetInt(file, section, "x", 0);
    baseY = iniGetInt(file, section, "y", 0);
    SetHidden(true);
    alpha = 0;
}

void cHintWnd::ResetAlpha()
{
    alpha = 0;
    SetColor(PackedColor(255, 255, 255, 0));
}

int cHintWnd::Update(int ms)
{
    // The step counts calls, not ms: twelve calls from 0 give 240, the thirteenth is cut from 260
    // to 255, so the cast below cannot wrap.
    alpha = std::min(alpha + kAlphaStep, 255);
    SetColor(PackedColor(255, 255, 255, static_cast<uint8_t>(alpha)));
    return Core::UIFrame::Update(ms);
}

int cHintWnd::Draw()
{
    return Core::UIFrame::Draw();
}

void cHintWnd::PlaceAt(IntPoint point)
{
    MoveBy(point.x - x, point.y - y);
}

} // namespace Game
