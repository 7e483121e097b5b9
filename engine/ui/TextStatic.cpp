/*
 * Draws a text over several lines on top of an optional background sprite, with the child windows
 * drawn after it. Load reads the scale and spacing factors; Draw then wraps the text afresh each
 * time, so changes to text, font or width need no further call.
 */
#include "engine/ui/TextStatic.h"

#include "engine/ini/Ini.h"
#include "engine/ui/TextWrap.h"
#include "engine/ui/WndServices.h"

#include <cmath>
#include <cstdlib>

namespace {

float PositiveOrOne(float value)
{
    // A zero, negative or NaN factor becomes 1.
    return value > 0.0f ? value : 1.0f;
}

} // namespace

void UITextStatic::Load(const char* file, const char* section)
{
    UIWndSprite::Load(file, section);
    if (!file || !section) {
        return;
    }
    xFont = PositiveOrOne(iniGetFloat(file, section, "xFont", 1.0f));
    yFont = PositiveOrOne(iniGetFloat(file, section, "yFont", 1.0f));
    spacing = PositiveOrOne(iniGetFloat(file, section, "spacing", 1.0f));
}

int UITextStatic::Draw()
{
    if (IsHidden()) {
        return 0;
    }
    UIWndPass pass;
    if (const CSprite* sprite = sprites[state & 3]) {
        uiDrawSpriteRect(
            DrawMode(), x, y, xs, ys, sprite, 0, 0, uiSpriteWidth(sprite), uiSpriteHeight(sprite), color, 0);
    }
    DrawWrappedText(DrawMode(), spacing);
    DrawBounds();
    return DrawChildrenInOrder();
}

void UITextStatic::DrawWrappedText(RenderMode mode, float lineSpacing)
{
    if (!text[0] || !font) {
        return;
    }
    UITextLine lines[UI_WRAP_MAX_LINES];
    const int count = uiWrapText(font, text, std::abs(xs), xFont, lines, UI_WRAP_MAX_LINES);
    const int fontHeight = uiFontHeight(font);
    const int blockHeight = count * fontHeight;
    // The block is placed by the unscaled font height: three lines of 20 in a height of 100 start
    // 40 pixels down at the bottom, 20 when centred.
    int ly = yalign == 0 ? y + (std::abs(ys) - blockHeight) / 2
        : yalign > 0     ? y + std::abs(ys) - blockHeight
                         : y;
    // This is an anchor and not the left edge; the draw call gets xalign to lay the line out
    // around it.
    const int lx = xalign > 0 ? x + std::abs(xs) : xalign == 0 ? x + std::abs(xs) / 2 : x;
    const int lineStep = static_cast<int>(std::nearbyint(static_cast<float>(fontHeight) * lineSpacing));
    // Wraps within the four variants: state 3 with select 2 gives 1.
    const int variant = (state + Select()) % 4;
    char16_t line[UI_TEXT_SIZE];
    for (int i = 0; i < count; ++i) {
        for (int c = 0; c < lines[i].length; ++c) {
            // Wrapped lines are ranges inside the text, so each is copied out and given a
            // terminator for drawing.
            line[c] = text[lines[i].start + c];
        }
        line[lines[i].length] = 0;
        uiDrawTextScaled(mode, font, lx, ly, xFont, yFont, line, color, variant, xalign, -1);
        ly += lineStep;
    }
}
