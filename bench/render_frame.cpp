// A reference frame at 1024 x 768 drawn through our renderer, through SDL2's software renderer and,
// when available, through pixman; then fill rates of our rasterizer by kind of quad; then the particle
// effects beside the reference frame: a full emitter of 1000 particles and the won level's fireworks
// at their busiest, each emitted, moved and drawn.
//
// The frame: a full-screen background of 12 pieces of 256 x 256, 200 alpha sprites of 64 x 64,
// 2000 tinted glyphs of 16 x 16, 500 additive particles of 32 x 32, and the darkness and fog
// veils (each 78 strips of 208 vertices with an alpha per vertex).

#include "core/anim/AnimationManager.h"
#include "core/util/Random.h"
#include "effects/CascadeEffect.h"
#include "effects/FireWorks.h"
#include "effects/MersenneTwister.h"
#include "effects/MovingEffect.h"
#include "effects/ParticleSprite.h"
#include "effects/ParticleSystem.h"
#include "effects/SimpleEffect.h"
#include "effects/WeatherParticles.h"
#include "engine/render/Renderer.h"
#include "map/DrawContext.h"
#include "map/objects/fx/Birds.h"
#include "map/objects/fx/Flies.h"
#include "platform/gfx/SoftRaster.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#ifdef HAVE_PIXMAN
#include <pixman.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kW = 1024, kH = 768;
constexpr int kVeilCols = 104, kVeilRows = 78;

struct Lcg {
    uint32_t s = 12345;
    uint32_t Next()
    {
        s = s * 214013u + 2531011u;
        return (s >> 16) & 0x7FFF;
    }
    int Range(int n) { return static_cast<int>(Next() % static_cast<uint32_t>(n)); }
};

struct Image {
    int w = 0, h = 0;
    std::vector<uint32_t> px; // straight ARGB
};

struct Blit {
    int x, y, sx, sy, size;
    uint32_t color;
};

struct Scene {
    Image bg[12];
    Image sprites, glyphs, particles;
    std::vector<Blit> spriteBlits, glyphBlits, particleBlits;
    std::vector<uint8_t> darkAlpha, fogAlpha; // (kVeilRows + 1) x kVeilCols vertex alphas
};

Scene MakeScene()
{
    Scene s;
    Lcg r;
    for (int i = 0; i < 12; ++i) {
        s.bg[i].w = s.bg[i].h = 256;
        s.bg[i].px.resize(256 * 256);
        for (int y = 0; y < 256; ++y) {
            for (int x = 0; x < 256; ++x) {
                s.bg[i].px[y * 256 + x] = 0xFF000000u | uint32_t((x + i * 20) & 255) << 16
                    | uint32_t((y * 3) & 255) << 8 | uint32_t(i * 17);
            }
        }
    }
    auto page = [](Image& img, int cell, double softness) {
        img.w = img.h = 256;
        img.px.resize(256 * 256);
        for (int y = 0; y < 256; ++y) {
            for (int x = 0; x < 256; ++x) {
                double cx = (x % cell) + 0.5 - cell / 2.0, cy = (y % cell) + 0.5 - cell / 2.0;
                double d = std::sqrt(cx * cx + cy * cy) / (cell / 2.0);
                double a = d >= 1 ? 0 : (d < 1 - softness ? 1 : (1 - d) / softness);
                uint32_t al = uint32_t(std::lround(a * 255));
                img.px[y * 256 + x]
                    = al << 24 | uint32_t(x) << 16 | uint32_t(y) << 8 | uint32_t((x ^ y) & 255);
            }
        }
    };
    page(s.sprites, 64, 0.2);
    page(s.glyphs, 16, 0.5);
    page(s.particles, 32, 1.0);
    for (int i = 0; i < 200; ++i) {
        s.spriteBlits.push_back(
            {r.Range(kW - 64), r.Range(kH - 64), 64 * r.Range(4), 64 * r.Range(4), 64, 0xFFFFFFFFu});
    }
    for (int i = 0; i < 2000; ++i) {
        uint32_t c = 0xFF000000u | uint32_t(r.Range(256)) << 16 | uint32_t(r.Range(256)) << 8
            | uint32_t(r.Range(256));
        s.glyphBlits.push_back(
            {r.Range(kW - 16), r.Range(kH - 16), 16 * r.Range(16), 16 * r.Range(16), 16, c});
    }
    for (int i = 0; i < 500; ++i) {
        uint32_t c = uint32_t(128 + r.Range(128)) << 24 | uint32_t(r.Range(256)) << 16 | 0x8000u | 0x40u;
        s.particleBlits.push_back(
            {r.Range(kW - 32), r.Range(kH - 32), 32 * r.Range(8), 32 * r.Range(8), 32, c});
    }
    s.darkAlpha.resize((kVeilRows + 1) * kVeilCols);
    s.fogAlpha.resize((kVeilRows + 1) * kVeilCols);
    for (int j = 0; j <= kVeilRows; ++j) {
        for (int i = 0; i < kVeilCols; ++i) {
            s.darkAlpha[j * kVeilCols + i] = uint8_t(std::min(255, (i * 5 + j * 3) % 300));
            s.fogAlpha[j * kVeilCols + i] = uint8_t(((i * 7) ^ (j * 11)) & 255);
        }
    }
    return s;
}

const Scene& TheScene()
{
    static Scene s = MakeScene();
    return s;
}

double VeilX(int i)
{
    return i * double(kW) / (kVeilCols - 1);
}
double VeilY(int j)
{
    return j * double(kH) / kVeilRows;
}

// --- our renderer ---
//
// Each primitive as the game draws it: quads of two triangles through the rings (the background and
// the sprites with their texels as they are, the glyphs tinted by a vertex colour, the particles
// tinted and added weighed by their alpha), each veil 78 strips of two triangles per cell with the
// alpha interpolated across each triangle.

struct Ours {
    gfx::Ref<gfx::Texture> bg[12], sprites, glyphs, particles;
    bool ok = false;

    static gfx::Ref<gfx::Texture> Upload(const Image& img, const TextureFormat& f)
    {
        gfx::Ref<gfx::Texture> t = grCreateTexture(img.w, img.h, f);
        gfx::LockedRect lr;
        if (!t || !t->LockRect(lr, 0)) {
            return nullptr;
        }
        for (int y = 0; y < img.h; ++y) {
            std::copy_n(img.px.data() + y * img.w, img.w,
                reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(lr.bits) + y * lr.pitch));
        }
        t->UnlockRect();
        return t;
    }

    Ours()
    {
        static bool inited = false;
        if (!inited) {
            GrShellHooks hooks;
            hooks.headless = [] { return true; };
            hooks.gameWindow = []() -> SDL_Window* { return nullptr; };
            grSetShellHooks(hooks);
            inited = grInit(kW, kH, 32, 0, nullptr) == 0;
        }
        if (!inited) {
            return;
        }
        const Scene& s = TheScene();
        for (int i = 0; i < 12; ++i) {
            bg[i] = Upload(s.bg[i], fmtColor);
        }
        sprites = Upload(s.sprites, fmtAlpha);
        glyphs = Upload(s.glyphs, fmtAlpha);
        particles = Upload(s.particles, fmtAlpha);
        ok = true;
    }
};

void Quad(RenderMode mode, gfx::Texture* t, float x, float y, float w, float h, float sx, float sy, float sw,
    float sh, uint32_t color)
{
    grSetRenderMode(mode, GR_RING_SINGLE);
    auto* v = static_cast<GrVertex*>(grLockVertices(GR_RING_SINGLE, 4, t, nullptr));
    if (!v) {
        return;
    }
    float u0 = sx / 256.0f, v0 = sy / 256.0f, u1 = (sx + sw) / 256.0f, v1 = (sy + sh) / 256.0f;
    v[0] = GrVertex{x - 0.5f, y - 0.5f, 0.5f, 0.5f, color, 0, u0, v0};
    v[1] = GrVertex{x - 0.5f, y + h - 0.5f, 0.5f, 0.5f, color, 0, u0, v1};
    v[2] = GrVertex{x + w - 0.5f, y - 0.5f, 0.5f, 0.5f, color, 0, u1, v0};
    v[3] = GrVertex{x + w - 0.5f, y + h - 0.5f, 0.5f, 0.5f, color, 0, u1, v1};
    grDrawVertices(GR_RING_SINGLE, 2, gfx::PrimitiveType::TriangleStrip);
}

void Veil(const std::vector<uint8_t>& alpha, uint32_t rgb)
{
    float pts[2 * 2 * kVeilCols];
    PackedColor cols[2 * kVeilCols];
    for (int j = 0; j < kVeilRows; ++j) {
        for (int i = 0; i < kVeilCols; ++i) {
            for (int k = 0; k < 2; ++k) {
                int n = 2 * i + k;
                pts[2 * n] = float(VeilX(i)) - 0.5f;
                pts[2 * n + 1] = float(VeilY(j + k)) - 0.5f;
                cols[n] = PackedColor::FromArgb(uint32_t(alpha[(j + k) * kVeilCols + i]) << 24 | rgb);
            }
        }
        grDrawPolygon(RenderModes::Tinted, 2 * kVeilCols, pts, cols);
    }
}

// The frame's parts in drawing order, so a profile can be split by part (BM_FramePart).
enum FramePart { kPartClear, kPartBackground, kPartSprites, kPartGlyphs, kPartParticles, kPartVeils, kParts };

void OurPart(const Ours& o, int part)
{
    const Scene& s = TheScene();
    switch (part) {
    case kPartBackground:
        for (int i = 0; i < 12; ++i) {
            Quad(RenderModes::Texture, o.bg[i].Get(), float((i % 4) * 256), float((i / 4) * 256), 256, 256, 0,
                0, 256, 256, 0xFFFFFFFFu);
        }
        break;
    case kPartSprites:
        for (const Blit& b : s.spriteBlits) {
            Quad(RenderModes::Texture, o.sprites.Get(), float(b.x), float(b.y), 64, 64, float(b.sx),
                float(b.sy), 64, 64, b.color);
        }
        break;
    case kPartGlyphs:
        for (const Blit& b : s.glyphBlits) {
            Quad(RenderModes::Tinted, o.glyphs.Get(), float(b.x), float(b.y), 16, 16, float(b.sx),
                float(b.sy), 16, 16, b.color);
        }
        break;
    case kPartParticles:
        for (const Blit& b : s.particleBlits) {
            Quad(RenderModes::AddTinted, o.particles.Get(), float(b.x), float(b.y), 32, 32, float(b.sx),
                float(b.sy), 32, 32, b.color);
        }
        break;
    case kPartVeils:
        Veil(s.darkAlpha, 0x000000u);
        Veil(s.fogAlpha, 0xFFFFFFu);
        break;
    default:
        break;
    }
}

void OurFrame(const Ours& o)
{
    grBeginFrame();
    for (int part = kPartBackground; part < kParts; ++part) {
        OurPart(o, part);
    }
    grFlip();
}

// --- SDL2's software renderer ---
//
// The same images and blends through SDL_RenderCopy with colour and alpha modulation, and each veil as
// 78 strips of triangles through SDL_RenderGeometry.

struct Sdl {
    SDL_Surface* target = nullptr;
    SDL_Renderer* r = nullptr;
    SDL_Texture *bg[12] = {}, *sprites = nullptr, *glyphs = nullptr, *particles = nullptr;

    SDL_Texture* Upload(const Image& img, SDL_BlendMode mode, Uint32 format = SDL_PIXELFORMAT_ARGB8888)
    {
        SDL_Texture* t = SDL_CreateTexture(r, format, SDL_TEXTUREACCESS_STATIC, img.w, img.h);
        SDL_UpdateTexture(t, nullptr, img.px.data(), img.w * 4);
        SDL_SetTextureBlendMode(t, mode);
        return t;
    }

    Sdl()
    {
        target = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
        r = target ? SDL_CreateSoftwareRenderer(target) : nullptr;
        if (!r) {
            return;
        }
        const Scene& s = TheScene();
        // The background has no alpha, as ours (X8R8G8B8) and pixman's (x8r8g8b8) have none: SDL
        // copies it instead of blending texels it cannot know are opaque.
        for (int i = 0; i < 12; ++i) {
            bg[i] = Upload(s.bg[i], SDL_BLENDMODE_NONE, SDL_PIXELFORMAT_RGB888);
        }
        sprites = Upload(s.sprites, SDL_BLENDMODE_BLEND);
        glyphs = Upload(s.glyphs, SDL_BLENDMODE_BLEND);
        particles = Upload(s.particles, SDL_BLENDMODE_ADD);
    }
    ~Sdl()
    {
        if (r) {
            SDL_DestroyRenderer(r);
        }
        if (target) {
            SDL_FreeSurface(target);
        }
    }
};

void SdlVeil(SDL_Renderer* r, const std::vector<uint8_t>& alpha, uint8_t c)
{
    std::vector<SDL_Vertex> v(2 * kVeilCols);
    std::vector<int> idx;
    for (int i = 0; i + 1 < kVeilCols; ++i) {
        int a = 2 * i;
        idx.insert(idx.end(), {a, a + 1, a + 2, a + 1, a + 2, a + 3});
    }
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    for (int j = 0; j < kVeilRows; ++j) {
        for (int i = 0; i < kVeilCols; ++i) {
            for (int k = 0; k < 2; ++k) {
                SDL_Vertex& e = v[2 * i + k];
                e.position = SDL_FPoint{float(VeilX(i)), float(VeilY(j + k))};
                e.color = SDL_Color{c, c, c, alpha[(j + k) * kVeilCols + i]};
                e.tex_coord = SDL_FPoint{0, 0};
            }
        }
        SDL_RenderGeometry(r, nullptr, v.data(), int(v.size()), idx.data(), int(idx.size()));
    }
}

void SdlFrame(Sdl& g)
{
    const Scene& s = TheScene();
    SDL_SetRenderDrawColor(g.r, 0, 0, 0, 255);
    SDL_RenderClear(g.r);
    for (int i = 0; i < 12; ++i) {
        SDL_Rect d{(i % 4) * 256, (i / 4) * 256, 256, 256};
        SDL_RenderCopy(g.r, g.bg[i], nullptr, &d);
    }
    for (const Blit& b : s.spriteBlits) {
        SDL_Rect src{b.sx, b.sy, 64, 64}, d{b.x, b.y, 64, 64};
        SDL_RenderCopy(g.r, g.sprites, &src, &d);
    }
    for (const Blit& b : s.glyphBlits) {
        SDL_SetTextureColorMod(g.glyphs, uint8_t(b.color >> 16), uint8_t(b.color >> 8), uint8_t(b.color));
        SDL_SetTextureAlphaMod(g.glyphs, uint8_t(b.color >> 24));
        SDL_Rect src{b.sx, b.sy, 16, 16}, d{b.x, b.y, 16, 16};
        SDL_RenderCopy(g.r, g.glyphs, &src, &d);
    }
    for (const Blit& b : s.particleBlits) {
        SDL_SetTextureColorMod(g.particles, uint8_t(b.color >> 16), uint8_t(b.color >> 8), uint8_t(b.color));
        SDL_SetTextureAlphaMod(g.particles, uint8_t(b.color >> 24));
        SDL_Rect src{b.sx, b.sy, 32, 32}, d{b.x, b.y, 32, 32};
        SDL_RenderCopy(g.r, g.particles, &src, &d);
    }
    SdlVeil(g.r, s.darkAlpha, 0);
    SdlVeil(g.r, s.fogAlpha, 255);
    SDL_RenderPresent(g.r);
}

#ifdef HAVE_PIXMAN
// --- pixman ---
//
// Each primitive the way a pixman user draws it fastest, premultiplied and with every image and
// solid made before the frame (ours too has nothing to allocate while drawing):
// - the background: x8r8g8b8 images composited OVER, which pixman turns into copies;
// - the sprites: a8r8g8b8 images OVER;
// - the tinted glyphs: a solid of the glyph's colour OVER through the glyph's a8 coverage, as text
//   is drawn with pixman (ours multiplies the glyph's texels by the colour, which for the white
//   glyphs of a font is the same picture);
// - the particles: a solid of the tint ADDed through the particle's a8 coverage (ours multiplies the
//   texels by the tint and adds them weighed by their alpha);
// - each veil: one composite of its vertex alphas as an a8r8g8b8 grid of the veil's colour, scaled
//   bilinearly to the screen and OVER (ours draws 78 strips of two triangles per cell with the alpha
//   interpolated across each triangle).

struct Pix {
    std::vector<uint32_t> dstBits = std::vector<uint32_t>(size_t(kW) * kH);
    std::vector<std::vector<uint32_t>> store;
    std::vector<std::vector<uint8_t>> coverage;
    pixman_image_t* dst = nullptr;
    pixman_image_t *bg[12] = {}, *sprites = nullptr, *glyphs = nullptr, *particles = nullptr;
    pixman_image_t *dark = nullptr, *fog = nullptr;
    std::vector<pixman_image_t*> glyphTints, particleTints;

    pixman_image_t* Premultiplied(const Image& img, pixman_format_code_t f)
    {
        store.emplace_back(img.px.size());
        std::vector<uint32_t>& p = store.back();
        for (size_t i = 0; i < p.size(); ++i) {
            uint32_t c = img.px[i], a = c >> 24;
            auto m = [&](int sh) { return ((((c >> sh) & 255) * a + 127) / 255) << sh; };
            p[i] = a << 24 | m(16) | m(8) | m(0);
        }
        return pixman_image_create_bits(f, img.w, img.h, p.data(), img.w * 4);
    }

    // The image's alpha as an a8 image (its width is a multiple of 4, so rows need no padding).
    pixman_image_t* Coverage(const Image& img)
    {
        coverage.emplace_back(img.px.size());
        std::vector<uint8_t>& a = coverage.back();
        for (size_t i = 0; i < a.size(); ++i) {
            a[i] = uint8_t(img.px[i] >> 24);
        }
        return pixman_image_create_bits(
            PIXMAN_a8, img.w, img.h, reinterpret_cast<uint32_t*>(a.data()), img.w);
    }

    // The veil's vertex alphas as a premultiplied grid of its colour (one texel per vertex), mapped
    // so that vertex (i, j) lands on (VeilX(i), VeilY(j)) and filtered bilinearly between them.
    pixman_image_t* Grid(const std::vector<uint8_t>& alpha, uint32_t rgb)
    {
        store.emplace_back(alpha.size());
        std::vector<uint32_t>& p = store.back();
        for (size_t i = 0; i < p.size(); ++i) {
            uint32_t a = alpha[i];
            auto m = [&](int sh) { return ((((rgb >> sh) & 255) * a + 127) / 255) << sh; };
            p[i] = a << 24 | m(16) | m(8) | m(0);
        }
        pixman_image_t* g
            = pixman_image_create_bits(PIXMAN_a8r8g8b8, kVeilCols, kVeilRows + 1, p.data(), kVeilCols * 4);
        // Destination pixel centre x + 0.5 samples the grid at x (cols - 1) / W + 0.5, texel centres
        // being at i + 0.5.
        double sx = double(kVeilCols - 1) / kW, sy = double(kVeilRows) / kH;
        pixman_transform_t t;
        pixman_transform_init_scale(&t, pixman_double_to_fixed(sx), pixman_double_to_fixed(sy));
        pixman_transform_translate(
            &t, nullptr, pixman_double_to_fixed(0.5 - 0.5 * sx), pixman_double_to_fixed(0.5 - 0.5 * sy));
        pixman_image_set_transform(g, &t);
        pixman_image_set_filter(g, PIXMAN_FILTER_BILINEAR, nullptr, 0);
        pixman_image_set_repeat(g, PIXMAN_REPEAT_PAD);
        return g;
    }

    static pixman_image_t* Solid(uint32_t argb)
    {
        uint32_t a = argb >> 24;
        auto ch = [&](int sh) { return uint16_t((((argb >> sh) & 255) * a + 127) / 255 * 257); };
        pixman_color_t c{ch(16), ch(8), ch(0), uint16_t(a * 257)};
        return pixman_image_create_solid_fill(&c);
    }

    Pix()
    {
        const Scene& s = TheScene();
        dst = pixman_image_create_bits(PIXMAN_a8r8g8b8, kW, kH, dstBits.data(), kW * 4);
        for (int i = 0; i < 12; ++i) {
            bg[i] = Premultiplied(s.bg[i], PIXMAN_x8r8g8b8);
        }
        sprites = Premultiplied(s.sprites, PIXMAN_a8r8g8b8);
        glyphs = Coverage(s.glyphs);
        particles = Coverage(s.particles);
        for (const Blit& b : s.glyphBlits) {
            glyphTints.push_back(Solid(b.color));
        }
        for (const Blit& b : s.particleBlits) {
            particleTints.push_back(Solid(b.color));
        }
        dark = Grid(s.darkAlpha, 0x000000u);
        fog = Grid(s.fogAlpha, 0xFFFFFFu);
    }
    ~Pix()
    {
        for (pixman_image_t* i : {dst, sprites, glyphs, particles, dark, fog}) {
            pixman_image_unref(i);
        }
        for (pixman_image_t* i : bg) {
            pixman_image_unref(i);
        }
        for (auto* list : {&glyphTints, &particleTints}) {
            for (pixman_image_t* i : *list) {
                pixman_image_unref(i);
            }
        }
    }
};

void PixFrame(Pix& p)
{
    const Scene& s = TheScene();
    std::fill(p.dstBits.begin(), p.dstBits.end(), 0xFF000000u);
    for (int i = 0; i < 12; ++i) {
        pixman_image_composite32(
            PIXMAN_OP_OVER, p.bg[i], nullptr, p.dst, 0, 0, 0, 0, (i % 4) * 256, (i / 4) * 256, 256, 256);
    }
    for (const Blit& b : s.spriteBlits) {
        pixman_image_composite32(
            PIXMAN_OP_OVER, p.sprites, nullptr, p.dst, b.sx, b.sy, 0, 0, b.x, b.y, 64, 64);
    }
    for (size_t i = 0; i < s.glyphBlits.size(); ++i) {
        const Blit& b = s.glyphBlits[i];
        pixman_image_composite32(
            PIXMAN_OP_OVER, p.glyphTints[i], p.glyphs, p.dst, 0, 0, b.sx, b.sy, b.x, b.y, 16, 16);
    }
    for (size_t i = 0; i < s.particleBlits.size(); ++i) {
        const Blit& b = s.particleBlits[i];
        pixman_image_composite32(
            PIXMAN_OP_ADD, p.particleTints[i], p.particles, p.dst, 0, 0, b.sx, b.sy, b.x, b.y, 32, 32);
    }
    pixman_image_composite32(PIXMAN_OP_OVER, p.dark, nullptr, p.dst, 0, 0, 0, 0, 0, 0, kW, kH);
    pixman_image_composite32(PIXMAN_OP_OVER, p.fog, nullptr, p.dst, 0, 0, 0, 0, 0, 0, kW, kH);
}
#endif

// The thread's processor time: all three draw on this thread alone, and on a shared machine the
// wall clock also counts the time the thread waited for a core.
double ThreadMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

template <class F> double TimeMs(F&& frame)
{
    double a = ThreadMs();
    frame();
    return ThreadMs() - a;
}

double Median(std::vector<double> t)
{
    if (t.empty()) {
        return 0;
    }
    std::sort(t.begin(), t.end());
    return t[t.size() / 2];
}

void BM_FrameOurs(benchmark::State& state)
{
    Ours o;
    if (!o.ok) {
        state.SkipWithError("no renderer");
        return;
    }
    for (auto _ : state) {
        OurFrame(o);
    }
}
BENCHMARK(BM_FrameOurs)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_FrameSdlSoftware(benchmark::State& state)
{
    Sdl g;
    if (!g.r) {
        state.SkipWithError("no SDL software renderer");
        return;
    }
    for (auto _ : state) {
        SdlFrame(g);
    }
}
BENCHMARK(BM_FrameSdlSoftware)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

#ifdef HAVE_PIXMAN
void BM_FramePixman(benchmark::State& state)
{
    Pix p;
    for (auto _ : state) {
        PixFrame(p);
        benchmark::DoNotOptimize(p.dstBits.data());
    }
}
BENCHMARK(BM_FramePixman)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
#endif

// The kernels capped at one width for a benchmark's run, the cap lifted at its end; a width the
// processor has not skips the benchmark.
class OneKernelWidth {
public:
    OneKernelWidth(benchmark::State& state, gfx::soft::KernelWidth width)
        : here_(gfx::soft::KernelWidthsHere())
        , ok_(std::find(here_.begin(), here_.end(), width) != here_.end())
    {
        if (!ok_) {
            state.SkipWithError("the processor has not this width");
            return;
        }
        gfx::soft::LimitKernelWidth(width);
    }
    ~OneKernelWidth()
    {
        if (ok_) {
            gfx::soft::LimitKernelWidth(here_.back());
        }
    }
    OneKernelWidth(const OneKernelWidth&) = delete;
    OneKernelWidth& operator=(const OneKernelWidth&) = delete;
    bool Ok() const { return ok_; }

private:
    std::vector<gfx::soft::KernelWidth> here_;
    bool ok_;
};

// One part of our frame over the clear (part 0: the clear alone), to see where the frame's time goes;
// the second argument is the kernel width (KernelWidth's value), for profiles of one width's kernels.
void BM_FramePart(benchmark::State& state)
{
    Ours o;
    if (!o.ok) {
        state.SkipWithError("no renderer");
        return;
    }
    const auto width = static_cast<gfx::soft::KernelWidth>(state.range(1));
    const OneKernelWidth capped(state, width);
    if (!capped.Ok()) {
        return;
    }
    static const char* const names[kParts]
        = {"clear", "background", "sprites", "glyphs", "particles", "veils"};
    int part = static_cast<int>(state.range(0));
    state.SetLabel(std::string(names[part]) + " at " + gfx::soft::KernelWidthName(width));
    for (auto _ : state) {
        grBeginFrame();
        OurPart(o, part);
        grFlip();
    }
}
BENCHMARK(BM_FramePart)
    ->ArgsProduct({benchmark::CreateDenseRange(0, kParts - 1, 1), {0, 1, 2}})
    ->Unit(benchmark::kMillisecond);

// A wider width's median more than this much above the narrower one's is reported slower: less is
// within what two medians of one run differ by on a quiet machine.
constexpr double kSlowerThanNarrower = 1.03;

// The line that names what a wider width draws more slowly than the width below it, so that a
// regression shows in one run; empty after the colon when nothing is.
void PrintSlowerThanNarrower(const std::vector<std::string>& slower)
{
    std::string line;
    for (const std::string& s : slower) {
        line += (line.empty() ? " " : ", ") + s;
    }
    std::printf("slower than the narrower width:%s\n", line.c_str());
}

// The parts of the frame (background, sprites, glyphs, particles, veils) with the kernels of each
// vector width the processor has, alternating frame by frame so that the machine's load weighs on
// every width alike: medians, each width's time as a ratio of the SSE2 kernels', and the parts a
// width draws more slowly than the width below it.
void BM_FramePartsByWidth(benchmark::State& state)
{
    using gfx::soft::KernelWidth;
    Ours o;
    if (!o.ok) {
        state.SkipWithError("no renderer");
        return;
    }
    const std::vector<KernelWidth> widths = gfx::soft::KernelWidthsHere();
    static const char* const names[kParts]
        = {"clear", "background", "sprites", "glyphs", "particles", "veils"};
    std::vector<double> t[3][kParts];
    // Each round starts at the next width, so that each width follows each other one as often: a
    // part's time depends on what the frame before left in the caches (the background, first after
    // the clear, ran 1.1-1.2x slower after the SSE2 frame with the very same copy kernel).
    size_t round = 0;
    for (auto _ : state) {
        for (size_t n = 0; n < widths.size(); ++n) {
            const KernelWidth w = widths[(round + n) % widths.size()];
            gfx::soft::LimitKernelWidth(w);
            grBeginFrame();
            for (int part = kPartBackground; part < kParts; ++part) {
                double a = ThreadMs();
                OurPart(o, part);
                t[static_cast<int>(w)][part].push_back(ThreadMs() - a);
            }
            grFlip();
        }
        ++round;
    }
    gfx::soft::LimitKernelWidth(widths.back());
    std::vector<std::string> slower;
    for (size_t i = 0; i < widths.size(); ++i) {
        const KernelWidth w = widths[i];
        const int k = static_cast<int>(w);
        const std::string name = gfx::soft::KernelWidthName(w);
        for (int part = kPartBackground; part < kParts; ++part) {
            const double ms = Median(t[k][part]), base = Median(t[0][part]);
            state.counters[std::string(names[part]) + "_" + name] = ms;
            if (k > 0 && base > 0) {
                state.counters[std::string(names[part]) + "_" + name + "_vs_SSE2"] = ms / base;
            }
            if (i > 0) {
                const double narrower = Median(t[static_cast<int>(widths[i - 1])][part]);
                if (narrower > 0 && ms > narrower * kSlowerThanNarrower) {
                    char text[96];
                    std::snprintf(text, sizeof text, "%s at %s (%.2fx %s)", names[part], name.c_str(),
                        ms / narrower, gfx::soft::KernelWidthName(widths[i - 1]));
                    slower.push_back(text);
                }
            }
        }
    }
    std::printf("frame parts by width:\n");
    PrintSlowerThanNarrower(slower);
}
BENCHMARK(BM_FramePartsByWidth)->Unit(benchmark::kMillisecond);

// Each part timed inside whole frames (the clear, the parts, the flip), medians over the frames: the
// parts alone run with their textures and the target left warm by the part before, which a whole
// frame does not give them.
void BM_FramePartsInFrame(benchmark::State& state)
{
    Ours o;
    if (!o.ok) {
        state.SkipWithError("no renderer");
        return;
    }
    static const char* const names[kParts + 1]
        = {"clear", "background", "sprites", "glyphs", "particles", "veils", "flip"};
    std::vector<double> t[kParts + 1];
    for (auto _ : state) {
        double a = ThreadMs();
        grBeginFrame();
        double b = ThreadMs();
        t[kPartClear].push_back(b - a);
        for (int part = kPartBackground; part < kParts; ++part) {
            OurPart(o, part);
            double c = ThreadMs();
            t[part].push_back(c - b);
            b = c;
        }
        grFlip();
        t[kParts].push_back(ThreadMs() - b);
    }
    double sum = 0;
    for (int part = 0; part <= kParts; ++part) {
        double ms = Median(t[part]);
        sum += ms;
        state.counters[names[part]] = ms;
    }
    state.counters["sum_of_medians"] = sum;
}
BENCHMARK(BM_FramePartsInFrame)->Unit(benchmark::kMillisecond);

// Medians of the three in one run, ours at each kernel width the processor has, and the ratios the
// targets are stated in (ours at most 0.4 of pixman's frame, 0.5 at SSE2, SDL's at least 15 times ours), so
// that a reader on any machine sees where each width stands.
void BM_FrameRatios(benchmark::State& state)
{
    using gfx::soft::KernelWidth;
    Ours o;
    Sdl g;
    if (!o.ok || !g.r) {
        state.SkipWithError("no renderer");
        return;
    }
    const std::vector<KernelWidth> widths = gfx::soft::KernelWidthsHere();
    double ours[3] = {}, sdl = 0, pix = 0;
    for (auto _ : state) {
#ifdef HAVE_PIXMAN
        Pix p;
#endif
        // Interleaved, so a change in the machine's load weighs on all alike.
        std::vector<double> tOurs[3], tSdl, tPix;
        for (int i = 0; i < 21; ++i) {
            for (KernelWidth w : widths) {
                gfx::soft::LimitKernelWidth(w);
                tOurs[static_cast<int>(w)].push_back(TimeMs([&] { OurFrame(o); }));
            }
            gfx::soft::LimitKernelWidth(widths.back());
            if (i % 3 == 1) {
                tSdl.push_back(TimeMs([&] { SdlFrame(g); }));
            }
#ifdef HAVE_PIXMAN
            tPix.push_back(TimeMs([&] { PixFrame(p); }));
#endif
        }
        for (KernelWidth w : widths) {
            ours[static_cast<int>(w)] = Median(tOurs[static_cast<int>(w)]);
        }
        sdl = Median(tSdl);
        pix = Median(tPix);
    }
    state.counters["sdl_ms"] = sdl;
#ifdef HAVE_PIXMAN
    state.counters["pixman_ms"] = pix;
#endif
    std::printf("median frame: SDL software %.3f ms, pixman %.3f ms\n", sdl, pix);
    for (KernelWidth w : widths) {
        const double ms = ours[static_cast<int>(w)];
        const std::string name = gfx::soft::KernelWidthName(w);
        state.counters["ours_ms_" + name] = ms;
        state.counters["sdl_over_ours_" + name] = ms > 0 ? sdl / ms : 0;
#ifdef HAVE_PIXMAN
        state.counters["ours_over_pixman_" + name] = pix > 0 ? ms / pix : 0;
#endif
        // The 128-bit width runs on the slowest processors and is held to less.
        const double goal = w == KernelWidth::Sse2 ? 0.5 : 0.4;
        std::printf("  ours at %s: %.3f ms, %.2fx pixman (goal at most %.2f), SDL %.1fx ours (goal at least "
                    "15)\n",
            name.c_str(), ms, pix > 0 ? ms / pix : 0.0, goal, ms > 0 ? sdl / ms : 0.0);
    }
}
BENCHMARK(BM_FrameRatios)->Unit(benchmark::kMillisecond)->Iterations(1);

// --- fill rates ---

// The 200 draws of one fill-rate frame of that kind; returns the pixels drawn.
double FillDraws(const Ours& o, int kind)
{
    double frame = 0;
    for (int i = 0; i < 200; ++i) {
        float x = float((i * 37) % 900), y = float((i * 53) % 640);
        switch (kind) {
        case 0: // 1:1 blit with alpha
            Quad(RenderModes::Texture, o.sprites.Get(), x, y, 64, 64, 0, 0, 64, 64, 0xFFFFFFFFu);
            frame += 64 * 64;
            break;
        case 1: // scaled 64 -> 100, tinted
            Quad(RenderModes::Tinted, o.sprites.Get(), x, y, 100, 100, 0, 0, 64, 64, 0xFFC08040u);
            frame += 100 * 100;
            break;
        case 4: // scaled 64 -> 100, texels as they are (pixman's row below draws the same)
            Quad(RenderModes::Texture, o.sprites.Get(), x, y, 100, 100, 0, 0, 64, 64, 0xFFFFFFFFu);
            frame += 100 * 100;
            break;
        case 2: { // rotated by 30 degrees
            grSetRenderMode(RenderModes::Texture, GR_RING_SINGLE);
            auto* v = static_cast<GrVertex*>(grLockVertices(GR_RING_SINGLE, 4, o.sprites.Get(), nullptr));
            float c = std::cos(0.5236f), s = std::sin(0.5236f);
            const float px[4] = {0, 0, 64, 64}, py[4] = {0, 64, 0, 64};
            for (int k = 0; k < 4; ++k) {
                float dx = px[k] - 32, dy = py[k] - 32;
                v[k] = GrVertex{x + 40 + dx * c - dy * s, y + 40 + dx * s + dy * c, 0.5f, 0.5f, 0xFFFFFFFFu,
                    0, px[k] / 256.0f, py[k] / 256.0f};
            }
            grDrawVertices(GR_RING_SINGLE, 2, gfx::PrimitiveType::TriangleStrip);
            frame += 64 * 64;
            break;
        }
        case 3: { // untextured Gouraud strip, 10 rows of 1024
            if (i >= 20) {
                break;
            }
            float pts[2 * 2 * kVeilCols];
            PackedColor cols[2 * kVeilCols];
            for (int k = 0; k < 2 * kVeilCols; ++k) {
                pts[2 * k] = float(VeilX(k / 2)) - 0.5f;
                pts[2 * k + 1] = float(i * 30 + (k & 1) * 10) - 0.5f;
                cols[k] = PackedColor::FromArgb(uint32_t((k * 13) & 255) << 24);
            }
            grDrawPolygon(RenderModes::Tinted, 2 * kVeilCols, pts, cols);
            frame += 1024 * 10;
            break;
        }
        }
    }
    return frame;
}

void FillRate(benchmark::State& state, int kind)
{
    Ours o;
    if (!o.ok) {
        state.SkipWithError("no renderer");
        return;
    }
    double pixels = 0;
    for (auto _ : state) {
        grBeginFrame();
        pixels += FillDraws(o, kind);
        grFlip();
    }
    state.counters["Mpix_per_s"] = benchmark::Counter(pixels / 1e6, benchmark::Counter::kIsRate);
}

void BM_Fill1to1(benchmark::State& s)
{
    FillRate(s, 0);
}
void BM_FillScaled(benchmark::State& s)
{
    FillRate(s, 1);
}
void BM_FillRotated(benchmark::State& s)
{
    FillRate(s, 2);
}

// The rotated fill at one kernel width (the argument, KernelWidth's value), alone in the run: for
// profiles of one width's quad kernel.
void BM_FillRotatedAtWidth(benchmark::State& s)
{
    const auto width = static_cast<gfx::soft::KernelWidth>(s.range(0));
    const OneKernelWidth capped(s, width);
    if (!capped.Ok()) {
        return;
    }
    s.SetLabel(gfx::soft::KernelWidthName(width));
    FillRate(s, 2);
}
void BM_FillUntexturedStrips(benchmark::State& s)
{
    FillRate(s, 3);
}
void BM_FillScaledPlain(benchmark::State& s)
{
    FillRate(s, 4);
}

#ifdef HAVE_PIXMAN
// pixman's bilinear scaled OVER of the same 200 sprites, 64 -> 100.
struct PixScaled {
    Pix p;
    pixman_image_t* sprite = nullptr;

    PixScaled()
    {
        sprite
            = pixman_image_create_bits(PIXMAN_a8r8g8b8, 256, 256, pixman_image_get_data(p.sprites), 256 * 4);
        pixman_transform_t t;
        pixman_transform_init_scale(&t, pixman_double_to_fixed(0.64), pixman_double_to_fixed(0.64));
        pixman_image_set_transform(sprite, &t);
        pixman_image_set_filter(sprite, PIXMAN_FILTER_BILINEAR, nullptr, 0);
    }
    ~PixScaled() { pixman_image_unref(sprite); }

    double Frame()
    {
        for (int i = 0; i < 200; ++i) {
            int x = (i * 37) % 900, y = (i * 53) % 640;
            pixman_image_composite32(PIXMAN_OP_OVER, sprite, nullptr, p.dst, 0, 0, 0, 0, x, y, 100, 100);
        }
        return 200.0 * 100 * 100;
    }
};

void BM_FillPixmanScaled(benchmark::State& state)
{
    PixScaled ps;
    double pixels = 0;
    for (auto _ : state) {
        pixels += ps.Frame();
        benchmark::DoNotOptimize(ps.p.dstBits.data());
    }
    state.counters["Mpix_per_s"] = benchmark::Counter(pixels / 1e6, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FillPixmanScaled)->Unit(benchmark::kMillisecond);
#endif

BENCHMARK(BM_Fill1to1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillScaledPlain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillScaled)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillRotated)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillRotatedAtWidth)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillUntexturedStrips)->Unit(benchmark::kMillisecond);

// The scaled and rotated fill rates at each kernel width the processor has, beside pixman's bilinear
// scaled OVER, interleaved in one run; only the draws are timed (not the frame's clear). The goal for
// rotated quads: at least pixman's rate and, above SSE2, at least 600 Mpixel/s.
void BM_ScaledRates(benchmark::State& state)
{
    using gfx::soft::KernelWidth;
    Ours o;
    if (!o.ok) {
        state.SkipWithError("no renderer");
        return;
    }
    const std::vector<KernelWidth> widths = gfx::soft::KernelWidthsHere();
    const int kinds[] = {1, 4, 2};
    const char* const names[] = {"scaled_tinted", "scaled", "rotated"};
    double rate[3][3] = {}, pixRate = 0;
    for (auto _ : state) {
#ifdef HAVE_PIXMAN
        PixScaled ps;
#endif
        std::vector<double> t[3][3], tPix;
        double px[3] = {}, pixPx = 0;
        for (int i = 0; i < 15; ++i) {
            for (KernelWidth w : widths) {
                gfx::soft::LimitKernelWidth(w);
                for (int k = 0; k < 3; ++k) {
                    grBeginFrame();
                    double a = ThreadMs();
                    px[k] = FillDraws(o, kinds[k]);
                    t[static_cast<int>(w)][k].push_back(ThreadMs() - a);
                    grFlip();
                }
            }
            gfx::soft::LimitKernelWidth(widths.back());
#ifdef HAVE_PIXMAN
            double a = ThreadMs();
            pixPx = ps.Frame();
            tPix.push_back(ThreadMs() - a);
#endif
        }
        for (KernelWidth w : widths) {
            for (int k = 0; k < 3; ++k) {
                double ms = Median(t[static_cast<int>(w)][k]);
                rate[static_cast<int>(w)][k] = ms > 0 ? px[k] / ms / 1e3 : 0;
            }
        }
        double ms = Median(tPix);
        pixRate = ms > 0 ? pixPx / ms / 1e3 : 0;
    }
#ifdef HAVE_PIXMAN
    state.counters["pixman_scaled_Mpix_per_s"] = pixRate;
#endif
    std::printf("fill Mpixel/s: pixman bilinear scaled OVER %.0f\n", pixRate);
    std::vector<std::string> slower;
    for (size_t i = 0; i < widths.size(); ++i) {
        const double* r = rate[static_cast<int>(widths[i])];
        const std::string name = gfx::soft::KernelWidthName(widths[i]);
        for (int k = 0; k < 3; ++k) {
            state.counters[std::string(names[k]) + "_Mpix_per_s_" + name] = r[k];
            const double narrower = i > 0 ? rate[static_cast<int>(widths[i - 1])][k] : 0;
            if (narrower > 0 && r[k] * kSlowerThanNarrower < narrower) {
                char text[96];
                std::snprintf(text, sizeof text, "%s at %s (%.2fx %s)", names[k], name.c_str(),
                    r[k] / narrower, gfx::soft::KernelWidthName(widths[i - 1]));
                slower.push_back(text);
            }
        }
        // The 128-bit width is held to pixman's rate alone.
        std::printf(
            "  at %s: scaled tinted %.0f, scaled %.0f, rotated %.0f (%.2fx pixman; goal at least 1%s)\n",
            name.c_str(), r[0], r[1], r[2], pixRate > 0 ? r[2] / pixRate : 0.0,
            widths[i] == gfx::soft::KernelWidth::Sse2 ? "" : " and at least 600");
    }
    PrintSlowerThanNarrower(slower);
}
BENCHMARK(BM_ScaledRates)->Unit(benchmark::kMillisecond)->Iterations(1);

// --- particle effects ---

constexpr float kStep = 0.025f;

// The effects read the demo data (generated by the build) by paths relative to the source tree.
void EnterSourceTree()
{
    static const bool entered = [] {
        std::error_code error;
        std::filesystem::current_path(GAME_SOURCE_DIR, error);
        return !error;
    }();
    (void)entered;
}

// 40000 particles a second living one second: the 1000 slots stay full.
FxManager::cParticleSystem FullEmitter(std::shared_ptr<FxManager::cParticleSprite> sprite)
{
    FxManager::ParticleSystemInfo info;
    info.emission = 40000;
    info.lifetime = -1;
    info.particleLifeMin = info.particleLifeMax = 1.0f;
    info.spread = 6.2831853f;
    info.speedMin = 50;
    info.speedMax = 300;
    info.gravityMin = info.gravityMax = 60;
    info.sizeStart = 1.0f;
    info.sizeEnd = 0.3f;
    info.spinEnd = 3;
    info.colorStart = {1, 0.8f, 0.3f, 1};
    info.colorEnd = {1, 0.2f, 0, 0};
    return FxManager::cParticleSystem(info, std::move(sprite));
}

void BM_EmitterFull(benchmark::State& state)
{
    Ours o;
    EnterSourceTree();
    auto sprite = std::make_shared<FxManager::cParticleSprite>("data/fx/particles.png");
    if (!o.ok || !sprite->Sprite()) {
        state.SkipWithError("no renderer or no generated data/fx/particles.png");
        return;
    }
    sprite->SetTextureRect(0, 0, 32, 32);
    sprite->SetHotSpot(16, 16);
    sprite->mode = RenderModes::AddTinted;
    FxManager::ParticleRandom().InitGenrand(1u);
    auto emitter = std::make_unique<FxManager::cParticleSystem>(FullEmitter(sprite));
    emitter->FireAt(512, 384);
    for (int i = 0; i < 80; ++i) {
        emitter->Update(kStep);
    }
    double particles = 0;
    for (auto _ : state) {
        grBeginFrame();
        emitter->Update(kStep);
        emitter->Render();
        grFlip();
        particles += emitter->liveCount;
    }
    state.counters["live"] = emitter->liveCount;
    state.counters["particles_per_ms"] = benchmark::Counter(particles / 1e3, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_EmitterFull)->Unit(benchmark::kMillisecond);

int LiveParticles(const FxManager::cFireWorks& show)
{
    int live = 0;
    for (int i = 0; i < show.BurstCount(); ++i) {
        const FxManager::cCascadeEffect& burst = *show.Burst(i);
        for (int k = 0; k < burst.Count(); ++k) {
            if (const FxManager::cParticleSystem* e = burst.At(k)->Emitter()) {
                live += e->liveCount;
            }
        }
    }
    for (int i = 0; i < show.RocketCount(); ++i) {
        if (const FxManager::cParticleSystem* e = show.Rocket(i)->Emitter()) {
            live += e->liveCount;
        }
    }
    return live;
}

// The demo's show from its start, both generators seeded alike each time, so the same step is always
// the busiest.
std::unique_ptr<FxManager::cFireWorks> FreshShow()
{
    auto show = std::make_unique<FxManager::cFireWorks>();
    show->Load(FxManager::kEffectsIni, "fireWorks");
    RandomSeed = 1;
    FxManager::ParticleRandom().InitGenrand(1u);
    show->Launch();
    return show;
}

// Steps into the show at which the most particles live.
int PeakStep()
{
    auto show = FreshShow();
    int peak = 0, best = 0;
    for (int step = 1; show->IsRunning(); ++step) {
        show->Update(kStep);
        if (LiveParticles(*show) > best) {
            best = LiveParticles(*show);
            peak = step;
        }
    }
    return peak;
}

// The show just before its busiest step; the step itself is left to the caller.
std::unique_ptr<FxManager::cFireWorks> ShowBeforePeak(int peak)
{
    auto show = FreshShow();
    for (int step = 1; step < peak; ++step) {
        show->Update(kStep);
    }
    return show;
}

void BM_FireworksPeak(benchmark::State& state)
{
    Ours o;
    EnterSourceTree();
    if (!o.ok || !FreshShow()->BurstCount()) {
        state.SkipWithError("no renderer or no generated effects data");
        return;
    }
    const int peak = PeakStep();
    double particles = 0;
    int live = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto show = ShowBeforePeak(peak);
        state.ResumeTiming();
        grBeginFrame();
        show->Update(kStep);
        show->Draw();
        grFlip();
        live = LiveParticles(*show);
        particles += live;
    }
    state.counters["live"] = live;
    state.counters["particles_per_ms"] = benchmark::Counter(particles / 1e3, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FireworksPeak)->Unit(benchmark::kMillisecond);

// The cost of a busy effect frame beside the plain one: the reference frame alone, and with the
// fireworks' busiest step emitted, moved and drawn over it before the flip. Target: under 8 ms.
void BM_FrameWithFireworks(benchmark::State& state)
{
    Ours o;
    EnterSourceTree();
    if (!o.ok || !FreshShow()->BurstCount()) {
        state.SkipWithError("no renderer or no generated effects data");
        return;
    }
    const int peak = PeakStep();
    double plain = 0, busy = 0;
    int live = 0;
    for (auto _ : state) {
        std::vector<double> tPlain, tBusy;
        for (int i = 0; i < 11; ++i) {
            tPlain.push_back(TimeMs([&] { OurFrame(o); }));
            auto show = ShowBeforePeak(peak);
            tBusy.push_back(TimeMs([&] {
                grBeginFrame();
                for (int part = kPartBackground; part < kParts; ++part) {
                    OurPart(o, part);
                }
                show->Update(kStep);
                show->Draw();
                grFlip();
            }));
            live = LiveParticles(*show);
        }
        plain = Median(tPlain);
        busy = Median(tBusy);
    }
    state.counters["reference_ms"] = plain;
    state.counters["with_fireworks_ms"] = busy;
    state.counters["fireworks_particles"] = live;
    std::printf("median frame: reference %.3f ms, with the fireworks at their peak (%d particles) %.3f ms "
                "(target under 8 ms: %s)\n",
        plain, live, busy, busy < 8.0 ? "met" : "MISSED");
}
BENCHMARK(BM_FrameWithFireworks)->Unit(benchmark::kMillisecond)->Iterations(1);

// The weather beside the reference frame: a full rain of 500 drops, 10 birds in flight and 20 flies,
// each stepped and drawn over the frame before the flip. Target: under 1 ms more than the frame.
void BM_FrameWithWeather(benchmark::State& state)
{
    Ours o;
    EnterSourceTree();
    Core::AnimationManager().Load();
    FxManager::CreateWeatherParticleTemplates();
    const FxManager::WeatherParticleTemplate* rain
        = FxManager::GetWeatherParticleTemplate(FxManager::WeatherLook::Rain);
    Core::cAnimation* bird = Core::AnimationManager().Get("Fx_BirdDark");
    if (!o.ok || !rain || !rain->sprite || !bird) {
        state.SkipWithError("no renderer or no generated weather data");
        return;
    }
    RandomSeed = 7;
    FxManager::WeatherParticlePool pool;
    pool.Emitter(0).Init(rain, 5000.0f, FxManager::EmitShape::MakeTriangle(0, 0, 1124, 0, 1124, 100),
        FxManager::EmitShape::MakeSegment(-2.5f, 10, 0.5f, 20));
    for (int i = 0; i < 20; ++i) {
        pool.Update();
    }
    auto birds = std::make_unique<Fx::cBirds>();
    birds->anims[0].Assign(*bird);
    birds->anims[1].Assign(*bird);
    birds->amount = Fx::cBirds::kBirdCount;
    birds->velMin = birds->velMax = 2.0f;
    birds->sinPeriodMin = birds->sinPeriodMax = 2000;
    birds->sinAmplMin = birds->sinAmplMax = 20.0f;
    birds->animFactorMin = birds->animFactorMax = 1.0f;
    birds->scaleMin = birds->scaleMax = 1.0f;
    for (Fx::cBirds::Bird& each : birds->birds) {
        each.pause = Timer{0, 25, 0};
    }
    birds->UpdateAnimation(25);
    auto flies = std::make_unique<Fx::cFlies>();
    flies->amount = Fx::cFlies::kFlyCount;
    flies->x = 500;
    flies->y = 500;
    flies->SetBoundSize(IntPoint{40, 20});
    const Map::DrawContext context;
    double plain = 0, busy = 0;
    for (auto _ : state) {
        std::vector<double> tPlain, tBusy;
        for (int i = 0; i < 11; ++i) {
            tPlain.push_back(TimeMs([&] { OurFrame(o); }));
            tBusy.push_back(TimeMs([&] {
                grBeginFrame();
                for (int part = kPartBackground; part < kParts; ++part) {
                    OurPart(o, part);
                }
                pool.Update();
                birds->UpdateAnimation(25);
                flies->UpdateAnimation(25);
                flies->Update(25);
                pool.Draw(0, 0);
                birds->Draw(&context);
                flies->Draw(&context);
                grFlip();
            }));
        }
        plain = Median(tPlain);
        busy = Median(tBusy);
    }
    state.counters["reference_ms"] = plain;
    state.counters["with_weather_ms"] = busy;
    state.counters["drops"] = pool.AliveCount();
    std::printf("median frame: reference %.3f ms, with %d drops, 10 birds and 20 flies %.3f ms: %.3f ms more "
                "(target under 1 ms: %s)\n",
        plain, pool.AliveCount(), busy, busy - plain, busy - plain < 1.0 ? "met" : "MISSED");
    birds.reset();
    FxManager::DestroyWeatherParticleTemplates();
}
BENCHMARK(BM_FrameWithWeather)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
