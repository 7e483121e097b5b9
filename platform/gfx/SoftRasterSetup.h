#pragma once

// The rasterizer's setup of what it draws: vertices oriented and snapped to the sub-pixel grid, the
// planes of their colours and texture coordinates, the edges and the outlines of quads. Every drawing
// path sets up from these, so that all of them give the general path's bytes.

#include "platform/gfx/SoftPixel.h"
#include "platform/gfx/SoftRaster.h"
#include "platform/gfx/SoftRasterMath.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace gfx::soft::setup {

// Vertices beyond this many pixels from the origin are not drawn (keeps the fixed-point edge
// arithmetic inside 64 bits).
constexpr double kMaxCoord = 1 << 20;
inline bool Usable(float v)
{
    return std::isfinite(v) && std::fabs(v) < kMaxCoord;
}

inline bool IsPow2(int n)
{
    return n > 0 && (n & (n - 1)) == 0;
}

inline int64_t TexFixed(double texel)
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

inline uint32_t Channel(uint32_t c, int shift)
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
inline bool OrientSnapped(const Vertex* const v[3], const int64_t x[3], const int64_t y[3], Oriented& o)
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

inline bool Orient(const Vertex& a, const Vertex& b, const Vertex& c, Oriented& o)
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
inline Setup SetupCorners(const Oriented& o)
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

inline Setup MakeSetup(const Oriented& o)
{
    Setup su = SetupCorners(o);
    su.invArea = 1.0 / ((su.x1 - su.x0) * (su.y2 - su.y0) - (su.x2 - su.x0) * (su.y1 - su.y0));
    return su;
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

inline void MakeColorPlanes(const Oriented& o, const Setup& su, int channels, ColorPlanes& p)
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

inline TexPlane MakeTexPlane(const Plane& pl, int64_t x0, int64_t y0)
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
inline bool StageTexPlanes(const Rasterizer::Stage& st, const Oriented& o, const Setup& su, TexPlane tp[2])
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

inline bool SamePlane(const TexPlane& a, const TexPlane& b)
{
    return a.r0 == b.r0 && a.dx == b.dx && a.dy == b.dy;
}

// A directed edge from (px, py) by (dx, dy) in sub-pixel units, its inner side on the left of the
// direction: a pixel is inside when the edge function dx (256 y - py) - dy (256 x - px) is at least
// bias (0 for top and left edges, 1 for the others: the top-left fill rule).
struct Edge {
    int64_t dx, dy, px, py, bias;
};

inline Edge MakeEdge(int64_t x0, int64_t y0, int64_t x1, int64_t y1)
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

} // namespace gfx::soft::setup
