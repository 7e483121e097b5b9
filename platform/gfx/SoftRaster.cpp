#include "platform/gfx/SoftRaster.h"

#include "platform/gfx/SoftPixel.h"
#include "platform/gfx/SoftSimd.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace gfx::soft {

namespace {

// Vertices beyond this many pixels from the origin are not drawn (keeps the fixed-point edge
// arithmetic inside 64 bits).
constexpr double kMaxCoord = 1 << 20;
constexpr int kSubPixel = 256;

int64_t FloorDiv(int64_t a, int64_t b) // b > 0
{
    int64_t q = a / b;
    return (a % b != 0 && a < 0) ? q - 1 : q;
}
int64_t CeilDiv(int64_t a, int64_t b) // b > 0
{
    return -FloorDiv(-a, b);
}

bool Usable(float v)
{
    return std::isfinite(v) && std::fabs(v) < kMaxCoord;
}

int64_t Snap(float v)
{
    return std::llround(static_cast<double>(v) * kSubPixel);
}

bool IsPow2(int n)
{
    return n > 0 && (n & (n - 1)) == 0;
}

int32_t ColorFixed(double channel)
{
    double f = (channel + 0.5) * 65536.0;
    f = std::clamp(f, -1.0e9, 1.0e9);
    return static_cast<int32_t>(std::floor(f));
}

int64_t TexFixed(double texel)
{
    double f = std::clamp(texel * 65536.0, -7.0e16, 7.0e16);
    return static_cast<int64_t>(std::floor(f));
}

int64_t StepFixed(double perPixel)
{
    return static_cast<int64_t>(std::llround(std::clamp(perPixel * 65536.0, -7.0e16, 7.0e16)));
}

// Linear attribute over the triangle: f(px, py) = f0 + dx (px - x0) + dy (py - y0).
struct Plane {
    double f0 = 0, dx = 0, dy = 0;
    double At(double px, double py, double x0, double y0) const
    {
        return f0 + dx * (px - x0) + dy * (py - y0);
    }
};

struct Setup {
    double x0, y0, x1, y1, x2, y2, area;
    Plane Make(double f0, double f1, double f2) const
    {
        Plane p;
        p.f0 = f0;
        p.dx = ((f1 - f0) * (y2 - y0) - (f2 - f0) * (y1 - y0)) / area;
        p.dy = ((f2 - f0) * (x1 - x0) - (f1 - f0) * (x2 - x0)) / area;
        return p;
    }
};

uint32_t Channel(uint32_t c, int shift)
{
    return (c >> shift) & 0xFF;
}

// Fixed-point state of a span's start and its per-pixel step.
struct SpanState {
    int32_t color[8]; // diffuse a r g b, specular a r g b (16.16, rounded)
    int64_t tex[kStageCount][2]; // texel coordinates minus 0.5 (16.16)
};

inline uint32_t ClampByte(int32_t fixed)
{
    int32_t v = fixed >> 16;
    return static_cast<uint32_t>(v < 0 ? 0 : (v > 255 ? 255 : v));
}

inline uint32_t PackFixed(const int32_t* c)
{
    return ClampByte(c[0]) << 24 | ClampByte(c[1]) << 16 | ClampByte(c[2]) << 8 | ClampByte(c[3]);
}

template <bool kGouraud, bool kTex0, bool kTex1>
void ShadeSpan(const Rasterizer::Config& cfg, const bool linear[2], uint32_t* dst, int n, SpanState s,
    const SpanState& d, uint32_t flatDiffuse, uint32_t flatSpecular)
{
    for (int i = 0; i < n; ++i) {
        uint32_t dif = kGouraud ? PackFixed(s.color) : flatDiffuse;
        uint32_t spec = kGouraud ? PackFixed(s.color + 4) : flatSpecular;
        uint32_t t0 = kTex0 ? Sample(cfg.stage[0], s.tex[0][0], s.tex[0][1], linear[0]) : dif;
        uint32_t t1 = kTex1 ? Sample(cfg.stage[1], s.tex[1][0], s.tex[1][1], linear[1]) : dif;
        uint32_t out;
        if (ShadePixel(cfg, dif, spec, t0, t1, out)) {
            dst[i] = BlendPixel(cfg, out, dst[i]);
        }
        if (kGouraud) {
            for (int k = 0; k < 8; ++k) {
                s.color[k] += d.color[k];
            }
        }
        if (kTex0) {
            s.tex[0][0] += d.tex[0][0];
            s.tex[0][1] += d.tex[0][1];
        }
        if (kTex1) {
            s.tex[1][0] += d.tex[1][0];
            s.tex[1][1] += d.tex[1][1];
        }
    }
}

using SpanFn = void (*)(
    const Rasterizer::Config&, const bool*, uint32_t*, int, SpanState, const SpanState&, uint32_t, uint32_t);

SpanFn PickSpan(bool gouraud, bool tex0, bool tex1)
{
    static const SpanFn table[8] = {
        ShadeSpan<false, false, false>,
        ShadeSpan<false, false, true>,
        ShadeSpan<false, true, false>,
        ShadeSpan<false, true, true>,
        ShadeSpan<true, false, false>,
        ShadeSpan<true, false, true>,
        ShadeSpan<true, true, false>,
        ShadeSpan<true, true, true>,
    };
    return table[(gouraud ? 4 : 0) | (tex0 ? 2 : 0) | (tex1 ? 1 : 0)];
}

bool ArgReadsTexture(uint32_t arg)
{
    return (arg & 0xF) == TA_TEXTURE;
}

bool OpUsesArg1(uint32_t op)
{
    return op != TOP_DISABLE && op != TOP_SELECTARG2;
}

bool OpUsesArg2(uint32_t op)
{
    return op != TOP_DISABLE && op != TOP_SELECTARG1;
}

} // namespace

void Rasterizer::Begin(const Target& target, const PipelineState& st, bool fastPaths)
{
    target_ = target;
    cx0_ = std::max(0, st.clipX0);
    cy0_ = std::max(0, st.clipY0);
    cx1_ = std::min(target.width, st.clipX1);
    cy1_ = std::min(target.height, st.clipY1);

    Config c;
    c.activeStages = 0;
    for (int i = 0; i < kStageCount; ++i) {
        Stage& s = c.stage[i];
        const uint32_t* t = st.tss[i];
        s.colorOp = t[static_cast<int>(StageState::ColorOp)];
        s.colorArg1 = t[static_cast<int>(StageState::ColorArg1)];
        s.colorArg2 = t[static_cast<int>(StageState::ColorArg2)];
        s.alphaOp = t[static_cast<int>(StageState::AlphaOp)];
        s.alphaArg1 = t[static_cast<int>(StageState::AlphaArg1)];
        s.alphaArg2 = t[static_cast<int>(StageState::AlphaArg2)];
        s.coordSet = t[static_cast<int>(StageState::TexCoordIndex)] & 1;
        s.wrapU = t[static_cast<int>(StageState::AddressU)] != ADDRESS_CLAMP;
        s.wrapV = t[static_cast<int>(StageState::AddressV)] != ADDRESS_CLAMP;
        s.linearMin = t[static_cast<int>(StageState::MinFilter)] >= FILTER_LINEAR;
        s.linearMag = t[static_cast<int>(StageState::MagFilter)] >= FILTER_LINEAR;
        s.tex = st.tex[i];
        bool bound = s.tex.texels && s.tex.width > 0 && s.tex.height > 0;
        bool reads = (OpUsesArg1(s.colorOp) && ArgReadsTexture(s.colorArg1))
            || (OpUsesArg2(s.colorOp) && ArgReadsTexture(s.colorArg2))
            || (OpUsesArg1(s.alphaOp) && ArgReadsTexture(s.alphaArg1))
            || (OpUsesArg2(s.alphaOp) && ArgReadsTexture(s.alphaArg2));
        s.usesTexture = bound && reads;
        if (!bound) {
            // A stage that reads a texture with none bound passes its input unchanged (for stage 0
            // the diffuse colour and alpha: the darkness and fog strips rely on it).
            if ((OpUsesArg1(s.colorOp) && ArgReadsTexture(s.colorArg1))
                || (OpUsesArg2(s.colorOp) && ArgReadsTexture(s.colorArg2))) {
                s.colorOp = TOP_SELECTARG1;
                s.colorArg1 = TA_CURRENT;
            }
            if ((OpUsesArg1(s.alphaOp) && ArgReadsTexture(s.alphaArg1))
                || (OpUsesArg2(s.alphaOp) && ArgReadsTexture(s.alphaArg2))) {
                s.alphaOp = TOP_SELECTARG1;
                s.alphaArg1 = TA_CURRENT;
            }
        }
    }
    // A disabled colour operation ends the cascade.
    if (c.stage[0].colorOp != TOP_DISABLE) {
        c.activeStages = 1;
        if (c.stage[1].colorOp != TOP_DISABLE) {
            c.activeStages = 2;
        }
    }
    if (c.activeStages < 2) {
        c.stage[1].usesTexture = false;
    }
    if (c.activeStages < 1) {
        // Stage 0 disabled: the diffuse colour passes; its alpha operation may still apply.
        c.stage[0].usesTexture = c.stage[0].usesTexture
            && ((OpUsesArg1(c.stage[0].alphaOp) && ArgReadsTexture(c.stage[0].alphaArg1))
                || (OpUsesArg2(c.stage[0].alphaOp) && ArgReadsTexture(c.stage[0].alphaArg2)));
    }
    const uint32_t* rs = st.rs;
    c.alphaTest = rs[static_cast<int>(RenderState::AlphaTestEnable)] != 0;
    c.alphaRef = rs[static_cast<int>(RenderState::AlphaRef)] & 0xFF;
    c.alphaFunc = rs[static_cast<int>(RenderState::AlphaFunc)];
    c.blend = rs[static_cast<int>(RenderState::AlphaBlendEnable)] != 0;
    c.srcBlend = rs[static_cast<int>(RenderState::SrcBlend)];
    c.dstBlend = rs[static_cast<int>(RenderState::DestBlend)];
    c.specular = rs[static_cast<int>(RenderState::SpecularEnable)] != 0;
    c.flat = rs[static_cast<int>(RenderState::ShadeMode)] == SHADE_FLAT;
    c.tfactor = rs[static_cast<int>(RenderState::TextureFactor)];
    c.fastPaths = fastPaths;
    PrepareBlend(c);
    cfg_ = c;
}

void Rasterizer::Triangle(const Vertex& a, const Vertex& b0, const Vertex& c0)
{
    if (cx0_ >= cx1_ || cy0_ >= cy1_) {
        return;
    }
    if (!Usable(a.x) || !Usable(a.y) || !Usable(b0.x) || !Usable(b0.y) || !Usable(c0.x) || !Usable(c0.y)) {
        return;
    }
    const Vertex* v[3] = {&a, &b0, &c0};
    int64_t X[3], Y[3];
    for (int i = 0; i < 3; ++i) {
        X[i] = Snap(v[i]->x);
        Y[i] = Snap(v[i]->y);
    }
    int64_t area2 = (X[1] - X[0]) * (Y[2] - Y[0]) - (X[2] - X[0]) * (Y[1] - Y[0]);
    if (area2 == 0) {
        return;
    }
    if (area2 < 0) {
        std::swap(v[1], v[2]);
        std::swap(X[1], X[2]);
        std::swap(Y[1], Y[2]);
    }

    int64_t minY = std::min({Y[0], Y[1], Y[2]});
    int64_t maxY = std::max({Y[0], Y[1], Y[2]});
    int yStart = static_cast<int>(std::max<int64_t>(CeilDiv(minY, kSubPixel), cy0_));
    int yEnd = static_cast<int>(std::min<int64_t>(FloorDiv(maxY, kSubPixel), cy1_ - 1));
    if (yStart > yEnd) {
        return;
    }

    // Edge i runs from vertex i to vertex i + 1; inside means E >= bias.
    struct Edge {
        int64_t dx, dy, px, py, bias;
    } e[3];
    for (int i = 0; i < 3; ++i) {
        int j = (i + 1) % 3;
        e[i].dx = X[j] - X[i];
        e[i].dy = Y[j] - Y[i];
        e[i].px = X[i];
        e[i].py = Y[i];
        bool topLeft = (e[i].dy < 0) || (e[i].dy == 0 && e[i].dx > 0);
        e[i].bias = topLeft ? 0 : 1;
    }

    // Attribute planes, from the snapped positions.
    Setup su;
    su.x0 = X[0] / double(kSubPixel);
    su.y0 = Y[0] / double(kSubPixel);
    su.x1 = X[1] / double(kSubPixel);
    su.y1 = Y[1] / double(kSubPixel);
    su.x2 = X[2] / double(kSubPixel);
    su.y2 = Y[2] / double(kSubPixel);
    su.area = (su.x1 - su.x0) * (su.y2 - su.y0) - (su.x2 - su.x0) * (su.y1 - su.y0);

    bool gouraud = !cfg_.flat
        && !(v[0]->diffuse == v[1]->diffuse && v[0]->diffuse == v[2]->diffuse
            && v[0]->specular == v[1]->specular && v[0]->specular == v[2]->specular);
    // Flat shading takes the colour of the first vertex as given.
    uint32_t flatDiffuse = a.diffuse;
    uint32_t flatSpecular = a.specular;

    Plane color[8];
    if (gouraud) {
        static const int shifts[4] = {24, 16, 8, 0};
        for (int k = 0; k < 8; ++k) {
            int sh = shifts[k & 3];
            auto pick
                = [&](const Vertex* p) { return double(Channel(k < 4 ? p->diffuse : p->specular, sh)); };
            color[k] = su.Make(pick(v[0]), pick(v[1]), pick(v[2]));
        }
    }
    bool tex[2];
    bool linear[2] = {true, true};
    Plane tp[2][2];
    for (int s = 0; s < kStageCount; ++s) {
        const Stage& st = cfg_.stage[s];
        tex[s] = st.usesTexture;
        if (!tex[s]) {
            continue;
        }
        int set = st.coordSet;
        double w = st.tex.width, h = st.tex.height;
        tp[s][0] = su.Make(v[0]->uv[set][0] * w, v[1]->uv[set][0] * w, v[2]->uv[set][0] * w);
        tp[s][1] = su.Make(v[0]->uv[set][1] * h, v[1]->uv[set][1] * h, v[2]->uv[set][1] * h);
        double scale = std::max(
            {std::fabs(tp[s][0].dx), std::fabs(tp[s][0].dy), std::fabs(tp[s][1].dx), std::fabs(tp[s][1].dy)});
        linear[s] = scale > 1.0 ? st.linearMin : st.linearMag;
    }

    SpanState step{};
    if (gouraud) {
        for (int k = 0; k < 8; ++k) {
            step.color[k] = static_cast<int32_t>(StepFixed(color[k].dx));
        }
    }
    for (int s = 0; s < kStageCount; ++s) {
        if (tex[s]) {
            step.tex[s][0] = StepFixed(tp[s][0].dx);
            step.tex[s][1] = StepFixed(tp[s][1].dx);
        }
    }

    // One colour for the whole triangle and no texture: the source is computed once.
    bool constant = !gouraud && !tex[0] && !tex[1];
    uint32_t constOut = 0;
    bool constKeep = false;
    if (constant) {
        constKeep = ShadePixel(cfg_, flatDiffuse, flatSpecular, flatDiffuse, flatDiffuse, constOut);
        if (!constKeep) {
            return;
        }
        if (cfg_.fastPaths) {
            ++stats.flatSpans;
        }
    }
    SpanFn span = PickSpan(gouraud, tex[0], tex[1]);
    bool simdGouraud = false;
#if defined(__SSE2__)
    if (gouraud && !tex[0] && !tex[1] && cfg_.fastPaths) {
        bool specZero
            = !cfg_.specular || ((v[0]->specular | v[1]->specular | v[2]->specular) & 0xFFFFFFu) == 0;
        RowKind k = ClassifyStage0(cfg_, specZero ? 0u : 1u);
        simdGouraud = k.ok && k.color == ColorSrc::Diffuse && k.alpha == ColorSrc::Diffuse;
    }
#endif

    for (int y = yStart; y <= yEnd; ++y) {
        int64_t pyF = int64_t(y) * kSubPixel;
        int64_t lo = cx0_, hi = cx1_ - 1;
        for (const Edge& ed : e) {
            // E(px) = A px + B with A = -dy * 256.
            int64_t A = -ed.dy * kSubPixel;
            int64_t B = ed.dx * (pyF - ed.py) + ed.dy * ed.px;
            if (A > 0) {
                lo = std::max(lo, CeilDiv(ed.bias - B, A));
            } else if (A < 0) {
                hi = std::min(hi, FloorDiv(B - ed.bias, -A));
            } else if (B < ed.bias) {
                lo = 1;
                hi = 0;
                break;
            }
        }
        if (lo > hi) {
            continue;
        }
        int xs = static_cast<int>(lo);
        int n = static_cast<int>(hi - lo + 1);
        uint32_t* row = target_.pixels + static_cast<std::ptrdiff_t>(y) * target_.pitch + xs;
        if (constant) {
            if (cfg_.fastPaths) {
                BlendRowConst(cfg_, row, n, constOut);
            } else {
                for (int i = 0; i < n; ++i) {
                    row[i] = BlendPixel(cfg_, constOut, row[i]);
                }
            }
            continue;
        }
        SpanState s{};
        if (gouraud) {
            for (int k = 0; k < 8; ++k) {
                s.color[k] = ColorFixed(color[k].At(xs, y, su.x0, su.y0));
            }
        }
        for (int t = 0; t < kStageCount; ++t) {
            if (tex[t]) {
                s.tex[t][0] = TexFixed(tp[t][0].At(xs, y, su.x0, su.y0) - 0.5);
                s.tex[t][1] = TexFixed(tp[t][1].At(xs, y, su.x0, su.y0) - 0.5);
            }
        }
#if defined(__SSE2__)
        if (simdGouraud) {
            GouraudSpan(row, n, s.color, step.color, cfg_.blendKind, cfg_.alphaTest, cfg_.alphaRef);
            continue;
        }
#endif
        span(cfg_, linear, row, n, s, step, flatDiffuse, flatSpecular);
    }
}

bool Rasterizer::TryQuadFastPath(const Vertex* v)
{
    // Strip order top-left, bottom-left, top-right, bottom-right of an axis-aligned rectangle.
    if (!(v[0].x == v[1].x && v[2].x == v[3].x && v[0].y == v[2].y && v[1].y == v[3].y)) {
        return false;
    }
    if (!(v[0].x < v[2].x && v[0].y < v[1].y)) {
        return false;
    }
    for (int i = 0; i < 4; ++i) {
        if (!Usable(v[i].x) || !Usable(v[i].y)) {
            return false;
        }
    }
    uint32_t dif = v[0].diffuse, spec = v[0].specular;
    for (int i = 1; i < 4; ++i) {
        if (v[i].diffuse != dif || v[i].specular != spec) {
            return false;
        }
    }
    if (cfg_.flat) {
        return false;
    }
    if (cfg_.stage[1].usesTexture) {
        return false;
    }
    int64_t XL = Snap(v[0].x), XR = Snap(v[2].x), YT = Snap(v[0].y), YB = Snap(v[1].y);
    int x0 = static_cast<int>(std::max<int64_t>(CeilDiv(XL, kSubPixel), cx0_));
    int x1 = static_cast<int>(std::min<int64_t>(CeilDiv(XR, kSubPixel), cx1_));
    int y0 = static_cast<int>(std::max<int64_t>(CeilDiv(YT, kSubPixel), cy0_));
    int y1 = static_cast<int>(std::min<int64_t>(CeilDiv(YB, kSubPixel), cy1_));

    const Stage& st = cfg_.stage[0];
    if (!st.usesTexture) {
        uint32_t out;
        if (x0 < x1 && y0 < y1 && ShadePixel(cfg_, dif, spec, dif, dif, out)) {
            for (int y = y0; y < y1; ++y) {
                BlendRowConst(
                    cfg_, target_.pixels + static_cast<std::ptrdiff_t>(y) * target_.pitch + x0, x1 - x0, out);
            }
        }
        ++stats.quadFastPath;
        return true;
    }

    // Textured: only exact 1:1 texel copies of power-of-two textures, whose coordinates the general
    // path computes without rounding.
    const TextureView& tv = st.tex;
    if (!IsPow2(tv.width) || !IsPow2(tv.height)) {
        return false;
    }
    int set = st.coordSet;
    const float(*uv)[2] = nullptr;
    (void)uv;
    double u0 = v[0].uv[set][0], u2 = v[2].uv[set][0];
    double t0 = v[0].uv[set][1], t1 = v[1].uv[set][1];
    if (v[1].uv[set][0] != v[0].uv[set][0] || v[3].uv[set][0] != v[2].uv[set][0]
        || v[2].uv[set][1] != v[0].uv[set][1] || v[3].uv[set][1] != v[1].uv[set][1]) {
        return false;
    }
    double xl = XL / double(kSubPixel), xr = XR / double(kSubPixel);
    double yt = YT / double(kSubPixel), yb = YB / double(kSubPixel);
    if (xl != v[0].x || xr != v[2].x || yt != v[0].y || yb != v[1].y) {
        return false;
    }
    if ((u2 - u0) * tv.width != (xr - xl) || (t1 - t0) * tv.height != (yb - yt)) {
        return false;
    }
    // Texel index of pixel px: u0 * W + (px - xl) - 0.5, which must be a whole number.
    double bx = u0 * tv.width - xl - 0.5;
    double by = t0 * tv.height - yt - 0.5;
    if (bx != std::floor(bx) || by != std::floor(by) || std::fabs(bx) > 1e9 || std::fabs(by) > 1e9) {
        return false;
    }
    if (x0 >= x1 || y0 >= y1) {
        ++stats.quadFastPath;
        return true;
    }
    int64_t tx0 = static_cast<int64_t>(bx) + x0;
    int64_t ty0 = static_cast<int64_t>(by) + y0;
    if (tx0 < 0 || ty0 < 0 || tx0 + (x1 - x0) > tv.width || ty0 + (y1 - y0) > tv.height) {
        return false;
    }
#if defined(__SSE2__)
    RowKernelFn kernel = PickRowKernel(ClassifyStage0(cfg_, spec), cfg_.blendKind);
#endif
    for (int y = y0; y < y1; ++y) {
        const uint32_t* src = tv.texels + static_cast<std::ptrdiff_t>(ty0 + (y - y0)) * tv.width + tx0;
        uint32_t* dst = target_.pixels + static_cast<std::ptrdiff_t>(y) * target_.pitch + x0;
#if defined(__SSE2__)
        if (kernel) {
            kernel(dst, src, x1 - x0, tv.alphaOr, dif, cfg_.alphaTest, cfg_.alphaTest ? cfg_.alphaRef : 0);
            continue;
        }
#endif
        CopyRow(cfg_, dst, src, x1 - x0, tv.alphaOr, dif, spec);
    }
    ++stats.quadFastPath;
    return true;
}

void Rasterizer::Quad(const Vertex* v)
{
    if (cx0_ >= cx1_ || cy0_ >= cy1_) {
        return;
    }
    if (cfg_.fastPaths && TryQuadFastPath(v)) {
        return;
    }
    Triangle(v[0], v[1], v[2]);
    Triangle(v[1], v[2], v[3]);
}

void Rasterizer::Line(const Vertex& a, const Vertex& b, bool lastPixel)
{
    if (cx0_ >= cx1_ || cy0_ >= cy1_) {
        return;
    }
    if (!Usable(a.x) || !Usable(a.y) || !Usable(b.x) || !Usable(b.y)) {
        return;
    }
    int64_t x0 = static_cast<int64_t>(std::floor(a.x + 0.5)),
            y0 = static_cast<int64_t>(std::floor(a.y + 0.5));
    int64_t x1 = static_cast<int64_t>(std::floor(b.x + 0.5)),
            y1 = static_cast<int64_t>(std::floor(b.y + 0.5));
    int64_t dx = x1 - x0, dy = y1 - y0;
    int64_t steps = std::max(std::llabs(dx), std::llabs(dy));
    int64_t count = lastPixel ? steps + 1 : steps;
    bool linear[2] = {cfg_.stage[0].linearMag, cfg_.stage[1].linearMag};
    for (int64_t i = 0; i < count; ++i) {
        double t = steps ? double(i) / double(steps) : 0.0;
        int64_t px = x0 + static_cast<int64_t>(std::floor(dx * t + 0.5));
        int64_t py = y0 + static_cast<int64_t>(std::floor(dy * t + 0.5));
        if (px < cx0_ || px >= cx1_ || py < cy0_ || py >= cy1_) {
            continue;
        }
        uint32_t dif = a.diffuse, spec = a.specular;
        if (!cfg_.flat && (a.diffuse != b.diffuse || a.specular != b.specular)) {
            dif = LerpColor(a.diffuse, b.diffuse, t);
            spec = LerpColor(a.specular, b.specular, t);
        }
        uint32_t tx[2] = {dif, dif};
        for (int s = 0; s < kStageCount; ++s) {
            const Stage& st = cfg_.stage[s];
            if (!st.usesTexture) {
                continue;
            }
            int set = st.coordSet;
            double u = a.uv[set][0] + (b.uv[set][0] - a.uv[set][0]) * t;
            double w = a.uv[set][1] + (b.uv[set][1] - a.uv[set][1]) * t;
            tx[s]
                = Sample(st, TexFixed(u * st.tex.width - 0.5), TexFixed(w * st.tex.height - 0.5), linear[s]);
        }
        uint32_t out;
        if (ShadePixel(cfg_, dif, spec, tx[0], tx[1], out)) {
            uint32_t* p = target_.pixels + static_cast<std::ptrdiff_t>(py) * target_.pitch + px;
            *p = BlendPixel(cfg_, out, *p);
        }
    }
}

} // namespace gfx::soft
