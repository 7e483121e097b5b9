/*
 * Turns a pixel's colours and texels into the word stored in the target. Sample fetches a texel by
 * the stage's addressing and filter, ShadePixel takes it with the diffuse and specular colours
 * through up to two stages and the alpha test, and BlendPixel combines the result with the
 * target's pixel. PrepareBlend has to set blendKind before any blending, because the blend
 * functions choose their formula by it. BlendRowConst and CopyRow do the same for whole rows, with
 * shortcuts that give equal bytes as long as the target's alpha is 255. No state is kept from one
 * pixel to the next.
 */
#pragma once

// Per-pixel arithmetic of the software rasterizer, shared by its general path and its fast paths so
// that both give the same bytes. Colours are packed ARGB, 8 bits a channel.

#include "platform/gfx/SoftRaster.h"

#include <cstdint>

namespace gfx::soft {

// The first four have formulas of their own and can have row kernels; kBlendGeneric has none and
// is worked out channel by channel from the two factors.
enum BlendKind { kBlendNone, kBlendAlpha, kBlendAddAlpha, kBlendAddOne, kBlendGeneric };

// round(v / 255) for v in 0..65025.
inline uint32_t Div255(uint32_t v)
{
    // Exact without a division: 127 becomes 255 and gives 0, while 128 becomes 256, then 257 with
    // its own high byte added, and gives 1.
    v += 128;
    return (v + (v >> 8)) >> 8;
}

// round(lane * f / 255) for the two 8-bit lanes at bits 0-7 and 16-23, f in 0..255.
inline uint32_t MulLanes(uint32_t lanes, uint32_t f)
{
    // Adds 128 to both lanes at once, as Div255 does. A lane reaches at most 65025 + 128 = 65153,
    // so the lower one cannot carry into the upper.
    uint32_t t = lanes * f + 0x00800080u;
    return ((t + ((t >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
}

// The shifted word is masked to green alone, so the top byte of the result is 0 and callers can OR
// in an alpha of their own.
inline uint32_t ScaleRgb(uint32_t c, uint32_t f)
{
    return MulLanes(c & 0x00FF00FFu, f) | (MulLanes((c >> 8) & 0xFFu, f) << 8);
}

inline uint32_t ScaleArgb(uint32_t c, uint32_t f)
{
    return MulLanes(c & 0x00FF00FFu, f) | (MulLanes((c >> 8) & 0x00FF00FFu, f) << 8);
}

// Per-lane saturating add of two lane pairs (lanes 0-7 and 16-23).
inline uint32_t AddSatLanes(uint32_t x, uint32_t y)
{
    uint32_t s = x + y;
    // A lane that overflowed has its ninth bit set, and subtracting that bit shifted down by 8
    // makes 0xFF of it. 200 + 100 = 0x12C has carry 0x100, which turns into 0xFF and fills the
    // lane to 255.
    uint32_t carry = s & 0x01000100u;
    return (s | (carry - (carry >> 8))) & 0x00FF00FFu;
}

// The alpha of both inputs is ignored and comes out 0, so ShadePixel can put the old alpha back
// after adding specular.
inline uint32_t AddSatRgb(uint32_t x, uint32_t y)
{
    return AddSatLanes(x & 0x00FF00FFu, y & 0x00FF00FFu)
        | (AddSatLanes((x >> 8) & 0xFFu, (y >> 8) & 0xFFu) << 8);
}

inline uint32_t AddSatArgb(uint32_t x, uint32_t y)
{
    return AddSatLanes(x & 0x00FF00FFu, y & 0x00FF00FFu)
        | (AddSatLanes((x >> 8) & 0x00FF00FFu, (y >> 8) & 0x00FF00FFu) << 8);
}

// 255 is neutral here: Div255(x * 255) is x again, so white leaves the other colour unchanged.
inline uint32_t ModulateRgb(uint32_t x, uint32_t y)
{
    uint32_t r = Div255(((x >> 16) & 0xFF) * ((y >> 16) & 0xFF));
    uint32_t g = Div255(((x >> 8) & 0xFF) * ((y >> 8) & 0xFF));
    uint32_t b = Div255((x & 0xFF) * (y & 0xFF));
    return r << 16 | g << 8 | b;
}

inline uint32_t Sat255(uint32_t v)
{
    return v > 255 ? 255 : v;
}

// The arguments may carry alpha, but the top byte of the result is 0 in every case; ShadePixel
// relies on that when it merges the alpha worked out separately.
inline uint32_t OpRgb(uint32_t op, uint32_t a1, uint32_t a2)
{
    switch (op) {
    case TOP_SELECTARG1:
        return a1 & 0xFFFFFFu;
    case TOP_SELECTARG2:
        return a2 & 0xFFFFFFu;
    case TOP_MODULATE:
        return ModulateRgb(a1, a2);
    case TOP_MODULATE2X: {
        uint32_t m = ModulateRgb(a1, a2);
        return AddSatRgb(m, m);
    }
    // Two saturating doublings equal one saturated multiplication by 4, as OpAlpha does it: 60
    // gives 120, then 240; 70 gives 140, then 255.
    case TOP_MODULATE4X: {
        uint32_t m = ModulateRgb(a1, a2);
        m = AddSatRgb(m, m);
        return AddSatRgb(m, m);
    }
    case TOP_ADD:
        return AddSatRgb(a1, a2);
    default:
        return a1 & 0xFFFFFFu;
    }
}

// Takes alphas already shifted down to 0..255, and returns the same range, so the result can be
// shifted into the top byte without losing bits.
inline uint32_t OpAlpha(uint32_t op, uint32_t a1, uint32_t a2)
{
    switch (op) {
    case TOP_SELECTARG1:
        return a1;
    case TOP_SELECTARG2:
        return a2;
    case TOP_MODULATE:
        return Div255(a1 * a2);
    case TOP_MODULATE2X:
        return Sat255(2 * Div255(a1 * a2));
    case TOP_MODULATE4X:
        return Sat255(4 * Div255(a1 * a2));
    case TOP_ADD:
        return Sat255(a1 + a2);
    default:
        return a1;
    }
}

inline uint32_t SelectArg(
    const Rasterizer::Config& c, uint32_t arg, uint32_t dif, uint32_t spec, uint32_t cur, uint32_t tex)
{
    switch (arg & 0xF) {
    case TA_DIFFUSE:
        return dif;
    case TA_CURRENT:
        return cur;
    case TA_TEXTURE:
        return tex;
    case TA_TFACTOR:
        return c.tfactor;
    case TA_SPECULAR:
        return spec;
    default:
        return dif;
    }
}

inline bool AlphaPasses(uint32_t func, uint32_t a, uint32_t ref)
{
    switch (func) {
    case CMP_NEVER:
        return false;
    case CMP_LESS:
        return a < ref;
    case CMP_EQUAL:
        return a == ref;
    case CMP_LESSEQUAL:
        return a <= ref;
    case CMP_GREATER:
        return a > ref;
    case CMP_NOTEQUAL:
        return a != ref;
    case CMP_GREATEREQUAL:
        return a >= ref;
    default:
        return true;
    }
}

// The texture stages, specular add and alpha test for one pixel. t0 and t1 are the stages'
// texels (the diffuse colour for a stage without a bound texture). False: the pixel is discarded.
inline bool ShadePixel(
    const Rasterizer::Config& c, uint32_t dif, uint32_t spec, uint32_t t0, uint32_t t1, uint32_t& out)
{
    uint32_t cur = dif;
    const Rasterizer::Stage& s0 = c.stage[0];
    uint32_t alpha;
    // Stage 0's alpha operation is applied even when activeStages is 0, so a disabled colour
    // operation does not by itself switch it off.
    if (s0.alphaOp == TOP_DISABLE) {
        alpha = dif >> 24;
    } else {
        // No stage comes before this one, so the diffuse colour is also passed as the current
        // colour. An unbound texture that DecodeStage turned into TA_CURRENT therefore gives
        // diffuse.
        alpha = OpAlpha(s0.alphaOp, SelectArg(c, s0.alphaArg1, dif, spec, dif, t0) >> 24,
            SelectArg(c, s0.alphaArg2, dif, spec, dif, t0) >> 24);
    }
    uint32_t rgb = dif & 0xFFFFFFu;
    if (c.activeStages >= 1) {
        rgb = OpRgb(s0.colorOp, SelectArg(c, s0.colorArg1, dif, spec, dif, t0),
            SelectArg(c, s0.colorArg2, dif, spec, dif, t0));
    }
    cur = alpha << 24 | rgb;
    if (c.activeStages >= 2) {
        const Rasterizer::Stage& s1 = c.stage[1];
        uint32_t rgb1 = OpRgb(s1.colorOp, SelectArg(c, s1.colorArg1, dif, spec, cur, t1),
            SelectArg(c, s1.colorArg2, dif, spec, cur, t1));
        // Worked out before cur is overwritten, since stage 1's colour and alpha must both read
        // stage 0's result. A disabled alpha operation keeps stage 0's alpha.
        uint32_t a1 = s1.alphaOp == TOP_DISABLE
            ? (cur >> 24)
            : OpAlpha(s1.alphaOp, SelectArg(c, s1.alphaArg1, dif, spec, cur, t1) >> 24,
                SelectArg(c, s1.alphaArg2, dif, spec, cur, t1) >> 24);
        cur = a1 << 24 | rgb1;
    }
    if (c.specular) {
        // Specular is added after the stages and to colour only, so it changes neither the alpha
        // test nor the blend's source alpha.
        cur = (cur & 0xFF000000u) | AddSatRgb(cur, spec);
    }
    if (c.alphaTest && !AlphaPasses(c.alphaFunc, cur >> 24, c.alphaRef)) {
        // out is left unwritten here, so a caller may read it only after a true result.
        return false;
    }
    out = cur;
    return true;
}

// Begin calls this once for each state it decodes; a change to blend, srcBlend or dstBlend
// afterwards needs another call.
inline void PrepareBlend(Rasterizer::Config& c)
{
    if (!c.blend) {
        c.blendKind = kBlendNone;
    } else if (c.srcBlend == BLEND_SRCALPHA && c.dstBlend == BLEND_INVSRCALPHA) {
        c.blendKind = kBlendAlpha;
    } else if (c.srcBlend == BLEND_SRCALPHA && c.dstBlend == BLEND_ONE) {
        c.blendKind = kBlendAddAlpha;
    } else if (c.srcBlend == BLEND_ONE && c.dstBlend == BLEND_ONE) {
        c.blendKind = kBlendAddOne;
    } else {
        c.blendKind = kBlendGeneric;
    }
}

// Works on one channel: sc and dc are that channel's source and destination values, and the result
// is 0..255 with 255 standing for one.
inline uint32_t BlendFactor(uint32_t f, uint32_t sc, uint32_t sa, uint32_t dc)
{
    switch (f) {
    case BLEND_ZERO:
        return 0;
    case BLEND_ONE:
        return 255;
    case BLEND_SRCCOLOR:
        return sc;
    case BLEND_INVSRCCOLOR:
        return 255 - sc;
    case BLEND_SRCALPHA:
        return sa;
    case BLEND_INVSRCALPHA:
        return 255 - sa;
    case BLEND_DESTALPHA: // the back buffer has no alpha: it reads as opaque
        return 255;
    case BLEND_INVDESTALPHA:
        return 0;
    case BLEND_DESTCOLOR:
        return dc;
    case BLEND_INVDESTCOLOR:
        return 255 - dc;
    default:
        return 255;
    }
}

// Writes src over dst by the blend state; the back buffer keeps alpha 255.
inline uint32_t BlendPixel(const Rasterizer::Config& c, uint32_t src, uint32_t dst)
{
    uint32_t a = src >> 24;
    switch (c.blendKind) {
    case kBlendNone:
        return src | 0xFF000000u;
    case kBlendAlpha:
        // A plain addition is enough, because the weights sum to 255: even with both channels at
        // 255 the terms are a and 255 - a, so no lane carries into the next.
        return 0xFF000000u | (ScaleRgb(src, a) + ScaleRgb(dst, 255 - a));
    case kBlendAddAlpha:
        return 0xFF000000u | AddSatRgb(ScaleRgb(src, a), dst);
    case kBlendAddOne:
        return 0xFF000000u | AddSatRgb(src, dst);
    default: {
        uint32_t out = 0xFF000000u;
        for (int sh = 0; sh <= 16; sh += 8) {
            uint32_t s = (src >> sh) & 0xFF, d = (dst >> sh) & 0xFF;
            // Each product is rounded by itself, and the sum can reach 510 when both factors are
            // one, hence the saturation below.
            uint32_t v
                = Div255(s * BlendFactor(c.srcBlend, s, a, d)) + Div255(d * BlendFactor(c.dstBlend, s, a, d));
            out |= Sat255(v) << sh;
        }
        return out;
    }
    }
}

// One source colour over a row (untextured spans with a single colour).
inline void BlendRowConst(const Rasterizer::Config& c, uint32_t* row, int n, uint32_t src)
{
    uint32_t a = src >> 24;
    switch (c.blendKind) {
    case kBlendNone: {
        uint32_t v = src | 0xFF000000u;
        for (int i = 0; i < n; ++i) {
            row[i] = v;
        }
        return;
    }
    case kBlendAlpha: {
        // With alpha 0 the source adds nothing and the row would be scaled by 255 / 255, so it can
        // stay as it is.
        if (a == 0) {
            return;
        }
        // The source's share is the same for the whole row, so only the destination is scaled per
        // pixel.
        uint32_t s = ScaleRgb(src, a);
        uint32_t ia = 255 - a;
        for (int i = 0; i < n; ++i) {
            row[i] = 0xFF000000u | (s + ScaleRgb(row[i], ia));
        }
        return;
    }
    case kBlendAddAlpha: {
        uint32_t s = ScaleRgb(src, a);
        for (int i = 0; i < n; ++i) {
            row[i] = 0xFF000000u | AddSatRgb(s, row[i]);
        }
        return;
    }
    default:
        for (int i = 0; i < n; ++i) {
            row[i] = BlendPixel(c, src, row[i]);
        }
        return;
    }
}

// A 1:1 row of texels through stage 0 with one diffuse and specular colour.
inline void CopyRow(const Rasterizer::Config& c, uint32_t* dst, const uint32_t* src, int n, uint32_t alphaOr,
    uint32_t dif, uint32_t spec)
{
    const Rasterizer::Stage& s0 = c.stage[0];
    // The shortcut needs the texel to come through the stage unchanged, so a second stage or a
    // non-zero specular colour rules it out. Only CMP_GREATER is taken because the loop tests
    // alpha as a > ref.
    bool plain = c.activeStages == 1 && s0.colorOp == TOP_SELECTARG1 && (s0.colorArg1 & 0xF) == TA_TEXTURE
        && s0.alphaOp == TOP_SELECTARG1 && (s0.alphaArg1 & 0xF) == TA_TEXTURE
        && (!c.specular || (spec & 0xFFFFFFu) == 0) && c.blendKind == kBlendAlpha
        && (!c.alphaTest || c.alphaFunc == CMP_GREATER);
    if (plain) {
        // Texture colour and alpha as they are: opaque texels are copied, clear ones skipped.
        uint32_t ref = c.alphaTest ? c.alphaRef : 0;
        for (int i = 0; i < n; ++i) {
            uint32_t t = src[i] | alphaOr;
            uint32_t a = t >> 24;
            // An opaque texel blends to itself, so it is stored without reading the target. With
            // ref at 255 not even alpha 255 is greater, and nothing is drawn.
            if (a == 255 && ref < 255) {
                dst[i] = t;
            } else if (a > ref && a != 0) {
                dst[i] = 0xFF000000u | (ScaleRgb(t, a) + ScaleRgb(dst[i], 255 - a));
            }
        }
        return;
    }
    for (int i = 0; i < n; ++i) {
        uint32_t out;
        // Stage 1 gets the diffuse colour as its texel: TryQuadFastPath, the caller, has turned
        // away quads whose second stage uses a texture.
        if (ShadePixel(c, dif, spec, src[i] | alphaOr, dif, out)) {
            dst[i] = BlendPixel(c, out, dst[i]);
        }
    }
}

inline int64_t WrapIndex(int64_t i, int n)
{
    // For a power of two the mask also wraps negative indices: -1 & 7 is 7. Otherwise % keeps the
    // sign, so -1 % 6 is -1 and needs n added to give 5.
    if ((n & (n - 1)) == 0) {
        return i & (n - 1);
    }
    int64_t m = i % n;
    return m < 0 ? m + n : m;
}

inline int64_t ClampIndex(int64_t i, int n)
{
    return i < 0 ? 0 : (i >= n ? n - 1 : i);
}

// Any x and y will do, as addressing brings them inside first, but the width and height must be
// above 0. Rows lie exactly width texels apart.
inline uint32_t Texel(const Rasterizer::Stage& s, int64_t x, int64_t y)
{
    const TextureView& t = s.tex;
    x = s.wrapU ? WrapIndex(x, t.width) : ClampIndex(x, t.width);
    y = s.wrapV ? WrapIndex(y, t.height) : ClampIndex(y, t.height);
    return t.texels[y * t.width + x] | t.alphaOr;
}

// c0 at f = 0, toward c1 as f grows to 255.
inline uint32_t LerpTexel(uint32_t c0, uint32_t c1, uint32_t f)
{
    // The weights sum to 256, so a lane stays within 255 * 256 = 65280 and equal colours come out
    // unchanged. The result is cut, not rounded: from 0 to 255 at f = 255 gives 254.
    uint32_t rb = (((c0 & 0x00FF00FFu) * (256 - f) + (c1 & 0x00FF00FFu) * f) >> 8) & 0x00FF00FFu;
    // Alpha and green were shifted down by 8 before multiplying, so their products already stand
    // in their final bytes and need only the mask.
    uint32_t ag = (((c0 >> 8) & 0x00FF00FFu) * (256 - f) + ((c1 >> 8) & 0x00FF00FFu) * f) & 0xFF00FF00u;
    return rb | ag;
}

// tu, tv: texel coordinates minus 0.5 in 16.16 (texel centres at whole numbers).
inline uint32_t Sample(const Rasterizer::Stage& s, int64_t tu, int64_t tv, bool linear)
{
    if (!linear) {
        // Adding half a texel before the shift picks the nearest centre, with a tie going to the
        // higher index.
        return Texel(s, (tu + 0x8000) >> 16, (tv + 0x8000) >> 16);
    }
    // The shift rounds down for negatives too, and the fraction stays positive: -0.25 is 0xC0 /
    // 256 past texel -1, so its pair is texels -1 and 0.
    int64_t x0 = tu >> 16, y0 = tv >> 16;
    uint32_t fx = static_cast<uint32_t>(tu >> 8) & 0xFF;
    uint32_t fy = static_cast<uint32_t>(tv >> 8) & 0xFF;
    // With both weights 0 the filter would return this texel unchanged, so the other three are not
    // read.
    if (fx == 0 && fy == 0) {
        return Texel(s, x0, y0);
    }
    const TextureView& t = s.tex;
    uint32_t c00, c10, c01, c11;
    if (x0 >= 0 && y0 >= 0 && x0 + 1 < t.width && y0 + 1 < t.height) {
        // All four inside: no wrapping or clamping to do.
        const uint32_t* p = t.texels + y0 * t.width + x0;
        c00 = p[0] | t.alphaOr;
        c10 = p[1] | t.alphaOr;
        c01 = p[t.width] | t.alphaOr;
        c11 = p[t.width + 1] | t.alphaOr;
    } else {
        c00 = Texel(s, x0, y0);
        c10 = Texel(s, x0 + 1, y0);
        c01 = Texel(s, x0, y0 + 1);
        c11 = Texel(s, x0 + 1, y0 + 1);
    }
    // Across first, then down: each step cuts its result, so the other order could give different
    // bytes.
    return LerpTexel(LerpTexel(c00, c10, fx), LerpTexel(c01, c11, fx), fy);
}

inline uint32_t LerpColor(uint32_t a, uint32_t b, double t)
{
    uint32_t out = 0;
    for (int sh = 0; sh < 32; sh += 8) {
        double ca = (a >> sh) & 0xFF, cb = (b >> sh) & 0xFF;
        // Adding 0.5 before the cast rounds to nearest for t in 0..1: from 0 to 255 at t = 0.5 is
        // 127.5, which becomes 128.
        int v = static_cast<int>(ca + (cb - ca) * t + 0.5);
        out |= static_cast<uint32_t>(v < 0 ? 0 : (v > 255 ? 255 : v)) << sh;
    }
    return out;
}

} // namespace gfx::soft
