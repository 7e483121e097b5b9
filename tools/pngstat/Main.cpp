// pngstat <file.png> [x y width height]: prints the picture's width, height and number of distinct
// colours, for scripts that check a screenshot shows something ("1024 768 5321"). With a
// rectangle it prints the rectangle's width, height and colours, then its mean brightness (0 to
// 255, the mean of red, green and blue) and how many of its pixels per thousand are green (green
// above both red and blue by more than 16), for scripts that compare two pictures of one place:
// ground under fog is grey, clear ground green, and darkness lowers the brightness. The rectangle
// is clipped to the picture.
// pngstat <a.png> <b.png> <x> <y> <w> <h>: prints how many pixels of that rectangle differ between
// two pictures, for scripts that check a part of the screen shows the same as before (or not); a
// pixel inside one picture and outside the other counts as differing.
// pngstat <file.png> <x> <y>: prints the red, green and blue of that pixel ("216 168 32").
// pngstat <file.png> text <x> <y> <cells>: prints the text of the diagnostics font (dark on light)
// whose first cell has its top-left corner at x,y, read cell by cell, with spaces at its end left out
// and '?' for a cell that shows no character of the font; scripts read the frame rate the game
// shows ("fps=60") this way.
// Status 1 when a file is missing or no PNG or the point lies outside it, 2 for bad arguments.
#include "engine/image/PNGImage.h"
#include "engine/render/DebugFont.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <unordered_set>
#include <vector>

namespace {

struct Rect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

bool ParseInt(const char* text, int* value)
{
    char* end = nullptr;
    long parsed = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || parsed < 0 || parsed > 1 << 20) {
        return false;
    }
    *value = static_cast<int>(parsed);
    return true;
}

bool ParseRect(char** args, Rect* rect)
{
    return ParseInt(args[0], &rect->x) && ParseInt(args[1], &rect->y) && ParseInt(args[2], &rect->width)
        && ParseInt(args[3], &rect->height);
}

bool Load(const char* path, cPNGImage& image)
{
    std::ifstream file(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (bytes.empty() || image.LoadFromMemory(std::move(bytes)) != 0 || !image.Pixels()) {
        std::fprintf(stderr, "pngstat: %s is no readable PNG\n", path);
        return false;
    }
    return true;
}

const uint8_t* PixelAt(const cPNGImage& image, int x, int y)
{
    const int channels = image.BitsPerPixel() / 8;
    return image.Pixels() + static_cast<size_t>(y) * static_cast<size_t>(image.Pitch())
        + static_cast<size_t>(x) * static_cast<size_t>(channels);
}

uint32_t Pixel(const cPNGImage& image, int x, int y)
{
    const uint8_t* p = PixelAt(image, x, y);
    return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
}

// The whole picture without a rectangle.
int Measure(const char* path, const Rect* region)
{
    cPNGImage image;
    if (!Load(path, image)) {
        return 1;
    }
    const Rect rect = region ? *region : Rect{0, 0, image.Width(), image.Height()};
    const int x0 = std::min(rect.x, image.Width());
    const int y0 = std::min(rect.y, image.Height());
    const int x1 = std::min(rect.x + rect.width, image.Width());
    const int y1 = std::min(rect.y + rect.height, image.Height());
    std::unordered_set<uint32_t> colours;
    uint64_t brightness = 0;
    uint64_t green = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const uint8_t* p = PixelAt(image, x, y);
            colours.insert(Pixel(image, x, y));
            brightness += (p[0] + p[1] + p[2]) / 3;
            green += p[1] > p[0] + 16 && p[1] > p[2] + 16 ? 1 : 0;
        }
    }
    if (!region) {
        std::printf("%d %d %zu\n", image.Width(), image.Height(), colours.size());
        return 0;
    }
    const uint64_t pixels
        = static_cast<uint64_t>(std::max(0, x1 - x0)) * static_cast<uint64_t>(std::max(0, y1 - y0));
    std::printf("%d %d %zu %llu %llu\n", std::max(0, x1 - x0), std::max(0, y1 - y0), colours.size(),
        static_cast<unsigned long long>(pixels ? brightness / pixels : 0),
        static_cast<unsigned long long>(pixels ? green * 1000 / pixels : 0));
    return 0;
}

int PointColour(const char* path, int x, int y)
{
    cPNGImage image;
    if (!Load(path, image)) {
        return 1;
    }
    if (x >= image.Width() || y >= image.Height()) {
        std::fprintf(stderr, "pngstat: %d,%d lies outside %s\n", x, y, path);
        return 1;
    }
    const uint8_t* p = PixelAt(image, x, y);
    std::printf("%d %d %d\n", p[0], p[1], p[2]);
    return 0;
}

int Differences(const char* pathA, const char* pathB, const Rect& rect)
{
    cPNGImage a;
    cPNGImage b;
    if (!Load(pathA, a) || !Load(pathB, b)) {
        return 1;
    }
    long differing = 0;
    for (int y = rect.y; y < rect.y + rect.height; ++y) {
        for (int x = rect.x; x < rect.x + rect.width; ++x) {
            const bool inA = x < a.Width() && y < a.Height();
            const bool inB = x < b.Width() && y < b.Height();
            if (inA != inB || (inA && Pixel(a, x, y) != Pixel(b, x, y))) {
                ++differing;
            }
        }
    }
    std::printf("%ld\n", differing);
    return 0;
}

// Whether the cell at x,y shows character c: its ink (pixels darker than mid grey) is exactly the
// glyph's; a cell reaching past the picture shows nothing.
bool CellShows(const cPNGImage& image, int x, int y, char c)
{
    if (x + kDebugFontCellWidth > image.Width() || y + kDebugFontCellHeight > image.Height()) {
        return false;
    }
    for (int cy = 0; cy < kDebugFontCellHeight; ++cy) {
        for (int cx = 0; cx < kDebugFontCellWidth; ++cx) {
            const uint8_t* p = PixelAt(image, x + cx, y + cy);
            const bool ink = p[0] + p[1] + p[2] < 3 * 128;
            if (ink != DebugFontPixel(c, cx, cy)) {
                return false;
            }
        }
    }
    return true;
}

int ReadText(const char* path, int x, int y, int cells)
{
    cPNGImage image;
    if (!Load(path, image)) {
        return 1;
    }
    std::string text;
    for (int i = 0; i < cells; ++i) {
        char shown = '?';
        for (char c = ' '; c <= '~'; ++c) {
            if (CellShows(image, x + i * kDebugFontCellWidth, y, c)) {
                shown = c;
                break;
            }
        }
        text += shown;
    }
    text.erase(text.find_last_not_of(' ') + 1);
    std::printf("%s\n", text.c_str());
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    Rect rect;
    if (argc == 2) {
        return Measure(argv[1], nullptr);
    }
    if (argc == 6 && std::strcmp(argv[2], "text") == 0) {
        int cells = 0;
        if (ParseInt(argv[3], &rect.x) && ParseInt(argv[4], &rect.y) && ParseInt(argv[5], &cells)
            && cells <= 256) {
            return ReadText(argv[1], rect.x, rect.y, cells);
        }
    }
    if (argc == 4 && ParseInt(argv[2], &rect.x) && ParseInt(argv[3], &rect.y)) {
        return PointColour(argv[1], rect.x, rect.y);
    }
    if (argc == 6 && ParseRect(argv + 2, &rect)) {
        return Measure(argv[1], &rect);
    }
    if (argc == 7 && ParseRect(argv + 3, &rect)) {
        return Differences(argv[1], argv[2], rect);
    }
    std::fprintf(stderr,
        "usage: pngstat <file.png> [x y [width height]] | pngstat <a.png> <b.png> <x> <y> <w> <h>"
        " | pngstat <file.png> text <x> <y> <cells>\n");
    return 2;
}
