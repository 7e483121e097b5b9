#pragma once

// The one-pass bilinear span kernel at AVX-512 (BilinearShadeFn): sampling, stage 0, alpha test and
// blend, eight pixels a group with their four channels in the 16-bit lanes of one 512-bit register.
// The arithmetic is LerpTexel's (8-bit weights, across then down, each >> 8) and the blends are
// ShadeEight's, so the bytes equal the general path's; the fast-versus-general tests hold it to
// them at this width. A rotated quad reads its texels along no row, so each pixel's pair of
// neighbouring texels is read by itself, one 64-bit load for each of its two rows. A convex quad's
// rows as one list of groups (BilinearGroupsFn) are AVX2's at this width: they ran faster there.
//
// Included by SoftSimd.h inside namespace gfx::soft, after BilinearShadeFn, SpanCoords and the
// 16-bit stage and blend of this width (Stage512, Blend512).

#if defined(GFX_SOFT_AVX512)
// GCC 12's AVX-512 intrinsics pass an undefined register as the source of the lanes they leave,
// which its optimizer then takes for an uninitialized read (the casts to 256 bits).
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

// Byte picks (vpermb, vpermt2b): byte i of the result is byte p.byte[i] of the table, which for a
// pick from two registers is the first one's bytes 0 .. 63 and the second one's 64 .. 127.
struct Pick512 {
    alignas(64) uint8_t byte[64];
};

// The filter as multiply-adds. Per channel both steps of LerpTexel are a dot product of two words:
// across (c0, c1) . (256 - fx, fx), down (upper, lower) . (256 - fy, fy). Each is below 2^16, so
// vpmaddwd gives it exactly in a dword whose byte 1 is its floor of / 256, LerpTexel's >> 8.
//
// A group's eight pixels are filtered as two halves of four, dword 4p + c of a half holding its
// pixel p's channel c (b g r a): a pick from two registers that hold two pixels' texel pairs each
// (TwoPairs) lays out a half's sixteen (c0, c1) pairs of one texture row at once, so the pairs need
// no wider register. Per half: a pick and a multiply-add across for each of the two texture rows,
// a pick of the two results' bytes 1 into (upper, lower) words and a multiply-add down; per group a
// pick of the bytes 1 into the pixel-major 16-bit lanes that the stage and blend take.

// Of a half's two pair registers, pixel p's texel pair (left texel, then right): its first byte.
constexpr int HalfPairByte(int p)
{
    return 64 * (p / 2) + 8 * (p % 2);
}

// Dword 4p + c: the left and right texels' channel c into the low bytes of its two words (the high
// bytes are zeroed by the pick's mask).
constexpr Pick512 MakeAcrossPick512()
{
    Pick512 p{};
    for (int i = 0; i < 64; ++i) {
        const int dword = i / 4, pixel = dword / 4, channel = dword % 4;
        p.byte[i] = static_cast<uint8_t>(HalfPairByte(pixel) + channel + (i % 4 >= 2 ? 4 : 0));
    }
    return p;
}

// Dword j: byte 1 of the top row's dword j and of the bottom row's into the low bytes of its words.
constexpr Pick512 MakeDownPick512()
{
    Pick512 p{};
    for (int i = 0; i < 64; ++i) {
        p.byte[i] = static_cast<uint8_t>((i % 4 >= 2 ? 64 : 0) + 4 * (i / 4) + 1);
    }
    return p;
}

// Word 4k + c (pixel k, channel c): byte 1 of dword 4 (k % 4) + c of half k / 4.
constexpr Pick512 MakeSamplePick512()
{
    Pick512 p{};
    for (int i = 0; i < 64; ++i) {
        const int word = i / 2;
        p.byte[i] = static_cast<uint8_t>(64 * (word / 16) + 4 * (word % 16) + 1);
    }
    return p;
}

// Dword j of half h: the fraction of pixel 4h + j / 4's coordinate (byte 1 of its 32-bit lane) into
// the low bytes of both words.
constexpr Pick512 MakeFractionPick512(int half)
{
    Pick512 p{};
    for (int i = 0; i < 64; ++i) {
        p.byte[i] = static_cast<uint8_t>(4 * (4 * half + i / 16) + 1);
    }
    return p;
}

inline constexpr Pick512 kAcrossPick512 = MakeAcrossPick512(), kDownPick512 = MakeDownPick512(),
                         kSamplePick512 = MakeSamplePick512(),
                         kFractionPick512[2] = {MakeFractionPick512(0), MakeFractionPick512(1)};

GFX_TARGET_AVX512 inline __attribute__((always_inline)) __m512i Load512(const Pick512& p)
{
    return _mm512_load_si512(static_cast<const void*>(p.byte));
}

inline constexpr __mmask64 kLowBytes512 = 0x5555555555555555ull;

// The two texel pairs (left texel, right texel) at p0 and p1 in the low 128 bits; the bits above
// are left as they fall, as the picks read none of them.
GFX_TARGET_AVX512 inline __attribute__((always_inline)) __m512i TwoPairs(
    const uint32_t* p0, const uint32_t* p1)
{
    const __m128i lo = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p0));
    long long hi; // texel pairs are 4-byte aligned
    std::memcpy(&hi, p1, sizeof hi);
    return _mm512_castsi128_si512(_mm_insert_epi64(lo, hi, 1));
}

// Half h's weights (256 - f, f) in every dword from the coordinates c (one pixel a 32-bit lane, the
// fraction f in byte 1).
GFX_TARGET_AVX512 inline __attribute__((always_inline)) __m512i HalfWeights512(__m256i c, int half)
{
    const __m512i ff = _mm512_maskz_permutexvar_epi8(
        kLowBytes512, Load512(kFractionPick512[half]), _mm512_castsi256_si512(c));
    return _mm512_mask_sub_epi16(ff, 0x55555555u, _mm512_set1_epi32(256), ff);
}

// Where eight pixels' samples are read from: their texels' offsets x + y width (the pairs' left
// texels in the top row) and their coordinates, at least 0, whose byte 1 is the fraction.
struct Taps512 {
    alignas(32) int32_t offset[8];
    alignas(32) int32_t u[8];
    alignas(32) int32_t v[8];
};

// The taps of eight pixels at the coordinates uu, vv (texel coordinates minus 0.5 in 16.16, one
// pixel a lane; below 0 they sample as 0). The four texels of the live lanes lie inside the
// texture; the others read texel 0. stride is width << 16 | 1 in every 32-bit lane: x < 2^15 and
// y < 2^15, so x + y width is one multiply-add of 16-bit halves.
GFX_TARGET_AVX512 inline __attribute__((always_inline)) void FindTaps512(
    Taps512& taps, __m256i uu, __m256i vv, __mmask8 live, __m256i stride)
{
    const __m256i zero = _mm256_setzero_si256();
    uu = _mm256_max_epi32(uu, zero);
    vv = _mm256_max_epi32(vv, zero);
    // x | (y << 16): the high half of v is y in place.
    const __m256i xy = _mm256_ternarylogic_epi32(
        _mm256_srli_epi32(uu, 16), vv, _mm256_set1_epi32(static_cast<int>(0xFFFF0000u)), 0xF8);
    _mm256_store_si256(reinterpret_cast<__m256i*>(taps.offset), _mm256_maskz_madd_epi16(live, xy, stride));
    _mm256_store_si256(reinterpret_cast<__m256i*>(taps.u), uu);
    _mm256_store_si256(reinterpret_cast<__m256i*>(taps.v), vv);
}

// Eight samples from their taps, in 16-bit lanes, pixel order. The texel pairs are read with
// scalar loads: two gathers of eight pairs take longer here.
GFX_TARGET_AVX512 inline __attribute__((always_inline)) __m512i BilinearEight512(
    const uint32_t* texels, std::ptrdiff_t width, const Taps512& taps)
{
    const int32_t* o = taps.offset;
    const uint32_t* below = texels + width;
    const __m256i uu = _mm256_load_si256(reinterpret_cast<const __m256i*>(taps.u)),
                  vv = _mm256_load_si256(reinterpret_cast<const __m256i*>(taps.v));
    const __m512i across = Load512(kAcrossPick512), down = Load512(kDownPick512);
    // Pixels 4h .. 4h + 3 through both steps: dword 4p + c, byte 1.
    auto half = [&](int h) GFX_TARGET_AVX512 __attribute__((always_inline))
    {
        const int32_t* k = o + 4 * h;
        const __m512i wx = HalfWeights512(uu, h), wy = HalfWeights512(vv, h);
        const __m512i upper = _mm512_madd_epi16(
            _mm512_maskz_permutex2var_epi8(kLowBytes512, TwoPairs(texels + k[0], texels + k[1]), across,
                TwoPairs(texels + k[2], texels + k[3])),
            wx);
        const __m512i lower = _mm512_madd_epi16(
            _mm512_maskz_permutex2var_epi8(kLowBytes512, TwoPairs(below + k[0], below + k[1]), across,
                TwoPairs(below + k[2], below + k[3])),
            wx);
        return _mm512_madd_epi16(_mm512_maskz_permutex2var_epi8(kLowBytes512, upper, down, lower), wy);
    };
    return _mm512_maskz_permutex2var_epi8(kLowBytes512, half(0), Load512(kSamplePick512), half(1));
}

// Each pixel's alpha word into its four words (vpshufb, within 128-bit lanes).
constexpr Pick512 MakeSpreadAlpha512()
{
    Pick512 p{};
    for (int i = 0; i < 64; ++i) {
        p.byte[i] = static_cast<uint8_t>((i % 16) / 8 * 8 + 6 + i % 2);
    }
    return p;
}
inline constexpr Pick512 kSpreadAlpha512 = MakeSpreadAlpha512();

// Pixel k's channels b g r from the low bytes of its words 4k .. 4k + 2, alpha from the second
// table (0xFF in every byte).
constexpr Pick512 MakePackOpaque512()
{
    Pick512 p{};
    for (int i = 0; i < 64; ++i) {
        p.byte[i] = static_cast<uint8_t>(i % 4 == 3 ? 64 : 2 * (i % 32));
    }
    return p;
}
inline constexpr Pick512 kPackOpaque512 = MakePackOpaque512();

// Eight samples (16-bit lanes) through the stage, the alpha test and the blend over the target
// pixels d8; the pixels to store. A pixel whose source alpha is not above ref16 (the reference in
// every word) keeps its bytes.
template <ColorSrc kColor, ColorSrc kAlpha, int kKind>
GFX_TARGET_AVX512 inline __attribute__((always_inline)) __m256i ShadeEight512(
    __m256i d8, __m512i t16, __m512i dif16, bool test, __m512i ref16)
{
    const __m512i s = Stage512(t16, dif16, kColor, kAlpha);
    const __m512i a = _mm512_shuffle_epi8(s, Load512(kSpreadAlpha512));
    const __m512i r = Blend512(s, a, _mm512_cvtepu8_epi16(d8), kKind);
    __m256i out;
    if constexpr (kKind == kBlendNone || kKind == kBlendAlpha) {
        // These blends stay within a byte (s a / 255 rounds to at most a, d (255 - a) / 255 to at most
        // 255 - a): the low bytes need no saturation, and one pick takes them and sets alpha.
        out = _mm512_castsi512_si256(
            _mm512_permutex2var_epi8(r, Load512(kPackOpaque512), _mm512_set1_epi32(-1)));
    } else {
        out = _mm256_or_si256(
            _mm512_maskz_cvtusepi16_epi8(~__mmask32{0}, r), _mm256_set1_epi32(static_cast<int>(0xFF000000u)));
    }
    if (!test) {
        return out;
    }
    // Each pixel's four words of a are its alpha: one bit of each four is the pixel's.
    const auto keep = static_cast<__mmask8>(_pext_u32(_mm512_cmpgt_epi16_mask(a, ref16), 0x11111111u));
    return _mm256_mask_blend_epi32(keep, d8, out);
}

// The groups whose taps are found together before any of them is shaded. Found in the loop that
// shades, a group's texel loads waited on its vector arithmetic and on the store and reload of its
// offsets, a chain longer than the processor could overlap across enough groups (rotated sprites
// drew about 1.1 times slower). Found ahead, the loads wait only on the reload.
inline constexpr int kTapRun512 = 16;

template <ColorSrc kColor, ColorSrc kAlpha, int kKind>
GFX_TARGET_AVX512 void BilinearShade512(uint32_t* dst, const uint32_t* texels, int width, int,
    uint32_t alphaOr, const SpanCoords* seg, int split, int n, uint32_t dif, bool test, uint32_t ref)
{
    // Every group is shaded and stored, whatever its texels' alpha (see BilinearShadeWide).
    const __m512i dif16 = _mm512_cvtepu8_epi16(_mm256_set1_epi32(static_cast<int>(dif)));
    const __m512i ref16 = _mm512_set1_epi16(static_cast<short>(std::min(ref, 255u)));
    // alphaOr is zero or sets alpha to 255 in every texel, which the filter keeps at 255: it may be
    // set after the filter.
    const __m512i orWords = _mm512_set1_epi64(static_cast<long long>(alphaOr ? 0x00FF000000000000ull : 0));
    const __m256i stride = _mm256_set1_epi32(static_cast<int>((static_cast<uint32_t>(width) << 16) | 1u));
    const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    // The last slot holds the tail group's taps.
    Taps512 taps[kTapRun512 + 1];
    auto shade = [&](__m256i d8, const Taps512& t) GFX_TARGET_AVX512 __attribute__((always_inline))
    {
        // The compiler would forward the taps in registers, through lane moves that cost more.
        asm("" : "+m"(taps));
        const __m512i t16 = _mm512_or_si512(BilinearEight512(texels, width, t), orWords);
        return ShadeEight512<kColor, kAlpha, kKind>(d8, t16, dif16, test, ref16);
    };
    // Coordinates modulo 2^32 (every one of the span lies in 0 .. 2^31, so the sums are exact).
    auto lanes = [&](uint32_t at, uint32_t step) GFX_TARGET_AVX512 __attribute__((always_inline))
    {
        return _mm256_add_epi32(_mm256_set1_epi32(static_cast<int>(at)),
            _mm256_mullo_epi32(_mm256_set1_epi32(static_cast<int>(step)), lane));
    };
    split = std::min(split, n);
    const SpanCoords &a = seg[0], &b = seg[1];
    // The coordinates of the pixels i .. i + 7 in both pieces, the second piece's given at pixel
    // split; each pixel takes its own piece's.
    struct Pieces {
        __m256i ua, va, ub, vb;
    };
    auto piecesAt = [&](int i) GFX_TARGET_AVX512 __attribute__((always_inline))
    {
        const uint32_t back = static_cast<uint32_t>(i - split);
        return Pieces{lanes(a.u + a.du * uint32_t(i), a.du), lanes(a.v + a.dv * uint32_t(i), a.dv),
            lanes(b.u + b.du * back, b.du), lanes(b.v + b.dv * back, b.dv)};
    };
    auto find = [&](Taps512 & t, const Pieces& p, int i, __mmask8 live) GFX_TARGET_AVX512
        __attribute__((always_inline))
    {
        const __mmask8 first = _mm256_cmplt_epi32_mask(lane, _mm256_set1_epi32(split - i));
        FindTaps512(t, _mm256_mask_blend_epi32(first, p.ub, p.ua), _mm256_mask_blend_epi32(first, p.vb, p.va),
            live, stride);
    };
    auto at = [&](int i) { return reinterpret_cast<__m256i*>(dst + i); };
    if (n < 8) {
        // The lanes past the span are masked off: read and written nowhere.
        const auto live = static_cast<__mmask8>((1u << n) - 1);
        find(taps[0], piecesAt(0), 0, live);
        _mm256_mask_storeu_epi32(dst, live, shade(_mm256_maskz_loadu_epi32(live, dst), taps[0]));
        return;
    }
    // A span of whole groups and a few pixels: the last group ends at the span's end and overlaps
    // the group before it. It is shaded from the pixels as they are before the run and stored last;
    // a pixel's result depends only on its own sample and target pixel, so the pixels both groups
    // hold get the same value from either. (Masked loads and stores cost more here.)
    const int whole = n / 8 * 8;
    __m256i tail = _mm256_setzero_si256();
    if (whole < n) {
        find(taps[kTapRun512], piecesAt(n - 8), n - 8, 0xFF);
        tail = shade(_mm256_loadu_si256(at(n - 8)), taps[kTapRun512]);
    }
    const __m256i dua = _mm256_set1_epi32(static_cast<int>(a.du * 8u)),
                  dva = _mm256_set1_epi32(static_cast<int>(a.dv * 8u)),
                  dub = _mm256_set1_epi32(static_cast<int>(b.du * 8u)),
                  dvb = _mm256_set1_epi32(static_cast<int>(b.dv * 8u));
    for (int from = 0; from < whole; from += 8 * kTapRun512) {
        const int to = std::min(whole, from + 8 * kTapRun512);
        Pieces p = piecesAt(from);
        for (int i = from; i < to; i += 8) {
            find(taps[(i - from) / 8], p, i, 0xFF);
            p.ua = _mm256_add_epi32(p.ua, dua);
            p.va = _mm256_add_epi32(p.va, dva);
            p.ub = _mm256_add_epi32(p.ub, dub);
            p.vb = _mm256_add_epi32(p.vb, dvb);
        }
        const Taps512* t = taps;
        for (int i = from; i < to; i += 8, ++t) {
            _mm256_storeu_si256(at(i), shade(_mm256_loadu_si256(at(i)), *t));
        }
    }
    if (whole < n) {
        _mm256_storeu_si256(at(n - 8), tail);
    }
}

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

#endif
