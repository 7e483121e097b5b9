#include "platform/gfx/SoftRaster.h"

#include "platform/gfx/SoftPixel.h"
#include "platform/gfx/SoftSimd.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <type_traits>

namespace gfx::soft {

namespace {

// Vertices beyond this many pixels from the origin are not drawn (keeps the fixed-point edge
// arithmetic inside 64 bits).
constexpr double kMaxCoord = 1 << 20;
constexpr int kSubPixel = 256;

int64_t FloorDiv(int64_t a, int64_t b) // b > 0
{
    int64_t q = a / b;
    return (a % b != 0 && a < 0) ? q - 1 : q;
}
int64_t CeilDiv(int64_t a, int64_t b) // b > 0
{
    return -FloorDiv(-a, b);
}

// CeilDiv(a, kSubPixel) by a shift (right shifts of negative numbers round down).
inline int64_t CeilSubPixels(int64_t a)
{
    static_assert(kSubPixel == 256);
    return -((-a) >> 8);
}

bool Usable(float v)
{
    return std::isfinite(v) && std::fabs(v) < kMaxCoord;
}

// Rounds half away from zero, like llround, without the library call (|v| below 2^62).
inline __attribute__((always_inline)) int64_t RoundHalfAwayFromZero(double v)
{
    int64_t t = static_cast<int64_t>(v);
    double f = v - static_cast<double>(t);
    return t + (f >= 0.5 ? 1 : 0) - (f <= -0.5 ? 1 : 0);
}

inline __attribute__((always_inline)) int64_t Snap(float v)
{
    return RoundHalfAwayFromZero(static_cast<double>(v) * kSubPixel);
}

bool IsPow2(int n)
{
    return n > 0 && (n & (n - 1)) == 0;
}

int64_t TexFixed(double texel)
{
    double f = std::clamp(texel * 65536.0, -7.0e16, 7.0e16);
    return static_cast<int64_t>(std::floor(f));
}

// Linear attribute over the triangle: f(px, py) = f0 + dx (px - x0) + dy (py - y0).
struct Plane {
    double f0 = 0, dx = 0, dy = 0;
};

struct Setup {
    double x0, y0, x1, y1, x2, y2, invArea;
    Plane Make(double f0, double f1, double f2) const
    {
        Plane p;
        p.f0 = f0;
        p.dx = ((f1 - f0) * (y2 - y0) - (f2 - f0) * (y1 - y0)) * invArea;
        p.dy = ((f2 - f0) * (x1 - x0) - (f1 - f0) * (x2 - x0)) * invArea;
        return p;
    }
};

uint32_t Channel(uint32_t c, int shift)
{
    return (c >> shift) & 0xFF;
}

// A triangle with its corners snapped to the sub-pixel grid, in the order that gives it a positive
// area.
struct Oriented {
    const Vertex* v[3];
    int64_t X[3], Y[3];
};

// Corners already snapped (and usable).
bool OrientSnapped(const Vertex* const v[3], const int64_t x[3], const int64_t y[3], Oriented& o)
{
    for (int i = 0; i < 3; ++i) {
        o.v[i] = v[i];
        o.X[i] = x[i];
        o.Y[i] = y[i];
    }
    int64_t area2 = (o.X[1] - o.X[0]) * (o.Y[2] - o.Y[0]) - (o.X[2] - o.X[0]) * (o.Y[1] - o.Y[0]);
    if (area2 == 0) {
        return false;
    }
    if (area2 < 0) {
        std::swap(o.v[1], o.v[2]);
        std::swap(o.X[1], o.X[2]);
        std::swap(o.Y[1], o.Y[2]);
    }
    return true;
}

bool Orient(const Vertex& a, const Vertex& b, const Vertex& c, Oriented& o)
{
    if (!Usable(a.x) || !Usable(a.y) || !Usable(b.x) || !Usable(b.y) || !Usable(c.x) || !Usable(c.y)) {
        return false;
    }
    const Vertex* const v[3] = {&a, &b, &c};
    const int64_t x[3] = {Snap(a.x), Snap(b.x), Snap(c.x)};
    const int64_t y[3] = {Snap(a.y), Snap(b.y), Snap(c.y)};
    return OrientSnapped(v, x, y, o);
}

// The corners in pixels (exact: sub-pixel units over a power of two) without the area.
Setup SetupCorners(const Oriented& o)
{
    Setup su;
    su.x0 = o.X[0] / double(kSubPixel);
    su.y0 = o.Y[0] / double(kSubPixel);
    su.x1 = o.X[1] / double(kSubPixel);
    su.y1 = o.Y[1] / double(kSubPixel);
    su.x2 = o.X[2] / double(kSubPixel);
    su.y2 = o.Y[2] / double(kSubPixel);
    su.invArea = 0;
    return su;
}

Setup MakeSetup(const Oriented& o)
{
    Setup su = SetupCorners(o);
    su.invArea = 1.0 / ((su.x1 - su.x0) * (su.y2 - su.y0) - (su.x2 - su.x0) * (su.y1 - su.y0));
    return su;
}

int64_t StepFixed(double perPixel, double limit)
{
    return RoundHalfAwayFromZero(std::clamp(perPixel * 65536.0, -limit, limit));
}

// 16.16 planes of the diffuse (0-3) and specular (4-7) channels a r g b. The value at pixel (x, y) is
// r0 + dx x + dy y in wrapping 32-bit arithmetic, so a span may start at any pixel and step by dx and
// every path that draws the triangle gets the same bytes.
struct ColorPlanes {
    uint32_t r0[8], dx[8], dy[8];

    uint32_t At(int k, int x, int y) const
    {
        return r0[k] + dx[k] * static_cast<uint32_t>(x) + dy[k] * static_cast<uint32_t>(y);
    }
};

// One channel's plane from its values c0, c1, c2 at the oriented corners.
inline void ChannelPlane(const Oriented& o, const Setup& su, uint32_t c0, uint32_t c1, uint32_t c2,
    uint32_t& r0, uint32_t& dx, uint32_t& dy)
{
    int64_t sx = 0, sy = 0;
    if (c0 != c1 || c0 != c2) { // a flat channel has zero steps whichever way they are computed
        Plane pl = su.Make(c0, c1, c2);
        sx = StepFixed(pl.dx, 2147483647.0);
        sy = StepFixed(pl.dy, 2147483647.0);
    }
    // The vertex value plus a half for rounding, in 8.24, carried to the pixel grid's origin.
    int64_t f = (int64_t(c0) << 24) + (int64_t(1) << 23);
    r0 = static_cast<uint32_t>((f - sx * o.X[0] - sy * o.Y[0]) >> 8);
    dx = static_cast<uint32_t>(sx);
    dy = static_cast<uint32_t>(sy);
}

void MakeColorPlanes(const Oriented& o, const Setup& su, int channels, ColorPlanes& p)
{
    static const int shifts[4] = {24, 16, 8, 0};
    for (int k = 0; k < channels; ++k) {
        int sh = shifts[k & 3];
        auto pick = [&](const Vertex* q) { return Channel(k < 4 ? q->diffuse : q->specular, sh); };
        ChannelPlane(o, su, pick(o.v[0]), pick(o.v[1]), pick(o.v[2]), p.r0[k], p.dx[k], p.dy[k]);
    }
}

// Texel coordinate minus 0.5 in 16.16 at pixel (x, y): r0 + dx x + dy y, wrapping in 64 bits.
struct TexPlane {
    uint64_t r0 = 0, dx = 0, dy = 0;

    int64_t At(int x, int y) const
    {
        return static_cast<int64_t>(r0 + dx * static_cast<uint64_t>(x) + dy * static_cast<uint64_t>(y));
    }
};

TexPlane MakeTexPlane(const Plane& pl, int64_t x0, int64_t y0)
{
    constexpr double kStepLimit = 1099511627776.0; // 2^40
    constexpr double kValueLimit = 137438953472.0; // 2^37 texels
    int64_t dx = StepFixed(pl.dx, kStepLimit);
    int64_t dy = StepFixed(pl.dy, kStepLimit);
    int64_t f = RoundHalfAwayFromZero(std::clamp(pl.f0 - 0.5, -kValueLimit, kValueLimit) * 16777216.0);
    uint64_t r = static_cast<uint64_t>(f) - static_cast<uint64_t>(dx) * static_cast<uint64_t>(x0)
        - static_cast<uint64_t>(dy) * static_cast<uint64_t>(y0);
    TexPlane t;
    t.r0 = static_cast<uint64_t>(static_cast<int64_t>(r) >> 8);
    t.dx = static_cast<uint64_t>(dx);
    t.dy = static_cast<uint64_t>(dy);
    return t;
}

// The texture planes (u, v) of a stage over a triangle; returns whether it samples linearly there.
bool StageTexPlanes(const Rasterizer::Stage& st, const Oriented& o, const Setup& su, TexPlane tp[2])
{
    const Vertex* const* v = o.v;
    int set = st.coordSet;
    double w = st.tex.width, h = st.tex.height;
    Plane pu = su.Make(v[0]->uv[set][0] * w, v[1]->uv[set][0] * w, v[2]->uv[set][0] * w);
    Plane pv = su.Make(v[0]->uv[set][1] * h, v[1]->uv[set][1] * h, v[2]->uv[set][1] * h);
    tp[0] = MakeTexPlane(pu, o.X[0], o.Y[0]);
    tp[1] = MakeTexPlane(pv, o.X[0], o.Y[0]);
    double scale = std::max({std::fabs(pu.dx), std::fabs(pu.dy), std::fabs(pv.dx), std::fabs(pv.dy)});
    return scale > 1.0 ? st.linearMin : st.linearMag;
}

bool SamePlane(const TexPlane& a, const TexPlane& b)
{
    return a.r0 == b.r0 && a.dx == b.dx && a.dy == b.dy;
}

// floor(m(y) / p) for m(y) = m0 + d (y - y0), stepped a row at a time without dividing.
struct FloorWalk {
    int64_t q = 0, r = 0, qs = 0, rs = 0, p = 1;

    void Init(int64_t m0, int64_t d, int64_t divisor)
    {
        p = divisor;
        q = FloorDiv(m0, p);
        r = m0 - q * p;
        qs = FloorDiv(d, p);
        rs = d - qs * p;
    }
    void Step()
    {
        q += qs;
        r += rs;
        if (r >= p) {
            r -= p;
            ++q;
        }
    }
    // The same without a branch, for edges at any slant, whose carries follow no pattern that the
    // processor's prediction learns.
    __attribute__((always_inline)) void StepAnySlant()
    {
        q += qs;
        r += rs;
        const int64_t carry = r >= p ? 1 : 0;
        q += carry;
        r -= carry * p;
    }
};

// A directed edge from (px, py) by (dx, dy) in sub-pixel units, its inner side on the left of the
// direction: a pixel is inside when the edge function dx (256 y - py) - dy (256 x - px) is at least
// bias (0 for top and left edges, 1 for the others: the top-left fill rule).
struct Edge {
    int64_t dx, dy, px, py, bias;
};

Edge MakeEdge(int64_t x0, int64_t y0, int64_t x1, int64_t y1)
{
    Edge e{x1 - x0, y1 - y0, x0, y0, 0};
    const bool topLeft = (e.dy < 0) || (e.dy == 0 && e.dx > 0);
    e.bias = topLeft ? 0 : 1;
    return e;
}

// The rows a triangle covers and, row by row, its first and last pixel. Edge i runs from corner i to
// corner i + 1; a pixel is inside when every edge function is at least the edge's bias (0 for top and
// left edges, 1 for the others: the top-left fill rule).
struct RowBounds {
    int yStart = 0, yEnd = -1;
    FloorWalk walk[3];
    bool isLow[3] = {};
    int walks = 0;

    bool Init(const Oriented& o, int cy0, int cy1)
    {
        int64_t minY = std::min({o.Y[0], o.Y[1], o.Y[2]});
        int64_t maxY = std::max({o.Y[0], o.Y[1], o.Y[2]});
        int64_t ys = std::max<int64_t>(CeilDiv(minY, kSubPixel), cy0);
        int64_t ye = std::min<int64_t>(FloorDiv(maxY, kSubPixel), cy1 - 1);
        struct Edge {
            int64_t dx, dy, px, py, bias;
        } e[3];
        for (int i = 0; i < 3; ++i) {
            int j = (i + 1) % 3;
            e[i] = {o.X[j] - o.X[i], o.Y[j] - o.Y[i], o.X[i], o.Y[i], 0};
            bool topLeft = (e[i].dy < 0) || (e[i].dy == 0 && e[i].dx > 0);
            e[i].bias = topLeft ? 0 : 1;
            if (e[i].dy == 0) {
                // A horizontal edge only limits the rows: dx (256 y - py) >= bias.
                if (e[i].dx > 0) {
                    ys = std::max(ys, CeilDiv(e[i].py + e[i].bias, kSubPixel));
                } else {
                    ye = std::min(ye, FloorDiv(e[i].py - e[i].bias, kSubPixel));
                }
            }
        }
        if (ys > ye) {
            return false;
        }
        yStart = static_cast<int>(ys);
        yEnd = static_cast<int>(ye);
        for (const Edge& ed : e) {
            if (ed.dy == 0) {
                continue;
            }
            // E(px) = A px + B(y) with A = -256 dy: the bound is floor((B(y) - bias) / |A|), negated
            // for a lower bound.
            int64_t a = -ed.dy * kSubPixel;
            int64_t m0 = ed.dx * (int64_t(yStart) * kSubPixel - ed.py) + ed.dy * ed.px - ed.bias;
            walk[walks].Init(m0, ed.dx * kSubPixel, a > 0 ? a : -a);
            isLow[walks] = a > 0;
            ++walks;
        }
        return true;
    }
    // First and last pixel of the current row inside [lo, hi]; then moves to the next row.
    void Span(int64_t& lo, int64_t& hi)
    {
        for (int i = 0; i < walks; ++i) {
            if (isLow[i]) {
                lo = std::max(lo, -walk[i].q);
            } else {
                hi = std::min(hi, walk[i].q);
            }
            walk[i].Step();
        }
    }
};

// One side of a strictly convex outline: the edges that bound its rows from that side (those going
// up bound them from the left, those going down from the right), top to bottom. A row whose centre
// lies strictly within an edge's height is bounded by that edge alone: every other edge's line
// passes strictly outside the outline there. A row through a corner gets the same bound from both
// edges that meet in it: their lines cross the row at the corner and the edges of one side have one
// fill-rule bias. So one walk a row gives the side's bound, RowBounds' bound of the edge that holds
// the row.
struct Chain {
    Edge edge[4];
    int64_t bottom[4] = {}; // the lower end of each edge, in sub-pixels
    int count = 0, cur = 0;
    int64_t nextRow = 0; // the first row below edge cur
    FloorWalk walk;

    void Add(const Edge& e)
    {
        int at = count++;
        const int64_t top = std::min(e.py, e.py + e.dy);
        while (at > 0 && std::min(edge[at - 1].py, edge[at - 1].py + edge[at - 1].dy) > top) {
            edge[at] = edge[at - 1];
            bottom[at] = bottom[at - 1];
            --at;
        }
        edge[at] = e;
        bottom[at] = std::max(e.py, e.py + e.dy);
    }
    // At row y, the first row drawn (inside the outline's rows).
    void Start(int64_t y)
    {
        cur = 0;
        Hold(y);
    }
    // The bound of row y, rows taken in order; then moves on.
    __attribute__((always_inline)) int64_t Next(int64_t y)
    {
        if (y >= nextRow) {
            Hold(y);
        }
        const int64_t q = walk.q;
        walk.StepAnySlant();
        return q;
    }

    // Moves on to the edge that holds row y and starts its walk there (walk, nextRow). Out of line:
    // it runs once an edge, and its divisions would only crowd the row walks.
    __attribute__((noinline)) void Hold(int64_t y)
    {
        while (cur + 1 < count && y * kSubPixel > bottom[cur]) {
            ++cur;
        }
        const Edge& e = edge[cur];
        const int64_t a = e.dy * kSubPixel;
        walk.Init(e.dx * (y * kSubPixel - e.py) + e.dy * e.px - e.bias, e.dx * kSubPixel, a > 0 ? a : -a);
        nextRow = FloorDiv(bottom[cur], kSubPixel) + 1;
    }
};

// A quad drawn as the triangles (v0, v1, v2) and (v1, v2, v3), when it is strictly convex with
// v1 v2 as a diagonal: the pixels of its outline row by row, and on each row the column where the
// second triangle takes over from the first.
//
// Why the outline gives exactly the triangles' pixels: "edge function >= bias" holds exactly when
// the pixel centre moved by an infinitesimal (e, e^2) lies strictly inside the edge (the bias is 0
// where that move goes inward). The moved point lies on no line through two corners, so it is
// inside the outline exactly when it is inside one of the two triangles, and the side of the
// diagonal it is on says which: the triangles' tests of the diagonal are negatives of each other
// with biases 0 and 1, so they split every row once and share no pixel.
struct QuadOutline {
    int yStart = 0, yEnd = -1;
    Chain left, right; // the four outer edges but horizontal ones
    FloorWalk diagonal;
    bool flat = false; // a horizontal diagonal: whole rows belong to one triangle
    bool firstRight = false; // the first triangle on the right of the diagonal
    int64_t flatFrom = 0, flatTo = -1; // with a horizontal diagonal, the first triangle's rows

    // o[k] the triangles oriented.
    bool Init(const Vertex* v, const Oriented o[2], int cy0, int cy1)
    {
        int64_t px[4], py[4];
        for (int k = 0; k < 4; ++k) {
            px[k] = Snap(v[k].x);
            py[k] = Snap(v[k].y);
        }
        auto cross = [&](int a, int b, int c) {
            return (px[b] - px[a]) * (py[c] - py[a]) - (px[c] - px[a]) * (py[b] - py[a]);
        };
        // Both diagonals cross: v0 and v3 strictly apart across v1 v2, v1 and v2 across v0 v3.
        const int64_t s0 = cross(1, 2, 0), s3 = cross(1, 2, 3), t1 = cross(0, 3, 1), t2 = cross(0, 3, 2);
        if (s0 == 0 || s3 == 0 || t1 == 0 || t2 == 0 || (s0 > 0) == (s3 > 0) || (t1 > 0) == (t2 > 0)) {
            return false;
        }
        int64_t ys = std::max<int64_t>(CeilDiv(std::min({py[0], py[1], py[2], py[3]}), kSubPixel), cy0);
        int64_t ye = std::min<int64_t>(FloorDiv(std::max({py[0], py[1], py[2], py[3]}), kSubPixel), cy1 - 1);
        int outer = 0;
        Edge shared{};
        for (int k = 0; k < 2; ++k) {
            for (int i = 0; i < 3; ++i) {
                const int j = (i + 1) % 3;
                const Edge e = MakeEdge(o[k].X[i], o[k].Y[i], o[k].X[j], o[k].Y[j]);
                const bool isDiagonal = (o[k].v[i] == &v[1] || o[k].v[i] == &v[2])
                    && (o[k].v[j] == &v[1] || o[k].v[j] == &v[2]);
                if (isDiagonal) {
                    if (k == 0) {
                        shared = e;
                    }
                    continue;
                }
                ++outer;
                if (e.dy < 0) {
                    left.Add(e);
                } else if (e.dy > 0) {
                    right.Add(e);
                } else if (e.dx > 0) { // a horizontal edge only limits the rows, as in RowBounds
                    ys = std::max(ys, CeilDiv(e.py + e.bias, kSubPixel));
                } else {
                    ye = std::min(ye, FloorDiv(e.py - e.bias, kSubPixel));
                }
            }
        }
        if (outer != 4 || left.count == 0 || right.count == 0 || ys > ye) {
            return false;
        }
        yStart = static_cast<int>(ys);
        yEnd = static_cast<int>(ye);
        left.Start(yStart);
        right.Start(yStart);
        flat = shared.dy == 0;
        if (flat) {
            // dx (256 y - py) >= bias, as RowBounds takes a horizontal edge.
            if (shared.dx > 0) {
                flatFrom = CeilDiv(shared.py + shared.bias, kSubPixel);
                flatTo = yEnd;
            } else {
                flatFrom = yStart;
                flatTo = FloorDiv(shared.py - shared.bias, kSubPixel);
            }
            return true;
        }
        const int64_t a = -shared.dy * kSubPixel;
        const int64_t m0
            = shared.dx * (int64_t(yStart) * kSubPixel - shared.py) + shared.dy * shared.px - shared.bias;
        diagonal.Init(m0, shared.dx * kSubPixel, a > 0 ? a : -a);
        firstRight = a > 0; // the diagonal bounds the first triangle from below
        return true;
    }

    // The first and last pixel of row y inside [lo, hi], rows taken in order; then moves on.
    __attribute__((always_inline)) void Span(int y, int64_t& lo, int64_t& hi)
    {
        lo = std::max(lo, -left.Next(y));
        hi = std::min(hi, right.Next(y));
    }
    // The first column of the right-hand triangle on row y, rows taken in order; then moves on.
    __attribute__((always_inline)) int64_t Cut(int y)
    {
        if (flat) {
            return (y >= flatFrom && y <= flatTo) ? INT64_MAX / 4 : INT64_MIN / 4;
        }
        const int64_t q = diagonal.q;
        diagonal.StepAnySlant();
        return firstRight ? -q : q + 1;
    }
    int Left() const { return firstRight ? 1 : 0; }

    // Row y inside the columns [cx0, cx1): its first pixel, its width (0 when it has none) and how
    // many of its pixels lie left of the cut; rows taken in order, as Span and Cut take them.
    struct Row {
        int64_t lo;
        int n, split;
    };
    // Inlined, so that the AVX2 and AVX-512 row walks run it in their own encoding: called, it ran
    // legacy SSE code between their wide registers, a state change that cost more than the row.
    __attribute__((always_inline)) Row RowIn(int y, int cx0, int cx1)
    {
        int64_t lo = cx0, hi = cx1 - 1;
        Span(y, lo, hi);
        const int64_t cut = Cut(y);
        if (lo > hi) {
            return {lo, 0, 0};
        }
        const int n = static_cast<int>(hi - lo + 1);
        return {lo, n, static_cast<int>(std::clamp<int64_t>(cut - lo, 0, n))};
    }
};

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

void LimitKernelWidth(KernelWidth widest)
{
#if defined(GFX_SOFT_AVX2)
    KernelWidthLimit().store(static_cast<int>(widest), std::memory_order_relaxed);
#else
    (void)widest;
#endif
}

std::vector<KernelWidth> KernelWidthsHere()
{
    std::vector<KernelWidth> widths{KernelWidth::Sse2};
#if defined(GFX_SOFT_AVX2)
    for (int w = 1; w <= ProcessorKernelWidth(); ++w) {
        widths.push_back(static_cast<KernelWidth>(w));
    }
#endif
    return widths;
}

const char* KernelWidthName(KernelWidth width)
{
    switch (width) {
    case KernelWidth::Sse2:
        return "SSE2";
    case KernelWidth::Avx2:
        return "AVX2";
    case KernelWidth::Avx512:
        return "AVX-512";
    }
    return "?";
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
        Stage& s = c.stage[i];
        const uint32_t* t = st.tss[i];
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
        s.tex = st.tex[i];
        bool bound = s.tex.texels && s.tex.width > 0 && s.tex.height > 0;
        bool reads = (OpUsesArg1(s.colorOp) && ArgReadsTexture(s.colorArg1))
            || (OpUsesArg2(s.colorOp) && ArgReadsTexture(s.colorArg2))
            || (OpUsesArg1(s.alphaOp) && ArgReadsTexture(s.alphaArg1))
            || (OpUsesArg2(s.alphaOp) && ArgReadsTexture(s.alphaArg2));
        s.usesTexture = bound && reads;
        if (!bound) {
            // A stage that reads a texture with none bound passes its input unchanged (for stage 0
            // the diffuse colour and alpha: the darkness and fog strips rely on it).
            if ((OpUsesArg1(s.colorOp) && ArgReadsTexture(s.colorArg1))
                || (OpUsesArg2(s.colorOp) && ArgReadsTexture(s.colorArg2))) {
                s.colorOp = TOP_SELECTARG1;
                s.colorArg1 = TA_CURRENT;
            }
            if ((OpUsesArg1(s.alphaOp) && ArgReadsTexture(s.alphaArg1))
                || (OpUsesArg2(s.alphaOp) && ArgReadsTexture(s.alphaArg2))) {
                s.alphaOp = TOP_SELECTARG1;
                s.alphaArg1 = TA_CURRENT;
            }
        }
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
        c.stage[0].usesTexture = c.stage[0].usesTexture
            && ((OpUsesArg1(c.stage[0].alphaOp) && ArgReadsTexture(c.stage[0].alphaArg1))
                || (OpUsesArg2(c.stage[0].alphaOp) && ArgReadsTexture(c.stage[0].alphaArg2)));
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

#if defined(__SSE2__)
namespace {

using AlphaQuad = Rasterizer::AlphaQuad;

// A band of rows of one-colour strip quads is drawn in two passes: the quads fill a small buffer of
// alpha bytes (the band's rows, each from the strip's first column), then each row of the buffer is
// blended into the target. The buffer stays in the first-level cache, and the quads' planes and split
// walks stay in registers down the band's rows.
constexpr int kBandRows = 16;
// The quad writers write whole groups: up to this many bytes past a quad's end, which the next quad
// (or the row's padding) takes.
constexpr int kBandSlack = 16;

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

// The colours of a veil whose source term needs no product: black adds nothing, white adds the
// alpha itself (255 a / 255).
enum VeilColour { kVeilBlack, kVeilWhite, kVeilOther };

// make(colour, test) with the veil colour of rgb and whether the alpha test applies, both as
// compile-time constants: the veil kernel that make names, built for that case.
template <typename Make> auto PickForVeil(uint32_t rgb, bool test, Make make)
{
    auto tested = [&](auto colour) {
        return test ? make(colour, std::true_type{}) : make(colour, std::false_type{});
    };
    if (rgb == 0) {
        return tested(std::integral_constant<int, kVeilBlack>{});
    }
    if (rgb == 0xFFFFFFu) {
        return tested(std::integral_constant<int, kVeilWhite>{});
    }
    return tested(std::integral_constant<int, kVeilOther>{});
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

#if defined(GFX_SOFT_AVX2)
// AlphaBandSse2 sixteen pixels at a time: the lanes of a hold the pixels 0-3 and 8-11, those of b
// 4-7 and 12-15, so that the pack of a and b is in pixel order within each half.
GFX_TARGET_AVX2 void AlphaBandAvx2(
    AlphaQuad* quads, size_t n, int rows, uint8_t* band, std::ptrdiff_t stride, int origin)
{
    const __m256i laneA = _mm256_setr_epi32(0, 1, 2, 3, 8, 9, 10, 11);
    const __m256i laneB = _mm256_setr_epi32(4, 5, 6, 7, 12, 13, 14, 15);
    for (size_t k = 0; k < n; ++k) {
        AlphaQuad& q = quads[k];
        const int w = q.x1 - q.x0;
        const __m256i dx1 = _mm256_set1_epi32(static_cast<int>(q.dx1));
        const __m256i dx2 = _mm256_set1_epi32(static_cast<int>(q.dx2));
        __m256i p1a
            = _mm256_add_epi32(_mm256_set1_epi32(static_cast<int>(q.a1)), _mm256_mullo_epi32(dx1, laneA));
        __m256i p2a
            = _mm256_add_epi32(_mm256_set1_epi32(static_cast<int>(q.a2)), _mm256_mullo_epi32(dx2, laneA));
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
        if (w <= 16) { // one group a row (the usual cell of a veil)
            for (int row = 0; row < rows; ++row, out += stride) {
                const __m256i r = _mm256_set1_epi32(split - walk.x0);
                __m256i a = _mm256_blendv_epi8(p2a, p1a, _mm256_cmpgt_epi32(r, laneA));
                __m256i b = _mm256_blendv_epi8(p2b, p1b, _mm256_cmpgt_epi32(r, laneB));
                __m256i words = _mm256_packs_epi32(_mm256_srai_epi32(a, 16), _mm256_srai_epi32(b, 16));
                __m256i bytes = _mm256_permute4x64_epi64(_mm256_packus_epi16(words, words), 0x08);
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm256_castsi256_si128(bytes));
                p1a = _mm256_add_epi32(p1a, down1);
                p1b = _mm256_add_epi32(p1b, down1);
                p2a = _mm256_add_epi32(p2a, down2);
                p2b = _mm256_add_epi32(p2b, down2);
                StepSplit(walk, quot, rem, split);
            }
            FinishBand(q, rows, quot, rem, split);
            continue;
        }
        for (int row = 0; row < rows; ++row, out += stride) {
            __m256i v1a = p1a, v1b = p1b, v2a = p2a, v2b = p2b;
            const int rel = split - walk.x0;
            for (int off = 0; off < w; off += 16) {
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
    const __m256i ref16 = _mm256_set1_epi16(static_cast<short>(std::min<uint32_t>(ref, 255)));
    const char z = -128; // a shuffle index that writes zero
    const __m256i spreadLo = _mm256_setr_epi8(
        0, z, 0, z, 0, z, 0, z, 1, z, 1, z, 1, z, 1, z, 4, z, 4, z, 4, z, 4, z, 5, z, 5, z, 5, z, 5, z);
    const __m256i spreadHi = _mm256_setr_epi8(
        2, z, 2, z, 2, z, 2, z, 3, z, 3, z, 3, z, 3, z, 6, z, 6, z, 6, z, 6, z, 7, z, 7, z, 7, z, 7, z);
    const bool solidPasses = !kTest || ref < 255;
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t bits;
        std::memcpy(&bits, alpha + i, 8);
        if (bits == 0) {
            continue;
        }
        if (solidPasses && bits == ~uint64_t(0)) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), solid);
            continue;
        }
        const __m256i spread = _mm256_set1_epi64x(static_cast<long long>(bits));
        const __m256i a0 = _mm256_shuffle_epi8(spread, spreadLo), a1 = _mm256_shuffle_epi8(spread, spreadHi);
        __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + i));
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
            __m256i keep = _mm256_packs_epi16(_mm256_cmpgt_epi16(a0, ref16), _mm256_cmpgt_epi16(a1, ref16));
            out = _mm256_blendv_epi8(d, out, keep);
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), out);
    }
    if (i < n) {
        VeilRowSse2<kColour, kTest>(dst + i, alpha + i, n - i, rgb, ref);
    }
}

// The fused veil at AVX2: VeilStripColumnsAvx512 and VeilBandAvx512 eight lanes at a time, with the
// same arithmetic (their comments tell why it gives the general path's bytes).

// SideStepHalf of four lanes.
GFX_TARGET_AVX2 inline __attribute__((always_inline)) __m128i SideStepQuarter(__m128i k, __m128i side)
{
    const __m256d d = _mm256_cvtepi32_pd(side);
    const __m256d n
        = _mm256_add_pd(_mm256_mul_pd(_mm256_cvtepi32_pd(_mm_abs_epi32(k)), _mm256_set1_pd(33554432.0)), d);
    const __m256d q = _mm256_min_pd(_mm256_div_pd(n, _mm256_add_pd(d, d)), _mm256_set1_pd(2147483647.0));
    return _mm_sign_epi32(_mm256_cvttpd_epi32(q), k);
}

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
    __m256i sum = _mm256_add_epi64(
        _mm256_slli_epi64(_mm256_cvtepi32_epi64(corner), 24), _mm256_set1_epi64x(int64_t(1) << 23));
    sum = _mm256_add_epi64(sum, _mm256_mul_epi32(_mm256_cvtepi32_epi64(across), _mm256_cvtepi32_epi64(inX)));
    sum = _mm256_add_epi64(sum, _mm256_mul_epi32(_mm256_cvtepi32_epi64(down), inY));
    const __m256i low
        = _mm256_permutevar8x32_epi32(_mm256_srli_epi64(sum, 8), _mm256_setr_epi32(0, 2, 4, 6, 0, 2, 4, 6));
    return _mm256_castsi256_si128(low);
}

GFX_TARGET_AVX2 inline __attribute__((always_inline)) __m256i PlaneStart8(
    __m256i corner, __m256i across, __m256i inX, __m256i down, int32_t inY)
{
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
    const __m256i up = _mm256_srai_epi32(_mm256_add_epi32(x, _mm256_set1_epi32(kSubPixel - 1)), 8);
    return _mm256_min_epi32(_mm256_max_epi32(up, cx0), cx1);
}

// The alphas of one corner of eight quads: words at index from the vertices' diffuse colours, the
// lanes outside in 0.
GFX_TARGET_AVX2 inline __attribute__((always_inline)) __m256i CornerAlpha8(
    const int* diffuse, __m256i index, __m256i in)
{
    return _mm256_srli_epi32(_mm256_mask_i32gather_epi32(_mm256_setzero_si256(), diffuse, index, in, 4), 24);
}

// VeilStripColumnsAvx512 eight quads at a time, each quad's columns eight at a time.
GFX_TARGET_AVX2 void VeilStripColumnsAvx2(const Vertex* v, int quads, const int32_t* xs,
    const VeilStripFrame& f, uint32_t* columns, std::ptrdiff_t stride, int origin)
{
    static_assert(sizeof(Vertex) % 4 == 0 && offsetof(Vertex, diffuse) % 4 == 0);
    constexpr int kWords = sizeof(Vertex) / 4;
    const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const __m256i vertexWords = _mm256_mullo_epi32(lane, _mm256_set1_epi32(2 * kWords));
    const int* diffuse
        = reinterpret_cast<const int*>(reinterpret_cast<const char*>(v) + offsetof(Vertex, diffuse));
    const __m256i cx0 = _mm256_set1_epi32(f.cx0), cx1 = _mm256_set1_epi32(f.cx1);
    const __m256i cellH = _mm256_set1_epi32(f.cellH);
    const __m256i de = _mm256_slli_epi32(cellH, 8);
    const __m256i deLane = _mm256_mullo_epi32(de, lane), alongE = _mm256_slli_epi32(de, 3);
    alignas(32) int32_t x0s[8], ws[8];
    alignas(32) uint32_t a1s[8], a2s[8], dx1s[8], dx2s[8], dy1s[8], dy2s[8], edges[8], downEs[8];
    for (int base = 0; base < quads; base += 8) {
        const int count = std::min(8, quads - base);
        const __m256i in = _mm256_cmpgt_epi32(_mm256_set1_epi32(count), lane);
        const __m256i xl = _mm256_maskload_epi32(xs + base, in);
        const __m256i xr = _mm256_maskload_epi32(xs + base + 1, in);
        const __m256i x0 = ColumnOf8(xl, cx0, cx1), x1 = ColumnOf8(xr, cx0, cx1);
        const __m256i cellW = _mm256_sub_epi32(xr, xl);
        const __m256i at = _mm256_add_epi32(vertexWords, _mm256_set1_epi32(2 * kWords * base));
        const __m256i tl = CornerAlpha8(diffuse, at, in);
        const __m256i bl = CornerAlpha8(diffuse, _mm256_add_epi32(at, _mm256_set1_epi32(kWords)), in);
        const __m256i tr = CornerAlpha8(diffuse, _mm256_add_epi32(at, _mm256_set1_epi32(2 * kWords)), in);
        const __m256i br = CornerAlpha8(diffuse, _mm256_add_epi32(at, _mm256_set1_epi32(3 * kWords)), in);
        const __m256i ex1 = SideStep8(_mm256_sub_epi32(tr, tl), cellW);
        const __m256i ex2 = SideStep8(_mm256_sub_epi32(br, bl), cellW);
        const __m256i ey1 = SideStep8(_mm256_sub_epi32(bl, tl), cellH);
        const __m256i ey2 = SideStep8(_mm256_sub_epi32(br, tr), cellH);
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
        store(downEs, _mm256_slli_epi32(cellW, 8));
        for (int j = 0; j < count; ++j) {
            const int w = ws[j];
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
            for (int off = 0; off < w; off += 8) {
                put(off, kColumnA1, p1);
                put(off, kColumnA2, p2);
                put(off, kColumnEdge, e);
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
    const __m256i inv = _mm256_xor_si256(a, low);
    __m256i br = Div255x16(_mm256_mullo_epi16(_mm256_and_si256(d, low), inv));
    __m256i g = Div255x16(_mm256_mullo_epi16(_mm256_srli_epi16(d, 8), inv));
    if constexpr (kColour == kVeilWhite) {
        br = _mm256_add_epi16(br, a);
        g = _mm256_add_epi16(g, a);
    } else if constexpr (kColour == kVeilOther) {
        br = _mm256_add_epi16(br, Div255x16(_mm256_mullo_epi16(colourBr, a)));
        g = _mm256_add_epi16(g, Div255x16(_mm256_mullo_epi16(colourG, a)));
    }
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
    const __m256i refTop = _mm256_set1_epi32(static_cast<int>(std::min<uint32_t>(ref, 255) << 16 | 0xFFFFu));
    const int s0 = static_cast<int>(0x80028002u), s1 = static_cast<int>(0x80068006u);
    const int s2 = static_cast<int>(0x800A800Au), s3 = static_cast<int>(0x800E800Eu);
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
            const __m256i clamped = _mm256_min_epi32(_mm256_max_epi32(v, zero), top);
            const __m256i a = _mm256_shuffle_epi8(clamped, spread);
            auto* at = reinterpret_cast<__m256i*>(px);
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
        save(p1, col + kColumnA1 * stride);
        save(p2, col + kColumnA2 * stride);
        save(e, col + kColumnEdge * stride);
    };
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        group(i, true);
    }
    if (i < n) {
        group(i, false);
    }
}
#endif

#if defined(GFX_SOFT_AVX512)
// GCC 12's AVX-512 intrinsics pass an undefined register as the source of the lanes they leave,
// which its optimizer then takes for an uninitialized read.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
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

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
#endif

// The fused veil's setup and blend at the width in use.
using VeilColumnsFn
    = void (*)(const Vertex*, int, const int32_t*, const VeilStripFrame&, uint32_t*, std::ptrdiff_t, int);
using VeilBandFn
    = void (*)(uint32_t*, std::ptrdiff_t, int, int, uint32_t*, std::ptrdiff_t, uint32_t, uint32_t);

// The wide widths' setup; none at SSE2, whose setup takes the rasterizer's tables.
VeilColumnsFn PickWideVeilColumns()
{
#if defined(GFX_SOFT_AVX512)
    if (HaveAvx512()) {
        return VeilStripColumnsAvx512;
    }
#endif
#if defined(GFX_SOFT_AVX2)
    if (HaveAvx2()) {
        return VeilStripColumnsAvx2;
    }
#endif
    return nullptr;
}

VeilBandFn PickVeilBand(uint32_t rgb, bool test)
{
    return PickForVeil(rgb, test, [](auto colour, auto tested) -> VeilBandFn {
        constexpr int kColour = decltype(colour)::value;
        constexpr bool kTest = decltype(tested)::value;
#if defined(GFX_SOFT_AVX512)
        if (HaveAvx512()) {
            return VeilBandAvx512<kColour, kTest>;
        }
#endif
#if defined(GFX_SOFT_AVX2)
        if (HaveAvx2()) {
            return VeilBandAvx2<kColour, kTest>;
        }
#endif
        return VeilBandSse2<kColour, kTest>;
    });
}

using AlphaBandFn = void (*)(AlphaQuad*, size_t, int, uint8_t*, std::ptrdiff_t, int);
using VeilRowFn = void (*)(uint32_t*, const uint8_t*, int, uint32_t, uint32_t);

AlphaBandFn PickAlphaBand(bool edgeLanes)
{
#if defined(GFX_SOFT_AVX512)
    if (edgeLanes) {
        return AlphaBandAvx512;
    }
#else
    (void)edgeLanes;
#endif
#if defined(GFX_SOFT_AVX2)
    if (HaveAvx2()) {
        return AlphaBandAvx2;
    }
#endif
    return AlphaBandSse2;
}

template <int kColour, bool kTest> VeilRowFn VeilRowFor()
{
#if defined(GFX_SOFT_AVX512)
    if (HaveAvx512()) {
        return VeilRowAvx512<kColour, kTest>;
    }
#endif
#if defined(GFX_SOFT_AVX2)
    if (HaveAvx2()) {
        return VeilRowAvx2<kColour, kTest>;
    }
#endif
    return VeilRowSse2<kColour, kTest>;
}

VeilRowFn PickVeilRow(uint32_t rgb, bool test)
{
    return PickForVeil(rgb, test, [](auto colour, auto tested) {
        return VeilRowFor<decltype(colour)::value, decltype(tested)::value>();
    });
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
    if (alphaQuads_.size() < static_cast<size_t>(quads)) {
        alphaQuads_.resize(static_cast<size_t>(quads));
    }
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
    const int64_t cellH = yb - yt;
    const int64_t p = cellH * kSubPixel;
    const double h = yb / double(kSubPixel) - yt / double(kSubPixel);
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
    int64_t xr = xs[0];
    int x1 = static_cast<int>(std::clamp<int64_t>(CeilSubPixels(xr), cx0_, cx1_));
    // Inside a cell the diagonal's edge function lies within +-(width x height) in sub-pixels, and
    // the strip's width bounds its cells'.
    const bool edgeFits = (xs[quads] - xr) * cellH < (int64_t(1) << 31);
    const bool edgeLanes = EdgeLanesHere() && edgeFits;
    const int64_t rowY = int64_t(y0) * kSubPixel;
    const uint32_t ref = cfg_.alphaTest ? cfg_.alphaRef : 0;
    // A veil under the alpha blend: its setup and its blend fused (PickWideVeilColumns or
    // VeilStripColumnsSse2, and PickVeilBand), for the strips whose sides the tables hold.
    if (edgeFits && cfg_.blendKind == kBlendAlpha && cellH < kTableSide && xs[quads] - xr < kTableSide) {
        const int rowX0 = x1;
        const int rowX1 = static_cast<int>(std::clamp<int64_t>(CeilSubPixels(xs[quads]), cx0_, cx1_));
        if (rowX0 >= rowX1) {
            return true;
        }
        const int span = rowX1 - rowX0;
        const std::ptrdiff_t planes = span + kBandSlack;
        if (veilColumns_.size() < static_cast<size_t>(planes) * kColumnPlanes) {
            veilColumns_.resize(static_cast<size_t>(planes) * kColumnPlanes);
        }
        uint32_t* columns = veilColumns_.data();
        VeilStripFrame frame;
        frame.cx0 = cx0_;
        frame.cx1 = cx1_;
        frame.cellH = static_cast<int32_t>(cellH);
        frame.fromTop = static_cast<int32_t>(rowY - yt);
        frame.fromBottom = static_cast<int32_t>(rowY - yb);
        if (const VeilColumnsFn wide = PickWideVeilColumns()) {
            wide(v, quads, xs, frame, columns, planes, rowX0);
        } else {
            VeilStripColumnsSse2(
                v, quads, xs, frame, columns, planes, rowX0,
                [this](int64_t side) { return acrossSteps_.For(side); }, downSteps_.For(cellH));
        }
        const VeilBandFn veilBand = PickVeilBand(rgb, cfg_.alphaTest);
        for (int y = y0; y < y1; y += kBandRows) {
            uint32_t* dst = target_.pixels + static_cast<std::ptrdiff_t>(y) * target_.pitch + rowX0;
            veilBand(dst, target_.pitch, std::min(kBandRows, y1 - y), span, columns, planes, rgb, ref);
        }
        ++stats.alphaStrips;
        ++stats.fusedVeilStrips;
        return true;
    }
    const int32_t* down = cellH < kTableSide ? downSteps_.For(cellH) : nullptr;
    // The tables of the strip's last two widths (most strips have one or two), and the split's step
    // per row of the last width where the kernels walk it.
    int64_t widthA = -1, widthB = -1, walkW = -1;
    const int32_t *tableA = nullptr, *tableB = nullptr;
    int64_t qs = 0, rs = 0;
    size_t used = 0;
    int rowX0 = cx1_, rowX1 = cx0_;
    constexpr double kLimit = 2147483647.0;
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
        int64_t ex1, ex2, ey1, ey2;
        if (across && down) {
            ex1 = across[tr - tl + 255];
            ex2 = across[br - bl + 255];
            ey1 = down[bl - tl + 255];
            ey2 = down[br - tr + 255];
        } else {
            const double w = xr / double(kSubPixel) - xl / double(kSubPixel); // exactly cellW / 256
            const double invArea = 1.0 / (w * h - 0.0 * 0.0);
            ex1 = across ? across[tr - tl + 255] : StepFixed((tr - tl) * h * invArea, kLimit);
            ex2 = across ? across[br - bl + 255] : StepFixed((br - bl) * h * invArea, kLimit);
            ey1 = down ? down[bl - tl + 255] : StepFixed((bl - tl) * w * invArea, kLimit);
            ey2 = down ? down[br - tr + 255] : StepFixed((br - tr) * w * invArea, kLimit);
        }
        AlphaQuad& q = alphaQuads_[used++];
        q.x0 = x0;
        q.x1 = x1;
        q.dx1 = static_cast<uint32_t>(ex1);
        q.dy1 = static_cast<uint32_t>(ey1);
        q.dx2 = static_cast<uint32_t>(ex2);
        q.dy2 = static_cast<uint32_t>(ey2);
        // The planes at (x0, y0): the general path's value at the origin, from the first corner's
        // alpha plus a half, shifted to 16.16 and carried to (x0, y0) in wrapping arithmetic. The
        // whole-pixel part of the carry passes through the shift unchanged, so it is taken before it.
        const int64_t half = int64_t(1) << 23;
        const int64_t inX = int64_t(x0) * kSubPixel - xl;
        q.a1 = static_cast<uint32_t>(((int64_t(tl) << 24) + half + ex1 * inX + ey1 * (rowY - yt)) >> 8);
        q.a2 = static_cast<uint32_t>(((int64_t(bl) << 24) + half + ex2 * inX + ey2 * (rowY - yb)) >> 8);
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
    if (used == 0) {
        return true;
    }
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
    for (int y = y0; y < y1; y += kBandRows) {
        const int rows = std::min(kBandRows, y1 - y);
        fill(alphaQuads_.data(), used, rows, band, stride, rowX0);
        for (int r = 0; r < rows; ++r) {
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
    return true;
}
#else
bool Rasterizer::AlphaStrip(const Vertex*, int, int64_t, int64_t, int, int, uint32_t)
{
    return false;
}
#endif

void Rasterizer::Line(const Vertex& a, const Vertex& b, bool lastPixel)
{
    if (cx0_ >= cx1_ || cy0_ >= cy1_) {
        return;
    }
    if (!Usable(a.x) || !Usable(a.y) || !Usable(b.x) || !Usable(b.y)) {
        return;
    }
    int64_t x0 = static_cast<int64_t>(std::floor(a.x + 0.5)),
            y0 = static_cast<int64_t>(std::floor(a.y + 0.5));
    int64_t x1 = static_cast<int64_t>(std::floor(b.x + 0.5)),
            y1 = static_cast<int64_t>(std::floor(b.y + 0.5));
    int64_t dx = x1 - x0, dy = y1 - y0;
    int64_t steps = std::max(std::llabs(dx), std::llabs(dy));
    int64_t count = lastPixel ? steps + 1 : steps;
    bool linear[2] = {cfg_.stage[0].linearMag, cfg_.stage[1].linearMag};
    for (int64_t i = 0; i < count; ++i) {
        double t = steps ? double(i) / double(steps) : 0.0;
        int64_t px = x0 + static_cast<int64_t>(std::floor(dx * t + 0.5));
        int64_t py = y0 + static_cast<int64_t>(std::floor(dy * t + 0.5));
        if (px < cx0_ || px >= cx1_ || py < cy0_ || py >= cy1_) {
            continue;
        }
        uint32_t dif = a.diffuse, spec = a.specular;
        if (!cfg_.flat && (a.diffuse != b.diffuse || a.specular != b.specular)) {
            dif = LerpColor(a.diffuse, b.diffuse, t);
            spec = LerpColor(a.specular, b.specular, t);
        }
        uint32_t tx[2] = {dif, dif};
        for (int s = 0; s < kStageCount; ++s) {
            const Stage& st = cfg_.stage[s];
            if (!st.usesTexture) {
                continue;
            }
            int set = st.coordSet;
            double u = a.uv[set][0] + (b.uv[set][0] - a.uv[set][0]) * t;
            double w = a.uv[set][1] + (b.uv[set][1] - a.uv[set][1]) * t;
            tx[s]
                = Sample(st, TexFixed(u * st.tex.width - 0.5), TexFixed(w * st.tex.height - 0.5), linear[s]);
        }
        uint32_t out;
        if (ShadePixel(cfg_, dif, spec, tx[0], tx[1], out)) {
            uint32_t* p = target_.pixels + static_cast<std::ptrdiff_t>(py) * target_.pitch + px;
            *p = BlendPixel(cfg_, out, *p);
        }
    }
}

} // namespace gfx::soft
