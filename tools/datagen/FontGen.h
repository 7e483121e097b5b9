#pragma once

#include "tools/datagen/Output.h"

#include <string>
#include <vector>

namespace datagen {

// One font image with its glyph table: the glyphs of a DejaVu face rendered with an outline,
// in as many stacked copies (variants) as there are fill colours.
struct FontSpec {
    std::string path; // image path inside the data folder; the glyph table goes beside it as .fh
    std::string face; // file name in the DejaVu folder
    int pixelSize = 16;
    int outline = 1;
    std::vector<int> fills; // one fill colour per variant, lighter at the top of each glyph
    int outlineColor = 0x202020;
    bool separateAlpha = true;
};

const std::vector<FontSpec>& GameFonts();

// The glyph codes every font holds: printable ASCII and the Latin-1 letters and signs.
std::vector<int> FontCodes();

bool GenerateFont(cOutput& out, const FontSpec& spec, const std::string& fontFolder);
bool GenerateFonts(cOutput& out, const std::string& fontFolder);

} // namespace datagen
