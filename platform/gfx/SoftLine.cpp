// The rasterizer's lines: a pixel per step along the longer axis, each shaded and blended as the
// triangles' pixels are.

#include "platform/gfx/SoftPixel.h"
#include "platform/gfx/SoftRaster.h"
#include "platform/gfx/SoftRasterSetup.h"

#include <cmath>
#include <cstdlib>

namespace gfx::soft {

using namespace setup;

// Both ends are rounded to whole pixels first, so the walk runs in integers and colours and
// coordinates follow the step number. From (0, 0) to (4, 2) takes 4 steps: 5 pixels with
// lastPixel, 4 without it.
void Rasterizer::Line(const Vertex& a, const Vertex& b, bool lastPixel)
{
    if (cx0_ >= cx1_ || cy0_ >= cy1_) {
        return;
    }
    // This has to come before the casts below: converting a double that does not fit int64_t is
    // undefined.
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
        // A line whose ends round to one pixel has no steps; t stays 0 instead of 0 / 0, and the
        // pixel is drawn only with lastPixel.
        double t = steps ? double(i) / double(steps) : 0.0;
        int64_t px = x0 + static_cast<int64_t>(std::floor(dx * t + 0.5));
        int64_t py = y0 + static_cast<int64_t>(std::floor(dy * t + 0.5));
        // Clipping each pixel, not the ends, keeps the visible pixels' places and colours
        // independent of the clip rectangle.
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
            // The half texel taken off puts centres at whole numbers: u = 0.125 on a width of 4
            // gives 0, the centre of texel 0.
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
