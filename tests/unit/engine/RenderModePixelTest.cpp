// Pixels of every RenderMode class against a floating-point model of the texture stages and the
// blend, with a tolerance of 1 per channel.

#include "engine/render/Renderer.h"

#include "platform/gfx/SoftDevice.h"
#include "platform/gfx/SoftRaster.h"
#include "support/KernelWidths.h"
#include "support/RenderHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

using testing_support::AtEachKernelWidth;
using testing_support::DrawTexturedQuad;
using testing_support::RenderHarness;

namespace {

// Channels are fractions of 1 in the order alpha, red, green, blue. Unpack and Model fill the
// struct by position, so {1, r, g, b} means an opaque colour; reordering the fields would silently
// swap channels.
struct Rgba {
    double a, r, g, b;
};

// Splits a packed word with alpha in the top byte and blue in the lowest. 0x80FF8040 becomes a =
// 128/255, r = 1, g = 128/255 and b = 64/255.
Rgba Unpack(uint32_t c)
{
    return {double(c >> 24) / 255, double((c >> 16) & 255) / 255, double((c >> 8) & 255) / 255,
        double(c & 255) / 255};
}

// Used after additions, which can go past 1. Products of two channels stay within the range
// without it.
double Sat(double v)
{
    return std::min(1.0, std::max(0.0, v));
}

// What a quad of texel t (t1 on stage 1, when given) with diffuse d and specular s makes of the
// background pixel bg under mode. hasTex: a texture is bound to stage 0.
uint32_t Model(
    uint32_t mode, uint32_t t, uint32_t d, uint32_t s, uint32_t bg, bool hasTex, const uint32_t* t1)
{
    // The texel is unpacked even when no texture is bound, so the hasTex tests below are what keep
    // t out of the result in that case.
    Rgba T = Unpack(t), D = Unpack(d), S = Unpack(s), B = Unpack(bg);
    // Each byte of the mode word steers one step: b0 the alpha, b1 the colour, b2 the second
    // texture and b3 the blend. 0x1E010204 splits into b0 = 4, b1 = 2, b2 = 1 and b3 = 30: texel
    // colour, alpha of texel times diffuse, ordinary blending.
    uint32_t b0 = mode & 255, b1 = (mode >> 8) & 255, b2 = (mode >> 16) & 255, b3 = mode >> 24;
    Rgba out{};
    auto color = [&](double tc, double dc) {
        if (!hasTex && (b1 == 2 || b1 == 4 || b1 == 7)) {
            return dc; // no texture: the stage passes the diffuse colour
        }
        switch (b1) {
        case 2:
            return tc;
        case 4:
            return tc * dc;
        case 7:
            return Sat(tc + dc);
        default:
            return dc;
        }
    };
    out.r = color(T.r, D.r);
    out.g = color(T.g, D.g);
    out.b = color(T.b, D.b);
    // Alpha follows the same rule as colour: without a texture, the two operations that would read
    // the texel's alpha pass the diffuse alpha on.
    if (!hasTex && (b0 == 2 || b0 == 4)) {
        out.a = D.a;
    } else {
        switch (b0) {
        case 2:
            out.a = T.a;
            break;
        case 4:
            out.a = T.a * D.a;
            break;
        default:
            out.a = D.a;
            break;
        }
    }
    // The second texture is added to the colour that stage 0 produced; its alpha is not used, so
    // the alpha test and the blend still see the alpha of stage 0.
    if (b2 == 7 && t1) {
        Rgba U = Unpack(*t1);
        out.r = Sat(out.r + U.r);
        out.g = Sat(out.g + U.g);
        out.b = Sat(out.b + U.b);
    }
    // Specular comes after the texture stages but before the blend, so a blend that scales by
    // alpha scales the highlight too. The top byte of s plays no part.
    out.r = Sat(out.r + S.r);
    out.g = Sat(out.g + S.g);
    out.b = Sat(out.b + S.b);
    // Alpha test and blending are switched together, and are off only when b0 is 0 or 1 and b3 is
    // not 31. So 0x1E010301 overwrites the background, while 0x1E010303 (b0 is 3) and 0x1F010201
    // (b3 is 31) blend.
    bool on = !((b0 == 0 || b0 == 1) && b3 != 31);
    // Alpha is rounded to a byte first, and 0 and 1 are rejected. A texel alpha of 2 passes alone;
    // times a diffuse alpha of 0xC0 it is 1.5, rounds to 2 and still passes; times 0x40 it is 0.5,
    // rounds to 1 and leaves bg.
    if (on && !(std::round(out.a * 255) > 1)) {
        return bg;
    }
    Rgba res{};
    if (!on) {
        res = out;
    } else if (b3 == 31) {
        // Additive blending scales the source by its alpha only when b0 is above 1. 0x1F010201
        // therefore adds the full colour and 0x1F010202 the colour times alpha. The sum can pass
        // 1, hence the clamp.
        double f = b0 > 1 ? out.a : 1.0;
        res = {1, Sat(out.r * f + B.r), Sat(out.g * f + B.g), Sat(out.b * f + B.b)};
    } else {
        // No clamp is needed here: the weights a and 1 - a add up to 1, so the result lies between
        // the source and the background.
        double a = out.a;
        res = {1, out.r * a + B.r * (1 - a), out.g * a + B.g * (1 - a), out.b * a + B.b * (1 - a)};
    }
    // Rounds to the nearest byte. The returned word has its alpha forced to 255, whatever res.a
    // holds.
    auto q = [](double v) { return uint32_t(std::lround(v * 255)); };
    return 0xFF000000u | q(res.r) << 16 | q(res.g) << 8 | q(res.b);
}

::testing::AssertionResult Near(uint32_t got, uint32_t want)
{
    // Compares blue, green and red, at shifts 0, 8 and 16. The loop ends before shift 24, so a
    // difference in alpha alone is not reported.
    for (int sh = 0; sh < 24; sh += 8) {
        // The bytes go into signed ints before the subtraction; in unsigned arithmetic 3 - 4 would
        // wrap to a huge value instead of giving a distance of 1.
        int g = (got >> sh) & 255, w = (want >> sh) & 255;
        if (std::abs(g - w) > 1) {
            return ::testing::AssertionFailure() << std::hex << "got 0x" << got << " want 0x" << want;
        }
    }
    return ::testing::AssertionSuccess();
}

} // namespace

// Runs 13 modes, 5 texels, 4 diffuse colours and 2 speculars against each other, 520 frames in
// total, and compares an unscaled and a scaled quad in each with the same model value.
TEST(RenderModePixels, EveryModeClassMatchesTheStageModel)
{
    const uint32_t modes[] = {0x1E010202, 0x1E010204, 0x1E010404, 0x1E010301, 0x1E010303, 0x1E010101,
        0x1F010201, 0x1F010202, 0x1F010204, 0x1F010401, 0x1F010404, 0x1E010702, 0x1E010304};
    // The alphas are 128, 255, 0, 1 and 2, so the last three sit on both sides of the alpha test's
    // limit.
    const uint32_t texels[] = {0x80FF8040u, 0xFF20C0E0u, 0x00FFFFFFu, 0x01FFFFFFu, 0x02808080u};
    const uint32_t diffuses[] = {0xFFFFFFFFu, 0xC0204080u, 0x40FF0000u, 0x321E1E10u};
    const uint32_t speculars[] = {0u, 0x00102030u};
    const uint32_t bg = 0xFF406080u;
    RenderHarness h;
    for (uint32_t mode : modes) {
        for (uint32_t t : texels) {
            auto tex = RenderHarness::MakeSolidTexture(256, 256, t);
            for (uint32_t d : diffuses) {
                for (uint32_t s : speculars) {
                    grBeginFrame();
                    // The background is painted anew in each frame, because Model computes the
                    // blend from bg and not from what an earlier combination left behind.
                    grFillRect(0, 0, 64, 64, PackedColor::FromArgb(bg));
                    // Sixteen pixels show 16 of the texture's 256 texels, so one texel falls on
                    // each pixel. The quad covers x from 8 to 23, which puts the probe at 12
                    // inside and the one at 7 just outside.
                    DrawTexturedQuad(mode, 8, 8, 16, 16, tex.Get(), 0, 0, 16 / 256.0f, 16 / 256.0f, d, s);
                    // Scaled, so the general path samples too.
                    DrawTexturedQuad(mode, 30, 8, 24, 24, tex.Get(), 0, 0, 16 / 256.0f, 16 / 256.0f, d, s);
                    uint32_t want = Model(mode, t, d, s, bg, true, nullptr);
                    EXPECT_TRUE(Near(h.Pixel(12, 12), want))
                        << std::hex << "mode " << mode << " t " << t << " d " << d << " s " << s;
                    EXPECT_TRUE(Near(h.Pixel(40, 20), want))
                        << std::hex << "scaled mode " << mode << " t " << t << " d " << d << " s " << s;
                    // The pixel directly left of the quad must keep the exact background, with no
                    // tolerance. A quad placed one pixel too far left fails here although its
                    // inside would still match.
                    EXPECT_EQ(h.Pixel(7, 12), bg);
                    grFlip();
                }
            }
        }
    }
}

TEST(RenderModePixels, UntexturedStripWithModulateWordPassesTheDiffuseColour)
{
    RenderHarness h;
    grBeginFrame();
    const uint32_t bg = 0xFFFFFFFFu;
    grFillRect(0, 0, 100, 100, PackedColor::FromArgb(bg));
    // The darkness veil: a black strip whose alpha runs from 0 at the left to 255 at the right.
    float pts[] = {-0.5f, -0.5f, -0.5f, 99.5f, 99.5f, -0.5f, 99.5f, 99.5f};
    // Colours pair with the points in strip order: the first two belong to the left edge, the last
    // two to the right edge, so alpha varies with x alone.
    PackedColor cols[] = {PackedColor::FromArgb(0x00000000u), PackedColor::FromArgb(0x00000000u),
        PackedColor::FromArgb(0xFF000000u), PackedColor::FromArgb(0xFF000000u)};
    grDrawPolygon(RenderModes::Tinted, 4, pts, cols);
    for (int x : {0, 25, 50, 99}) {
        // Black over white leaves 255 * (1 - a). At x = 25, a is 0.2525 and the expected grey is
        // 191; at x = 50 it is 126. The tolerance in Near absorbs small differences in where the
        // alpha is sampled.
        double a = x / 99.0;
        uint32_t v = uint32_t(std::lround(255 * (1 - a)));
        uint32_t expect = 0xFF000000u | v << 16 | v << 8 | v;
        EXPECT_TRUE(Near(h.Pixel(x, 50), expect)) << x;
    }
}

TEST(RenderModePixels, DualTextureAddsTheWrappedSecondTexture)
{
    RenderHarness h;
    auto page = RenderHarness::MakeSolidTexture(256, 256, 0xFF102030u);
    // A 3 x 3 texture: wrapping works for sizes that are not powers of two.
    auto second = RenderHarness::MakeTexture(3, 3,
        [](int x, int) -> uint32_t { return x == 0 ? 0xFF400000u : (x == 1 ? 0xFF004000u : 0xFF000040u); });
    grBeginFrame();
    grSetRenderMode(RenderModes::AddLayered, GR_RING_DUAL);
    // Vertices of this ring are GrVertex2, which carry the second coordinate pair u2, v2. A null
    // return must stop the test, since the loop below writes through the pointer.
    auto* v = static_cast<GrVertex2*>(grLockVertices(GR_RING_DUAL, 4, page.Get(), second.Get()));
    ASSERT_NE(v, nullptr);
    // 6 pixels wide over 2 texture widths of the second texture: texel = (x mod 3).
    const float xs[4] = {-0.5f, -0.5f, 5.5f, 5.5f}, ys[4] = {-0.5f, 3.5f, -0.5f, 3.5f};
    // Pixel x lies x + 0.5 pixels from the left edge, so u2 there is (x + 0.5) / 3, which is x +
    // 0.5 texels: always a texel's centre. Pixel 4 gives 4.5, which wraps to 1.5, the centre of
    // texel 1.
    const float u2[4] = {0, 0, 2, 2}, v2[4] = {0, 1, 0, 1};
    for (int i = 0; i < 4; ++i) {
        v[i] = GrVertex2{xs[i], ys[i], 0.5f, 0.5f, 0xFFFFFFFFu, 0, 0, 0, 0, 0};
        v[i].u = i >= 2 ? 6 / 256.0f : 0;
        v[i].v = (i & 1) ? 4 / 256.0f : 0;
        v[i].u2 = u2[i];
        v[i].v2 = v2[i];
    }
    grDrawVertices(GR_RING_DUAL, 2, gfx::PrimitiveType::TriangleStrip);
    const uint32_t t1[3] = {0xFF400000u, 0xFF004000u, 0xFF000040u};
    // Pixels 3 to 5 repeat the columns of 0 to 2. If the second texture were clamped instead of
    // wrapped, pixels 3 and 4 would show the last column.
    for (int x = 0; x < 6; ++x) {
        uint32_t want
            = Model(RenderModes::AddLayered, 0xFF102030u, 0xFFFFFFFFu, 0, 0xFF000000u, true, &t1[x % 3]);
        EXPECT_TRUE(Near(h.Pixel(x, 1), want)) << x;
    }
}

TEST(RenderModePixels, BilinearFilterMixesNeighboursAndClampHoldsTheEdge)
{
    RenderHarness h;
    // Black and white columns: a 2 x 2 texture magnified to 4 x 4 pixels. Pixel centres fall at texel
    // coordinates 0.25, 0.75, 1.25, 1.75 minus 0.5 -> clamped, 0.25, 0.75, clamped.
    auto tex = RenderHarness::MakeTexture(
        2, 2, [](int x, int) -> uint32_t { return x ? 0xFFFFFFFFu : 0xFF000000u; });
    grBeginFrame();
    DrawTexturedQuad(RenderModes::Texture, 0, 0, 4, 4, tex.Get(), 0, 0, 1, 1);
    // Pixel 1 falls a quarter of the way from the black to the white texel, 63.75, rounded to 64;
    // pixel 2 three quarters, 191. The end pixels lie beyond the outer texel centres and keep the
    // edge colour.
    const double want[4] = {0, 0.25, 0.75, 1.0};
    for (int x = 0; x < 4; ++x) {
        uint32_t v = uint32_t(std::lround(want[x] * 255));
        EXPECT_TRUE(Near(h.Pixel(x, 1), 0xFF000000u | v << 16 | v << 8 | v)) << x;
    }
}

TEST(RenderModePixels, XrgbTexturesSampleOpaque)
{
    RenderHarness h;
    // The stored top byte is 0, but X8R8G8B8 has no alpha channel, so the texel has to read as
    // opaque and arrive unchanged.
    auto tex = RenderHarness::MakeTexture(
        4, 4, [](int, int) -> uint32_t { return 0x00336699u; }, gfx::Format::X8R8G8B8);
    grBeginFrame();
    DrawTexturedQuad(RenderModes::Texture, 0, 0, 4, 4, tex.Get(), 0, 0, 1, 1);
    EXPECT_EQ(h.Pixel(1, 1), 0xFF336699u);
}

// The fast paths (1:1 row copies, single-colour spans) must give the very bytes of the general path.
TEST(RenderModePixels, RandomQuadsGiveTheSameBytesThroughFastAndGeneralPaths)
{
    RenderHarness h;
    auto tex = RenderHarness::MakeTexture(256, 256, [](int x, int y) -> uint32_t {
        // Alpha goes by blocks of 32 texels: a block is empty when its column plus row divides by
        // 3; otherwise odd columns are opaque and even ones vary. At (40, 0) it is 255, at (64, 0)
        // it is 448 & 255 = 192.
        uint32_t a = (x / 32 + y / 32) % 3 == 0 ? 0 : ((x / 32) % 2 ? 255 : uint32_t((x * 7 + y * 3) & 255));
        return a << 24 | uint32_t(x) << 16 | uint32_t(y) << 8 | uint32_t((x ^ y) & 255);
    });
    const uint32_t modes[] = {0x1E010202, 0x1E010204, 0x1E010404, 0x1E010303, 0x1E010301, 0x1F010201,
        0x1F010202, 0x1F010404, 0x1E010702, 0x1E010304};
    // Draws 300 random shapes and returns the 300 x 300 pixels read back. The generator is seeded
    // anew on each call, so the same seed repeats the same draws, and differences between two
    // calls come from the drawing path.
    auto frame = [&](unsigned seed) {
        std::mt19937 r(seed);
        grBeginFrame();
        for (int i = 0; i < 300; ++i) {
            int kind = int(r() % 5);
            uint32_t mode = modes[r() % (sizeof(modes) / sizeof(modes[0]))];
            // The remainder becomes an int before 20 is taken off, since the generator yields
            // unsigned values. Positions run from -20 to 279, so shapes also hang over the
            // screen's left and top edges.
            float x = float(int(r() % 300) - 20), y = float(int(r() % 300) - 20);
            int w = 1 + int(r() % 70), hh = 1 + int(r() % 70);
            int sx = int(r() % 200), sy = int(r() % 200);
            // Half of the shapes are plain white; the others get a random tint whose alpha is at
            // least 1, because its lowest bit is forced on.
            uint32_t color = (r() % 2) ? 0xFFFFFFFFu : (r() | 0x01000000u);
            uint32_t spec = (r() % 4) ? 0u : (r() & 0x00FFFFFFu);
            if (r() % 5 == 0) {
                // Left and top stay below 100 while right and bottom start at 150, so the
                // rectangle is never empty. C++ does not fix the order in which these arguments
                // draw from r, so compare frames from this lambda with each other, not with stored
                // pixels.
                grSetClipRect(
                    nullptr, int(r() % 100), int(r() % 100), 150 + int(r() % 150), 150 + int(r() % 150));
            }
            // With the source as large as the target, one texel maps to one pixel. Kind 1 breaks
            // the size match and kind 2 the whole-pixel position.
            float sw = float(w), sh = float(hh);
            if (kind == 1) { // scaled
                sw = float(1 + r() % 60);
                sh = float(1 + r() % 60);
            } else if (kind == 2) { // fractional position
                x += float(r() % 256) / 256.0f;
                y += float(r() % 256) / 256.0f;
            }
            if (kind == 3) {
                grFillRect(int(x), int(y), int(x) + w, int(y) + hh, PackedColor::FromArgb(color));
            } else if (kind == 4) { // a Gouraud strip, untextured
                float pts[16];
                PackedColor cols[8];
                // Four columns of two points: k / 2 is the column and k & 1 the row. For k = 5
                // that is column 2, bottom row, at x + 2w/3 and y + hh, each moved by up to 7
                // pixels.
                for (int k = 0; k < 8; ++k) {
                    pts[2 * k] = x + float(k / 2) * float(w) / 3.0f + float(r() % 8);
                    pts[2 * k + 1] = y + float(k & 1) * float(hh) + float(r() % 8);
                    cols[k] = PackedColor::FromArgb(r());
                }
                grDrawPolygon(mode, 8, pts, cols);
            } else {
                DrawTexturedQuad(mode, x, y, float(w), float(hh), tex.Get(), sx / 256.0f, sy / 256.0f,
                    (sx + sw) / 256.0f, (sy + sh) / 256.0f, color, spec);
            }
        }
        std::vector<uint32_t> pixels(300 * 300);
        for (int yy = 0; yy < 300; ++yy) {
            for (int xx = 0; xx < 300; ++xx) {
                pixels[size_t(yy) * 300 + xx] = h.Pixel(xx, yy);
            }
        }
        // The random clip stays set after the loop; putting the whole screen back keeps one
        // frame's last clip from influencing the next.
        grSetClipRect(nullptr, 0, 0, 1024, 768);
        grFlip();
        return pixels;
    };
    // For each seed the general path draws the reference once, before the fast paths are switched
    // on; the same frame is then drawn again at each kernel width and compared with it.
    for (unsigned seed = 1; seed <= 4; ++seed) {
        gfx::SetSoftwareFastPaths(false);
        std::vector<uint32_t> general = frame(seed);
        gfx::SetSoftwareFastPaths(true);
        AtEachKernelWidth([&](gfx::soft::KernelWidth width) {
            std::vector<uint32_t> fast = frame(seed);
            size_t diff = 0;
            for (size_t i = 0; i < fast.size(); ++i) {
                // The whole word is compared, alpha included and without tolerance, and each
                // unequal pixel adds 1.
                diff += fast[i] != general[i];
            }
            EXPECT_EQ(diff, 0u) << "seed " << seed << " " << KernelWidthName(width);
        });
    }
}

// Scaled, mirrored and rotated quads sample bilinearly; the sampling kernels must give the general
// path's bytes for every texture kind (alpha, no alpha, sizes that are not powers of two), every mode
// that draws a texture, tinted or not, whether the texels fall inside the texture or on its edges.
TEST(RenderModePixels, ScaledAndRotatedQuadsGiveTheSameBytesThroughFastAndGeneralPaths)
{
    RenderHarness h;
    auto pattern = [](int x, int y) -> uint32_t {
        // A quarter of the 16-texel blocks are empty. Elsewhere two of three 8-texel columns are
        // opaque and the third varies: at (24, 0) the alpha is 312 & 255 = 56.
        uint32_t a = (x / 16 + y / 16) % 4 == 0 ? 0 : ((x / 8) % 3 ? 255 : uint32_t((x * 13 + y * 5) & 255));
        // The remainder binds tighter than the shift, so each product is cut to a byte before it
        // moves into its channel and cannot spill into the next one: x = 100 gives 300 % 256 = 44.
        return a << 24 | uint32_t(x * 3) % 256 << 16 | uint32_t(y * 7) % 256 << 8 | uint32_t((x ^ y) & 255);
    };
    gfx::Ref<gfx::Texture> textures[]
        = {RenderHarness::MakeTexture(256, 256, pattern), RenderHarness::MakeTexture(100, 60, pattern),
            RenderHarness::MakeTexture(64, 64, pattern, gfx::Format::X8R8G8B8)};
    const uint32_t modes[]
        = {0x1E010202, 0x1E010204, 0x1E010404, 0x1F010201, 0x1F010202, 0x1F010204, 0x1F010401, 0x1F010404};
    constexpr int kSize = 400;
    auto frame = [&](unsigned seed) {
        std::mt19937 r(seed);
        // Values run from lo to just below hi in 100000 steps. They are derived directly from r
        // because the standard distributions may give different sequences in different libraries.
        auto uniform = [&](double lo, double hi) { return lo + (hi - lo) * double(r() % 100000) / 100000.0; };
        grBeginFrame();
        for (int i = 0; i < 200; ++i) {
            uint32_t mode = modes[r() % (sizeof(modes) / sizeof(modes[0]))];
            gfx::Texture* tex = textures[r() % 3].Get();
            uint32_t color = (r() % 3) ? (r() | 0x01000000u) : 0xFFFFFFFFu;
            // A quarter of the quads set a random, non-empty clip and three sixteenths go back to
            // the whole screen; the rest inherit whatever clip is in force.
            if (r() % 4 == 0) {
                grSetClipRect(
                    nullptr, int(r() % 150), int(r() % 150), 200 + int(r() % 200), 200 + int(r() % 200));
            } else if (r() % 4 == 0) {
                grSetClipRect(nullptr, 0, 0, 1024, 768);
            }
            // A texture rectangle that now and then runs past the texture's edges (clamped there).
            double u0 = uniform(-0.1, 0.9), v0 = uniform(-0.1, 0.9);
            // One quad in five is mirrored: with u0 = 0.3 and a span of 0.2, u1 becomes 0.1 and u
            // falls from left to right. v is never mirrored.
            double u1 = u0 + uniform(0.02, 0.4) * (r() % 5 ? 1 : -1), v1 = v0 + uniform(0.02, 0.4);
            double w = uniform(2, 160), hh = uniform(2, 160);
            double cx = uniform(-40, kSize + 40), cy = uniform(-40, kSize + 40);
            // A third of the quads get exactly 0.0, which is what makes the equality tests on
            // angle below dependable.
            double angle = r() % 3 == 0 ? 0.0 : uniform(-3.2, 3.2);
            double c = std::cos(angle), s = std::sin(angle);
            grSetRenderMode(mode, GR_RING_SINGLE);
            auto* v = static_cast<GrVertex*>(grLockVertices(GR_RING_SINGLE, 4, tex, nullptr));
            EXPECT_NE(v, nullptr);
            // ASSERT_NE cannot be used here, as it returns without a value and this lambda returns
            // the pixels. The break leaves the loop before the null pointer is written through.
            if (!v) {
                break;
            }
            // Strip order top-left, bottom-left, top-right, bottom-right.
            const double px[4] = {-0.5, -0.5, 0.5, 0.5}, py[4] = {-0.5, 0.5, -0.5, 0.5};
            for (int k = 0; k < 4; ++k) {
                // Each corner is scaled from the unit square, turned about the origin and then
                // moved to the centre. With angle 0 the first corner is (cx - w/2, cy - h/2), with
                // hh as h.
                double dx = px[k] * w, dy = py[k] * hh;
                float x = float(cx + dx * c - dy * s), y = float(cy + dx * s + dy * c);
                // The choice is made anew for each corner, and only for unrotated quads. Rounding
                // down and taking off 0.5 puts the edge on a pixel boundary: 10.7 becomes 9.5, so
                // pixel 10 is the first one covered.
                if (angle == 0.0 && r() % 2) { // whole pixels, as the blitters place unrotated quads
                    x = std::floor(x) - 0.5f;
                    y = std::floor(y) - 0.5f;
                }
                v[k] = GrVertex{
                    x, y, 0.5f, 0.5f, color, 0, float(px[k] < 0 ? u0 : u1), float(py[k] < 0 ? v0 : v1)};
            }
            // Some corners may have been rounded and others not, which would skew the rectangle.
            // Corner 0 therefore supplies the left x and the top y, corner 2 the right x and
            // corner 1 the bottom y.
            if (angle == 0.0) { // keep the rectangle's edges shared after rounding
                v[1].x = v[0].x;
                v[3].x = v[2].x;
                v[2].y = v[0].y;
                v[3].y = v[1].y;
            }
            grDrawVertices(GR_RING_SINGLE, 2, gfx::PrimitiveType::TriangleStrip);
        }
        std::vector<uint32_t> pixels(size_t(kSize) * kSize);
        for (int yy = 0; yy < kSize; ++yy) {
            for (int xx = 0; xx < kSize; ++xx) {
                pixels[size_t(yy) * kSize + xx] = h.Pixel(xx, yy);
            }
        }
        grSetClipRect(nullptr, 0, 0, 1024, 768);
        grFlip();
        return pixels;
    };
    for (unsigned seed = 1; seed <= 4; ++seed) {
        gfx::SetSoftwareFastPaths(false);
        std::vector<uint32_t> general = frame(seed);
        gfx::SetSoftwareFastPaths(true);
        AtEachKernelWidth([&](gfx::soft::KernelWidth width) {
            std::vector<uint32_t> fast = frame(seed);
            size_t diff = 0;
            for (size_t i = 0; i < fast.size(); ++i) {
                diff += fast[i] != general[i];
            }
            EXPECT_EQ(diff, 0u) << "seed " << seed << " " << KernelWidthName(width);
        });
    }
}
