/*
 * Splits a text into line ranges in one forward walk: the outer loop takes paragraphs between "<>"
 * marks, the inner ones gather words until the width is exceeded. Only offsets into the caller's
 * text are produced, so they hold as long as that text is unchanged.
 */
#include "engine/ui/TextWrap.h"

#include "engine/ui/WndServices.h"

#include <cmath>

namespace {

bool IsBreakMark(const char16_t* text, int i)
{
    // The second character is read only after a '<', so the test never passes the terminator.
    return text[i] == u'<' && text[i + 1] == u'>';
}

int ScaledWidth(const CGraphFont* font, const char16_t* text, int start, int end, float xScale)
{
    const int width = uiTextWidthW(font, text + start, end - start);
    return static_cast<int>(std::nearbyint(static_cast<float>(width) * xScale));
}

} // namespace

int uiWrapText(
    const CGraphFont* font, const char16_t* text, int maxWidth, float xScale, UITextLine* lines, int maxLines)
{
    if (!text || !text[0] || !lines || maxLines <= 0) {
        return 0;
    }
    int count = 0;
    int pos = 0;
    auto emit = [&](int start, int end) {
        lines[count].start = start;
        lines[count].length = end - start;
        ++count;
    };
    for (;;) {
        int paragraphEnd = pos;
        while (text[paragraphEnd] && !IsBreakMark(text, paragraphEnd)) {
            ++paragraphEnd;
        }
        int lineStart = pos;
        bool paragraphDone = false;
        while (!paragraphDone && count < maxLines) {
            int lastSpace = -1;
            int wordStart = lineStart;
            for (;;) {
                int wordEnd = wordStart;
                while (wordEnd < paragraphEnd && text[wordEnd] != u' ') {
                    ++wordEnd;
                }
                // Measures the whole line so far including the new word. At 10 pixels a character
                // and a limit of 50, "ab cd ef" fits up to "ab cd" and is cut at the second space.
                const bool tooWide = ScaledWidth(font, text, lineStart, wordEnd, xScale) > maxWidth;
                if (tooWide && lastSpace >= 0) {
                    emit(lineStart, lastSpace);
                    lineStart = lastSpace + 1;
                    break;
                }
                if (tooWide || wordEnd >= paragraphEnd) {
                    // Also reached by an empty paragraph, which gives a line of length 0, so
                    // "a<><>b" makes three lines.
                    emit(lineStart, wordEnd);
                    lineStart = wordEnd < paragraphEnd ? wordEnd + 1 : wordEnd;
                    paragraphDone = lineStart >= paragraphEnd;
                    break;
                }
                lastSpace = wordEnd;
                wordStart = wordEnd + 1;
            }
        }
        if (count >= maxLines || !text[paragraphEnd]) {
            return count;
        }
        // Skips both characters of the mark. A mark at the very end still leads to one last empty
        // line.
        pos = paragraphEnd + 2;
    }
}
