/*
 * Turns the text of a glyph table into arrays indexed by character code. ParseGlyphTable reads the
 * header numbers straight from the data, then has ReadLine cut out one line at a time and
 * GlyphReadNumber pick the numbers from that copy. A number missing at the end of a line therefore
 * reads as 0 instead of being taken from the next line.
 */
#include "engine/font/GlyphTable.h"

#include <climits>
#include <string>

namespace {

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Reads one line: one line break at the current position is skipped, else a run of spaces, tabs,
// CR and LF; then the characters up to the next CR or LF, at most 256.
std::string ReadLine(const char*& p, const char* end)
{
    if (p < end && *p == '\r') {
        ++p;
        if (p < end && *p == '\n') {
            ++p;
        }
    } else if (p < end && *p == '\n') {
        ++p;
    } else {
        while (p < end && (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n')) {
            ++p;
        }
    }
    const char* start = p;
    // The cap cuts a longer line in two: the next call finds no break to skip and returns the
    // remainder as a line of its own.
    while (p < end && *p != '\r' && *p != '\n' && p - start < 256) {
        ++p;
    }
    return std::string(start, p);
}

uint16_t Magnitude(int value)
{
    // Widened before negating, because -INT_MIN does not fit an int.
    const int64_t m = value < 0 ? -int64_t(value) : int64_t(value);
    return uint16_t(m > 0xFFFF ? 0xFFFF : m);
}

} // namespace

int GlyphReadNumber(const char*& p, const char* end)
{
    while (p < end && !IsDigit(*p) && *p != '-') {
        ++p;
    }
    if (p >= end) {
        return 0;
    }
    bool negative = false;
    const char* q = p;
    if (*q == '-') {
        negative = true;
        ++q;
    }
    long long value = 0;
    while (q < end && IsDigit(*q)) {
        // Growth stops once INT_MAX is reached, so value cannot overflow; the remaining digits are
        // still stepped over.
        if (value < INT_MAX) {
            value = value * 10 + (*q - '0');
        }
        ++q;
    }
    if (value > INT_MAX) {
        value = INT_MAX;
    }
    // The number's tail: more digits, points and minus signs belong to it.
    ++p;
    while (p < end && (IsDigit(*p) || *p == '.' || *p == '-')) {
        ++p;
    }
    return int(negative ? -value : value);
}

GlyphTable ParseGlyphTable(const char* data, size_t size, int imageWidth)
{
    GlyphTable table;
    if (!data || size == 0) {
        return table;
    }
    const char* p = data;
    const char* end = data + size;
    GlyphReadNumber(p, end);
    table.lineHeight = GlyphReadNumber(p, end);
    table.declaredGlyphs = GlyphReadNumber(p, end);
    if (p < end && *p == '\n') {
        ++p;
    }
    // The vectors grow together with tableSize, since a code is checked against tableSize alone
    // before it indexes them.
    if (table.declaredGlyphs > 256) {
        table.tableSize = 65536;
        table.positions.resize(65536);
        table.metrics.resize(65536);
    }
    for (int line = 0; line < table.declaredGlyphs && p < end; ++line) {
        const std::string text = ReadLine(p, end);
        const char* q = text.data();
        const char* lineEnd = q + text.size();
        const int code = GlyphReadNumber(q, lineEnd);
        const int x = GlyphReadNumber(q, lineEnd);
        const int y = GlyphReadNumber(q, lineEnd);
        const int fourth = GlyphReadNumber(q, lineEnd);
        const int fifth = GlyphReadNumber(q, lineEnd);
        int pre = 0;
        int width = fourth;
        int post = 0;
        // Text left after the fifth number marks the long form: "65 10 20 -1 12 2" gives pre -1,
        // width 12, post 2, while "65 10 20 12" keeps 12 as the width.
        if (q < lineEnd) {
            pre = fourth;
            width = fifth;
            post = GlyphReadNumber(q, lineEnd);
        }
        // A code outside the table ends the parse; entries filled so far stay.
        if (code < 0 || code >= table.tableSize) {
            break;
        }
        // Taken before the bounds test, so a glyph cleared below still counts towards the variant
        // height in CGraphFont::LoadMetrics.
        if (y > table.largestY) {
            table.largestY = y;
        }
        GlyphPosition& position = table.positions[size_t(code)];
        GlyphMetrics& metrics = table.metrics[size_t(code)];
        if (x < 0 || y < 0 || y > 0xFFFF || width < 0 || int64_t(x) + width > imageWidth) {
            position = {};
            metrics = {};
            continue;
        }
        position.x = uint16_t(x);
        position.y = uint16_t(y);
        metrics.width = uint16_t(width);
        metrics.preNegative = pre < 0;
        metrics.pre = Magnitude(pre);
        metrics.postNegative = post < 0;
        metrics.post = Magnitude(post);
    }
    return table;
}
