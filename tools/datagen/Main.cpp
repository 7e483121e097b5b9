// datagen: writes the binary part of the demo data (font images and glyph tables, sprites,
// sounds, music, map files) into a data folder. The text files beside them are committed.
//
//   datagen <data folder> [--fonts <folder of the DejaVu fonts>]
//
// The output depends on nothing but this program and the fonts, so two runs give the same bytes.

#include "tools/datagen/FontGen.h"
#include "tools/datagen/MapGen.h"
#include "tools/datagen/Output.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

int main(int argc, char** argv)
{
    std::string root;
    std::string fontFolder = "/usr/share/fonts/truetype/dejavu";
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--fonts") == 0 && i + 1 < argc) {
            fontFolder = argv[++i];
        } else if (root.empty()) {
            root = argv[i];
        } else {
            root.clear();
            break;
        }
    }
    if (root.empty()) {
        std::fprintf(stderr, "usage: datagen <data folder> [--fonts <folder>]\n");
        return 2;
    }

    datagen::cOutput out(root);
    bool ok = datagen::GenerateFonts(out, fontFolder);
    ok = datagen::GenerateMaps(out) && ok;

    ok = ok && out.Failures() == 0;
    // The build compares this file's time with the tool's, so it is written on every good run
    // and never after a failed one (the next build then tries again).
    if (ok) {
        std::ofstream stamp(root + "/.generated", std::ios::trunc);
        stamp << "written " << out.FilesWritten() << " unchanged " << out.FilesUnchanged() << "\n";
    }
    std::printf("datagen: %d files written, %d unchanged, %d failed\n", out.FilesWritten(),
        out.FilesUnchanged(), out.Failures());
    return ok ? 0 : 1;
}
