#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace datagen {

// A colour with straight (not premultiplied) alpha, every channel 0..1.
struct Rgba {
    float r = 0, g = 0, b = 0, a = 0;
};

Rgba Color(int hex, float alpha = 1.0f);
Rgba Mix(const Rgba& a, const Rgba& b, float t);
Rgba Shade(const Rgba& c, float factor);

// A point test in pixel coordinates and the box it can be true in.
struct Shape {
    std::function<bool(float, float)> inside;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

Shape Rect(float x0, float y0, float x1, float y1);
Shape RoundRect(float x0, float y0, float x1, float y1, float radius);
Shape Ellipse(float cx, float cy, float rx, float ry);
Shape Polygon(std::vector<float> xy);
// A thick segment with round ends.
Shape Segment(float ax, float ay, float bx, float by, float thickness);
Shape Ring(float cx, float cy, float outer, float inner);

using Shader = std::function<Rgba(float, float)>;

Shader Solid(const Rgba& c);
Shader Vertical(const Rgba& top, const Rgba& bottom, float y0, float y1);
Shader Horizontal(const Rgba& left, const Rgba& right, float x0, float x1);
// Light from the upper left over a round body centred at (cx, cy) with radius r.
Shader Lit(const Rgba& c, float cx, float cy, float r);
// Adds a little fixed noise to a shader, for grain and texture.
Shader Grain(Shader base, float amount, uint32_t seed);

// Deterministic noise in 0..1 for integer lattice points.
float Hash(int x, int y, uint32_t seed);
// The smoothstep of t clamped to 0..1.
float Smooth(float t);
// Value noise on a lattice of the given cell size, smoothly interpolated; 0..1.
float Noise(float x, float y, float cell, uint32_t seed);
// Three octaves of value noise, the coarsest weighing most; 0..1.
float Fractal(float x, float y, float cell, uint32_t seed);

class cCanvas {
public:
    cCanvas() = default;
    cCanvas(int width, int height);

    int Width() const { return width_; }
    int Height() const { return height_; }
    Rgba& At(int x, int y) { return pixels_[static_cast<size_t>(y) * width_ + x]; }
    const Rgba& At(int x, int y) const { return pixels_[static_cast<size_t>(y) * width_ + x]; }

    // Paints the shape with the shader, edges smoothed by 4 x 4 samples per pixel.
    void Fill(const Shape& shape, const Shader& shader);
    void Fill(const Shape& shape, const Rgba& c) { Fill(shape, Solid(c)); }
    // Composites one pixel over what is there.
    void Blend(int x, int y, const Rgba& c);
    // Composites another canvas over this one with its top-left at (x, y).
    void Draw(const cCanvas& source, int x, int y);
    // Puts a dark rim of the given width around everything drawn so far.
    void Outline(const Rgba& c, int width = 1);
    // A soft shadow ellipse is common to every object standing on the ground.
    void GroundShadow(float cx, float cy, float rx, float ry, float strength = 0.35f);

    cCanvas MirroredX() const;

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<Rgba> pixels_;
};

} // namespace datagen
