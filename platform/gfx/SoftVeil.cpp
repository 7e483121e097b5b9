// The veils (SoftVeil.h): AlphaStrip, which draws a strip of one colour whose alpha alone varies,
// its kernels at SSE2 and the choice of each width's.

#include "platform/gfx/SoftVeil.h"

#include <algorithm>
#include <cmath>

namespace gfx::soft {

#if defined(__SSE2__)
namespace veil {
namespace {

// The quads' alpha bytes for rows of the band: each pixel's alpha from its triangle's plane (the
// value >> 16, clamped to 0..255), the first triangle left of the split. band is the band's first
// row at column origin.
void AlphaBandSse2(AlphaQuad* quads, size_t n, int rows, uint8_t* band, std::ptrdiff_t stride, int origin)
{
    const __m128i lane = _mm_set_epi32(3, 2, 1, 0);
    for (size_t k = 0; k < n; ++k) {
        AlphaQuad& q = quads[k];
        const int w = q.x1 - q.x0;
        const uint32_t dx1 = q.dx1, dx2 = q.dx2;
        __m128i p1 = _mm_setr_epi32(static_cast<int>(q.a1), static_cast<int>(q.a1 + dx1),
            static_cast<int>(q.a1 + 2 * dx1), static_cast<int>(q.a1 + 3 * dx1));
        __m128i p2 = _mm_setr_epi32(static_cast<int>(q.a2), static_cast<int>(q.a2 + dx2),
            static_cast<int>(q.a2 + 2 * dx2), static_cast<int>(q.a2 + 3 * dx2));
        const __m128i four1 = _mm_set1_epi32(static_cast<int>(dx1 * 4u));
        const __m128i four2 = _mm_set1_epi32(static_cast<int>(dx2 * 4u));
        const __m128i eight1 = _mm_add_epi32(four1, four1), eight2 = _mm_add_epi32(four2, four2);
        const __m128i down1 = _mm_set1_epi32(static_cast<int>(q.dy1));
        const __m128i down2 = _mm_set1_epi32(static_cast<int>(q.dy2));
        // The stores may alias the quad: its fields are read once.
        const AlphaQuad walk = q;
        int64_t quot = q.q, rem = q.r;
        int split = q.split;
        uint8_t* out = band + (q.x0 - origin);
        for (int row = 0; row < rows; ++row, out += stride) {
            __m128i v1 = p1, v2 = p2;
            const int rel = split - walk.x0;
            for (int off = 0; off < w; off += 8) {
                __m128i firstA = _mm_cmpgt_epi32(_mm_set1_epi32(rel - off), lane);
                __m128i firstB = _mm_cmpgt_epi32(_mm_set1_epi32(rel - off - 4), lane);
                __m128i a = _mm_or_si128(_mm_and_si128(firstA, v1), _mm_andnot_si128(firstA, v2));
                __m128i b = _mm_or_si128(_mm_and_si128(firstB, _mm_add_epi32(v1, four1)),
                    _mm_andnot_si128(firstB, _mm_add_epi32(v2, four2)));
                __m128i words = _mm_packs_epi32(_mm_srai_epi32(a, 16), _mm_srai_epi32(b, 16));
                _mm_storel_epi64(reinterpret_cast<__m128i*>(out + off), _mm_packus_epi16(words, words));
                v1 = _mm_add_epi32(v1, eight1);
                v2 = _mm_add_epi32(v2, eight2);
            }
            p1 = _mm_add_epi32(p1, down1);
            p2 = _mm_add_epi32(p2, down2);
            StepSplit(walk, quot, rem, split);
        }
        FinishBand(q, rows, quot, rem, split);
    }
}

// The fused veil at SSE2: VeilStripColumnsAvx2's setup a quad at a time, its steps from the side-step
// tables as the general path takes them (across(side) gives the table of a side), its columns four at
// a time; and VeilBandAvx2 eight columns at a time (VeilBandSse2).

// PlaneStartHalf of one plane.
inline uint32_t PlaneStart(int32_t corner, int32_t across, int32_t inX, int32_t down, int32_t inY)
{
    const int64_t sum
        = (int64_t(corner) << 24) + (int64_t(1) << 23) + int64_t(across) * inX + int64_t(down) * inY;
    return static_cast<uint32_t>(static_cast<uint64_t>(sum) >> 8);
}

template <typename Across>
void VeilStripColumnsSse2(const Vertex* v, int quads, const int32_t* xs, const VeilStripFrame& f,
    uint32_t* columns, std::ptrdiff_t stride, int origin, Across&& across, const int32_t* down)
{
    auto column = [&](int32_t x) { return std::clamp((x + (kSubPixel - 1)) >> 8, f.cx0, f.cx1); };
    auto lanes = [](uint32_t first, uint32_t step) {
        return _mm_setr_epi32(static_cast<int>(first), static_cast<int>(first + step),
            static_cast<int>(first + 2 * step), static_cast<int>(first + 3 * step));
    };
    const uint32_t cellH = static_cast<uint32_t>(f.cellH);
    const uint32_t de = cellH << 8;
    const __m128i alongE = _mm_set1_epi32(static_cast<int>(de * 4));
    int32_t lastW = -1;
    const int32_t* steps = nullptr;
    for (int k = 0; k < quads; ++k) {
        const int32_t xl = xs[k], xr = xs[k + 1];
        const int x0 = column(xl), w = column(xr) - x0;
        if (w <= 0) {
            continue;
        }
        const int32_t cellW = xr - xl;
        if (cellW != lastW) {
            lastW = cellW;
            steps = across(cellW);
        }
        const Vertex* c = v + 2 * k;
        const int tl = static_cast<int>(c[0].diffuse >> 24), bl = static_cast<int>(c[1].diffuse >> 24);
        const int tr = static_cast<int>(c[2].diffuse >> 24), br = static_cast<int>(c[3].diffuse >> 24);
        const int32_t ex1 = steps[tr - tl + 255], ex2 = steps[br - bl + 255];
        const int32_t ey1 = down[bl - tl + 255], ey2 = down[br - tr + 255];
        const int32_t inX = x0 * kSubPixel - xl;
        const uint32_t dx1 = static_cast<uint32_t>(ex1), dx2 = static_cast<uint32_t>(ex2);
        // The diagonal's edge function w (256 y - yb) + h (256 x - xl), in wrapping 32 bits.
        const uint32_t edge = static_cast<uint32_t>(cellW) * static_cast<uint32_t>(f.fromBottom)
            + cellH * static_cast<uint32_t>(inX);
        __m128i p1 = lanes(PlaneStart(tl, ex1, inX, ey1, f.fromTop), dx1);
        __m128i p2 = lanes(PlaneStart(bl, ex2, inX, ey2, f.fromBottom), dx2);
        __m128i e = lanes(edge, de);
        const __m128i along1 = _mm_set1_epi32(static_cast<int>(dx1 * 4));
        const __m128i along2 = _mm_set1_epi32(static_cast<int>(dx2 * 4));
        const __m128i down1 = _mm_set1_epi32(ey1), down2 = _mm_set1_epi32(ey2);
        const __m128i downE = _mm_set1_epi32(static_cast<int>(static_cast<uint32_t>(cellW) << 8));
        uint32_t* out = columns + (x0 - origin);
        auto put = [&](int off, VeilPlane plane, __m128i x) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + off + plane * stride), x);
        };
        for (int off = 0; off < w; off += 4) {
            put(off, kColumnA1, p1);
            put(off, kColumnA2, p2);
            put(off, kColumnEdge, e);
            put(off, kColumnDown1, down1);
            put(off, kColumnDown2, down2);
            put(off, kColumnDownEdge, downE);
            p1 = _mm_add_epi32(p1, along1);
            p2 = _mm_add_epi32(p2, along2);
            e = _mm_add_epi32(e, alongE);
        }
    }
}

// VeilBlend8 of four pixels.
template <int kColour> inline __m128i VeilBlend4(__m128i d, __m128i a, __m128i colourBr, __m128i colourG)
{
    const __m128i low = _mm_set1_epi32(0x00FF00FF);
    const __m128i inv = _mm_xor_si128(a, low);
    __m128i br = Div255x8(_mm_mullo_epi16(_mm_and_si128(d, low), inv));
    __m128i g = Div255x8(_mm_mullo_epi16(_mm_srli_epi16(d, 8), inv));
    if constexpr (kColour == kVeilWhite) {
        br = _mm_add_epi16(br, a);
        g = _mm_add_epi16(g, a);
    } else if constexpr (kColour == kVeilOther) {
        br = _mm_add_epi16(br, Div255x8(_mm_mullo_epi16(colourBr, a)));
        g = _mm_add_epi16(g, Div255x8(_mm_mullo_epi16(colourG, a)));
    }
    return _mm_or_si128(
        _mm_or_si128(br, _mm_slli_epi16(g, 8)), _mm_set1_epi32(static_cast<int>(0xFF000000u)));
}

// VeilBandAvx2 eight columns at a time, in two registers of four. SSE2 has no 32-bit minimum,
// maximum or blend, but has them in 16 bits: the first triangle's planes are picked by the edge
// function's sign spread over its lane, and the eight whole parts (value >> 16) narrowed to 16 bits
// together are clamped there, which gives the bytes of the clamp before the shift. The alpha test
// then compares the alphas themselves.
template <int kColour, bool kTest>
void VeilBandSse2(uint32_t* dst, std::ptrdiff_t pitch, int rows, int n, uint32_t* columns,
    std::ptrdiff_t stride, uint32_t rgb, uint32_t ref)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i k255 = _mm_set1_epi16(255);
    const __m128i colourBr = _mm_set1_epi32(static_cast<int>(rgb & 0x00FF00FFu));
    const __m128i colourG = _mm_set1_epi32(static_cast<int>((rgb >> 8) & 0xFFu));
    const __m128i ref16 = _mm_set1_epi16(static_cast<short>(std::min<uint32_t>(ref, 255)));
    auto load = [](const uint32_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); };
    auto save = [](__m128i x, uint32_t* p) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), x); };
    auto pick = [](__m128i mask, __m128i yes, __m128i no) {
        return _mm_or_si128(_mm_and_si128(mask, yes), _mm_andnot_si128(mask, no));
    };
    // The group of columns at i down the band's rows; count of them are the span's (eight in a whole
    // group, which goes to the target straight, the last one through a copy).
    auto group = [&](int i, int count) __attribute__((always_inline))
    {
        uint32_t* col = columns + i;
        __m128i p1a = load(col + kColumnA1 * stride), p1b = load(col + 4 + kColumnA1 * stride);
        __m128i p2a = load(col + kColumnA2 * stride), p2b = load(col + 4 + kColumnA2 * stride);
        __m128i ea = load(col + kColumnEdge * stride), eb = load(col + 4 + kColumnEdge * stride);
        uint32_t* px = dst + i;
        for (int r = 0; r < rows; ++r, px += pitch) {
            const __m128i va = pick(_mm_srai_epi32(ea, 31), p1a, p2a);
            const __m128i vb = pick(_mm_srai_epi32(eb, 31), p1b, p2b);
            const __m128i whole = _mm_packs_epi32(_mm_srai_epi32(va, 16), _mm_srai_epi32(vb, 16));
            const __m128i a16 = _mm_min_epi16(_mm_max_epi16(whole, zero), k255);
            uint32_t part[8] = {};
            uint32_t* at = px;
            if (count < 8) {
                std::memcpy(part, px, sizeof(uint32_t) * static_cast<size_t>(count));
                at = part;
            }
            const __m128i da = load(at), db = load(at + 4);
            __m128i outA = VeilBlend4<kColour>(da, _mm_unpacklo_epi16(a16, a16), colourBr, colourG);
            __m128i outB = VeilBlend4<kColour>(db, _mm_unpackhi_epi16(a16, a16), colourBr, colourG);
            if constexpr (kTest) {
                const __m128i keep = _mm_cmpgt_epi16(a16, ref16);
                outA = pick(_mm_unpacklo_epi16(keep, keep), outA, da);
                outB = pick(_mm_unpackhi_epi16(keep, keep), outB, db);
            }
            save(outA, at);
            save(outB, at + 4);
            if (count < 8) {
                std::memcpy(px, part, sizeof(uint32_t) * static_cast<size_t>(count));
            }
            p1a = _mm_add_epi32(p1a, load(col + kColumnDown1 * stride));
            p1b = _mm_add_epi32(p1b, load(col + 4 + kColumnDown1 * stride));
            p2a = _mm_add_epi32(p2a, load(col + kColumnDown2 * stride));
            p2b = _mm_add_epi32(p2b, load(col + 4 + kColumnDown2 * stride));
            ea = _mm_add_epi32(ea, load(col + kColumnDownEdge * stride));
            eb = _mm_add_epi32(eb, load(col + 4 + kColumnDownEdge * stride));
        }
        save(p1a, col + kColumnA1 * stride);
        save(p1b, col + 4 + kColumnA1 * stride);
        save(p2a, col + kColumnA2 * stride);
        save(p2b, col + 4 + kColumnA2 * stride);
        save(ea, col + kColumnEdge * stride);
        save(eb, col + 4 + kColumnEdge * stride);
    };
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        group(i, 8);
    }
    if (i < n) {
        group(i, n - i);
    }
}

// The kernels of the width in use.
AlphaBandFn PickAlphaBand(bool edgeLanes)
{
#if defined(GFX_SOFT_AVX512)
    if (edgeLanes) {
        return AlphaBandAtAvx512();
    }
#else
    (void)edgeLanes;
#endif
#if defined(GFX_SOFT_AVX2)
    if (HaveAvx2()) {
        return AlphaBandAtAvx2();
    }
#endif
    return AlphaBandSse2;
}

VeilRowFn PickVeilRow(uint32_t rgb, bool test)
{
    const VeilColour colour = VeilColourOf(rgb);
#if defined(GFX_SOFT_AVX512)
    if (HaveAvx512()) {
        return VeilRowAtAvx512(colour, test);
    }
#endif
#if defined(GFX_SOFT_AVX2)
    if (HaveAvx2()) {
        return VeilRowAtAvx2(colour, test);
    }
#endif
    return PickForVeil(colour, test,
        [](auto c, auto t) -> VeilRowFn { return VeilRowSse2<decltype(c)::value, decltype(t)::value>; });
}

// The wide widths' setup; none at SSE2, whose setup takes the rasterizer's tables.
VeilColumnsFn PickWideVeilColumns()
{
#if defined(GFX_SOFT_AVX512)
    if (HaveAvx512()) {
        return VeilColumnsAtAvx512();
    }
#endif
#if defined(GFX_SOFT_AVX2)
    if (HaveAvx2()) {
        return VeilColumnsAtAvx2();
    }
#endif
    return nullptr;
}

VeilBandFn PickVeilBand(uint32_t rgb, bool test)
{
    const VeilColour colour = VeilColourOf(rgb);
#if defined(GFX_SOFT_AVX512)
    if (HaveAvx512()) {
        return VeilBandAtAvx512(colour, test);
    }
#endif
#if defined(GFX_SOFT_AVX2)
    if (HaveAvx2()) {
        return VeilBandAtAvx2(colour, test);
    }
#endif
    return PickForVeil(colour, test,
        [](auto c, auto t) -> VeilBandFn { return VeilBandSse2<decltype(c)::value, decltype(t)::value>; });
}

// Snap of four coordinates at once, with the same rounding: times 256 they are exact in single
// precision, and as the usable ones are below 2^28 there the truncation and the fraction are exact.
inline __m128i SnapFour(__m128 v)
{
    const __m128 x = _mm_mul_ps(v, _mm_set1_ps(float(kSubPixel)));
    const __m128i t = _mm_cvttps_epi32(x);
    const __m128 f = _mm_sub_ps(x, _mm_cvtepi32_ps(t));
    // The comparisons' all-ones lanes are -1.
    const __m128i up = _mm_castps_si128(_mm_cmpge_ps(f, _mm_set1_ps(0.5f)));
    const __m128i downward = _mm_castps_si128(_mm_cmple_ps(f, _mm_set1_ps(-0.5f)));
    return _mm_add_epi32(_mm_sub_epi32(t, up), downward);
}

// Whether the processor tests a strip's diagonals at each pixel (AlphaBandAvx512).
bool EdgeLanesHere()
{
#if defined(GFX_SOFT_AVX512)
    return HaveAvx512();
#else
    return false;
#endif
}

// Sides from this many sub-pixels on (cells 65536 pixels across) take their steps from the general
// path's doubles (see AlphaStrip).
constexpr int64_t kTableSide = int64_t(1) << 24;

} // namespace

} // namespace veil

using namespace veil;

const int32_t* Rasterizer::SideStepCache::For(int64_t side)
{
    for (SideSteps& t : tables) {
        if (t.side == side) {
            return t.step;
        }
    }
    SideSteps& t = tables[next];
    next = (next + 1) % tables.size();
    t.side = side;
    // round(k 2^24 / side), half away from zero, clamped as StepFixed clamps.
    for (int k = -255; k <= 255; ++k) {
        const int64_t q = std::min<int64_t>(((int64_t(std::abs(k)) << 25) + side) / (2 * side), 2147483647);
        t.step[k + 255] = static_cast<int32_t>(k < 0 ? -q : q);
    }
    return t.step;
}

bool Rasterizer::AlphaStrip(const Vertex* v, int quads, int64_t yt, int64_t yb, int y0, int y1, uint32_t rgb)
{
    RowKind texels;
    texels.color = texels.alpha = ColorSrc::Texture;
    texels.ok = true;
    RowKernelFn blend = PickRowKernel(texels, cfg_.blendKind);
    ++stats.gouraudStrips;
    if (y0 >= y1) {
        return true;
    }
    // The columns' corners snapped first, four at a time.
    if (alphaX_.size() < static_cast<size_t>(quads) + 4) {
        alphaX_.resize(static_cast<size_t>(quads) + 4);
    }
    int32_t* xs = alphaX_.data();
    int i = 0;
    for (; i + 4 <= quads + 1; i += 4) {
        const Vertex* c = v + 2 * i;
        _mm_storeu_si128(
            reinterpret_cast<__m128i*>(xs + i), SnapFour(_mm_setr_ps(c[0].x, c[2].x, c[4].x, c[6].x)));
    }
    for (; i <= quads; ++i) {
        xs[i] = static_cast<int32_t>(Snap(v[2 * i].x));
    }
    const AlphaStripRows rows{yt, yb, y0, y1};
    const int64_t cellH = yb - yt, width = int64_t(xs[quads]) - xs[0];
    // Inside a cell the diagonal's edge function lies within +-(width x height) in sub-pixels, and
    // the strip's width bounds its cells'.
    const bool edgeFits = width * cellH < (int64_t(1) << 31);
    // A veil under the alpha blend: its setup and its blend fused, for the strips whose sides the
    // tables hold.
    if (edgeFits && cfg_.blendKind == kBlendAlpha && cellH < kTableSide && width < kTableSide) {
        FusedVeilStrip(v, quads, xs, rows, rgb);
        return true;
    }
    const bool edgeLanes = EdgeLanesHere() && edgeFits;
    int rowX0 = cx1_, rowX1 = cx0_;
    const size_t used = SetUpAlphaQuads(v, quads, xs, rows, edgeLanes, rowX0, rowX1);
    if (used > 0) {
        DrawAlphaBands(used, rowX0, rowX1, rows, rgb, edgeLanes, blend);
    }
    return true;
}

// The fused veil (PickWideVeilColumns or VeilStripColumnsSse2, and PickVeilBand).
void Rasterizer::FusedVeilStrip(
    const Vertex* v, int quads, const int32_t* xs, const AlphaStripRows& rows, uint32_t rgb)
{
    const int rowX0 = static_cast<int>(std::clamp<int64_t>(CeilSubPixels(xs[0]), cx0_, cx1_));
    const int rowX1 = static_cast<int>(std::clamp<int64_t>(CeilSubPixels(xs[quads]), cx0_, cx1_));
    if (rowX0 >= rowX1) {
        return;
    }
    const int span = rowX1 - rowX0;
    const std::ptrdiff_t planes = span + kBandSlack;
    if (veilColumns_.size() < static_cast<size_t>(planes) * kColumnPlanes) {
        veilColumns_.resize(static_cast<size_t>(planes) * kColumnPlanes);
    }
    uint32_t* columns = veilColumns_.data();
    const int64_t cellH = rows.yb - rows.yt, rowY = int64_t(rows.y0) * kSubPixel;
    VeilStripFrame frame;
    frame.cx0 = cx0_;
    frame.cx1 = cx1_;
    frame.cellH = static_cast<int32_t>(cellH);
    frame.fromTop = static_cast<int32_t>(rowY - rows.yt);
    frame.fromBottom = static_cast<int32_t>(rowY - rows.yb);
    if (const VeilColumnsFn wide = PickWideVeilColumns()) {
        wide(v, quads, xs, frame, columns, planes, rowX0);
    } else {
        VeilStripColumnsSse2(
            v, quads, xs, frame, columns, planes, rowX0,
            [this](int64_t side) { return acrossSteps_.For(side); }, downSteps_.For(cellH));
    }
    const VeilBandFn veilBand = PickVeilBand(rgb, cfg_.alphaTest);
    const uint32_t ref = cfg_.alphaTest ? cfg_.alphaRef : 0;
    for (int y = rows.y0; y < rows.y1; y += kBandRows) {
        uint32_t* dst = target_.pixels + static_cast<std::ptrdiff_t>(y) * target_.pitch + rowX0;
        veilBand(dst, target_.pitch, std::min(kBandRows, rows.y1 - y), span, columns, planes, rgb, ref);
    }
    ++stats.alphaStrips;
    ++stats.fusedVeilStrips;
}

namespace {

// A quad's alpha steps across (ex1 of the first triangle, ex2 of the second) and down (ey1, ey2)
// from the tables of its width and height where they hold them, else from the general path's
// doubles (AlphaStrip's setup tells why they agree).
struct AlphaSteps {
    int64_t ex1, ex2, ey1, ey2;
};

AlphaSteps StepsOf(const int32_t* across, const int32_t* down, int tl, int bl, int tr, int br, int64_t xl,
    int64_t xr, double h)
{
    if (across && down) {
        return {across[tr - tl + 255], across[br - bl + 255], down[bl - tl + 255], down[br - tr + 255]};
    }
    constexpr double kLimit = 2147483647.0;
    const double w = xr / double(kSubPixel) - xl / double(kSubPixel); // exactly cellW / 256
    const double invArea = 1.0 / (w * h - 0.0 * 0.0);
    AlphaSteps s;
    s.ex1 = across ? across[tr - tl + 255] : StepFixed((tr - tl) * h * invArea, kLimit);
    s.ex2 = across ? across[br - bl + 255] : StepFixed((br - bl) * h * invArea, kLimit);
    s.ey1 = down ? down[bl - tl + 255] : StepFixed((bl - tl) * w * invArea, kLimit);
    s.ey2 = down ? down[br - tr + 255] : StepFixed((br - tr) * w * invArea, kLimit);
    return s;
}

} // namespace

// The triangles' setup as the general path does it (corners over 256, the plane's formula, the
// same roundings), with the differences of this shape filled in: the first triangle (top-left,
// top-right, bottom-left once oriented) has the sides w, 0 and 0, h; the second (bottom-left,
// top-right, bottom-right) w, -h and w, 0; both have the area w h (the second computes it as
// 0 w - (-h) w, which rounds to the same double). Plane::Make with the corners' alphas f0 f1 f2
// steps by ((f1 - f0) sy2 - (f2 - f0) sy1) / area across and ((f2 - f0) sx1 - (f1 - f0) sx2) /
// area down. With these sides the products are exact (alphas times multiples of 1/256 below
// 2^37), and so are the differences the zero sides leave: across (tr - tl) h and (br - bl) h,
// down (bl - tl) w and (br - tr) w.
//
// So a step across is the double nearest k h times the double nearest 1 / (w h), with k a
// difference of two alphas: within 2^-51 of k / w, relatively, as w h is exact too (sides below
// 2^24 sub-pixels, products below 2^53). In 16.16 that is k 2^24 / d with d = 256 w the width in
// sub-pixels, off by less than 255 2^-27 / d. The quotient is never a tie (twice it is an odd
// integer only for d a multiple of 2^25) and so lies at least 1 / (2 d) from one, farther than
// the error: the double rounds as the exact quotient does, and the step depends on k and d alone.
// The same holds down with the height. The tables hold those quotients; longer sides take the
// doubles.
size_t Rasterizer::SetUpAlphaQuads(const Vertex* v, int quads, const int32_t* xs, const AlphaStripRows& rows,
    bool edgeLanes, int& rowX0, int& rowX1)
{
    if (alphaQuads_.size() < static_cast<size_t>(quads)) {
        alphaQuads_.resize(static_cast<size_t>(quads));
    }
    const int64_t yt = rows.yt, yb = rows.yb, cellH = yb - yt;
    const int64_t p = cellH * kSubPixel, rowY = int64_t(rows.y0) * kSubPixel;
    const double h = yb / double(kSubPixel) - yt / double(kSubPixel);
    const int32_t* down = cellH < kTableSide ? downSteps_.For(cellH) : nullptr;
    // The tables of the strip's last two widths (most strips have one or two), and the split's step
    // per row of the last width where the kernels walk it.
    int64_t widthA = -1, widthB = -1, walkW = -1;
    const int32_t *tableA = nullptr, *tableB = nullptr;
    int64_t qs = 0, rs = 0;
    size_t used = 0;
    int64_t xr = xs[0];
    int x1 = static_cast<int>(std::clamp<int64_t>(CeilSubPixels(xr), cx0_, cx1_));
    for (int k = 0; k < quads; ++k) {
        const Vertex* c = v + 2 * k;
        const int64_t xl = xr;
        const int x0 = x1;
        xr = xs[k + 1];
        x1 = static_cast<int>(std::clamp<int64_t>(CeilSubPixels(xr), cx0_, cx1_));
        if (x0 >= x1) {
            continue;
        }
        const int64_t cellW = xr - xl;
        const int32_t* across = cellW == widthA ? tableA : tableB;
        if (cellW != widthA && cellW != widthB) {
            across = cellW < kTableSide ? acrossSteps_.For(cellW) : nullptr;
            widthB = widthA;
            tableB = tableA;
            widthA = cellW;
            tableA = across;
        }
        if (!edgeLanes && cellW != walkW) {
            walkW = cellW;
            FloorWalk along;
            along.Init(0, cellW * kSubPixel, p);
            qs = along.qs;
            rs = along.rs;
        }
        const int tl = static_cast<int>(c[0].diffuse >> 24), bl = static_cast<int>(c[1].diffuse >> 24);
        const int tr = static_cast<int>(c[2].diffuse >> 24), br = static_cast<int>(c[3].diffuse >> 24);
        const AlphaSteps st = StepsOf(across, down, tl, bl, tr, br, xl, xr, h);
        AlphaQuad& q = alphaQuads_[used++];
        q.x0 = x0;
        q.x1 = x1;
        q.dx1 = static_cast<uint32_t>(st.ex1);
        q.dy1 = static_cast<uint32_t>(st.ey1);
        q.dx2 = static_cast<uint32_t>(st.ex2);
        q.dy2 = static_cast<uint32_t>(st.ey2);
        // The planes at (x0, y0): the general path's value at the origin, from the first corner's
        // alpha plus a half, shifted to 16.16 and carried to (x0, y0) in wrapping arithmetic. The
        // whole-pixel part of the carry passes through the shift unchanged, so it is taken before it.
        const int64_t half = int64_t(1) << 23;
        const int64_t inX = int64_t(x0) * kSubPixel - xl;
        q.a1 = static_cast<uint32_t>(((int64_t(tl) << 24) + half + st.ex1 * inX + st.ey1 * (rowY - yt)) >> 8);
        q.a2 = static_cast<uint32_t>(((int64_t(bl) << 24) + half + st.ex2 * inX + st.ey2 * (rowY - yb)) >> 8);
        // The second triangle's diagonal edge function w (256 y - yb) + h (256 x - xl) with
        // w = xr - xl and h = yb - yt is at least 0 (its top-left edge) from column
        // ceil((h xl - w (256 y - yb)) / (256 h)) on.
        if (edgeLanes) {
            q.edge = static_cast<uint32_t>(cellW * (rowY - yb) + cellH * inX);
            q.edgeAcross = static_cast<uint32_t>(cellH * kSubPixel);
            q.edgeDown = static_cast<uint32_t>(cellW * kSubPixel);
        } else {
            const int64_t m0 = cellW * (rowY - yb) - cellH * xl;
            q.p = p;
            q.q = FloorDiv(m0, p);
            q.r = m0 - q.q * p;
            q.qs = qs;
            q.rs = rs;
            q.split = static_cast<int>(std::clamp<int64_t>(-q.q, x0, x1));
        }
        rowX0 = std::min(rowX0, x0);
        rowX1 = std::max(rowX1, x1);
    }
    return used;
}

// The quads' bands of alpha bytes, each row blended into the target.
void Rasterizer::DrawAlphaBands(size_t used, int rowX0, int rowX1, const AlphaStripRows& rows, uint32_t rgb,
    bool edgeLanes, RowKernelFn blend)
{
    // The quads cover the columns rowX0 .. rowX1 without a gap: each starts where the last ended.
    const int span = rowX1 - rowX0;
    const std::ptrdiff_t stride = span + kBandSlack;
    if (bandBuffer_.size() < static_cast<size_t>(stride) * kBandRows) {
        bandBuffer_.resize(static_cast<size_t>(stride) * kBandRows);
    }
    uint8_t* band = bandBuffer_.data();
    AlphaBandFn fill = PickAlphaBand(edgeLanes);
    // The alpha blend of one colour has a kernel of its own; the others take the colour under each
    // alpha through the blend's row kernel.
    VeilRowFn veil = cfg_.blendKind == kBlendAlpha ? PickVeilRow(rgb, cfg_.alphaTest) : nullptr;
    if (!veil && rowBuffer_.size() < static_cast<size_t>(span) + 8) {
        rowBuffer_.resize(static_cast<size_t>(span) + 8);
    }
    const uint32_t ref = cfg_.alphaTest ? cfg_.alphaRef : 0;
    for (int y = rows.y0; y < rows.y1; y += kBandRows) {
        const int bandRows = std::min(kBandRows, rows.y1 - y);
        fill(alphaQuads_.data(), used, bandRows, band, stride, rowX0);
        for (int r = 0; r < bandRows; ++r) {
            uint32_t* dst = target_.pixels + static_cast<std::ptrdiff_t>(y + r) * target_.pitch + rowX0;
            const uint8_t* alpha = band + r * stride;
            if (veil) {
                veil(dst, alpha, span, rgb, ref);
                continue;
            }
            uint32_t* px = rowBuffer_.data();
            for (int i = 0; i < span; ++i) {
                px[i] = uint32_t(alpha[i]) << 24 | rgb;
            }
            blend(dst, 0, px, 0, span, 1, 0, 0, cfg_.alphaTest, ref);
        }
    }
    ++stats.alphaStrips;
}
#else
bool Rasterizer::AlphaStrip(const Vertex*, int, int64_t, int64_t, int, int, uint32_t)
{
    return false;
}
#endif

} // namespace gfx::soft
