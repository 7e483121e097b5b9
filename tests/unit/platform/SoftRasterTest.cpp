// The rasterizer's row-by-row path for strips of axis-aligned untextured quads (the darkness and fog
// veils) against its general triangle path: the bytes must be the same.

#include "platform/gfx/SoftRaster.h"
#include "support/KernelWidths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

using namespace gfx;
using namespace gfx::soft;
using testing_support::AtEachKernelWidth;
using testing_support::CountsByWidth;
using testing_support::ProcessorHasWidth;

namespace {

constexpr int kW = 160, kH = 120;

// A fast path that every kernel width has: it must draw more than atLeast of a scene's primitives at
// each width the processor has.
void ExpectAtEachWidth(const CountsByWidth& counts, long long atLeast, const std::string& what = {})
{
    for (KernelWidth width : testing_support::TestedKernelWidths()) {
        const auto found = counts.find(width);
        EXPECT_GT(found == counts.end() ? 0 : found->second, atLeast)
            << what << " " << KernelWidthName(width);
    }
}

struct Blend {
    bool enable;
    uint32_t src, dst;
};

PipelineState VertexColourState(const Blend& blend, bool alphaTest, bool specular, bool flat)
{
    PipelineState st;
    auto rs = [&](RenderState s, uint32_t v) { st.rs[static_cast<int>(s)] = v; };
    rs(RenderState::ShadeMode, flat ? SHADE_FLAT : SHADE_GOURAUD);
    rs(RenderState::AlphaBlendEnable, blend.enable ? 1 : 0);
    rs(RenderState::SrcBlend, blend.src);
    rs(RenderState::DestBlend, blend.dst);
    rs(RenderState::AlphaTestEnable, alphaTest ? 1 : 0);
    rs(RenderState::AlphaFunc, CMP_GREATER);
    rs(RenderState::AlphaRef, 1);
    rs(RenderState::SpecularEnable, specular ? 1 : 0);
    rs(RenderState::TextureFactor, 0xFFFFFFFFu);
    for (int s = 0; s < kStageCount; ++s) {
        auto ts = [&](StageState k, uint32_t v) { st.tss[s][static_cast<int>(k)] = v; };
        // The veils' words: texture times diffuse with no texture bound, so the diffuse colour passes.
        ts(StageState::ColorOp, s == 0 ? TOP_MODULATE : TOP_DISABLE);
        ts(StageState::ColorArg1, TA_TEXTURE);
        ts(StageState::ColorArg2, TA_DIFFUSE);
        ts(StageState::AlphaOp, s == 0 ? TOP_MODULATE : TOP_DISABLE);
        ts(StageState::AlphaArg1, TA_TEXTURE);
        ts(StageState::AlphaArg2, TA_DIFFUSE);
        ts(StageState::TexCoordIndex, static_cast<uint32_t>(s));
    }
    st.clipX0 = 0;
    st.clipY0 = 0;
    st.clipX1 = kW;
    st.clipY1 = kH;
    return st;
}

// A band of quads from top to bottom, columns left to right at fractional positions.
// With veilRgb set, every vertex has that colour and its own alpha, as the darkness and fog have.
std::vector<Vertex> Band(std::mt19937& r, float top, float bottom, int columns, bool sameColourRuns,
    const uint32_t* veilRgb = nullptr)
{
    std::vector<Vertex> v;
    float x = float(int(r() % 200) - 40) + float(r() % 256) / 256.0f;
    uint32_t colour = r();
    for (int i = 0; i < columns; ++i) {
        for (int k = 0; k < 2; ++k) {
            Vertex e;
            e.x = x;
            e.y = k ? bottom : top;
            if (!sameColourRuns || r() % 3 == 0) {
                colour = r();
            }
            if (veilRgb) {
                // Veils hold long runs of clear and of solid vertices: both ends of the clamp.
                uint32_t pick = r() % 4;
                uint32_t alpha = pick == 0 ? 0u : (pick == 1 ? 255u : colour >> 24);
                e.diffuse = alpha << 24 | *veilRgb;
            } else {
                e.diffuse = colour;
            }
            v.push_back(e);
        }
        x += float(r() % 40) + float(1 + r() % 255) / 256.0f;
    }
    return v;
}

struct Result {
    std::vector<uint32_t> pixels;
    long long rowStrips = 0;
    long long alphaStrips = 0;
    long long fusedVeilStrips = 0;
};

// A target of opaque noise, so that every blend that reads it shows in the bytes.
Result OverNoise()
{
    Result out;
    out.pixels.assign(size_t(kW) * kH, 0);
    for (size_t i = 0; i < out.pixels.size(); ++i) {
        out.pixels[i] = 0xFF000000u | uint32_t(i * 2654435761u) >> 8;
    }
    return out;
}

Result Draw(unsigned seed, bool fastPaths, bool veils = false)
{
    std::mt19937 r(seed);
    Result out = OverNoise();
    Target target{out.pixels.data(), kW, kH, kW};
    const Blend blends[] = {{true, BLEND_SRCALPHA, BLEND_INVSRCALPHA}, {true, BLEND_SRCALPHA, BLEND_ONE},
        {true, BLEND_ONE, BLEND_ONE}, {false, BLEND_ONE, BLEND_ZERO}};
    Rasterizer raster;
    for (int n = 0; n < 60; ++n) {
        const Blend& b = blends[r() % 4];
        PipelineState st = VertexColourState(b, r() % 2 == 0, r() % 2 == 0, r() % 10 == 0);
        if (r() % 4 == 0) {
            st.clipX0 = int(r() % 60);
            st.clipY0 = int(r() % 40);
            st.clipX1 = st.clipX0 + int(r() % 120);
            st.clipY1 = st.clipY0 + int(r() % 90);
        }
        float top = float(int(r() % 140) - 10) + float(r() % 256) / 256.0f;
        float bottom = top + float(r() % 30) + float(r() % 256) / 256.0f;
        const uint32_t veilRgb = (r() % 2 == 0) ? (r() & 0xFFFFFFu) : (r() % 2 == 0 ? 0xFFFFFFu : 0u);
        std::vector<Vertex> v
            = Band(r, top, bottom, 2 + int(r() % 12), r() % 2 == 0, veils ? &veilRgb : nullptr);
        if (r() % 8 == 0) {
            v.back().specular = r() & 0x00FFFFFFu; // the general path must take this one
        }
        raster.Begin(target, st, fastPaths);
        raster.Strip(v.data(), int(v.size()));
    }
    out.rowStrips = raster.stats.gouraudStrips;
    out.alphaStrips = raster.stats.alphaStrips;
    return out;
}

size_t Differences(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b)
{
    size_t diff = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        diff += a[i] != b[i];
    }
    return diff;
}

} // namespace

TEST(SoftRaster, GouraudBandsGiveTheSameBytesRowByRowAndThroughTriangles)
{
    CountsByWidth rowStrips;
    for (unsigned seed = 1; seed <= 12; ++seed) {
        Result general = Draw(seed, false);
        EXPECT_EQ(general.rowStrips, 0);
        AtEachKernelWidth([&](KernelWidth width) {
            Result fast = Draw(seed, true);
            rowStrips[width] += fast.rowStrips;
            EXPECT_EQ(Differences(fast.pixels, general.pixels), 0u)
                << "seed " << seed << " " << KernelWidthName(width);
        });
    }
    ExpectAtEachWidth(rowStrips, 300);
}

TEST(SoftRaster, OneColourBandsWithVaryingAlphaGiveTheSameBytesRowByRowAndThroughTriangles)
{
    CountsByWidth alphaStrips;
    for (unsigned seed = 100; seed < 112; ++seed) {
        Result general = Draw(seed, false, true);
        EXPECT_EQ(general.rowStrips, 0);
        AtEachKernelWidth([&](KernelWidth width) {
            Result fast = Draw(seed, true, true);
            alphaStrips[width] += fast.alphaStrips;
            EXPECT_EQ(Differences(fast.pixels, general.pixels), 0u)
                << "seed " << seed << " " << KernelWidthName(width);
        });
    }
    ExpectAtEachWidth(alphaStrips, 200);
}

TEST(SoftRaster, GouraudBandCoversItsQuadsOnceWithTheTopLeftRule)
{
    // Two quads from (0, 0) to (4, 4) and (4, 0) to (8, 4), pixel centres at whole numbers, red
    // 12 (x + y) and alpha 128 over black. Left and top edges are in, right and bottom edges out, and
    // the diagonals are blended once.
    for (bool fastPaths : {false, true}) {
        std::vector<uint32_t> px(size_t(kW) * kH, 0xFF000000u);
        Target target{px.data(), kW, kH, kW};
        PipelineState st = VertexColourState({true, BLEND_SRCALPHA, BLEND_INVSRCALPHA}, false, false, false);
        const float xs[6] = {0, 0, 4, 4, 8, 8}, ys[6] = {0, 4, 0, 4, 0, 4};
        const uint32_t reds[6] = {0, 48, 48, 96, 96, 144};
        Vertex v[6];
        for (int i = 0; i < 6; ++i) {
            v[i].x = xs[i];
            v[i].y = ys[i];
            v[i].diffuse = 0x80000000u | reds[i] << 16;
        }
        Rasterizer raster;
        raster.Begin(target, st, fastPaths);
        raster.Strip(v, 6);
        for (int y = 0; y < 6; ++y) {
            for (int x = 0; x < 10; ++x) {
                uint32_t want = 0xFF000000u;
                if (x < 8 && y < 4) {
                    double red = 12.0 * (x + y);
                    want |= uint32_t(std::lround(red * 128 / 255)) << 16;
                }
                EXPECT_EQ(px[size_t(y) * kW + x], want) << x << "," << y << " fast " << fastPaths;
            }
        }
        EXPECT_EQ(raster.stats.gouraudStrips, fastPaths ? 1 : 0);
    }
}

namespace {

// A texture of w x h texels with clear, solid and partly clear runs.
std::vector<uint32_t> Texels(int w, int h)
{
    std::vector<uint32_t> t(size_t(w) * h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            uint32_t a
                = (x / 8 + y / 8) % 4 == 0 ? 0 : ((x / 4) % 3 ? 255 : uint32_t((x * 13 + y * 5) & 255));
            t[size_t(y) * w + x] = a << 24 | uint32_t(x * 3 % 256) << 16 | uint32_t(y * 7 % 256) << 8
                | uint32_t((x ^ y) & 255);
        }
    }
    return t;
}

struct StageWords {
    uint32_t colorOp, colorArg1, colorArg2, alphaOp, alphaArg1, alphaArg2;
};

// A random state for a sprite: a stage-0 setting the row kernels know or one they do not, a blend,
// the alpha test now and then, filters and addressing per axis, one of three textures (one without
// alpha, one of no power of two), now and then a clip rectangle.
PipelineState RandomSpriteState(std::mt19937& r)
{
    static const std::vector<uint32_t> big = Texels(64, 64), odd = Texels(37, 23);
    const TextureView views[]
        = {{big.data(), 64, 64, 0}, {odd.data(), 37, 23, 0}, {big.data(), 64, 64, 0xFF000000u}};
    const StageWords stages[] = {
        {TOP_SELECTARG1, TA_TEXTURE, TA_DIFFUSE, TOP_SELECTARG1, TA_TEXTURE, TA_DIFFUSE},
        {TOP_MODULATE, TA_TEXTURE, TA_DIFFUSE, TOP_MODULATE, TA_TEXTURE, TA_DIFFUSE},
        {TOP_MODULATE, TA_TEXTURE, TA_DIFFUSE, TOP_SELECTARG1, TA_TEXTURE, TA_DIFFUSE},
        {TOP_SELECTARG1, TA_TEXTURE, TA_DIFFUSE, TOP_SELECTARG2, TA_TEXTURE, TA_DIFFUSE},
        {TOP_SELECTARG2, TA_TEXTURE, TA_DIFFUSE, TOP_MODULATE, TA_TEXTURE, TA_DIFFUSE},
        {TOP_ADD, TA_TEXTURE, TA_DIFFUSE, TOP_MODULATE, TA_TEXTURE, TA_DIFFUSE}, // the general path's
    };
    const Blend blends[] = {{true, BLEND_SRCALPHA, BLEND_INVSRCALPHA}, {true, BLEND_SRCALPHA, BLEND_ONE},
        {true, BLEND_ONE, BLEND_ONE}, {false, BLEND_ONE, BLEND_ZERO}, {true, BLEND_DESTCOLOR, BLEND_ZERO}};
    PipelineState st = VertexColourState(blends[r() % 5], r() % 2 == 0, r() % 6 == 0, false);
    const StageWords& w = stages[r() % 6];
    auto ts = [&](StageState k, uint32_t v) { st.tss[0][static_cast<int>(k)] = v; };
    ts(StageState::ColorOp, w.colorOp);
    ts(StageState::ColorArg1, w.colorArg1);
    ts(StageState::ColorArg2, w.colorArg2);
    ts(StageState::AlphaOp, w.alphaOp);
    ts(StageState::AlphaArg1, w.alphaArg1);
    ts(StageState::AlphaArg2, w.alphaArg2);
    const uint32_t filters[] = {FILTER_LINEAR, FILTER_LINEAR, FILTER_LINEAR, FILTER_POINT};
    ts(StageState::MinFilter, filters[r() % 4]);
    ts(StageState::MagFilter, filters[r() % 4]);
    ts(StageState::AddressU, r() % 2 ? ADDRESS_CLAMP : ADDRESS_WRAP);
    ts(StageState::AddressV, r() % 2 ? ADDRESS_CLAMP : ADDRESS_WRAP);
    st.tex[0] = views[r() % 3];
    if (r() % 4 == 0) {
        st.clipX0 = int(r() % 60);
        st.clipY0 = int(r() % 40);
        st.clipX1 = st.clipX0 + int(r() % 120);
        st.clipY1 = st.clipY0 + int(r() % 90);
    }
    return st;
}

// Axis-aligned sprites scaled up and down, mirrored, at fractional places, partly off their
// texture (clamped or wrapped there) and under clip rectangles, through every stage-0 setting the
// row kernels know and a few they do not, every blend, with and without the alpha test.
Result DrawSprites(unsigned seed, bool fastPaths, long long& axisQuads)
{
    std::mt19937 r(seed);
    auto uniform = [&](double lo, double hi) { return lo + (hi - lo) * double(r() % 100000) / 100000.0; };
    Result out = OverNoise();
    Target target{out.pixels.data(), kW, kH, kW};
    Rasterizer raster;
    for (int n = 0; n < 120; ++n) {
        PipelineState st = RandomSpriteState(r);
        // A texture rectangle now and then past the texture's edges, mirrored one time in five.
        double u0 = uniform(-0.2, 0.9), v0 = uniform(-0.2, 0.9);
        double u1 = u0 + uniform(0.05, 0.8) * (r() % 5 ? 1 : -1),
               v1 = v0 + uniform(0.05, 0.8) * (r() % 5 ? 1 : -1);
        float x = float(uniform(-30, kW)), y = float(uniform(-30, kH));
        if (r() % 2) { // whole pixels, as the blitters place sprites
            x = std::floor(x) - 0.5f;
            y = std::floor(y) - 0.5f;
        }
        float wd = float(uniform(1, 130)), ht = float(uniform(1, 100));
        uint32_t colour = r() % 3 ? (r() | 0x01000000u) : 0xFFFFFFFFu;
        uint32_t spec = r() % 4 ? 0u : (r() & 0x00FFFFFFu);
        // Strip order top-left, bottom-left, top-right, bottom-right; one time in four drawn from the
        // right (the quad's corners mirrored on the screen).
        bool flip = r() % 4 == 0;
        float xl = flip ? x + wd : x, xr = flip ? x : x + wd;
        Vertex v[4];
        const float px[4] = {xl, xl, xr, xr}, py[4] = {y, y + ht, y, y + ht};
        for (int k = 0; k < 4; ++k) {
            v[k].x = px[k];
            v[k].y = py[k];
            v[k].diffuse = colour;
            v[k].specular = spec;
            v[k].uv[0][0] = float(k < 2 ? u0 : u1);
            v[k].uv[0][1] = float(k % 2 ? v1 : v0);
        }
        if (r() % 10 == 0) {
            v[3].diffuse ^= 0x00010000u; // not one colour: the triangles draw it
        }
        raster.Begin(target, st, fastPaths);
        raster.Quad(v);
    }
    axisQuads += raster.stats.axisQuads;
    return out;
}

} // namespace

TEST(SoftRaster, ScaledSpritesGiveTheSameBytesARowPairAtATimeAndThroughTriangles)
{
    CountsByWidth axisQuads;
    for (unsigned seed = 200; seed < 216; ++seed) {
        long long none = 0;
        Result general = DrawSprites(seed, false, none);
        EXPECT_EQ(none, 0);
        AtEachKernelWidth([&](KernelWidth width) {
            Result fast = DrawSprites(seed, true, axisQuads[width]);
            EXPECT_EQ(Differences(fast.pixels, general.pixels), 0u)
                << "seed " << seed << " " << KernelWidthName(width);
        });
    }
    ExpectAtEachWidth(axisQuads, 400);
}

namespace {

// Rotated, scaled and mirrored quads at fractional places, most of one colour (drawn a row of both
// triangles at a time), through every stage-0 setting, blend and texture kind of DrawSprites, the
// texture rectangle now and then past the texture's edges (clamped or wrapped per axis) and now
// and then so far out that the kernels leave it to the general sampler; under clip rectangles.
Result DrawRotated(unsigned seed, bool fastPaths, long long& sampledQuads)
{
    std::mt19937 r(seed);
    auto uniform = [&](double lo, double hi) { return lo + (hi - lo) * double(r() % 100000) / 100000.0; };
    Result out = OverNoise();
    Target target{out.pixels.data(), kW, kH, kW};
    Rasterizer raster;
    for (int n = 0; n < 120; ++n) {
        PipelineState st = RandomSpriteState(r);
        double u0 = uniform(-0.2, 0.9), v0 = uniform(-0.2, 0.9);
        double u1 = u0 + uniform(0.05, 0.8) * (r() % 5 ? 1 : -1),
               v1 = v0 + uniform(0.05, 0.8) * (r() % 5 ? 1 : -1);
        if (r() % 30 == 0) { // texel coordinates beyond the kernels' limits
            u0 += 400000.0;
            u1 += 400000.0;
        }
        double wd = uniform(2, 140), ht = uniform(2, 110);
        double cx = uniform(-30, kW + 30), cy = uniform(-30, kH + 30);
        double angle = uniform(-3.2, 3.2), c = std::cos(angle), sn = std::sin(angle);
        uint32_t colour = r() % 3 ? (r() | 0x01000000u) : 0xFFFFFFFFu;
        uint32_t spec = r() % 4 ? 0u : (r() & 0x00FFFFFFu);
        // Strip order top-left, bottom-left, top-right, bottom-right before the rotation.
        const double px[4] = {-0.5, -0.5, 0.5, 0.5}, py[4] = {-0.5, 0.5, -0.5, 0.5};
        Vertex v[4];
        for (int k = 0; k < 4; ++k) {
            double dx = px[k] * wd, dy = py[k] * ht;
            v[k].x = float(cx + dx * c - dy * sn);
            v[k].y = float(cy + dx * sn + dy * c);
            v[k].diffuse = colour;
            v[k].specular = spec;
            v[k].uv[0][0] = float(px[k] < 0 ? u0 : u1);
            v[k].uv[0][1] = float(py[k] < 0 ? v0 : v1);
        }
        if (r() % 10 == 0) {
            v[3].diffuse ^= 0x00010000u; // not one colour: the triangles draw it
        }
        raster.Begin(target, st, fastPaths);
        raster.Quad(v);
    }
    sampledQuads += raster.stats.sampledQuads;
    return out;
}

} // namespace

TEST(SoftRaster, RotatedQuadsGiveTheSameBytesARowOfBothTrianglesAtATimeAndThroughTriangles)
{
    constexpr unsigned kSeeds = 16;
    CountsByWidth sampledQuads;
    for (unsigned seed = 300; seed < 300 + kSeeds; ++seed) {
        long long none = 0;
        Result general = DrawRotated(seed, false, none);
        EXPECT_EQ(none, 0);
        AtEachKernelWidth([&](KernelWidth width) {
            Result fast = DrawRotated(seed, true, sampledQuads[width]);
            EXPECT_EQ(Differences(fast.pixels, general.pixels), 0u)
                << "seed " << seed << " " << KernelWidthName(width);
        });
    }
    // The rows of both triangles at a time at the wide kernels' widths (most of the scene's quads are
    // of one colour), never at SSE2's, which has no such kernel.
    EXPECT_EQ(sampledQuads[KernelWidth::Sse2], 0);
    for (KernelWidth width : {KernelWidth::Avx2, KernelWidth::Avx512}) {
        if (ProcessorHasWidth(width)) {
            EXPECT_GT(sampledQuads[width], 150) << KernelWidthName(width);
        }
    }
    if (!ProcessorHasWidth(KernelWidth::Avx2)) {
        GTEST_SKIP() << "the processor has no AVX2: the bytes were checked at SSE2 width only";
    }
}

namespace {

// Turned rectangles from slivers to wider than the quad kernel puts in at once (16 groups of 8
// pixels), on a target wide enough for rows of up to 400 pixels, their texture inside it (so that
// their rows go to the kernels whole) or now and then past its edges, under clip rectangles that
// cut rows anywhere; many to a frame, so that a quad's groups fill several batches.
std::vector<uint32_t> DrawLongRows(unsigned seed, bool fastPaths, Stats& stats)
{
    constexpr int kWide = 420, kTall = 150;
    std::mt19937 r(seed);
    auto uniform = [&](double lo, double hi) { return lo + (hi - lo) * double(r() % 100000) / 100000.0; };
    std::vector<uint32_t> pixels(size_t(kWide) * kTall);
    for (size_t i = 0; i < pixels.size(); ++i) {
        pixels[i] = 0xFF000000u | uint32_t(i * 2654435761u) >> 8;
    }
    Target target{pixels.data(), kWide, kTall, kWide};
    Rasterizer raster;
    for (int n = 0; n < 60; ++n) {
        PipelineState st = RandomSpriteState(r);
        st.clipX0 = 0;
        st.clipY0 = 0;
        st.clipX1 = kWide;
        st.clipY1 = kTall;
        if (r() % 3 == 0) {
            st.clipX0 = int(r() % 200);
            st.clipY0 = int(r() % 60);
            st.clipX1 = st.clipX0 + 1 + int(r() % 260);
            st.clipY1 = st.clipY0 + 1 + int(r() % 100);
        }
        const bool inside = r() % 5 != 0;
        const double lo = inside ? 0.05 : -0.3, hi = inside ? 0.9 : 1.3;
        const double u0 = uniform(lo, hi), v0 = uniform(lo, hi), u1 = uniform(lo, hi), v1 = uniform(lo, hi);
        const double wd = uniform(1, 400), ht = uniform(1, 140);
        const double cx = uniform(-20, kWide + 20), cy = uniform(-20, kTall + 20);
        const double angle = uniform(-0.6, 0.6) + (r() % 2 ? 3.1415927 : 0.0);
        const double c = std::cos(angle), sn = std::sin(angle);
        const uint32_t colour = r() % 3 ? (r() | 0x01000000u) : 0xFFFFFFFFu;
        const double px[4] = {-0.5, -0.5, 0.5, 0.5}, py[4] = {-0.5, 0.5, -0.5, 0.5};
        Vertex v[4];
        for (int k = 0; k < 4; ++k) {
            const double dx = px[k] * wd, dy = py[k] * ht;
            v[k].x = float(cx + dx * c - dy * sn);
            v[k].y = float(cy + dx * sn + dy * c);
            v[k].diffuse = colour;
            v[k].uv[0][0] = float(px[k] < 0 ? u0 : u1);
            v[k].uv[0][1] = float(py[k] < 0 ? v0 : v1);
        }
        raster.Begin(target, st, fastPaths);
        raster.Quad(v);
    }
    stats.sampledQuads += raster.stats.sampledQuads;
    stats.groupedQuads += raster.stats.groupedQuads;
    return pixels;
}

} // namespace

TEST(SoftRaster, QuadsWithRowsOfEveryLengthGiveTheSameBytesAsOneListOfGroupsAndThroughTriangles)
{
    CountsByWidth sampledQuads, groupedQuads;
    for (unsigned seed = 500; seed < 512; ++seed) {
        Stats none;
        const std::vector<uint32_t> general = DrawLongRows(seed, false, none);
        EXPECT_EQ(none.sampledQuads, 0);
        AtEachKernelWidth([&](KernelWidth width) {
            Stats stats;
            const std::vector<uint32_t> fast = DrawLongRows(seed, true, stats);
            EXPECT_EQ(Differences(fast, general), 0u) << "seed " << seed << " " << KernelWidthName(width);
            sampledQuads[width] += stats.sampledQuads;
            groupedQuads[width] += stats.groupedQuads;
        });
    }
    // 720 quads: at the wide kernels' widths most are sampled whole and most of those go to the
    // width's quad kernel; SSE2's has none and draws them through the triangles.
    EXPECT_EQ(sampledQuads[KernelWidth::Sse2], 0);
    EXPECT_EQ(groupedQuads[KernelWidth::Sse2], 0);
    for (KernelWidth width : {KernelWidth::Avx2, KernelWidth::Avx512}) {
        if (ProcessorHasWidth(width)) {
            EXPECT_GT(sampledQuads[width], 250) << KernelWidthName(width);
            EXPECT_GT(groupedQuads[width], 200) << KernelWidthName(width);
        }
    }
    if (!ProcessorHasWidth(KernelWidth::Avx512)) {
        GTEST_SKIP() << "the processor has no AVX-512: its quad kernel is not checked";
    }
}

TEST(SoftRaster, FillSetsExactlyTheRangeWhateverItsAlignment)
{
    for (size_t start = 0; start < 5; ++start) {
        for (size_t n : {size_t(0), size_t(1), size_t(3), size_t(15), size_t(16), size_t(17), size_t(70)}) {
            std::vector<uint32_t> px(100, 0x12345678u);
            FillPixels(px.data() + start, n, 0xFF0000FFu);
            for (size_t i = 0; i < px.size(); ++i) {
                bool inside = i >= start && i < start + n;
                EXPECT_EQ(px[i], inside ? 0xFF0000FFu : 0x12345678u) << start << " " << n << " " << i;
            }
        }
    }
}

namespace {

// A veil: a grid of cells drawn as one strip per row of cells, every vertex of one colour with an
// alpha of its own, the grid off the pixel grid by a fraction.
struct VeilCase {
    const char* name;
    float cellW, cellH, x0, y0;
    uint32_t rgb;
    Blend blend;
    bool alphaTest;
    uint32_t alphaRef;
    bool clipped;
    int minStrips = 5; // strips the fast path must draw (few for tall cells)
    int clipX1 = 141; // where clipped: rows of 128 pixels, whole groups at every width, or fewer
};

Result DrawVeil(const VeilCase& c, bool fastPaths)
{
    Result out = OverNoise();
    Target target{out.pixels.data(), kW, kH, kW};
    PipelineState st = VertexColourState(c.blend, c.alphaTest, false, false);
    st.rs[static_cast<int>(RenderState::AlphaRef)] = c.alphaRef;
    if (c.clipped) { // edges inside cells, off the 16-pixel groups
        st.clipX0 = 13;
        st.clipY0 = 7;
        st.clipX1 = c.clipX1;
        st.clipY1 = 103;
    }
    const int cols = int((kW - c.x0) / c.cellW) + 2, rows = int((kH - c.y0) / c.cellH) + 1;
    // Runs of clear and of solid vertices, ramps and noise between them.
    auto alpha = [](int i, int j) -> uint32_t {
        uint32_t h = uint32_t(i) * 73856093u ^ uint32_t(j) * 19349663u;
        switch ((i / 3 + j / 2) % 4) {
        case 0:
            return 0;
        case 1:
            return 255;
        case 2:
            return uint32_t(std::min(255, (i * 29 + j * 17) % 300));
        default:
            return (h >> 7) & 255;
        }
    };
    Rasterizer raster;
    raster.Begin(target, st, fastPaths);
    std::vector<Vertex> v(size_t(2 * cols));
    for (int j = 0; j < rows; ++j) {
        for (int i = 0; i < cols; ++i) {
            for (int k = 0; k < 2; ++k) {
                Vertex& e = v[size_t(2 * i + k)];
                e.x = c.x0 + float(i) * c.cellW;
                e.y = c.y0 + float(j + k) * c.cellH;
                e.diffuse = alpha(i, j + k) << 24 | c.rgb;
            }
        }
        raster.Strip(v.data(), int(v.size()));
    }
    out.alphaStrips = raster.stats.alphaStrips;
    out.fusedVeilStrips = raster.stats.fusedVeilStrips;
    return out;
}

constexpr Blend kAlpha{true, BLEND_SRCALPHA, BLEND_INVSRCALPHA};
const VeilCase kVeilCases[] = {
    {"darkness", 9.94f, 9.85f, -0.5f, -0.5f, 0x000000u, kAlpha, false, 0, false},
    {"fog under the test", 9.94f, 9.85f, -0.37f, -0.81f, 0xFFFFFFu, kAlpha, true, 1, false},
    {"tinted, clipped", 10.13f, 9.61f, -3.2f, 0.4f, 0x3080C0u, kAlpha, true, 128, true},
    {"cells past a band and a group", 17.3f, 23.6f, 2.6f, -7.1f, 0xC05010u, kAlpha, false, 0, false},
    {"narrow cells, solid fails the test", 3.3f, 2.7f, -1.1f, 0.3f, 0xFFFFFFu, kAlpha, true, 255, true},
    {"added by alpha", 9.94f, 9.85f, -0.5f, -0.5f, 0x2040FFu, {true, BLEND_SRCALPHA, BLEND_ONE}, false, 0,
        true},
    {"added", 31.7f, 5.1f, 0.9f, -2.2f, 0x102030u, {true, BLEND_ONE, BLEND_ONE}, true, 64, false},
    // Corners on pixel centres: the diagonals and the cells' sides pass through pixels, which the
    // top-left rule gives to one triangle and one cell.
    {"cells on the pixel grid", 8.0f, 8.0f, 0.0f, 0.0f, 0x4060A0u, kAlpha, false, 0, false},
    // Cells that hold no pixel centre between cells that do, and a grid reaching in from far above
    // and left of the target and its clip rectangle (cells cut to their last columns and rows).
    {"cells narrower than a pixel", 0.61f, 3.7f, -0.3f, -1.9f, 0xFFFFFFu, kAlpha, true, 1, false},
    {"a grid from far outside the target", 9.94f, 31.3f, -613.7f, -29.9f, 0x000000u, kAlpha, true, 0, true,
        3},
    {"cells on the pixel grid, clipped", 12.0f, 6.0f, 1.0f, 2.0f, 0xFFFFFFu, kAlpha, true, 3, true},
    // Corners half way between two sub-pixel positions, on both sides of zero: each rounds away
    // from zero.
    {"corners half way between sub-pixels", 7.00390625f, 5.00390625f, -2.998046875f, -1.998046875f, 0x000000u,
        kAlpha, true, 0, false},
    // Cells whose diagonal's edge function leaves 32 bits (the split is walked instead), and cells
    // more than 65536 pixels wide or tall (their steps come from doubles, not from the tables).
    {"cells too large for the edge lanes", 41.3f, 130.2f, -97.6f, -33.2f, 0x60A0E0u, kAlpha, true, 9, true,
        2},
    {"a cell wider than the tables", 70000.3f, 9.85f, -69950.6f, -0.5f, 0xFFFFFFu, kAlpha, false, 0, false},
    {"a cell taller than the tables", 9.94f, 70000.3f, -0.5f, -69940.2f, 0x000000u, kAlpha, true, 0, false,
        2},
    // Rows that end inside a group of eight and of sixteen columns, and rows shorter than a group.
    {"rows ending inside a group", 9.94f, 9.85f, -0.37f, -0.81f, 0x3080C0u, kAlpha, false, 0, true, 5, 88},
    {"rows shorter than a group", 3.3f, 9.85f, -1.1f, 0.3f, 0xFFFFFFu, kAlpha, true, 100, true, 5, 18},
    {"rows of one pixel", 9.94f, 2.7f, -0.5f, -0.5f, 0x000000u, kAlpha, true, 0, true, 5, 14},
};

} // namespace

TEST(SoftRaster, VeilGridsGiveTheSameBytesRowByRowAndThroughTriangles)
{
    CountsByWidth fused;
    for (const VeilCase& c : kVeilCases) {
        Result general = DrawVeil(c, false);
        EXPECT_EQ(general.alphaStrips, 0) << c.name;
        AtEachKernelWidth([&](KernelWidth width) {
            Result fast = DrawVeil(c, true);
            EXPECT_GE(fast.alphaStrips, c.minStrips) << c.name;
            EXPECT_EQ(Differences(fast.pixels, general.pixels), 0u)
                << c.name << " " << KernelWidthName(width);
            fused[width] += fast.fusedVeilStrips;
        });
    }
    // Most strips are alpha-blended with cells the fused veil takes: every width draws them so.
    for (KernelWidth width : {KernelWidth::Sse2, KernelWidth::Avx2, KernelWidth::Avx512}) {
        if (ProcessorHasWidth(width)) {
            EXPECT_GT(fused[width], 100) << KernelWidthName(width);
        }
    }
}

namespace {

// Quads copying their texels 1:1 (whole-pixel corners, texel centres on pixel centres), which the
// row kernels draw, through every stage-0 setting they know and one they do not, every blend, the
// alpha test at references from 0 to 255, tints with and without alpha, specular colour now and
// then, under clip rectangles, on textures with and without alpha and widths that leave every tail.
// With width set, every quad has that width (before the clip).
// Shifted, each quad and its texture coordinates move by the same fraction of a pixel: on the
// sub-pixel grid the texels still fall on pixel centres, off it the corners snap and the texels
// do not.
Result DrawCopies(unsigned seed, bool fastPaths, long long& copies, bool shifted = false, int width = 0)
{
    std::mt19937 r(seed);
    Result out = OverNoise();
    Target target{out.pixels.data(), kW, kH, kW};
    static const std::vector<uint32_t> texels = Texels(128, 64);
    const TextureView views[] = {{texels.data(), 128, 64, 0}, {texels.data(), 128, 64, 0xFF000000u}};
    const StageWords stages[] = {
        {TOP_SELECTARG1, TA_TEXTURE, TA_DIFFUSE, TOP_SELECTARG1, TA_TEXTURE, TA_DIFFUSE},
        {TOP_MODULATE, TA_TEXTURE, TA_DIFFUSE, TOP_MODULATE, TA_TEXTURE, TA_DIFFUSE},
        {TOP_MODULATE, TA_DIFFUSE, TA_TEXTURE, TOP_MODULATE, TA_DIFFUSE, TA_TEXTURE},
        {TOP_MODULATE, TA_TEXTURE, TA_DIFFUSE, TOP_SELECTARG1, TA_TEXTURE, TA_DIFFUSE},
        {TOP_SELECTARG1, TA_TEXTURE, TA_DIFFUSE, TOP_MODULATE, TA_TEXTURE, TA_DIFFUSE},
        {TOP_SELECTARG2, TA_TEXTURE, TA_DIFFUSE, TOP_SELECTARG1, TA_TEXTURE, TA_DIFFUSE},
        {TOP_SELECTARG1, TA_TEXTURE, TA_DIFFUSE, TOP_DISABLE, TA_TEXTURE, TA_DIFFUSE},
        {TOP_ADD, TA_TEXTURE, TA_DIFFUSE, TOP_MODULATE, TA_TEXTURE, TA_DIFFUSE}, // the general path's
    };
    const Blend blends[] = {{true, BLEND_SRCALPHA, BLEND_INVSRCALPHA}, {true, BLEND_SRCALPHA, BLEND_ONE},
        {true, BLEND_ONE, BLEND_ONE}, {false, BLEND_ONE, BLEND_ZERO}, {true, BLEND_DESTCOLOR, BLEND_ZERO}};
    const uint32_t refs[] = {0, 1, 2, 127, 128, 200, 254, 255};
    Rasterizer raster;
    for (int n = 0; n < 150; ++n) {
        PipelineState st = VertexColourState(blends[r() % 5], r() % 3 != 0, r() % 6 == 0, false);
        st.rs[static_cast<int>(RenderState::AlphaRef)] = refs[r() % 8];
        const StageWords& w = stages[r() % 8];
        auto ts = [&](StageState k, uint32_t v) { st.tss[0][static_cast<int>(k)] = v; };
        ts(StageState::ColorOp, w.colorOp);
        ts(StageState::ColorArg1, w.colorArg1);
        ts(StageState::ColorArg2, w.colorArg2);
        ts(StageState::AlphaOp, w.alphaOp);
        ts(StageState::AlphaArg1, w.alphaArg1);
        ts(StageState::AlphaArg2, w.alphaArg2);
        ts(StageState::MinFilter, FILTER_LINEAR);
        ts(StageState::MagFilter, FILTER_LINEAR);
        st.tex[0] = views[r() % 2];
        if (r() % 4 == 0) {
            st.clipX0 = int(r() % 60);
            st.clipY0 = int(r() % 40);
            st.clipX1 = st.clipX0 + int(r() % 120);
            st.clipY1 = st.clipY0 + int(r() % 90);
        }
        const int drawn = 1 + int(r() % 70), ht = 1 + int(r() % 40);
        const int wd = width > 0 ? width : drawn;
        const int tx = int(r() % uint32_t(128 - wd + 1)), ty = int(r() % uint32_t(64 - ht + 1));
        float x = float(int(r() % (kW + 40)) - 30) - 0.5f, y = float(int(r() % (kH + 40)) - 30) - 0.5f;
        float fx = 0, fy = 0;
        if (shifted) {
            const float shifts[] = {0.0f, 1.0f / 256, 0.25f, 0.5f, 0.3f, 1.0f / 1024, 0.7f, 255.0f / 256};
            fx = shifts[r() % 8];
            fy = shifts[r() % 8];
            x += fx;
            y += fy;
        }
        const uint32_t tints[]
            = {0xFFFFFFFFu, uint32_t(r()) | 0xFF000000u, uint32_t(r()), uint32_t(r()) & 0x00FFFFFFu};
        const uint32_t colour = tints[r() % 4];
        const uint32_t spec = r() % 5 ? 0u : (uint32_t(r()) & 0x00FFFFFFu);
        Vertex v[4];
        const float px[4] = {x, x, x + float(wd), x + float(wd)},
                    py[4] = {y, y + float(ht), y, y + float(ht)};
        for (int k = 0; k < 4; ++k) {
            v[k].x = px[k];
            v[k].y = py[k];
            v[k].diffuse = colour;
            v[k].specular = spec;
            v[k].uv[0][0] = (float(k < 2 ? tx : tx + wd) + fx) / 128.0f;
            v[k].uv[0][1] = (float(k % 2 ? ty + ht : ty) + fy) / 64.0f;
        }
        raster.Begin(target, st, fastPaths);
        raster.Quad(v);
    }
    copies += raster.stats.quadFastPath;
    return out;
}

} // namespace

TEST(SoftRaster, OneToOneCopiesGiveTheSameBytesThroughTheRowKernelsAndThroughTriangles)
{
    CountsByWidth copies;
    for (unsigned seed = 300; seed < 316; ++seed) {
        long long none = 0;
        Result general = DrawCopies(seed, false, none);
        EXPECT_EQ(none, 0);
        AtEachKernelWidth([&](KernelWidth width) {
            Result fast = DrawCopies(seed, true, copies[width]);
            EXPECT_EQ(Differences(fast.pixels, general.pixels), 0u)
                << "seed " << seed << " " << KernelWidthName(width);
        });
    }
    ExpectAtEachWidth(copies, 1200);
}

TEST(SoftRaster, OneToOneCopiesOffThePixelGridGiveTheSameBytesThroughTheRowKernelsAndThroughTriangles)
{
    CountsByWidth copies;
    for (unsigned seed = 400; seed < 416; ++seed) {
        long long none = 0;
        Result general = DrawCopies(seed, false, none, true);
        EXPECT_EQ(none, 0);
        AtEachKernelWidth([&](KernelWidth width) {
            Result fast = DrawCopies(seed, true, copies[width], true);
            EXPECT_EQ(Differences(fast.pixels, general.pixels), 0u)
                << "seed " << seed << " " << KernelWidthName(width);
        });
    }
    // The quads on the grid (at least the unshifted eighth of them) still take the row kernels.
    ExpectAtEachWidth(copies, 400);
}

// The kernels work a row in groups and a last, masked group, with the groups and the mask made once
// for all rows and rows of one or two groups taken apart: widths on both sides of each group's end.
TEST(SoftRaster, OneToOneCopiesOfEveryWidthAroundAGroupGiveTheSameBytesThroughTheRowKernels)
{
    const int widths[] = {1, 7, 8, 9, 15, 16, 17, 24, 31, 32, 33, 47, 48, 49, 64, 65, 100, 128};
    for (int width : widths) {
        const unsigned seed = 500 + unsigned(width);
        long long none = 0;
        CountsByWidth copies;
        Result general = DrawCopies(seed, false, none, false, width);
        AtEachKernelWidth([&](KernelWidth kernels) {
            Result fast = DrawCopies(seed, true, copies[kernels], false, width);
            EXPECT_EQ(Differences(fast.pixels, general.pixels), 0u)
                << "width " << width << " " << KernelWidthName(kernels);
        });
        ExpectAtEachWidth(copies, 100, "width " + std::to_string(width));
    }
}

namespace {

// Quads of every shape the outline walk must get right or leave to the triangles: convex quads of
// random corners, now and then on whole pixel centres (so corners sit on rows and the diagonal and
// the outer edges pass through pixel centres), squares turned 45 degrees (a horizontal diagonal),
// corners in a shuffled order (bow-ties, overlapping and reflex quads), three corners in a line, two
// in one place and thin slivers at any angle; texture coordinates from one affine map or each
// corner its own (the two triangles on different texture planes), mostly inside the texture (so the
// kernel takes whole rows) and now and then past its edges.
Result DrawQuads(unsigned seed, bool fastPaths, long long& outlineQuads)
{
    std::mt19937 r(seed);
    auto uniform = [&](double lo, double hi) { return lo + (hi - lo) * double(r() % 100000) / 100000.0; };
    Result out = OverNoise();
    Target target{out.pixels.data(), kW, kH, kW};
    Rasterizer raster;
    for (int n = 0; n < 150; ++n) {
        PipelineState st = RandomSpriteState(r);
        const double cx = uniform(-20, kW + 20), cy = uniform(-20, kH + 20);
        double px[4], py[4];
        const int shape = int(r() % 7);
        if (shape == 0) { // a square turned 45 degrees: corners above, left, right and below
            const double h = std::floor(uniform(2, 40));
            const double ox[4] = {0, -h, h, 0}, oy[4] = {-h, 0, 0, h};
            for (int k = 0; k < 4; ++k) {
                px[k] = std::floor(cx) + ox[k];
                py[k] = std::floor(cy) + oy[k];
            }
        } else {
            // Corners at increasing angles round the centre: a convex quad, outline order.
            double angle[4];
            for (double& a : angle) {
                a = uniform(0, 6.2831853);
            }
            std::sort(angle, angle + 4);
            const double turn = shape == 6 ? uniform(0, 6.2831853) : 0.0;
            double ox[4], oy[4];
            for (int k = 0; k < 4; ++k) {
                const double radius = uniform(1, 60);
                // Shape 6 squeezed to a sliver a fiftieth as wide as long, turned any way.
                const double ax = radius * std::cos(angle[k]),
                             ay = radius * std::sin(angle[k]) * (shape == 6 ? 0.02 : 1.0);
                ox[k] = cx + ax * std::cos(turn) - ay * std::sin(turn);
                oy[k] = cy + ax * std::sin(turn) + ay * std::cos(turn);
                if (shape <= 2) { // on whole pixel centres
                    ox[k] = std::round(ox[k]);
                    oy[k] = std::round(oy[k]);
                }
            }
            // Strip order: outline corners 0 1 2 3 are strip vertices 0 1 3 2.
            const int strip[4] = {0, 1, 3, 2};
            for (int k = 0; k < 4; ++k) {
                px[strip[k]] = ox[k];
                py[strip[k]] = oy[k];
            }
            if (shape == 3) { // any order: bow-ties, overlaps, a diagonal outside
                for (int k = 3; k > 0; --k) {
                    const int j = int(r() % unsigned(k + 1));
                    std::swap(px[k], px[j]);
                    std::swap(py[k], py[j]);
                }
            } else if (shape == 4 && r() % 2) { // three corners in a line, or two in one place
                const int k = int(r() % 4);
                const int a = (k + 1) % 4, b = (k + 2) % 4;
                const double t = r() % 2 ? 0.5 : 0.0;
                px[k] = px[a] + t * (px[b] - px[a]);
                py[k] = py[a] + t * (py[b] - py[a]);
            }
        }
        // The texture through an affine map of the screen, or each corner its own coordinates.
        const bool affine = r() % 2 == 0;
        const bool inside = r() % 4 != 0;
        const double lo = inside ? 0.1 : -0.3, hi = inside ? 0.85 : 1.3;
        const double au = uniform(-0.01, 0.01), bu = uniform(-0.01, 0.01), av = uniform(-0.01, 0.01),
                     bv = uniform(-0.01, 0.01);
        const uint32_t colour = r() % 3 ? (r() | 0x01000000u) : 0xFFFFFFFFu;
        Vertex v[4];
        for (int k = 0; k < 4; ++k) {
            v[k].x = float(px[k]);
            v[k].y = float(py[k]);
            v[k].diffuse = colour;
            if (affine) {
                const double mid = (lo + hi) / 2;
                v[k].uv[0][0] = float(std::clamp(mid + au * (px[k] - cx) + bu * (py[k] - cy), lo, hi));
                v[k].uv[0][1] = float(std::clamp(mid + av * (px[k] - cx) + bv * (py[k] - cy), lo, hi));
            } else {
                v[k].uv[0][0] = float(uniform(lo, hi));
                v[k].uv[0][1] = float(uniform(lo, hi));
            }
        }
        raster.Begin(target, st, fastPaths);
        raster.Quad(v);
    }
    outlineQuads += raster.stats.outlineQuads;
    return out;
}

} // namespace

TEST(SoftRaster, QuadsOfEveryShapeGiveTheSameBytesAlongTheirOutlineAndThroughTriangles)
{
    CountsByWidth outlineQuads;
    for (unsigned seed = 400; seed < 424; ++seed) {
        long long none = 0;
        Result general = DrawQuads(seed, false, none);
        EXPECT_EQ(none, 0);
        AtEachKernelWidth([&](KernelWidth width) {
            Result fast = DrawQuads(seed, true, outlineQuads[width]);
            EXPECT_EQ(Differences(fast.pixels, general.pixels), 0u)
                << "seed " << seed << " " << KernelWidthName(width);
        });
    }
    // Of the 3600 quads most are convex; at the wide kernels' widths many of those are drawn along
    // their outline, at SSE2's none.
    EXPECT_EQ(outlineQuads[KernelWidth::Sse2], 0);
    for (KernelWidth width : {KernelWidth::Avx2, KernelWidth::Avx512}) {
        if (ProcessorHasWidth(width)) {
            EXPECT_GT(outlineQuads[width], 500) << KernelWidthName(width);
        }
    }
    if (!ProcessorHasWidth(KernelWidth::Avx2)) {
        GTEST_SKIP() << "the processor has no AVX2: the bytes were checked at SSE2 width only";
    }
}
