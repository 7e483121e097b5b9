#pragma once

// The bilinear kernels of the software rasterizer: spans sampled across and down, shaded in the
// same pass where the processor has AVX2, and the quads whose coordinates follow their axes in two
// passes (a row across, then down). Their arithmetic is LerpTexel's, so their bytes equal the general
// path's; the row kernels they shade through are in SoftSimd.h.

#include "platform/gfx/SoftSimd.h"

#if defined(__SSE2__)
namespace gfx::soft {

// Bilinear sampling along a span whose every sample has its four texels inside the texture (the
// caller samples the others through Sample). The last group of lanes is stored whole: out has room
// for eight samples past n (a store of a few lanes would stop the next read of the group from
// being forwarded from the store). u and v are the texel coordinates minus 0.5 in 16.16
// at the first pixel and du, dv their steps, all taken modulo 2^32: every coordinate of the span
// lies in 0 .. 2^31, so the wrapped sums are the exact values. The width is below 2^15, so a texel's
// offset is one multiply-add of 16-bit halves. Per channel the arithmetic is LerpTexel's:
// (c0 (256 - f) + c1 f) >> 8 across, then down.
using BilinearRowFn = void (*)(const uint32_t* texels, int width, int height, uint32_t alphaOr, uint32_t u,
    uint32_t v, uint32_t du, uint32_t dv, int n, uint32_t* out);
// The same run shaded (stage 0 of one diffuse colour, alpha test, blend) over dst in the same pass;
// here a coordinate below 0 samples as 0 (as on a clamped axis, see AtLeastZero).
// The texel coordinates (minus 0.5, 16.16) at a span's first pixel and their steps per pixel.
struct SpanCoords {
    uint32_t u = 0, v = 0, du = 0, dv = 0;
};
// A span may be two pieces that meet, as a quad's two triangles meet in a row: the pixels before
// split from seg[0], the others from seg[1] (its coordinates given at pixel split).
using BilinearShadeFn = void (*)(uint32_t* dst, const uint32_t* texels, int width, int height,
    uint32_t alphaOr, const SpanCoords* seg, int split, int n, uint32_t dif, bool test, uint32_t ref);
// The rows of a whole quad as eight-pixel groups, a batch at a time, shaded in one loop: no group
// overlaps another, so they may be shaded in any order and a batch cut anywhere. A group's lanes
// are the pixels dst[0 .. 7], those of live (bit k for lane k) drawn; the lanes in first take piece
// a's coordinates (the left triangle's), the others piece b's, each given for lane 0 and stepped by
// the piece's steps per pixel. One array per field, so that a row's groups are put in with a few
// vector stores, kRowChunk groups at a time (the entries past the row's last group are overwritten
// by the next row's).
// The AVX2 quad kernel takes whole rows instead (rows): it finds each group's taps in its registers
// as it shades the group, where taps stored as the rows were put in and read back cost a pass of
// stores and loads over every group.
struct GroupSteps {
    uint32_t dua = 0, dva = 0, dub = 0, dvb = 0;
};
// A row's n pixels from line, those before split from piece a: ua, va are piece a's coordinates at
// the row's first pixel, ub, vb piece b's taken back to it (modulo 2^32).
struct GroupRow {
    uint32_t* line;
    int n, split;
    uint32_t ua, va, ub, vb;
};
struct SampledGroups {
    static constexpr int kMax = 128, kRowChunk = 16, kRows = 64;

    explicit SampledGroups(const GroupSteps& s)
        : steps(s)
    {
        const uint32_t per[4] = {s.dua, s.dva, s.dub, s.dvb};
        for (int c = 0; c < 4; ++c) {
            for (int k = 0; k < kRowChunk; ++k) {
                chunkStep[c][k] = per[c] * 8u * static_cast<uint32_t>(k);
            }
        }
    }
    // Whether a row's next kRowChunk groups fit.
    bool Room() const { return count <= kMax - kRowChunk; }

    GroupSteps steps;
    int count = 0;
    // The end of the target's last row: a group whose eight pixels end by it may be read and written
    // whole at AVX2, its lanes past the live ones stored back as they were read (a masked store costs
    // more there). The groups are shaded one after another, so such pixels, even where they are the
    // next row's, hold their bytes again before another group reads them.
    const uint32_t* wholeEnd = nullptr;
    // The coordinates of a row's group k less those of its first group: ua, va, ub, vb.
    alignas(64) uint32_t chunkStep[4][kRowChunk];
    alignas(64) uint32_t* dst[kMax];
    alignas(64) uint32_t ua[kMax], va[kMax], ub[kMax], vb[kMax];
    alignas(64) uint8_t live[kMax], first[kMax];
    int rowCount = 0; // at AVX2, rows in place of the groups
    // At AVX2, a row's pixels at most: a longer one is put in as rows of this many and the rest.
    static constexpr int kRowPixels = 128;
    GroupRow rows[kRows];
};
using BilinearGroupsFn = void (*)(const SampledGroups& groups, const uint32_t* texels, int width,
    uint32_t alphaOr, uint32_t dif, bool test, uint32_t ref);

// Each width's one-pass spans and quad groups for stage 0's sources and a blend, or none where it
// has no kernel for them: instantiated in files of their width (SoftKernelsAvx2.cpp and
// SoftSpansAvx2.cpp, SoftKernelsAvx512.cpp), which the build compiles side by side.
#if defined(GFX_SOFT_AVX2)
BilinearShadeFn BilinearShadeAvx2(const RowKind& k, int blendKind);
BilinearGroupsFn BilinearGroupsAvx2(const RowKind& k, int blendKind);
#endif
#if defined(GFX_SOFT_AVX512)
BilinearShadeFn BilinearShadeAvx512(const RowKind& k, int blendKind);
#endif

inline __m128i LerpWords(__m128i a, __m128i b, __m128i f, __m128i inv)
{
    return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(a, inv), _mm_mullo_epi16(b, f)), 8);
}

// The texel pairs of two pixels' rows at offsets o0 and o1, as the left texels of both and the
// right texels of both in 16-bit lanes.
inline void TexelPairs(const uint32_t* t, int o0, int o1, __m128i& left, __m128i& right)
{
    __m128i a = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(t + o0));
    __m128i b = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(t + o1));
    __m128i ab = _mm_unpacklo_epi32(a, b);
    left = _mm_unpacklo_epi8(ab, _mm_setzero_si128());
    right = _mm_unpackhi_epi8(ab, _mm_setzero_si128());
}

// Two pixels' samples in 16-bit lanes from their offsets and weights (fx, fy spread over each
// pixel's four lanes).
inline __m128i BilinearTwo(const uint32_t* t, int width, int o0, int o1, __m128i fx, __m128i fy)
{
    const __m128i k256 = _mm_set1_epi16(256);
    __m128i l, r;
    TexelPairs(t, o0, o1, l, r);
    __m128i ifx = _mm_sub_epi16(k256, fx);
    __m128i top = LerpWords(l, r, fx, ifx);
    TexelPairs(t, o0 + width, o1 + width, l, r);
    __m128i bottom = LerpWords(l, r, fx, ifx);
    return LerpWords(top, bottom, fy, _mm_sub_epi16(k256, fy));
}

// s times each lane's index 0..3, SSE2 having no 32-bit multiply.
inline __m128i TimesLane(uint32_t s, __m128i lane)
{
    const __m128i one = _mm_set1_epi32(1), two = _mm_set1_epi32(2);
    __m128i sv = _mm_set1_epi32(static_cast<int>(s));
    __m128i odd = _mm_and_si128(_mm_cmpeq_epi32(_mm_and_si128(lane, one), one), sv);
    __m128i twice = _mm_and_si128(_mm_cmpeq_epi32(_mm_and_si128(lane, two), two), _mm_add_epi32(sv, sv));
    return _mm_add_epi32(odd, twice);
}

// Four samples at the coordinates uu, vv (one pixel a lane).
inline __m128i BilinearFour(const uint32_t* texels, int width, __m128i uu, __m128i vv, __m128i stride)
{
    const __m128i byte = _mm_set1_epi32(0xFF);
    __m128i xy = _mm_or_si128(_mm_srli_epi32(uu, 16), _mm_slli_epi32(_mm_srli_epi32(vv, 16), 16));
    alignas(16) int32_t o[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(o), _mm_madd_epi16(xy, stride));
    __m128i fx = _mm_and_si128(_mm_srli_epi32(uu, 8), byte);
    __m128i fy = _mm_and_si128(_mm_srli_epi32(vv, 8), byte);
    fx = _mm_packs_epi32(fx, fx);
    fy = _mm_packs_epi32(fy, fy);
    fx = _mm_unpacklo_epi16(fx, fx); // f0 f0 f1 f1 f2 f2 f3 f3
    fy = _mm_unpacklo_epi16(fy, fy);
    __m128i p01
        = BilinearTwo(texels, width, o[0], o[1], _mm_unpacklo_epi32(fx, fx), _mm_unpacklo_epi32(fy, fy));
    __m128i p23
        = BilinearTwo(texels, width, o[2], o[3], _mm_unpackhi_epi32(fx, fx), _mm_unpackhi_epi32(fy, fy));
    return _mm_packus_epi16(p01, p23);
}

inline void BilinearRowSse2(const uint32_t* texels, int width, int, uint32_t alphaOr, uint32_t u, uint32_t v,
    uint32_t du, uint32_t dv, int n, uint32_t* out)
{
    const __m128i lane = _mm_set_epi32(3, 2, 1, 0);
    const __m128i stride = _mm_set1_epi32(static_cast<int>((static_cast<uint32_t>(width) << 16) | 1u));
    const __m128i orv = _mm_set1_epi32(static_cast<int>(alphaOr));
    __m128i uu = _mm_add_epi32(_mm_set1_epi32(static_cast<int>(u)), TimesLane(du, lane));
    __m128i vv = _mm_add_epi32(_mm_set1_epi32(static_cast<int>(v)), TimesLane(dv, lane));
    const __m128i du4 = _mm_set1_epi32(static_cast<int>(du * 4u));
    const __m128i dv4 = _mm_set1_epi32(static_cast<int>(dv * 4u));
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        __m128i px = _mm_or_si128(BilinearFour(texels, width, uu, vv, stride), orv);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), px);
        uu = _mm_add_epi32(uu, du4);
        vv = _mm_add_epi32(vv, dv4);
    }
    if (i < n) {
        // The lanes past the span repeat its last pixel, whose texels are inside.
        __m128i last = _mm_min_epi16(lane, _mm_set1_epi32(n - i - 1));
        uint32_t ui = u + du * static_cast<uint32_t>(i), vi = v + dv * static_cast<uint32_t>(i);
        uu = _mm_add_epi32(_mm_set1_epi32(static_cast<int>(ui)), TimesLane(du, last));
        vv = _mm_add_epi32(_mm_set1_epi32(static_cast<int>(vi)), TimesLane(dv, last));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i),
            _mm_or_si128(BilinearFour(texels, width, uu, vv, stride), orv));
    }
}

#if defined(GFX_SOFT_AVX2)
GFX_TARGET_AVX2 inline __attribute__((always_inline)) __m256i LerpWordsWide(
    __m256i a, __m256i b, __m256i f, __m256i inv)
{
    return _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(a, inv), _mm256_mullo_epi16(b, f)), 8);
}

// Each pixel's weight (the low byte of its 32-bit lane) spread over its four 16-bit lanes, for the
// pixels picked (in the layout of TexelPairsFour or of the row unpacks).
GFX_TARGET_AVX2 inline __attribute__((always_inline)) __m256i SpreadWeights(__m256i f, __m256i pick)
{
    __m256i t = _mm256_permutevar8x32_epi32(f, pick);
    return _mm256_or_si256(t, _mm256_slli_epi32(t, 16));
}

// The texel pairs at a, b (in the low half) and c, d (in the high half), left and right texels
// apart in 16-bit lanes: a and b's left texels and a and b's right ones in the low half.
GFX_TARGET_AVX2 inline __attribute__((always_inline)) void TexelPairsFour(
    const uint32_t* a, const uint32_t* b, const uint32_t* c, const uint32_t* d, __m256i& left, __m256i& right)
{
    auto pair = [](const uint32_t* p) { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)); };
    __m256i g = _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_unpacklo_epi32(pair(a), pair(b))),
        _mm_unpacklo_epi32(pair(c), pair(d)), 1);
    left = _mm256_unpacklo_epi8(g, _mm256_setzero_si256());
    right = _mm256_unpackhi_epi8(g, _mm256_setzero_si256());
}

// Four samples from the top-left texels p[0..3] (the row below at p + width) with the weights fx,
// fy spread over each pixel's lanes in the layout of TexelPairsFour.
GFX_TARGET_AVX2 inline __attribute__((always_inline)) __m256i BilinearFourAt(
    const uint32_t* const* p, std::ptrdiff_t width, __m256i fx, __m256i fy)
{
    const __m256i k256 = _mm256_set1_epi16(256);
    __m256i l, r;
    TexelPairsFour(p[0], p[1], p[2], p[3], l, r);
    __m256i ifx = _mm256_sub_epi16(k256, fx);
    __m256i top = LerpWordsWide(l, r, fx, ifx);
    TexelPairsFour(p[0] + width, p[1] + width, p[2] + width, p[3] + width, l, r);
    __m256i bottom = LerpWordsWide(l, r, fx, ifx);
    return LerpWordsWide(top, bottom, fy, _mm256_sub_epi16(k256, fy));
}

// Eight samples at the coordinates uu, vv (one pixel a lane) whose top-left texels are p: the
// texel pairs are read with scalar loads (on processors such as Zen 4 that is faster than a
// gather). In pixel order.
GFX_TARGET_AVX2 inline __attribute__((always_inline)) __m256i BilinearEight(
    const uint32_t* const* p, int width, __m256i uu, __m256i vv)
{
    const __m256i byte = _mm256_set1_epi32(0xFF);
    const __m256i low = _mm256_setr_epi32(0, 0, 1, 1, 2, 2, 3, 3);
    const __m256i high = _mm256_setr_epi32(4, 4, 5, 5, 6, 6, 7, 7);
    __m256i fx = _mm256_and_si256(_mm256_srli_epi32(uu, 8), byte);
    __m256i fy = _mm256_and_si256(_mm256_srli_epi32(vv, 8), byte);
    __m256i p0 = BilinearFourAt(p, width, SpreadWeights(fx, low), SpreadWeights(fy, low));
    __m256i p1 = BilinearFourAt(p + 4, width, SpreadWeights(fx, high), SpreadWeights(fy, high));
    // The pack interleaves the halves: pixels 0 1 4 5 | 2 3 6 7.
    return _mm256_permute4x64_epi64(_mm256_packus_epi16(p0, p1), _MM_SHUFFLE(3, 1, 2, 0));
}

// Eight samples of one texel row pair (top, and bottom below it) with one vertical weight (fy and
// 256 - fy in every lane), where the eight pixels' left texels lie within base .. base + 7: the
// texels come from two row loads each picked per pixel, as a scaled quad's rows at most 1:1 have
// them. In pixel order.
GFX_TARGET_AVX2 inline __attribute__((always_inline)) __m256i BilinearEightAlong(
    const uint32_t* top, const uint32_t* bottom, int base, __m256i uu, __m256i fy, __m256i ify)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i k256 = _mm256_set1_epi16(256);
    const __m256i byte = _mm256_set1_epi32(0xFF);
    // The unpacks take pixels 0 1 | 4 5 and 2 3 | 6 7.
    const __m256i low = _mm256_setr_epi32(0, 0, 1, 1, 4, 4, 5, 5);
    const __m256i high = _mm256_setr_epi32(2, 2, 3, 3, 6, 6, 7, 7);
    __m256i idx = _mm256_sub_epi32(_mm256_srli_epi32(uu, 16), _mm256_set1_epi32(base));
    __m256i tl
        = _mm256_permutevar8x32_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(top + base)), idx);
    __m256i tr = _mm256_permutevar8x32_epi32(
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(top + base + 1)), idx);
    __m256i bl = _mm256_permutevar8x32_epi32(
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bottom + base)), idx);
    __m256i br = _mm256_permutevar8x32_epi32(
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bottom + base + 1)), idx);
    __m256i fx = _mm256_and_si256(_mm256_srli_epi32(uu, 8), byte);
    __m256i fxl = SpreadWeights(fx, low), fxh = SpreadWeights(fx, high);
    __m256i ifxl = _mm256_sub_epi16(k256, fxl), ifxh = _mm256_sub_epi16(k256, fxh);
    __m256i rl = LerpWordsWide(
        LerpWordsWide(_mm256_unpacklo_epi8(tl, zero), _mm256_unpacklo_epi8(tr, zero), fxl, ifxl),
        LerpWordsWide(_mm256_unpacklo_epi8(bl, zero), _mm256_unpacklo_epi8(br, zero), fxl, ifxl), fy, ify);
    __m256i rh = LerpWordsWide(
        LerpWordsWide(_mm256_unpackhi_epi8(tl, zero), _mm256_unpackhi_epi8(tr, zero), fxh, ifxh),
        LerpWordsWide(_mm256_unpackhi_epi8(bl, zero), _mm256_unpackhi_epi8(br, zero), fxh, ifxh), fy, ify);
    return _mm256_packus_epi16(rl, rh);
}

// A coordinate (16.16, modulo 2^32) below 0 taken as 0: on a clamped axis both texels of a pair
// before the texture's first are the first, so the sample is the one at 0.
inline uint32_t AtLeastZero(uint32_t c)
{
    return static_cast<int32_t>(c) < 0 ? 0u : c;
}

// A span of bilinear samples, every sample's four texels inside the texture or below its first
// on a clamped axis (the caller samples the others through Sample), eight at a time. u and v are
// the texel coordinates minus 0.5 in 16.16 at the first pixel and du, dv their steps, all taken
// modulo 2^32: every coordinate of the span lies in -2^31 .. 2^31, so the wrapped sums are the
// exact values, and a coordinate below 0 samples as 0. The width is below 2^15. Per channel
// the arithmetic is LerpTexel's: (c0 (256 - f) + c1 f) >> 8 across, then down.
struct BilinearSpanWide {
    const uint32_t* texels;
    int width;
    uint32_t u, v, du, dv;
    __m256i orv, duLanes, dvLanes, fy, ify;
    // A row of one texel row pair (the rows of a quad scaled on its axes) at most 1:1 across: eight
    // pixels' texels lie in nine neighbours, read with row loads, unless the loads would run past
    // the texture's end.
    bool along;
    const uint32_t* top;
    const uint32_t* bottom;
    int lastBase;

    GFX_TARGET_AVX2 BilinearSpanWide(const uint32_t* t, int w, int height, uint32_t alphaOr, uint32_t u0,
        uint32_t v0, uint32_t du0, uint32_t dv0)
        : texels(t)
        , width(w)
        , u(u0)
        , v(v0)
        , du(du0)
        , dv(dv0)
    {
        const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
        orv = _mm256_set1_epi32(static_cast<int>(alphaOr));
        duLanes = _mm256_mullo_epi32(_mm256_set1_epi32(static_cast<int>(du)), lane);
        dvLanes = _mm256_mullo_epi32(_mm256_set1_epi32(static_cast<int>(dv)), lane);
        const int32_t step = static_cast<int32_t>(du);
        along = dv == 0 && step >= -65536 && step <= 65536;
        if (along) {
            v = AtLeastZero(v); // every pixel's v
        }
        const int y0 = static_cast<int>(v >> 16);
        top = along ? texels + static_cast<std::ptrdiff_t>(y0) * width : texels;
        bottom = along ? top + width : texels;
        lastBase = y0 + 2 < height ? width : width - 8;
        fy = _mm256_set1_epi16(static_cast<short>((v >> 8) & 0xFF));
        ify = _mm256_sub_epi16(_mm256_set1_epi16(256), fy);
    }

    // The coordinates of the pixels i .. i + 7, the first count of them the span's (the lanes past
    // them repeat its last pixel, whose texels are inside).
    GFX_TARGET_AVX2 inline __attribute__((always_inline)) void Lanes(
        int i, int count, __m256i& uu, __m256i& vv) const
    {
        uint32_t ui = u + du * static_cast<uint32_t>(i), vi = v + dv * static_cast<uint32_t>(i);
        if (count == 8) {
            uu = _mm256_add_epi32(_mm256_set1_epi32(static_cast<int>(ui)), duLanes);
            vv = _mm256_add_epi32(_mm256_set1_epi32(static_cast<int>(vi)), dvLanes);
        } else {
            const __m256i last
                = _mm256_min_epi32(_mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7), _mm256_set1_epi32(count - 1));
            uu = _mm256_add_epi32(_mm256_set1_epi32(static_cast<int>(ui)),
                _mm256_mullo_epi32(_mm256_set1_epi32(static_cast<int>(du)), last));
            vv = _mm256_add_epi32(_mm256_set1_epi32(static_cast<int>(vi)),
                _mm256_mullo_epi32(_mm256_set1_epi32(static_cast<int>(dv)), last));
        }
        uu = _mm256_max_epi32(uu, _mm256_setzero_si256());
        vv = _mm256_max_epi32(vv, _mm256_setzero_si256());
    }

    // The top-left texels of the pixels i .. i + 7 (the lanes past count repeat the last pixel).
    // Their places are worked out in the integer unit, beside the vector work: taking them out of
    // a vector, or through memory, costs more instructions.
    GFX_TARGET_AVX2 inline __attribute__((always_inline)) void Texels(
        int i, int count, const uint32_t** p) const
    {
        uint32_t uk = u + du * static_cast<uint32_t>(i), vk = v + dv * static_cast<uint32_t>(i);
#pragma GCC unroll 8
        for (int k = 0; k < 8; ++k) {
            p[k] = texels + static_cast<std::ptrdiff_t>(AtLeastZero(vk) >> 16) * width
                + (AtLeastZero(uk) >> 16);
            // Kept in an integer register: the compiler would otherwise move the sums to the
            // vector unit, which the samples keep busy, and back.
            asm("" : "+r"(p[k]));
            if (k + 1 < count) {
                uk += du;
                vk += dv;
            }
        }
    }

    // The samples of the pixels i .. i + 7, the first count of them the span's.
    GFX_TARGET_AVX2 inline __attribute__((always_inline)) __m256i Eight(int i, int count = 8) const
    {
        __m256i uu, vv;
        Lanes(i, count, uu, vv);
        if (along) {
            uint32_t ui = u + du * static_cast<uint32_t>(i);
            int a = static_cast<int>(AtLeastZero(ui) >> 16);
            int b = static_cast<int>(AtLeastZero(ui + du * static_cast<uint32_t>(count - 1)) >> 16);
            int base = std::min(a, b);
            if (base < lastBase) {
                return _mm256_or_si256(BilinearEightAlong(top, bottom, base, uu, fy, ify), orv);
            }
        }
        const uint32_t* p[8];
        Texels(i, count, p);
        return _mm256_or_si256(BilinearEight(p, width, uu, vv), orv);
    }
};

// A span of one or two pieces (SpanCoords), group by group.
struct TwoPieceSpanWide {
    BilinearSpanWide a, b;
    int split;

    GFX_TARGET_AVX2 TwoPieceSpanWide(
        const uint32_t* texels, int width, int height, uint32_t alphaOr, const SpanCoords* seg, int at, int n)
        : a(texels, width, height, alphaOr, seg[0].u, seg[0].v, seg[0].du, seg[0].dv)
        // The second piece's coordinates carried back to pixel 0: its pixels' values are the same.
        , b(texels, width, height, alphaOr, seg[1].u - seg[1].du * static_cast<uint32_t>(at),
              seg[1].v - seg[1].dv * static_cast<uint32_t>(at), seg[1].du, seg[1].dv)
        , split(at < n ? at : n)
    {
    }

    GFX_TARGET_AVX2 inline __attribute__((always_inline)) __m256i Eight(int i, int count = 8) const
    {
        if (i + count <= split) {
            return a.Eight(i, count);
        }
        if (i >= split) {
            return b.Eight(i, count);
        }
        // A group where the pieces meet: each lane's coordinates from its own piece.
        __m256i ua, va, ub, vb;
        a.Lanes(i, count, ua, va);
        b.Lanes(i, count, ub, vb);
        const __m256i pixel
            = _mm256_min_epi32(_mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7), _mm256_set1_epi32(count - 1));
        const __m256i first = _mm256_cmpgt_epi32(_mm256_set1_epi32(split - i), pixel);
        const uint32_t *p[8], *pb[8];
        a.Texels(i, count, p);
        b.Texels(i, count, pb);
        for (int k = 0; k < 8; ++k) {
            if (i + std::min(k, count - 1) >= split) {
                p[k] = pb[k];
            }
        }
        return _mm256_or_si256(
            BilinearEight(p, a.width, _mm256_blendv_epi8(ub, ua, first), _mm256_blendv_epi8(vb, va, first)),
            a.orv);
    }
};

// The groups from .. to (whole groups) of one piece shaded over dst.
template <ColorSrc kColor, ColorSrc kAlpha, int kKind>
GFX_TARGET_AVX2 inline __attribute__((always_inline)) void ShadeGroupsWide(
    const BilinearSpanWide& span, uint32_t* dst, int from, int to, __m256i dif16, bool test, __m256i refv)
{
    for (int i = from; i < to; i += 8) {
        auto* at = reinterpret_cast<__m256i*>(dst + i);
        _mm256_storeu_si256(
            at, ShadeEight<kColor, kAlpha, kKind>(span.Eight(i), _mm256_loadu_si256(at), dif16, test, refv));
    }
}

template <ColorSrc kColor, ColorSrc kAlpha, int kKind>
GFX_TARGET_AVX2 void BilinearShadeWide(uint32_t* dst, const uint32_t* texels, int width, int height,
    uint32_t alphaOr, const SpanCoords* seg, int split, int n, uint32_t dif, bool test, uint32_t ref)
{
    // Every group is shaded and stored: RowKernelWide's shortcuts for clear and opaque groups give
    // the bytes of the blend (the target's alpha being 255), and here their branches cost more
    // than they save (a rotated sprite's groups go from clear to opaque at no pattern).
    const __m256i dif16
        = _mm256_unpacklo_epi8(_mm256_set1_epi32(static_cast<int>(dif)), _mm256_setzero_si256());
    const __m256i refv = _mm256_set1_epi16(static_cast<short>(std::min(ref, 255u)));
    const TwoPieceSpanWide span(texels, width, height, alphaOr, seg, split, n);
    if (n < 8) {
        // Through a copy of the pixels, which the whole group may then read and write.
        alignas(32) uint32_t px[8] = {};
        for (int k = 0; k < n; ++k) {
            px[k] = dst[k];
        }
        __m256i d = _mm256_load_si256(reinterpret_cast<const __m256i*>(px));
        _mm256_store_si256(reinterpret_cast<__m256i*>(px),
            ShadeEight<kColor, kAlpha, kKind>(span.Eight(0, n), d, dif16, test, refv));
        for (int k = 0; k < n; ++k) {
            dst[k] = px[k];
        }
        return;
    }
    // A span of whole groups and a few pixels: the last group ends at the span's end and overlaps
    // the group before it. It is shaded from the pixels as they are before the run and stored last;
    // a pixel's result depends only on its own sample and target pixel, so the pixels both groups
    // hold get the same value from either.
    const int tailAt = n - 8;
    __m256i tail = _mm256_setzero_si256();
    if (n % 8 != 0) {
        __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + tailAt));
        tail = ShadeEight<kColor, kAlpha, kKind>(span.Eight(tailAt), d, dif16, test, refv);
    }
    // The whole groups of the first piece, the one where the pieces meet, those of the second.
    const int whole = n / 8 * 8, meet = std::min(span.split / 8 * 8, whole);
    ShadeGroupsWide<kColor, kAlpha, kKind>(span.a, dst, 0, meet, dif16, test, refv);
    int i = meet;
    if (i < whole && i < span.split) {
        __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + i));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i),
            ShadeEight<kColor, kAlpha, kKind>(span.Eight(i), d, dif16, test, refv));
        i += 8;
    }
    ShadeGroupsWide<kColor, kAlpha, kKind>(span.b, dst, i, whole, dif16, test, refv);
    if (n % 8 != 0) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + tailAt), tail);
    }
}

#endif

#include "platform/gfx/SoftBilinear512.h"
#include "platform/gfx/SoftBilinearWide.h"

// The one-pass kernel for a stage and blend of the row kernels, where the processor has AVX2 (at
// AVX-512 if it has that); else none (the caller samples into a buffer and runs the row kernel
// over it).
inline BilinearShadeFn PickBilinearShade(const RowKind& k, int blendKind)
{
#if defined(GFX_SOFT_AVX2)
    if (!k.ok || !HaveAvx2()) {
        return nullptr;
    }
#if defined(GFX_SOFT_AVX512)
    if (HaveAvx512()) {
        return BilinearShadeAvx512(k, blendKind);
    }
#endif
    return BilinearShadeAvx2(k, blendKind);
#else
    (void)k;
    (void)blendKind;
    return nullptr;
#endif
}

// The quad-at-a-time kernel for a stage and blend of the row kernels where the processor has
// AVX2, at AVX-512 too (sixteen lanes found the taps of a rotated quad's groups more slowly than
// eight); else none (the caller gives the quad's rows to the row kernel one at a time).
inline BilinearGroupsFn PickBilinearGroups(const RowKind& k, int blendKind)
{
#if defined(GFX_SOFT_AVX2)
    if (!k.ok || !HaveAvx2()) {
        return nullptr;
    }
    return BilinearGroupsAvx2(k, blendKind);
#else
    (void)k;
    (void)blendKind;
    return nullptr;
#endif
}

// The two passes of bilinear sampling for a quad whose texture coordinates follow its axes (u by
// column, v by row): each texel row the quad reads is filtered across once, into a row of the
// quad's width, and each pixel row is the filter down between two such rows. Per channel this is
// LerpTexel across and then down, as Sample does it, so the bytes are the same; a texel row serves
// every pixel row that reads it (a quad scaled up reads each about twice).
//
// Across: for each column i, the texels left[i] and right[i] of the row (indices already wrapped
// or clamped) weighed by weight[i], as LerpTexel(row[left] | alphaOr, row[right] | alphaOr, weight).
// The weights are stored twice in a 32-bit lane (weight * 0x10001) for the vector forms. For each
// group of eight columns, near[g] is -1 or the first of nine neighbouring texels that hold all the
// group's pairs (each right texel next to its left one), which the vector form then reads with two
// row loads instead of gathering; lane[i] is column i's left texel less near[i / 8].
struct AcrossColumns {
    const int32_t* left;
    const int32_t* right;
    const uint32_t* weight;
    const int32_t* near;
    const int32_t* lane;
};
using AcrossRowFn
    = void (*)(const uint32_t* row, const AcrossColumns& c, int n, uint32_t alphaOr, uint32_t* out);
// Down: LerpTexel(top[i], bottom[i], f) for n pixels.
using DownRowFn = void (*)(const uint32_t* top, const uint32_t* bottom, uint32_t f, int n, uint32_t* out);

inline void AcrossSpan(const uint32_t* row, const int32_t* left, const int32_t* right, const uint32_t* weight,
    int n, uint32_t alphaOr, uint32_t* out)
{
    for (int i = 0; i < n; ++i) {
        out[i] = LerpTexel(row[left[i]] | alphaOr, row[right[i]] | alphaOr, weight[i] & 0xFF);
    }
}

inline void AcrossRowScalar(
    const uint32_t* row, const AcrossColumns& c, int n, uint32_t alphaOr, uint32_t* out)
{
    AcrossSpan(row, c.left, c.right, c.weight, n, alphaOr, out);
}

inline void DownRowSse2(const uint32_t* top, const uint32_t* bottom, uint32_t f, int n, uint32_t* out)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i fv = _mm_set1_epi16(static_cast<short>(f));
    const __m128i inv = _mm_set1_epi16(static_cast<short>(256 - f));
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(top + i));
        __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bottom + i));
        __m128i lo = LerpWords(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero), fv, inv);
        __m128i hi = LerpWords(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(b, zero), fv, inv);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(lo, hi));
    }
    for (; i < n; ++i) {
        out[i] = LerpTexel(top[i], bottom[i], f);
    }
}

#if defined(GFX_SOFT_AVX2)
GFX_TARGET_AVX2 inline void AcrossRowAvx2(
    const uint32_t* row, const AcrossColumns& c, int n, uint32_t alphaOr, uint32_t* out)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i k256 = _mm256_set1_epi16(256);
    const __m256i orv = _mm256_set1_epi32(static_cast<int>(alphaOr));
    const int* base = reinterpret_cast<const int*>(row);
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        __m256i l, r;
        const int32_t near = c.near[i / 8];
        if (near >= 0) {
            __m256i lane = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(c.lane + i));
            l = _mm256_permutevar8x32_epi32(
                _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + near)), lane);
            r = _mm256_permutevar8x32_epi32(
                _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + near + 1)), lane);
        } else {
            l = _mm256_i32gather_epi32(
                base, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(c.left + i)), 4);
            r = _mm256_i32gather_epi32(
                base, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(c.right + i)), 4);
        }
        l = _mm256_or_si256(l, orv);
        r = _mm256_or_si256(r, orv);
        __m256i f = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(c.weight + i));
        // The unpacks take pixels 0 1 | 4 5 and 2 3 | 6 7; so do the weights' 32-bit unpacks.
        __m256i flo = _mm256_unpacklo_epi32(f, f), fhi = _mm256_unpackhi_epi32(f, f);
        __m256i lo = LerpWordsWide(
            _mm256_unpacklo_epi8(l, zero), _mm256_unpacklo_epi8(r, zero), flo, _mm256_sub_epi16(k256, flo));
        __m256i hi = LerpWordsWide(
            _mm256_unpackhi_epi8(l, zero), _mm256_unpackhi_epi8(r, zero), fhi, _mm256_sub_epi16(k256, fhi));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), _mm256_packus_epi16(lo, hi));
    }
    AcrossSpan(row, c.left + i, c.right + i, c.weight + i, n - i, alphaOr, out + i);
}

GFX_TARGET_AVX2 inline void DownRowAvx2(
    const uint32_t* top, const uint32_t* bottom, uint32_t f, int n, uint32_t* out)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i fv = _mm256_set1_epi16(static_cast<short>(f));
    const __m256i inv = _mm256_set1_epi16(static_cast<short>(256 - f));
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(top + i));
        __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bottom + i));
        __m256i lo = LerpWordsWide(_mm256_unpacklo_epi8(a, zero), _mm256_unpacklo_epi8(b, zero), fv, inv);
        __m256i hi = LerpWordsWide(_mm256_unpackhi_epi8(a, zero), _mm256_unpackhi_epi8(b, zero), fv, inv);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), _mm256_packus_epi16(lo, hi));
    }
    DownRowSse2(top + i, bottom + i, f, n - i, out + i);
}
#endif

inline AcrossRowFn PickAcrossRow()
{
#if defined(GFX_SOFT_AVX2)
    if (HaveAvx2()) {
        return AcrossRowAvx2;
    }
#endif
    return AcrossRowScalar;
}

inline DownRowFn PickDownRow()
{
#if defined(GFX_SOFT_AVX2)
    if (HaveAvx2()) {
        return DownRowAvx2;
    }
#endif
    return DownRowSse2;
}

// Where the processor has AVX2 the spans are sampled and shaded in one pass (BilinearShadeWide).
inline BilinearRowFn PickBilinearRow()
{
    return BilinearRowSse2;
}

} // namespace gfx::soft
#endif
