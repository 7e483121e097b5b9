/*
 * Renders a fixed list of fonts with FreeType, each into one image and a text table that tells
 * where its glyphs lie. GenerateFont first copies coverage and metrics of all glyphs out of
 * FreeType, then gives each a cell, and then paints the cells once per fill colour. The layout
 * must be complete before painting, because the image size follows from it. The table is built
 * from the same cells, so image and table agree only as long as both use the same padding and line
 * height.
 */
#include "tools/datagen/FontGen.h"

#include "tools/datagen/Canvas.h"
#include "tools/datagen/ImageFiles.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdio>
#include <memory>

namespace datagen {

namespace {

struct Glyph {
    int code = 0;
    int left = 0; // bearing of the bitmap from the pen
    int top = 0; // bitmap top above the baseline
    int advance = 0;
    int width = 0;
    int rows = 0;
    std::vector<uint8_t> coverage;
    int cellX = 0, cellY = 0, cellWidth = 0;
};

// GenerateFont keeps one static instance, so the library is started at the first font and lives
// until the program ends. A failed start shows there as a null handle.
struct FreeTypeLibrary {
    FT_Library library = nullptr;
    FreeTypeLibrary() { FT_Init_FreeType(&library); }
    ~FreeTypeLibrary() { FT_Done_FreeType(library); }
};

// Single-variant fonts wrap their glyphs into rows of this width; the image is then exactly
// rows x line height high, which the font loader counts as one variant.
constexpr int kRowWidth = 512;

} // namespace

const std::vector<FontSpec>& GameFonts()
{
    // The number of fills decides the layout: the button font has three and becomes three stacked
    // lines, while the others have one and are wrapped into rows.
    static const std::vector<FontSpec> fonts = {
        {"fonts/main_Font.png", "DejaVuSans.ttf", 15, 1, {0xFFFFFF}, 0x1E1A14, true},
        {"fonts/small_Font.png", "DejaVuSans.ttf", 12, 1, {0xFFFFFF}, 0x1E1A14, true},
        {"fonts/button_Font.png", "DejaVuSans-Bold.ttf", 18, 1, {0xFFF2D0, 0xFFE066, 0xFFB23C}, 0x3A2410,
            true},
        {"fonts/title_Font.png", "DejaVuSerif-Bold.ttf", 30, 2, {0xFFD75A}, 0x3A2006, true},
        {"fonts/flying_Font.tga", "DejaVuSans-Bold.ttf", 20, 2, {0xFFF07A}, 0x402000, false},
        {"fonts/shop_Font.tga", "DejaVuSansMono.ttf", 12, 0, {0xFFFFFF}, 0x000000, true},
    };
    return fonts;
}

std::vector<int> FontCodes()
{
    std::vector<int> codes;
    for (int c = 33; c <= 126; ++c) {
        codes.push_back(c);
    }
    // Codes 127 to 160 are left out, as is the space at 32, so that the list has 94 + 95 = 189
    // codes, in ascending order.
    for (int c = 161; c <= 255; ++c) {
        codes.push_back(c);
    }
    return codes;
}

bool GenerateFont(cOutput& out, const FontSpec& spec, const std::string& fontFolder)
{
    static FreeTypeLibrary freeType;
    std::string facePath = fontFolder + "/" + spec.face;
    FT_Face face = nullptr;
    if (!freeType.library || FT_New_Face(freeType.library, facePath.c_str(), 0, &face) != 0) {
        std::fprintf(stderr, "datagen: cannot open the font %s\n", facePath.c_str());
        return false;
    }
    std::unique_ptr<FT_FaceRec_, decltype(&FT_Done_Face)> faceOwner(face, FT_Done_Face);
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(spec.pixelSize));
    // FreeType gives these metrics in 1/64 pixel, and the descender is negative below the
    // baseline. With ascender 14, descender 3 and an outline of 1, a line is 14 + 3 + 2 = 19
    // pixels high and its baseline lies at 15.
    const int ascender = static_cast<int>(face->size->metrics.ascender >> 6);
    const int descender = static_cast<int>(-(face->size->metrics.descender >> 6));
    const int pad = spec.outline;
    const int lineHeight = ascender + descender + 2 * pad;
    const int baseline = pad + ascender;

    std::vector<Glyph> glyphs;
    for (int code : FontCodes()) {
        if (FT_Load_Char(face, static_cast<FT_ULong>(code), FT_LOAD_RENDER) != 0) {
            continue;
        }
        FT_GlyphSlot slot = face->glyph;
        Glyph g;
        g.code = code;
        g.left = slot->bitmap_left;
        g.top = slot->bitmap_top;
        g.advance = static_cast<int>(slot->advance.x >> 6);
        g.width = static_cast<int>(slot->bitmap.width);
        g.rows = static_cast<int>(slot->bitmap.rows);
        // The next FT_Load_Char overwrites the slot, so the coverage is copied now. Rows in the
        // slot are pitch bytes apart, which can differ from the width; the copy is packed.
        g.coverage.resize(static_cast<size_t>(g.width) * g.rows);
        for (int y = 0; y < g.rows; ++y) {
            for (int x = 0; x < g.width; ++x) {
                g.coverage[static_cast<size_t>(y) * g.width + x]
                    = slot->bitmap.buffer[y * slot->bitmap.pitch + x];
            }
        }
        g.cellWidth = std::max(1, g.width + 2 * pad);
        glyphs.push_back(std::move(g));
    }

    // Lay the cells out: one row for fonts with variants (each variant is one line high), rows of
    // kRowWidth for the others.
    const int variants = static_cast<int>(spec.fills.size());
    const bool wrap = variants == 1;
    int x = 0, y = 0, imageWidth = 0;
    for (Glyph& g : glyphs) {
        // A cell that would pass the row's end starts a new row: at x = 500 a cell of 14 would
        // reach 514. The test for x > 0 keeps an overwide cell from leaving an empty row before
        // it.
        if (wrap && x > 0 && x + g.cellWidth > kRowWidth) {
            x = 0;
            y += lineHeight;
        }
        g.cellX = x;
        g.cellY = y;
        x += g.cellWidth + 1;
        imageWidth = std::max(imageWidth, x);
    }
    const int rows = y / lineHeight + 1;
    cCanvas image(imageWidth, rows * lineHeight * variants);

    for (int v = 0; v < variants; ++v) {
        Rgba fill = Color(spec.fills[v]);
        for (const Glyph& g : glyphs) {
            cCanvas cell(g.cellWidth, lineHeight);
            const int top = baseline - g.top;
            for (int gy = 0; gy < g.rows; ++gy) {
                for (int gx = 0; gx < g.width; ++gx) {
                    float a = g.coverage[static_cast<size_t>(gy) * g.width + gx] / 255.0f;
                    int py = top + gy;
                    float t = static_cast<float>(py) / static_cast<float>(lineHeight);
                    // The brightness falls from 1.12 at the top of the line to about 0.82 at its
                    // bottom. It depends on the height in the line, not in the glyph, so
                    // neighbouring letters match.
                    Rgba c = Shade(fill, 1.12f - 0.3f * t);
                    c.a = a;
                    cell.Blend(pad + gx, py, c);
                }
            }
            // The rim goes around what is already drawn, so it has to wait until the whole glyph
            // is in the cell.
            if (pad > 0) {
                cell.Outline(Color(spec.outlineColor), pad);
            }
            image.Draw(cell, g.cellX, g.cellY + v * rows * lineHeight);
        }
    }

    std::string table = "0 " + std::to_string(lineHeight) + " " + std::to_string(glyphs.size()) + "\n";
    for (const Glyph& g : glyphs) {
        // Bearings are corrected for the padding, so that pre + cell width + post gives the
        // advance, plus one pixel for outlined fonts. With left 1, width 8, advance 10 and pad 1
        // they are 0 + 10 + 1 = 11.
        int pre = g.left - pad;
        int post = g.advance - g.left - g.width;
        table += std::to_string(g.code) + " " + std::to_string(g.cellX) + " " + std::to_string(g.cellY) + " "
            + std::to_string(pre) + " " + std::to_string(g.cellWidth) + " "
            + std::to_string(post - pad + (pad > 0 ? 1 : 0)) + "\n";
    }
    std::string tablePath = spec.path.substr(0, spec.path.find_last_of('.')) + ".fh";
    bool ok = WriteImage(out, spec.path, image, spec.separateAlpha);
    return out.Write(tablePath, table) && ok;
}

bool GenerateFonts(cOutput& out, const std::string& fontFolder)
{
    bool ok = true;
    for (const FontSpec& spec : GameFonts()) {
        ok = GenerateFont(out, spec, fontFolder) && ok;
    }
    return ok;
}

} // namespace datagen
