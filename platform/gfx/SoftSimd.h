#pragma once

// SSE2 kernels for the common cases of the software rasterizer: 1:1 texel rows through stage 0 and
// untextured Gouraud spans. They do the same integer arithmetic as SoftPixel.h (exact rounding of
// x / 255, the same fixed-point colour steps), so their bytes equal the general path's; the
// fast-versus-general test holds them to it.

#include "platform/gfx/SoftPixel.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstring>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#include <immintrin.h>
#endif
#endif

namespace gfx::soft {

inline bool IsArg(uint32_t arg, uint32_t want)
{
    return (arg & 0xF) == want;
}

// Stage 0 alone, reading only the texture and the diffuse colour; no specular; blend and alpha
// test of the kinds the kernels know.
inline RowKind ClassifyStage0(const Rasterizer::Config& c, uint32_t spec)
{
    RowKind k;
    const Rasterizer::Stage& s = c.stage[0];
    if (c.activeStages != 1 || (c.specular && (spec & 0xFFFFFFu) != 0)) {
        return k;
    }
    if (c.alphaTest && c.alphaFunc != CMP_GREATER) {
        return k;
    }
    if (c.blendKind == kBlendGeneric) {
        return k;
    }
    auto classify = [](uint32_t op, uint32_t a1, uint32_t a2) {
        auto isTex = [](uint32_t a) { return IsArg(a, TA_TEXTURE); };
        // At stage 0 the current colour is the diffuse colour.
        auto isDif = [](uint32_t a) { return IsArg(a, TA_DIFFUSE) || IsArg(a, TA_CURRENT); };
        switch (op) {
        case TOP_DISABLE:
            return ColorSrc::Diffuse;
        case TOP_SELECTARG1:
            return isTex(a1) ? ColorSrc::Texture : (isDif(a1) ? ColorSrc::Diffuse : ColorSrc::Other);
        case TOP_SELECTARG2:
            return isTex(a2) ? ColorSrc::Texture : (isDif(a2) ? ColorSrc::Diffuse : ColorSrc::Other);
        case TOP_MODULATE:
            return ((isTex(a1) && isDif(a2)) || (isDif(a1) && isTex(a2))) ? ColorSrc::Modulate
                                                                          : ColorSrc::Other;
        default:
            return ColorSrc::Other;
        }
    };
    k.color = classify(s.colorOp, s.colorArg1, s.colorArg2);
    k.alpha = s.alphaOp == TOP_DISABLE ? ColorSrc::Diffuse : classify(s.alphaOp, s.alphaArg1, s.alphaArg2);
    k.ok = k.color != ColorSrc::Other && k.alpha != ColorSrc::Other;
    return k;
}

#if defined(__SSE2__)

// round(x / 255) for x in 0..65025: with t = x + 128, (t + (t >> 8)) >> 8 equals t * 257 >> 16.
inline __m128i Div255x8(__m128i x)
{
    return _mm_mulhi_epu16(_mm_add_epi16(x, _mm_set1_epi16(128)), _mm_set1_epi16(257));
}

// Alpha of each of the two pixels in 16-bit lanes, spread over its four lanes.
inline __m128i SpreadAlpha(__m128i px16)
{
    __m128i lo = _mm_shufflelo_epi16(px16, _MM_SHUFFLE(3, 3, 3, 3));
    return _mm_shufflehi_epi16(lo, _MM_SHUFFLE(3, 3, 3, 3));
}

// Two pixels in 16-bit lanes: the source after the stage, before the blend. Lane 3/7 is alpha.
inline __m128i StageTwo(__m128i t16, __m128i d16, ColorSrc color, ColorSrc alpha)
{
    const __m128i alphaMask = _mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0);
    __m128i mod = (color == ColorSrc::Modulate || alpha == ColorSrc::Modulate)
        ? Div255x8(_mm_mullo_epi16(t16, d16))
        : _mm_setzero_si128();
    __m128i c = color == ColorSrc::Texture ? t16 : (color == ColorSrc::Modulate ? mod : d16);
    __m128i a = alpha == ColorSrc::Texture ? t16 : (alpha == ColorSrc::Modulate ? mod : d16);
    if (color == alpha) {
        return c;
    }
    return _mm_or_si128(_mm_andnot_si128(alphaMask, c), _mm_and_si128(alphaMask, a));
}

// Blends two source pixels (16-bit lanes) over two destination pixels (16-bit lanes); 8-bit result
// lanes in 16-bit form, alpha lanes left for the caller to set.
inline __m128i BlendTwo(__m128i s16, __m128i d16, int kind)
{
    __m128i a = SpreadAlpha(s16);
    switch (kind) {
    case kBlendAlpha: {
        __m128i inv = _mm_sub_epi16(_mm_set1_epi16(255), a);
        return _mm_add_epi16(Div255x8(_mm_mullo_epi16(s16, a)), Div255x8(_mm_mullo_epi16(d16, inv)));
    }
    case kBlendAddAlpha:
        return _mm_add_epi16(Div255x8(_mm_mullo_epi16(s16, a)), d16); // saturated by the caller's pack
    case kBlendAddOne:
        return _mm_add_epi16(s16, d16);
    default:
        return s16;
    }
}

// Four pixels: stage, alpha test, blend, store.
inline __m128i ShadeFour(
    __m128i tex, __m128i dst, __m128i dif16, ColorSrc color, ColorSrc alpha, int kind, bool test, __m128i ref)
{
    const __m128i zero = _mm_setzero_si128();
    __m128i s0 = StageTwo(_mm_unpacklo_epi8(tex, zero), dif16, color, alpha);
    __m128i s1 = StageTwo(_mm_unpackhi_epi8(tex, zero), dif16, color, alpha);
    __m128i src = _mm_packus_epi16(s0, s1);
    __m128i r0 = BlendTwo(s0, _mm_unpacklo_epi8(dst, zero), kind);
    __m128i r1 = BlendTwo(s1, _mm_unpackhi_epi8(dst, zero), kind);
    __m128i out = _mm_or_si128(_mm_packus_epi16(r0, r1), _mm_set1_epi32(static_cast<int>(0xFF000000u)));
    if (test) {
        __m128i keep = _mm_cmpgt_epi32(_mm_srli_epi32(src, 24), ref);
        out = _mm_or_si128(_mm_and_si128(keep, out), _mm_andnot_si128(keep, dst));
    }
    return out;
}

template <ColorSrc kColor, ColorSrc kAlpha, int kKind>
inline __attribute__((always_inline)) void RowKernel(
    uint32_t* dst, const uint32_t* src, int n, uint32_t alphaOr, uint32_t dif, bool test, uint32_t ref)
{
    const __m128i zero = _mm_setzero_si128();
    __m128i dif16 = _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(dif)), zero);
    __m128i orv = _mm_set1_epi32(static_cast<int>(alphaOr));
    __m128i refv = _mm_set1_epi32(static_cast<int>(ref));
    constexpr bool kClearKeepsTarget = kKind == kBlendAlpha || kKind == kBlendAddAlpha;
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        __m128i t = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i)), orv);
        if constexpr (kAlpha == ColorSrc::Texture || kAlpha == ColorSrc::Modulate) {
            // A group of clear texels leaves the target as it is when the blend weighs the source
            // by its alpha or the alpha test drops it.
            if (kClearKeepsTarget || test) {
                __m128i alpha = _mm_srli_epi32(t, 24);
                if (_mm_movemask_epi8(_mm_cmpeq_epi32(alpha, zero)) == 0xFFFF) {
                    continue;
                }
            }
        }
        if constexpr (kColor == ColorSrc::Texture && kAlpha == ColorSrc::Texture && kKind == kBlendAlpha) {
            // A group of opaque texels is copied.
            __m128i alpha = _mm_srli_epi32(t, 24);
            int opaque = _mm_movemask_epi8(_mm_cmpeq_epi32(alpha, _mm_set1_epi32(255)));
            if (opaque == 0xFFFF && (!test || ref < 255)) {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), t);
                continue;
            }
        }
        __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
        _mm_storeu_si128(
            reinterpret_cast<__m128i*>(dst + i), ShadeFour(t, d, dif16, kColor, kAlpha, kKind, test, refv));
    }
    if (i < n) {
        uint32_t t[4] = {}, d[4] = {};
        for (int k = 0; i + k < n; ++k) {
            t[k] = src[i + k];
            d[k] = dst[i + k];
        }
        __m128i tv = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(t)), orv);
        __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d));
        _mm_storeu_si128(
            reinterpret_cast<__m128i*>(d), ShadeFour(tv, dv, dif16, kColor, kAlpha, kKind, test, refv));
        for (int k = 0; i + k < n; ++k) {
            dst[i + k] = d[k];
        }
    }
}

template <ColorSrc kColor, ColorSrc kAlpha, int kKind>
void BlockKernel(uint32_t* dst, std::ptrdiff_t dstPitch, const uint32_t* src, std::ptrdiff_t srcPitch, int n,
    int rows, uint32_t alphaOr, uint32_t dif, bool test, uint32_t ref)
{
    for (int y = 0; y < rows; ++y) {
        RowKernel<kColor, kAlpha, kKind>(dst + y * dstPitch, src + y * srcPitch, n, alphaOr, dif, test, ref);
    }
}

// Texels of a format without alpha through a texture-only stage: every one is opaque, so the row
// is a copy whichever of the no-blend and alpha-blend kinds is on (alpha test greater than ref < 255).
inline void OpaqueRow(uint32_t* dst, const uint32_t* src, int n)
{
    const __m128i alpha = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        __m128i t = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_or_si128(t, alpha));
    }
    for (; i < n; ++i) {
        dst[i] = src[i] | 0xFF000000u;
    }
}

// OpaqueRow over rows rows; dst and src step by their pitches (in pixels).
using OpaqueBlockFn = void (*)(
    uint32_t* dst, std::ptrdiff_t dstPitch, const uint32_t* src, std::ptrdiff_t srcPitch, int n, int rows);

inline void OpaqueBlock(
    uint32_t* dst, std::ptrdiff_t dstPitch, const uint32_t* src, std::ptrdiff_t srcPitch, int n, int rows)
{
    for (int y = 0; y < rows; ++y) {
        OpaqueRow(dst + y * dstPitch, src + y * srcPitch, n);
    }
}

// GFX_SOFT_BASELINE_ONLY (the fuzz build) leaves the wider kernels out: its targets read files, and
// whatever they draw then takes the same path on every processor.
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__)) && !defined(GFX_SOFT_BASELINE_ONLY)
#define GFX_SOFT_AVX2 1
#define GFX_TARGET_AVX2 __attribute__((target("avx2")))

// The widest kernels allowed (KernelWidth's values): the widest the processor has by default,
// lowered by tests to hold each width to the general path's bytes.
inline std::atomic<int>& KernelWidthLimit()
{
    static std::atomic<int> limit{2};
    return limit;
}

// The AVX-512 kernels take the extensions below together; a processor without one of them runs the
// AVX2 kernels.
#define GFX_SOFT_AVX512 1
#define GFX_TARGET_AVX512                                                                                    \
    __attribute__((target("avx2,bmi,bmi2,avx512f,avx512bw,avx512vl,avx512dq,avx512vbmi")))

// The widest kernels this processor runs (KernelWidth's values).
inline int ProcessorKernelWidth()
{
    static const int widest = [] {
        if (!__builtin_cpu_supports("avx2")) {
            return 0;
        }
        const bool avx512 = __builtin_cpu_supports("bmi2") && __builtin_cpu_supports("avx512f")
            && __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vl")
            && __builtin_cpu_supports("avx512dq") && __builtin_cpu_supports("avx512vbmi");
        return avx512 ? 2 : 1;
    }();
    return widest;
}

inline int KernelWidthInUse()
{
    return std::min(ProcessorKernelWidth(), KernelWidthLimit().load(std::memory_order_relaxed));
}

// The same kernels eight pixels at a time where the processor has AVX2 (each 128-bit half does what
// the SSE2 kernel does, so the bytes are the same).
inline bool HaveAvx2()
{
    return KernelWidthInUse() >= 1;
}

inline bool HaveAvx512()
{
    return KernelWidthInUse() >= 2;
}

GFX_TARGET_AVX2 inline __m256i Div255x16(__m256i x)
{
    return _mm256_mulhi_epu16(_mm256_add_epi16(x, _mm256_set1_epi16(128)), _mm256_set1_epi16(257));
}

// The constants of the blends' arithmetic in 16-bit lanes, for a kernel whose loop holds every
// register: made in the loop where they are used, each cost three instructions a use; made before
// it (Held), they are read from memory there.
struct BlendWords {
    __m256i k128, k257, k255;

    // Their values hidden from the compiler, which then keeps them as they are made here instead of
    // making them again at each use.
    GFX_TARGET_AVX2 static BlendWords Held()
    {
        BlendWords w{_mm256_set1_epi16(128), _mm256_set1_epi16(257), _mm256_set1_epi16(255)};
        asm("" : "+x"(w.k128), "+x"(w.k257), "+x"(w.k255));
        return w;
    }
};

// Div255x16 with the constants held.
GFX_TARGET_AVX2 inline __attribute__((always_inline)) __m256i Div255x16(__m256i x, const BlendWords& w)
{
    return _mm256_mulhi_epu16(_mm256_add_epi16(x, w.k128), w.k257);
}

GFX_TARGET_AVX2 inline __m256i StageWide(__m256i t16, __m256i d16, ColorSrc color, ColorSrc alpha)
{
    const __m256i alphaMask = _mm256_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0, -1, 0, 0, 0, -1, 0, 0, 0);
    __m256i mod = (color == ColorSrc::Modulate || alpha == ColorSrc::Modulate)
        ? Div255x16(_mm256_mullo_epi16(t16, d16))
        : _mm256_setzero_si256();
    __m256i c = color == ColorSrc::Texture ? t16 : (color == ColorSrc::Modulate ? mod : d16);
    __m256i a = alpha == ColorSrc::Texture ? t16 : (alpha == ColorSrc::Modulate ? mod : d16);
    if (color == alpha) {
        return c;
    }
    return _mm256_or_si256(_mm256_andnot_si256(alphaMask, c), _mm256_and_si256(alphaMask, a));
}

// Alpha of each of the four pixels in 16-bit lanes, spread over its four lanes (one byte shuffle).
GFX_TARGET_AVX2 inline __m256i SpreadAlphaWide(__m256i px16)
{
    const __m256i pick = _mm256_setr_epi8(6, 7, 6, 7, 6, 7, 6, 7, 14, 15, 14, 15, 14, 15, 14, 15, 6, 7, 6, 7,
        6, 7, 6, 7, 14, 15, 14, 15, 14, 15, 14, 15);
    return _mm256_shuffle_epi8(px16, pick);
}

// BlendWide with the source's alpha already spread (a = SpreadAlphaWide(s16)).
GFX_TARGET_AVX2 inline __m256i BlendWideSpread(__m256i s16, __m256i a, __m256i d16, int kind)
{
    switch (kind) {
    case kBlendAlpha: {
        __m256i inv = _mm256_sub_epi16(_mm256_set1_epi16(255), a);
        return _mm256_add_epi16(
            Div255x16(_mm256_mullo_epi16(s16, a)), Div255x16(_mm256_mullo_epi16(d16, inv)));
    }
    case kBlendAddAlpha:
        return _mm256_add_epi16(Div255x16(_mm256_mullo_epi16(s16, a)), d16);
    case kBlendAddOne:
        return _mm256_add_epi16(s16, d16);
    default:
        return s16;
    }
}

// BlendWideSpread with the constants held.
GFX_TARGET_AVX2 inline __attribute__((always_inline)) __m256i BlendWideSpread(
    __m256i s16, __m256i a, __m256i d16, int kind, const BlendWords& w)
{
    switch (kind) {
    case kBlendAlpha:
        return _mm256_add_epi16(Div255x16(_mm256_mullo_epi16(s16, a), w),
            Div255x16(_mm256_mullo_epi16(d16, _mm256_sub_epi16(w.k255, a)), w));
    case kBlendAddAlpha:
        return _mm256_add_epi16(Div255x16(_mm256_mullo_epi16(s16, a), w), d16);
    case kBlendAddOne:
        return _mm256_add_epi16(s16, d16);
    default:
        return s16;
    }
}

GFX_TARGET_AVX2 inline __m256i BlendWide(__m256i s16, __m256i d16, int kind)
{
    return BlendWideSpread(s16, SpreadAlphaWide(s16), d16, kind);
}

// Eight pixels: stage, alpha test, blend. ref16 is the alpha reference in every 16-bit lane; a pixel
// whose source alpha is not above it keeps the target's bytes.
// The texels come in 16-bit lanes, pixels 0 1 | 4 5 in t0 and 2 3 | 6 7 in t1 (as the byte unpacks
// of the eight in pixel order give them).
template <ColorSrc kColor, ColorSrc kAlpha, int kKind>
GFX_TARGET_AVX2 inline __attribute__((always_inline)) __m256i ShadeEightWords(
    __m256i t0, __m256i t1, __m256i d, __m256i dif16, bool test, __m256i ref16)
{
    const __m256i zero = _mm256_setzero_si256();
    __m256i s0 = StageWide(t0, dif16, kColor, kAlpha);
    __m256i s1 = StageWide(t1, dif16, kColor, kAlpha);
    const __m256i a0 = SpreadAlphaWide(s0), a1 = SpreadAlphaWide(s1);
    __m256i r0 = BlendWideSpread(s0, a0, _mm256_unpacklo_epi8(d, zero), kKind);
    __m256i r1 = BlendWideSpread(s1, a1, _mm256_unpackhi_epi8(d, zero), kKind);
    __m256i out
        = _mm256_or_si256(_mm256_packus_epi16(r0, r1), _mm256_set1_epi32(static_cast<int>(0xFF000000u)));
    if (test) {
        // The stage's alpha is at most 255, so the comparison of words is the comparison of bytes; the
        // masks pack to whole pixels in the order the results pack in.
        __m256i keep = _mm256_packs_epi16(_mm256_cmpgt_epi16(a0, ref16), _mm256_cmpgt_epi16(a1, ref16));
        out = _mm256_blendv_epi8(d, out, keep);
    }
    return out;
}

// ShadeEightWords with the blend's constants held (BlendWords::Held).
template <ColorSrc kColor, ColorSrc kAlpha, int kKind>
GFX_TARGET_AVX2 inline __attribute__((always_inline)) __m256i ShadeEightWords(
    __m256i t0, __m256i t1, __m256i d, __m256i dif16, bool test, __m256i ref16, const BlendWords& w)
{
    const __m256i zero = _mm256_setzero_si256();
    __m256i s0 = StageWide(t0, dif16, kColor, kAlpha);
    __m256i s1 = StageWide(t1, dif16, kColor, kAlpha);
    const __m256i a0 = SpreadAlphaWide(s0), a1 = SpreadAlphaWide(s1);
    __m256i r0 = BlendWideSpread(s0, a0, _mm256_unpacklo_epi8(d, zero), kKind, w);
    __m256i r1 = BlendWideSpread(s1, a1, _mm256_unpackhi_epi8(d, zero), kKind, w);
    __m256i out
        = _mm256_or_si256(_mm256_packus_epi16(r0, r1), _mm256_set1_epi32(static_cast<int>(0xFF000000u)));
    if (test) {
        // The stage's alpha is at most 255, so the comparison of words is the comparison of bytes; the
        // masks pack to whole pixels in the order the results pack in.
        __m256i keep = _mm256_packs_epi16(_mm256_cmpgt_epi16(a0, ref16), _mm256_cmpgt_epi16(a1, ref16));
        out = _mm256_blendv_epi8(d, out, keep);
    }
    return out;
}

template <ColorSrc kColor, ColorSrc kAlpha, int kKind>
GFX_TARGET_AVX2 inline __attribute__((always_inline)) __m256i ShadeEight(
    __m256i t, __m256i d, __m256i dif16, bool test, __m256i ref16)
{
    const __m256i zero = _mm256_setzero_si256();
    return ShadeEightWords<kColor, kAlpha, kKind>(
        _mm256_unpacklo_epi8(t, zero), _mm256_unpackhi_epi8(t, zero), d, dif16, test, ref16);
}

// Eight whole pixels of a row: stage, alpha test, blend, with the shortcuts for clear and opaque
// texels.
template <ColorSrc kColor, ColorSrc kAlpha, int kKind>
GFX_TARGET_AVX2 inline __attribute__((always_inline)) void GroupWide(
    uint32_t* dst, const uint32_t* src, __m256i orv, __m256i dif16, bool test, uint32_t ref, __m256i refv)
{
    const __m256i alphaBytes = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    constexpr bool kClearKeepsTarget = kKind == kBlendAlpha || kKind == kBlendAddAlpha;
    const __m256i t = _mm256_or_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(src)), orv);
    if constexpr (kAlpha == ColorSrc::Texture || kAlpha == ColorSrc::Modulate) {
        // Every alpha byte zero.
        if ((kClearKeepsTarget || test) && _mm256_testz_si256(t, alphaBytes)) {
            return;
        }
    }
    if constexpr (kColor == ColorSrc::Texture && kAlpha == ColorSrc::Texture && kKind == kBlendAlpha) {
        // Every alpha byte 255.
        if (_mm256_testc_si256(t, alphaBytes) && (!test || ref < 255)) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst), t);
            return;
        }
    }
    const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst));
    _mm256_storeu_si256(
        reinterpret_cast<__m256i*>(dst), ShadeEight<kColor, kAlpha, kKind>(t, d, dif16, test, refv));
}

// A row's last pixels through the mask of its lanes: the lanes past the row are neither read nor
// written.
template <ColorSrc kColor, ColorSrc kAlpha, int kKind>
GFX_TARGET_AVX2 inline __attribute__((always_inline)) void MaskedGroupWide(
    uint32_t* dst, const uint32_t* src, __m256i mask, __m256i orv, __m256i dif16, bool test, __m256i refv)
{
    const __m256i t = _mm256_or_si256(_mm256_maskload_epi32(reinterpret_cast<const int*>(src), mask), orv);
    const __m256i d = _mm256_maskload_epi32(reinterpret_cast<const int*>(dst), mask);
    _mm256_maskstore_epi32(
        reinterpret_cast<int*>(dst), mask, ShadeEight<kColor, kAlpha, kKind>(t, d, dif16, test, refv));
}

// The lanes of the pixels left (at most eight of them) in a row.
GFX_TARGET_AVX2 inline __attribute__((always_inline)) __m256i LanesLeftWide(int left)
{
    return _mm256_cmpgt_epi32(_mm256_set1_epi32(left), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
}

template <ColorSrc kColor, ColorSrc kAlpha, int kKind>
GFX_TARGET_AVX2 inline __attribute__((always_inline)) void RowKernelWide(uint32_t* dst, const uint32_t* src,
    int n, __m256i orv, __m256i dif16, bool test, uint32_t ref, __m256i refv)
{
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        GroupWide<kColor, kAlpha, kKind>(dst + i, src + i, orv, dif16, test, ref, refv);
    }
    if (i < n) {
        MaskedGroupWide<kColor, kAlpha, kKind>(
            dst + i, src + i, LanesLeftWide(n - i), orv, dif16, test, refv);
    }
}

// A quad's rows are a page or more apart in the target and a texture row apart in the texture, too
// far for the processor to fetch ahead by itself: the block kernels ask for the row four ahead.
inline __attribute__((always_inline)) void PrefetchRowsAhead(const uint32_t* dst, std::ptrdiff_t dstPitch,
    const uint32_t* src, std::ptrdiff_t srcPitch, int n, int y, int rows)
{
    if (y + 4 < rows) {
        _mm_prefetch(reinterpret_cast<const char*>(dst + (y + 4) * dstPitch), _MM_HINT_T0);
        _mm_prefetch(reinterpret_cast<const char*>(dst + (y + 4) * dstPitch + n - 1), _MM_HINT_T0);
        _mm_prefetch(reinterpret_cast<const char*>(src + (y + 4) * srcPitch), _MM_HINT_T0);
        _mm_prefetch(reinterpret_cast<const char*>(src + (y + 4) * srcPitch + n - 1), _MM_HINT_T0);
    }
}

// The rows of a block kGroups groups wide, all whole but perhaps the last, whose lanes the block
// works out once.
template <ColorSrc kColor, ColorSrc kAlpha, int kKind, int kGroups>
GFX_TARGET_AVX2 inline __attribute__((always_inline)) void FewGroupRowsWide(uint32_t* dst,
    std::ptrdiff_t dstPitch, const uint32_t* src, std::ptrdiff_t srcPitch, int n, int rows, __m256i orv,
    __m256i dif16, bool test, uint32_t ref, __m256i refv)
{
    constexpr int kLast = 8 * (kGroups - 1);
    const bool lastWhole = n == 8 * kGroups;
    const __m256i mask = LanesLeftWide(n - kLast);
    for (int y = 0; y < rows; ++y) {
        PrefetchRowsAhead(dst, dstPitch, src, srcPitch, n, y, rows);
        uint32_t* d = dst + y * dstPitch;
        const uint32_t* t = src + y * srcPitch;
        for (int g = 0; g < kGroups - 1; ++g) {
            GroupWide<kColor, kAlpha, kKind>(d + 8 * g, t + 8 * g, orv, dif16, test, ref, refv);
        }
        if (lastWhole) {
            GroupWide<kColor, kAlpha, kKind>(d + kLast, t + kLast, orv, dif16, test, ref, refv);
        } else {
            MaskedGroupWide<kColor, kAlpha, kKind>(d + kLast, t + kLast, mask, orv, dif16, test, refv);
        }
    }
}

// Glyphs (two groups a row) and particles (four) are many and small: a loop over each row's groups
// cost them 5% and 9% of their time, so rows of up to four groups take them without one.
template <ColorSrc kColor, ColorSrc kAlpha, int kKind>
GFX_TARGET_AVX2 void BlockKernelWide(uint32_t* dst, std::ptrdiff_t dstPitch, const uint32_t* src,
    std::ptrdiff_t srcPitch, int n, int rows, uint32_t alphaOr, uint32_t dif, bool test, uint32_t ref)
{
    const __m256i dif16
        = _mm256_unpacklo_epi8(_mm256_set1_epi32(static_cast<int>(dif)), _mm256_setzero_si256());
    const __m256i orv = _mm256_set1_epi32(static_cast<int>(alphaOr));
    const __m256i refv = _mm256_set1_epi16(static_cast<short>(std::min(ref, 255u)));
    if (n <= 0) {
        return;
    }
    auto few = [&](auto groups) GFX_TARGET_AVX2 __attribute__((always_inline))
    {
        FewGroupRowsWide<kColor, kAlpha, kKind, decltype(groups)::value>(
            dst, dstPitch, src, srcPitch, n, rows, orv, dif16, test, ref, refv);
    };
    switch ((n + 7) / 8) {
    case 1:
        return few(std::integral_constant<int, 1>{});
    case 2:
        return few(std::integral_constant<int, 2>{});
    case 3:
        return few(std::integral_constant<int, 3>{});
    case 4:
        return few(std::integral_constant<int, 4>{});
    default:
        break;
    }
    for (int y = 0; y < rows; ++y) {
        PrefetchRowsAhead(dst, dstPitch, src, srcPitch, n, y, rows);
        RowKernelWide<kColor, kAlpha, kKind>(
            dst + y * dstPitch, src + y * srcPitch, n, orv, dif16, test, ref, refv);
    }
}
GFX_TARGET_AVX2 inline void OpaqueBlockWide(
    uint32_t* dst, std::ptrdiff_t dstPitch, const uint32_t* src, std::ptrdiff_t srcPitch, int n, int rows)
{
    const __m256i alpha = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    for (int y = 0; y < rows; ++y) {
        uint32_t* d = dst + y * dstPitch;
        const uint32_t* t = src + y * srcPitch;
        int i = 0;
        for (; i + 8 <= n; i += 8) {
            __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(t + i));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), _mm256_or_si256(v, alpha));
        }
        OpaqueRow(d + i, t + i, n - i);
    }
}

// The same kernels sixteen pixels at a time where the processor has AVX-512 (each 128-bit lane does
// what the SSE2 kernel does, so the bytes are the same). A row's last pixels go through masked loads
// and stores, so a row of any width is one loop.

// round(x / 255) for x in 0..65025 in each 16-bit lane, as Div255x8.
GFX_TARGET_AVX512 inline __m512i Div255x32(__m512i x)
{
    return _mm512_mulhi_epu16(_mm512_add_epi16(x, _mm512_set1_epi16(128)), _mm512_set1_epi16(257));
}

GFX_TARGET_AVX512 inline __m512i Stage512(__m512i t16, __m512i d16, ColorSrc color, ColorSrc alpha)
{
    __m512i mod = (color == ColorSrc::Modulate || alpha == ColorSrc::Modulate)
        ? Div255x32(_mm512_mullo_epi16(t16, d16))
        : _mm512_setzero_si512();
    __m512i c = color == ColorSrc::Texture ? t16 : (color == ColorSrc::Modulate ? mod : d16);
    __m512i a = alpha == ColorSrc::Texture ? t16 : (alpha == ColorSrc::Modulate ? mod : d16);
    if (color == alpha) {
        return c;
    }
    // Every fourth word is a pixel's alpha.
    return _mm512_mask_blend_epi16(0x88888888u, c, a);
}

GFX_TARGET_AVX512 inline __m512i SpreadAlpha512(__m512i px16)
{
    const __m512i pick = _mm512_set4_epi32(0x0F0E0F0E, 0x0F0E0F0E, 0x07060706, 0x07060706);
    return _mm512_shuffle_epi8(px16, pick);
}

GFX_TARGET_AVX512 inline __m512i Blend512(__m512i s16, __m512i a, __m512i d16, int kind)
{
    switch (kind) {
    case kBlendAlpha: {
        __m512i inv = _mm512_sub_epi16(_mm512_set1_epi16(255), a);
        return _mm512_add_epi16(
            Div255x32(_mm512_mullo_epi16(s16, a)), Div255x32(_mm512_mullo_epi16(d16, inv)));
    }
    case kBlendAddAlpha:
        return _mm512_add_epi16(Div255x32(_mm512_mullo_epi16(s16, a)), d16);
    case kBlendAddOne:
        return _mm512_add_epi16(s16, d16);
    default:
        return s16;
    }
}

// Sixteen pixels: stage and blend. keep gets the pixels whose stage alpha is above the reference:
// refv holds ref << 24 | 0xFFFFFF in every pixel, which a pixel exceeds exactly when its alpha
// exceeds ref.
template <ColorSrc kColor, ColorSrc kAlpha, int kKind>
GFX_TARGET_AVX512 inline __attribute__((always_inline)) __m512i ShadeSixteen(
    __m512i t, __m512i d, __m512i dif16, bool test, __m512i refv, __mmask16& keep)
{
    const __m512i zero = _mm512_setzero_si512();
    __m512i s0 = Stage512(_mm512_unpacklo_epi8(t, zero), dif16, kColor, kAlpha);
    __m512i s1 = Stage512(_mm512_unpackhi_epi8(t, zero), dif16, kColor, kAlpha);
    __m512i r0 = Blend512(s0, SpreadAlpha512(s0), _mm512_unpacklo_epi8(d, zero), kKind);
    __m512i r1 = Blend512(s1, SpreadAlpha512(s1), _mm512_unpackhi_epi8(d, zero), kKind);
    if (test) {
        keep = _mm512_cmpgt_epu32_mask(_mm512_packus_epi16(s0, s1), refv);
    }
    return _mm512_or_si512(_mm512_packus_epi16(r0, r1), _mm512_set1_epi32(static_cast<int>(0xFF000000u)));
}

// Up to sixteen pixels of a row, the lanes of m.
template <ColorSrc kColor, ColorSrc kAlpha, int kKind>
GFX_TARGET_AVX512 inline __attribute__((always_inline)) void Group512(uint32_t* dst, const uint32_t* src,
    __mmask16 m, __m512i orv, __m512i dif16, bool test, uint32_t ref, __m512i refv)
{
    const __m512i alphaBytes = _mm512_set1_epi32(static_cast<int>(0xFF000000u));
    constexpr bool kClearKeepsTarget = kKind == kBlendAlpha || kKind == kBlendAddAlpha;
    const __m512i t = _mm512_or_si512(_mm512_maskz_loadu_epi32(m, src), orv);
    __mmask16 store = m;
    if constexpr (kAlpha == ColorSrc::Texture || kAlpha == ColorSrc::Modulate) {
        // Clear texels leave the target as it is when the blend weighs the source by its alpha
        // or the alpha test drops them.
        if (kClearKeepsTarget || test) {
            store = _mm512_mask_test_epi32_mask(m, t, alphaBytes);
            if (store == 0) {
                return;
            }
        }
    }
    if constexpr (kColor == ColorSrc::Texture && kAlpha == ColorSrc::Texture && kKind == kBlendAlpha) {
        // Opaque texels are copied: a group of only those and clear ones is a masked copy.
        const __mmask16 opaque
            = _mm512_mask_cmpeq_epi32_mask(store, _mm512_and_si512(t, alphaBytes), alphaBytes);
        if (opaque == store && (!test || ref < 255)) {
            _mm512_mask_storeu_epi32(dst, opaque, t);
            return;
        }
    }
    // Loaded under the row's mask, known before the texels are: the load need not wait for them.
    const __m512i d = _mm512_maskz_loadu_epi32(m, dst);
    __mmask16 keep = 0xFFFF;
    const __m512i out = ShadeSixteen<kColor, kAlpha, kKind>(t, d, dif16, test, refv, keep);
    _mm512_mask_storeu_epi32(dst, store & keep, out);
}

// Every row of a block has the same groups and the same mask for its last pixels, so they are
// worked out once. Glyphs (one group a row) and particles (two) are many and small: a loop over each
// row's groups, making a mask at each step, cost them a sixth to a fifth of their time, so rows of
// one or two groups are written out without it.
template <ColorSrc kColor, ColorSrc kAlpha, int kKind>
GFX_TARGET_AVX512 void BlockKernel512(uint32_t* dst, std::ptrdiff_t dstPitch, const uint32_t* src,
    std::ptrdiff_t srcPitch, int n, int rows, uint32_t alphaOr, uint32_t dif, bool test, uint32_t ref)
{
    const __m512i dif16
        = _mm512_unpacklo_epi8(_mm512_set1_epi32(static_cast<int>(dif)), _mm512_setzero_si512());
    const __m512i orv = _mm512_set1_epi32(static_cast<int>(alphaOr));
    const __m512i refv = _mm512_set1_epi32(static_cast<int>(std::min(ref, 255u) << 24 | 0xFFFFFFu));
    if (n <= 0) {
        return;
    }
    // The pixels in whole groups of sixteen, and the mask of the rest (none when n is a multiple).
    const int whole = n & ~15;
    const __mmask16 last = static_cast<__mmask16>(_bzhi_u32(0xFFFFu, static_cast<uint32_t>(n - whole)));
    if (n <= 16) {
        const __mmask16 m = whole ? __mmask16(0xFFFF) : last;
        for (int y = 0; y < rows; ++y) {
            PrefetchRowsAhead(dst, dstPitch, src, srcPitch, n, y, rows);
            Group512<kColor, kAlpha, kKind>(
                dst + y * dstPitch, src + y * srcPitch, m, orv, dif16, test, ref, refv);
        }
        return;
    }
    if (n <= 32) {
        const __mmask16 m = whole == 32 ? __mmask16(0xFFFF) : last;
        for (int y = 0; y < rows; ++y) {
            PrefetchRowsAhead(dst, dstPitch, src, srcPitch, n, y, rows);
            uint32_t* d = dst + y * dstPitch;
            const uint32_t* t = src + y * srcPitch;
            Group512<kColor, kAlpha, kKind>(d, t, 0xFFFF, orv, dif16, test, ref, refv);
            Group512<kColor, kAlpha, kKind>(d + 16, t + 16, m, orv, dif16, test, ref, refv);
        }
        return;
    }
    for (int y = 0; y < rows; ++y) {
        PrefetchRowsAhead(dst, dstPitch, src, srcPitch, n, y, rows);
        uint32_t* d = dst + y * dstPitch;
        const uint32_t* t = src + y * srcPitch;
        for (int i = 0; i < whole; i += 16) {
            Group512<kColor, kAlpha, kKind>(d + i, t + i, 0xFFFF, orv, dif16, test, ref, refv);
        }
        if (last) {
            Group512<kColor, kAlpha, kKind>(d + whole, t + whole, last, orv, dif16, test, ref, refv);
        }
    }
}

GFX_TARGET_AVX512 inline void OpaqueBlock512(
    uint32_t* dst, std::ptrdiff_t dstPitch, const uint32_t* src, std::ptrdiff_t srcPitch, int n, int rows)
{
    const __m512i alpha = _mm512_set1_epi32(static_cast<int>(0xFF000000u));
    for (int y = 0; y < rows; ++y) {
        uint32_t* d = dst + y * dstPitch;
        const uint32_t* t = src + y * srcPitch;
        int i = 0;
        for (; i + 16 <= n; i += 16) {
            _mm512_storeu_si512(d + i, _mm512_or_si512(_mm512_loadu_si512(t + i), alpha));
        }
        if (i < n) {
            const __mmask16 m = static_cast<__mmask16>(_bzhi_u32(0xFFFFu, static_cast<uint32_t>(n - i)));
            _mm512_mask_storeu_epi32(d + i, m, _mm512_or_si512(_mm512_maskz_loadu_epi32(m, t + i), alpha));
        }
    }
}
#else
inline bool HaveAvx2()
{
    return false;
}

inline bool HaveAvx512()
{
    return false;
}
#endif

inline OpaqueBlockFn PickOpaqueBlock()
{
#if defined(GFX_SOFT_AVX2)
    if (HaveAvx512()) {
        return OpaqueBlock512;
    }
    if (HaveAvx2()) {
        return OpaqueBlockWide;
    }
#endif
    return OpaqueBlock;
}

// Each width's row kernels for stage 0's sources and a blend, or none where it has no kernel for
// them: instantiated in files of their width (SoftKernelsSse2.cpp, SoftKernelsAvx2.cpp,
// SoftKernelsAvx512.cpp), which the build compiles side by side, and not in every file that picks one.
RowKernelFn RowKernelSse2(const RowKind& k, int blendKind);
#if defined(GFX_SOFT_AVX2)
RowKernelFn RowKernelAvx2(const RowKind& k, int blendKind);
#endif
#if defined(GFX_SOFT_AVX512)
RowKernelFn RowKernelAvx512(const RowKind& k, int blendKind);
#endif

inline RowKernelFn PickRowKernel(const RowKind& k, int blendKind)
{
    if (!k.ok) {
        return nullptr;
    }
#if defined(GFX_SOFT_AVX2)
    // Sprites' texels too: their runs of clear and opaque texels are skipped or copied sixteen at a
    // time under masks, and a group of both is one masked copy, where the AVX2 kernel's groups of
    // eight shade it.
    if (HaveAvx512()) {
        return RowKernelAvx512(k, blendKind);
    }
    if (HaveAvx2()) {
        return RowKernelAvx2(k, blendKind);
    }
#endif
    return RowKernelSse2(k, blendKind);
}

// An untextured span whose colour steps per pixel in 16.16 fixed point (a r g b), blended over
// dst. Requires the source to be the diffuse colour and alpha, no specular.
inline void GouraudSpan(
    uint32_t* dst, int n, const int32_t* c, const int32_t* dc, int kind, bool test, uint32_t ref)
{
    // Lanes hold b g r a (memory order of a pixel) for one pixel.
    __m128i cur = _mm_set_epi32(c[0], c[1], c[2], c[3]);
    __m128i step = _mm_set_epi32(dc[0], dc[1], dc[2], dc[3]);
    __m128i step2 = _mm_add_epi32(step, step);
    __m128i step4 = _mm_add_epi32(step2, step2);
    __m128i p0 = cur, p1 = _mm_add_epi32(cur, step), p2 = _mm_add_epi32(cur, step2),
            p3 = _mm_add_epi32(p1, step2);
    __m128i refv = _mm_set1_epi32(static_cast<int>(ref));
    const __m128i zero = _mm_setzero_si128();
    int i = 0;
    for (; i < n; i += 4) {
        __m128i a01 = _mm_packs_epi32(_mm_srai_epi32(p0, 16), _mm_srai_epi32(p1, 16));
        __m128i a23 = _mm_packs_epi32(_mm_srai_epi32(p2, 16), _mm_srai_epi32(p3, 16));
        // Clamp to 0..255 through the unsigned pack, then back to 16-bit lanes.
        __m128i src = _mm_packus_epi16(a01, a23);
        __m128i s0 = _mm_unpacklo_epi8(src, zero), s1 = _mm_unpackhi_epi8(src, zero);
        int m = n - i;
        uint32_t tmp[4];
        uint32_t* out = dst + i;
        if (m < 4) {
            for (int k = 0; k < m; ++k) {
                tmp[k] = dst[i + k];
            }
            out = tmp;
        }
        __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out));
        __m128i r0 = BlendTwo(s0, _mm_unpacklo_epi8(d, zero), kind);
        __m128i r1 = BlendTwo(s1, _mm_unpackhi_epi8(d, zero), kind);
        __m128i res = _mm_or_si128(_mm_packus_epi16(r0, r1), _mm_set1_epi32(static_cast<int>(0xFF000000u)));
        if (test) {
            __m128i keep = _mm_cmpgt_epi32(_mm_srli_epi32(src, 24), refv);
            res = _mm_or_si128(_mm_and_si128(keep, res), _mm_andnot_si128(keep, d));
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), res);
        if (m < 4) {
            for (int k = 0; k < m; ++k) {
                dst[i + k] = tmp[k];
            }
        }
        p0 = _mm_add_epi32(p0, step4);
        p1 = _mm_add_epi32(p1, step4);
        p2 = _mm_add_epi32(p2, step4);
        p3 = _mm_add_epi32(p3, step4);
    }
}

#endif

} // namespace gfx::soft
