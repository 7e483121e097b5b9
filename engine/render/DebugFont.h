#pragma once

#include <cstdint>

// A 5x7 bitmap font for diagnostics, in cells of 6x8 pixels; printable ASCII, anything else
// shows as '?'.
constexpr int kDebugFontCellWidth = 6;
constexpr int kDebugFontCellHeight = 8;

// Draws text with its top-left corner at (x, y) into 32-bit pixels (pitch in pixels), only inside
// left <= px < right, top <= py < bottom; the background stays as it is.
void DebugFontDraw(uint32_t* pixels, int pitch, int left, int top, int right, int bottom, int x, int y,
    const char* text, uint32_t color);

// Whether the pixel at column cx (0..4), row cy (0..6) of a character's glyph is set.
bool DebugFontPixel(char c, int cx, int cy);
