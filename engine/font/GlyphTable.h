#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// A font's glyph table, read from the text file beside its image:
//   header: three numbers (unused, line height, count of glyph lines), then up to count lines of
//   "code x y width" or "code x y pre width post".
struct GlyphPosition {
    uint16_t x = 0;
    uint16_t y = 0;
};

// Advances before and after the glyph, each a sign flag and a magnitude.
struct GlyphMetrics {
    uint16_t width = 0;
    uint16_t preNegative = 0;
    uint16_t pre = 0;
    uint16_t postNegative = 0;
    uint16_t post = 0;

    int Pre() const { return preNegative ? -int(pre) : int(pre); }
    int Post() const { return postNegative ? -int(post) : int(post); }
    int Advance() const { return Pre() + int(width) + Post(); }
};

struct GlyphTable {
    int tableSize = 256; // 256, or 65536 when more than 256 glyphs are declared
    int declaredGlyphs = 0;
    int lineHeight = 0;
    int largestY = 0; // of the glyph lines read
    std::vector<GlyphPosition> positions = std::vector<GlyphPosition>(256);
    std::vector<GlyphMetrics> metrics = std::vector<GlyphMetrics>(256);

    // The entry of a code; null at or beyond the table size.
    const GlyphMetrics* Metrics(uint32_t code) const
    {
        return code < uint32_t(tableSize) ? &metrics[code] : nullptr;
    }
};

// Reads a glyph table file held in memory. Glyphs reaching past imageWidth are cleared.
GlyphTable ParseGlyphTable(const char* data, size_t size, int imageWidth);

// The number reader of the glyph files: skips anything but digits and '-', reads an optional '-' and
// digits, then consumes the digits, '.' and '-' that follow (so "12.5" reads 12). Stops at end.
int GlyphReadNumber(const char*& p, const char* end);
