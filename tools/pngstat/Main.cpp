// pngstat <file.png> [x y]: prints the picture's width, height and number of distinct colours, for
// scripts that check a screenshot shows something ("1024 768 5321"); with a point, the red, green
// and blue of that pixel instead ("216 168 32"), for scripts that check what lies there. Status 1
// when the file is missing or no PNG, or the point lies outside it.
#include "engine/image/PNGImage.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <unordered_set>
#include <vector>

int main(int argc, char** argv)
{
    if (argc != 2 && argc != 4) {
        std::fprintf(stderr, "usage: pngstat <file.png> [x y]\n");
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
    if (argc == 4) {
        const int px = std::atoi(argv[2]);
        const int py = std::atoi(argv[3]);
        if (px < 0 || py < 0 || px >= image.Width() || py >= image.Height()) {
            std::fprintf(stderr, "pngstat: %d,%d lies outside %s\n", px, py, argv[1]);
            return 1;
        }
        const uint8_t* p = image.Pixels() + static_cast<size_t>(py) * static_cast<size_t>(image.Pitch())
            + static_cast<size_t>(px) * static_cast<size_t>(channels);
        std::printf("%d %d %d\n", p[0], p[1], p[2]);
        return 0;
    }
    std::unordered_set<uint32_t> colours;
    for (int y = 0; y < image.Height(); ++y) {
        const uint8_t* row = image.Pixels() + static_cast<size_t>(y) * static_cast<size_t>(image.Pitch());
        for (int x = 0; x < image.Width(); ++x) {
            const uint8_t* p = row + static_cast<size_t>(x) * static_cast<size_t>(channels);
            colours.insert(uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]);
        }
    }
    std::printf("%d %d %zu\n", image.Width(), image.Height(), colours.size());
    return 0;
}
