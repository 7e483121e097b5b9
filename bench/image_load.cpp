// The image load pipeline: decode a file held in memory and convert it into an A8R8G8B8 target, as
// the sprite loader does, for each reader; and atlas placements with 10, 100 and 300 pages in use.
#include "engine/image/JPGImage.h"
#include "engine/image/PNGImage.h"
#include "engine/image/TGAImage.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextureAtlas.h"
#include "support/ImageFixtures.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

using namespace testing_support;

namespace {

constexpr int kSide = 512;

// Packs alpha, red, green and blue from the top byte down, each cut to 8 bits. For x = 300, y = 5:
// alpha 2100 & 0xFF = 0x34, red 0x2C, green 0x05, blue 0x29, giving 0x342C0529.
uint32_t Pattern(int x, int y)
{
    return uint32_t((x * 7) & 0xFF) << 24 | uint32_t(x & 0xFF) << 16 | uint32_t(y & 0xFF) << 8
        | uint32_t((x ^ y) & 0xFF);
}

Bytes RgbaRows()
{
    Bytes rows;
    rows.reserve(size_t(kSide) * kSide * 4);
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            const uint32_t p = Pattern(x, y);
            // Byte order in memory is red, green, blue, alpha, so 0x342C0529 is stored as 2C 05 29
            // 34.
            rows.insert(rows.end(), {uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p), uint8_t(p >> 24)});
        }
    }
    return rows;
}

Bytes RgbPixels()
{
    Bytes px;
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            const uint32_t p = Pattern(x, y);
            px.insert(px.end(), {uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p)});
        }
    }
    return px;
}

// The target borrows the vector's storage, so the vector must outlive it and must not be resized.
// Each channel is a width in bits and a shift, matching the layout Pattern packs.
ImageTarget ArgbTarget(std::vector<uint32_t>& pixels)
{
    ImageTarget t;
    t.pixels = reinterpret_cast<uint8_t*>(pixels.data());
    t.pitch = kSide * 4;
    t.bytesPerPixel = 4;
    t.rect = {0, 0, kSide, kSide};
    t.red = {8, 16};
    t.green = {8, 8};
    t.blue = {8, 0};
    t.alpha = {8, 24};
    return t;
}

// The encoded file is made by the caller before the loop, so only decoding and conversion are
// timed. A fresh reader in each round keeps one decode from reusing the last one's state.
template <class Reader> void DecodeAndConvert(benchmark::State& state, const Bytes& file, bool alpha)
{
    std::vector<uint32_t> pixels(size_t(kSide) * kSide);
    const ImageTarget target = ArgbTarget(pixels);
    const ImageRect all{0, 0, kSide, kSide};
    for (auto _ : state) {
        Reader image;
        if (image.LoadFromMemory(file.data(), file.size()) != 0) {
            state.SkipWithError("decode failed");
            return;
        }
        image.CopyColor(all, target);
        // Asked for by the 32-bit TGA and RGBA PNG runs; the 24-bit TGA and the JPEG are built
        // without alpha.
        if (alpha) {
            image.CopyAlpha(all, target);
        }
        benchmark::DoNotOptimize(pixels.data());
    }
    // One round handles 512 * 512 = 262,144 pixels, about 0.26 million; kIsRate divides the total
    // by the elapsed time.
    state.counters["MP/s"] = benchmark::Counter(
        double(kSide) * kSide * double(state.iterations()) / 1e6, benchmark::Counter::kIsRate);
}

void BM_Tga24(benchmark::State& state)
{
    DecodeAndConvert<cTGAImage>(state, PatternTga(kSide, kSide, 24, Pattern), false);
}

void BM_Tga32(benchmark::State& state)
{
    DecodeAndConvert<cTGAImage>(state, PatternTga(kSide, kSide, 32, Pattern), true);
}

void BM_PngRgba(benchmark::State& state)
{
    DecodeAndConvert<cPNGImage>(state, EncodePng(kSide, kSide, 6, 8, RgbaRows()), true);
}

void BM_Jpeg(benchmark::State& state)
{
    DecodeAndConvert<cJPGImage>(state, EncodeJpeg(kSide, kSide, 3, RgbPixels(), 90), false);
}

// The conversion alone, as the loaders call it: decoded red, green, blue (and alpha) bytes into an
// A8R8G8B8 page rectangle at the image's size.
void ConvertOnly(benchmark::State& state, int sourceBytes)
{
    // Callers pass 3 or 4. The value picks the source rows here and is also the pixel size and row
    // pitch of the source span below.
    const Bytes source = sourceBytes == 3 ? RgbPixels() : RgbaRows();
    std::vector<uint32_t> pixels(size_t(kSide) * kSide);
    const PixelSpan dst{reinterpret_cast<uint8_t*>(pixels.data()), 4, kSide * 4, kSide, kSide};
    // The span type takes a writable pointer for source and destination alike, hence the cast;
    // this span is passed only as the source.
    const PixelSpan src{const_cast<uint8_t*>(source.data()), sourceBytes, kSide * sourceBytes, kSide, kSide};
    // Shifts apply to a pixel read as a little-endian number: bytes 2C 05 29 read as 0x29052C, so
    // red sits at shift 0. The destination wants red at 16, and the conversion swaps red and blue.
    static const PixelChannel kRgb[3] = {{8, 0}, {8, 8}, {8, 16}};
    static const PixelChannel kArgb[3] = {{8, 16}, {8, 8}, {8, 0}};
    for (auto _ : state) {
        imgConvert(dst, kArgb, src, kRgb);
        if (sourceBytes == 4) {
            imgConvertAlpha(dst, {8, 24}, src, {8, 24});
        }
        benchmark::DoNotOptimize(pixels.data());
    }
    state.counters["MP/s"] = benchmark::Counter(
        double(kSide) * kSide * double(state.iterations()) / 1e6, benchmark::Counter::kIsRate);
}

void BM_ConvertRgb(benchmark::State& state)
{
    ConvertOnly(state, 3);
}

void BM_ConvertRgba(benchmark::State& state)
{
    ConvertOnly(state, 4);
}

bool HeadlessRenderer()
{
    // The static initialiser runs once, so the runs with 10, 100 and 300 pages share one renderer,
    // and a failed start is remembered rather than tried again.
    static const bool ok = [] {
        GrShellHooks hooks;
        hooks.headless = [] { return true; };
        hooks.gameWindow = []() -> SDL_Window* { return nullptr; };
        grSetShellHooks(hooks);
        return grInit(1024, 768, 32, 0, nullptr) == 0;
    }();
    return ok;
}

// With `pages` pages full but for one free 64x64 corner each, a 64x64 sprite is placed (in the last
// page's corner, after scanning every page before it) and freed again.
void BM_AtlasPlacement(benchmark::State& state)
{
    if (!HeadlessRenderer()) {
        state.SkipWithError("no renderer");
        return;
    }
    const int pages = int(state.range(0));
    std::vector<std::unique_ptr<CSpriteExt>> fillers;
    for (int i = 0; i < pages; ++i) {
        // In a 256x256 page the two fillers cover 256x192 and 192x64, leaving 64x64 free: 49,152 +
        // 12,288 + 4,096 = 65,536 pixels.
        for (const auto& [w, h] : {std::pair{256, 192}, std::pair{192, 64}}) {
            auto s = std::make_unique<CSpriteExt>();
            grPlaceInAtlas(s.get(), fmtAlpha, 0, 0, w, h);
            fillers.push_back(std::move(s));
        }
    }
    // Close the spare corners of every page but the last, so the placement scans them all.
    std::vector<std::unique_ptr<CSpriteExt>> corners;
    // Takes one corner fewer than there are pages: 9 for 10 pages, none for a single page.
    for (int i = 0; i + 1 < pages; ++i) {
        auto s = std::make_unique<CSpriteExt>();
        grPlaceInAtlas(s.get(), fmtAlpha, 0, 0, 64, 64);
        corners.push_back(std::move(s));
    }
    for (auto _ : state) {
        CSpriteExt sprite;
        grPlaceInAtlas(&sprite, fmtAlpha, 0, 0, 64, 64);
        benchmark::DoNotOptimize(sprite.pieces[0].page);
        // Gives the corner back so that the next round meets the same atlas; otherwise the only
        // free corner would be gone after the first round. The page is read before this, while the
        // piece still exists.
        sprite.ReleasePieces();
    }
    state.SetItemsProcessed(state.iterations());
}

} // namespace

BENCHMARK(BM_Tga24)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Tga32)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PngRgba)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Jpeg)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConvertRgb)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ConvertRgba)->Unit(benchmark::kMicrosecond);
// The three page counts show how the cost of a placement grows with the number of full pages
// scanned.
BENCHMARK(BM_AtlasPlacement)->Arg(10)->Arg(100)->Arg(300)->Unit(benchmark::kMicrosecond);
