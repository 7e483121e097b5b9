/*
 * Checks the TGA, PNG and JPEG readers, the TGA writer and the choice of reader by file name. Most
 * inputs are built in memory, loaded, and copied into an ARGB array through an ImageTarget, so the
 * formats are compared by the same pixel values. Loading answers 0 on success; a refused load
 * leaves width 0, and copying from it answers -1. The last tests split the load in two, LoadHeader
 * followed by DecodePixels, and compare that with LoadFromMemory. They damage chosen PNG chunks
 * with the small chunk helpers to see which step reports the fault.
 */
#include "engine/debug/ErrorLog.h"
#include "engine/image/FileImage.h"
#include "engine/image/JPGImage.h"
#include "engine/image/PNGImage.h"
#include "engine/image/TGAImage.h"
#include "support/ImageFixtures.h"
#include "support/TempDir.h"

#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <png.h>
#include <zlib.h>

using namespace testing_support;

namespace {

// A8R8G8B8, as the renderer's alpha format lays it out.
ImageTarget Argb(std::vector<uint32_t>& pixels, int width, int height)
{
    // Each channel is a bit count and a shift, so alpha {8, 24} is the top byte. The target points
    // into the caller's vector, which must hold width * height entries and must not be resized
    // while the target is in use.
    ImageTarget t;
    t.pixels = reinterpret_cast<uint8_t*>(pixels.data());
    t.pitch = width * 4;
    t.bytesPerPixel = 4;
    t.rect = {0, 0, width, height};
    t.red = {8, 16};
    t.green = {8, 8};
    t.blue = {8, 0};
    t.alpha = {8, 24};
    return t;
}

// Colour (and alpha when asked) of the whole image; untouched bits start as `fill`.
std::vector<uint32_t> CopyAll(cFileImage& image, bool alpha, uint32_t fill = 0)
{
    // Colour and alpha are copied in two passes into the same words, and each pass leaves the
    // other's bits alone. That is why the fill shows through in the top byte when alpha is not
    // asked for.
    std::vector<uint32_t> out(size_t(image.Width() * image.Height()), fill);
    ImageTarget t = Argb(out, image.Width(), image.Height());
    ImageRect all{0, 0, image.Width(), image.Height()};
    EXPECT_EQ(image.CopyColor(all, t), 0);
    if (alpha) {
        EXPECT_EQ(image.CopyAlpha(all, t), 0);
    }
    return out;
}

// A map of 256 entries in blue, green, red order whose entries all differ; despite the name its
// colours are not grey. Entry 7 is blue 7, green 3, red 248. No entry is black, because blue is 0
// in entry 0 only and red is 255 there.
Bytes GreyRampMap()
{
    Bytes map(256 * 3);
    for (int i = 0; i < 256; ++i) {
        map[i * 3] = uint8_t(i); // blue
        map[i * 3 + 1] = uint8_t(i / 2); // green
        map[i * 3 + 2] = uint8_t(255 - i); // red
    }
    return map;
}

} // namespace

TEST(TgaReader, EveryDepthDecodesToTheSameColoursBothRowOrders)
{
    // 2 x 2 image; top row: red, green; bottom row: blue, white (alpha 0x80 on white in 32 bits).
    // Five-bit channels scale to 8 bits by a shift, so full intensity is 0xF8.
    const uint32_t expected[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0x80FFFFFF};
    const uint32_t expected555[4] = {0xFFF80000, 0xFF00F800, 0xFF0000F8, 0xFFF8F8F8};
    struct Case {
        const char* name;
        int bits;
        Bytes top; // top row as stored
        Bytes bottom; // bottom row as stored
        Bytes map;
        bool hasAlpha;
    };
    Bytes map(256 * 3, 0);
    const uint8_t entries[4][3] = {{0, 0, 255}, {0, 255, 0}, {255, 0, 0}, {255, 255, 255}}; // B, G, R
    for (int i = 0; i < 4; ++i) {
        for (int c = 0; c < 3; ++c) {
            // The four colours go to entries 1 to 4, so a reader that was off by one would take
            // the black of entry 0 or shift the colours.
            map[(i + 1) * 3 + c] = entries[i][c];
        }
    }
    const Case cases[] = {
        {"8-bit colour map", 8, {1, 2}, {3, 4}, map, false},
        // 5-5-5 with red at bit 10: red 0x7C00, green 0x03E0, blue 0x001F, white 0x7FFF.
        {"16-bit", 16, {0x00, 0x7C, 0xE0, 0x03}, {0x1F, 0x00, 0xFF, 0x7F}, {}, false},
        {"24-bit", 24, {0, 0, 255, 0, 255, 0}, {255, 0, 0, 255, 255, 255}, {}, false},
        {"32-bit", 32, {0, 0, 255, 255, 0, 255, 0, 255}, {255, 0, 0, 255, 255, 255, 255, 0x80}, {}, true},
    };
    for (const Case& c : cases) {
        // Bit 0x20 of the descriptor says that the top row is stored first. Both orders are built
        // from the same two rows and must decode to the same picture.
        for (int descriptor : {0x28, 0x08}) {
            TgaSpec spec;
            spec.width = 2;
            spec.height = 2;
            spec.bits = c.bits;
            spec.descriptor = descriptor;
            spec.colorMap = c.map;
            // TGA type 1 is an image with a colour map and type 2 one with direct colours.
            spec.imageType = c.map.empty() ? 2 : 1;
            const bool topFirst = descriptor & 0x20;
            spec.pixels = topFirst ? c.top : c.bottom;
            spec.pixels.insert(spec.pixels.end(), (topFirst ? c.bottom : c.top).begin(),
                (topFirst ? c.bottom : c.top).end());
            cTGAImage tga;
            ASSERT_EQ(tga.LoadFromMemory(MakeTga(spec)), 0) << c.name;
            EXPECT_EQ(tga.Width(), 2);
            EXPECT_EQ(tga.BitsPerPixel(), c.bits);
            // The fill sets the alpha byte to 0xFF. For images without alpha the byte must come
            // through untouched; for the 32-bit case it is overwritten, and the white pixel ends
            // with 0x80.
            std::vector<uint32_t> got = CopyAll(tga, c.hasAlpha, 0xFF000000);
            for (int i = 0; i < 4; ++i) {
                const uint32_t want = c.bits == 16 ? expected555[i] : expected[i];
                EXPECT_EQ(got[i], want | (c.hasAlpha ? 0 : 0xFF000000))
                    << c.name << " descriptor " << descriptor << " pixel " << i;
            }
        }
    }
}

TEST(TgaReader, EightBitWithoutColourMapIsGreyAndKeysBlack)
{
    TgaSpec spec;
    spec.width = 3;
    spec.height = 1;
    spec.bits = 8;
    // Type 3 is uncompressed grey: a byte is the level itself, with no map, so 0x40 becomes
    // 0x404040.
    spec.imageType = 3;
    spec.pixels = {0, 0x40, 0xFF};
    cTGAImage tga;
    ASSERT_EQ(tga.LoadFromMemory(MakeTga(spec)), 0);
    EXPECT_EQ(tga.IsTrueColor(), 1);
    std::vector<uint32_t> got = CopyAll(tga, false);
    EXPECT_EQ(got, (std::vector<uint32_t>{0x000000, 0x404040, 0xFFFFFF}));
    // As an alpha source the grey level becomes the alpha.
    std::vector<uint32_t> alpha(3, 0x00123456);
    ImageTarget t = Argb(alpha, 3, 1);
    ASSERT_EQ(tga.CopyAlpha({0, 0, 3, 1}, t), 0);
    EXPECT_EQ(alpha, (std::vector<uint32_t>{0x00123456, 0x40123456, 0xFF123456}));
}

TEST(TgaReader, ColourKeyMakesPaletteBlackTransparent)
{
    TgaSpec spec;
    spec.width = 3;
    spec.height = 1;
    spec.bits = 8;
    spec.imageType = 1;
    spec.colorMap = GreyRampMap(); // entry 0: blue 0, green 0, red 255: not black
    spec.colorMap[5 * 3] = spec.colorMap[5 * 3 + 1] = spec.colorMap[5 * 3 + 2] = 0; // entry 5 black
    spec.pixels = {0, 5, 7};
    cTGAImage tga;
    ASSERT_EQ(tga.LoadFromMemory(MakeTga(spec)), 0);
    EXPECT_EQ(tga.IsTrueColor(), 0);
    EXPECT_EQ(tga.HasColorKey(), 1);
    std::vector<uint32_t> key(3, 0x00ABCDEF);
    ImageTarget t = Argb(key, 3, 1);
    // With one alpha bit at position 31, a visible pixel has 0x80000000 set and a keyed one has it
    // clear. Pixel 1 uses the black entry 5, so it alone stays 0x00ABCDEF; the lower bits are kept
    // in all three.
    t.alpha = {1, 31}; // A1R5G5B5-style one-bit alpha at the top
    ASSERT_EQ(tga.CopyColorKey({0, 0, 3, 1}, t), 0);
    EXPECT_EQ(key, (std::vector<uint32_t>{0x80ABCDEF, 0x00ABCDEF, 0x80ABCDEF}));

    // The map still holds the black entry 5, but no pixel uses it now, so the image has no colour
    // key. The same reader is loaded again, so the earlier answer must not linger.
    spec.pixels = {0, 7, 7};
    ASSERT_EQ(tga.LoadFromMemory(MakeTga(spec)), 0);
    EXPECT_EQ(tga.HasColorKey(), 0);
}

TEST(TgaReader, ImageIdBytesAreSkipped)
{
    TgaSpec spec;
    spec.width = 1;
    spec.height = 1;
    // The id bytes stand between the header and the pixels. Without the skip the pixel would be
    // read from the letters and not from 1, 2, 3.
    spec.imageId = {'h', 'e', 'l', 'l', 'o'};
    spec.pixels = {1, 2, 3};
    cTGAImage tga;
    ASSERT_EQ(tga.LoadFromMemory(MakeTga(spec)), 0);
    EXPECT_EQ(CopyAll(tga, false), (std::vector<uint32_t>{0x030201}));
}

TEST(TgaReader, RefusesBadFilesWithWidthZero)
{
    TempDir dir;
    ScopedCwd cwd(dir.Path());
    dbgCloseLog();
    // A valid 4 x 4 image of 24 bits. Each bad case changes one thing on a fresh copy, so the
    // expected reason belongs to that change alone.
    auto base = [] {
        TgaSpec s;
        s.width = 4;
        s.height = 4;
        s.bits = 24;
        s.pixels.assign(4 * 4 * 3, 7);
        return s;
    };
    struct Case {
        const char* name;
        Bytes file;
        const char* logged;
    };
    std::vector<Case> cases;
    cases.push_back({"empty", {}, "shorter than the header"});
    {
        Bytes f = MakeTga(base());
        // A TGA header has 18 bytes, so 17 is one too few.
        f.resize(17);
        cases.push_back({"cut header", f, "shorter than the header"});
    }
    {
        Bytes f = MakeTga(base());
        f.pop_back();
        cases.push_back({"one pixel byte short", f, "less than"});
    }
    {
        TgaSpec s = base();
        // Type 10 is the run-length form of direct colour; the reader names it and refuses it.
        s.imageType = 10;
        cases.push_back({"run-length", MakeTga(s), "run-length"});
    }
    {
        TgaSpec s = base();
        s.bits = 15;
        cases.push_back({"15 bits", MakeTga(s), "bits per pixel"});
    }
    {
        TgaSpec s = base();
        s.width = 0;
        cases.push_back({"zero width", MakeTga(s), "empty image"});
    }
    {
        TgaSpec s = base();
        s.bits = 8;
        s.pixels.resize(16);
        s.colorMap = GreyRampMap();
        s.imageType = 1;
        Bytes f = MakeTga(s);
        // The map needs 256 * 3 = 768 bytes after the header but only 100 are left, so the reader
        // has to stop before it looks at the pixels.
        f.resize(18 + 100); // map cut short
        cases.push_back({"cut colour map", f, "colour map"});
    }
    {
        // A huge declared size must not be trusted.
        TgaSpec s = base();
        // 65535 * 65535 * 3 is about 12.9 billion bytes, too many for 32 bits, while the file
        // still holds 48. The size must be worked out without wrapping and compared with the file
        // before memory is set aside.
        s.width = 0xFFFF;
        s.height = 0xFFFF;
        cases.push_back({"huge", MakeTga(s), "less than"});
    }
    for (const Case& c : cases) {
        cTGAImage tga;
        EXPECT_NE(tga.LoadFromMemory(c.file), 0) << c.name;
        EXPECT_EQ(tga.Width(), 0) << c.name;
        std::vector<uint32_t> out(16);
        EXPECT_EQ(tga.CopyColor({0, 0, 1, 1}, Argb(out, 4, 4)), -1) << c.name;
        // The reason waits for the loader, which knows the file's name.
        EXPECT_NE(tga.Failure().find(c.logged), std::string::npos) << c.name << ": " << tga.Failure();
    }
}

TEST(TgaReader, CopiesRefuseRectanglesOutsideTheImage)
{
    TgaSpec spec;
    spec.width = 2;
    spec.height = 2;
    spec.pixels.assign(12, 1);
    cTGAImage tga;
    ASSERT_EQ(tga.LoadFromMemory(MakeTga(spec)), 0);
    std::vector<uint32_t> out(16, 0);
    // A rectangle is x, y, width, height. On a 2 x 2 image the first reaches column 3, the second
    // reaches row 3, the third starts left of the image and the last has no width.
    for (ImageRect r :
        {ImageRect{1, 0, 2, 1}, ImageRect{0, 1, 1, 2}, ImageRect{-1, 0, 1, 1}, ImageRect{0, 0, 0, 1}}) {
        EXPECT_EQ(tga.CopyColor(r, Argb(out, 4, 4)), -1);
        EXPECT_EQ(tga.CopyAlpha(r, Argb(out, 4, 4)), -1);
    }
    // A refused copy must not write a part of the rectangle first: the target still holds its
    // zeros.
    EXPECT_EQ(out, std::vector<uint32_t>(16, 0));
}

TEST(TgaReader, GetPixelsCopiesWholeRowsTopFirst)
{
    TgaSpec spec;
    spec.width = 2;
    spec.height = 2;
    spec.descriptor = 0x08; // bottom row stored first
    spec.pixels = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    cTGAImage tga;
    ASSERT_EQ(tga.LoadFromMemory(MakeTga(spec)), 0);
    // The pitch is 8 but a row of two 24-bit pixels takes 6 bytes, so the last two bytes of each
    // row are padding and must stay 0. The file stores the bottom row first, so bytes 7 to 12 come
    // out ahead of 1 to 6.
    Bytes out(2 * 8, 0);
    ASSERT_EQ(tga.GetPixels(out.data(), 8), 0);
    EXPECT_EQ(out, (Bytes{7, 8, 9, 10, 11, 12, 0, 0, 1, 2, 3, 4, 5, 6, 0, 0}));
}

TEST(TgaWriter, WritesTheHeaderAndPixelsExactly)
{
    TempDir dir;
    struct Case {
        int height;
        uint8_t heightByte;
        uint8_t descriptor;
    };
    // The sign of the height selects the row order in the descriptor: a negative height gives 32,
    // top row first, and a positive one gives 8. The height stored in the header is 1 both times,
    // and the pixel bytes are written as given.
    for (Case c : {Case{1, 1, 8}, Case{-1, 1, 32}}) {
        cTGAImage writer;
        const uint8_t pixels[6] = {10, 20, 30, 40, 50, 60};
        std::string path = dir.File("out.tga");
        ASSERT_EQ(writer.Save(path.c_str(), pixels, 24, 2, c.height), 0);
        std::string got = ReadWholeFile(path);
        Bytes expected = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, c.heightByte, 0, 24, c.descriptor, 10, 20,
            30, 40, 50, 60};
        EXPECT_EQ(got, AsString(expected)) << "height " << c.height;
    }
    cTGAImage writer;
    const uint8_t pixel[4] = {};
    // The writer does not create folders, so a path into a missing one must give an error result.
    EXPECT_NE(writer.Save((dir.Path() / "no/such/folder.tga").c_str(), pixel, 32, 1, 1), 0);
}

TEST(TgaWriter, ReadsBackWhatItWrote)
{
    TempDir dir;
    const uint8_t pixels[8] = {1, 2, 3, 4, 5, 6, 7, 8}; // two 32-bit pixels, one row
    cTGAImage writer;
    // Width 1 and height -2 store two rows of one pixel, top row first, so they read back in the
    // order given. Bytes 1, 2, 3, 4 are blue, green, red, alpha and become 0x04030201.
    ASSERT_EQ(writer.Save(dir.File("a.tga").c_str(), pixels, 32, 1, -2), 0);
    cTGAImage reader;
    std::string file = ReadWholeFile(dir.File("a.tga"));
    ASSERT_EQ(reader.LoadFromMemory(file.data(), file.size()), 0);
    EXPECT_EQ(CopyAll(reader, true), (std::vector<uint32_t>{0x04030201, 0x08070605}));
}

TEST(PngReader, ColourTypesAndDepthsExpandToEightBitRgbOrRgba)
{
    struct Case {
        const char* name;
        int colorType;
        int depth;
        Bytes rows; // 2 x 1 pixels
        Bytes palette;
        int bits;
        uint32_t p0, p1; // ARGB after colour (and alpha for 32-bit results) copies
    };
    // Samples end up with 8 bits. A 16-bit sample keeps its high byte, so 10, 1 becomes 10. The
    // 4-bit byte 0x5F holds 5 and 15, which spread to 0x55 and 0xFF. The 1-bit byte 0x40 starts
    // with the bits 0 and 1, black then white, and the 2-bit byte 0x40 holds palette indices 1 and
    // 0.
    const Case cases[] = {
        {"rgb", PNG_COLOR_TYPE_RGB, 8, {10, 20, 30, 40, 50, 60}, {}, 24, 0x0A141E, 0x28323C},
        {"rgba", PNG_COLOR_TYPE_RGB_ALPHA, 8, {10, 20, 30, 0, 40, 50, 60, 255}, {}, 32, 0x000A141E,
            0xFF28323C},
        {"rgb 16", PNG_COLOR_TYPE_RGB, 16, {10, 1, 20, 2, 30, 3, 40, 4, 50, 5, 60, 6}, {}, 24, 0x0A141E,
            0x28323C},
        {"grey", PNG_COLOR_TYPE_GRAY, 8, {0x11, 0xEE}, {}, 24, 0x111111, 0xEEEEEE},
        {"grey 1-bit", PNG_COLOR_TYPE_GRAY, 1, {0x40}, {}, 24, 0x000000, 0xFFFFFF},
        {"grey 4-bit", PNG_COLOR_TYPE_GRAY, 4, {0x5F}, {}, 24, 0x555555, 0xFFFFFF},
        {"grey alpha 16", PNG_COLOR_TYPE_GRAY_ALPHA, 16, {0x80, 0, 0x20, 0, 0xFF, 0, 0xFF, 0}, {}, 32,
            0x20808080, 0xFFFFFFFF},
        {"palette 8", PNG_COLOR_TYPE_PALETTE, 8, {1, 0}, {1, 2, 3, 200, 100, 50}, 24, 0xC86432, 0x010203},
        {"palette 2-bit", PNG_COLOR_TYPE_PALETTE, 2, {0x40}, {1, 2, 3, 200, 100, 50}, 24, 0xC86432, 0x010203},
    };
    for (const Case& c : cases) {
        cPNGImage png;
        ASSERT_EQ(png.LoadFromMemory(EncodePng(2, 1, c.colorType, c.depth, c.rows, c.palette)), 0) << c.name;
        EXPECT_EQ(png.Width(), 2);
        EXPECT_EQ(png.Height(), 1);
        EXPECT_EQ(png.BitsPerPixel(), c.bits) << c.name;
        // Alpha is copied for 32-bit results only. In the others the top byte keeps the fill of 0,
        // which is why their expected values have just six digits.
        std::vector<uint32_t> got = CopyAll(png, c.bits == 32);
        EXPECT_EQ(got[0], c.p0) << c.name;
        EXPECT_EQ(got[1], c.p1) << c.name;
    }
}

TEST(PngReader, PaletteIndexBeyondThePaletteIsClamped)
{
    // Two entries; the second pixel uses index 3.
    Bytes file = EncodePng(2, 1, PNG_COLOR_TYPE_PALETTE, 2, {0x30}, {9, 9, 9, 70, 80, 90});
    cPNGImage png;
    // Whether such an index is refused depends on the libpng in use. A refusal leaves nothing to
    // compare, so the test is skipped rather than failed.
    if (png.LoadFromMemory(file) != 0) {
        GTEST_SKIP() << "libpng refuses out-of-range indices itself";
    }
    std::vector<uint32_t> got = CopyAll(png, false);
    EXPECT_EQ(got[0], 0x090909u);
    // The byte 0x30 holds indices 0 and 3. The palette ends at entry 1, so index 3 takes that
    // entry: 70, 80, 90 is 0x46505A.
    EXPECT_EQ(got[1], 0x46505Au);
}

TEST(PngReader, InterlacedImageDecodes)
{
    Bytes rows;
    for (int i = 0; i < 8 * 8; ++i) {
        rows.insert(rows.end(), {uint8_t(i), uint8_t(2 * i), uint8_t(3 * i)});
    }
    cPNGImage png;
    ASSERT_EQ(png.LoadFromMemory(EncodePng(8, 8, PNG_COLOR_TYPE_RGB, 8, rows, {}, true)), 0);
    std::vector<uint32_t> got = CopyAll(png, false);
    // Pixel i holds i, 2i, 3i, so pixel 9 is 9, 18, 27, or 0x09121B. Interlaced data arrives in
    // passes over the image, so checking one early pixel and the last one shows that the rows were
    // put together in the right places.
    EXPECT_EQ(got[9], 0x09121Bu);
    EXPECT_EQ(got[63], uint32_t(63 << 16 | 126 << 8 | 189));
}

TEST(PngReader, TruncatedOrForeignDataFails)
{
    Bytes rows(16 * 16 * 3);
    for (size_t i = 0; i < rows.size(); ++i) {
        rows[i] = uint8_t(i * 7);
    }
    Bytes file = EncodePng(16, 16, PNG_COLOR_TYPE_RGB, 8, rows);
    Bytes cut(file.begin(), file.begin() + file.size() / 2);
    Bytes noSignature = file;
    noSignature[1] = 'X';
    // A file cut in half, one with a changed signature byte, an empty one and one with only the
    // first signature byte. Each gets its own reader, so width 0 alone does not prove that older
    // data was cleared.
    for (const Bytes& bad : {cut, noSignature, Bytes{}, Bytes{0x89}}) {
        cPNGImage png;
        EXPECT_EQ(png.LoadFromMemory(bad), 1);
        EXPECT_EQ(png.Width(), 0);
        std::vector<uint32_t> out(1);
        EXPECT_EQ(png.CopyColor({0, 0, 1, 1}, Argb(out, 1, 1)), -1);
    }
}

TEST(JpegReader, ColourAndGreyDecodeToRgb)
{
    Bytes rgb;
    for (int i = 0; i < 16 * 16; ++i) {
        rgb.insert(rgb.end(), {200, 100, 50});
    }
    cJPGImage jpg;
    ASSERT_EQ(jpg.LoadFromMemory(EncodeJpeg(16, 16, 3, rgb)), 0);
    EXPECT_EQ(jpg.Width(), 16);
    EXPECT_EQ(jpg.BitsPerPixel(), 24);
    std::vector<uint32_t> got = CopyAll(jpg, false);
    for (int shift : {16, 8, 0}) {
        int want = shift == 16 ? 200 : shift == 8 ? 100 : 50;
        // JPEG is lossy, so even a flat colour may come back slightly changed, and a small
        // tolerance replaces the exact comparison.
        EXPECT_NEAR(int((got[17] >> shift) & 0xFF), want, 2);
    }

    Bytes grey(16 * 16, 0x60);
    ASSERT_EQ(jpg.LoadFromMemory(EncodeJpeg(16, 16, 1, grey)), 0);
    // A grey file has one channel but is widened to 24 bits. The reader is the one that held the
    // colour image, so its former pixels have to be replaced.
    EXPECT_EQ(jpg.BitsPerPixel(), 24);
    got = CopyAll(jpg, false);
    EXPECT_NEAR(int(got[100] & 0xFF), 0x60, 1);
    // Widening copies one value to the three channels, so these must agree exactly even though the
    // value itself may be off by one.
    EXPECT_EQ((got[100] >> 16) & 0xFF, got[100] & 0xFF);
    EXPECT_EQ((got[100] >> 8) & 0xFF, got[100] & 0xFF);
}

TEST(JpegReader, TruncatedFileDecodesItsFirstRows)
{
    Bytes rgb;
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            rgb.insert(rgb.end(), {uint8_t(x * 4), uint8_t(y * 4), uint8_t((x * y) & 0xFF)});
        }
    }
    Bytes file = EncodeJpeg(64, 64, 3, rgb);
    // A third of the file is cut from the end. Loading still succeeds with the full height, and
    // only row 0 is checked, because later rows may have lost their data.
    file.resize(file.size() * 2 / 3);
    cJPGImage jpg;
    ASSERT_EQ(jpg.LoadFromMemory(file), 0);
    ASSERT_EQ(jpg.Height(), 64);
    std::vector<uint32_t> got = CopyAll(jpg, false);
    // At x 5 the red source value is 5 * 4 = 20.
    EXPECT_NEAR(int((got[5] >> 16) & 0xFF), 20, 4); // row 0, x 5
}

TEST(JpegReader, CmykAndGarbageFail)
{
    Bytes cmyk(8 * 8 * 4, 0x40);
    // A JPEG with four channels, a file that ends within its opening markers, plain garbage and no
    // data at all. In each case the reader must also hand out no pixel pointer.
    for (const Bytes& bad : {EncodeJpeg(8, 8, 4, cmyk), Bytes{0xFF, 0xD8, 0xFF}, Bytes{1, 2, 3}, Bytes{}}) {
        cJPGImage jpg;
        EXPECT_EQ(jpg.LoadFromMemory(bad), 1);
        EXPECT_EQ(jpg.Width(), 0);
        EXPECT_EQ(jpg.Pixels(), nullptr);
    }
}

TEST(ImageReaders, ReaderIsChosenByTheNameAnywhereIgnoringCase)
{
    struct Case {
        const char* name;
        const char* kind; // "tga", "jpg", "png" or null
    };
    // The extension counts together with its dot and may stand anywhere: "a.jpg.bak" matches,
    // while "tga" has no dot and "x.jpeg" does not contain ".jpg".
    const Case cases[] = {{"pic.TGA", "tga"}, {"a.jpg.bak", "jpg"}, {"x.png", "png"}, {"x.jpeg", nullptr},
        {"data/a.Png", "png"}, {"noext", nullptr}, {"tga", nullptr}};
    for (const Case& c : cases) {
        // The caller owns the reader, so it is wrapped at once and deleted at the end of the
        // round.
        std::unique_ptr<cFileImage> image(grCreateImage(c.name));
        if (!c.kind) {
            EXPECT_EQ(image, nullptr) << c.name;
            continue;
        }
        ASSERT_NE(image, nullptr) << c.name;
        const std::string kind = c.kind;
        EXPECT_EQ(dynamic_cast<cTGAImage*>(image.get()) != nullptr, kind == "tga") << c.name;
        EXPECT_EQ(dynamic_cast<cJPGImage*>(image.get()) != nullptr, kind == "jpg") << c.name;
        EXPECT_EQ(dynamic_cast<cPNGImage*>(image.get()) != nullptr, kind == "png") << c.name;
    }
    EXPECT_EQ(grCreateImage(nullptr), nullptr);
}

TEST(ImageReaders, LoadReadsTheFileFromDiskAndAnswersOneWhenMissing)
{
    TempDir dir;
    ScopedCwd cwd(dir.Path());
    TgaSpec spec;
    spec.width = 1;
    spec.height = 1;
    spec.pixels = {9, 8, 7};
    WriteWholeFile(dir.File("a.tga"), AsString(MakeTga(spec)));
    Bytes grey(8 * 8, 0x30);
    WriteWholeFile(dir.File("b.jpg"), AsString(EncodeJpeg(8, 8, 1, grey)));
    WriteWholeFile(dir.File("empty.tga"), "");

    cTGAImage tga;
    ASSERT_EQ(tga.Load("a.tga"), 0);
    EXPECT_EQ(CopyAll(tga, false), (std::vector<uint32_t>{0x070809}));
    // The reader still holds a.tga here. A failed load has to drop that image, so the width goes
    // to 0 instead of describing the earlier file.
    EXPECT_EQ(tga.Load("missing.tga"), 1);
    EXPECT_EQ(tga.Width(), 0);
    EXPECT_EQ(tga.Load("empty.tga"), 1);
    cJPGImage jpg;
    EXPECT_EQ(jpg.Load("b.jpg"), 0);
    EXPECT_EQ(jpg.Width(), 8);
    EXPECT_EQ(jpg.Load("missing.jpg"), 1);
    EXPECT_EQ(jpg.Width(), 0);
}

namespace {

// Reads the four bytes from `at` with the highest first, as PNG stores its lengths. There is no
// range check; `at` + 3 must lie inside the data.
uint32_t BigEndian(const Bytes& b, size_t at)
{
    return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3];
}

// The offset of the first chunk of that type (its length field), or 0.
size_t ChunkAt(const Bytes& png, const char* type)
{
    // Chunks follow the 8-byte signature. Each has 4 bytes of length, 4 of type, the data and a
    // 4-byte CRC, so the next starts length + 12 further on. Since a chunk cannot start at offset
    // 0, that value is free to mean not found.
    for (size_t at = 8; at + 12 <= png.size(); at += BigEndian(png, at) + 12) {
        if (std::equal(type, type + 4, png.begin() + long(at) + 4)) {
            return at;
        }
    }
    return 0;
}

// Gives the chunk at `at` the CRC of its type and data again.
void RestoreCrc(Bytes& png, size_t at)
{
    const uint32_t length = BigEndian(png, at);
    // A chunk's CRC covers type and data but not the length field, hence the start at `at` + 4 and
    // the length + 4 bytes. It is stored right after the data, highest byte first. The length
    // field must be intact, because it places both the range and the result.
    const uLong crc = crc32(0, png.data() + at + 4, uInt(length + 4));
    for (int i = 0; i < 4; ++i) {
        png[at + 8 + length + size_t(i)] = uint8_t(crc >> (24 - 8 * i));
    }
}

Bytes RgbRamp(int width, int height)
{
    Bytes rows;
    for (int i = 0; i < width * height; ++i) {
        // The values wrap at 256, which is harmless since they only need to differ: for i 63 blue
        // is 441 - 256 = 185.
        rows.insert(rows.end(), {uint8_t(i * 3), uint8_t(i * 5), uint8_t(i * 7)});
    }
    return rows;
}

} // namespace

TEST(ImageReaders, HeaderLoadsKeepThePixelsForLaterAndDecodeThemAlike)
{
    Bytes rgba;
    for (int i = 0; i < 4 * 3; ++i) {
        rgba.insert(rgba.end(), {uint8_t(i), uint8_t(2 * i), uint8_t(3 * i), uint8_t(20 * i)});
    }
    Bytes jpegPixels;
    for (int i = 0; i < 16 * 16; ++i) {
        jpegPixels.insert(jpegPixels.end(), {uint8_t(i), 128, uint8_t(255 - i)});
    }
    struct Case {
        const char* name;
        const char* file; // picks the reader
        Bytes bytes;
        int width, height, bits;
        bool decodesLater; // TGA pixels are read from the file in place: nothing waits
    };
    const Case cases[] = {
        {"png rgb", "a.png", EncodePng(4, 3, PNG_COLOR_TYPE_RGB, 8, RgbRamp(4, 3)), 4, 3, 24, true},
        {"png rgba", "a.png", EncodePng(4, 3, PNG_COLOR_TYPE_RGB_ALPHA, 8, rgba), 4, 3, 32, true},
        {"png palette", "a.png", EncodePng(2, 1, PNG_COLOR_TYPE_PALETTE, 8, {1, 0}, {1, 2, 3, 200, 100, 50}),
            2, 1, 24, true},
        {"jpeg", "a.jpg", EncodeJpeg(16, 16, 3, jpegPixels), 16, 16, 24, true},
        {"tga", "a.tga", PatternTga(3, 2, 32, [](int x, int y) { return uint32_t(0x80102030 + x + 16 * y); }),
            3, 2, 32, false},
    };
    // Each file goes through two readers of the same kind, one loading it whole and one taking the
    // header first. The second must know size and depth before decoding and give the same pixels
    // after it.
    for (const Case& c : cases) {
        std::unique_ptr<cFileImage> whole(grCreateImage(c.file));
        std::unique_ptr<cFileImage> later(grCreateImage(c.file));
        ASSERT_EQ(whole->LoadFromMemory(c.bytes), 0) << c.name;
        ASSERT_EQ(later->LoadHeader(c.bytes), 0) << c.name;
        EXPECT_EQ(later->Width(), c.width) << c.name;
        EXPECT_EQ(later->Height(), c.height) << c.name;
        EXPECT_EQ(later->BitsPerPixel(), c.bits) << c.name;
        std::vector<uint32_t> out(size_t(c.width * c.height));
        const int early = later->CopyColor({0, 0, c.width, c.height}, Argb(out, c.width, c.height));
        // A copy ahead of DecodePixels is refused with -1 for PNG and JPEG. A TGA can be copied
        // straight away, so 0 is expected there.
        EXPECT_EQ(early, c.decodesLater ? -1 : 0) << c.name << ": copied before its pixels were decoded";
        ASSERT_EQ(later->DecodePixels(), 0) << c.name;
        EXPECT_EQ(CopyAll(*later, c.bits == 32), CopyAll(*whole, c.bits == 32)) << c.name;
        // A repeated decode after a success must be harmless, so a caller does not have to
        // remember whether it has already asked.
        EXPECT_EQ(later->DecodePixels(), 0) << c.name << ": a second decode";
    }
}

TEST(PngReader, HeaderLoadsRefuseWhatTheFullDecodeRefusesWithTheSameReason)
{
    const Bytes good = EncodePng(8, 8, PNG_COLOR_TYPE_RGB, 8, RgbRamp(8, 8));
    const size_t idat = ChunkAt(good, "IDAT");
    const size_t iend = ChunkAt(good, "IEND");
    ASSERT_NE(idat, 0u);
    ASSERT_NE(iend, 0u);
    // Skips the 8 bytes of length and type and keeps half of the chunk's data, so the file ends
    // before the chunk's CRC.
    Bytes cutInData(good.begin(), good.begin() + long(idat + 8 + BigEndian(good, idat) / 2));
    // The last byte of zlib's own checksum, which is not checked: the chunk's CRC catches it.
    Bytes damagedData = good;
    damagedData[idat + 8 + BigEndian(good, idat) - 1] ^= 0x55;
    Bytes noEnd(good.begin(), good.begin() + long(iend));
    // A text chunk whose CRC does not match: ancillary chunks are only warned about.
    Bytes damagedText(good.begin(), good.begin() + long(idat));
    // Length 3, the type tEXt, the data a, 0, b and then the wrong CRC 1, 2, 3, 4. It is placed
    // ahead of the image data, so a reader that stopped at it would not reach the pixels.
    const Bytes text{0, 0, 0, 3, 't', 'E', 'X', 't', 'a', 0, 'b', 1, 2, 3, 4};
    damagedText.insert(damagedText.end(), text.begin(), text.end());
    damagedText.insert(damagedText.end(), good.begin() + long(idat), good.end());
    struct Case {
        const char* name;
        Bytes bytes;
        int result;
        const char* failure;
    };
    const Case cases[] = {
        {"cut inside the image data", cutInData, 1, "PNG: Read error"},
        {"image data under a wrong CRC", damagedData, 1, "PNG: IDAT: CRC error"},
        {"no IEND", noEnd, 1, "PNG: Read error"},
        {"text chunk under a wrong CRC", damagedText, 0, ""},
    };
    // Both ways of loading must agree on the result and on the exact text of the reason.
    // LoadHeader thus has to walk the whole file and check the CRC of the image data, although it
    // does not decode the pixels yet.
    for (const Case& c : cases) {
        cPNGImage whole, later;
        EXPECT_EQ(whole.LoadFromMemory(c.bytes), c.result) << c.name;
        EXPECT_EQ(whole.Failure(), c.failure) << c.name;
        EXPECT_EQ(later.LoadHeader(c.bytes), c.result) << c.name;
        EXPECT_EQ(later.Failure(), c.failure) << c.name;
        EXPECT_EQ(later.Width(), c.result == 0 ? 8 : 0) << c.name;
    }
}

TEST(PngReader, ImageDataThatOnlyDecodingFindsBrokenFailsTheLaterDecodeKeepingTheHeader)
{
    Bytes png = EncodePng(8, 8, PNG_COLOR_TYPE_RGB, 8, RgbRamp(8, 8));
    const size_t idat = ChunkAt(png, "IDAT");
    ASSERT_NE(idat, 0u);
    // The first deflate block header after zlib's two bytes: final block of the reserved type 3.
    png[idat + 8 + 2] = 0x07;
    // With a matching CRC the chunk looks intact from outside, so LoadHeader accepts it and the
    // fault appears only when the data is unpacked.
    RestoreCrc(png, idat);
    cPNGImage whole;
    EXPECT_EQ(whole.LoadFromMemory(png), 1);
    cPNGImage later;
    ASSERT_EQ(later.LoadHeader(png), 0);
    EXPECT_EQ(later.DecodePixels(), 1);
    EXPECT_EQ(later.Failure().rfind("PNG: ", 0), 0u) << later.Failure();
    // A failed decode, unlike a failed load, keeps the size: the width stays 8, but copying pixels
    // is still refused.
    EXPECT_EQ(later.Width(), 8);
    std::vector<uint32_t> out(64);
    EXPECT_EQ(later.CopyColor({0, 0, 8, 8}, Argb(out, 8, 8)), -1);
    // A failure must stay a failure when asked again, not turn into the 0 that a repeated call
    // gives after a successful decode.
    EXPECT_EQ(later.DecodePixels(), 1) << "nothing decodes a second time";
}
