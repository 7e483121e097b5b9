#pragma once

// The quad kernel at AVX2 (BilinearGroupsFn): a convex quad's rows as one list of eight-pixel
// groups, with the results of BilinearShadeWide's arithmetic (LerpTexel's 8-bit weights across then
// down, each >> 8, and ShadeEightWords' stage and blend), so the bytes equal the general path's; the
// fast-versus-general tests hold it to them at this width. Each step of the filter takes one
// multiply (StepWords), and groups whose taps are all clear or whose samples are all opaque skip the
// work that cannot change their bytes: a rotated sprite is mostly one or the other.
//
// The row kernel works out each pixel's texel address in the integer unit as it shades, so a
// group's loads wait on that chain. Here the kernel takes whole rows (GroupRow) and finds the taps
// of a run of a row's groups with vector arithmetic from coordinates in registers, then shades the
// run: a group's loads wait only on reading its offsets back. Taps put in with the rows and stored
// for the whole batch cost a pass of stores and loads over every group; found as each group is
// shaded, they put the address chain ahead of every group's loads again, and a group whose shortcut
// was mispredicted held back the next one's.
//
// Included by SoftSimd.h inside namespace gfx::soft, after SampledGroups and the AVX2 span kernel's
// helpers (ShadeEightWords, StageWide).

#if defined(GFX_SOFT_AVX2)

// The texel offsets x + y width of eight pixels at the coordinates uu, vv (texel coordinates minus
// 0.5 in 16.16, one pixel a lane, at least 0, inside the texture). stride is
// width << 16 | 1 in every 32-bit lane: x < 2^15 and y < 2^15, so x + y width is one multiply-add of
// 16-bit halves.
GFX_TARGET_AVX2 inline __attribute__((always_inline)) __m256i TapOffsetsWide(
    __m256i uu, __m256i vv, __m256i stride)
{
    // x | (y << 16): the high half of v is y in place.
    return _mm256_madd_epi16(_mm256_blend_epi16(_mm256_srli_epi32(uu, 16), vv, 0xAA), stride);
}

// The fractions of eight pixels' coordinates uu, vv (at least 0), each f << 7 as StepWords takes
// it: u's in the low word of each pixel's 32-bit lane, v's in the high one. Made once a group as its
// taps are found, so that shading it takes one load and a byte shuffle a weight.
GFX_TARGET_AVX2 inline __attribute__((always_inline)) __m256i FractionPairs(__m256i uu, __m256i vv)
{
    const __m256i both = _mm256_blend_epi16(uu, _mm256_slli_epi32(vv, 16), 0xAA);
    return _mm256_and_si256(_mm256_srli_epi16(both, 1), _mm256_set1_epi16(0x7F80));
}

// One coordinate's weights (FractionPairs: u's, or v's where v is 1) in the four words of each
// picked pixel's channels. The halves that ShadeEightWords takes, pixels 0 1 | 4 5 and 2 3 | 6 7,
// each lie in their own 128-bit lanes: one byte shuffle picks them.
GFX_TARGET_AVX2 inline __attribute__((always_inline)) __m256i FractionWords(__m256i pairs, int half, int v)
{
    const char p = static_cast<char>(8 * half + 2 * v), q = static_cast<char>(p + 4);
    const char p1 = static_cast<char>(p + 1), q1 = static_cast<char>(q + 1);
    return _mm256_shuffle_epi8(pairs,
        _mm256_setr_epi8(p, p1, p, p1, p, p1, p, p1, q, q1, q, q1, q, q1, q, q1, p, p1, p, p1, p, p1, p, p1,
            q, q1, q, q1, q, q1, q, q1));
}

// LerpTexel's step per channel, (a (256 - f) + b f) >> 8, as a + floor((b - a) f / 256): the signed
// high half of 2 (b - a) times f << 7 is that floor exactly (|2 (b - a)| <= 510, f << 7 <= 32640).
// One multiply a step, where LerpWordsWide takes two.
GFX_TARGET_AVX2 inline __attribute__((always_inline)) __m256i StepWords(__m256i a, __m256i b, __m256i f7)
{
    const __m256i d = _mm256_sub_epi16(b, a);
    return _mm256_add_epi16(a, _mm256_mulhi_epi16(_mm256_add_epi16(d, d), f7));
}

// Byte picks of the texel pairs as PairsFour lays them out (pixel a's pair, then b's, in each 128-bit
// half): the left texels' channels into the low bytes of the words, or the right ones'.
GFX_TARGET_AVX2 inline __attribute__((always_inline)) __m256i PairPick(int right)
{
    const char z = -1, a = static_cast<char>(4 * right), b = static_cast<char>(4 * right + 8);
    return _mm256_setr_epi8(a, z, a + 1, z, a + 2, z, a + 3, z, b, z, b + 1, z, b + 2, z, b + 3, z, a, z,
        a + 1, z, a + 2, z, a + 3, z, b, z, b + 1, z, b + 2, z, b + 3, z);
}

// The texel pairs of pixels a, b (in the low 128 bits) and c, d (in the high): each half is loaded as
// two pairs, the second by a load into its high half, which costs no shuffle of its own.
GFX_TARGET_AVX2 inline __attribute__((always_inline)) __m256i PairsFour(
    const uint32_t* a, const uint32_t* b, const uint32_t* c, const uint32_t* d)
{
    auto two = [](const uint32_t* p, const uint32_t* q) GFX_TARGET_AVX2 __attribute__((always_inline))
    {
        return _mm_castpd_si128(
            _mm_loadh_pd(_mm_castsi128_pd(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p))),
                reinterpret_cast<const double*>(q)));
    };
    return _mm256_inserti128_si256(_mm256_castsi128_si256(two(a, b)), two(c, d), 1);
}

// The texel pairs of four pixels in both texture rows (PairsFour), pixels o[a], o[b] | o[c], o[d] by
// their offsets.
struct FourTaps {
    __m256i top, bottom;
};

GFX_TARGET_AVX2 inline __attribute__((always_inline)) FourTaps LoadFourTaps(
    const uint32_t* texels, const uint32_t* below, const uint32_t* o, int a, int b, int c, int d)
{
    return {PairsFour(texels + o[a], texels + o[b], texels + o[c], texels + o[d]),
        PairsFour(below + o[a], below + o[b], below + o[c], below + o[d])};
}

// The step across a pair of texels (StepWords of its left and right texels) from the pairs as
// PairsFour lays them out. One pick interleaves each channel's left and right bytes, and a multiply
// of those bytes by -2 and 2 and their sums gives 2 (b - a) at once (at most 510 in size: no sum
// saturates), where picking the right texels apart and taking the difference and its double cost two
// instructions more.
GFX_TARGET_AVX2 inline __attribute__((always_inline)) __m256i StepAcross(__m256i pairs, __m256i f7)
{
    const __m256i interleave = _mm256_setr_epi8(0, 4, 1, 5, 2, 6, 3, 7, 8, 12, 9, 13, 10, 14, 11, 15, 0, 4, 1,
        5, 2, 6, 3, 7, 8, 12, 9, 13, 10, 14, 11, 15);
    const __m256i twice = _mm256_maddubs_epi16(
        _mm256_shuffle_epi8(pairs, interleave), _mm256_set1_epi16(static_cast<short>(0x02FE)));
    return _mm256_add_epi16(_mm256_shuffle_epi8(pairs, PairPick(0)), _mm256_mulhi_epi16(twice, f7));
}

// Four samples in 16-bit lanes from their taps, with the weights fx7, fy7 (FractionWords) in the
// same layout (BilinearFourAt's bytes).
GFX_TARGET_AVX2 inline __attribute__((always_inline)) __m256i FilterFourTaps(
    const FourTaps& t, __m256i fx7, __m256i fy7)
{
    return StepWords(StepAcross(t.top, fx7), StepAcross(t.bottom, fx7), fy7);
}

// A group's taps: where its eight pixels' samples are read from, their texels' offsets x + y width
// (the pairs' left texels in the top row), and their fractions' weights (FractionPairs).
struct GroupTaps {
    alignas(32) uint32_t offset[8]; // unsigned: read into an address without a sign extension
    alignas(32) uint32_t fractions[8];
};
// The groups of a row, whose taps are found ahead of their shading.
constexpr int kTapRun = SampledGroups::kRowPixels / 8;

// What every row of a quad is shaded with: the coordinates' steps per pixel, from lane 0 to each
// lane and from a group to the next, and the texture's stride as TapOffsetsWide takes it.
struct RowTapSteps {
    __m256i lane[4], group[4], stride;
    uint32_t perPixel[4];

    GFX_TARGET_AVX2 RowTapSteps(const GroupSteps& s, int width)
        : perPixel{s.dua, s.dva, s.dub, s.dvb}
    {
        const __m256i index = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
        for (int c = 0; c < 4; ++c) {
            lane[c] = _mm256_mullo_epi32(_mm256_set1_epi32(static_cast<int>(perPixel[c])), index);
            group[c] = _mm256_set1_epi32(static_cast<int>(perPixel[c] * 8u));
        }
        stride = _mm256_set1_epi32(static_cast<int>((static_cast<uint32_t>(width) << 16) | 1u));
    }
    // Coordinate c (ua, va, ub, vb) of the eight pixels from one whose coordinate is at.
    GFX_TARGET_AVX2 __attribute__((always_inline)) __m256i From(uint32_t at, int c) const
    {
        return _mm256_add_epi32(_mm256_set1_epi32(static_cast<int>(at)), lane[c]);
    }
};

// The taps of one group from its coordinates u, v.
GFX_TARGET_AVX2 inline __attribute__((always_inline)) void PutTaps(
    GroupTaps& t, __m256i u, __m256i v, __m256i stride)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i uu = _mm256_max_epi32(u, zero), vv = _mm256_max_epi32(v, zero);
    _mm256_store_si256(reinterpret_cast<__m256i*>(t.offset), TapOffsetsWide(uu, vv, stride));
    _mm256_store_si256(reinterpret_cast<__m256i*>(t.fractions), FractionPairs(uu, vv));
}

// The taps of a row's groups (GroupRow, at most 8 kTapRun pixels). Both pieces' coordinates are
// stepped in registers through every group and each lane takes its own piece's: one loop, where
// loops of their own for the groups before the split, the group it cuts and those after it each
// set up their steps again, and a row spent more on that than its groups' extra steps cost.
GFX_TARGET_AVX2 inline __attribute__((always_inline)) void FindRunTaps(
    GroupTaps* taps, const RowTapSteps& s, const GroupRow& row)
{
    const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const int n = row.n, groups = (n + 7) / 8;
    __m256i ua = s.From(row.ua, 0), va = s.From(row.va, 1), ub = s.From(row.ub, 2), vb = s.From(row.vb, 3);
    // Each lane's pixel less the split: negative in piece a, which is what the blend tests.
    __m256i pastSplit = _mm256_sub_epi32(lanes, _mm256_set1_epi32(row.split));
    auto pick = [&](__m256i b, __m256i a) GFX_TARGET_AVX2 __attribute__((always_inline))
    {
        return _mm256_castps_si256(
            _mm256_blendv_ps(_mm256_castsi256_ps(b), _mm256_castsi256_ps(a), _mm256_castsi256_ps(pastSplit)));
    };
    for (int k = 0; k < groups; ++k) {
        PutTaps(taps[k], pick(ub, ua), pick(vb, va), s.stride);
        ua = _mm256_add_epi32(ua, s.group[0]);
        va = _mm256_add_epi32(va, s.group[1]);
        ub = _mm256_add_epi32(ub, s.group[2]);
        vb = _mm256_add_epi32(vb, s.group[3]);
        pastSplit = _mm256_add_epi32(pastSplit, _mm256_set1_epi32(8));
    }
    // The lanes past the row, all in its last group, read texel 0: a mask there costs less than one
    // a group.
    if (const int tail = n - 8 * (groups - 1); tail < 8) {
        __m256i* o = reinterpret_cast<__m256i*>(taps[groups - 1].offset);
        _mm256_store_si256(
            o, _mm256_and_si256(_mm256_load_si256(o), _mm256_cmpgt_epi32(_mm256_set1_epi32(tail), lanes)));
    }
}

// A batch of a quad's rows (BilinearGroupsFn), eight pixels at a time. Each group reads and writes
// only its pixels in the row.
template <ColorSrc kColor, ColorSrc kAlpha, int kKind>
GFX_TARGET_AVX2 void BilinearGroupsWide(const SampledGroups& g, const uint32_t* texels, int width,
    uint32_t alphaOr, uint32_t dif, bool test, uint32_t ref)
{
    // As BilinearShadeWide takes them; alphaOr, set after the filter (which keeps an alpha of 255),
    // in the 16-bit alpha lanes.
    const __m256i dif16
        = _mm256_unpacklo_epi8(_mm256_set1_epi32(static_cast<int>(dif)), _mm256_setzero_si256());
    const __m256i ref16 = _mm256_set1_epi16(static_cast<short>(std::min(ref, 255u)));
    // The alpha words (alphaOr is zero or sets them all).
    const __m256i orWords = _mm256_set1_epi64x(static_cast<long long>(0x00FF000000000000ull));
    const int rows = std::min(g.rowCount, SampledGroups::kRows);
    const uint32_t* below = texels + width;
    const RowTapSteps steps(g.steps, width);
    const BlendWords blendWords = BlendWords::Held();
    // Where every tap of a group has an alpha of 0, so has every sample, and so has the stage where
    // it takes the texture's alpha or modulates it: the blends by the source's alpha then leave the
    // target's colour, stored with an alpha of 255 (under the alpha test not at all), unfiltered.
    constexpr bool kSkipsClear = (kKind == kBlendAlpha || kKind == kBlendAddAlpha)
        && (kAlpha == ColorSrc::Texture || kAlpha == ColorSrc::Modulate);
    // Where every sample has an alpha of 255 the alpha blend gives the stage's colour: s 255 / 255
    // rounds to s, d 0 / 255 to 0.
    constexpr bool kSkipsOpaque = kKind == kBlendAlpha && kAlpha == ColorSrc::Texture;
    // Under the alpha test an alpha of 255 passes unless the reference is 255.
    const bool opaquePasses = !test || ref < 255;
    const __m256i alphaBytes = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    // One group of eight pixels from p, of which rest lie in the row (all but in its last group).
    auto shadeGroup = [&](const GroupTaps& t, int* p, int rest, auto setAlpha, auto last) GFX_TARGET_AVX2
        __attribute__((always_inline))
    {
        // The pixels of ShadeEightWords' halves: 0 1 | 4 5 and 2 3 | 6 7.
        const FourTaps t0 = LoadFourTaps(texels, below, t.offset, 0, 1, 4, 5),
                       t1 = LoadFourTaps(texels, below, t.offset, 2, 3, 6, 7);
        const bool full = !decltype(last)::value || rest >= 8;
        // A row's last group, where its eight pixels lie inside the target, is read whole
        // and stored whole with its pixels past the row as they were read.
        const bool whole = full || g.wholeEnd - reinterpret_cast<const uint32_t*>(p) >= 8;
        auto in = [&]() GFX_TARGET_AVX2 __attribute__((always_inline))
        {
            return _mm256_cmpgt_epi32(_mm256_set1_epi32(rest), lanes);
        };
        auto load = [&]() GFX_TARGET_AVX2 __attribute__((always_inline))
        {
            return whole ? _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p))
                         : _mm256_maskload_epi32(p, in());
        };
        // x from the target's pixels d as load() gave them.
        auto store = [&](__m256i x, __m256i d) GFX_TARGET_AVX2 __attribute__((always_inline))
        {
            if (full) {
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), x);
            } else if (whole) {
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), _mm256_blendv_epi8(d, x, in()));
            } else {
                _mm256_maskstore_epi32(p, in(), x);
            }
        };
        if constexpr (kSkipsClear && !decltype(setAlpha)::value) {
            const __m256i any
                = _mm256_or_si256(_mm256_or_si256(t0.top, t0.bottom), _mm256_or_si256(t1.top, t1.bottom));
            if (_mm256_testz_si256(any, alphaBytes)) {
                if (!test) {
                    const __m256i d = load();
                    store(_mm256_or_si256(d, alphaBytes), d);
                }
                return;
            }
        }
        // Taps all opaque give samples all opaque (a step between two alphas of 255 keeps
        // 255), as does the alpha set; told from the taps, the shortcut is known as soon as
        // they are loaded.
        bool opaque = false;
        if constexpr (kSkipsOpaque) {
            opaque = opaquePasses
                && (decltype(setAlpha)::value
                    || _mm256_testc_si256(_mm256_and_si256(_mm256_and_si256(t0.top, t0.bottom),
                                              _mm256_and_si256(t1.top, t1.bottom)),
                        alphaBytes));
        }
        const __m256i f = _mm256_load_si256(reinterpret_cast<const __m256i*>(t.fractions));
        __m256i s0 = FilterFourTaps(t0, FractionWords(f, 0, 0), FractionWords(f, 0, 1));
        __m256i s1 = FilterFourTaps(t1, FractionWords(f, 1, 0), FractionWords(f, 1, 1));
        if constexpr (decltype(setAlpha)::value) {
            s0 = _mm256_or_si256(s0, orWords);
            s1 = _mm256_or_si256(s1, orWords);
        }
        if (opaque) {
            // Only a row's last group needs the target's pixels.
            store(_mm256_or_si256(_mm256_packus_epi16(StageWide(s0, dif16, kColor, kAlpha),
                                      StageWide(s1, dif16, kColor, kAlpha)),
                      alphaBytes),
                full ? _mm256_setzero_si256() : load());
            return;
        }
        const __m256i d = load();
        store(ShadeEightWords<kColor, kAlpha, kKind>(s0, s1, d, dif16, test, ref16, blendWords), d);
    };
    // The loop twice, with the alpha set and without: most textures need no or.
    auto run = [&](auto setAlpha) GFX_TARGET_AVX2 __attribute__((always_inline))
    {
        for (int i = 0; i < rows; ++i) {
            const GroupRow& row = g.rows[i];
            if (row.n <= 0) {
                continue;
            }
            // A row's groups have their taps found first: a group's loads then wait only on
            // reading its offsets back, and a mispredicted shortcut of one group does not hold back
            // the next one's addresses.
            GroupTaps taps[kTapRun];
            const int groups = (row.n + 7) / 8;
            FindRunTaps(taps, steps, row);
            // The groups before the last are whole: they need no count of the pixels left.
            int* p = reinterpret_cast<int*>(row.line);
            for (int k = 0; k < groups - 1; ++k, p += 8) {
                shadeGroup(taps[k], p, 8, setAlpha, std::false_type{});
            }
            shadeGroup(taps[groups - 1], p, row.n - 8 * (groups - 1), setAlpha, std::true_type{});
        }
    };
    if (alphaOr) {
        run(std::true_type{});
    } else {
        run(std::false_type{});
    }
}

#endif
