// pngstat <file.png> [x y width height]: prints the picture's width, height and number of distinct
// colours, for scripts that check a screenshot shows something ("1024 768 5321"). With a
// rectangle it prints the rectangle's width, height and colours, then its mean brightness (0 to
// 255, the mean of red, green and blue) and how many of its pixels per thousand are green (green
// above both red and blue by more than 16), for scripts that compare two pictures of one place:
// ground under fog is grey, clear ground green, and darkness lowers the brightness. The rectangle
// is clipped to the picture. With a point alone it prints the red, green and blue of that pixel
// ("216 168 32"). Status 1 when the file is missing or no PNG or the point lies outside it, 2 for
// bad arguments.
#include "engine/image/PNGImage.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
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

} // namespace

int main(int argc, char** argv)
{
    Rect rect;
    const bool region = argc == 6;
    const bool point = argc == 4;
    if ((argc != 2 && !region && !point)
        || (point && !(ParseInt(argv[2], &rect.x) && ParseInt(argv[3], &rect.y)))
        || (region
            && !(ParseInt(argv[2], &rect.x) && ParseInt(argv[3], &rect.y) && ParseInt(argv[4], &rect.width)
                && ParseInt(argv[5], &rect.height)))) {
        std::fprintf(stderr, "usage: pngstat <file.png> [x y [width height]]\n");
        return 2;
    }
    std::ifstream file(argv[1], std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    cPNGImage image;
    if (bytes.empty() || image.LoadFromMemory(std::move(bytes)) != 0 || !image.Pixels()) {
        std::fprintf(stderr, "pngstat: %s is no readable PNG\n", argv[1]);
        return 1;
    }
    const int channels = image.BitsPerPixel() / 8;
    if (point) {
        if (rect.x >= image.Width() || rect.y >= image.Height()) {
            std::fprintf(stderr, "pngstat: %d,%d lies outside %s\n", rect.x, rect.y, argv[1]);
            return 1;
        }
        const uint8_t* p = image.Pixels() + static_cast<size_t>(rect.y) * static_cast<size_t>(image.Pitch())
            + static_cast<size_t>(rect.x) * static_cast<size_t>(channels);
        std::printf("%d %d %d\n", p[0], p[1], p[2]);
        return 0;
    }
    if (!region) {
        rect = Rect{0, 0, image.Width(), image.Height()};
    }
    const int x0 = std::min(rect.x, image.Width());
    const int y0 = std::min(rect.y, image.Height());
    const int x1 = std::min(rect.x + rect.width, image.Width());
    const int y1 = std::min(rect.y + rect.height, image.Height());
    std::unordered_set<uint32_t> colours;
    uint64_t brightness = 0;
    uint64_t green = 0;
    for (int y = y0; y < y1; ++y) {
        const uint8_t* row = image.Pixels() + static_cast<size_t>(y) * static_cast<size_t>(image.Pitch());
        for (int x = x0; x < x1; ++x) {
            const uint8_t* p = row + static_cast<size_t>(x) * static_cast<size_t>(channels);
            colours.insert(uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]);
            brightness += (p[0] + p[1] + p[2]) / 3;
            green += p[1] > p[0] + 16 && p[1] > p[2] + 16 ? 1 : 0;
        }
    }
    const uint64_t pixels
        = static_cast<uint64_t>(std::max(0, x1 - x0)) * static_cast<uint64_t>(std::max(0, y1 - y0));
    if (!region) {
        std::printf("%d %d %zu\n", image.Width(), image.Height(), colours.size());
        return 0;
    }
    std::printf("%d %d %zu %llu %llu\n", std::max(0, x1 - x0), std::max(0, y1 - y0), colours.size(),
        static_cast<unsigned long long>(pixels ? brightness / pixels : 0),
        static_cast<unsigned long long>(pixels ? green * 1000 / pixels : 0));
    return 0;
}
