#pragma once

#include "engine/font/GlyphTable.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"

// A sprite whose image holds the glyphs, stacked in one or more variants (normal, highlighted, ...),
// with the glyph table read from the ".fh" file beside the image.
class CGraphFont : public CSpriteExt {
public:
    ~CGraphFont() override;

    // Reads the glyph table beside the image; a missing file leaves every entry zero.
    void LoadMetrics();

    GlyphTable glyphs;
    int spaceAdvance = 0;
    int variantCount = 1;
};

// The registered font of that name gains a reference, else a new font is loaded with its glyph table.
// Null for a null, empty or over-long name, or when the name belongs to a sprite that is no font.
CGraphFont* grLoadFont(const char* name, const char* alphaPath = nullptr);
void grReleaseFont(CGraphFont* font);
// One reference more; the object itself comes back (fonts and sprites alike).
CGraphFont* grAddRefFont(CGraphFont* font);
CSprite* grAddRefFont(CSprite* sprite);

int grGetFontHeight(const CGraphFont* font);
// Width of the first n characters (n < 0: up to the terminating zero; a zero ends it in any case).
int grGetTextWidth(const CGraphFont* font, const char* text, int n = -1);
int grGetTextWidthW(const CGraphFont* font, const char16_t* text, int n = -1);

// Alignment: x align 0 centres the text on x, above 0 ends it at x, below 0 starts it there; y align
// 0 centres the line on y, above 0 puts its bottom at y, below 0 its top.
void grDrawText(const CGraphFont* font, int x, int y, const char* text, int variant, int xAlign, int yAlign);
void grDrawTextW(RenderMode mode, const CGraphFont* font, int x, int y, const char16_t* text,
    PackedColor color, int variant, int xAlign, int yAlign);
void grDrawTextScaled(RenderMode mode, const CGraphFont* font, int x, int y, float xScale, float yScale,
    const char16_t* text, PackedColor color, int variant, int xAlign, int yAlign);

// The image row of a variant argument for a font of `count` variants.
int grFontVariantRow(int variant, int count);
