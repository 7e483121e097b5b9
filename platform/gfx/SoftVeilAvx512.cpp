// The veils' kernels at AVX-512 (SoftVeil.h).

#include "platform/gfx/SoftVeil.h"

#include <algorithm>

#if defined(GFX_SOFT_AVX512)
// GCC 12's AVX-512 intrinsics pass an undefined register as the source of the lanes they leave,
// which its optimizer then takes for an uninitialized read.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
namespace gfx::soft::veil {

namespace {

// A row of a band's cell (AlphaBandAvx512): the planes' values >> 16 unclamped, the planes and the
// edge function moved to the next row.
GFX_TARGET_AVX512 inline __attribute__((always_inline)) __m512i NextBandRow(
    __m512i& p1, __m512i& p2, __m512i& e, __m512i down1, __m512i down2, __m512i downE)
{
    const __m512i a = _mm512_srai_epi32(_mm512_mask_blend_epi32(_mm512_movepi32_mask(e), p2, p1), 16);
    p1 = _mm512_add_epi32(p1, down1);
    p2 = _mm512_add_epi32(p2, down2);
    e = _mm512_add_epi32(e, downE);
    return a;
}

// AlphaBandSse2 sixteen pixels at a time in 32-bit lanes, which hold a row of a veil's cell whole.
// Instead of walking the split it tests the diagonal's edge function at each pixel: the lanes where
// it is negative take the first triangle's plane. The unsigned saturating narrow clamps and packs the
// alphas at once.
GFX_TARGET_AVX512 void AlphaBandAvx512(
    AlphaQuad* quads, size_t n, int rows, uint8_t* band, std::ptrdiff_t stride, int origin)
{
    const __m512i lane = _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    const __m512i zero = _mm512_setzero_si512();
    for (size_t k = 0; k < n; ++k) {
        AlphaQuad& q = quads[k];
        const int w = q.x1 - q.x0;
        const __m512i dx1 = _mm512_set1_epi32(static_cast<int>(q.dx1));
        const __m512i dx2 = _mm512_set1_epi32(static_cast<int>(q.dx2));
        const __m512i de = _mm512_set1_epi32(static_cast<int>(q.edgeAcross));
        __m512i p1
            = _mm512_add_epi32(_mm512_set1_epi32(static_cast<int>(q.a1)), _mm512_mullo_epi32(dx1, lane));
        __m512i p2
            = _mm512_add_epi32(_mm512_set1_epi32(static_cast<int>(q.a2)), _mm512_mullo_epi32(dx2, lane));
        __m512i e
            = _mm512_add_epi32(_mm512_set1_epi32(static_cast<int>(q.edge)), _mm512_mullo_epi32(de, lane));
        const __m512i along1 = _mm512_slli_epi32(dx1, 4), along2 = _mm512_slli_epi32(dx2, 4);
        const __m512i alongE = _mm512_slli_epi32(de, 4);
        const __m512i down1 = _mm512_set1_epi32(static_cast<int>(q.dy1));
        const __m512i down2 = _mm512_set1_epi32(static_cast<int>(q.dy2));
        const __m512i downE = _mm512_set1_epi32(static_cast<int>(q.edgeDown));
        uint8_t* out = band + (q.x0 - origin);
        int row = 0;
        if (w <= 16) {
            // Four rows at a time: two saturating packs clamp them to bytes (each 128-bit lane then
            // holds four pixels of each row) and a permute gathers each row's sixteen bytes.
            const __m512i rowsApart = _mm512_setr_epi32(0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15);
            for (; row + 4 <= rows; row += 4, out += 4 * stride) {
                const __m512i r0 = NextBandRow(p1, p2, e, down1, down2, downE);
                const __m512i r1 = NextBandRow(p1, p2, e, down1, down2, downE);
                const __m512i r2 = NextBandRow(p1, p2, e, down1, down2, downE);
                const __m512i r3 = NextBandRow(p1, p2, e, down1, down2, downE);
                const __m512i bytes = _mm512_permutexvar_epi32(
                    rowsApart, _mm512_packus_epi16(_mm512_packus_epi32(r0, r1), _mm512_packus_epi32(r2, r3)));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm512_castsi512_si128(bytes));
                _mm_storeu_si128(
                    reinterpret_cast<__m128i*>(out + stride), _mm512_extracti32x4_epi32(bytes, 1));
                _mm_storeu_si128(
                    reinterpret_cast<__m128i*>(out + 2 * stride), _mm512_extracti32x4_epi32(bytes, 2));
                _mm_storeu_si128(
                    reinterpret_cast<__m128i*>(out + 3 * stride), _mm512_extracti32x4_epi32(bytes, 3));
            }
        }
        for (; row < rows; ++row, out += stride) {
            __m512i v1 = p1, v2 = p2, ve = e;
            for (int off = 0; off < w; off += 16) {
                const __m512i a
                    = _mm512_srai_epi32(_mm512_mask_blend_epi32(_mm512_movepi32_mask(ve), v2, v1), 16);
                _mm_storeu_si128(
                    reinterpret_cast<__m128i*>(out + off), _mm512_cvtusepi32_epi8(_mm512_max_epi32(a, zero)));
                v1 = _mm512_add_epi32(v1, along1);
                v2 = _mm512_add_epi32(v2, along2);
                ve = _mm512_add_epi32(ve, alongE);
            }
            p1 = _mm512_add_epi32(p1, down1);
            p2 = _mm512_add_epi32(p2, down2);
            e = _mm512_add_epi32(e, downE);
        }
        q.a1 += q.dy1 * static_cast<uint32_t>(rows);
        q.a2 += q.dy2 * static_cast<uint32_t>(rows);
        q.edge += q.edgeDown * static_cast<uint32_t>(rows);
    }
}

// Sixteen target pixels d under the veil's colour (blue and red in colourBr's 16-bit lanes, green in
// colourG's) at the alphas a, each pixel's alpha in both 16-bit lanes of its pixel; alpha set to 255.
template <int kColour>
GFX_TARGET_AVX512 inline __attribute__((always_inline)) __m512i VeilBlend16(
    __m512i d, __m512i a, __m512i colourBr, __m512i colourG)
{
    const __m512i low = _mm512_set1_epi32(0x00FF00FF);
    const __m512i inv = _mm512_xor_si512(a, low);
    __m512i br = Div255x32(_mm512_mullo_epi16(_mm512_and_si512(d, low), inv));
    __m512i g = Div255x32(_mm512_mullo_epi16(_mm512_srli_epi16(d, 8), inv));
    if constexpr (kColour == kVeilWhite) {
        br = _mm512_add_epi16(br, a);
        g = _mm512_add_epi16(g, a);
    } else if constexpr (kColour == kVeilOther) {
        br = _mm512_add_epi16(br, Div255x32(_mm512_mullo_epi16(colourBr, a)));
        g = _mm512_add_epi16(g, Div255x32(_mm512_mullo_epi16(colourG, a)));
    }
    // Each lane is at most 255 (the two rounded terms of a lane add to at most 255), so the green
    // lanes shift into place without a carry and the alpha lane is set whole.
    return _mm512_ternarylogic_epi32(
        br, _mm512_slli_epi16(g, 8), _mm512_set1_epi32(static_cast<int>(0xFF000000u)), 0xFE);
}

// VeilRowSse2 sixteen pixels at a time with the channels in two registers of 16-bit lanes (blue and
// red in one, green and the target's alpha in the other), each pixel's alpha spread to both lanes of
// its pixel by a byte permute; the tail and the alpha test are store masks.
template <int kColour, bool kTest>
GFX_TARGET_AVX512 void VeilRowAvx512(uint32_t* dst, const uint8_t* alpha, int n, uint32_t rgb, uint32_t ref)
{
    const __m512i colourBr = _mm512_set1_epi32(static_cast<int>(rgb & 0x00FF00FFu));
    const __m512i colourG = _mm512_set1_epi32(static_cast<int>((rgb >> 8) & 0xFFu));
    // Byte 4 i and 4 i + 2 of the result take alpha byte i; bytes 4 i + 1 and 4 i + 3 are zeroed.
    const __m512i spread = _mm512_set_epi32(0x000F000F, 0x000E000E, 0x000D000D, 0x000C000C, 0x000B000B,
        0x000A000A, 0x00090009, 0x00080008, 0x00070007, 0x00060006, 0x00050005, 0x00040004, 0x00030003,
        0x00020002, 0x00010001, 0x00000000);
    const __mmask64 evenBytes = 0x5555555555555555ull;
    const __m128i ref8 = _mm_set1_epi8(static_cast<char>(std::min<uint32_t>(ref, 255)));
    for (int i = 0; i < n; i += 16) {
        const __mmask16 in = _cvtu32_mask16(_bzhi_u32(0xFFFFu, static_cast<unsigned>(std::min(16, n - i))));
        const __m128i a8 = _mm_maskz_loadu_epi8(in, alpha + i);
        __mmask16 write = in;
        if constexpr (kTest) {
            write = _kand_mask16(write, _mm_cmpgt_epu8_mask(a8, ref8));
        }
        const __m512i a = _mm512_maskz_permutexvar_epi8(evenBytes, spread, _mm512_castsi128_si512(a8));
        const __m512i d = _mm512_maskz_loadu_epi32(in, dst + i);
        _mm512_mask_storeu_epi32(dst + i, write, VeilBlend16<kColour>(d, a, colourBr, colourG));
    }
}

// round(k 2^24 / side), half away from zero and clamped as StepFixed clamps, in each lane: the
// quotient of the side-step tables (SideStepCache::For), for differences k of two alphas and sides
// below 2^24 sub-pixels. The table's integer division (|k| 2^25 + side) / (2 side) is taken in
// doubles: both are integers below 2^53, so the division's error is below 2^-53 times the quotient,
// while a quotient that is not whole lies at least 1 / (2 side) below the next integer, which is
// more. So the double's whole part is the integer quotient.
GFX_TARGET_AVX512 inline __m256i SideStepHalf(__m256i k, __m256i side)
{
    const __m512d d = _mm512_cvtepi32_pd(side);
    const __m512d n = _mm512_add_pd(
        _mm512_mul_pd(_mm512_cvtepi32_pd(_mm256_abs_epi32(k)), _mm512_set1_pd(33554432.0)), d);
    const __m512d q = _mm512_min_pd(_mm512_div_pd(n, _mm512_add_pd(d, d)), _mm512_set1_pd(2147483647.0));
    const __m256i mag = _mm512_cvttpd_epi32(q);
    return _mm256_sign_epi32(mag, k);
}

GFX_TARGET_AVX512 inline __m512i SideStep16(__m512i k, __m512i side)
{
    const __m256i lo = SideStepHalf(_mm512_castsi512_si256(k), _mm512_castsi512_si256(side));
    const __m256i hi = SideStepHalf(_mm512_extracti64x4_epi64(k, 1), _mm512_extracti64x4_epi64(side, 1));
    return _mm512_inserti64x4(_mm512_castsi256_si512(lo), hi, 1);
}

// The low 32 bits of ((corner << 24) + 2^23 + across inX + down inY) >> 8 in each lane of eight: a
// plane's value at a quad's first pixel (AlphaStrip), the products in 64 bits.
GFX_TARGET_AVX512 inline __attribute__((always_inline)) __m256i PlaneStartHalf(
    __m256i corner, __m256i across, __m256i inX, __m256i down, __m512i inY)
{
    __m512i sum = _mm512_add_epi64(
        _mm512_slli_epi64(_mm512_cvtepi32_epi64(corner), 24), _mm512_set1_epi64(int64_t(1) << 23));
    sum = _mm512_add_epi64(sum, _mm512_mul_epi32(_mm512_cvtepi32_epi64(across), _mm512_cvtepi32_epi64(inX)));
    sum = _mm512_add_epi64(sum, _mm512_mul_epi32(_mm512_cvtepi32_epi64(down), inY));
    return _mm512_cvtepi64_epi32(_mm512_srli_epi64(sum, 8));
}

GFX_TARGET_AVX512 inline __attribute__((always_inline)) __m512i PlaneStart16(
    __m512i corner, __m512i across, __m512i inX, __m512i down, int32_t inY)
{
    const __m512i y = _mm512_set1_epi64(inY);
    const __m256i lo = PlaneStartHalf(_mm512_castsi512_si256(corner), _mm512_castsi512_si256(across),
        _mm512_castsi512_si256(inX), _mm512_castsi512_si256(down), y);
    const __m256i hi
        = PlaneStartHalf(_mm512_extracti64x4_epi64(corner, 1), _mm512_extracti64x4_epi64(across, 1),
            _mm512_extracti64x4_epi64(inX, 1), _mm512_extracti64x4_epi64(down, 1), y);
    return _mm512_inserti64x4(_mm512_castsi256_si512(lo), hi, 1);
}

// A cell side's first column: ceil(x / 256) clamped to the clip rectangle's columns.
GFX_TARGET_AVX512 inline __attribute__((always_inline)) __m512i ColumnOf16(
    __m512i x, __m512i cx0, __m512i cx1)
{
    const __m512i up = _mm512_srai_epi32(_mm512_add_epi32(x, _mm512_set1_epi32(kSubPixel - 1)), 8);
    return _mm512_min_epi32(_mm512_max_epi32(up, cx0), cx1);
}

// The alphas of one corner of sixteen quads: words at index from the vertices' diffuse colours.
GFX_TARGET_AVX512 inline __attribute__((always_inline)) __m512i CornerAlpha16(
    const int* diffuse, __m512i index, __mmask16 in)
{
    return _mm512_srli_epi32(_mm512_mask_i32gather_epi32(_mm512_setzero_si512(), in, index, diffuse, 4), 24);
}

// AlphaStrip's setup of a veil's quads sixteen at a time, straight into the fused veil's columns
// (VeilColumnsAvx512's): the columns' corners xs (snapped, quads + 1 of them) and the corners'
// alphas from the vertices, the steps from SideStep16 instead of the tables. Every cell is narrower
// than 2^24 sub-pixels, and so is the strip's height.
GFX_TARGET_AVX512 void VeilStripColumnsAvx512(const Vertex* v, int quads, const int32_t* xs,
    const VeilStripFrame& f, uint32_t* columns, std::ptrdiff_t stride, int origin)
{
    static_assert(sizeof(Vertex) % 4 == 0 && offsetof(Vertex, diffuse) % 4 == 0);
    constexpr int kWords = sizeof(Vertex) / 4;
    const __m512i lane = _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    const __m512i vertexWords = _mm512_mullo_epi32(lane, _mm512_set1_epi32(2 * kWords));
    const int* diffuse
        = reinterpret_cast<const int*>(reinterpret_cast<const char*>(v) + offsetof(Vertex, diffuse));
    const __m512i cx0 = _mm512_set1_epi32(f.cx0), cx1 = _mm512_set1_epi32(f.cx1);
    const __m512i cellH = _mm512_set1_epi32(f.cellH);
    alignas(64) int32_t x0s[16], ws[16];
    alignas(64) uint32_t a1s[16], a2s[16], dx1s[16], dx2s[16], dy1s[16], dy2s[16], edges[16], downEs[16];
    for (int base = 0; base < quads; base += 16) {
        const int count = std::min(16, quads - base);
        const __mmask16 in = _cvtu32_mask16(_bzhi_u32(0xFFFFu, static_cast<unsigned>(count)));
        const __m512i xl = _mm512_maskz_loadu_epi32(in, xs + base);
        const __m512i xr = _mm512_maskz_loadu_epi32(in, xs + base + 1);
        const __m512i x0 = ColumnOf16(xl, cx0, cx1), x1 = ColumnOf16(xr, cx0, cx1);
        const __m512i cellW = _mm512_sub_epi32(xr, xl);
        const __m512i at = _mm512_add_epi32(vertexWords, _mm512_set1_epi32(2 * kWords * base));
        const __m512i tl = CornerAlpha16(diffuse, at, in);
        const __m512i bl = CornerAlpha16(diffuse, _mm512_add_epi32(at, _mm512_set1_epi32(kWords)), in);
        const __m512i tr = CornerAlpha16(diffuse, _mm512_add_epi32(at, _mm512_set1_epi32(2 * kWords)), in);
        const __m512i br = CornerAlpha16(diffuse, _mm512_add_epi32(at, _mm512_set1_epi32(3 * kWords)), in);
        const __m512i ex1 = SideStep16(_mm512_sub_epi32(tr, tl), cellW);
        const __m512i ex2 = SideStep16(_mm512_sub_epi32(br, bl), cellW);
        const __m512i ey1 = SideStep16(_mm512_sub_epi32(bl, tl), cellH);
        const __m512i ey2 = SideStep16(_mm512_sub_epi32(br, tr), cellH);
        const __m512i inX = _mm512_sub_epi32(_mm512_slli_epi32(x0, 8), xl);
        _mm512_store_si512(x0s, x0);
        _mm512_store_si512(ws, _mm512_maskz_sub_epi32(in, x1, x0));
        _mm512_store_si512(a1s, PlaneStart16(tl, ex1, inX, ey1, f.fromTop));
        _mm512_store_si512(a2s, PlaneStart16(bl, ex2, inX, ey2, f.fromBottom));
        _mm512_store_si512(dx1s, ex1);
        _mm512_store_si512(dx2s, ex2);
        _mm512_store_si512(dy1s, ey1);
        _mm512_store_si512(dy2s, ey2);
        // The diagonal's edge function w (256 y - yb) + h (256 x - xl), in wrapping 32 bits.
        _mm512_store_si512(edges,
            _mm512_add_epi32(
                _mm512_mullo_epi32(cellW, _mm512_set1_epi32(f.fromBottom)), _mm512_mullo_epi32(cellH, inX)));
        _mm512_store_si512(downEs, _mm512_slli_epi32(cellW, 8));
        const __m512i de = _mm512_slli_epi32(cellH, 8);
        const __m512i deLane = _mm512_mullo_epi32(de, lane), alongE = _mm512_slli_epi32(de, 4);
        for (int j = 0; j < count; ++j) {
            const int w = ws[j];
            if (w <= 0) {
                continue;
            }
            const __m512i dx1 = _mm512_set1_epi32(static_cast<int>(dx1s[j]));
            const __m512i dx2 = _mm512_set1_epi32(static_cast<int>(dx2s[j]));
            __m512i p1 = _mm512_add_epi32(
                _mm512_set1_epi32(static_cast<int>(a1s[j])), _mm512_mullo_epi32(dx1, lane));
            __m512i p2 = _mm512_add_epi32(
                _mm512_set1_epi32(static_cast<int>(a2s[j])), _mm512_mullo_epi32(dx2, lane));
            __m512i e = _mm512_add_epi32(_mm512_set1_epi32(static_cast<int>(edges[j])), deLane);
            const __m512i along1 = _mm512_slli_epi32(dx1, 4), along2 = _mm512_slli_epi32(dx2, 4);
            const __m512i down1 = _mm512_set1_epi32(static_cast<int>(dy1s[j]));
            const __m512i down2 = _mm512_set1_epi32(static_cast<int>(dy2s[j]));
            const __m512i downE = _mm512_set1_epi32(static_cast<int>(downEs[j]));
            uint32_t* out = columns + (x0s[j] - origin);
            for (int off = 0; off < w; off += 16) {
                _mm512_storeu_si512(out + off + kColumnA1 * stride, p1);
                _mm512_storeu_si512(out + off + kColumnA2 * stride, p2);
                _mm512_storeu_si512(out + off + kColumnEdge * stride, e);
                _mm512_storeu_si512(out + off + kColumnDown1 * stride, down1);
                _mm512_storeu_si512(out + off + kColumnDown2 * stride, down2);
                _mm512_storeu_si512(out + off + kColumnDownEdge * stride, downE);
                p1 = _mm512_add_epi32(p1, along1);
                p2 = _mm512_add_epi32(p2, along2);
                e = _mm512_add_epi32(e, alongE);
            }
        }
    }
}

// rows rows of n pixels of the colour rgb from dst on, each under the alpha of its column's
// triangle (the first where the diagonal's edge function is negative): the plane's value >> 16
// clamped to 0 .. 255, blended as VeilRowAvx512 blends it. The columns are left at the row after.
// The value is clamped before the shift, which then is a byte permute that also spreads the alpha
// to both 16-bit lanes of its pixel; the alpha test compares the clamped value with the reference's
// top.
template <int kColour, bool kTest>
GFX_TARGET_AVX512 void VeilBandAvx512(uint32_t* dst, std::ptrdiff_t pitch, int rows, int n, uint32_t* columns,
    std::ptrdiff_t stride, uint32_t rgb, uint32_t ref)
{
    const __m512i zero = _mm512_setzero_si512();
    const __m512i top = _mm512_set1_epi32(0x00FFFFFF);
    const __m512i colourBr = _mm512_set1_epi32(static_cast<int>(rgb & 0x00FF00FFu));
    const __m512i colourG = _mm512_set1_epi32(static_cast<int>((rgb >> 8) & 0xFFu));
    const __m512i refTop = _mm512_set1_epi32(static_cast<int>(std::min<uint32_t>(ref, 255) << 16 | 0xFFFFu));
    // Byte 2 of each pixel (the clamped value's whole part) to bytes 0 and 2, bytes 1 and 3 zeroed.
    const int s0 = static_cast<int>(0x80028002u), s1 = static_cast<int>(0x80068006u);
    const int s2 = static_cast<int>(0x800A800Au), s3 = static_cast<int>(0x800E800Eu);
    const __m512i spread = _mm512_setr_epi32(s0, s1, s2, s3, s0, s1, s2, s3, s0, s1, s2, s3, s0, s1, s2, s3);
    for (int i = 0; i < n; i += 16) {
        const __mmask16 in = _cvtu32_mask16(_bzhi_u32(0xFFFFu, static_cast<unsigned>(std::min(16, n - i))));
        uint32_t* col = columns + i;
        __m512i p1 = _mm512_loadu_si512(col + kColumnA1 * stride);
        __m512i p2 = _mm512_loadu_si512(col + kColumnA2 * stride);
        __m512i e = _mm512_loadu_si512(col + kColumnEdge * stride);
        const __m512i down1 = _mm512_loadu_si512(col + kColumnDown1 * stride);
        const __m512i down2 = _mm512_loadu_si512(col + kColumnDown2 * stride);
        const __m512i downE = _mm512_loadu_si512(col + kColumnDownEdge * stride);
        uint32_t* px = dst + i;
        for (int r = 0; r < rows; ++r, px += pitch) {
            const __m512i v = _mm512_mask_blend_epi32(_mm512_movepi32_mask(e), p2, p1);
            const __m512i clamped = _mm512_min_epi32(_mm512_max_epi32(v, zero), top);
            __mmask16 write = in;
            if constexpr (kTest) {
                write = _kand_mask16(write, _mm512_cmpgt_epi32_mask(clamped, refTop));
            }
            const __m512i a = _mm512_shuffle_epi8(clamped, spread);
            const __m512i d = _mm512_maskz_loadu_epi32(in, px);
            _mm512_mask_storeu_epi32(px, write, VeilBlend16<kColour>(d, a, colourBr, colourG));
            p1 = _mm512_add_epi32(p1, down1);
            p2 = _mm512_add_epi32(p2, down2);
            e = _mm512_add_epi32(e, downE);
        }
        _mm512_storeu_si512(col + kColumnA1 * stride, p1);
        _mm512_storeu_si512(col + kColumnA2 * stride, p2);
        _mm512_storeu_si512(col + kColumnEdge * stride, e);
    }
}

} // namespace

AlphaBandFn AlphaBandAtAvx512()
{
    return AlphaBandAvx512;
}

VeilRowFn VeilRowAtAvx512(VeilColour colour, bool test)
{
    return PickForVeil(colour, test,
        [](auto c, auto t) -> VeilRowFn { return VeilRowAvx512<decltype(c)::value, decltype(t)::value>; });
}

VeilColumnsFn VeilColumnsAtAvx512()
{
    return VeilStripColumnsAvx512;
}

VeilBandFn VeilBandAtAvx512(VeilColour colour, bool test)
{
    return PickForVeil(colour, test,
        [](auto c, auto t) -> VeilBandFn { return VeilBandAvx512<decltype(c)::value, decltype(t)::value>; });
}

} // namespace gfx::soft::veil
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
#endif
