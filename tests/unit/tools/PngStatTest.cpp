#include "engine/render/DebugFont.h"
#include "support/ImageFixtures.h"
#include "support/TempDir.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using testing_support::TempDir;

namespace {

// What the built tool prints for its arguments.
std::string RunPngStat(const std::string& arguments)
{
    const std::string command = std::string(GAME_BINARY_DIR) + "/tools/pngstat " + arguments;
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, pipe)) {
            out += buffer;
        }
        pclose(pipe);
    }
    return out;
}

// A picture of grass with the game's frame-rate box: black text on a white rectangle.
std::string WriteFpsPicture(const TempDir& dir, const char* text, int textX, int textY)
{
    constexpr int kWidth = 160, kHeight = 48;
    std::vector<uint32_t> argb(kWidth * kHeight, 0xFF3C8A2Eu);
    for (int y = 0; y < 40; ++y) {
        for (int x = 40; x < 110; ++x) {
            argb[y * kWidth + x] = 0xFFFFFFFFu;
        }
    }
    DebugFontDraw(argb.data(), kWidth, 0, 0, kWidth, kHeight, textX, textY, text, 0xFF000000u);
    testing_support::Bytes rows;
    for (uint32_t p : argb) {
        rows.push_back(static_cast<uint8_t>(p >> 16));
        rows.push_back(static_cast<uint8_t>(p >> 8));
        rows.push_back(static_cast<uint8_t>(p));
    }
    const std::string path = dir.File("fps.png");
    testing_support::WriteWholeFile(
        path, testing_support::AsString(testing_support::EncodePng(kWidth, kHeight, 2, 8, rows)));
    return path;
}

} // namespace

TEST(PngStatText, ReadsTheDiagnosticsFontCellByCell)
{
    TempDir dir;
    struct Case {
        const char* drawn;
        int x, y; // where it was drawn
        const char* arguments; // after the file
        const char* expected;
    };
    const Case cases[] = {
        {"fps=57", 45, 10, "text 45 10 10", "fps=57\n"},
        {"fps=0", 45, 10, "text 45 10 10", "fps=0\n"},
        {"fps=1024", 45, 10, "text 45 10 10", "fps=1024\n"},
        // Blank paper reads as spaces, which are left out at the end.
        {"fps=60", 45, 10, "text 45 25 3", "\n"},
        // Grass is all ink, which no character is; cells past the picture's edge show nothing.
        {"fps=60", 45, 10, "text 0 40 2", "??\n"},
        {"fps=60", 45, 10, "text 150 10 2", "??\n"},
    };
    for (const Case& c : cases) {
        const std::string path = WriteFpsPicture(dir, c.drawn, c.x, c.y);
        EXPECT_EQ(RunPngStat("'" + path + "' " + c.arguments), c.expected) << c.drawn << " " << c.arguments;
    }
}
