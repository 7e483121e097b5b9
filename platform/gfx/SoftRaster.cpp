#include "platform/gfx/SoftRaster.h"

#include "platform/gfx/SoftBilinear.h"
#include "platform/gfx/SoftPixel.h"
#include "platform/gfx/SoftRasterMath.h"
#include "platform/gfx/SoftRasterSetup.h"
#include "platform/gfx/SoftSimd.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <type_traits>

namespace gfx::soft {

using namespace setup;

namespace {

#if defined(__SSE2__)
// Pixels x .. end - 1 of a row buffer from the colour c (16.16, lanes b g r a) stepping by d, each
// channel clamped to 0..255.
inline void Segment(uint32_t* out, int x, int end, __m128i c, __m128i d)
{
    __m128i d2 = _mm_add_epi32(d, d);
    __m128i c1 = _mm_add_epi32(c, d);
    for (; x + 2 <= end; x += 2) {
        __m128i w = _mm_packs_epi32(_mm_srai_epi32(c, 16), _mm_srai_epi32(c1, 16));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + x), _mm_packus_epi16(w, w));
        c = _mm_add_epi32(c, d2);
        c1 = _mm_add_epi32(c1, d2);
    }
    if (x < end) {
        __m128i w = _mm_packs_epi32(_mm_srai_epi32(c, 16), _mm_setzero_si128());
        out[x] = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(w, w)));
    }
}
#endif

// Fixed-point state of a span's start and its per-pixel step.
struct SpanState {
    int32_t color[8]; // diffuse a r g b, specular a r g b (16.16, rounded)
    int64_t tex[kStageCount][2]; // texel coordinates minus 0.5 (16.16)
};

inline int32_t AddWrap(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

inline int64_t AddWrap(int64_t a, int64_t b)
{
    return static_cast<int64_t>(static_cast<uint64_t>(a) + static_cast<uint64_t>(b));
}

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
                s.color[k] = AddWrap(s.color[k], d.color[k]);
            }
        }
        if (kTex0) {
            s.tex[0][0] = AddWrap(s.tex[0][0], d.tex[0][0]);
            s.tex[0][1] = AddWrap(s.tex[0][1], d.tex[0][1]);
        }
        if (kTex1) {
            s.tex[1][0] = AddWrap(s.tex[1][0], d.tex[1][0]);
            s.tex[1][1] = AddWrap(s.tex[1][1], d.tex[1][1]);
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

// Whether an operation with these arguments reads the stage's texture.
bool OpReadsTexture(uint32_t op, uint32_t arg1, uint32_t arg2)
{
    return (OpUsesArg1(op) && ArgReadsTexture(arg1)) || (OpUsesArg2(op) && ArgReadsTexture(arg2));
}

// A stage's words decoded, with its texture. A stage that reads a texture with none bound passes
// its input unchanged (for stage 0 the diffuse colour and alpha: the darkness and fog strips rely
// on it).
inline __attribute__((always_inline)) Rasterizer::Stage DecodeStage(const uint32_t* t, const TextureView& tex)
{
    Rasterizer::Stage s;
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
    s.tex = tex;
    const bool bound = s.tex.texels && s.tex.width > 0 && s.tex.height > 0;
    const bool colorReads = OpReadsTexture(s.colorOp, s.colorArg1, s.colorArg2);
    const bool alphaReads = OpReadsTexture(s.alphaOp, s.alphaArg1, s.alphaArg2);
    s.usesTexture = bound && (colorReads || alphaReads);
    if (!bound && colorReads) {
        s.colorOp = TOP_SELECTARG1;
        s.colorArg1 = TA_CURRENT;
    }
    if (!bound && alphaReads) {
        s.alphaOp = TOP_SELECTARG1;
        s.alphaArg1 = TA_CURRENT;
    }
    return s;
}

#if defined(__SSE2__)
// Whether the bilinear sample at (tu, tv) has its four texels inside the texture.
inline bool FourInside(const TextureView& t, int64_t tu, int64_t tv)
{
    int64_t x = tu >> 16, y = tv >> 16;
    return x >= 0 && y >= 0 && x + 1 < t.width && y + 1 < t.height;
}

// Samples n pixels of a span from (u, v) stepping by (du, dv), as Sample does them one by one. With
// linear filtering the pixels whose four texels lie inside the texture go through the row kernel;
// along a span the coordinates move linearly, so those pixels form one run, and only the ones before
// and after it (at the texture's edges) are sampled singly.
// Whether the sampling kernels take a span from (u, v) stepping by (du, dv): within these limits
// no coordinate sum of a span wraps.
inline bool KernelSamples(const TextureView& t, int64_t u, int64_t v, int64_t du, int64_t dv)
{
    constexpr int64_t kCoordLimit = int64_t(1) << 40, kStepLimit = int64_t(1) << 32;
    return t.width < 32768 && t.height < 32768 && u > -kCoordLimit && u < kCoordLimit && v > -kCoordLimit
        && v < kCoordLimit && du > -kStepLimit && du < kStepLimit && dv > -kStepLimit && dv < kStepLimit;
}

void SampleSpan(const Rasterizer::Stage& st, int64_t u, int64_t v, int64_t du, int64_t dv, int n, bool linear,
    BilinearRowFn row, uint32_t* out)
{
    const TextureView& t = st.tex;
    bool kernel = linear && row && KernelSamples(t, u, v, du, dv);
    if (!kernel) {
        for (int k = 0; k < n; ++k) {
            out[k] = Sample(st, u, v, linear);
            u = AddWrap(u, du);
            v = AddWrap(v, dv);
        }
        return;
    }
    // Within the limits no sum wraps.
    int first = 0;
    while (first < n && !FourInside(t, u + first * du, v + first * dv)) {
        out[first] = Sample(st, u + first * du, v + first * dv, true);
        ++first;
    }
    int end = n;
    while (end > first && !FourInside(t, u + (end - 1) * du, v + (end - 1) * dv)) {
        --end;
    }
    if (first < end) {
        row(t.texels, t.width, t.height, t.alphaOr, static_cast<uint32_t>(u + first * du),
            static_cast<uint32_t>(v + first * dv), static_cast<uint32_t>(du), static_cast<uint32_t>(dv),
            end - first, out + first);
    }
    // After the run: its last group of lanes may have been stored whole over these.
    for (int k = end; k < n; ++k) {
        out[k] = Sample(st, u + k * du, v + k * dv, true);
    }
}

// A piece of a pixel row: n pixels from the coordinates (u, v) stepping by (du, dv).
struct Piece {
    int64_t u = 0, v = 0, du = 0, dv = 0;
    int n = 0;

    int64_t U(int k) const { return u + k * du; } // within KernelSamples' limits no sum wraps
    int64_t V(int k) const { return v + k * dv; }
    SpanCoords At(int k) const
    {
        return {static_cast<uint32_t>(U(k)), static_cast<uint32_t>(V(k)), static_cast<uint32_t>(du),
            static_cast<uint32_t>(dv)};
    }
};

// The pixel k of a piece shaded as the general path shades it.
inline void ShadeOne(
    const Rasterizer::Config& cfg, uint32_t* row, const Piece& p, int k, uint32_t dif, uint32_t spec)
{
    uint32_t out;
    if (ShadePixel(cfg, dif, spec, Sample(cfg.stage[0], p.U(k), p.V(k), true), dif, out)) {
        row[k] = BlendPixel(cfg, out, row[k]);
    }
}

// Whether the one-pass kernels sample at (tu, tv) as Sample does: the four texels inside the
// texture, or on a clamped axis below its first texel (down to -2^15 texels), where both texels of
// the pair are the first and the sample is the one at coordinate 0 (the kernels take it so).
inline bool KernelTakes(const Rasterizer::Stage& s, int64_t tu, int64_t tv)
{
    constexpr int64_t kBelow = -(int64_t(1) << 15);
    const int64_t x = tu >> 16, y = tv >> 16;
    return x >= (s.wrapU ? 0 : kBelow) && y >= (s.wrapV ? 0 : kBelow) && x + 1 < s.tex.width
        && y + 1 < s.tex.height;
}

// Whether the kernels take every pixel of a triangle as they are (KernelSamples and KernelTakes
// for each): the coordinates are linear, so at the triangle's pixels (all within its corners) they
// lie between their values at the corners.
bool KernelTakesAll(const Rasterizer::Stage& s, const Oriented& o, const TexPlane tp[2])
{
    constexpr int64_t kCoordLimit = int64_t(1) << 40, kStepLimit = int64_t(1) << 32;
    if (s.tex.width >= 32768 || s.tex.height >= 32768) {
        return false;
    }
    int64_t lo[2], hi[2];
    for (int c = 0; c < 2; ++c) {
        const int64_t dx = static_cast<int64_t>(tp[c].dx), dy = static_cast<int64_t>(tp[c].dy);
        if (dx <= -kStepLimit || dx >= kStepLimit) {
            return false;
        }
        // 256 times the coordinate at each corner, exactly; a pixel's own is a whole number.
        __int128 least = 0, most = 0;
        for (int i = 0; i < 3; ++i) {
            const __int128 f = static_cast<__int128>(static_cast<int64_t>(tp[c].r0)) * kSubPixel
                + static_cast<__int128>(dx) * o.X[i] + static_cast<__int128>(dy) * o.Y[i];
            least = i == 0 ? f : std::min(least, f);
            most = i == 0 ? f : std::max(most, f);
        }
        const __int128 first = -((-least) >> 8), last = most >> 8;
        if (first <= -kCoordLimit || last >= kCoordLimit) {
            return false;
        }
        lo[c] = static_cast<int64_t>(first);
        hi[c] = static_cast<int64_t>(last);
    }
    return KernelTakes(s, lo[0], lo[1]) && KernelTakes(s, hi[0], hi[1]);
}

// The run first .. end of a piece's pixels that the kernels take: along a piece the coordinates move
// linearly, so those pixels form one run.
inline void InsideRun(const Rasterizer::Stage& s, const Piece& p, int& first, int& end)
{
    first = 0;
    while (first < p.n && !KernelTakes(s, p.U(first), p.V(first))) {
        ++first;
    }
    end = p.n;
    while (end > first && !KernelTakes(s, p.U(end - 1), p.V(end - 1))) {
        --end;
    }
}

// A bilinear span of one diffuse colour through stage 0 in one pass: the run of pixels that the
// kernel takes (KernelTakes) through the kernel, the few before and after it (at the texture's
// edges) one by one as the general path shades them. False where the kernel does not take the span.
bool ShadeSampledSpan(const Rasterizer::Config& cfg, BilinearShadeFn shade, uint32_t* row, const Piece& p,
    uint32_t dif, uint32_t spec, uint32_t ref)
{
    const TextureView& t = cfg.stage[0].tex;
    if (!KernelSamples(t, p.u, p.v, p.du, p.dv)) {
        return false;
    }
    int first, end;
    InsideRun(cfg.stage[0], p, first, end);
    for (int k = 0; k < first; ++k) {
        ShadeOne(cfg, row, p, k, dif, spec);
    }
    for (int k = end; k < p.n; ++k) {
        ShadeOne(cfg, row, p, k, dif, spec);
    }
    if (first < end) {
        const SpanCoords seg[2] = {p.At(first), {}};
        shade(row + first, t.texels, t.width, t.height, t.alphaOr, seg, end - first, end - first, dif,
            cfg.alphaTest, ref);
    }
    return true;
}

// A piece that the kernel does not take, pixel by pixel as the general path shades it.
void ShadeSingly(const Rasterizer::Config& cfg, uint32_t* row, const Piece& p, uint32_t dif, uint32_t spec)
{
    int64_t u = p.u, v = p.v;
    for (int k = 0; k < p.n; ++k) {
        uint32_t out;
        if (ShadePixel(cfg, dif, spec, Sample(cfg.stage[0], u, v, true), dif, out)) {
            row[k] = BlendPixel(cfg, out, row[k]);
        }
        u = AddWrap(u, p.du);
        v = AddWrap(v, p.dv);
    }
}

// Two pieces of a row where the left one ends and the right one starts, from the two triangles of a
// quad (each with its own texture planes): one pass over both where the run of inside samples goes
// through the place they meet, else each on its own.
void ShadeSampledPair(const Rasterizer::Config& cfg, BilinearShadeFn shade, uint32_t* row, const Piece& l,
    const Piece& r, uint32_t dif, uint32_t spec, uint32_t ref)
{
    const TextureView& t = cfg.stage[0].tex;
    int lf = 0, le = 0, rf = 0, re = 0;
    bool kernel = KernelSamples(t, l.u, l.v, l.du, l.dv) && KernelSamples(t, r.u, r.v, r.du, r.dv);
    if (kernel) {
        InsideRun(cfg.stage[0], l, lf, le);
        InsideRun(cfg.stage[0], r, rf, re);
    }
    if (!kernel || lf == le || le != l.n || rf != 0 || re == 0) {
        if (!ShadeSampledSpan(cfg, shade, row, l, dif, spec, ref)) {
            ShadeSingly(cfg, row, l, dif, spec);
        }
        if (!ShadeSampledSpan(cfg, shade, row + l.n, r, dif, spec, ref)) {
            ShadeSingly(cfg, row + l.n, r, dif, spec);
        }
        return;
    }
    for (int k = 0; k < lf; ++k) {
        ShadeOne(cfg, row, l, k, dif, spec);
    }
    for (int k = re; k < r.n; ++k) {
        ShadeOne(cfg, row + l.n, r, k, dif, spec);
    }
    const SpanCoords seg[2] = {l.At(lf), r.At(0)};
    shade(row + lf, t.texels, t.width, t.height, t.alphaOr, seg, l.n - lf, l.n - lf + re, dif, cfg.alphaTest,
        ref);
}

#if defined(GFX_SOFT_AVX2)
// The rows of a convex sampled quad whose coordinates do not wrap (base, dx, dy: the left triangle's
// u and v, then the right one's, at x = 0 of the first row, as SampledOutlineRows steps them) as
// eight-pixel groups for the quad kernel, a batch at a time. put(groups, line, n, split, ua, va, ub,
// vb) puts in a row's next groups at the kernel's width.
template <class Put>
inline __attribute__((always_inline)) void GroupedOutlineRows(const Rasterizer::Config& cfg,
    const Target& target, int cx0, int cx1, QuadOutline& q, uint32_t (&base)[4], const uint32_t (&dx)[4],
    const uint32_t (&dy)[4], BilinearGroupsFn shade, uint32_t dif, uint32_t ref, Put&& put)
{
    const TextureView& t = cfg.stage[0].tex;
    SampledGroups groups(GroupSteps{dx[0], dx[1], dx[2], dx[3]});
    groups.wholeEnd
        = target.pixels + static_cast<std::ptrdiff_t>(target.height - 1) * target.pitch + target.width;
    auto flush = [&] {
        shade(groups, t.texels, t.width, t.alphaOr, dif, cfg.alphaTest, ref);
        groups.count = 0;
    };
    for (int y = q.yStart; y <= q.yEnd; ++y) {
        const auto [lo, n, split] = q.RowIn(y, cx0, cx1);
        if (n > 0) {
            // Both pieces' coordinates at the row's first pixel: piece b's taken back from pixel
            // split along its plane, modulo 2^32 like every sum here.
            const uint32_t xl = static_cast<uint32_t>(lo);
            const uint32_t ua = base[0] + dx[0] * xl, va = base[1] + dx[1] * xl, ub = base[2] + dx[2] * xl,
                           vb = base[3] + dx[3] * xl;
            uint32_t* line = target.pixels + static_cast<std::ptrdiff_t>(y) * target.pitch + lo;
            for (int i = 0; i < n; i += 8 * SampledGroups::kRowChunk) {
                if (!groups.Room()) {
                    flush();
                }
                const uint32_t ui = static_cast<uint32_t>(i);
                put(groups, line + i, n - i, split - i, ua + dx[0] * ui, va + dx[1] * ui, ub + dx[2] * ui,
                    vb + dx[3] * ui);
            }
        }
        for (int c = 0; c < 4; ++c) {
            base[c] += dy[c];
        }
    }
    if (groups.count > 0) {
        flush();
    }
}

// The outline's three walks (its left and right chains' and the diagonal's) stepped together in the
// 64-bit lanes of one vector each for the quotients, the remainders and their steps: seven
// instructions a row for all three (FloorWalk::StepAnySlant's arithmetic), where the walks in
// general registers did not fit them and went through memory every row.
struct OutlineWalksWide {
    __m256i q, r, qs, rs, p;

    GFX_TARGET_AVX2 OutlineWalksWide(const FloorWalk& l, const FloorWalk& rt, const FloorWalk& d)
    {
        q = _mm256_setr_epi64x(l.q, rt.q, d.q, 0);
        r = _mm256_setr_epi64x(l.r, rt.r, d.r, 0);
        qs = _mm256_setr_epi64x(l.qs, rt.qs, d.qs, 0);
        rs = _mm256_setr_epi64x(l.rs, rt.rs, d.rs, 0);
        p = _mm256_setr_epi64x(l.p, rt.p, d.p, 1);
    }
    // The walks' quotients and remainders back into them.
    GFX_TARGET_AVX2 void Store(FloorWalk& l, FloorWalk& rt, FloorWalk& d) const
    {
        alignas(32) int64_t qq[4], rr[4];
        _mm256_store_si256(reinterpret_cast<__m256i*>(qq), q);
        _mm256_store_si256(reinterpret_cast<__m256i*>(rr), r);
        l.q = qq[0];
        l.r = rr[0];
        rt.q = qq[1];
        rt.r = rr[1];
        d.q = qq[2];
        d.r = rr[2];
    }
    GFX_TARGET_AVX2 __attribute__((always_inline)) void Step()
    {
        q = _mm256_add_epi64(q, qs);
        r = _mm256_add_epi64(r, rs);
        // All ones where the remainder stays below the divisor: no carry.
        const __m256i below = _mm256_cmpgt_epi64(p, r);
        q = _mm256_add_epi64(_mm256_add_epi64(q, _mm256_set1_epi64x(1)), below);
        r = _mm256_sub_epi64(r, _mm256_andnot_si256(below, p));
    }
};

// The same at AVX2, whose kernel takes whole rows (SampledGroups::rows) and finds their groups' taps
// itself.
//
// The rows are walked a stretch at a time, a stretch being rows over which neither chain of the
// outline moves on to another edge: in it each walk's steps are fixed, and only the walks' quotients
// and remainders and the coordinates change from row to row. Walked a row at a time with the
// chains' checks and the flat diagonal's choice in the loop, the state did not fit the registers
// and the walk cost as much as a row's taps.
GFX_TARGET_AVX2 void GroupedOutlineRowsWide(const Rasterizer::Config& cfg, const Target& target, int cx0,
    int cx1, QuadOutline& q, uint32_t (&base)[4], const uint32_t (&dx)[4], const uint32_t (&dy)[4],
    BilinearGroupsFn shade, uint32_t dif, uint32_t ref)
{
    const TextureView& t = cfg.stage[0].tex;
    SampledGroups groups(GroupSteps{dx[0], dx[1], dx[2], dx[3]});
    groups.wholeEnd
        = target.pixels + static_cast<std::ptrdiff_t>(target.height - 1) * target.pitch + target.width;
    // The rows put in, counted in a local: the count in the groups went through memory every row.
    int rows = 0;
    auto flush = [&] {
        groups.rowCount = rows;
        shade(groups, t.texels, t.width, t.alphaOr, dif, cfg.alphaTest, ref);
        rows = 0;
    };
    const __m128i dxv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dx));
    const __m128i dyv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dy));
    __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(base));
    // The split is cut - lo: cut is -d where the first triangle is on the right of the diagonal,
    // else d + 1, both (d ^ flip) + 1. A flat diagonal gives whole rows to one triangle: its walk
    // stands still at a cut past either end of every row, changed where the first triangle's rows
    // begin and end.
    const int64_t flip = (!q.flat && q.firstRight) ? -1 : 0;
    FloorWalk dw = q.diagonal;
    auto flatCut = [&](int64_t y) {
        dw = FloorWalk{};
        dw.q = ((y >= q.flatFrom && y <= q.flatTo) ? INT64_MAX / 4 : INT64_MIN / 4) - 1;
    };
    const int64_t lastX = static_cast<int64_t>(cx1) - 1;
    for (int64_t y = q.yStart; y <= q.yEnd;) {
        if (y >= q.left.nextRow) {
            q.left.Hold(y);
        }
        if (y >= q.right.nextRow) {
            q.right.Hold(y);
        }
        int64_t end = std::min<int64_t>({q.yEnd + 1, q.left.nextRow, q.right.nextRow});
        if (q.flat) {
            flatCut(y);
            if (y < q.flatFrom) {
                end = std::min(end, q.flatFrom);
            } else if (y <= q.flatTo) {
                end = std::min(end, q.flatTo + 1);
            }
        }
        // A chain at its last edge may hold a row past that edge's end: that row is a stretch alone.
        end = std::max(end, y + 1);
        OutlineWalksWide walks(q.left.walk, q.right.walk, dw);
        uint32_t* lineStart = target.pixels + y * target.pitch;
        for (; y < end; ++y, lineStart += target.pitch) {
            const __m128i lr = _mm256_castsi256_si128(walks.q);
            const int64_t lo = std::max<int64_t>(cx0, -_mm_cvtsi128_si64(lr));
            const int64_t hi = std::min<int64_t>(lastX, _mm_extract_epi64(lr, 1));
            const int64_t cut = (_mm_cvtsi128_si64(_mm256_extracti128_si256(walks.q, 1)) ^ flip) + 1;
            walks.Step();
            if (lo <= hi) {
                const int n = static_cast<int>(hi - lo + 1);
                const int split = static_cast<int>(std::clamp<int64_t>(cut - lo, 0, n));
                uint32_t* line = lineStart + lo;
                // Both pieces' coordinates at the row's first pixel: piece b's taken back from pixel
                // split along its plane, modulo 2^32 like every sum here.
                const __m128i at
                    = _mm_add_epi32(b, _mm_mullo_epi32(dxv, _mm_set1_epi32(static_cast<int>(lo))));
                auto putRow = [&](uint32_t* from, int count, int cut, __m128i coords) GFX_TARGET_AVX2 {
                    if (rows == SampledGroups::kRows) {
                        flush();
                    }
                    GroupRow& row = groups.rows[rows++];
                    row.line = from;
                    row.n = count;
                    row.split = cut;
                    _mm_storeu_si128(reinterpret_cast<__m128i*>(&row.ua), coords);
                };
                if (n <= SampledGroups::kRowPixels) {
                    putRow(line, n, split, at);
                } else {
                    // A row wider than the kernel takes, in parts.
                    for (int from = 0; from < n; from += SampledGroups::kRowPixels) {
                        const int count = std::min(n - from, SampledGroups::kRowPixels);
                        putRow(line + from, count, std::clamp(split - from, 0, count),
                            _mm_add_epi32(at, _mm_mullo_epi32(dxv, _mm_set1_epi32(from))));
                    }
                }
                // A rotated quad's rows lie a page apart, mostly outside the cache, and the shading
                // loop stalled on their loads.
                for (int x = 0; x < n; x += 16) {
                    _mm_prefetch(reinterpret_cast<const char*>(line + x), _MM_HINT_T0);
                }
                _mm_prefetch(reinterpret_cast<const char*>(line + n - 1), _MM_HINT_T0);
            }
            b = _mm_add_epi32(b, dyv);
        }
        walks.Store(q.left.walk, q.right.walk, dw);
    }
    if (!q.flat) {
        q.diagonal = dw;
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(base), b);
    if (rows > 0) {
        flush();
    }
}
#endif

// The rows of a convex sampled quad: one outline walk, and on each row the left triangle's pixels
// then the right one's in one call of the kernel where it takes all of both triangles; where the
// processor has the quad kernel (groups), all rows as its groups. Whether the quad went to groups.
bool SampledOutlineRows(const Rasterizer::Config& cfg, const Target& target, int cx0, int cx1, QuadOutline& q,
    const Oriented o[2], const TexPlane (&tp)[2][2], BilinearShadeFn shade, BilinearGroupsFn groups,
    uint32_t dif, uint32_t spec)
{
    const TextureView& t = cfg.stage[0].tex;
    const uint32_t ref = cfg.alphaTest ? cfg.alphaRef : 0;
    const TexPlane* lp = tp[q.Left()];
    const TexPlane* rp = tp[1 - q.Left()];
    if (KernelTakesAll(cfg.stage[0], o[q.Left()], lp) && KernelTakesAll(cfg.stage[0], o[1 - q.Left()], rp)) {
        // No coordinate of the quad wraps, so their low 32 bits, all the kernel takes, can be
        // stepped a row at a time: u and v of the left triangle, then of the right one.
        const TexPlane* plane[4] = {&lp[0], &lp[1], &rp[0], &rp[1]};
        uint32_t base[4], dx[4], dy[4];
        for (int c = 0; c < 4; ++c) {
            dx[c] = static_cast<uint32_t>(plane[c]->dx);
            dy[c] = static_cast<uint32_t>(plane[c]->dy);
            base[c] = static_cast<uint32_t>(plane[c]->r0) + dy[c] * static_cast<uint32_t>(q.yStart);
        }
#if defined(GFX_SOFT_AVX2)
        if (groups) {
            GroupedOutlineRowsWide(cfg, target, cx0, cx1, q, base, dx, dy, groups, dif, ref);
            return true;
        }
#else
        (void)groups; // no width has groups
#endif
        for (int y = q.yStart; y <= q.yEnd; ++y) {
            const auto [lo, n, split] = q.RowIn(y, cx0, cx1);
            if (n > 0) {
                const uint32_t xl = static_cast<uint32_t>(lo), xr = xl + static_cast<uint32_t>(split);
                const SpanCoords left{base[0] + dx[0] * xl, base[1] + dx[1] * xl, dx[0], dx[1]};
                const SpanCoords right{base[2] + dx[2] * xr, base[3] + dx[3] * xr, dx[2], dx[3]};
                // A row of one triangle is one piece, as ShadeSampledSpan gives it.
                const bool both = split > 0 && split < n;
                const SpanCoords seg[2] = {split > 0 ? left : right, both ? right : SpanCoords{}};
                uint32_t* line = target.pixels + static_cast<std::ptrdiff_t>(y) * target.pitch + lo;
                shade(line, t.texels, t.width, t.height, t.alphaOr, seg, both ? split : n, n, dif,
                    cfg.alphaTest, ref);
            }
            for (int c = 0; c < 4; ++c) {
                base[c] += dy[c];
            }
        }
        return false;
    }
    for (int y = q.yStart; y <= q.yEnd; ++y) {
        const auto [lo, n, split] = q.RowIn(y, cx0, cx1);
        if (n == 0) {
            continue;
        }
        uint32_t* line = target.pixels + static_cast<std::ptrdiff_t>(y) * target.pitch;
        const int x = static_cast<int>(lo);
        const Piece l{lp[0].At(x, y), lp[1].At(x, y), static_cast<int64_t>(lp[0].dx),
            static_cast<int64_t>(lp[1].dx), split};
        const Piece r{rp[0].At(x + split, y), rp[1].At(x + split, y), static_cast<int64_t>(rp[0].dx),
            static_cast<int64_t>(rp[1].dx), n - split};
        if (split > 0 && split < n) {
            ShadeSampledPair(cfg, shade, line + x, l, r, dif, spec, ref);
        } else {
            const Piece& p = split > 0 ? l : r;
            if (!ShadeSampledSpan(cfg, shade, line + x, p, dif, spec, ref)) {
                ShadeSingly(cfg, line + x, p, dif, spec);
            }
        }
    }
    return false;
}
#endif

} // namespace

void FillPixels(uint32_t* p, size_t n, uint32_t v)
{
    size_t i = 0;
#if defined(__SSE2__)
    const __m128i c = _mm_set1_epi32(static_cast<int>(v));
    for (; i < n && (reinterpret_cast<uintptr_t>(p + i) & 15) != 0; ++i) {
        p[i] = v;
    }
    for (; i + 16 <= n; i += 16) {
        _mm_store_si128(reinterpret_cast<__m128i*>(p + i), c);
        _mm_store_si128(reinterpret_cast<__m128i*>(p + i + 4), c);
        _mm_store_si128(reinterpret_cast<__m128i*>(p + i + 8), c);
        _mm_store_si128(reinterpret_cast<__m128i*>(p + i + 12), c);
    }
#endif
    for (; i < n; ++i) {
        p[i] = v;
    }
}

namespace {

bool SameView(const TextureView& a, const TextureView& b)
{
    return a.texels == b.texels && a.width == b.width && a.height == b.height && a.alphaOr == b.alphaOr;
}

bool SameTarget(const Target& a, const Target& b)
{
    return a.pixels == b.pixels && a.width == b.width && a.height == b.height && a.pitch == b.pitch;
}

bool SameInputs(const Target& ta, const PipelineState& a, const Target& tb, const PipelineState& b)
{
    return SameTarget(ta, tb) && a.clipX0 == b.clipX0 && a.clipY0 == b.clipY0 && a.clipX1 == b.clipX1
        && a.clipY1 == b.clipY1 && SameView(a.tex[0], b.tex[0]) && SameView(a.tex[1], b.tex[1])
        && std::memcmp(a.rs, b.rs, sizeof(a.rs)) == 0 && std::memcmp(a.tss, b.tss, sizeof(a.tss)) == 0;
}

} // namespace

void Rasterizer::Begin(const Target& target, const PipelineState& st, bool fastPaths)
{
    // Runs of draw calls in one state (sprites of one page, glyphs of one font) decode it once.
    // The kernels chosen below depend on the widths allowed, which tests change between draws.
    const int width = HaveAvx512() ? 2 : (HaveAvx2() ? 1 : 0);
    if (begun_ && fastPaths == lastFastPaths_ && width == lastWidth_) {
        if (st.serial != 0 && st.serial == lastState_.serial && SameTarget(target, lastTarget_)) {
            return;
        }
        if (SameInputs(target, st, lastTarget_, lastState_)) {
            lastState_.serial = st.serial;
            return;
        }
    }
    begun_ = true;
    lastTarget_ = target;
    lastState_ = st;
    lastFastPaths_ = fastPaths;
    lastWidth_ = width;
    target_ = target;
    cx0_ = std::max(0, st.clipX0);
    cy0_ = std::max(0, st.clipY0);
    cx1_ = std::min(target.width, st.clipX1);
    cy1_ = std::min(target.height, st.clipY1);

    Config c;
    c.activeStages = 0;
    for (int i = 0; i < kStageCount; ++i) {
        c.stage[i] = DecodeStage(st.tss[i], st.tex[i]);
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
        const Stage& s0 = c.stage[0];
        c.stage[0].usesTexture = s0.usesTexture && OpReadsTexture(s0.alphaOp, s0.alphaArg1, s0.alphaArg2);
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
#if defined(__SSE2__)
    // The 1:1 quads' kernel for the usual case of no specular colour (the only input of the choice
    // that changes between quads of one state).
    quadKind_ = ClassifyStage0(cfg_, 0);
    quadKernel_ = PickRowKernel(quadKind_, cfg_.blendKind);
#endif
}

void Rasterizer::Triangle(const Vertex& a, const Vertex& b0, const Vertex& c0)
{
    if (cx0_ >= cx1_ || cy0_ >= cy1_) {
        return;
    }
    Oriented o;
    if (!Orient(a, b0, c0, o)) {
        return;
    }
    RowBounds rows;
    if (!rows.Init(o, cy0_, cy1_)) {
        return;
    }
    const Vertex* const* v = o.v;
    Setup su = MakeSetup(o);

    bool gouraud = !cfg_.flat
        && !(v[0]->diffuse == v[1]->diffuse && v[0]->diffuse == v[2]->diffuse
            && v[0]->specular == v[1]->specular && v[0]->specular == v[2]->specular);
    // Flat shading takes the colour of the first vertex as given.
    uint32_t flatDiffuse = a.diffuse;
    uint32_t flatSpecular = a.specular;

    ColorPlanes color;
    if (gouraud) {
        MakeColorPlanes(o, su, 8, color);
    }
    bool tex[2];
    bool linear[2] = {true, true};
    TexPlane tp[2][2];
    for (int s = 0; s < kStageCount; ++s) {
        tex[s] = cfg_.stage[s].usesTexture;
        if (tex[s]) {
            linear[s] = StageTexPlanes(cfg_.stage[s], o, su, tp[s]);
        }
    }

    SpanState step{};
    if (gouraud) {
        for (int k = 0; k < 8; ++k) {
            step.color[k] = static_cast<int32_t>(color.dx[k]);
        }
    }
    for (int s = 0; s < kStageCount; ++s) {
        if (tex[s]) {
            step.tex[s][0] = static_cast<int64_t>(tp[s][0].dx);
            step.tex[s][1] = static_cast<int64_t>(tp[s][1].dx);
        }
    }

    // One colour for the whole triangle and no texture: the source is computed once.
    bool constant = !gouraud && !tex[0] && !tex[1];
    uint32_t constOut = 0;
    if (constant) {
        if (!ShadePixel(cfg_, flatDiffuse, flatSpecular, flatDiffuse, flatDiffuse, constOut)) {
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

    // One colour and one texture through a stage the row kernels know: the texels are sampled into a
    // buffer and shaded and blended by the kernel.
    RowKernelFn texelKernel = nullptr;
#if defined(__SSE2__)
    if (cfg_.fastPaths && !gouraud && tex[0] && !tex[1]) {
        texelKernel = PickRowKernel(ClassifyStage0(cfg_, flatSpecular), cfg_.blendKind);
    }
#endif
    uint32_t texelRef = cfg_.alphaTest ? cfg_.alphaRef : 0;
#if defined(__SSE2__)
    BilinearRowFn bilinear = texelKernel ? PickBilinearRow() : nullptr;
    BilinearShadeFn sampledShade = texelKernel && linear[0]
        ? PickBilinearShade(ClassifyStage0(cfg_, flatSpecular), cfg_.blendKind)
        : nullptr;
#endif

    for (int y = rows.yStart; y <= rows.yEnd; ++y) {
        int64_t lo = cx0_, hi = cx1_ - 1;
        rows.Span(lo, hi);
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
                s.color[k] = static_cast<int32_t>(color.At(k, xs, y));
            }
        }
        for (int t = 0; t < kStageCount; ++t) {
            if (tex[t]) {
                s.tex[t][0] = tp[t][0].At(xs, y);
                s.tex[t][1] = tp[t][1].At(xs, y);
            }
        }
#if defined(__SSE2__)
        if (simdGouraud) {
            GouraudSpan(row, n, s.color, step.color, cfg_.blendKind, cfg_.alphaTest, cfg_.alphaRef);
            continue;
        }
#endif
#if defined(__SSE2__)
        if (sampledShade
            && ShadeSampledSpan(cfg_, sampledShade, row,
                Piece{s.tex[0][0], s.tex[0][1], step.tex[0][0], step.tex[0][1], n}, flatDiffuse, flatSpecular,
                texelRef)) {
            continue;
        }
#endif
        if (texelKernel) {
            constexpr int kChunk = 64;
            alignas(32) uint32_t texels[kChunk + 8]; // the sampler's last group is stored whole
            int64_t u = s.tex[0][0], w = s.tex[0][1];
            for (int i = 0; i < n; i += kChunk) {
                int m = std::min(kChunk, n - i);
                SampleSpan(
                    cfg_.stage[0], u, w, step.tex[0][0], step.tex[0][1], m, linear[0], bilinear, texels);
                u = AddWrap(u, static_cast<int64_t>(static_cast<uint64_t>(step.tex[0][0]) * uint64_t(m)));
                w = AddWrap(w, static_cast<int64_t>(static_cast<uint64_t>(step.tex[0][1]) * uint64_t(m)));
                texelKernel(row + i, 0, texels, 0, m, 1, 0, flatDiffuse, cfg_.alphaTest, texelRef);
            }
            continue;
        }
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
    if (cfg_.flat || cfg_.stage[1].usesTexture) {
        return false;
    }
    // The corners share their coordinates pairwise (and are no NaN): two of each to check.
    if (!Usable(v[0].x) || !Usable(v[2].x) || !Usable(v[0].y) || !Usable(v[1].y)) {
        return false;
    }
    uint32_t dif = v[0].diffuse, spec = v[0].specular;
    if (((v[1].diffuse ^ dif) | (v[2].diffuse ^ dif) | (v[3].diffuse ^ dif) | (v[1].specular ^ spec)
            | (v[2].specular ^ spec) | (v[3].specular ^ spec))
        != 0) {
        return false;
    }
    const Stage& st = cfg_.stage[0];
    if (!st.usesTexture) {
        const int64_t XL = Snap(v[0].x), XR = Snap(v[2].x), YT = Snap(v[0].y), YB = Snap(v[1].y);
        const int x0 = static_cast<int>(std::max<int64_t>(CeilSubPixels(XL), cx0_));
        const int x1 = static_cast<int>(std::min<int64_t>(CeilSubPixels(XR), cx1_));
        const int y0 = static_cast<int>(std::max<int64_t>(CeilSubPixels(YT), cy0_));
        const int y1 = static_cast<int>(std::min<int64_t>(CeilSubPixels(YB), cy1_));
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
    double u0 = v[0].uv[set][0], u2 = v[2].uv[set][0];
    double t0 = v[0].uv[set][1], t1 = v[1].uv[set][1];
    if (v[1].uv[set][0] != v[0].uv[set][0] || v[3].uv[set][0] != v[2].uv[set][0]
        || v[2].uv[set][1] != v[0].uv[set][1] || v[3].uv[set][1] != v[1].uv[set][1]) {
        return false;
    }
    // Corners on the sub-pixel grid, where snapping leaves them as they are: scaled by the grid's
    // power of two they are whole numbers (exactly, and below 2^28 as they are usable).
    const float sx0 = v[0].x * kSubPixel, sx1 = v[2].x * kSubPixel;
    const float sy0 = v[0].y * kSubPixel, sy1 = v[1].y * kSubPixel;
    const int32_t XL = static_cast<int32_t>(sx0), XR = static_cast<int32_t>(sx1);
    const int32_t YT = static_cast<int32_t>(sy0), YB = static_cast<int32_t>(sy1);
    if (static_cast<float>(XL) != sx0 || static_cast<float>(XR) != sx1 || static_cast<float>(YT) != sy0
        || static_cast<float>(YB) != sy1) {
        return false;
    }
    const double xl = v[0].x, xr = v[2].x, yt = v[0].y, yb = v[1].y;
    if ((u2 - u0) * tv.width != (xr - xl) || (t1 - t0) * tv.height != (yb - yt)) {
        return false;
    }
    // Texel index of pixel px: u0 * W + (px - xl) - 0.5, which must be a whole number.
    double bx = u0 * tv.width - xl - 0.5;
    double by = t0 * tv.height - yt - 0.5;
    if (!(std::fabs(bx) <= 1e9 && std::fabs(by) <= 1e9) || bx != static_cast<double>(static_cast<int64_t>(bx))
        || by != static_cast<double>(static_cast<int64_t>(by))) {
        return false;
    }
    const int x0 = std::max(static_cast<int>(CeilSubPixels(XL)), cx0_);
    const int x1 = std::min(static_cast<int>(CeilSubPixels(XR)), cx1_);
    const int y0 = std::max(static_cast<int>(CeilSubPixels(YT)), cy0_);
    const int y1 = std::min(static_cast<int>(CeilSubPixels(YB)), cy1_);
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
    const bool noSpecular = !cfg_.specular || (spec & 0xFFFFFFu) == 0;
    RowKind kind = noSpecular ? quadKind_ : ClassifyStage0(cfg_, spec);
    RowKernelFn kernel = noSpecular ? quadKernel_ : PickRowKernel(kind, cfg_.blendKind);
    bool opaqueCopy = kernel && tv.alphaOr == 0xFF000000u && kind.color == ColorSrc::Texture
        && kind.alpha == ColorSrc::Texture && (cfg_.blendKind == kBlendAlpha || cfg_.blendKind == kBlendNone)
        && (!cfg_.alphaTest || cfg_.alphaRef < 255);
    if (kernel) {
        uint32_t* dst = target_.pixels + static_cast<std::ptrdiff_t>(y0) * target_.pitch + x0;
        const uint32_t* src = tv.texels + static_cast<std::ptrdiff_t>(ty0) * tv.width + tx0;
        if (opaqueCopy) {
            PickOpaqueBlock()(dst, target_.pitch, src, tv.width, x1 - x0, y1 - y0);
        } else {
            kernel(dst, target_.pitch, src, tv.width, x1 - x0, y1 - y0, tv.alphaOr, dif, cfg_.alphaTest,
                cfg_.alphaTest ? cfg_.alphaRef : 0);
        }
        ++stats.quadFastPath;
        return true;
    }
#endif
    for (int y = y0; y < y1; ++y) {
        const uint32_t* src = tv.texels + static_cast<std::ptrdiff_t>(ty0 + (y - y0)) * tv.width + tx0;
        uint32_t* dst = target_.pixels + static_cast<std::ptrdiff_t>(y) * target_.pitch + x0;
        CopyRow(cfg_, dst, src, x1 - x0, tv.alphaOr, dif, spec);
    }
    ++stats.quadFastPath;
    return true;
}

// An axis-aligned quad of one colour whose texture coordinates follow its axes, sampled bilinearly
// from stage 0 alone (a sprite scaled or mirrored). Its two triangles' u planes are the same and
// depend on the column alone, their v planes on the row alone (each triangle keeps its own, which
// may differ from the other's by a rounding): a column's texels and weight are the same in every
// row, and a row's in every column. So each texel row the quad reads is filtered across once and
// each triangle's span of a pixel row is filtered down between two of them, then shaded and
// blended by the row kernel, as the triangles' spans are.
bool Rasterizer::TryAxisQuad(const Vertex* v)
{
#if defined(__SSE2__)
    if (!(v[0].x == v[1].x && v[2].x == v[3].x && v[0].y == v[2].y && v[1].y == v[3].y)) {
        return false;
    }
    const Stage& st = cfg_.stage[0];
    if (!st.usesTexture || cfg_.stage[1].usesTexture) {
        return false;
    }
    const uint32_t dif = v[0].diffuse, spec = v[0].specular;
    for (int i = 1; i < 4; ++i) {
        if (v[i].diffuse != dif || v[i].specular != spec) {
            return false;
        }
    }
    const bool noSpecular = !cfg_.specular || (spec & 0xFFFFFFu) == 0;
    RowKernelFn kernel = noSpecular ? quadKernel_ : PickRowKernel(ClassifyStage0(cfg_, spec), cfg_.blendKind);
    if (!kernel) {
        return false;
    }
    Oriented o[2];
    if (!Orient(v[0], v[1], v[2], o[0]) || !Orient(v[1], v[2], v[3], o[1])) {
        return false;
    }
    TexPlane p[2][2];
    const bool linear = StageTexPlanes(st, o[0], MakeSetup(o[0]), p[0]);
    if (!linear || StageTexPlanes(st, o[1], MakeSetup(o[1]), p[1]) != linear || !SamePlane(p[0][0], p[1][0])
        || p[0][0].dy != 0 || p[0][1].dx != 0 || p[1][1].dx != 0 || p[0][1].dy != p[1][1].dy) {
        return false;
    }
    RowBounds bounds[2];
    const bool some[2] = {bounds[0].Init(o[0], cy0_, cy1_), bounds[1].Init(o[1], cy0_, cy1_)};
    ++stats.axisQuads;
    if (!some[0] && !some[1]) {
        return true;
    }
    // The columns either triangle may cover.
    const int64_t xa = Snap(v[0].x), xb = Snap(v[2].x);
    const int x0 = static_cast<int>(std::max<int64_t>(FloorDiv(std::min(xa, xb), kSubPixel), cx0_));
    const int x1 = static_cast<int>(std::min<int64_t>(CeilDiv(std::max(xa, xb), kSubPixel) + 1, cx1_));
    if (x0 >= x1) {
        return true;
    }
    const TextureView& t = st.tex;
    const size_t n = static_cast<size_t>(x1 - x0);
    if (axisLeft_.size() < n) {
        axisLeft_.resize(n);
        axisRight_.resize(n);
        axisWeight_.resize(n);
        axisLane_.resize(n);
        axisNear_.resize(n / 8 + 1);
    }
    constexpr int kSlots = 4;
    if (axisRows_.size() < (kSlots + 1) * n) {
        axisRows_.resize((kSlots + 1) * n);
    }
    auto addressU = [&](int64_t i) { return st.wrapU ? WrapIndex(i, t.width) : ClampIndex(i, t.width); };
    auto addressV = [&](int64_t i) { return st.wrapV ? WrapIndex(i, t.height) : ClampIndex(i, t.height); };
    for (size_t i = 0; i < n; ++i) {
        const int64_t tu = p[0][0].At(x0 + static_cast<int>(i), 0);
        const int64_t left = tu >> 16;
        axisLeft_[i] = static_cast<int32_t>(addressU(left));
        axisRight_[i] = static_cast<int32_t>(addressU(left + 1));
        axisWeight_[i] = (static_cast<uint32_t>(tu >> 8) & 0xFF) * 0x10001u;
    }
    // Groups of eight columns whose texel pairs lie in nine neighbours of one texel row (a quad at
    // most 1:1 across, inside the texture), read with row loads that stay inside the row.
    for (size_t g = 0; g * 8 + 8 <= n; ++g) {
        const int32_t* left = axisLeft_.data() + g * 8;
        const int32_t* right = axisRight_.data() + g * 8;
        int32_t near = *std::min_element(left, left + 8);
        bool fits = near + 9 <= t.width;
        for (int k = 0; k < 8 && fits; ++k) {
            fits = right[k] == left[k] + 1 && left[k] - near < 8;
            axisLane_[g * 8 + k] = left[k] - near;
        }
        axisNear_[g] = fits ? near : -1;
    }
    const AcrossColumns columns{
        axisLeft_.data(), axisRight_.data(), axisWeight_.data(), axisNear_.data(), axisLane_.data()};
    const AcrossRowFn across = PickAcrossRow();
    const DownRowFn down = PickDownRow();
    // Texel rows filtered across: which row of the texture each slot holds and when it was last used.
    int64_t held[kSlots];
    int64_t used[kSlots] = {};
    std::fill(held, held + kSlots, int64_t(-1));
    int64_t clock = 0;
    uint32_t* out = axisRows_.data() + kSlots * n;
    auto filtered = [&](int64_t want) -> const uint32_t* {
        int k = 0;
        for (int i = 0; i < kSlots; ++i) {
            if (held[i] == want) {
                used[i] = ++clock;
                return axisRows_.data() + i * n;
            }
            if (used[i] < used[k]) {
                k = i;
            }
        }
        // The least recently used slot: a pixel row reads at most four, each marked as it is read.
        uint32_t* row = axisRows_.data() + k * n;
        across(t.texels + want * t.width, columns, static_cast<int>(n), t.alphaOr, row);
        held[k] = want;
        used[k] = ++clock;
        return row;
    };
    const uint32_t ref = cfg_.alphaTest ? cfg_.alphaRef : 0;
    const int yStart = std::min(
        some[0] ? bounds[0].yStart : bounds[1].yStart, some[1] ? bounds[1].yStart : bounds[0].yStart);
    const int yEnd
        = std::max(some[0] ? bounds[0].yEnd : bounds[1].yEnd, some[1] ? bounds[1].yEnd : bounds[0].yEnd);
    for (int y = yStart; y <= yEnd; ++y) {
        // Each triangle's span of the row and the texel row and weight it filters down from.
        struct Part {
            int64_t lo, hi, top;
            uint32_t f;
        } part[2];
        int parts = 0;
        for (int k = 0; k < 2; ++k) {
            if (!some[k] || y < bounds[k].yStart || y > bounds[k].yEnd) {
                continue;
            }
            int64_t lo = cx0_, hi = cx1_ - 1;
            bounds[k].Span(lo, hi);
            if (lo > hi) {
                continue;
            }
            const int64_t tv = p[k][1].At(0, y);
            part[parts++] = {lo, hi, tv >> 16, static_cast<uint32_t>(tv >> 8) & 0xFF};
        }
        // Side by side with the same texel row and weight (the usual case): one span.
        if (parts == 2 && part[0].top == part[1].top && part[0].f == part[1].f
            && (part[0].hi + 1 == part[1].lo || part[1].hi + 1 == part[0].lo)) {
            part[0].lo = std::min(part[0].lo, part[1].lo);
            part[0].hi = std::max(part[0].hi, part[1].hi);
            parts = 1;
        }
        uint32_t* row = target_.pixels + static_cast<std::ptrdiff_t>(y) * target_.pitch;
        for (int k = 0; k < parts; ++k) {
            const Part& s = part[k];
            const int at = static_cast<int>(s.lo) - x0;
            const int len = static_cast<int>(s.hi - s.lo + 1);
            const uint32_t* src = filtered(addressV(s.top)) + at;
            if (s.f != 0) {
                down(src, filtered(addressV(s.top + 1)) + at, s.f, len, out + at);
                src = out + at;
            }
            kernel(row + s.lo, 0, src, 0, len, 1, 0, dif, cfg_.alphaTest, ref);
        }
    }
    return true;
#else
    (void)v;
    return false;
#endif
}

void Rasterizer::Quad(const Vertex* v)
{
    if (cx0_ >= cx1_ || cy0_ >= cy1_) {
        return;
    }
    if (cfg_.fastPaths && (TryQuadFastPath(v) || TryAxisQuad(v) || TrySampledQuad(v))) {
        return;
    }
    Triangle(v[0], v[1], v[2]);
    Triangle(v[1], v[2], v[3]);
}

bool Rasterizer::TrySampledQuad(const Vertex* v)
{
#if defined(__SSE2__)
    // One colour and one texture sampled linearly through a stage the kernels know, as the
    // triangles would draw it; each row is then one pass over both triangles' pieces.
    const uint32_t dif = v[0].diffuse, spec = v[0].specular;
    for (int k = 1; k < 4; ++k) {
        if (v[k].diffuse != dif || v[k].specular != spec) {
            return false;
        }
    }
    if (!cfg_.stage[0].usesTexture || cfg_.stage[1].usesTexture) {
        return false;
    }
    BilinearShadeFn shade = PickBilinearShade(ClassifyStage0(cfg_, spec), cfg_.blendKind);
    if (!shade) {
        return false;
    }
    Oriented o[2];
    TexPlane tp[2][2];
    if (!Orient(v[0], v[1], v[2], o[0]) || !Orient(v[1], v[2], v[3], o[1])) {
        return false;
    }
    for (int k = 0; k < 2; ++k) {
        if (!StageTexPlanes(cfg_.stage[0], o[k], MakeSetup(o[k]), tp[k])) {
            return false;
        }
    }
    QuadOutline outline;
    if (outline.Init(v, o, cy0_, cy1_)) {
        ++stats.sampledQuads;
        ++stats.outlineQuads;
        if (SampledOutlineRows(cfg_, target_, cx0_, cx1_, outline, o, tp, shade,
                PickBilinearGroups(ClassifyStage0(cfg_, spec), cfg_.blendKind), dif, spec)) {
            ++stats.groupedQuads;
        }
        return true;
    }
    RowBounds rows[2];
    for (int k = 0; k < 2; ++k) {
        if (!rows[k].Init(o[k], cy0_, cy1_)) {
            return false;
        }
    }
    ++stats.sampledQuads;
    const uint32_t ref = cfg_.alphaTest ? cfg_.alphaRef : 0;
    constexpr int kAhead = 3;
    const int yStart = std::min(rows[0].yStart, rows[1].yStart), yEnd = std::max(rows[0].yEnd, rows[1].yEnd);
    for (int y = yStart; y <= yEnd; ++y) {
        Piece piece[2];
        int x[2] = {};
        bool has[2] = {};
        for (int k = 0; k < 2; ++k) {
            if (y < rows[k].yStart || y > rows[k].yEnd) {
                continue;
            }
            int64_t lo = cx0_, hi = cx1_ - 1;
            rows[k].Span(lo, hi);
            if (lo > hi) {
                continue;
            }
            has[k] = true;
            x[k] = static_cast<int>(lo);
            piece[k] = Piece{tp[k][0].At(x[k], y), tp[k][1].At(x[k], y), static_cast<int64_t>(tp[k][0].dx),
                static_cast<int64_t>(tp[k][1].dx), static_cast<int>(hi - lo + 1)};
        }
        uint32_t* line = target_.pixels + static_cast<std::ptrdiff_t>(y) * target_.pitch;
        if (y + kAhead <= yEnd && (has[0] || has[1])) {
            // The target's rows are a page apart, too far for the processor's own prefetching:
            // the row a few ahead, about under this one, is fetched while this one is drawn.
            int from = has[0] ? x[0] : x[1], to = has[1] ? x[1] + piece[1].n : x[0] + piece[0].n;
            if (has[0] && has[1]) {
                from = std::min(x[0], x[1]);
                to = std::max(x[0] + piece[0].n, x[1] + piece[1].n);
            }
            const uint32_t* ahead = line + kAhead * static_cast<std::ptrdiff_t>(target_.pitch);
            for (int px = from & ~15; px < to; px += 16) {
                _mm_prefetch(reinterpret_cast<const char*>(ahead + px), _MM_HINT_T0);
            }
        }
        const int l = has[0] && has[1] && x[1] < x[0] ? 1 : 0;
        if (has[0] && has[1] && x[l] + piece[l].n == x[1 - l]) {
            ShadeSampledPair(cfg_, shade, line + x[l], piece[l], piece[1 - l], dif, spec, ref);
            continue;
        }
        for (int k = 0; k < 2; ++k) {
            if (has[k] && !ShadeSampledSpan(cfg_, shade, line + x[k], piece[k], dif, spec, ref)) {
                ShadeSingly(cfg_, line + x[k], piece[k], dif, spec);
            }
        }
    }
    return true;
#else
    (void)v;
    return false;
#endif
}

void Rasterizer::Strip(const Vertex* v, int count)
{
    if (count < 3 || cx0_ >= cx1_ || cy0_ >= cy1_) {
        return;
    }
    // Textured strips are never drawn row by row (the sprites and glyphs skip the test).
    if (cfg_.fastPaths && !cfg_.stage[0].usesTexture && TryGouraudStrip(v, count)) {
        return;
    }
    int i = 0;
    for (; i + 3 < count; i += 2) {
        Quad(v + i);
    }
    if (i + 2 < count) {
        Triangle(v[i], v[i + 1], v[i + 2]);
    }
}

bool Rasterizer::TryGouraudStrip(const Vertex* v, int count)
{
#if defined(__SSE2__)
    // Vertices alternate top and bottom of one band of rows, left to right: quad q is
    // v[2q] .. v[2q + 3] with the triangles (v[2q], v[2q + 1], v[2q + 2]) and (v[2q + 1], v[2q + 2],
    // v[2q + 3]), split by the diagonal from its bottom-left to its top-right corner.
    if (count < 4 || (count & 1) || cfg_.flat || cfg_.stage[0].usesTexture || cfg_.stage[1].usesTexture) {
        return false;
    }
    float top = v[0].y, bottom = v[1].y;
    if (!(top < bottom) || !Usable(top) || !Usable(bottom)) {
        return false;
    }
    uint32_t specular = 0;
    const uint32_t rgb = v[0].diffuse & 0xFFFFFFu;
    bool sameRgb = true;
    for (int i = 0; i < count; i += 2) {
        sameRgb = sameRgb && (v[i].diffuse & 0xFFFFFFu) == rgb && (v[i + 1].diffuse & 0xFFFFFFu) == rgb;
        if (v[i].y != top || v[i + 1].y != bottom || v[i].x != v[i + 1].x || !Usable(v[i].x)) {
            return false;
        }
        if (i + 2 < count && !(v[i].x < v[i + 2].x)) {
            return false;
        }
        specular |= v[i].specular | v[i + 1].specular;
    }
    bool specZero = !cfg_.specular || (specular & 0xFFFFFFu) == 0;
    RowKind kind = ClassifyStage0(cfg_, specZero ? 0u : 1u);
    if (!kind.ok || kind.color != ColorSrc::Diffuse || kind.alpha != ColorSrc::Diffuse) {
        return false;
    }
    RowKind texels;
    texels.color = texels.alpha = ColorSrc::Texture;
    texels.ok = true;
    RowKernelFn blend = PickRowKernel(texels, cfg_.blendKind);
    if (!blend) {
        return false;
    }

    int64_t yt = Snap(top), yb = Snap(bottom);
    int y0 = static_cast<int>(std::max<int64_t>(CeilDiv(yt, kSubPixel), cy0_));
    int y1 = static_cast<int>(std::min<int64_t>(CeilDiv(yb, kSubPixel), cy1_));
    int quads = (count - 2) / 2;
    if (sameRgb) {
        return AlphaStrip(v, quads, yt, yb, y0, y1, rgb);
    }
    stripQuads_.clear();
    int rowX0 = cx1_, rowX1 = cx0_;
    if (y0 < y1) {
        for (int q = 0; q < quads; ++q) {
            const Vertex* c = v + 2 * q;
            int64_t xl = Snap(c[0].x), xr = Snap(c[2].x);
            int x0 = static_cast<int>(std::clamp<int64_t>(CeilDiv(xl, kSubPixel), cx0_, cx1_));
            int x1 = static_cast<int>(std::clamp<int64_t>(CeilDiv(xr, kSubPixel), cx0_, cx1_));
            if (x0 >= x1) {
                continue;
            }
            // The corners in strip order top-left, bottom-left, top-right, bottom-right.
            const Vertex* const first[3] = {&c[0], &c[1], &c[2]};
            const Vertex* const second[3] = {&c[1], &c[2], &c[3]};
            const int64_t x1st[3] = {xl, xl, xr}, y1st[3] = {yt, yb, yt};
            const int64_t x2nd[3] = {xl, xr, xr}, y2nd[3] = {yb, yt, yb};
            Oriented o1, o2;
            if (!OrientSnapped(first, x1st, y1st, o1) || !OrientSnapped(second, x2nd, y2nd, o2)) {
                return false;
            }
            ColorPlanes p1, p2;
            MakeColorPlanes(o1, MakeSetup(o1), 4, p1);
            MakeColorPlanes(o2, MakeSetup(o2), 4, p2);
            StripQuad sq;
            sq.x0 = x0;
            sq.x1 = x1;
            // The second triangle's diagonal edge function w (256 y - yb) + h (256 x - xl) with
            // w = xr - xl and h = yb - yt is at least 0 (its top-left edge) from column
            // ceil((h xl - w (256 y - yb)) / (256 h)) on.
            FloorWalk split;
            split.Init((xr - xl) * (int64_t(y0) * kSubPixel - yb) - (yb - yt) * xl, (xr - xl) * kSubPixel,
                (yb - yt) * kSubPixel);
            sq.q = split.q;
            sq.r = split.r;
            sq.qs = split.qs;
            sq.rs = split.rs;
            sq.p = split.p;
            sq.split = static_cast<int>(std::clamp<int64_t>(-split.q, x0, x1));
            for (int k = 0; k < 4; ++k) {
                int lane = 3 - k; // channel a r g b to lane b g r a
                sq.c1[lane] = p1.At(k, x0, y0);
                sq.c2[lane] = p2.At(k, sq.split, y0);
                sq.dx1[lane] = p1.dx[k];
                sq.dx2[lane] = p2.dx[k];
                sq.dy1[lane] = p1.dy[k];
                sq.dy2[lane] = p2.dy[k];
            }
            stripQuads_.push_back(sq);
            rowX0 = std::min(rowX0, x0);
            rowX1 = std::max(rowX1, x1);
        }
    }
    ++stats.gouraudStrips;
    if (stripQuads_.empty()) {
        return true;
    }
    // Four spare pixels for the row writers' last group.
    if (rowBuffer_.size() < static_cast<size_t>(target_.width) + 4) {
        rowBuffer_.resize(static_cast<size_t>(target_.width) + 4);
    }
    uint32_t* buffer = rowBuffer_.data();
    uint32_t ref = cfg_.alphaTest ? cfg_.alphaRef : 0;
    auto load = [](const uint32_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); };
    for (int y = y0; y < y1; ++y) {
        for (StripQuad& q : stripQuads_) {
            // q.split and q.c2 hold this row's first column of the second triangle and its colour
            // there.
            __m128i c1 = load(q.c1), c2 = load(q.c2);
            Segment(buffer, q.x0, q.split, c1, load(q.dx1));
            Segment(buffer, q.split, q.x1, c2, load(q.dx2));
            q.q += q.qs;
            q.r += q.rs;
            if (q.r >= q.p) {
                q.r -= q.p;
                ++q.q;
            }
            int next = static_cast<int>(std::clamp<int64_t>(-q.q, q.x0, q.x1));
            c2 = _mm_add_epi32(c2, load(q.dy2));
            for (; q.split < next; ++q.split) {
                c2 = _mm_add_epi32(c2, load(q.dx2));
            }
            for (; q.split > next; --q.split) {
                c2 = _mm_sub_epi32(c2, load(q.dx2));
            }
            _mm_storeu_si128(reinterpret_cast<__m128i*>(q.c1), _mm_add_epi32(c1, load(q.dy1)));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(q.c2), c2);
        }
        uint32_t* dst = target_.pixels + static_cast<std::ptrdiff_t>(y) * target_.pitch;
        blend(dst + rowX0, 0, buffer + rowX0, 0, rowX1 - rowX0, 1, 0, 0, cfg_.alphaTest, ref);
    }
    return true;
#else
    (void)v;
    (void)count;
    return false;
#endif
}

} // namespace gfx::soft
