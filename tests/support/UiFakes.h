#pragma once

#include "engine/ui/WndServices.h"

#include <map>
#include <string>
#include <vector>

namespace testing_support {

// Stands in for the sprite, font and sound layers under the window toolkit: sprites of given sizes
// by name, one tiny font, every draw, text draw and sound recorded. Installs itself for its
// lifetime (one per test) and puts the previous table back.
//
// The font: height 10; 'i' and ' ' are 4 pixels wide, every other printable ASCII character 8;
// characters outside 0x20..0x7E have no glyph (width 0).
class UiFakes {
public:
    UiFakes();
    ~UiFakes();
    UiFakes(const UiFakes&) = delete;
    UiFakes& operator=(const UiFakes&) = delete;

    struct SpriteDraw {
        RenderMode mode;
        int x, y, w, h;
        std::string sprite;
        int sx, sy, sw, sh;
        uint32_t color;
    };
    struct TextDraw {
        int x, y;
        std::u16string text;
        int variant, xAlign, yAlign;
        float xScale, yScale;
        uint32_t color;
    };
    struct Sound {
        std::string name;
        int channel;
    };

    // Makes a sprite of that name loadable.
    void AddSprite(const std::string& name, int width, int height);
    // Live references of a sprite or of the font (loads and add-refs minus releases).
    int SpriteRefs(const std::string& name) const;
    int FontRefs() const;

    static constexpr int kFontHeight = 10;
    static int CharWidth(char16_t c);

    std::vector<SpriteDraw> spriteDraws;
    std::vector<TextDraw> textDraws;
    std::vector<Sound> sounds;
    bool shift = false;
};

} // namespace testing_support
