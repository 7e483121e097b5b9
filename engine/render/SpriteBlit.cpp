/*
 * Turns sprite draws into textured strips of four vertices. Rectangle calls build a Blit in
 * Prepare, which trims destination, source, layer coordinates and corner colours together and
 * applies the animation frame; Draw then sends one quad for each atlas piece the source touches.
 * Draw relies on Prepare having succeeded, because it divides by the sizes left after clipping.
 * grDrawQuad takes its own path for free corner positions: it does no clipping and finds each
 * piece's share through parameters along the quad's edges. Both paths stop at the first piece
 * without a page and end in EmitStrip, which fills the vertex ring.
 */
#include "engine/render/SpriteBlit.h"

#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/render/TexturePage.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr RenderMode kPlainMode = 0x1E010202;
constexpr uint32_t kWhite = 0xFFFFFFFF;

uint32_t Argb(PackedColor c)
{
    return c.Argb();
}

// Corner colours in the order top-left, top-right, bottom-right, bottom-left.
struct Corners {
    uint32_t diffuse[4];
    uint32_t specular[4];

    static Corners Single(uint32_t colour) { return {{colour, colour, colour, colour}, {0, 0, 0, 0}}; }
    // A uniform colour lets the callers skip the per-corner interpolation.
    bool DiffuseUniform() const
    {
        return diffuse[0] == diffuse[1] && diffuse[1] == diffuse[2] && diffuse[2] == diffuse[3];
    }
    bool SpecularUniform() const
    {
        return specular[0] == specular[1] && specular[1] == specular[2] && specular[2] == specular[3];
    }
};

uint32_t Lerp(uint32_t from, uint32_t to, float t)
{
    if (from == to) {
        return from;
    }
    // The weight becomes a whole number of 256ths. From 0 to 255 at t = 0.5, n is 128 and the
    // channel is (128 * 255) >> 8 = 127; at t = 1, n is 256 and the target is hit exactly.
    const int n = int(std::nearbyint(t * 256.0f));
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const int a = int((from >> shift) & 0xFF);
        const int b = int((to >> shift) & 0xFF);
        const int v = a + ((n * (b - a)) >> 8);
        out |= uint32_t(v & 0xFF) << shift;
    }
    return out;
}

// One colour at (fx, fy) of a rectangle with these corners, each channel to the nearest integer.
uint32_t Bilinear(const uint32_t corner[4], float fx, float fy)
{
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const float tl = float((corner[0] >> shift) & 0xFF);
        const float tr = float((corner[1] >> shift) & 0xFF);
        const float br = float((corner[2] >> shift) & 0xFF);
        const float bl = float((corner[3] >> shift) & 0xFF);
        const float top = tl + (tr - tl) * fx;
        const float bottom = bl + (br - bl) * fx;
        const int v = int(std::nearbyint(top + (bottom - top) * fy));
        // The clamp keeps a channel that float rounding pushed out of range from spilling into its
        // neighbour's bits.
        out |= uint32_t(std::clamp(v, 0, 255)) << shift;
    }
    return out;
}

// The destination and source of one draw after clipping.
struct Blit {
    float x, y, w, h; // destination, w and h positive
    bool mirrorX, mirrorY;
    float sx, sy, sw, sh; // source texels in the sprite's whole image (frame applied)
    Corners colours;
    bool layered;
    float tx, ty, tw, th; // stage-1 coordinates over the destination
};

// Steps shared by every rectangle member: the early outs, the clipping with its colour steps and the
// frame. False when nothing is to be drawn.
bool Prepare(const CSprite* sprite, float x, float y, float w, float h, int sx, int sy, int sw, int sh,
    const Corners& colours, int time, Blit& b)
{
    if (!sprite || !grIsSceneOpen() || w == 0 || h == 0) {
        return false;
    }
    // A negative size mirrors the image in place and does not extend it the other way: x = 10 with
    // w = -20 covers 10 to 30, flipped.
    b.mirrorX = w < 0;
    b.mirrorY = h < 0;
    b.x = x;
    b.y = y;
    b.w = std::fabs(w);
    b.h = std::fabs(h);
    const GrClipRect clip = grGetClipRect();
    const float left = float(clip.left), top = float(clip.top), right = float(clip.right),
                bottom = float(clip.bottom);
    // Rectangles wholly outside leave here, so the cuts below deal only with ones that overlap the
    // clip area.
    if (b.x + b.w <= left || b.x >= right || b.y + b.h <= top || b.y >= bottom) {
        return false;
    }
    // The source must lie within a single frame; one that reaches outside is refused, not trimmed.
    // This is tested before the frame offset is added, so sy counts from the top of a frame.
    if (sx < 0 || sx + sw > sprite->width || sy < 0 || sy + sh > sprite->frameHeight) {
        return false;
    }
    b.sx = float(sx);
    b.sy = float(sy);
    b.sw = float(sw);
    b.sh = float(sh);
    b.colours = colours;
    uint32_t* d = b.colours.diffuse;
    uint32_t* s = b.colours.specular;
    // Moves the two corners of a cut edge towards the opposite edge by the fraction cut off, so
    // the gradient over the remaining area looks as it did before clipping.
    auto moveCorners = [&](int a1, int to1, int a2, int to2, float t) {
        d[a1] = Lerp(d[a1], d[to1], t);
        d[a2] = Lerp(d[a2], d[to2], t);
        s[a1] = Lerp(s[a1], s[to1], t);
        s[a2] = Lerp(s[a2], s[to2], t);
    };
    // With x = -10, w = 40 and a clip edge at 0, the cut is 10 and t = 0.25; a source of 32 texels
    // then starts 8 further in and keeps 24.
    if (b.x < left) {
        const float cut = left - b.x;
        const float t = cut / b.w;
        // When mirrored, the left edge shows the far end of the source, so the start stays and
        // only the length shrinks. The start has to move before the length changes, since both use
        // the old length.
        if (!b.mirrorX) {
            b.sx += t * b.sw;
        }
        b.sw -= t * b.sw;
        // The layer is not mirrored with the sprite, so its start advances in either case.
        b.tx += t * b.tw;
        b.tw -= t * b.tw;
        b.w -= cut;
        b.x = left;
        moveCorners(0, 1, 3, 2, t);
    }
    if (b.y < top) {
        const float cut = top - b.y;
        const float t = cut / b.h;
        if (!b.mirrorY) {
            b.sy += t * b.sh;
        }
        b.sh -= t * b.sh;
        b.ty += t * b.th;
        b.th -= t * b.th;
        b.h -= cut;
        b.y = top;
        moveCorners(0, 3, 1, 2, t);
    }
    // The width here may already be shortened by the left cut; source and colours were shortened
    // with it, so the fraction still fits all of them.
    if (b.x + b.w > right) {
        const float cut = b.x + b.w - right;
        const float t = cut / b.w;
        // Reversed from the left edge: here the mirrored image is the one that loses the beginning
        // of its source. The layer keeps its start and only becomes shorter.
        if (b.mirrorX) {
            b.sx += t * b.sw;
        }
        b.sw -= t * b.sw;
        b.tw -= t * b.tw;
        b.w -= cut;
        moveCorners(1, 0, 2, 3, t);
    }
    if (b.y + b.h > bottom) {
        const float cut = b.y + b.h - bottom;
        const float t = cut / b.h;
        if (b.mirrorY) {
            b.sy += t * b.sh;
        }
        b.sh -= t * b.sh;
        b.th -= t * b.th;
        b.h -= cut;
        moveCorners(3, 0, 2, 1, t);
    }
    if (b.w <= 0 || b.h <= 0) {
        return false;
    }
    // Frames are stacked downwards, so frame 2 of height 32 lies 64 texels lower in the strip.
    b.sy += float(grAnimFrame(sprite, time) * sprite->frameHeight);
    return true;
}

// Texel range [s0, s1) of one axis as texture coordinates of a piece: pulled inward by half a texel
// times (1 - source / destination) when magnified, exchanged when mirrored.
void AxisCoords(float s0, float s1, float scaleSource, float scaleDest, bool mirrored, float pagePos,
    float pieceSource, float& out0, float& out1)
{
    // Enlarging 16 texels to 64 pixels gives an inset of (1 - 0.25) * 0.5 = 0.375 texel at each
    // end, which holds filtered samples at the border away from neighbouring texels in the page.
    // At equal size or when shrinking, nothing moves.
    if (scaleSource < scaleDest) {
        const float inset = (1.0f - scaleSource / scaleDest) * 0.5f;
        s0 += inset;
        s1 -= inset;
    }
    // Subtracting the piece's place in the image and adding its place in the page turns image
    // texels into page texels; the division makes them texture coordinates.
    out0 = (pagePos + s0 - pieceSource) / float(kPageSize);
    out1 = (pagePos + s1 - pieceSource) / float(kPageSize);
    if (mirrored) {
        std::swap(out0, out1);
    }
}

struct QuadCorner {
    float x, y, u, v, u2, v2;
    uint32_t diffuse, specular;
};

// Writes a strip of four corners (top-left, bottom-left, top-right, bottom-right) into the ring.
void EmitStrip(int ring, gfx::Texture* texture0, gfx::Texture* texture1, const QuadCorner (&c)[4])
{
    void* memory = grLockVertices(ring, 4, texture0, texture1);
    // Without vertex memory this strip is dropped and nothing is submitted.
    if (!memory) {
        return;
    }
    // The two rings hold different vertex types, so the memory must be written as the type of the
    // ring it was locked from.
    if (ring == GR_RING_DUAL) {
        auto* v = static_cast<GrVertex2*>(memory);
        for (int i = 0; i < 4; ++i) {
            // Positions move half a pixel up and left, the usual shift that lines texels up with
            // pixels when pixel centres lie on whole coordinates.
            v[i] = {c[i].x - 0.5f, c[i].y - 0.5f, 0.5f, 0.5f, c[i].diffuse, c[i].specular, c[i].u, c[i].v,
                c[i].u2, c[i].v2};
        }
    } else {
        auto* v = static_cast<GrVertex*>(memory);
        for (int i = 0; i < 4; ++i) {
            v[i] = {c[i].x - 0.5f, c[i].y - 0.5f, 0.5f, 0.5f, c[i].diffuse, c[i].specular, c[i].u, c[i].v};
        }
    }
    // The count is in triangles: a strip of four vertices makes two.
    grDrawVertices(ring, 2, gfx::PrimitiveType::TriangleStrip);
}

// Draws one destination rectangle [x0, x1) x [y0, y1) of the clipped blit showing source texels
// [s.. ) of one piece.
void EmitPart(const Blit& b, const SpritePiece& piece, float x0, float x1, float y0, float y1, float su0,
    float su1, float sv0, float sv1, int ring, gfx::Texture* texture1)
{
    float u0, u1, v0, v1;
    // The scale comes from the whole blit, not from this part, so each piece is inset by the same
    // amount however small its share.
    AxisCoords(su0, su1, b.sw, b.w, b.mirrorX, piece.pageX, piece.sourceX, u0, u1);
    AxisCoords(sv0, sv1, b.sh, b.h, b.mirrorY, piece.pageY, piece.sourceY, v0, v1);
    // Positions as fractions of the clipped rectangle: parts that share an edge compute the same
    // colours and layer coordinates there, so no seam shows in a gradient.
    const float fx0 = (x0 - b.x) / b.w, fx1 = (x1 - b.x) / b.w;
    const float fy0 = (y0 - b.y) / b.h, fy1 = (y1 - b.y) / b.h;
    auto diffuse = [&](float fx, float fy) {
        return b.colours.DiffuseUniform() ? b.colours.diffuse[0] : Bilinear(b.colours.diffuse, fx, fy);
    };
    auto specular = [&](float fx, float fy) {
        return b.colours.SpecularUniform() ? b.colours.specular[0] : Bilinear(b.colours.specular, fx, fy);
    };
    const float tu0 = b.tx + fx0 * b.tw, tu1 = b.tx + fx1 * b.tw;
    const float tv0 = b.ty + fy0 * b.th, tv1 = b.ty + fy1 * b.th;
    const QuadCorner corners[4] = {
        {x0, y0, u0, v0, tu0, tv0, diffuse(fx0, fy0), specular(fx0, fy0)},
        {x0, y1, u0, v1, tu0, tv1, diffuse(fx0, fy1), specular(fx0, fy1)},
        {x1, y0, u1, v0, tu1, tv0, diffuse(fx1, fy0), specular(fx1, fy0)},
        {x1, y1, u1, v1, tu1, tv1, diffuse(fx1, fy1), specular(fx1, fy1)},
    };
    EmitStrip(ring, piece.page->texture.Get(), texture1, corners);
}

// The destination span of source texels [s0, s1) on one axis.
void MapToDest(float s0, float s1, float origin, float size, float source, float sourceSize, bool mirrored,
    float& d0, float& d1)
{
    // With 64 texels drawn 128 wide at 10, texels 0 to 32 cover 10 to 74, or 74 to 138 when
    // mirrored. The mirrored case takes the ends in exchanged order so that d0 stays below d1.
    const float scale = size / sourceSize;
    if (mirrored) {
        d0 = origin + size - (s1 - source) * scale;
        d1 = origin + size - (s0 - source) * scale;
    } else {
        d0 = origin + (s0 - source) * scale;
        d1 = origin + (s1 - source) * scale;
    }
}

void Draw(RenderMode mode, const CSprite* sprite, const Blit& b, bool snap, const CTexture* layer)
{
    const int ring = layer ? GR_RING_DUAL : GR_RING_SINGLE;
    gfx::Texture* texture1 = layer ? layer->texture.Get() : nullptr;
    const SpritePiece& first = sprite->pieces[0];
    // A sprite whose first piece has no page has nothing in the atlas, so not even the render mode
    // is changed.
    if (!first.page) {
        return;
    }
    grSetRenderMode(mode, ring);
    // A single piece holds all of the source, so no intersection is needed and the float edges are
    // used without snapping.
    if (!sprite->pieces[1].page) {
        // One piece: the whole clipped rectangle as one quad, corners as given.
        float u0, u1, v0, v1;
        AxisCoords(b.sx, b.sx + b.sw, b.sw, b.w, b.mirrorX, first.pageX, first.sourceX, u0, u1);
        AxisCoords(b.sy, b.sy + b.sh, b.sh, b.h, b.mirrorY, first.pageY, first.sourceY, v0, v1);
        const uint32_t* d = b.colours.diffuse;
        const uint32_t* s = b.colours.specular;
        const QuadCorner corners[4] = {
            {b.x, b.y, u0, v0, b.tx, b.ty, d[0], s[0]},
            {b.x, b.y + b.h, u0, v1, b.tx, b.ty + b.th, d[3], s[3]},
            {b.x + b.w, b.y, u1, v0, b.tx + b.tw, b.ty, d[1], s[1]},
            {b.x + b.w, b.y + b.h, u1, v1, b.tx + b.tw, b.ty + b.th, d[2], s[2]},
        };
        EmitStrip(ring, first.page->texture.Get(), texture1, corners);
        return;
    }
    for (const SpritePiece& piece : sprite->pieces) {
        if (!piece.page) {
            break;
        }
        // The part of the wanted source that this piece holds; pieces that hold none of it, such
        // as those of other frames, are skipped.
        const float su0 = std::max(b.sx, float(piece.sourceX));
        const float su1 = std::min(b.sx + b.sw, float(piece.sourceX + piece.width));
        const float sv0 = std::max(b.sy, float(piece.sourceY));
        const float sv1 = std::min(b.sy + b.sh, float(piece.sourceY + piece.height));
        if (su1 <= su0 || sv1 <= sv0) {
            continue;
        }
        float x0, x1, y0, y1;
        MapToDest(su0, su1, b.x, b.w, b.sx, b.sw, b.mirrorX, x0, x1);
        MapToDest(sv0, sv1, b.y, b.h, b.sy, b.sh, b.mirrorY, y0, y1);
        // Neighbouring pieces compute the same position for their common edge, so rounding sends
        // both to the same pixel and leaves neither gap nor overlap.
        if (snap) {
            x0 = std::nearbyint(x0);
            x1 = std::nearbyint(x1);
            y0 = std::nearbyint(y0);
            y1 = std::nearbyint(y1);
        }
        // Rounding can shrink a narrow part to nothing, for example 3.1 to 3.4, which both become
        // 3.
        if (x1 <= x0 || y1 <= y0) {
            continue;
        }
        EmitPart(b, piece, x0, x1, y0, y1, su0, su1, sv0, sv1, ring, texture1);
    }
}

void DrawRect(RenderMode mode, int x, int y, int w, int h, const CSprite* sprite, int sx, int sy, int sw,
    int sh, uint32_t colour, int time)
{
    // Zeroed because Prepare adjusts the layer coordinates without setting them first; at zero
    // they stay zero.
    Blit b{};
    if (Prepare(sprite, float(x), float(y), float(w), float(h), sx, sy, sw, sh, Corners::Single(colour), time,
            b)) {
        Draw(mode, sprite, b, true, nullptr);
    }
}

// A null diffuse array means white and a null specular array means zero. The arrays follow the
// corner order of Corners.
Corners FromArrays(const PackedColor diffuse[4], const PackedColor specular[4])
{
    Corners c{};
    for (int i = 0; i < 4; ++i) {
        c.diffuse[i] = diffuse ? Argb(diffuse[i]) : kWhite;
        c.specular[i] = specular ? Argb(specular[i]) : 0;
    }
    return c;
}

} // namespace

PackedColor PackedColorLerp(PackedColor from, PackedColor to, float t)
{
    // Shares the 8-bit steps used for clipping, alpha included, so t is rounded to 256ths here
    // too.
    return PackedColor::FromArgb(Lerp(Argb(from), Argb(to), t));
}

void grDrawSprite(int x, int y, const CSprite* sprite, int time)
{
    // Tested here although Prepare does so as well, because the sprite's size is read for the
    // arguments.
    if (sprite) {
        DrawRect(kPlainMode, x, y, sprite->width, sprite->frameHeight, sprite, 0, 0, sprite->width,
            sprite->frameHeight, kWhite, time);
    }
}

void grDrawGlyph(int x, int y, int w, int h, const CSprite* sprite, int sx, int sy, int time)
{
    // Source and destination have the same size, so texels are not scaled; the magnitudes keep the
    // source positive when a negative size asks for mirroring.
    DrawRect(kPlainMode, x, y, w, h, sprite, sx, sy, std::abs(w), std::abs(h), kWhite, time);
}

void grDrawSpriteScaled(
    int x, int y, int w, int h, const CSprite* sprite, int sx, int sy, int sw, int sh, int time)
{
    DrawRect(kPlainMode, x, y, w, h, sprite, sx, sy, sw, sh, kWhite, time);
}

void grDrawSpriteColor(RenderMode mode, int x, int y, const CSprite* sprite, PackedColor color, int time)
{
    if (sprite) {
        DrawRect(mode, x, y, sprite->width, sprite->frameHeight, sprite, 0, 0, sprite->width,
            sprite->frameHeight, Argb(color), time);
    }
}

void grDrawSpritePart(RenderMode mode, int x, int y, int w, int h, const CSprite* sprite, int sx, int sy,
    PackedColor color, int time)
{
    DrawRect(mode, x, y, w, h, sprite, sx, sy, std::abs(w), std::abs(h), Argb(color), time);
}

void grDrawSpriteRect(RenderMode mode, int x, int y, int w, int h, const CSprite* sprite, int sx, int sy,
    int sw, int sh, PackedColor color, int time)
{
    DrawRect(mode, x, y, w, h, sprite, sx, sy, sw, sh, Argb(color), time);
}

void grDrawSpriteGradient(RenderMode mode, float x, float y, float w, float h, const CSprite* sprite, int sx,
    int sy, int sw, int sh, const PackedColor diffuse[4], const PackedColor specular[4], int time)
{
    // The magnitude is tested so that mirrored sizes pass; anything under one pixel in either
    // direction is not drawn.
    if (std::fabs(w) < 1.0f || std::fabs(h) < 1.0f) {
        return;
    }
    Blit b{};
    if (Prepare(sprite, x, y, w, h, sx, sy, sw, sh, FromArrays(diffuse, specular), time, b)) {
        Draw(mode, sprite, b, false, nullptr);
    }
}

void grDrawSpriteLayered(RenderMode mode, float x, float y, float w, float h, const CSprite* sprite, int sx,
    int sy, int sw, int sh, const CTexture* texture, float tx, float ty, float tw, float th,
    const PackedColor diffuse[4], const PackedColor specular[4], int time)
{
    if (!texture) {
        return;
    }
    Blit b{};
    // The layer rectangle must be filled in before Prepare, which trims it along with the
    // destination.
    b.layered = true;
    b.tx = tx;
    b.ty = ty;
    b.tw = tw;
    b.th = th;
    if (Prepare(sprite, x, y, w, h, sx, sy, sw, sh, FromArrays(diffuse, specular), time, b)) {
        Draw(mode, sprite, b, false, texture);
    }
}

namespace {

// Bilinear point of the quad at (a, b): corner 0 at (0, 0), 1 at (1, 0), 2 at (1, 1), 3 at (0, 1).
float Mix(const float value[4], float a, float b)
{
    return (1 - a) * (1 - b) * value[0] + a * (1 - b) * value[1] + a * b * value[2] + (1 - a) * b * value[3];
}

// The interval of the edge parameter in [0, 1] whose texel coordinate c0 + p (c1 - c0) falls into
// [lo, hi); false when none does.
bool EdgeInterval(float c0, float c1, float lo, float hi, float& p0, float& p1)
{
    // A coordinate that does not change along the edge puts the whole edge inside or outside. The
    // upper bound is excluded, so a value on the border of two pieces belongs to just one of them.
    if (c1 == c0) {
        p0 = 0;
        p1 = 1;
        return c0 >= lo && c0 < hi;
    }
    // For an edge from 0 to 512 and a piece holding 256 to 512 this gives 0.5 to 1. An edge
    // running from 512 to 0 yields the bounds in falling order, hence the exchange.
    float a = (lo - c0) / (c1 - c0);
    float b = (hi - c0) / (c1 - c0);
    if (a > b) {
        std::swap(a, b);
    }
    p0 = std::max(a, 0.0f);
    p1 = std::min(b, 1.0f);
    // Pieces that only touch the edge's range at one point give an empty interval and are left
    // out.
    return p1 > p0;
}

} // namespace

void grDrawQuad(RenderMode mode, const float points[8], const CSprite* sprite, const float texturePoints[8],
    const PackedColor diffuse[4], const PackedColor specular[4], int time)
{
    // The page test comes before any state is set, so a sprite without atlas space costs nothing.
    if (!sprite || !points || !texturePoints || !grIsSceneOpen() || !sprite->pieces[0].page) {
        return;
    }
    const Corners colours = FromArrays(diffuse, specular);
    const float frameOffset = float(grAnimFrame(sprite, time) * sprite->frameHeight);
    float px[4], py[4], tu[4], tv[4];
    for (int i = 0; i < 4; ++i) {
        px[i] = points[i * 2];
        py[i] = points[i * 2 + 1];
        tu[i] = texturePoints[i * 2];
        // Texture points are given in texels of one frame; the offset moves all four to the
        // current frame.
        tv[i] = texturePoints[i * 2 + 1] + frameOffset;
    }
    grSetRenderMode(mode, GR_RING_SINGLE);
    // Strip order 0, 1, 3, 2 of the corners at these edge parameters.
    auto emit = [&](const SpritePiece& piece, float a0, float a1, float b0, float b1) {
        // The sub-quad's corners in the usual order: the first parameter runs from corner 0 to 1,
        // the second from corner 0 to 3.
        const float as[4] = {a0, a1, a1, a0};
        const float bs[4] = {b0, b0, b1, b1};
        QuadCorner c[4];
        const int order[4] = {0, 1, 3, 2};
        for (int k = 0; k < 4; ++k) {
            const int i = order[k];
            const float a = as[i], b = bs[i];
            // Texture point and position are mixed with the same weights, so each piece's texels
            // stay where they would lie on the undivided quad.
            const float u = Mix(tu, a, b), v = Mix(tv, a, b);
            c[k].x = Mix(px, a, b);
            c[k].y = Mix(py, a, b);
            // Mapped into the page as for rectangles, but without the half-texel inset.
            c[k].u = (float(piece.pageX) + u - float(piece.sourceX)) / float(kPageSize);
            c[k].v = (float(piece.pageY) + v - float(piece.sourceY)) / float(kPageSize);
            c[k].u2 = c[k].v2 = 0;
            c[k].diffuse = colours.DiffuseUniform() ? colours.diffuse[0] : Bilinear(colours.diffuse, a, b);
            c[k].specular
                = colours.SpecularUniform() ? colours.specular[0] : Bilinear(colours.specular, a, b);
        }
        EmitStrip(GR_RING_SINGLE, piece.page->texture.Get(), nullptr, c);
    };
    if (!sprite->pieces[1].page) {
        // The full parameter range reproduces the four given corners exactly.
        emit(sprite->pieces[0], 0, 1, 0, 1);
        return;
    }
    // Several pieces: the texture runs along the edge 0 -> 1 in u and along 0 -> 3 in v; each piece
    // takes the part of the quad whose texels fall on it.
    for (const SpritePiece& piece : sprite->pieces) {
        if (!piece.page) {
            break;
        }
        float a0, a1, b0, b1;
        // Only corners 0, 1 and 3 decide which part falls on a piece, which fits texture points
        // that form an upright rectangle. With u from 0 to 300, a first piece 256 wide takes 0 to
        // about 0.853 and the next one the rest.
        if (!EdgeInterval(tu[0], tu[1], piece.sourceX, float(piece.sourceX + piece.width), a0, a1)
            || !EdgeInterval(tv[0], tv[3], piece.sourceY, float(piece.sourceY + piece.height), b0, b1)) {
            continue;
        }
        emit(piece, a0, a1, b0, b1);
    }
}
