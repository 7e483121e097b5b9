#include "engine/render/AtlasUpload.h"
#include "engine/debug/ErrorLog.h"
#include "engine/render/RenderMutex.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteBlit.h"
#include "engine/render/TexturePage.h"
#include "support/ErrorLog.h"
#include "support/ImageFixtures.h"
#include "support/RenderHarness.h"
#include "support/SpriteBoxes.h"
#include "support/TempDir.h"

#include <atomic>
#include <gtest/gtest.h>
#include <png.h>
#include <string>
#include <thread>
#include <vector>
#include <zlib.h>

using namespace testing_support;

namespace {

// A working folder of image files over the software device, message boxes captured.
struct LazyFixture {
    TempDir dir;
    ScopedCwd cwd{dir.Path()};
    SpriteBoxCapture boxes;
    RenderHarness h;
    LazyFixture() { std::filesystem::create_directories(dir.Path() / "data"); }
    void Write(const std::string& name, const Bytes& bytes)
    {
        WriteWholeFile(dir.File(name), AsString(bytes));
    }
};

// The page texel under the sprite's image pixel (x, y) of its first piece; the lock writes whatever
// waits on the page first.
uint32_t PageTexel(const CSprite* s, int x, int y)
{
    const SpritePiece& p = s->pieces[0];
    gfx::LockedRect lr;
    if (!p.page || !p.page->texture || !p.page->texture->LockRect(lr, gfx::LOCK_READONLY)) {
        return 0xDEADBEEF;
    }
    const auto* row = reinterpret_cast<const uint32_t*>(
        static_cast<const uint8_t*>(lr.bits) + size_t(p.pageY + y - p.sourceY) * size_t(lr.pitch));
    const uint32_t v = row[p.pageX + x - p.sourceX];
    p.page->texture->UnlockRect();
    return v;
}

// Whether the sprite's image still waits to be written into its pieces.
bool Waiting(const CSprite* s)
{
    const CTexturePage* page = s->pieces[0].page;
    if (!page) {
        return false;
    }
    for (const auto& upload : page->waiting) {
        if (upload->Covers(*page,
                {s->pieces[0].pageX, s->pieces[0].pageY, s->pieces[0].pageX + 1, s->pieces[0].pageY + 1})) {
            return true;
        }
    }
    return false;
}

// The same page texel read from the page itself, at page coordinates.
uint32_t PageAt(const CTexturePage* page, int x, int y)
{
    gfx::LockedRect lr;
    if (!page->texture->LockRect(lr, gfx::LOCK_READONLY)) {
        return 0xDEADBEEF;
    }
    const uint32_t v = reinterpret_cast<const uint32_t*>(
        static_cast<const uint8_t*>(lr.bits) + size_t(y) * size_t(lr.pitch))[x];
    page->texture->UnlockRect();
    return v;
}

uint32_t Ramp(int x, int y)
{
    return 0xFF000000u | uint32_t(x * 8) << 16 | uint32_t(y * 8) << 8 | 0x30;
}
uint32_t Other(int x, int y)
{
    return 0xFF000000u | uint32_t(0xC0 + x) << 16 | uint32_t(0x10 + y) << 8 | 0x99;
}
uint32_t Third(int, int)
{
    return 0xFF204060u;
}
uint32_t GreyByColumn(int x, int)
{
    return 0xFF000000u | uint32_t(x * 0x101010);
}

// x, y as red, green of an 8-bit RGB PNG (blue 0x30), w x h.
Bytes RampPng(int w, int h)
{
    Bytes rgb;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            rgb.insert(rgb.end(), {uint8_t(x * 8), uint8_t(y * 8), 0x30});
        }
    }
    return EncodePng(w, h, PNG_COLOR_TYPE_RGB, 8, rgb);
}

void BeginFrame()
{
    grBeginFrame();
}

} // namespace

TEST(AtlasUpload, ImagesAreDecodedIntoTheirPlacedPiecesAtTheFirstDrawOrLock)
{
    struct Case {
        const char* name;
        const char* sprite;
        std::vector<std::pair<std::string, Bytes>> files;
        int width, height;
        // Image pixels and the page texel expected there; `mask` leaves out bits the format lacks.
        struct Probe {
            int x, y;
            uint32_t texel;
        };
        std::vector<Probe> probes;
        uint32_t mask;
    };
    Bytes rgba;
    for (int i = 0; i < 4; ++i) {
        rgba.insert(rgba.end(), {uint8_t(0x10 * i), 0x20, 0x30, uint8_t(0x40 * i + 0x3F)});
    }
    Bytes jpegPixels;
    for (int i = 0; i < 16 * 16; ++i) {
        jpegPixels.insert(jpegPixels.end(), {200, 100, 50});
    }
    const Case cases[] = {
        {"png, no alpha image", "data/ramp.png", {{"data/ramp.png", RampPng(8, 4)}}, 8, 4,
            {{0, 0, 0x000030}, {7, 3, 0x381830}}, 0xFFFFFF},
        {"png with the alpha image beside it", "data/lit.png",
            {{"data/lit.png", RampPng(8, 4)}, {"data/_lit.tga", PatternTga(8, 4, 24, GreyByColumn)}}, 8, 4,
            {{0, 0, 0x00000030}, {5, 2, 0x50281030}}, 0xFFFFFFFF},
        {"png with its own alpha", "data/own.png",
            {{"data/own.png", EncodePng(4, 1, PNG_COLOR_TYPE_RGB_ALPHA, 8, rgba)}}, 4, 1,
            {{0, 0, 0x3F002030}, {3, 0, 0xFF302030}}, 0xFFFFFFFF},
        {"tga", "data/t.tga", {{"data/t.tga", PatternTga(8, 4, 24, Ramp)}}, 8, 4, {{6, 1, 0x300830}},
            0xFFFFFF},
    };
    for (const Case& c : cases) {
        for (const bool drawFirst : {true, false}) {
            LazyFixture f;
            for (const auto& [file, bytes] : c.files) {
                f.Write(file, bytes);
            }
            CSprite* s = grLoadSprite(c.sprite);
            ASSERT_NE(s, nullptr) << c.name;
            // The header gave the size and placed the piece; nothing is decoded yet.
            EXPECT_EQ(s->width, c.width) << c.name;
            EXPECT_EQ(s->frameHeight, c.height) << c.name;
            ASSERT_NE(s->pieces[0].page, nullptr) << c.name;
            EXPECT_TRUE(Waiting(s)) << c.name;
            EXPECT_TRUE(SpriteBoxes().empty()) << c.name;
            if (drawFirst) {
                BeginFrame();
                grDrawSprite(100, 50, s, 0);
                EXPECT_FALSE(Waiting(s)) << c.name << ": the draw sampled it";
            }
            for (const auto& p : c.probes) {
                EXPECT_EQ(PageTexel(s, p.x, p.y) & c.mask, p.texel) << c.name << " at " << p.x << "," << p.y;
            }
            EXPECT_FALSE(Waiting(s)) << c.name;
            if (drawFirst && c.mask == 0xFFFFFF) {
                // Opaque images show their own colours.
                for (const auto& p : c.probes) {
                    EXPECT_EQ(f.h.Pixel(100 + p.x, 50 + p.y) & 0xFFFFFF, p.texel) << c.name;
                }
            }
        }
    }
    // JPEG colours come back within the coder's rounding.
    LazyFixture f;
    f.Write("data/flat.jpg", EncodeJpeg(16, 16, 3, jpegPixels));
    CSprite* s = grLoadSprite("data/flat.jpg");
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(Waiting(s));
    BeginFrame();
    grDrawSprite(0, 0, s, 0);
    const uint32_t texel = PageTexel(s, 9, 9);
    EXPECT_NEAR(int((texel >> 16) & 0xFF), 200, 2);
    EXPECT_NEAR(int((texel >> 8) & 0xFF), 100, 2);
    EXPECT_NEAR(int(texel & 0xFF), 50, 2);
    EXPECT_EQ(f.h.Pixel(9, 9) & 0xFFFFFF, texel & 0xFFFFFF);
}

TEST(AtlasUpload, ADrawWritesWhatItCanSampleAndNoMore)
{
    LazyFixture f;
    // Side by side in the first cell rows of one page: a, b, c and d at x 0, 32, 64 and 96.
    f.Write("data/a.tga", PatternTga(32, 32, 24, Ramp));
    f.Write("data/b.tga", PatternTga(32, 32, 24, Other));
    f.Write("data/c.tga", PatternTga(32, 32, 24, Third));
    f.Write("data/d.tga", PatternTga(32, 32, 24, Third));
    CSprite* a = grLoadSprite("data/a.tga");
    CSprite* b = grLoadSprite("data/b.tga");
    CSprite* c = grLoadSprite("data/c.tga");
    CSprite* d = grLoadSprite("data/d.tga");
    ASSERT_TRUE(a && b && c && d);
    ASSERT_EQ(a->pieces[0].page, d->pieces[0].page);
    EXPECT_EQ(b->pieces[0].pageX, 32);
    EXPECT_EQ(c->pieces[0].pageX, 64);
    EXPECT_EQ(d->pieces[0].pageX, 96);
    BeginFrame();
    // One texel a pixel: nothing beside a is sampled.
    grDrawSprite(10, 10, a, 0);
    EXPECT_FALSE(Waiting(a));
    EXPECT_TRUE(Waiting(b));
    EXPECT_EQ(f.h.Pixel(10, 10) & 0xFFFFFF, Ramp(0, 0) & 0xFFFFFF);
    EXPECT_EQ(f.h.Pixel(41, 41) & 0xFFFFFF, Ramp(31, 31) & 0xFFFFFF);
    // Scaled, b's filter reaches one texel into its neighbours: c's first column, not d.
    grDrawSpriteScaled(100, 10, 48, 48, b, 0, 0, 32, 32, 0);
    EXPECT_FALSE(Waiting(b));
    EXPECT_FALSE(Waiting(c));
    EXPECT_TRUE(Waiting(d));
    // A lock hands out the whole page.
    EXPECT_EQ(PageTexel(d, 3, 3) & 0xFFFFFF, Third(3, 3) & 0xFFFFFF);
    EXPECT_FALSE(Waiting(d));
}

TEST(AtlasUpload, CellsAReleasedSpriteLeftHoldItsTexelsWhenAnotherTakesThem)
{
    // As if every image had been written when it was loaded: the cells a released sprite left keep
    // its texels beside the smaller sprite that takes them, whichever is read first.
    for (const bool drawFirst : {true, false}) {
        LazyFixture f;
        f.Write("data/keep.tga", PatternTga(16, 16, 24, Third));
        f.Write("data/big.tga", PatternTga(32, 32, 24, Other));
        f.Write("data/small.tga", PatternTga(20, 20, 24, Ramp));
        CSprite* keep = grLoadSprite("data/keep.tga");
        CSprite* big = grLoadSprite("data/big.tga");
        ASSERT_TRUE(keep && big);
        EXPECT_EQ(big->pieces[0].pageX, 16);
        CTexturePage* page = big->pieces[0].page;
        grReleaseSprite(big); // never drawn
        CSprite* small = grLoadSprite("data/small.tga");
        ASSERT_NE(small, nullptr);
        ASSERT_EQ(small->pieces[0].page, page);
        EXPECT_EQ(small->pieces[0].pageX, 16);
        EXPECT_EQ(small->pieces[0].pageY, 0);
        if (drawFirst) {
            BeginFrame();
            grDrawSprite(0, 0, small, 0);
            EXPECT_EQ(f.h.Pixel(19, 19) & 0xFFFFFF, Ramp(19, 19) & 0xFFFFFF);
        }
        EXPECT_EQ(PageAt(page, 16 + 19, 19) & 0xFFFFFF, Ramp(19, 19) & 0xFFFFFF) << drawFirst;
        EXPECT_EQ(PageAt(page, 16 + 20, 5) & 0xFFFFFF, Other(20, 5) & 0xFFFFFF) << drawFirst;
        EXPECT_EQ(PageAt(page, 16 + 31, 31) & 0xFFFFFF, Other(31, 31) & 0xFFFFFF) << drawFirst;
        EXPECT_EQ(PageAt(page, 15, 15) & 0xFFFFFF, Third(15, 15) & 0xFFFFFF) << drawFirst;
        EXPECT_EQ(PageAt(page, 48, 0), 0u) << drawFirst;
    }
}

TEST(AtlasUpload, AnImageOverSeveralPagesIsWrittenAfterWhatWaitsUnderItsOtherPieces)
{
    LazyFixture f;
    f.Write("data/keep.tga", PatternTga(16, 16, 24, Third));
    f.Write("data/gone.tga", PatternTga(48, 256, 24, Other));
    f.Write("data/wide.tga", PatternTga(300, 256, 24, Ramp));
    CSprite* keep = grLoadSprite("data/keep.tga");
    CSprite* gone = grLoadSprite("data/gone.tga");
    ASSERT_TRUE(keep && gone);
    CTexturePage* shared = keep->pieces[0].page;
    ASSERT_EQ(gone->pieces[0].page, shared);
    EXPECT_EQ(gone->pieces[0].pageX, 16);
    grReleaseSprite(gone); // never drawn; its cells are free again
    // The first 256 x 256 tile takes a page of its own, the 44 x 256 rest the cells gone left.
    CSprite* wide = grLoadSprite("data/wide.tga");
    ASSERT_NE(wide, nullptr);
    ASSERT_NE(wide->pieces[0].page, shared);
    ASSERT_EQ(wide->pieces[1].page, shared);
    EXPECT_EQ(wide->pieces[1].pageX, 16);
    BeginFrame();
    // Only the first tile is drawn; the image is written whole.
    grDrawSpritePart(0x1E010202, 0, 0, 256, 256, wide, 0, 0, PackedColor(255, 255, 255, 255), 0);
    EXPECT_EQ(f.h.Pixel(10, 20) & 0xFFFFFF, Ramp(10, 20) & 0xFFFFFF);
    EXPECT_EQ(PageAt(shared, 16 + 10, 20) & 0xFFFFFF, Ramp(256 + 10, 20) & 0xFFFFFF);
    EXPECT_EQ(PageAt(shared, 16 + 43, 200) & 0xFFFFFF, Ramp(256 + 43, 200) & 0xFFFFFF);
    EXPECT_EQ(PageAt(shared, 16 + 44, 200) & 0xFFFFFF, Other(44, 200) & 0xFFFFFF);
    EXPECT_EQ(PageAt(shared, 5, 5) & 0xFFFFFF, Third(5, 5) & 0xFFFFFF);
}

TEST(AtlasUpload, AnImageFoundBrokenAtItsFirstUseLeavesItsPiecesEmptyAndIsLoggedOnce)
{
    LazyFixture f;
    dbgCloseLog();
    // Sound chunks around a deflate stream that does not inflate: the header and every CRC check out.
    Bytes png = RampPng(16, 16);
    size_t idat = 8;
    while (std::string(png.begin() + long(idat) + 4, png.begin() + long(idat) + 8) != "IDAT") {
        idat += (size_t(png[idat]) << 24 | size_t(png[idat + 1]) << 16 | size_t(png[idat + 2]) << 8
                    | png[idat + 3])
            + 12;
    }
    const size_t length
        = size_t(png[idat]) << 24 | size_t(png[idat + 1]) << 16 | size_t(png[idat + 2]) << 8 | png[idat + 3];
    png[idat + 8 + 2] = 0x07; // a final block of the reserved type
    const uLong crc = crc32(0, png.data() + idat + 4, uInt(length + 4));
    for (int i = 0; i < 4; ++i) {
        png[idat + 8 + length + size_t(i)] = uint8_t(crc >> (24 - 8 * i));
    }
    f.Write("data/old.tga", PatternTga(16, 16, 24, Other));
    f.Write("data/keep.tga", PatternTga(16, 16, 24, Third));
    f.Write("data/broken.png", png);
    // The broken image takes cells another image was written into, so "empty" is seen to be written.
    CSprite* old = grLoadSprite("data/old.tga");
    CSprite* keep = grLoadSprite("data/keep.tga");
    ASSERT_TRUE(old && keep);
    EXPECT_EQ(PageTexel(old, 0, 0) & 0xFFFFFF, Other(0, 0) & 0xFFFFFF);
    grReleaseSprite(old);
    CSprite* broken = grLoadSprite("data/broken.png");
    ASSERT_NE(broken, nullptr);
    EXPECT_EQ(broken->width, 16);
    EXPECT_TRUE(SpriteBoxes().empty());
    ASSERT_EQ(broken->pieces[0].pageX, 0);
    BeginFrame();
    grDrawSprite(0, 0, broken, 0);
    grDrawSprite(40, 0, keep, 0);
    grDrawSprite(0, 0, broken, 0);
    EXPECT_EQ(PageTexel(broken, 0, 0), 0u);
    EXPECT_EQ(PageTexel(broken, 15, 15), 0u);
    EXPECT_EQ(f.h.Pixel(40, 0) & 0xFFFFFF, Third(0, 0) & 0xFFFFFF);
    EXPECT_TRUE(SpriteBoxes().empty());
    const std::string log = ErrorLogText(f.dir.Path());
    const size_t at = log.find("data/broken.png: PNG: ");
    EXPECT_NE(at, std::string::npos) << log;
    EXPECT_EQ(log.find("data/broken.png", at + 1), std::string::npos) << log;
}

TEST(AtlasUpload, TheLoadingThreadsSpritesAreDecodedByTheFramesThatFirstDrawThem)
{
    // As while a level loads: the loading thread makes sprites under the render lock and the main
    // thread draws whole frames under it; each frame draws every sprite made so far, whose pixels
    // the frame's own draws decode.
    LazyFixture f;
    constexpr int kSprites = 24;
    for (int i = 0; i < kSprites; ++i) {
        f.Write("data/s" + std::to_string(i) + ".png", RampPng(8 + i % 5, 8));
    }
    std::vector<CSprite*> sprites(kSprites, nullptr);
    std::atomic<int> made{0};
    std::thread loader([&] {
        for (int i = 0; i < kSprites; ++i) {
            std::lock_guard<std::mutex> lock(RenderMutex);
            sprites[size_t(i)] = grLoadSprite(("data/s" + std::to_string(i) + ".png").c_str());
            made.store(i + 1);
        }
    });
    int frames = 0;
    bool allDrawn = false;
    while (!allDrawn) {
        std::lock_guard<std::mutex> lock(RenderMutex);
        const int n = made.load();
        BeginFrame();
        for (int i = 0; i < n; ++i) {
            grDrawSprite(i * 20, 0, sprites[size_t(i)], 0);
        }
        for (int i = 0; i < n; ++i) {
            ASSERT_EQ(f.h.Pixel(i * 20 + 5, 7) & 0xFFFFFF, 0x283830u)
                << "sprite " << i << ", frame " << frames;
        }
        ++frames;
        allDrawn = n == kSprites;
    }
    loader.join();
    for (CSprite* s : sprites) {
        EXPECT_FALSE(Waiting(s));
    }
}
