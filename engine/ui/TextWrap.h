#pragma once

class CGraphFont;

constexpr int UI_WRAP_MAX_LINES = 32;

// One wrapped line: a range of the text, without the space or "<>" that ended it.
struct UITextLine {
    int start = 0;
    int length = 0;
};

// Word-wraps a text for a width: a line grows word by word while its width (measured with the font,
// times xScale to the nearest) stays within maxWidth; the word that would make it wider begins the
// next line, the space before it dropped. A word alone too wide for a line keeps its own line. "<>"
// forces a break. Returns the number of lines (at most maxLines; the rest of the text is left out).
int uiWrapText(const CGraphFont* font, const char16_t* text, int maxWidth, float xScale, UITextLine* lines,
    int maxLines);
