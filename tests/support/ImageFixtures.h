#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Image files built in memory for tests: exact bytes, so each test knows every pixel it decodes.
namespace testing_support {

using Bytes = std::vector<uint8_t>;

struct TgaSpec {
    int width = 0;
    int height = 0;
    int bits = 24;
    int descriptor = 0x20; // bit 5: first stored row is the top row
    int imageType = 2;
    Bytes pixels; // stored rows, width x bits / 8 bytes each
    Bytes colorMap; // 256 x 3 bytes blue, green, red; empty: none
    Bytes imageId; // the optional ID field after the header
};
Bytes MakeTga(const TgaSpec& spec);

// A top-first 24- or 32-bit TGA whose pixel (x, y) is argbAt(x, y) (alpha kept in 32 bits only).
Bytes PatternTga(int width, int height, int bits, uint32_t (*argbAt)(int x, int y));

// PNG of any colour type and bit depth; `rows` are packed as the file stores them. `palette` holds
// red, green, blue triples for colour type 3.
Bytes EncodePng(int width, int height, int colorType, int bitDepth, const Bytes& rows,
    const Bytes& palette = {}, bool interlaced = false);

// Baseline JPEG of 1 (grey), 3 (red, green, blue) or 4 (CMYK) components per pixel.
Bytes EncodeJpeg(int width, int height, int components, const Bytes& pixels, int quality = 100);

// The bytes as a std::string, for WriteWholeFile.
inline std::string AsString(const Bytes& b)
{
    return std::string(b.begin(), b.end());
}

} // namespace testing_support
