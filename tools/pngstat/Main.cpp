// pngstat <file.png>: prints the picture's width, height and number of distinct colours, for
// scripts that check a screenshot shows something ("1024 768 5321").
// pngstat <a.png> <b.png> <x> <y> <w> <h>: prints how many pixels of that rectangle differ between
// two pictures, for scripts that check a part of the screen shows the same as before (or not).
// Status 1 when a file is missing or no PNG.
#include "engine/image/PNGImage.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <unordered_set>
#include <vector>

namespace {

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

uint32_t Pixel(const cPNGImage& image, int x, int y)
{
    const int channels = image.BitsPerPixel() / 8;
    const uint8_t* p = image.Pixels() + static_cast<size_t>(y) * static_cast<size_t>(image.Pitch())
        + static_cast<size_t>(x) * static_cast<size_t>(channels);
    return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
}

int Colours(const char* path)
{
    cPNGImage image;
    if (!Load(path, image)) {
        return 1;
    }
    std::unordered_set<uint32_t> colours;
    for (int y = 0; y < image.Height(); ++y) {
        for (int x = 0; x < image.Width(); ++x) {
            colours.insert(Pixel(image, x, y));
        }
    }
    std::printf("%d %d %zu\n", image.Width(), image.Height(), colours.size());
    return 0;
}

int Differences(char** argv)
{
    cPNGImage a;
    cPNGImage b;
    if (!Load(argv[1], a) || !Load(argv[2], b)) {
        return 1;
    }
    const int x0 = std::atoi(argv[3]);
    const int y0 = std::atoi(argv[4]);
    const int x1 = x0 + std::atoi(argv[5]);
    const int y1 = y0 + std::atoi(argv[6]);
    long differing = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const bool inA = x >= 0 && y >= 0 && x < a.Width() && y < a.Height();
            const bool inB = x >= 0 && y >= 0 && x < b.Width() && y < b.Height();
            if (inA != inB || (inA && Pixel(a, x, y) != Pixel(b, x, y))) {
                ++differing;
            }
        }
    }
    std::printf("%ld\n", differing);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 2) {
        return Colours(argv[1]);
    }
    if (argc == 7) {
        return Differences(argv);
    }
    std::fprintf(stderr, "usage: pngstat <file.png> | pngstat <a.png> <b.png> <x> <y> <w> <h>\n");
    return 2;
}
