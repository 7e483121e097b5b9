#pragma once

// The veils: strips of quads of one colour whose alpha alone varies (darkness, fog), which AlphaStrip
// draws. What the widths' kernels share is here: the band of rows they draw at a time, the columns'
// planes of the fused veil, the colour cases and the SSE2 row every width ends its rows with. The
// kernels of each width are in SoftVeil.cpp (SSE2), SoftVeilAvx2.cpp and SoftVeilAvx512.cpp.

#include "platform/gfx/SoftRaster.h"
#include "platform/gfx/SoftRasterMath.h"
#include "platform/gfx/SoftSimd.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#if defined(__SSE2__)
namespace gfx::soft::veil {

using AlphaQuad = Rasterizer::AlphaQuad;

// A band of rows of one-colour strip quads is drawn in two passes: the quads fill a small buffer of
// alpha bytes (the band's rows, each from the strip's first column), then each row of the buffer is
// blended into the target. The buffer stays in the first-level cache, and the quads' planes and split
// walks stay in registers down the band's rows.
inline constexpr int kBandRows = 16;
// The quad writers write whole groups: up to this many bytes past a quad's end, which the next quad
// (or the row's padding) takes.
inline constexpr int kBandSlack = 16;

// Moves a quad's split to the next row.
inline void StepSplit(const AlphaQuad& q, int64_t& quot, int64_t& rem, int& split)
{
    quot += q.qs;
    rem += q.rs;
    if (rem >= q.p) {
        rem -= q.p;
        ++quot;
    }
    split = static_cast<int>(std::clamp<int64_t>(-quot, q.x0, q.x1));
}

// Leaves a quad at the row after the band's rows.
inline void FinishBand(AlphaQuad& q, int rows, int64_t quot, int64_t rem, int split)
{
    q.a1 += q.dy1 * static_cast<uint32_t>(rows);
    q.a2 += q.dy2 * static_cast<uint32_t>(rows);
    q.edge += q.edgeDown * static_cast<uint32_t>(rows);
    q.q = quot;
    q.r = rem;
    q.split = split;
}

// The colours of a veil whose source term needs no product: black adds nothing, white adds the
// alpha itself (255 a / 255).
enum VeilColour { kVeilBlack, kVeilWhite, kVeilOther };

inline VeilColour VeilColourOf(uint32_t rgb)
{
    return rgb == 0 ? kVeilBlack : rgb == 0xFFFFFFu ? kVeilWhite : kVeilOther;
}

// make(colour, test) with the veil's colour and whether the alpha test applies, both as
// compile-time constants: the veil kernel that make names, built for that case.
template <typename Make> auto PickForVeil(VeilColour colour, bool test, Make make)
{
    auto tested = [&](auto c) { return test ? make(c, std::true_type{}) : make(c, std::false_type{}); };
    switch (colour) {
    case kVeilBlack:
        return tested(std::integral_constant<int, kVeilBlack>{});
    case kVeilWhite:
        return tested(std::integral_constant<int, kVeilWhite>{});
    default:
        return tested(std::integral_constant<int, kVeilOther>{});
    }
}

// Four pixels of the colour over dst under their alphas (each spread over a pixel's four 16-bit
// lanes: a0 the first two pixels, a1 the last two), blended by SRCALPHA/INVSRCALPHA: per channel
// Div255(c a) + Div255(d (255 - a)), alpha 255; with the test on, pixels of alpha at most ref stay
// as they are.
template <int kColour>
inline __m128i VeilFour(__m128i d, __m128i a0, __m128i a1, __m128i c16, bool test, __m128i ref16)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i k255 = _mm_set1_epi16(255);
    __m128i r0 = Div255x8(_mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), _mm_sub_epi16(k255, a0)));
    __m128i r1 = Div255x8(_mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), _mm_sub_epi16(k255, a1)));
    if constexpr (kColour == kVeilWhite) {
        r0 = _mm_add_epi16(r0, a0);
        r1 = _mm_add_epi16(r1, a1);
    } else if constexpr (kColour == kVeilOther) {
        r0 = _mm_add_epi16(r0, Div255x8(_mm_mullo_epi16(c16, a0)));
        r1 = _mm_add_epi16(r1, Div255x8(_mm_mullo_epi16(c16, a1)));
    }
    __m128i out = _mm_or_si128(_mm_packus_epi16(r0, r1), _mm_set1_epi32(static_cast<int>(0xFF000000u)));
    if (test) {
        __m128i keep = _mm_packs_epi16(_mm_cmpgt_epi16(a0, ref16), _mm_cmpgt_epi16(a1, ref16));
        out = _mm_or_si128(_mm_and_si128(keep, out), _mm_andnot_si128(keep, d));
    }
    return out;
}

// One row of the band into the target: n pixels of the colour rgb under their alpha bytes.
// Clear pixels keep the target (the blend weighs it by 255, and the test drops them); solid ones
// take the colour.
template <int kColour, bool kTest>
void VeilRowSse2(uint32_t* dst, const uint8_t* alpha, int n, uint32_t rgb, uint32_t ref)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i c16 = _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(rgb)), zero);
    const __m128i solid = _mm_set1_epi32(static_cast<int>(rgb | 0xFF000000u));
    const __m128i ref16 = _mm_set1_epi16(static_cast<short>(std::min<uint32_t>(ref, 255)));
    const bool solidPasses = !kTest || ref < 255;
    auto four = [&](uint32_t bits, __m128i d) {
        __m128i w = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(bits)), zero);
        w = _mm_unpacklo_epi16(w, w);
        return VeilFour<kColour>(d, _mm_unpacklo_epi32(w, w), _mm_unpackhi_epi32(w, w), c16, kTest, ref16);
    };
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        uint32_t bits;
        std::memcpy(&bits, alpha + i, 4);
        if (bits == 0) {
            continue;
        }
        if (solidPasses && bits == 0xFFFFFFFFu) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), solid);
            continue;
        }
        __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), four(bits, d));
    }
    if (i < n) {
        uint32_t bits = 0, d[4] = {};
        for (int k = 0; i + k < n; ++k) {
            bits |= uint32_t(alpha[i + k]) << (8 * k);
            d[k] = dst[i + k];
        }
        __m128i r = four(bits, _mm_loadu_si128(reinterpret_cast<const __m128i*>(d)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d), r);
        for (int k = 0; i + k < n; ++k) {
            dst[i + k] = d[k];
        }
    }
}

// The fused veil (AlphaStrip with the edge lanes and the alpha blend): each of a strip's columns
// carries its cell's planes and diagonal down the rows, so that a group of columns (sixteen at
// AVX-512, eight at AVX2) takes its alphas from registers into the blend, a band's rows at a time, with no
// buffer of alpha bytes between them. A band's columns are six planes of uint32_t, `stride` apart, from the
// strip's first column: the two triangles' alpha planes and the diagonal's edge function at the next row to
// draw, then their steps down.
enum VeilPlane {
    kColumnA1,
    kColumnA2,
    kColumnEdge,
    kColumnDown1,
    kColumnDown2,
    kColumnDownEdge,
    kColumnPlanes
};

// The strip's rows, columns and cell height that every quad's setup shares (AlphaStrip).
struct VeilStripFrame {
    int cx0 = 0, cx1 = 0;
    int32_t cellH = 0;
    int32_t fromTop = 0, fromBottom = 0; // the first row to draw less the top and the bottom, sub-pixels
};

using AlphaBandFn = void (*)(AlphaQuad*, size_t, int, uint8_t*, std::ptrdiff_t, int);
using VeilRowFn = void (*)(uint32_t*, const uint8_t*, int, uint32_t, uint32_t);
using VeilColumnsFn
    = void (*)(const Vertex*, int, const int32_t*, const VeilStripFrame&, uint32_t*, std::ptrdiff_t, int);
using VeilBandFn
    = void (*)(uint32_t*, std::ptrdiff_t, int, int, uint32_t*, std::ptrdiff_t, uint32_t, uint32_t);

// Each wide width's kernels.
#if defined(GFX_SOFT_AVX2)
AlphaBandFn AlphaBandAtAvx2();
VeilRowFn VeilRowAtAvx2(VeilColour colour, bool test);
VeilColumnsFn VeilColumnsAtAvx2();
VeilBandFn VeilBandAtAvx2(VeilColour colour, bool test);
#endif
#if defined(GFX_SOFT_AVX512)
AlphaBandFn AlphaBandAtAvx512();
VeilRowFn VeilRowAtAvx512(VeilColour colour, bool test);
VeilColumnsFn VeilColumnsAtAvx512();
VeilBandFn VeilBandAtAvx512(VeilColour colour, bool test);
#endif

} // namespace gfx::soft::veil
#endif
