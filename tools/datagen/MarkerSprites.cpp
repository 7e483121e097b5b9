/*
 * Adds the pictures of the markers over map objects to a caller's list of strips. Nothing is drawn
 * while the list is built: each entry couples a file path and a pixel size with a drawing function
 * that paints a canvas of that size when the strip is made. Coordinates are therefore fixed pixels
 * that fit one size, and y grows downward.
 */
#include "tools/datagen/MarkerSprites.h"

#include "tools/datagen/Shared.h"

#include <cmath>
#include <string>

namespace datagen {

namespace {

// A worker's head and shoulders.
void DrawWorkerHead(cCanvas& c)
{
    // Painted back to front: the head covers the top of the shoulders, and the hair covers the top
    // of the head.
    c.Fill(Ellipse(8, 17, 7, 5), Lit(Color(0x3A6AC8), 8, 17, 7));
    c.Fill(Ellipse(8, 8, 5, 5.5f), Lit(Color(0xF0C090), 8, 8, 5));
    c.Fill(Ellipse(8, 4, 5, 2.5f), Color(0x6B4226));
    c.Outline(Color(0x20140A, 0.8f));
}

// One half of the large focus marker: a bracket opening to the right (the mirrored copy closes
// it on the other side).
void DrawBracket(cCanvas& c, int hex)
{
    Rgba colour = Color(hex);
    c.Fill(Segment(14, 4, 5, 4, 4), colour);
    c.Fill(Segment(5, 4, 5, 44, 4), colour);
    c.Fill(Segment(5, 44, 14, 44, 4), colour);
    c.Outline(Color(0x101010, 0.7f));
}

// The small focus marker: a ring.
void DrawRingMarker(cCanvas& c, int hex)
{
    c.Fill(Ring(14, 14, 13, 9), Color(hex));
    c.Outline(Color(0x101010, 0.7f));
}

// Walks ten corners 36 degrees apart, even ones on the outer radius and odd ones on the inner. The
// start at -90 degrees puts a point on top: for DrawStar, corner 0 is (8, 1) and corner 5 is (8,
// 11.7).
Shape StarShape(float cx, float cy, float outer, float inner)
{
    std::vector<float> xy;
    for (int i = 0; i < 10; ++i) {
        float r = i % 2 == 0 ? outer : inner;
        float a = -kPi / 2 + i * kPi / 5;
        xy.push_back(cx + r * std::cos(a));
        xy.push_back(cy + r * std::sin(a));
    }
    return Polygon(xy);
}

void DrawStar(cCanvas& c)
{
    c.Fill(StarShape(8, 8.5f, 7.5f, 3.2f), Lit(Color(0xF8D030), 8, 8, 8));
    c.Outline(Color(0x5A3A00, 0.8f));
}

// The upgrade sign: an arrow up on a round plate. pressed sinks the arrow; tone picks the plate.
void DrawSign(cCanvas& c, int plate, bool pressed)
{
    // Moves the arrow alone, its tip from y 4 to 5.5; the plate stays put, so both states line up.
    float d = pressed ? 1.5f : 0.0f;
    c.Fill(Ellipse(12, 12, 11, 11), Lit(Color(plate), 12, 12, 11));
    c.Fill(Polygon({12, 4 + d, 19, 12 + d, 15, 12 + d, 15, 19 + d, 9, 19 + d, 9, 12 + d, 5, 12 + d}),
        Color(0xFFFFFF));
    c.Outline(Color(0x102010, 0.8f));
}

// Shares the sign's size and centre; the band from radius 9 to 12 straddles the plate's rim at 11.
void DrawSignGlow(cCanvas& c)
{
    c.Fill(Ring(12, 12, 12, 9), Color(0xFFFFA0, 0.7f));
}

} // namespace

void AddMarkerStrips(std::vector<Strip>& strips)
{
    strips.push_back(Picture("interface/markers/barn_worker.png", 16, 22, DrawWorkerHead));
    const struct {
        const char* name;
        int hex;
    } tones[] = {{"green", 0x40D040}, {"yellow", 0xF0C020}, {"red", 0xE03020}};
    for (const auto& tone : tones) {
        // Captured by value, as the drawing function outlives this turn of the loop.
        int hex = tone.hex;
        strips.push_back(Picture(std::string("interface/markers/focus_") + tone.name + ".png", 18, 48,
            [hex](cCanvas& c) { DrawBracket(c, hex); }));
        strips.push_back(Picture(std::string("interface/markers/focus_small_") + tone.name + ".png", 28, 28,
            [hex](cCanvas& c) { DrawRingMarker(c, hex); }));
    }
    strips.push_back(Picture("interface/markers/star.png", 16, 16, DrawStar));
    const struct {
        const char* name;
        int plate;
    } plates[] = {{"", 0x3C9A3C}, {"_focus", 0x58D058}, {"_short", 0x9A8A7A}};
    // The suffix comes before "_down": "_short" gives upgrade_short.png and
    // upgrade_short_down.png.
    for (const auto& plate : plates) {
        int hex = plate.plate;
        strips.push_back(Picture(std::string("interface/markers/upgrade") + plate.name + ".png", 24, 24,
            [hex](cCanvas& c) { DrawSign(c, hex, false); }));
        strips.push_back(Picture(std::string("interface/markers/upgrade") + plate.name + "_down.png", 24, 24,
            [hex](cCanvas& c) { DrawSign(c, hex, true); }));
    }
    strips.push_back(Picture("interface/markers/upgrade_glow.png", 24, 24, DrawSignGlow));
}

} // namespace datagen
