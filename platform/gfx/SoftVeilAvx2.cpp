// The veils' kernels at AVX2 (SoftVeil.h).

#include "platform/gfx/SoftVeil.h"

#include <algorithm>

#if defined(GFX_SOFT_AVX2)
namespace gfx::soft::veil {

namespace {

// AlphaBandSse2 sixteen pixels at a time: the lanes of a hold the pixels 0-3 and 8-11, those of b
// 4-7 and 12-15, so that the pack of a and b is in pixel order within each half.
GFX_TARGET_AVX2 void AlphaBandAvx2(
    AlphaQuad* quads, size_t n, int rows, uint8_t* band, std::ptrdiff_t stride, int origin)
{
    // The order follows from the packs, which work within each 128-bit half: packing a (0-3, 8-11)
    // with b (4-7, 12-15) gives 0-7 in the low half and 8-15 in the high one. The same numbers
    // serve as column offsets for the planes and for the split test.
    const __m256i laneA = _mm256_setr_epi32(0, 1, 2, 3, 8, 9, 10, 11);
    const __m256i laneB = _mm256_setr_epi32(4, 5, 6, 7, 12, 13, 14, 15);
    for (size_t k = 0; k < n; ++k) {
        AlphaQuad& q = quads[k];
        const int w = q.x1 - q.x0;
        const __m256i dx1 = _mm256_set1_epi32(static_cast<int>(q.dx1));
        const __m256i dx2 = _mm256_set1_epi32(static_cast<int>(q.dx2));
        // The planes are fixed point with 16 fraction bits, and their products and sums may wrap
        // in 32 bits. Each lane starts at its own column of the quad's first row.
        __m256i p1a
            = _mm256_add_epi32(_mm256_set1_epi32(static_cast<int>(q.a1)), _mm256_mullo_epi32(dx1, laneA));
        __m256i p2a
            = _mm256_add_epi32(_mm256_set1_epi32(static_cast<int>(q.a2)), _mm256_mullo_epi32(dx2, laneA));
        // laneB is laneA plus 4 in every lane, so four steps across turn the one start into the
        // other without a second multiply.
        __m256i p1b = _mm256_add_epi32(p1a, _mm256_slli_epi32(dx1, 2));
        __m256i p2b = _mm256_add_epi32(p2a, _mm256_slli_epi32(dx2, 2));
        const __m256i along1 = _mm256_slli_epi32(dx1, 4), along2 = _mm256_slli_epi32(dx2, 4);
        const __m256i down1 = _mm256_set1_epi32(static_cast<int>(q.dy1));
        const __m256i down2 = _mm256_set1_epi32(static_cast<int>(q.dy2));
        // The stores may alias the quad: its fields are read once.
        const AlphaQuad walk = q;
        int64_t quot = q.q, rem = q.r;
        int split = q.split;
        uint8_t* out = band + (q.x0 - origin);
        // The store below always writes 16 bytes. A quad 5 columns wide spills 11 bytes to its
        // right, so the quads have to come from left to right for the next one to overwrite them.
        if (w <= 16) { // one group a row (the usual cell of a veil)
            for (int row = 0; row < rows; ++row, out += stride) {
                const __m256i r = _mm256_set1_epi32(split - walk.x0);
                // Columns left of the split take the first plane, the rest the second. With x0 =
                // 10 and split = 13, r is 3, so lanes 0, 1 and 2 take p1 and the lanes from 3 on
                // take p2.
                __m256i a = _mm256_blendv_epi8(p2a, p1a, _mm256_cmpgt_epi32(r, laneA));
                __m256i b = _mm256_blendv_epi8(p2b, p1b, _mm256_cmpgt_epi32(r, laneB));
                // The arithmetic shift keeps the sign, so the two saturating packs clamp the
                // alpha: a plane slightly below zero shifts to -1 and packs to 0, and one that
                // reaches 256 packs to 255.
                __m256i words = _mm256_packs_epi32(_mm256_srai_epi32(a, 16), _mm256_srai_epi32(b, 16));
                // Packing words with itself leaves pixels 0-7 twice in the low half and 8-15 twice
                // in the high half. The permute brings quarters 0 and 2 together, so the low 16
                // bytes are the pixels in order.
                __m256i bytes = _mm256_permute4x64_epi64(_mm256_packus_epi16(words, words), 0x08);
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm256_castsi256_si128(bytes));
                p1a = _mm256_add_epi32(p1a, down1);
                p1b = _mm256_add_epi32(p1b, down1);
                p2a = _mm256_add_epi32(p2a, down2);
                p2b = _mm256_add_epi32(p2b, down2);
                // The split moves only after the row is written, so that planes and split always
                // describe the same row.
                StepSplit(walk, quot, rem, split);
            }
            // The registers were stepped once a row. FinishBand brings the quad's scalar fields to
            // the same place with one product by rows, which agrees with the repeated sums because
            // both wrap modulo 2^32. The next band resumes from those fields.
            FinishBand(q, rows, quot, rem, split);
            continue;
        }
        for (int row = 0; row < rows; ++row, out += stride) {
            // These copies walk along the row, while p1a to p2b stay at the row's first column,
            // ready for the step down.
            __m256i v1a = p1a, v1b = p1b, v2a = p2a, v2b = p2b;
            const int rel = split - walk.x0;
            for (int off = 0; off < w; off += 16) {
                // The split is measured from the group's first column. For a split 20 columns into
                // the quad, the first group sees 20 and takes the first plane throughout; the
                // second sees 4 and changes plane after its lane 3.
                const __m256i r = _mm256_set1_epi32(rel - off);
                __m256i a = _mm256_blendv_epi8(v2a, v1a, _mm256_cmpgt_epi32(r, laneA));
                __m256i b = _mm256_blendv_epi8(v2b, v1b, _mm256_cmpgt_epi32(r, laneB));
                __m256i words = _mm256_packs_epi32(_mm256_srai_epi32(a, 16), _mm256_srai_epi32(b, 16));
                __m256i bytes = _mm256_permute4x64_epi64(_mm256_packus_epi16(words, words), 0x08);
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out + off), _mm256_castsi256_si128(bytes));
                v1a = _mm256_add_epi32(v1a, along1);
                v1b = _mm256_add_epi32(v1b, along1);
                v2a = _mm256_add_epi32(v2a, along2);
                v2b = _mm256_add_epi32(v2b, along2);
            }
            p1a = _mm256_add_epi32(p1a, down1);
            p1b = _mm256_add_epi32(p1b, down1);
            p2a = _mm256_add_epi32(p2a, down2);
            p2b = _mm256_add_epi32(p2b, down2);
            StepSplit(walk, quot, rem, split);
        }
        FinishBand(q, rows, quot, rem, split);
    }
}

// VeilRowSse2 eight pixels at a time; the alpha bytes are spread to the 16-bit lanes of the
// unpacked pixels (the low unpack holds pixels 0, 1 and 4, 5; the high one 2, 3 and 6, 7).
template <int kColour, bool kTest>
GFX_TARGET_AVX2 void VeilRowAvx2(uint32_t* dst, const uint8_t* alpha, int n, uint32_t rgb, uint32_t ref)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i c16 = _mm256_unpacklo_epi8(_mm256_set1_epi32(static_cast<int>(rgb)), zero);
    const __m256i k255 = _mm256_set1_epi16(255);
    const __m256i opaque = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    const __m256i solid = _mm256_set1_epi32(static_cast<int>(rgb | 0xFF000000u));
    // Alphas end at 255, so a larger ref is held there: no alpha is greater, and the test then
    // drops every pixel, as it would for the unclamped value.
    const __m256i ref16 = _mm256_set1_epi16(static_cast<short>(std::min<uint32_t>(ref, 255)));
    const char z = -128; // a shuffle index that writes zero
    // Each alpha byte is repeated over a pixel's four 16-bit channels with a zero high byte, ready
    // for 16-bit products. The byte shuffle cannot cross a 128-bit half, so the high half picks
    // bytes 4-7 out of its own copy of the eight.
    const __m256i spreadLo = _mm256_setr_epi8(
        0, z, 0, z, 0, z, 0, z, 1, z, 1, z, 1, z, 1, z, 4, z, 4, z, 4, z, 4, z, 5, z, 5, z, 5, z, 5, z);
    const __m256i spreadHi = _mm256_setr_epi8(
        2, z, 2, z, 2, z, 2, z, 3, z, 3, z, 3, z, 3, z, 6, z, 6, z, 6, z, 6, z, 7, z, 7, z, 7, z, 7, z);
    // A pixel passes only if its alpha is above ref. At a ref of 255 or more even a solid pixel
    // fails, so the solid shortcut has to be off.
    const bool solidPasses = !kTest || ref < 255;
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t bits;
        std::memcpy(&bits, alpha + i, 8);
        // Eight clear pixels are passed over without reading or writing the target.
        if (bits == 0) {
            continue;
        }
        if (solidPasses && bits == ~uint64_t(0)) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), solid);
            continue;
        }
        // All four 64-bit lanes get the same eight alphas, so both halves of the shuffles can
        // reach any of them.
        const __m256i spread = _mm256_set1_epi64x(static_cast<long long>(bits));
        const __m256i a0 = _mm256_shuffle_epi8(spread, spreadLo), a1 = _mm256_shuffle_epi8(spread, spreadHi);
        __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + i));
        // A product is at most 255 * 255 = 65025, which fits an unsigned 16-bit lane. The alpha
        // channel goes through the same arithmetic, but its result does not matter: the OR with
        // opaque sets it to 255.
        __m256i r0 = Div255x16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(d, zero), _mm256_sub_epi16(k255, a0)));
        __m256i r1 = Div255x16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(d, zero), _mm256_sub_epi16(k255, a1)));
        if constexpr (kColour == kVeilWhite) {
            r0 = _mm256_add_epi16(r0, a0);
            r1 = _mm256_add_epi16(r1, a1);
        } else if constexpr (kColour == kVeilOther) {
            r0 = _mm256_add_epi16(r0, Div255x16(_mm256_mullo_epi16(c16, a0)));
            r1 = _mm256_add_epi16(r1, Div255x16(_mm256_mullo_epi16(c16, a1)));
        }
        __m256i out = _mm256_or_si256(_mm256_packus_epi16(r0, r1), opaque);
        if constexpr (kTest) {
            // The masks are packed in the same order as the colours in out, so a pixel's one
            // verdict covers its four bytes. The signed pack keeps -1 as 0xFF and 0 as 0.
            __m256i keep = _mm256_packs_epi16(_mm256_cmpgt_epi16(a0, ref16), _mm256_cmpgt_epi16(a1, ref16));
            out = _mm256_blendv_epi8(d, out, keep);
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), out);
    }
    // Up to seven pixels remain. The SSE2 row takes four of them if it can and the last ones
    // through a small copy, so nothing past dst + n is touched.
    if (i < n) {
        VeilRowSse2<kColour, kTest>(dst + i, alpha + i, n - i, rgb, ref);
    }
}

// The fused veil at AVX2: VeilStripColumnsAvx512 and VeilBandAvx512 eight lanes at a time, with the
// same arithmetic (their comments tell why it gives the general path's bytes).

// SideStepHalf of four lanes.
GFX_TARGET_AVX2 inline __attribute__((always_inline)) __m128i SideStepQuarter(__m128i k, __m128i side)
{
    // The result is k 2^24 / side, rounded to nearest on its magnitude: the alpha step for one
    // pixel with 16 fraction bits, since side counts 256 to a pixel. For k = -64 and side = 2560
    // (ten pixels), the quotient 419430.9 is cut to 419430 and the sign makes it -419430.
    const __m256d d = _mm256_cvtepi32_pd(side);
    const __m256d n
        = _mm256_add_pd(_mm256_mul_pd(_mm256_cvtepi32_pd(_mm_abs_epi32(k)), _mm256_set1_pd(33554432.0)), d);
    // The limit keeps the conversion in range on very narrow sides. It must stay the second
    // operand: the minimum returns that one for a NaN, so 0 / 0 in an unused lane becomes a finite
    // number, which the sign step then turns into 0 because k is 0.
    const __m256d q = _mm256_min_pd(_mm256_div_pd(n, _mm256_add_pd(d, d)), _mm256_set1_pd(2147483647.0));
    return _mm_sign_epi32(_mm256_cvttpd_epi32(q), k);
}

// Four doubles fill a register, so the eight lanes are worked out in two halves.
GFX_TARGET_AVX2 inline __attribute__((always_inline)) __m256i SideStep8(__m256i k, __m256i side)
{
    const __m128i lo = SideStepQuarter(_mm256_castsi256_si128(k), _mm256_castsi256_si128(side));
    const __m128i hi = SideStepQuarter(_mm256_extracti128_si256(k, 1), _mm256_extracti128_si256(side, 1));
    return _mm256_inserti128_si256(_mm256_castsi128_si256(lo), hi, 1);
}

// PlaneStartHalf of four lanes: the low 32 bits of ((corner << 24) + 2^23 + across inX + down inY) >> 8,
// the products in 64 bits.
GFX_TARGET_AVX2 inline __attribute__((always_inline)) __m128i PlaneStartQuarter(
    __m128i corner, __m128i across, __m128i inX, __m128i down, __m256i inY)
{
    // The steps have 16 fraction bits and the distances 8, so the products have 24 and the corner
    // is shifted to match. The 2^23 is half an alpha level, which makes the later cut to whole
    // alphas a rounding: a corner of 100 with no slope starts at 100.5 * 65536 = 6586368.
    __m256i sum = _mm256_add_epi64(
        _mm256_slli_epi64(_mm256_cvtepi32_epi64(corner), 24), _mm256_set1_epi64x(int64_t(1) << 23));
    sum = _mm256_add_epi64(sum, _mm256_mul_epi32(_mm256_cvtepi32_epi64(across), _mm256_cvtepi32_epi64(inX)));
    sum = _mm256_add_epi64(sum, _mm256_mul_epi32(_mm256_cvtepi32_epi64(down), inY));
    // A logical shift does for negative sums as well, because only bits 8 to 39 are kept and the
    // sign fill would lie above them. The permute gathers the low word of each 64-bit lane.
    const __m256i low
        = _mm256_permutevar8x32_epi32(_mm256_srli_epi64(sum, 8), _mm256_setr_epi32(0, 2, 4, 6, 0, 2, 4, 6));
    return _mm256_castsi256_si128(low);
}

GFX_TARGET_AVX2 inline __attribute__((always_inline)) __m256i PlaneStart8(
    __m256i corner, __m256i across, __m256i inX, __m256i down, int32_t inY)
{
    // The 32-bit multiply reads the low half of each 64-bit lane, so inY is spread in 64-bit lanes
    // and needs no widening.
    const __m256i y = _mm256_set1_epi64x(inY);
    auto lo = [&](__m256i x) GFX_TARGET_AVX2 __attribute__((always_inline))
    {
        return _mm256_castsi256_si128(x);
    };
    auto hi = [&](__m256i x) GFX_TARGET_AVX2 __attribute__((always_inline))
    {
        return _mm256_extracti128_si256(x, 1);
    };
    return _mm256_inserti128_si256(
        _mm256_castsi128_si256(PlaneStartQuarter(lo(corner), lo(across), lo(inX), lo(down), y)),
        PlaneStartQuarter(hi(corner), hi(across), hi(inX), hi(down), y), 1);
}

// ColumnOf16 of eight lanes.
GFX_TARGET_AVX2 inline __attribute__((always_inline)) __m256i ColumnOf8(__m256i x, __m256i cx0, __m256i cx1)
{
    // The position is rounded up to a column, then held in the strip's range. A quad wholly
    // outside that range gets the same column for both sides, hence a width of zero.
    const __m256i up = _mm256_srai_epi32(_mm256_add_epi32(x, _mm256_set1_epi32(kSubPixel - 1)), 8);
    return _mm256_min_epi32(_mm256_max_epi32(up, cx0), cx1);
}

// The alphas of one corner of eight quads: words at index from the vertices' diffuse colours, the
// lanes outside in 0.
GFX_TARGET_AVX2 inline __attribute__((always_inline)) __m256i CornerAlpha8(
    const int* diffuse, __m256i index, __m256i in)
{
    // Lanes outside in are not read at all, which keeps the gather within the vertices when fewer
    // than eight quads are left. Alpha is the top byte of the colour.
    return _mm256_srli_epi32(_mm256_mask_i32gather_epi32(_mm256_setzero_si256(), diffuse, index, in, 4), 24);
}

// VeilStripColumnsAvx512 eight quads at a time, each quad's columns eight at a time.
GFX_TARGET_AVX2 void VeilStripColumnsAvx2(const Vertex* v, int quads, const int32_t* xs,
    const VeilStripFrame& f, uint32_t* columns, std::ptrdiff_t stride, int origin)
{
    // The gathers index the vertices in 32-bit words, so both the vertex size and the offset of
    // diffuse must be whole words.
    static_assert(sizeof(Vertex) % 4 == 0 && offsetof(Vertex, diffuse) % 4 == 0);
    constexpr int kWords = sizeof(Vertex) / 4;
    const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    // Neighbouring quads share an edge: quad j uses vertices 2j to 2j + 3, as top left, bottom
    // left, top right and bottom right. The strip therefore needs 2 * quads + 2 vertices and quads
    // + 1 positions in xs.
    const __m256i vertexWords = _mm256_mullo_epi32(lane, _mm256_set1_epi32(2 * kWords));
    const int* diffuse
        = reinterpret_cast<const int*>(reinterpret_cast<const char*>(v) + offsetof(Vertex, diffuse));
    const __m256i cx0 = _mm256_set1_epi32(f.cx0), cx1 = _mm256_set1_epi32(f.cx1);
    const __m256i cellH = _mm256_set1_epi32(f.cellH);
    // One column to the right adds 256 cellH to the edge function. All quads have the same height,
    // so this step and its multiples are worked out once.
    const __m256i de = _mm256_slli_epi32(cellH, 8);
    const __m256i deLane = _mm256_mullo_epi32(de, lane), alongE = _mm256_slli_epi32(de, 3);
    alignas(32) int32_t x0s[8], ws[8];
    alignas(32) uint32_t a1s[8], a2s[8], dx1s[8], dx2s[8], dy1s[8], dy2s[8], edges[8], downEs[8];
    for (int base = 0; base < quads; base += 8) {
        const int count = std::min(8, quads - base);
        // With 3 quads left, lanes 0 to 2 are on. The masked loads below then read nothing past
        // the last entry of xs.
        const __m256i in = _mm256_cmpgt_epi32(_mm256_set1_epi32(count), lane);
        const __m256i xl = _mm256_maskload_epi32(xs + base, in);
        const __m256i xr = _mm256_maskload_epi32(xs + base + 1, in);
        // A quad's right side and its neighbour's left side come from the same xs entry through
        // the same rounding, so the columns meet without a gap or an overlap.
        const __m256i x0 = ColumnOf8(xl, cx0, cx1), x1 = ColumnOf8(xr, cx0, cx1);
        const __m256i cellW = _mm256_sub_epi32(xr, xl);
        const __m256i at = _mm256_add_epi32(vertexWords, _mm256_set1_epi32(2 * kWords * base));
        const __m256i tl = CornerAlpha8(diffuse, at, in);
        const __m256i bl = CornerAlpha8(diffuse, _mm256_add_epi32(at, _mm256_set1_epi32(kWords)), in);
        const __m256i tr = CornerAlpha8(diffuse, _mm256_add_epi32(at, _mm256_set1_epi32(2 * kWords)), in);
        const __m256i br = CornerAlpha8(diffuse, _mm256_add_epi32(at, _mm256_set1_epi32(3 * kWords)), in);
        // The first triangle is top left, top right, bottom left, so it takes its steps from the
        // top and left sides. The second takes them from the bottom and right sides, and its plane
        // starts from the bottom left corner.
        const __m256i ex1 = SideStep8(_mm256_sub_epi32(tr, tl), cellW);
        const __m256i ex2 = SideStep8(_mm256_sub_epi32(br, bl), cellW);
        const __m256i ey1 = SideStep8(_mm256_sub_epi32(bl, tl), cellH);
        const __m256i ey2 = SideStep8(_mm256_sub_epi32(br, tr), cellH);
        // This is the distance from the quad's left side to its first drawn column, in sub-pixels.
        // It also covers the columns cut off at cx0, so a clipped quad starts with the right
        // alpha.
        const __m256i inX = _mm256_sub_epi32(_mm256_slli_epi32(x0, 8), xl);
        auto store = [&](void* to, __m256i x) GFX_TARGET_AVX2 __attribute__((always_inline))
        {
            _mm256_store_si256(static_cast<__m256i*>(to), x);
        };
        store(x0s, x0);
        store(ws, _mm256_and_si256(_mm256_sub_epi32(x1, x0), in));
        store(a1s, PlaneStart8(tl, ex1, inX, ey1, f.fromTop));
        store(a2s, PlaneStart8(bl, ex2, inX, ey2, f.fromBottom));
        store(dx1s, ex1);
        store(dx2s, ex2);
        store(dy1s, ey1);
        store(dy2s, ey2);
        // The diagonal's edge function w (256 y - yb) + h (256 x - xl), in wrapping 32 bits.
        store(edges,
            _mm256_add_epi32(
                _mm256_mullo_epi32(cellW, _mm256_set1_epi32(f.fromBottom)), _mm256_mullo_epi32(cellH, inX)));
        // A row down adds 256 cellW. The function is negative above the diagonal: with both sides
        // 2560 and a row 1280 above the bottom, inX = 1024 gives 2560 * (1024 - 1280), below zero,
        // so the first triangle; inX = 1280 gives 0, so the second.
        store(downEs, _mm256_slli_epi32(cellW, 8));
        for (int j = 0; j < count; ++j) {
            const int w = ws[j];
            // A quad that covers no column in the strip's range writes nothing.
            if (w <= 0) {
                continue;
            }
            const __m256i dx1 = _mm256_set1_epi32(static_cast<int>(dx1s[j]));
            const __m256i dx2 = _mm256_set1_epi32(static_cast<int>(dx2s[j]));
            __m256i p1 = _mm256_add_epi32(
                _mm256_set1_epi32(static_cast<int>(a1s[j])), _mm256_mullo_epi32(dx1, lane));
            __m256i p2 = _mm256_add_epi32(
                _mm256_set1_epi32(static_cast<int>(a2s[j])), _mm256_mullo_epi32(dx2, lane));
            __m256i e = _mm256_add_epi32(_mm256_set1_epi32(static_cast<int>(edges[j])), deLane);
            const __m256i along1 = _mm256_slli_epi32(dx1, 3), along2 = _mm256_slli_epi32(dx2, 3);
            const __m256i down1 = _mm256_set1_epi32(static_cast<int>(dy1s[j]));
            const __m256i down2 = _mm256_set1_epi32(static_cast<int>(dy2s[j]));
            const __m256i downE = _mm256_set1_epi32(static_cast<int>(downEs[j]));
            uint32_t* out = columns + (x0s[j] - origin);
            auto put = [&](int off, VeilPlane plane, __m256i x) GFX_TARGET_AVX2 __attribute__((always_inline))
            {
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + off + plane * stride), x);
            };
            // Groups are stored whole, so a quad 10 columns wide writes 16 words in each plane.
            // The next quad overwrites the six extra, which needs the quads in order from left to
            // right; after the last quad the stride must leave room for up to seven words, or they
            // would land in the next plane.
            for (int off = 0; off < w; off += 8) {
                put(off, kColumnA1, p1);
                put(off, kColumnA2, p2);
                put(off, kColumnEdge, e);
                // The steps down are the same for all of a quad's columns, yet each column stores
                // its own. A group in VeilBandAvx2 may then straddle several quads and still step
                // each lane correctly.
                put(off, kColumnDown1, down1);
                put(off, kColumnDown2, down2);
                put(off, kColumnDownEdge, downE);
                p1 = _mm256_add_epi32(p1, along1);
                p2 = _mm256_add_epi32(p2, along2);
                e = _mm256_add_epi32(e, alongE);
            }
        }
    }
}

// VeilBlend16 of eight pixels.
template <int kColour>
GFX_TARGET_AVX2 inline __attribute__((always_inline)) __m256i VeilBlend8(
    __m256i d, __m256i a, __m256i colourBr, __m256i colourG)
{
    const __m256i low = _mm256_set1_epi32(0x00FF00FF);
    // Each 16-bit lane of a holds an alpha from 0 to 255, so flipping its low eight bits gives 255
    // - a.
    const __m256i inv = _mm256_xor_si256(a, low);
    __m256i br = Div255x16(_mm256_mullo_epi16(_mm256_and_si256(d, low), inv));
    // The shift leaves green and alpha in the low bytes with zeros above, so no mask is needed.
    // Splitting the pixel into even and odd bytes avoids the unpack and pack of VeilRowAvx2.
    __m256i g = Div255x16(_mm256_mullo_epi16(_mm256_srli_epi16(d, 8), inv));
    if constexpr (kColour == kVeilWhite) {
        br = _mm256_add_epi16(br, a);
        g = _mm256_add_epi16(g, a);
    } else if constexpr (kColour == kVeilOther) {
        br = _mm256_add_epi16(br, Div255x16(_mm256_mullo_epi16(colourBr, a)));
        g = _mm256_add_epi16(g, Div255x16(_mm256_mullo_epi16(colourG, a)));
    }
    // Nothing saturates here, so the merge relies on each sum staying within 255, or blue and red
    // would spill into their neighbours. A full channel under a full colour at alpha 64 gives 191
    // + 64 = 255.
    return _mm256_or_si256(
        _mm256_or_si256(br, _mm256_slli_epi16(g, 8)), _mm256_set1_epi32(static_cast<int>(0xFF000000u)));
}

// VeilBandAvx512 eight columns at a time. Whole groups are stored whole, the pixels that fail the
// test taking their own bytes back; the group past the last whole one goes through masks.
template <int kColour, bool kTest>
GFX_TARGET_AVX2 void VeilBandAvx2(uint32_t* dst, std::ptrdiff_t pitch, int rows, int n, uint32_t* columns,
    std::ptrdiff_t stride, uint32_t rgb, uint32_t ref)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i top = _mm256_set1_epi32(0x00FFFFFF);
    const __m256i colourBr = _mm256_set1_epi32(static_cast<int>(rgb & 0x00FF00FFu));
    const __m256i colourG = _mm256_set1_epi32(static_cast<int>((rgb >> 8) & 0xFFu));
    // The test compares whole planes, fraction included, so the limit is the last value whose
    // alpha is still ref. For ref = 128 that is 0x80FFFF: alpha 128 with any fraction fails and
    // 0x810000 passes. At 255 the limit equals top, so nothing passes.
    const __m256i refTop = _mm256_set1_epi32(static_cast<int>(std::min<uint32_t>(ref, 255) << 16 | 0xFFFFu));
    const int s0 = static_cast<int>(0x80028002u), s1 = static_cast<int>(0x80068006u);
    const int s2 = static_cast<int>(0x800A800Au), s3 = static_cast<int>(0x800E800Eu);
    // The indices copy byte 2 of each plane value, its whole alpha, into the low byte of both
    // 16-bit halves of the pixel; the 0x80 entries write zeros.
    const __m256i spread = _mm256_setr_epi32(s0, s1, s2, s3, s0, s1, s2, s3);
    const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    auto load = [&](const uint32_t* p) GFX_TARGET_AVX2 __attribute__((always_inline))
    {
        return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    };
    auto save = [&](__m256i x, uint32_t * p) GFX_TARGET_AVX2 __attribute__((always_inline))
    {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), x);
    };
    // The group of columns at i down the band's rows; whole says all eight are the span's.
    auto group = [&](int i, bool whole) GFX_TARGET_AVX2 __attribute__((always_inline))
    {
        // Only the last, partial group uses this mask: with n - i = 3 it turns on lanes 0 to 2.
        const __m256i in = _mm256_cmpgt_epi32(_mm256_set1_epi32(n - i), lane);
        uint32_t* col = columns + i;
        __m256i p1 = load(col + kColumnA1 * stride);
        __m256i p2 = load(col + kColumnA2 * stride);
        __m256i e = load(col + kColumnEdge * stride);
        const __m256i down1 = load(col + kColumnDown1 * stride);
        const __m256i down2 = load(col + kColumnDown2 * stride);
        const __m256i downE = load(col + kColumnDownEdge * stride);
        uint32_t* px = dst + i;
        for (int r = 0; r < rows; ++r, px += pitch) {
            // The first triangle's plane where the edge function is negative.
            const __m256i v = _mm256_castps_si256(
                _mm256_blendv_ps(_mm256_castsi256_ps(p2), _mm256_castsi256_ps(p1), _mm256_castsi256_ps(e)));
            // Clamping must come before the byte is picked, since the shuffle does not saturate: a
            // plane just below zero would read as alpha 255, and 0x1000000 would read as 0.
            const __m256i clamped = _mm256_min_epi32(_mm256_max_epi32(v, zero), top);
            const __m256i a = _mm256_shuffle_epi8(clamped, spread);
            auto* at = reinterpret_cast<__m256i*>(px);
            // The masked load and store keep a partial group from reading or writing pixels at or
            // past column n.
            const __m256i d
                = whole ? _mm256_loadu_si256(at) : _mm256_maskload_epi32(reinterpret_cast<int*>(px), in);
            __m256i out = VeilBlend8<kColour>(d, a, colourBr, colourG);
            if constexpr (kTest) {
                out = _mm256_blendv_epi8(d, out, _mm256_cmpgt_epi32(clamped, refTop));
            }
            if (whole) {
                _mm256_storeu_si256(at, out);
            } else {
                _mm256_maskstore_epi32(reinterpret_cast<int*>(px), in, out);
            }
            p1 = _mm256_add_epi32(p1, down1);
            p2 = _mm256_add_epi32(p2, down2);
            e = _mm256_add_epi32(e, downE);
        }
        // The planes go back at the row after the band, so the next call continues from there and
        // bands must be drawn in order from the top. The steps down do not change and are not
        // written.
        save(p1, col + kColumnA1 * stride);
        save(p2, col + kColumnA2 * stride);
        save(e, col + kColumnEdge * stride);
    };
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        group(i, true);
    }
    // The columns buffer is still loaded and saved eight words at a time here, so it needs the
    // same room past column n as its setup does; only the target goes through masks.
    if (i < n) {
        group(i, false);
    }
}

} // namespace

// The pointer may be called only on a processor that has AVX2; nothing here checks for it.
AlphaBandFn AlphaBandAtAvx2()
{
    return AlphaBandAvx2;
}

VeilRowFn VeilRowAtAvx2(VeilColour colour, bool test)
{
    // The colour and the test arrive as types, so each branch of PickForVeil names its own
    // instantiation. The choice is made once here, and the row loop has no branch on either.
    return PickForVeil(colour, test,
        [](auto c, auto t) -> VeilRowFn { return VeilRowAvx2<decltype(c)::value, decltype(t)::value>; });
}

VeilColumnsFn VeilColumnsAtAvx2()
{
    return VeilStripColumnsAvx2;
}

VeilBandFn VeilBandAtAvx2(VeilColour colour, bool test)
{
    // The kernel must be picked with the test setting of the draw: one built without the test
    // ignores ref.
    return PickForVeil(colour, test,
        [](auto c, auto t) -> VeilBandFn { return VeilBandAvx2<decltype(c)::value, decltype(t)::value>; });
}

} // namespace gfx::soft::veil
#endif
