/*
 * Paints pictures in memory from two kinds of functions: a shape, which tells whether a point is
 * inside and carries a bounding box, and a shader, which gives the colour at a point. Fill joins
 * them, sampling the shape for coverage and passing the shader's colour to Blend, which composites
 * it onto the canvas. Colours are floats from 0 to 1 with alpha kept apart from the colour, not
 * multiplied in. Noise and grain come from a hash of position and seed, so the same calls give the
 * same picture.
 */
#include "tools/datagen/Canvas.h"

#include <algorithm>
#include <cmath>

namespace datagen {

namespace {

float Clamp01(float v)
{
    return v < 0 ? 0 : (v > 1 ? 1 : v);
}

} // namespace

// Takes 0xRRGGBB; 0xFF8000 gives 1, 0.502 and 0. Bits above the lowest 24 are ignored, so alpha
// comes from its own argument.
Rgba Color(int hex, float alpha)
{
    return {((hex >> 16) & 255) / 255.0f, ((hex >> 8) & 255) / 255.0f, (hex & 255) / 255.0f, alpha};
}

// Clamping t makes the gradients below hold their end colours outside their range.
Rgba Mix(const Rgba& a, const Rgba& b, float t)
{
    t = Clamp01(t);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Rgba Shade(const Rgba& c, float factor)
{
    if (factor >= 1) {
        float t = factor - 1;
        return {c.r + (1 - c.r) * t, c.g + (1 - c.g) * t, c.b + (1 - c.b) * t, c.a};
    }
    return {c.r * factor, c.g * factor, c.b * factor, c.a};
}

// The right and bottom edges are left out, so two rectangles sharing an edge never both claim a
// point on it.
Shape Rect(float x0, float y0, float x1, float y1)
{
    return {[=](float x, float y) { return x >= x0 && x < x1 && y >= y0 && y < y1; }, x0, y0, x1, y1};
}

Shape RoundRect(float x0, float y0, float x1, float y1, float radius)
{
    return {[=](float x, float y) {
                if (x < x0 || x >= x1 || y < y0 || y >= y1) {
                    return false;
                }
                // Finds the nearest point of the rectangle shrunk by the radius. With corners at 0
                // and 10 and radius 3, (1, 1) is measured from (3, 3): 8 <= 9, inside; (0.5, 0.5)
                // gives 12.5, outside. The radius may be at most half the shorter side, as
                // std::clamp needs its bounds in order.
                float cx = std::clamp(x, x0 + radius, x1 - radius);
                float cy = std::clamp(y, y0 + radius, y1 - radius);
                float dx = x - cx, dy = y - cy;
                return dx * dx + dy * dy <= radius * radius;
            },
        x0, y0, x1, y1};
}

Shape Ellipse(float cx, float cy, float rx, float ry)
{
    return {[=](float x, float y) {
                float dx = (x - cx) / rx, dy = (y - cy) / ry;
                return dx * dx + dy * dy <= 1.0f;
            },
        cx - rx, cy - ry, cx + rx, cy + ry};
}

// The list holds x, y pairs, and the outline closes itself. Where it overlaps itself an even
// number of crossings makes a hole. An empty list leaves the box inverted, so Fill visits no
// pixel.
Shape Polygon(std::vector<float> xy)
{
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (size_t i = 0; i + 1 < xy.size(); i += 2) {
        x0 = std::min(x0, xy[i]);
        x1 = std::max(x1, xy[i]);
        y0 = std::min(y0, xy[i + 1]);
        y1 = std::max(y1, xy[i + 1]);
    }
    return {[xy](float x, float y) {
                bool in = false;
                size_t n = xy.size() / 2;
                for (size_t i = 0, j = n - 1; i < n; j = i++) {
                    float xi = xy[2 * i], yi = xy[2 * i + 1], xj = xy[2 * j], yj = xy[2 * j + 1];
                    // Counts edges crossed to the right of the point. Comparing with > at both
                    // ends counts a shared vertex once and skips level edges, so yj - yi is not
                    // zero in the division.
                    if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) {
                        in = !in;
                    }
                }
                return in;
            },
        x0, y0, x1, y1};
}

Shape Segment(float ax, float ay, float bx, float by, float thickness)
{
    float r = thickness / 2;
    return {[=](float x, float y) {
                float vx = bx - ax, vy = by - ay;
                float len2 = vx * vx + vy * vy;
                // Clamping the projection to the ends gives the line round caps; when both ends
                // coincide, t is 0 and the shape is a disc.
                float t = len2 > 0 ? std::clamp(((x - ax) * vx + (y - ay) * vy) / len2, 0.0f, 1.0f) : 0.0f;
                float dx = x - (ax + vx * t), dy = y - (ay + vy * t);
                return dx * dx + dy * dy <= r * r;
            },
        std::min(ax, bx) - r, std::min(ay, by) - r, std::max(ax, bx) + r, std::max(ay, by) + r};
}

Shape Ring(float cx, float cy, float outer, float inner)
{
    return {[=](float x, float y) {
                float d = (x - cx) * (x - cx) + (y - cy) * (y - cy);
                return d <= outer * outer && d >= inner * inner;
            },
        cx - outer, cy - outer, cx + outer, cy + outer};
}

Shader Solid(const Rgba& c)
{
    return [c](float, float) { return c; };
}

// y0 and y1 must differ, because their difference is the divisor; the same holds for x0 and x1 in
// Horizontal.
Shader Vertical(const Rgba& top, const Rgba& bottom, float y0, float y1)
{
    return [=](float, float y) { return Mix(top, bottom, (y - y0) / (y1 - y0)); };
}

Shader Horizontal(const Rgba& left, const Rgba& right, float x0, float x1)
{
    return [=](float x, float) { return Mix(left, right, (x - x0) / (x1 - x0)); };
}

Shader Lit(const Rgba& c, float cx, float cy, float r)
{
    return [=](float x, float y) {
        float dx = (x - cx) / r, dy = (y - cy) / r;
        // The light is 1 at the centre, rises towards smaller x and y and falls the other way. On
        // the rim it is about 1.2 on the bright diagonal, and about 0.3 on the dark one, which the
        // clamp lifts to 0.35.
        float light = 1.0f - 0.45f * (dx * 0.7f + dy * 0.7f) - 0.25f * (dx * dx + dy * dy);
        return Shade(c, std::clamp(light, 0.35f, 1.35f));
    };
}

// One offset of at most half the amount goes to all three channels, so the grain changes
// brightness. Flooring the position gives one value per pixel.
Shader Grain(Shader base, float amount, uint32_t seed)
{
    return [=](float x, float y) {
        Rgba c = base(x, y);
        float n
            = (Hash(static_cast<int>(std::floor(x)), static_cast<int>(std::floor(y)), seed) - 0.5f) * amount;
        return Rgba{Clamp01(c.r + n), Clamp01(c.g + n), Clamp01(c.b + n), c.a};
    };
}

// Unsigned arithmetic lets the products wrap and takes negative coordinates. The 24 bits kept fit
// a float exactly, and the result runs from 0 to 1, both included.
float Hash(int x, int y, uint32_t seed)
{
    uint32_t h
        = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return static_cast<float>(h & 0xFFFFFF) / static_cast<float>(0xFFFFFF);
}

float Smooth(float t)
{
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    return t * t * (3 - 2 * t);
}

float Noise(float x, float y, float cell, uint32_t seed)
{
    float fx = x / cell, fy = y / cell;
    // floor, unlike a plain cast, rounds -0.5 to -1, so the fraction stays between 0 and 1 left of
    // the origin. Neighbouring cells share corner hashes, which keeps the noise continuous.
    int ix = static_cast<int>(std::floor(fx)), iy = static_cast<int>(std::floor(fy));
    float tx = Smooth(fx - ix), ty = Smooth(fy - iy);
    float a = Hash(ix, iy, seed), b = Hash(ix + 1, iy, seed);
    float c = Hash(ix, iy + 1, seed), d = Hash(ix + 1, iy + 1, seed);
    return (a + (b - a) * tx) * (1 - ty) + (c + (d - c) * tx) * ty;
}

// The weights add up to 1, keeping the sum between 0 and 1, and each finer layer has its own seed.
float Fractal(float x, float y, float cell, uint32_t seed)
{
    return 0.5f * Noise(x, y, cell, seed) + 0.3f * Noise(x, y, cell / 2, seed + 1)
        + 0.2f * Noise(x, y, cell / 4, seed + 2);
}

cCanvas::cCanvas(int width, int height)
    : width_(width)
    , height_(height)
    , pixels_(static_cast<size_t>(width) * height)
{
}

void cCanvas::Blend(int x, int y, const Rgba& c)
{
    if (x < 0 || y < 0 || x >= width_ || y >= height_ || c.a <= 0) {
        return;
    }
    Rgba& d = At(x, y);
    float a = c.a + d.a * (1 - c.a);
    if (a <= 0) {
        d = {};
        return;
    }
    d.r = (c.r * c.a + d.r * d.a * (1 - c.a)) / a;
    d.g = (c.g * c.a + d.g * d.a * (1 - c.a)) / a;
    d.b = (c.b * c.a + d.b * d.a * (1 - c.a)) / a;
    d.a = a;
}

void cCanvas::Fill(const Shape& shape, const Shader& shader)
{
    // The box is widened by a pixel and cut to the canvas; what a shape covers beyond its own box
    // is not painted.
    int x0 = std::max(0, static_cast<int>(std::floor(shape.x0)) - 1);
    int y0 = std::max(0, static_cast<int>(std::floor(shape.y0)) - 1);
    int x1 = std::min(width_, static_cast<int>(std::ceil(shape.x1)) + 1);
    int y1 = std::min(height_, static_cast<int>(std::ceil(shape.y1)) + 1);
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            int hits = 0;
            for (int sy = 0; sy < 4; ++sy) {
                for (int sx = 0; sx < 4; ++sx) {
                    hits += shape.inside(x + (sx + 0.5f) / 4, y + (sy + 0.5f) / 4) ? 1 : 0;
                }
            }
            if (hits == 0) {
                continue;
            }
            // The shader runs once, at the pixel's centre, even if that lies outside the shape.
            // Coverage scales alpha: 8 of the 16 samples inside halve it.
            Rgba c = shader(x + 0.5f, y + 0.5f);
            c.a *= hits / 16.0f;
            Blend(x, y, c);
        }
    }
}

void cCanvas::Draw(const cCanvas& source, int x, int y)
{
    for (int sy = 0; sy < source.height_; ++sy) {
        for (int sx = 0; sx < source.width_; ++sx) {
            Blend(x + sx, y + sy, source.At(sx, sy));
        }
    }
}

// The canvas does not grow, so the picture needs a clear margin of the given width or the outline
// is cut off.
void cCanvas::Outline(const Rgba& c, int width)
{
    std::vector<float> rim(pixels_.size(), 0.0f);
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            float best = 0;
            for (int dy = -width; dy <= width; ++dy) {
                for (int dx = -width; dx <= width; ++dx) {
                    int nx = x + dx, ny = y + dy;
                    // The + 1 rounds the reach out: at width 1 the diagonal neighbours, at squared
                    // distance 2, count too.
                    if (nx >= 0 && ny >= 0 && nx < width_ && ny < height_
                        && dx * dx + dy * dy <= width * width + 1) {
                        best = std::max(best, At(nx, ny).a);
                    }
                }
            }
            rim[static_cast<size_t>(y) * width_ + x] = best;
        }
    }
    // The picture is kept aside, the canvas becomes pure outline, and the picture is blended back
    // on top, so the outline shows through its soft edges.
    std::vector<Rgba> original = pixels_;
    for (size_t i = 0; i < pixels_.size(); ++i) {
        pixels_[i] = Rgba{c.r, c.g, c.b, c.a * rim[i]};
    }
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            Blend(x, y, original[static_cast<size_t>(y) * width_ + x]);
        }
    }
}

void cCanvas::GroundShadow(float cx, float cy, float rx, float ry, float strength)
{
    Fill(Ellipse(cx, cy, rx, ry), [=](float x, float y) {
        float dx = (x - cx) / rx, dy = (y - cy) / ry;
        float d = std::sqrt(dx * dx + dy * dy);
        // Full strength holds out to a fifth of the radius, then fades to 0.2 of it at the rim.
        return Rgba{0, 0, 0, strength * Clamp01(1.2f - d)};
    });
}

cCanvas cCanvas::MirroredX() const
{
    cCanvas out(width_, height_);
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            out.At(width_ - 1 - x, y) = At(x, y);
        }
    }
    return out;
}

} // namespace datagen
