#include "engine/font/GlyphTable.h"

#include <cstdint>
#include <cstring>

// The first byte picks the image width the table is checked against, so glyph clearing is reached.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) {
        return 0;
    }
    const int imageWidth = int(data[0]) * 4;
    const char* text = reinterpret_cast<const char*>(data + 1);
    const GlyphTable table = ParseGlyphTable(text, size - 1, imageWidth);
    // Every entry read must stay inside the image it was checked against.
    for (int code = 0; code < table.tableSize; ++code) {
        const GlyphMetrics& m = table.metrics[size_t(code)];
        if (m.width != 0 && int(table.positions[size_t(code)].x) + int(m.width) > imageWidth) {
            __builtin_trap();
        }
    }
    return 0;
}
