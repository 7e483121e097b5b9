/*
 * Loads bitmap fonts through the sprite registry and measures and draws single lines of text with
 * them. grLoadFont shares a registered font or registers a new one, and LoadMetrics then derives
 * the space width and variant count from the glyph table. The draw functions place a pen by
 * alignment and move it by the advances that TextWidth sums, so measured and drawn widths agree.
 * Natural-size text goes through LayOut with integer positions, while grDrawTextScaled walks the
 * text itself with a fractional pen.
 */
#include "engine/font/GraphFont.h"

#include "engine/debug/ErrorLog.h"
#include "engine/file/File.h"
#include "engine/render/SpriteBlit.h"
#include "engine/render/SpriteRegistry.h"
#include "engine/util/StringUtil.h"

#include <cmath>
#include <cstring>

CGraphFont::~CGraphFont() = default;

void CGraphFont::LoadMetrics()
{
    char path[kSpriteNameSize];
    // Starts from an empty table, so a second call that finds no file does not keep the old
    // glyphs.
    glyphs = GlyphTable{};
    // When no ".fh" path can be formed, the table stays empty and nothing is logged here.
    if (strChangeExt(imagePath, "fh", path, sizeof path)) {
        CFileBuffer file(path);
        if (!file.Empty()) {
            // The sprite's width is the limit for glyphs: one that reaches past the right edge of
            // the image is cleared by the parser.
            glyphs = ParseGlyphTable(reinterpret_cast<const char*>(file.Data()), size_t(file.Size()), width);
        }
        // Without a table every glyph is zero wide and the font's texts are simply not there, which
        // looks like a layout fault rather than a missing file: say which file it was.
        if (file.Empty()) {
            dbgPrintf(
                "Font %s: glyph table %s is missing or empty; its texts cannot be shown\n", imagePath, path);
        } else if (glyphs.lineHeight <= 0 && glyphs.largestY <= 0) {
            dbgPrintf("Font %s: glyph table %s holds no line height or glyph; its texts cannot be shown\n",
                imagePath, path);
        }
    }
    // The table's entry for the space character is not used; a blank is half a line high in width.
    spaceAdvance = glyphs.lineHeight / 2;
    const int imageHeight = frameCount * frameHeight;
    // One variant reaches from the top of the image to the bottom of its lowest glyph row. With
    // line height 20, largest y 0 and an image 62 high, 62 / 20 = 3.1 rounds to 3 variants, so a
    // few spare pixel rows do no harm.
    const int variantHeight = glyphs.lineHeight + glyphs.largestY;
    // Without a table the variant height is 0: one variant.
    variantCount = variantHeight > 0 ? int(std::nearbyint(float(imageHeight) / float(variantHeight))) : 1;
    // An image less than half a variant high rounds to 0, yet one variant must remain.
    if (variantCount < 1) {
        variantCount = 1;
    }
}

CGraphFont* grLoadFont(const char* name, const char* alphaPath)
{
    if (!name || !*name) {
        return nullptr;
    }
    // A name of exactly kSpriteNameSize characters is refused too, as the terminating zero needs a
    // place.
    if (std::strlen(name) >= size_t(kSpriteNameSize)) {
        dbgPrintf("Font name \"%s\" is longer than %d characters; refused\n", name, kSpriteNameSize - 1);
        return nullptr;
    }
    // The registry holds plain sprites as well, so the cast decides whether the name found is a
    // font; a sprite of another kind is left with its count unchanged.
    if (CSpriteExt* found = FindSprite(name)) {
        auto* font = dynamic_cast<CGraphFont*>(found);
        if (!font) {
            dbgPrintf("Font \"%s\" is registered as a sprite without glyphs\n", name);
            return nullptr;
        }
        ++font->refCount;
        return font;
    }
    auto* font = new CGraphFont;
    // After a failed registration the font still belongs to this function, which deletes it.
    if (!grRegisterSprite(alphaPath, name, font, name)) {
        delete font;
        return nullptr;
    }
    // Must follow registration: LoadMetrics needs the image path, width and frame sizes, which are
    // not set here. A missing glyph table does not fail the load; the font comes back with
    // zero-wide glyphs.
    font->LoadMetrics();
    return font;
}

// Fonts share the reference count of the sprite they are registered as, so the sprite release
// serves them too.
void grReleaseFont(CGraphFont* font)
{
    grReleaseSprite(font);
}

CGraphFont* grAddRefFont(CGraphFont* font)
{
    if (font) {
        ++font->refCount;
    }
    return font;
}

CSprite* grAddRefFont(CSprite* sprite)
{
    if (sprite) {
        ++sprite->refCount;
    }
    return sprite;
}

int grGetFontHeight(const CGraphFont* font)
{
    return font ? font->glyphs.lineHeight : 0;
}

namespace {

template <class Char> int TextWidth(const CGraphFont* font, const Char* text, int n)
{
    if (!font || !text) {
        return 0;
    }
    int width = 0;
    // The count is tested before the character is read, so a buffer without a terminating zero is
    // not read past n.
    for (int i = 0; (n < 0 || i < n) && text[i]; ++i) {
        // Made unsigned first: where char is signed, byte 0xE9 would otherwise widen to a huge
        // code beyond the table instead of 233.
        const uint32_t code = uint32_t(std::make_unsigned_t<Char>(text[i]));
        // Tabs and line breaks fall below 33 as well and advance like a space; no new line is
        // begun. LayOut and grDrawTextScaled must keep the same rule or alignment would drift from
        // the measured width.
        if (code < 33) {
            width += font->spaceAdvance;
        } else if (const GlyphMetrics* m = font->glyphs.Metrics(code)) {
            width += m->Advance();
        }
    }
    return width;
}

// Where a glyph is drawn and what it shows.
struct GlyphDraw {
    int x, y, w, h; // destination
    int sx, sy; // source within the image
};

// Walks a text at natural size: the pen starts at x after alignment; each glyph goes to draw().
template <class Char, class DrawGlyph>
void LayOut(const CGraphFont* font, int x, int y, const Char* text, int variant, int xAlign, int yAlign,
    DrawGlyph draw)
{
    // The callers have checked font and text for null; neither is checked again here.
    const int lineHeight = font->glyphs.lineHeight;
    const int width = TextWidth(font, text, -1);
    if (xAlign == 0) {
        x -= width / 2;
    } else if (xAlign > 0) {
        x -= width;
    }
    if (yAlign == 0) {
        y -= lineHeight / 2;
    } else if (yAlign > 0) {
        y -= lineHeight;
    }
    // Variant 3 is drawn one pixel lower, whatever the alignment.
    if (variant == 3) {
        y += 1;
    }
    const int rowY = grFontVariantRow(variant, font->variantCount) * lineHeight;
    int pen = x;
    for (int i = 0; text[i]; ++i) {
        const uint32_t code = uint32_t(std::make_unsigned_t<Char>(text[i]));
        if (code < 33) {
            pen += font->spaceAdvance;
            continue;
        }
        const GlyphMetrics* m = font->glyphs.Metrics(code);
        if (!m) {
            continue;
        }
        const GlyphPosition& p = font->glyphs.positions[code];
        // Pre shifts the glyph but not the pen: at pen 100 with pre -1, width 12 and post 2, it is
        // drawn at 99 and the next pen is 113.
        draw(GlyphDraw{pen + m->Pre(), y, int(m->width), lineHeight, int(p.x), rowY + int(p.y)});
        pen += m->Advance();
    }
}

} // namespace

int grGetTextWidth(const CGraphFont* font, const char* text, int n)
{
    return TextWidth(font, text, n);
}

int grGetTextWidthW(const CGraphFont* font, const char16_t* text, int n)
{
    return TextWidth(font, text, n);
}

int grFontVariantRow(int variant, int count)
{
    // A row outside the image fails the blitter's source check and draws nothing.
    if (count <= 1) {
        return 0;
    }
    // With two rows, variants 0 and 1 share the first and higher ones take the second.
    if (count == 2) {
        return variant > 1 ? 1 : 0;
    }
    // With three rows, variants 0 and 1 share row 0, 2 takes row 1 and 3 takes row 2.
    if (count == 3) {
        return variant > 0 ? variant - 1 : 0;
    }
    return variant;
}

void grDrawText(const CGraphFont* font, int x, int y, const char* text, int variant, int xAlign, int yAlign)
{
    if (!font || !text) {
        return;
    }
    LayOut(font, x, y, text, variant, xAlign, yAlign,
        [font](const GlyphDraw& g) { grDrawGlyph(g.x, g.y, g.w, g.h, font, g.sx, g.sy, 0); });
}

void grDrawTextW(RenderMode mode, const CGraphFont* font, int x, int y, const char16_t* text,
    PackedColor color, int variant, int xAlign, int yAlign)
{
    if (!font || !text) {
        return;
    }
    LayOut(font, x, y, text, variant, xAlign, yAlign, [&](const GlyphDraw& g) {
        grDrawSpriteRect(mode, g.x, g.y, g.w, g.h, font, g.sx, g.sy, g.w, g.h, color, 0);
    });
}

void grDrawTextScaled(RenderMode mode, const CGraphFont* font, int x, int y, float xScale, float yScale,
    const char16_t* text, PackedColor color, int variant, int xAlign, int yAlign)
{
    if (!font || !text || xScale == 0.0f || yScale == 0.0f) {
        return;
    }
    const int lineHeight = font->glyphs.lineHeight;
    const int width = TextWidth(font, text, -1);
    float pen = float(x);
    if (xAlign == 0) {
        pen -= xScale * float(width) * 0.5f;
    } else if (xAlign > 0) {
        pen -= xScale * float(width);
    }
    // Rounded before aligning, so the line is placed by the height it is really drawn with.
    const int height = int(std::nearbyint(yScale * float(lineHeight)));
    if (yAlign == 0) {
        y -= height / 2;
    } else if (yAlign > 0) {
        y -= height;
    }
    if (variant == 3) {
        y += 1;
    }
    const int rowY = grFontVariantRow(variant, font->variantCount) * lineHeight;
    for (int i = 0; text[i]; ++i) {
        const uint32_t code = text[i];
        if (code < 33) {
            pen += xScale * float(font->spaceAdvance);
            continue;
        }
        const GlyphMetrics* m = font->glyphs.Metrics(code);
        if (!m) {
            continue;
        }
        const GlyphPosition& p = font->glyphs.positions[code];
        // Rounding applies to the drawn position, never to the pen, so errors do not add up: at
        // scale 1.5 with advances of 13 and no pre, the pen runs 0, 19.5, 39 and the glyphs land
        // at 0, 20, 39.
        const int gx = int(std::nearbyint(pen + xScale * float(m->Pre())));
        const int gw = int(std::nearbyint(xScale * float(m->width)));
        grDrawSpriteRect(
            mode, gx, y, gw, height, font, int(p.x), rowY + int(p.y), int(m->width), lineHeight, color, 0);
        pen += xScale * float(m->Advance());
    }
}
