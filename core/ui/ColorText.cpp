/*
 * Draws wrapped text in a colour from the ini section, with the render mode chosen anew from that
 * colour at each draw. The colour is set after the base class has loaded, so the section's values
 * win.
 */
#include "core/ui/ColorText.h"

#include "engine/ini/Ini.h"
#include "engine/ui/WndServices.h"

namespace Core {

void UIColorText::Load(const char* file, const char* section)
{
    UITextStatic::Load(file, section);
    color = PackedColor(iniGetInt(file, section, "r", 0), iniGetInt(file, section, "g", 0),
        iniGetInt(file, section, "b", 0), 255);
    multiply = iniGetInt(file, section, "isMul", 0) != 0 ? 1 : 0;
}

RenderMode UIColorText::TextMode() const
{
    const uint32_t argb = color.Argb();
    // Opaque white and opaque black are drawn in plain texture mode, whatever multiply says. A
    // section without r, g and b gives black and ends up here.
    if (argb == 0xFFFFFFFFu || argb == 0xFF000000u) {
        return RenderModes::Texture;
    }
    return multiply ? RenderModes::Tinted : RenderModes::VertexColorTextureAlpha;
}

int UIColorText::Draw()
{
    if (IsHidden()) {
        return 0;
    }
    UIWndPass pass;
    // Every line one font height below the last.
    DrawWrappedText(TextMode(), 1.0f);
    return UIWnd::Draw();
}

} // namespace Core
