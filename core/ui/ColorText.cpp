#include "core/ui/ColorText.h"

#include "engine/ini/Ini.h"
#include "engine/ui/TextWrap.h"
#include "engine/ui/WndServices.h"

#include <cstdlib>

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
    if (text[0] && font) {
        UITextLine lines[UI_WRAP_MAX_LINES];
        const int count = uiWrapText(font, text, std::abs(xs), xFont, lines, UI_WRAP_MAX_LINES);
        const int fontHeight = uiFontHeight(font);
        const int blockHeight = count * fontHeight;
        int ly = yalign == 0 ? y + (std::abs(ys) - blockHeight) / 2
            : yalign > 0     ? y + std::abs(ys) - blockHeight
                             : y;
        const int lx = xalign > 0 ? x + std::abs(xs) : xalign == 0 ? x + std::abs(xs) / 2 : x;
        const int variant = (state + Select()) % 4;
        const RenderMode mode = TextMode();
        char16_t line[UI_TEXT_SIZE];
        for (int i = 0; i < count; ++i) {
            for (int c = 0; c < lines[i].length; ++c) {
                line[c] = text[lines[i].start + c];
            }
            line[lines[i].length] = 0;
            uiDrawTextScaled(mode, font, lx, ly, xFont, yFont, line, color, variant, xalign, -1);
            ly += fontHeight;
        }
    }
    return UIWnd::Draw();
}

} // namespace Core
