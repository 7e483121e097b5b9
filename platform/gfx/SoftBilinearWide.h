#pragma once

// The quad kernel at AVX2 (BilinearGroupsFn): a convex quad's rows as one list of eight-pixel
// groups, as BilinearGroups512 takes them, with the arithmetic of BilinearShadeWide (LerpTexel's
// 8-bit weights across then down, each >> 8, and ShadeEight's stage and blend), so the bytes equal
// the general path's; the fast-versus-general tests hold it to them at this width.
//
// The row kernel works out each pixel's texel address in the integer unit as it shades, so a
// group's loads wait on that chain; here the taps of the whole batch are found first with vector
// arithmetic and stored, and a group's loads then wait only on reading its offsets back, and the
// run of taps goes on across the rows' ends.
//
// Included by SoftSimd.h inside namespace gfx::soft, after SampledGroups and the AVX2 span kernel's
// helpers (ShadeEightWords, LerpWordsWide).

#if defined(GFX_SOFT_AVX2)

// Where eight pixels' samples are read from: their texels' offsets x + y width (the pairs' left
// texels in the top row) and their coordinates, at least 0, whose byte 1 is the fraction.
struct TapsWide {
    alignas(32) int32_t offset[8];
    alignas(32) int32_t u[8];
    alignas(32) int32_t v[8];
};

// Lane k all ones where bit k of live is set.
GFX_TARGET_AVX2 inline __attribute__((always_inline)) __m256i LiveLanes(uint32_t live)
{
    const __m256i bit = _mm256_setr_epi32(1, 2, 4, 8, 16, 32, 64, 128);
    return _mm256_cmpeq_epi32(_mm256_and_si256(_mm256_set1_epi32(static_cast<int>(live)), bit), bit);
}

// The taps of eight pixels at the coordinates uu, vv (texel coordinates minus 0.5 in 16.16, one
// pixel a lane; below 0 they sample as 0). The four texels of the live lanes lie inside the
// texture; the others read texel 0. stride is width << 16 | 1 in every 32-bit lane: x < 2^15 and
// y < 2^15, so x + y width is one multiply-add of 16-bit halves.
GFX_TARGET_AVX2 inline __attribute__((always_inline)) void FindTapsWide(
    TapsWide& taps, __m256i uu, __m256i vv, __m256i live, __m256i stride)
{
    const __m256i zero = _mm256_setzero_si256();
    uu = _mm256_max_epi32(uu, zero);
    vv = _mm256_max_epi32(vv, zero);
    // x | (y << 16): the high half of v is y in place.
    const __m256i xy = _mm256_or_si256(
        _mm256_srli_epi32(uu, 16), _mm256_and_si256(vv, _mm256_set1_epi32(static_cast<int>(0xFFFF0000u))));
    _mm256_store_si256(
        reinterpret_cast<__m256i*>(taps.offset), _mm256_and_si256(_mm256_madd_epi16(xy, stride), live));
    _mm256_store_si256(reinterpret_cast<__m256i*>(taps.u), uu);
    _mm256_store_si256(reinterpret_cast<__m256i*>(taps.v), vv);
}

// Each picked pixel's fraction (byte 1 of its coordinate's 32-bit lane) in the four words of its
// channels; pick names the pixels of the two 64-bit halves of each 128-bit lane.
GFX_TARGET_AVX2 inline __attribute__((always_inline)) __m256i FractionWords(__m256i c, __m256i pick)
{
    const __m256i byte1 = _mm256_setr_epi8(1, -1, 1, -1, 1, -1, 1, -1, 9, -1, 9, -1, 9, -1, 9, -1, 1, -1, 1,
        -1, 1, -1, 1, -1, 9, -1, 9, -1, 9, -1, 9, -1);
    return _mm256_shuffle_epi8(_mm256_permutevar8x32_epi32(c, pick), byte1);
}

// Four samples in 16-bit lanes, pixels o[0], o[1] | o[2], o[3] by their offsets, with the weights fx,
// fy in the same layout (BilinearFourAt's arithmetic).
GFX_TARGET_AVX2 inline __attribute__((always_inline)) __m256i BilinearFourTaps(const uint32_t* texels,
    const uint32_t* below, const int32_t* o, int a, int b, int c, int d, __m256i fx, __m256i fy)
{
    const __m256i k256 = _mm256_set1_epi16(256);
    __m256i l, r;
    TexelPairsFour(texels + o[a], texels + o[b], texels + o[c], texels + o[d], l, r);
    const __m256i ifx = _mm256_sub_epi16(k256, fx);
    const __m256i top = LerpWordsWide(l, r, fx, ifx);
    TexelPairsFour(below + o[a], below + o[b], below + o[c], below + o[d], l, r);
    const __m256i bottom = LerpWordsWide(l, r, fx, ifx);
    return LerpWordsWide(top, bottom, fy, _mm256_sub_epi16(k256, fy));
}

// Puts in the groups of a row's pixels 0 .. min(n, 8 kRowChunk) - 1 at line (the pixels before
// split from piece a): ua, va are piece a's coordinates at pixel 0, ub, vb piece b's taken back
// to it (modulo 2^32). There must be Room().
GFX_TARGET_AVX2 inline void PutRowGroupsWide(
    SampledGroups& g, uint32_t* line, int n, int split, uint32_t ua, uint32_t va, uint32_t ub, uint32_t vb)
{
    const int at = g.count;
    auto put
        = [&](uint32_t * out, uint32_t c, const uint32_t* step) GFX_TARGET_AVX2 __attribute__((always_inline))
    {
        const __m256i cv = _mm256_set1_epi32(static_cast<int>(c));
        for (int h = 0; h < SampledGroups::kRowChunk; h += 8) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + at + h),
                _mm256_add_epi32(cv, _mm256_load_si256(reinterpret_cast<const __m256i*>(step + h))));
        }
    };
    put(g.ua, ua, g.chunkStep[0]);
    put(g.va, va, g.chunkStep[1]);
    put(g.ub, ub, g.chunkStep[2]);
    put(g.vb, vb, g.chunkStep[3]);
    // Group k starts at pixel 8 k.
    const __m256i base = _mm256_set1_epi64x(static_cast<long long>(reinterpret_cast<uintptr_t>(line)));
    __m256i first8 = _mm256_setr_epi64x(0, 32, 64, 96);
    for (int k = 0; k < SampledGroups::kRowChunk; k += 4) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(g.dst + at + k), _mm256_add_epi64(base, first8));
        first8 = _mm256_add_epi64(first8, _mm256_set1_epi64x(128));
    }
    // The lanes 0 .. r - 8 k - 1 of group k (r - 8 k clamped to 0 .. 8), one byte a group.
    auto lanes = [&](uint8_t * out, int r) GFX_TARGET_AVX2 __attribute__((always_inline))
    {
        const __m256i pixel = _mm256_setr_epi32(0, 8, 16, 24, 32, 40, 48, 56);
        const __m256i low = _mm256_setr_epi8(0, 4, 8, 12, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 0,
            4, 8, 12, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1);
        for (int h = 0; h < SampledGroups::kRowChunk; h += 8) {
            const __m256i k
                = _mm256_min_epi32(_mm256_max_epi32(_mm256_sub_epi32(_mm256_set1_epi32(r - 8 * h), pixel),
                                       _mm256_setzero_si256()),
                    _mm256_set1_epi32(8));
            const __m256i m = _mm256_shuffle_epi8(
                _mm256_srlv_epi32(_mm256_set1_epi32(0xFF), _mm256_sub_epi32(_mm256_set1_epi32(8), k)), low);
            // Bytes 0 .. 3 of each 128-bit lane hold four groups' masks.
            const __m256i two = _mm256_permutevar8x32_epi32(m, _mm256_setr_epi32(0, 4, 0, 4, 0, 4, 0, 4));
            _mm_storel_epi64(reinterpret_cast<__m128i*>(out + at + h), _mm256_castsi256_si128(two));
        }
    };
    lanes(g.live, n);
    lanes(g.first, split);
    g.count += std::min((n + 7) / 8, SampledGroups::kRowChunk);
}

// A batch of a quad's groups (BilinearGroupsFn): first every group's taps, then the groups shaded
// in one loop. Each group reads and writes only its live pixels.
template <ColorSrc kColor, ColorSrc kAlpha, int kKind>
GFX_TARGET_AVX2 void BilinearGroupsWide(const SampledGroups& g, const uint32_t* texels, int width,
    uint32_t alphaOr, uint32_t dif, bool test, uint32_t ref)
{
    // As BilinearShadeWide takes them; alphaOr, set after the filter (which keeps an alpha of 255),
    // in the 16-bit alpha lanes.
    const __m256i dif16
        = _mm256_unpacklo_epi8(_mm256_set1_epi32(static_cast<int>(dif)), _mm256_setzero_si256());
    const __m256i ref16 = _mm256_set1_epi16(static_cast<short>(std::min(ref, 255u)));
    const __m256i orWords = _mm256_set1_epi64x(static_cast<long long>(alphaOr ? 0x00FF000000000000ull : 0));
    const __m256i stride = _mm256_set1_epi32(static_cast<int>((static_cast<uint32_t>(width) << 16) | 1u));
    const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    auto times = [&](uint32_t step) GFX_TARGET_AVX2 __attribute__((always_inline))
    {
        return _mm256_mullo_epi32(_mm256_set1_epi32(static_cast<int>(step)), lane);
    };
    const __m256i dua = times(g.steps.dua), dva = times(g.steps.dva), dub = times(g.steps.dub),
                  dvb = times(g.steps.dvb);
    auto at = [&](uint32_t c, __m256i d) GFX_TARGET_AVX2 __attribute__((always_inline))
    {
        return _mm256_add_epi32(_mm256_set1_epi32(static_cast<int>(c)), d);
    };
    const int count = std::min(g.count, SampledGroups::kMax);
    TapsWide taps[SampledGroups::kMax];
    for (int k = 0; k < count; ++k) {
        // Each lane from its own piece.
        const __m256i first = LiveLanes(g.first[k]);
        FindTapsWide(taps[k], _mm256_blendv_epi8(at(g.ub[k], dub), at(g.ua[k], dua), first),
            _mm256_blendv_epi8(at(g.vb[k], dvb), at(g.va[k], dva), first), LiveLanes(g.live[k]), stride);
    }
    // The compiler would forward the taps in registers, through lane moves that cost more.
    asm("" : "+m"(taps));
    const uint32_t* below = texels + width;
    // The pixels of ShadeEightWords' halves: 0 1 | 4 5 and 2 3 | 6 7.
    const __m256i pickA = _mm256_setr_epi32(0, 0, 1, 1, 4, 4, 5, 5),
                  pickB = _mm256_setr_epi32(2, 2, 3, 3, 6, 6, 7, 7);
    for (int k = 0; k < count; ++k) {
        const TapsWide& t = taps[k];
        const __m256i uu = _mm256_load_si256(reinterpret_cast<const __m256i*>(t.u)),
                      vv = _mm256_load_si256(reinterpret_cast<const __m256i*>(t.v));
        const __m256i s0 = _mm256_or_si256(BilinearFourTaps(texels, below, t.offset, 0, 1, 4, 5,
                                               FractionWords(uu, pickA), FractionWords(vv, pickA)),
            orWords);
        const __m256i s1 = _mm256_or_si256(BilinearFourTaps(texels, below, t.offset, 2, 3, 6, 7,
                                               FractionWords(uu, pickB), FractionWords(vv, pickB)),
            orWords);
        auto* out = reinterpret_cast<__m256i*>(g.dst[k]);
        if (g.live[k] == 0xFF) {
            _mm256_storeu_si256(out,
                ShadeEightWords<kColor, kAlpha, kKind>(s0, s1, _mm256_loadu_si256(out), dif16, test, ref16));
        } else {
            const __m256i live = LiveLanes(g.live[k]);
            int* p = reinterpret_cast<int*>(g.dst[k]);
            _mm256_maskstore_epi32(p, live,
                ShadeEightWords<kColor, kAlpha, kKind>(
                    s0, s1, _mm256_maskload_epi32(p, live), dif16, test, ref16));
        }
    }
}

template <ColorSrc kColor, ColorSrc kAlpha> BilinearGroupsFn BilinearGroupsWideByBlend(int kind)
{
    switch (kind) {
    case kBlendNone:
        return BilinearGroupsWide<kColor, kAlpha, kBlendNone>;
    case kBlendAlpha:
        return BilinearGroupsWide<kColor, kAlpha, kBlendAlpha>;
    case kBlendAddAlpha:
        return BilinearGroupsWide<kColor, kAlpha, kBlendAddAlpha>;
    case kBlendAddOne:
        return BilinearGroupsWide<kColor, kAlpha, kBlendAddOne>;
    default:
        return nullptr;
    }
}

template <ColorSrc kColor> BilinearGroupsFn BilinearGroupsWideByAlpha(ColorSrc alpha, int kind)
{
    switch (alpha) {
    case ColorSrc::Texture:
        return BilinearGroupsWideByBlend<kColor, ColorSrc::Texture>(kind);
    case ColorSrc::Modulate:
        return BilinearGroupsWideByBlend<kColor, ColorSrc::Modulate>(kind);
    case ColorSrc::Diffuse:
        return BilinearGroupsWideByBlend<kColor, ColorSrc::Diffuse>(kind);
    default:
        return nullptr;
    }
}

#endif
