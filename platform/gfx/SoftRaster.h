#pragma once

// The software rasterizer behind the software device: triangles and lines in screen space with the
// two-stage texture combiner, alpha test, blending and a scissor. No depth test (the renderer never
// turns it on).

#include "platform/gfx/GfxTypes.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace gfx::soft {

// A texture as the sampler sees it: 32-bit ARGB texels; alphaOr is 0xFF000000 for formats without
// alpha so they sample opaque.
struct TextureView {
    const uint32_t* texels = nullptr;
    int width = 0;
    int height = 0;
    uint32_t alphaOr = 0;
};

struct Target {
    uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int pitch = 0; // in pixels
};

struct PipelineState {
    uint32_t rs[kRenderStateCount] = {};
    uint32_t tss[kStageCount][kStageStateCount] = {};
    TextureView tex[kStageCount];
    // Scissor: pixels x0 <= x < x1, y0 <= y < y1.
    int clipX0 = 0, clipY0 = 0, clipX1 = 0, clipY1 = 0;
    // 0, or a number that its owner changes whenever any field above changes: a Begin with the serial
    // of the previous one keeps its decoding without comparing the fields.
    uint64_t serial = 0;
};

struct Vertex {
    float x = 0, y = 0;
    uint32_t diffuse = 0xFFFFFFFF;
    uint32_t specular = 0;
    float uv[2][2] = {};
};

struct Stats {
    long long quadFastPath = 0; // axis-aligned 1:1 quads drawn as row copies
    long long flatSpans = 0; // triangles drawn with one colour per triangle
    long long gouraudStrips = 0; // strips of axis-aligned untextured quads drawn row by row
    long long alphaStrips = 0; // of those, strips of one colour whose alpha alone varies
    long long fusedVeilStrips = 0; // of those, alpha-blended ones set up and blended in one pass
    long long axisQuads = 0; // scaled axis-aligned quads filtered a texel row at a time
    long long sampledQuads = 0; // quads of one colour sampled linearly, a row of both triangles at a time
    long long outlineQuads = 0; // of those, convex quads walked along their outline
    long long groupedQuads = 0; // of those, shaded as one list of eight-pixel groups
};

// The vector widths of the kernels. Every width gives the same bytes; the widest the processor has
// runs by default.
enum class KernelWidth { Sse2, Avx2, Avx512 };

// Lets the kernels up to widest be chosen where the processor has them, so tests can hold each
// width to the general path's bytes.
void LimitKernelWidth(KernelWidth widest);

// The widths this processor runs, narrowest first.
std::vector<KernelWidth> KernelWidthsHere();

const char* KernelWidthName(KernelWidth width);

// What stage 0 takes its colour and its alpha from, as the texel kernels know them.
enum class ColorSrc { Texture, Modulate, Diffuse, Other };

struct RowKind {
    ColorSrc color = ColorSrc::Other;
    ColorSrc alpha = ColorSrc::Other;
    bool ok = false; // the kernels cover this configuration
};

// A kernel over rows rows of n pixels; dst and src step by their pitches (in pixels) from row to row.
using RowKernelFn = void (*)(uint32_t* dst, std::ptrdiff_t dstPitch, const uint32_t* src,
    std::ptrdiff_t srcPitch, int n, int rows, uint32_t alphaOr, uint32_t dif, bool test, uint32_t ref);

// Sets n pixels to v (the clear of a whole target).
void FillPixels(uint32_t* p, size_t n, uint32_t v);

class Rasterizer {
public:
    // Prepares a draw call: decodes the state into the per-draw configuration.
    void Begin(const Target& target, const PipelineState& state, bool fastPaths);
    void Triangle(const Vertex& a, const Vertex& b, const Vertex& c);
    // A strip of four vertices (two triangles); takes the quad fast path when it applies.
    void Quad(const Vertex* v);
    // A triangle strip of count vertices: its pairs of triangles go through Quad; a strip of
    // axis-aligned untextured quads in one band of rows is drawn a pixel row at a time.
    void Strip(const Vertex* v, int count);
    void Line(const Vertex& a, const Vertex& b, bool lastPixel);

    Stats stats;

    struct Stage {
        uint32_t colorOp = 1, colorArg1 = 2, colorArg2 = 1;
        uint32_t alphaOp = 1, alphaArg1 = 2, alphaArg2 = 1;
        int coordSet = 0;
        bool wrapU = false, wrapV = false;
        bool linearMin = true, linearMag = true;
        bool usesTexture = false; // an argument reads the texture and a texture is bound
        TextureView tex;
    };
    struct Config {
        Stage stage[kStageCount];
        int activeStages = 0; // stages before the first disabled colour operation
        bool alphaTest = false;
        uint32_t alphaRef = 0;
        uint32_t alphaFunc = CMP_ALWAYS;
        bool blend = false;
        uint32_t srcBlend = BLEND_ONE, dstBlend = BLEND_ZERO;
        int blendKind = 0; // BlendKind of SoftPixel.h
        bool specular = false;
        bool flat = false;
        uint32_t tfactor = 0xFFFFFFFF;
        bool fastPaths = true;
    };

private:
    bool TryQuadFastPath(const Vertex* v);
    bool TryGouraudStrip(const Vertex* v, int count);
    bool TryAxisQuad(const Vertex* v);
    // A quad of one colour sampled linearly: each row one pass over both triangles' pieces.
    bool TrySampledQuad(const Vertex* v);

    // One quad of a Gouraud strip: its columns, its diagonal and the colours of its two triangles in
    // the current row, the first at column x0 and the second at the split (lanes b g r a, 16.16).
    struct StripQuad {
        int x0 = 0, x1 = 0;
        int split = 0; // the first column of the second triangle in the current row
        // The split of the next row is -floor(m / p) for m growing by a step each row, kept as
        // quotient q and remainder r (and the step's qs and rs).
        int64_t q = 0, r = 0, qs = 0, rs = 0, p = 1;
        uint32_t c1[4], c2[4], dx1[4], dx2[4], dy1[4], dy2[4];
    };
    std::vector<StripQuad> stripQuads_;

public:
    // One quad of a strip of one colour whose alpha alone varies: its columns, the walk of its split,
    // and the alpha planes of its two triangles (16.16) at its first pixel x0 of the next row to draw.
    // The second triangle's plane is carried to x0: the plane arithmetic wraps, so its value at any
    // pixel is the same whichever pixel it is stepped from.
    struct AlphaQuad {
        int x0 = 0, x1 = 0;
        int split = 0;
        int64_t q = 0, r = 0, qs = 0, rs = 0, p = 1;
        uint32_t a1 = 0, a2 = 0;
        uint32_t dx1 = 0, dx2 = 0, dy1 = 0, dy2 = 0;
        // The diagonal's edge function at x0 of the next row and its steps across and down, for the
        // kernels that test it at each pixel instead of walking the split: the second triangle where
        // it is at least 0. Strips whose cells keep it inside 32 bits take these instead of the walk.
        uint32_t edge = 0, edgeAcross = 0, edgeDown = 0;
    };

private:
    bool AlphaStrip(const Vertex* v, int quads, int64_t yt, int64_t yb, int y0, int y1, uint32_t rgb);
    // A strip's rows: its top and bottom in sub-pixels, the pixel rows drawn.
    struct AlphaStripRows {
        int64_t yt, yb;
        int y0, y1;
    };
    void FusedVeilStrip(
        const Vertex* v, int quads, const int32_t* xs, const AlphaStripRows& rows, uint32_t rgb);
    // The strip's quads that hold pixels, set up for the bands; their columns' span in rowX0 .. rowX1.
    size_t SetUpAlphaQuads(const Vertex* v, int quads, const int32_t* xs, const AlphaStripRows& rows,
        bool edgeLanes, int& rowX0, int& rowX1);
    void DrawAlphaBands(size_t used, int rowX0, int rowX1, const AlphaStripRows& rows, uint32_t rgb,
        bool edgeLanes, RowKernelFn blend);
    std::vector<AlphaQuad> alphaQuads_;
    std::vector<int32_t> alphaX_; // the strip's columns' corners, snapped
    // The alpha planes' steps along a cell's side of `side` sub-pixels, for corner alphas that differ
    // by -255 .. 255 (AlphaStrip's setup tells why they depend on the side alone). A strip's cells
    // share their height and mostly their width, so a few sides serve whole veils.
    struct SideSteps {
        int64_t side = 0;
        int32_t step[511];
    };
    struct SideStepCache {
        std::array<SideSteps, 4> tables;
        size_t next = 0;
        const int32_t* For(int64_t side);
    };
    // Across and down apart, so that a strip's widths never evict its height.
    SideStepCache acrossSteps_, downSteps_;
    std::vector<uint8_t> bandBuffer_;
    std::vector<uint32_t> veilColumns_; // the fused veil's planes per column (AlphaStrip)
    std::vector<uint32_t> rowBuffer_;
    // An axis quad's columns (left and right texel, weight) and its filtered rows: two texel rows
    // filtered across and the pixel row filtered down.
    std::vector<int32_t> axisLeft_, axisRight_, axisLane_, axisNear_;
    std::vector<uint32_t> axisWeight_, axisRows_;

    // The inputs of the last Begin, which an equal Begin leaves in force.
    bool begun_ = false;
    Target lastTarget_;
    PipelineState lastState_;
    bool lastFastPaths_ = true;
    int lastWidth_ = -1; // the kernel width of the last Begin
    // The 1:1 quads' kernel choice without specular colour, made once per state.
    RowKind quadKind_;
    RowKernelFn quadKernel_ = nullptr;

    Target target_;
    Config cfg_;
    int cx0_ = 0, cy0_ = 0, cx1_ = 0, cy1_ = 0;
};

} // namespace gfx::soft
