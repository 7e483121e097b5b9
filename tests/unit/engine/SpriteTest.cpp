/*
 * Follows sprites and textures from file to atlas page: where images are placed on shared 256 x
 * 256 pages, which pixels and format they end up with, how the registries find and count them, and
 * what is reported when a file fails. The atlas tests at the start work on pages and bare
 * CSpriteExt objects; the later ones load files from SpriteFixture's temporary folder and read
 * pixels back through PagePixel. Loading a name twice shares one object, so reference, registry
 * and page counts are watched together. Where a test uses both, the fixture is declared before the
 * RenderHarness, so the harness is destroyed while the folder and the message capture still exist.
 */
#include "engine/render/Sprite.h"
#include "engine/debug/ErrorLog.h"
#include "engine/font/GraphFont.h"
#include "engine/render/SpriteList.h"
#include "engine/render/SpriteRegistry.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureAtlas.h"
#include "engine/render/TexturePage.h"
#include "engine/util/StringUtil.h"
#include "support/ErrorLog.h"
#include "support/ImageFixtures.h"
#include "support/RenderHarness.h"
#include "support/SpriteBoxes.h"
#include "support/TempDir.h"

#include <climits>
#include <gtest/gtest.h>
#include <png.h>
#include <string>
#include <vector>
#include <zlib.h>

using namespace testing_support;

namespace {

// A test folder as the working folder, with message boxes captured.
struct SpriteFixture {
    TempDir dir;
    ScopedCwd cwd{dir.Path()};
    // Keeps the text of sprite messages for SpriteBoxes(), so a failed load can be checked by its
    // exact wording.
    SpriteBoxCapture boxes;
    SpriteFixture() { std::filesystem::create_directories(dir.Path() / "data"); }
    void Write(const std::string& name, const Bytes& bytes)
    {
        WriteWholeFile(dir.File(name), AsString(bytes));
    }
};

uint32_t Opaque(int x, int y)
{
    // Red carries x and green y, so a wrong pixel tells where it was taken from.
    return 0xFF000000u | uint32_t(x & 0xFF) << 16 | uint32_t(y & 0xFF) << 8 | 0x40;
}
uint32_t HalfAlpha(int x, int y)
{
    // An alpha of 0x80, neither clear nor opaque, shows that the image's own alpha came through.
    return 0x80000000u | uint32_t(x) << 16 | uint32_t(y);
}
uint32_t Grey(int x, int)
{
    // Multiplying by 0x010101 puts x into each colour byte: column 3 is 0x030303, which as an
    // alpha image means alpha 3.
    return 0xFF000000u | uint32_t(x * 0x010101);
}

// The page pixel of a sprite's image pixel (x, y) in its first piece.
uint32_t PagePixel(const CSprite* s, int x, int y)
{
    const SpritePiece& p = s->pieces[0];
    gfx::LockedRect lr;
    // None of the patterns has an alpha of 0xDE, so a missing page or a failed lock makes the
    // comparison fail and does not crash the test.
    if (!p.page || !p.page->texture || !p.page->texture->LockRect(lr, gfx::LOCK_READONLY)) {
        return 0xDEADBEEF;
    }
    // An image position becomes a page position by taking off the piece's source start and adding
    // its place on the page. Rows are stepped by the pitch in bytes, which can be more than the
    // width times 4. The point must lie in the first piece: column 256 of a 300-wide image is
    // already in the second.
    const auto* row = reinterpret_cast<const uint32_t*>(
        static_cast<const uint8_t*>(lr.bits) + size_t(p.pageY + y - p.sourceY) * size_t(lr.pitch));
    uint32_t v = row[p.pageX + x - p.sourceX];
    // The pixel is copied before the unlock, after which the locked memory may no longer be read.
    p.page->texture->UnlockRect();
    return v;
}

int PieceCount(const CSprite* s)
{
    int n = 0;
    // Pieces fill the array from the front, so the first one without a page ends the count. The
    // bound is tested first, because a full array has no such entry.
    while (n < kSpriteMaxPieces && s->pieces[n].page) {
        ++n;
    }
    return n;
}

} // namespace

TEST(TextureAtlas, CellMapPlacesFirstFitRowByRow)
{
    struct Step {
        int w, h;
        bool fits;
        int x, y;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    // A page is a grid of 16 x 16 cells of 16 pixels each, and sizes take whole cells. A width of
    // 20 takes two, so the next piece starts at 32; a width of 200 takes 13, which leaves 256 -
    // 208 = 48 columns beside it.
    const Case cases[] = {
        {"two 20x20 side by side", {{20, 20, true, 0, 0}, {20, 20, true, 32, 0}}},
        {"full row then below", {{256, 16, true, 0, 0}, {16, 16, true, 0, 16}, {17, 1, true, 16, 16}}},
        {"no room beside 200x200",
            {{200, 200, true, 0, 0}, {100, 100, false, 0, 0}, {48, 200, true, 208, 0}}},
        {"exact fill", {{256, 256, true, 0, 0}, {1, 1, false, 0, 0}}},
        {"too big", {{257, 10, false, 0, 0}, {10, 0, false, 0, 0}}},
    };
    for (const Case& c : cases) {
        // A new page for each case, while the steps within a case build on the cells marked before
        // them.
        CTexturePage page;
        for (const Step& s : c.steps) {
            PageRect r;
            ASSERT_EQ(page.FindFree(s.w, s.h, r), s.fits) << c.name << " " << s.w << "x" << s.h;
            if (s.fits) {
                EXPECT_EQ(r.x, s.x) << c.name;
                EXPECT_EQ(r.y, s.y) << c.name;
                // The rectangle keeps the size asked for; rounding to cells shows only in where
                // the next piece lands.
                EXPECT_EQ(r.width, s.w);
                EXPECT_EQ(r.height, s.h);
                // FindFree only looks. Without this mark the next step would be given the same
                // place again.
                page.MarkCells(r, 1);
            }
        }
    }
}

TEST(TextureAtlas, APlaceNeedsEveryCellOfItsRowsAndColumnsFree)
{
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> used; // row, column
        int w, h;
        bool fits;
        int x, y;
    };
    // In the first case a width of 64 needs four columns free in both rows. The used columns 2 and
    // 6 leave runs of 2, 3 and 9, so the piece starts at column 7, x = 112. In the last case each
    // second row has a used cell, so no two neighbouring rows are free over the full width.
    const Case cases[] = {
        // Rows 0 and 1 hold used cells at columns 2 and 6: the runs 0-1 and 3-5 are too narrow.
        {"past two narrow gaps", {{0, 2}, {1, 6}}, 64, 32, true, 112, 0},
        {"a narrow piece takes the first gap", {{0, 2}, {1, 6}}, 32, 32, true, 0, 0},
        {"a cell in the second row counts", {{1, 1}}, 48, 32, true, 32, 0},
        {"a full row is stepped over", {{0, 0}, {0, 5}, {0, 10}, {0, 15}}, 80, 16, true, 0, 16},
        {"only the last column is free in every row",
            {{3, 0}, {3, 1}, {3, 2}, {3, 3}, {3, 4}, {3, 5}, {3, 6}, {3, 7}, {3, 8}, {3, 9}, {3, 10}, {3, 11},
                {3, 12}, {3, 13}, {3, 14}},
            16, 256, true, 240, 0},
        {"every column blocked somewhere", {{0, 0}, {5, 8}, {15, 15}}, 256, 16, true, 0, 16},
        {"no row pair free", {{0, 0}, {2, 0}, {4, 0}, {6, 0}, {8, 0}, {10, 0}, {12, 0}, {14, 0}}, 256, 32,
            false, 0, 0},
    };
    for (const Case& c : cases) {
        CTexturePage page;
        for (const auto& [row, column] : c.used) {
            // Marks one cell by its pixel rectangle, so that the cases can be written in rows and
            // columns.
            page.MarkCells({column * 16, row * 16, 16, 16}, 1);
        }
        PageRect r;
        ASSERT_EQ(page.FindFree(c.w, c.h, r), c.fits) << c.name;
        if (c.fits) {
            EXPECT_EQ(r.x, c.x) << c.name;
            EXPECT_EQ(r.y, c.y) << c.name;
        }
    }
}

TEST(TextureAtlas, LargeImagesAreCutIntoTilesRowByRow)
{
    struct Case {
        int w, h;
        std::vector<std::vector<int>> pieces; // source x, source y, width, height
    };
    // Tiles are cut from the top left at 256 x 256, and only the last column and row are smaller:
    // a width of 300 gives 256 + 44, a height of 600 gives 256 + 256 + 88.
    const Case cases[] = {
        {300, 40, {{0, 0, 256, 40}, {256, 0, 44, 40}}},
        {300, 300, {{0, 0, 256, 256}, {256, 0, 44, 256}, {0, 256, 256, 44}, {256, 256, 44, 44}}},
        {256, 256, {{0, 0, 256, 256}}},
        {20, 600, {{0, 0, 20, 256}, {0, 256, 20, 256}, {0, 512, 20, 88}}},
    };
    for (const Case& c : cases) {
        // Destroyed at the end of each round, which must give its pieces back; the page count
        // after the loop relies on it.
        CSpriteExt sprite;
        // No RenderHarness is set up in this test, so placing has to work without a device.
        ASSERT_TRUE(grPlaceInAtlas(&sprite, fmtAlpha, 0, 0, c.w, c.h));
        ASSERT_EQ(PieceCount(&sprite), int(c.pieces.size())) << c.w << "x" << c.h;
        for (size_t i = 0; i < c.pieces.size(); ++i) {
            const SpritePiece& p = sprite.pieces[i];
            EXPECT_EQ((std::vector<int>{p.sourceX, p.sourceY, p.width, p.height}), c.pieces[i]);
        }
    }
    EXPECT_EQ(grPageRegistry().Count(), 0); // every page went with its last piece
}

TEST(TextureAtlas, MoreThanNinetySixPiecesStopAtTheLastPieceWithALogLine)
{
    TempDir dir;
    ScopedCwd cwd(dir.Path());
    // Closed first so that the next message opens the log in the new working folder, where it is
    // read below.
    dbgCloseLog();
    CSpriteExt sprite;
    strCopyN(sprite.name, "huge", sizeof sprite.name);
    // 10 x 10 tiles.
    EXPECT_FALSE(grPlaceInAtlas(&sprite, fmtAlpha, 0, 0, 2560, 2560));
    // The call fails for 100 tiles but keeps the 96 it could place.
    EXPECT_EQ(PieceCount(&sprite), kSpriteMaxPieces);
    EXPECT_NE(ErrorLogText(dir.Path()).find("huge needs more than 96 pieces"), std::string::npos);
}

TEST(TextureAtlas, PagesAreSharedByFormatAndFreedWithTheirLastPiece)
{
    RenderHarness h;
    CSpriteExt a, b, c;
    ASSERT_TRUE(grPlaceInAtlas(&a, fmtAlpha, 0, 0, 20, 20));
    ASSERT_TRUE(grPlaceInAtlas(&b, fmtAlpha, 0, 0, 20, 20));
    ASSERT_TRUE(grPlaceInAtlas(&c, fmtColor, 0, 0, 20, 20));
    // Both fit on one fmtAlpha page, the second two cells to the right at x = 32. The third has
    // another format and needs its own page.
    EXPECT_EQ(a.pieces[0].page, b.pieces[0].page);
    EXPECT_EQ(b.pieces[0].pageX, 32);
    EXPECT_NE(a.pieces[0].page, c.pieces[0].page);
    EXPECT_EQ(grPageRegistry().Count(), 2);
    ASSERT_TRUE(a.pieces[0].page->texture);
    EXPECT_EQ(a.pieces[0].page->texture->Width(), 256);
    // The second sprite still has a piece on this page, so the page count stays at 2 until that
    // one goes too.
    a.ReleasePieces();
    EXPECT_EQ(grPageRegistry().Count(), 2);
    b.ReleasePieces();
    EXPECT_EQ(grPageRegistry().Count(), 1);
    // The first empty page entry is reused for the next new page.
    CSpriteExt d;
    ASSERT_TRUE(grPlaceInAtlas(&d, fmtAlpha, 0, 0, 10, 10));
    // Entry 0 was the freed alpha page. Filling the gap leaves the indexes of the other pages as
    // they were.
    EXPECT_EQ(grPageRegistry().IndexOf(d.pieces[0].page), 0);
}

TEST(Sprite, AnimFrameFromTime)
{
    struct Case {
        int animTime, frames, t, frame;
    };
    // The frame is (|t| mod time) * frames / time, rounded down: 1500 gives 500 * 4 / 1000 = 2,
    // and -250 counts as 250, which is frame 1. INT_MIN leaves 648 and gives frame 2, although an
    // int cannot hold its absolute value. A time of 0 gives frame 0 instead of a division by zero.
    const Case cases[] = {
        {1000, 4, 0, 0},
        {1000, 4, 999, 3},
        {1000, 4, 1000, 0},
        {1000, 4, -250, 1},
        {1000, 4, 1500, 2},
        {0, 4, 1234, 0},
        {3, 7, 2, 4},
        {1000, 4, INT_MIN, 2},
        // 64-bit products: (t mod time) x frames would overflow 32 bits.
        {2000000000, 1000, 1999999999, 999},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(grAnimFrame(c.animTime, c.frames, c.t), c.frame)
            << c.animTime << " " << c.frames << " " << c.t;
    }
}

TEST(Sprite, DefaultAlphaPathSitsBesideTheImage)
{
    struct Case {
        const char* image;
        const char* alpha;
    };
    // The alpha name is the base name with an underscore before it and .tga after it, whatever the
    // image's own ending. In the last case the dot belongs to the folder and must not be taken for
    // an ending, and the last separator is written as a slash.
    for (Case c : {Case{"data/a/b.png", "data/a/_b.tga"}, Case{"b.jpg", "_b.tga"},
             Case{"data\\x.dir\\f", "data\\x.dir/_f.tga"}}) {
        char out[64];
        ASSERT_TRUE(grDefaultAlphaPath(c.image, out, sizeof out)) << c.image;
        EXPECT_STREQ(out, c.alpha);
    }
}

TEST(Sprite, LoadingTwiceSharesOneHandleAndReleasesDeleteItOnce)
{
    SpriteFixture f;
    RenderHarness h;
    f.Write("data/s.tga", PatternTga(8, 8, 24, Opaque));
    CSprite* a = grLoadSprite("data/s.tga");
    ASSERT_NE(a, nullptr);
    // Other case and separators still name the same entry, so this adds a reference and loads
    // nothing.
    CSprite* b = grLoadSprite("DATA\\S.TGA");
    EXPECT_EQ(a, b);
    EXPECT_EQ(a->refCount, 2);
    EXPECT_EQ(grGetSpriteName(a), std::string("data/s.tga"));
    EXPECT_EQ(grSpriteRegistry().Count(), 1);
    // Takes back one of two references. The second release is the last: it deletes the sprite and,
    // with its only piece, the page.
    grReleaseSprite(a);
    EXPECT_EQ(grSpriteRegistry().Count(), 1);
    grReleaseSprite(b);
    EXPECT_EQ(grSpriteRegistry().Count(), 0);
    EXPECT_EQ(grPageRegistry().Count(), 0);
    // The pointer is dangling by now, so the release has to find it among the registered sprites
    // before it may read through it.
    grReleaseSprite(b); // freed already: nothing happens (ASan would report a use after free)
    EXPECT_EQ(grLoadSprite(nullptr), nullptr);
    EXPECT_EQ(grLoadSprite(""), nullptr);
    EXPECT_TRUE(SpriteBoxes().empty());
}

TEST(Sprite, OverlongNamesAreRefusedNotCut)
{
    SpriteFixture f;
    RenderHarness h;
    // 5 + 60 + 4 = 69 characters. If such names were cut, two long ones could become equal and
    // wrongly share a sprite.
    const std::string longName = "data/" + std::string(60, 'n') + ".tga";
    EXPECT_EQ(grLoadSprite(longName.c_str()), nullptr);
    EXPECT_EQ(grLoadFont(longName.c_str()), nullptr);
    EXPECT_EQ(grLoadTexture(longName.c_str(), nullptr), nullptr);
    EXPECT_EQ(grSpriteRegistry().Count(), 0);
    // Exactly 63 characters still fit; the alpha path beside it does not, so there is none.
    const std::string fits = "data/" + std::string(54, 'n') + ".tga";
    // The alpha name is one underscore longer and would need 64.
    ASSERT_EQ(fits.size(), 63u);
    f.Write(fits, PatternTga(2, 2, 24, Opaque));
    CSprite* s = grLoadSprite(fits.c_str());
    ASSERT_NE(s, nullptr);
    EXPECT_STREQ(s->alphaPath, "");
    EXPECT_EQ(s->width, 2);
}

TEST(Sprite, TransparencyComesFromTheAlphaImageOwnAlphaOrColourKey)
{
    SpriteFixture f;
    RenderHarness h;
    // x.png with _x.tga beside it: colours of the PNG, alpha of the TGA's first byte (grey level).
    Bytes rgb;
    // One constant colour for all eight pixels, so any difference between them must come from the
    // alpha image.
    for (int i = 0; i < 4 * 2; ++i) {
        rgb.insert(rgb.end(), {10, 20, 30});
    }
    f.Write("data/x.png", EncodePng(4, 2, PNG_COLOR_TYPE_RGB, 8, rgb));
    f.Write("data/_x.tga", PatternTga(4, 2, 24, Grey));
    // A 32-bit image without an alpha image uses its own alpha.
    f.Write("data/own.tga", PatternTga(4, 2, 32, HalfAlpha));
    // An 8-bit paletted image whose black entry is used gets a colour key.
    TgaSpec keyed;
    keyed.width = 2;
    keyed.height = 1;
    keyed.bits = 8;
    keyed.imageType = 1;
    // Image type 1 is a TGA with a palette, here 256 entries of three bytes with blue first. Only
    // entry 1, starting at byte 3, is not black. The two pixels use entry 0, which becomes the
    // colour key, and entry 1.
    keyed.colorMap.assign(256 * 3, 0);
    keyed.colorMap[3] = 0xFF; // entry 1: blue
    keyed.pixels = {0, 1};
    f.Write("data/key.tga", MakeTga(keyed));
    f.Write("data/plain.tga", PatternTga(2, 2, 24, Opaque));

    CSprite* x = grLoadSprite("data/x.png");
    CSprite* own = grLoadSprite("data/own.tga");
    CSprite* key = grLoadSprite("data/key.tga");
    CSprite* plain = grLoadSprite("data/plain.tga");
    ASSERT_TRUE(x && own && key && plain);
    // Three of the four have no alpha image beside them, and that is no reason for a message.
    EXPECT_TRUE(SpriteBoxes().empty());
    EXPECT_TRUE(grSameFormat(x->pieces[0].page->format, fmtAlpha));
    // 10, 20, 30 is 0x0A141E, and the grey alpha image gives the column number as alpha. The fully
    // transparent pixel keeps its colour.
    EXPECT_EQ(PagePixel(x, 0, 0), 0x000A141Eu);
    EXPECT_EQ(PagePixel(x, 3, 1), 0x030A141Eu);
    EXPECT_EQ(PagePixel(own, 2, 1), HalfAlpha(2, 1));
    EXPECT_TRUE(grSameFormat(key->pieces[0].page->format, fmtMask));
    // The black pixel matches the key and turns transparent; the blue one beside it stays opaque.
    EXPECT_EQ(PagePixel(key, 0, 0) >> 24, 0u);
    EXPECT_EQ(PagePixel(key, 1, 0), 0xFF0000FFu);
    EXPECT_TRUE(grSameFormat(plain->pieces[0].page->format, fmtColor));
    // Alpha is masked off, so the check holds whatever an fmtColor page gives there.
    EXPECT_EQ(PagePixel(plain, 1, 1) & 0xFFFFFF, Opaque(1, 1) & 0xFFFFFF);
    // Only the alpha image: it supplies colour and alpha.
    f.Write("data/_ghost.tga", PatternTga(3, 3, 24, Grey));
    // The named file does not exist; its alpha image alone sets the size, and column 2 has the
    // grey value 2 in colour and alpha alike.
    CSprite* ghost = grLoadSprite("data/ghost.png");
    ASSERT_NE(ghost, nullptr);
    EXPECT_EQ(ghost->width, 3);
    EXPECT_EQ(PagePixel(ghost, 2, 0), 0x02020202u);
}

TEST(Sprite, MismatchedAlphaIsReportedAndDropped)
{
    SpriteFixture f;
    RenderHarness h;
    f.Write("data/a.tga", PatternTga(4, 4, 24, Opaque));
    // Too narrow for the first image, and the one below is too low for the second, so each size
    // check is met by itself.
    f.Write("data/_a.tga", PatternTga(2, 4, 24, Grey));
    f.Write("data/b.tga", PatternTga(4, 4, 24, Opaque));
    f.Write("data/_b.tga", PatternTga(4, 3, 24, Grey));
    CSprite* a = grLoadSprite("data/a.tga");
    CSprite* b = grLoadSprite("data/b.tga");
    ASSERT_TRUE(a && b);
    EXPECT_EQ(SpriteBoxes(),
        (std::vector<std::string>{"x-size of texture != x-size of alpha: data/a.tga",
            "y-size of texture != y-size of alpha: data/b.tga"}));
    EXPECT_EQ(a->width, 4);
    // With the alpha dropped the sprite is loaded as an opaque one and keeps its colours.
    EXPECT_TRUE(grSameFormat(a->pieces[0].page->format, fmtColor));
    EXPECT_EQ(PagePixel(a, 3, 3) & 0xFFFFFF, Opaque(3, 3) & 0xFFFFFF);
}

TEST(Sprite, MissingFilesAndUnknownFormatsAreReported)
{
    SpriteFixture f;
    RenderHarness h;
    f.Write("data/pic.bmp", Bytes{1, 2, 3});
    // The caller still gets a handle, with width 0 and no pieces, and not null.
    CSprite* missing = grLoadSprite("data/none.tga");
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->width, 0);
    EXPECT_EQ(missing->pieces[0].page, nullptr);
    CSprite* unknown = grLoadSprite("data/pic.bmp");
    ASSERT_NE(unknown, nullptr);
    // The unknown format gives two messages: one for the format, then, as no image was read, the
    // one a missing file gets.
    EXPECT_EQ(SpriteBoxes(),
        (std::vector<std::string>{"file not found: data/none.tga", "unknown file format: data/pic.bmp",
            "file not found: data/pic.bmp"}));
}

TEST(Sprite, FilesThatExistButGiveNoPixelsAreReportedWithTheirReason)
{
    SpriteFixture f;
    RenderHarness h;
    Bytes rgb(4 * 4 * 3, 0x55);
    const Bytes png = EncodePng(4, 4, PNG_COLOR_TYPE_RGB, 8, rgb);
    Bytes badHeader = png;
    // After 8 signature bytes and 4 bytes each for the chunk's length and type, the width fills
    // bytes 16 to 19, high byte first. Its last byte holds the 4, so clearing it makes the width
    // 0.
    badHeader[16 + 3] = 0; // width 0 in IHDR, under a CRC that matches
    // The checksum covers the chunk type and 13 data bytes, 17 from byte 12 on, and is stored at
    // byte 29, high byte first. Left as it was, it would make the reader stop at the checksum and
    // not at the width.
    const uLong crc = crc32(0, badHeader.data() + 12, 17);
    for (int i = 0; i < 4; ++i) {
        badHeader[29 + i] = uint8_t(crc >> (24 - 8 * i));
    }
    // The signature and header chunk take 33 bytes, so the header is complete and the data ends
    // within the next chunk.
    const Bytes cut(png.begin(), png.begin() + 40);
    // An icon file: its own magic, not PNG's.
    const Bytes icon{0, 0, 1, 0, 1, 0, 16, 16, 0, 0, 1, 0, 32, 0};
    struct Case {
        const char* file;
        Bytes bytes;
        const char* caption;
    };
    const Case cases[] = {
        {"data/empty.png", {}, "file is empty"},
        {"data/empty.jpg", {}, "file is empty"},
        {"data/icon.png", icon, "not a PNG file (no PNG signature)"},
        {"data/header.png", badHeader, "PNG: Invalid IHDR data"},
        {"data/cut.png", cut, "PNG: Read error"},
        {"data/garbage.jpg", Bytes{1, 2, 3, 4}, "JPEG: Not a JPEG file: starts with 0x01 0x02"},
    };
    std::vector<std::string> expected;
    for (const Case& c : cases) {
        f.Write(c.file, c.bytes);
        CSprite* sprite = grLoadSprite(c.file);
        ASSERT_NE(sprite, nullptr) << c.file;
        EXPECT_EQ(sprite->width, 0) << c.file;
        expected.push_back(std::string(c.caption) + ": " + c.file);
    }
    // Comparing the whole list shows that each file gave exactly one message, in the order of
    // loading.
    EXPECT_EQ(SpriteBoxes(), expected);
}

TEST(Sprite, BrokenColourImageUnderAGoodAlphaImageIsLoggedWithItsPath)
{
    SpriteFixture f;
    RenderHarness h;
    dbgCloseLog();
    f.Write("data/pic.png", Bytes{});
    f.Write("data/_pic.tga", PatternTga(4, 4, 24, Grey));
    // The alpha image alone is enough for a sprite 4 pixels wide. As the load succeeds, the broken
    // colour file is noted in the log and no message box appears.
    CSprite* sprite = grLoadSprite("data/pic.png");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->width, 4);
    EXPECT_TRUE(SpriteBoxes().empty());
    EXPECT_NE(ErrorLogText(f.dir.Path()).find("data/pic.png: file is empty\n"), std::string::npos);
}

TEST(Sprite, SpriteAnimSetsTheFrameHeightFromTheUsedRectangle)
{
    SpriteFixture f;
    RenderHarness h;
    f.Write("data/strip.tga", PatternTga(16, 64, 24, Opaque));
    CSprite* s = grLoadSprite("data/strip.tga");
    ASSERT_NE(s, nullptr);
    // Until an animation is set, one frame covers the whole used rectangle. usedRight and
    // usedBottom are exclusive, so they equal the image size here.
    EXPECT_EQ(s->frameHeight, 64);
    EXPECT_EQ(s->frameCount, 1);
    EXPECT_EQ(s->animTime, 1);
    EXPECT_EQ(s->usedRight, 16);
    EXPECT_EQ(s->usedBottom, 64);
    grSetSpriteAnim(s, 1000, 4);
    EXPECT_EQ(s->frameHeight, 16);
    EXPECT_EQ(grGetSpriteAnimTime(s), 1000);
    // A count of 0 is raised to 1, which also avoids a division by zero. The height is worked out
    // again from the used rectangle and returns to 64, not from the 16 set before.
    grSetSpriteAnim(s, 500, 0);
    EXPECT_EQ(s->frameCount, 1);
    EXPECT_EQ(s->frameHeight, 64);
    EXPECT_EQ(grGetSpriteAnimTime(nullptr), 0);
    EXPECT_EQ(grGetSpriteName(nullptr), nullptr);
}

TEST(Sprite, SpriteListPreloadsSpritesFontsAndStrips)
{
    SpriteFixture f;
    RenderHarness h;
    f.Write("data/strip.tga", PatternTga(8, 40, 24, Opaque));
    f.Write("data/font.tga", PatternTga(32, 20, 32, HalfAlpha));
    // Describes the font image: 20 is the height checked below, and the line for code 65, the
    // letter A, ends in the 10 checked as its width.
    WriteWholeFile(f.dir.File("data/font.fh"), "0 20 1\n65 0 0 10\n");
    WriteWholeFile(f.dir.File("data/list.ini"),
        "[Walk]\nname=data/strip.tga\nlength=4\ntime=400\n"
        "[Still]\nname=data/strip.tga\nlength=4\ntime=0\n"
        "[Big]\nname=data/font.tga\nfont=1\n");
    grLoadSpriteList("data/list.ini");
    CSpriteExt* walk = FindSprite("walk");
    CSpriteExt* still = FindSprite("Still");
    auto* big = dynamic_cast<CGraphFont*>(FindSprite("Big"));
    ASSERT_TRUE(walk && still && big);
    EXPECT_EQ(walk->frameCount, 4);
    EXPECT_EQ(walk->animTime, 400);
    // 40 rows in 4 frames.
    EXPECT_EQ(walk->frameHeight, 10);
    // A time of 0 means no animation, so the length of 4 is ignored and the single frame keeps all
    // 40 rows.
    EXPECT_EQ(still->frameCount, 1);
    EXPECT_EQ(still->frameHeight, 40);
    EXPECT_STREQ(walk->imagePath, "data/strip.tga");
    EXPECT_EQ(grGetFontHeight(big), 20);
    EXPECT_EQ(grGetTextWidth(big, "A"), 10);
    // Two of the three entries use the same image file. The list registers by section name, so
    // they stay separate sprites.
    EXPECT_EQ(grSpriteRegistry().Count(), 3);
    // A preloaded font is found by name and shares its object.
    EXPECT_EQ(grLoadFont("big"), big);
    EXPECT_EQ(big->refCount, 2);
    EXPECT_EQ(grLoadFont("walk"), nullptr); // a plain sprite is no font
}

TEST(Sprite, NamesAreFoundWithoutCaseOrSeparatorAndTheFirstEntryOfANameAnswers)
{
    SpriteFixture f;
    RenderHarness h;
    f.Write("data/sub/pic.tga", PatternTga(2, 2, 24, Opaque));
    f.Write("data/wide.tga", PatternTga(4, 2, 24, Opaque));
    f.Write("data/tall.tga", PatternTga(2, 4, 24, Opaque));
    // The list registers without looking first: two sprites under one name (the ini tells the
    // separators apart, the registry does not), the first in entry 0.
    WriteWholeFile(
        f.dir.File("data/list.ini"), "[x/Twin]\nname=data/wide.tga\n[x\\twin]\nname=data/tall.tga\n");
    grLoadSpriteList("data/list.ini");
    CSprite* pic = grLoadSprite("data/sub/pic.tga");
    ASSERT_NE(pic, nullptr);
    struct Case {
        const char* name;
        int width; // of the sprite found; 0: none
    };
    // Names one letter too short or too long must miss, so the whole name is compared. Either
    // spelling of the twins' name gives width 4, that of the first entry; the second twin is 2
    // wide.
    const Case cases[] = {
        {"data/sub/pic.tga", 2},
        {"DATA\\Sub\\PIC.TGA", 2},
        {"data/sub\\pic.tga", 2},
        {"data/sub/pic.tg", 0},
        {"data/sub/pic.tgaa", 0},
        {"X/TWIN", 4},
        {"x\\twin", 4},
        {"", 0},
    };
    for (const Case& c : cases) {
        CSpriteExt* found = FindSprite(c.name);
        EXPECT_EQ(found ? found->width : 0, c.width) << c.name;
    }
    EXPECT_EQ(FindSprite("Data/Sub/Pic.tga"), pic);
    // Released for good: no longer found; loaded again: found again.
    grReleaseSprite(pic);
    EXPECT_EQ(FindSprite("data/sub/pic.tga"), nullptr);
    CSprite* again = grLoadSprite("DATA/sub/pic.tga");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(FindSprite("data/sub/pic.tga"), again);
    // A count of 1 means a new load, with nothing carried over from the released object.
    EXPECT_EQ(again->refCount, 1);
    // The first twin gone, the second answers.
    CSpriteExt* first = FindSprite("x/twin");
    ASSERT_NE(first, nullptr);
    // The second twin must now come forward. A lookup that forgot the name together with the first
    // sprite would find nothing.
    grReleaseSprite(first);
    ASSERT_NE(FindSprite("x/twin"), nullptr);
    EXPECT_EQ(FindSprite("x/twin")->width, 2);
}

TEST(Texture, RegistryHitAddsAReferenceAndReleasingTwiceIsHarmless)
{
    SpriteFixture f;
    RenderHarness h;
    f.Write("data/caustic.tga", PatternTga(64, 32, 24, Opaque));
    // A null alpha path asks for the default one. It is recorded although no such file exists, and
    // the texture is then loaded as fmtColor.
    CTexture* t = grLoadTexture("data/caustic.tga", nullptr);
    ASSERT_NE(t, nullptr);
    EXPECT_STREQ(t->alphaPath, "data/_caustic.tga");
    ASSERT_TRUE(t->texture);
    EXPECT_EQ(t->texture->Width(), 64);
    EXPECT_EQ(t->texture->Height(), 32);
    EXPECT_TRUE(grSameFormat(t->format, fmtColor));
    // The image name alone decides a hit: the different alpha argument does not make a second
    // texture.
    CTexture* again = grLoadTexture("DATA/CAUSTIC.TGA", "");
    EXPECT_EQ(again, t);
    EXPECT_EQ(t->refCount, 2);
    // Later counts are taken relative to this one, because the registry also holds the render
    // target's entry.
    const int registered = grTextureRegistry().Count();
    grReleaseTexture(t);
    EXPECT_EQ(grTextureRegistry().Count(), registered);
    grReleaseTexture(t);
    EXPECT_EQ(grTextureRegistry().Count(), registered - 1);
    grReleaseTexture(t); // gone already
    EXPECT_EQ(grTextureRegistry().Count(), registered - 1);
    // An empty alpha path stays empty.
    CTexture* plain = grLoadTexture("data/caustic.tga", "");
    ASSERT_NE(plain, nullptr);
    EXPECT_STREQ(plain->alphaPath, "");
}

TEST(Texture, RenderTargetEntryTakesEntryZeroAndIsNeverFoundByName)
{
    RenderHarness h;
    // The entry is there as soon as the harness has started the device, before any file texture is
    // loaded.
    CTexture* entry = grTextureRegistry().At(0);
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(entry->IsRenderTarget());
    EXPECT_EQ(static_cast<void*>(entry), grGetRenderTargetEntry());
    EXPECT_EQ(FindTexture(""), nullptr);
    grReleaseTexture(entry); // not the game's to release
    EXPECT_EQ(grTextureRegistry().At(0), entry);
}

TEST(Sprite, DeviceChangeKeepsHandlesAndReuploadsPixels)
{
    SpriteFixture f;
    RenderHarness h;
    // 300 columns need two pieces, so the restart is also tested on a sprite that is cut up.
    f.Write("data/s.tga", PatternTga(300, 40, 32, HalfAlpha));
    f.Write("data/t.tga", PatternTga(16, 16, 24, Opaque));
    CSprite* s = grLoadSprite("data/s.tga");
    CTexture* t = grLoadTexture("data/t.tga", nullptr);
    ASSERT_TRUE(s && t);
    EXPECT_EQ(PieceCount(s), 2);
    // Callers keep their pointers across this call, so the sprite and texture objects must survive
    // it; only what belongs to the device is made anew and filled again.
    grInit(1024, 768, 32, 1, nullptr); // to full screen: a new device
    EXPECT_EQ(grSpriteRegistry().At(0), s);
    EXPECT_EQ(PieceCount(s), 2);
    EXPECT_EQ(PagePixel(s, 5, 7), HalfAlpha(5, 7));
    ASSERT_TRUE(t->texture);
    EXPECT_EQ(t->texture->Width(), 16);
    EXPECT_TRUE(grTextureRegistry().At(0)->IsRenderTarget());
}

TEST(TexturePage, SaveTgaWritesTheConvertedPageTopRowFirst)
{
    SpriteFixture f;
    RenderHarness h;
    f.Write("data/s.tga", PatternTga(2, 1, 32, HalfAlpha));
    CSprite* s = grLoadSprite("data/s.tga");
    ASSERT_NE(s, nullptr);
    // SaveTga returns 0 on success.
    ASSERT_EQ(s->pieces[0].page->SaveTga(f.dir.File("page.tga").c_str()), 0);
    const std::string file = ReadWholeFile(f.dir.File("page.tga"));
    // An 18-byte header, then the whole 256 x 256 page at 3 bytes a pixel: alpha is not saved.
    ASSERT_EQ(file.size(), 18u + 256 * 256 * 3);
    // TGA stores the width low byte first: 0 + 1 * 256.
    EXPECT_EQ(uint8_t(file[12]), 0);
    EXPECT_EQ(uint8_t(file[13]), 1); // 256 wide
    // 24 bits a pixel. The 32 in the next byte is the flag for top row first, which is why the
    // sprite's pixels follow directly after the header.
    EXPECT_EQ(uint8_t(file[16]), 24);
    EXPECT_EQ(uint8_t(file[17]), 32);
    // The sprite's second pixel: blue 0, green 0, red 1.
    EXPECT_EQ(uint8_t(file[18 + 3]), 0);
    // Pixel (1, 0) starts 3 bytes into the data and is stored blue, green, red, so its red, which
    // holds x, is at offset 5.
    EXPECT_EQ(uint8_t(file[18 + 5]), 1);
}

TEST(Sprite, DebugDumpListsSpritesFromEntryOneAndSavesPages)
{
    SpriteFixture f;
    RenderHarness h;
    dbgCloseLog();
    f.Write("data/a.tga", PatternTga(4, 8, 24, Opaque));
    f.Write("data/b.tga", PatternTga(6, 2, 32, HalfAlpha));
    grLoadSprite("data/a.tga");
    grLoadSprite("data/b.tga");
    grDBGOut();
    const std::string log = ErrorLogText(f.dir.Path());
    // Entry 0 is in use by the first sprite, but the dump begins at entry 1.
    EXPECT_EQ(log.find("Sprite[0]"), std::string::npos);
    EXPECT_NE(log.find("Sprite[1]: 6x2x1   data/b.tga"), std::string::npos) << log;
    // The opaque image and the one with alpha need different page formats, so there are two pages,
    // each saved under its number.
    EXPECT_TRUE(std::filesystem::exists(f.dir.File("000.tga")));
    EXPECT_TRUE(std::filesystem::exists(f.dir.File("001.tga")));
}
