/*
 * Builds the list of quest window, quest scene and tip images and writes them out one by one. The
 * painters take their measures from the canvas, so one function serves pictures of several sizes,
 * and their parameters select colours, states or variants. QuestStrips ties file names and sizes
 * to painters through small lambdas; GenerateQuestSprites passes each strip to WriteStrip and
 * reports whether all were written.
 */
#include "tools/datagen/QuestGen.h"

#include "tools/datagen/Shared.h"

#include <cmath>
#include <string>

namespace datagen {

namespace {

const Rgba kInk = Color(0x1E1610);

// The casts come before the divisions, so these are whole-number divisions and the paper is
// mottled in cells of 3 x 3 pixels. The seed is captured by copy because the shader is used after
// this call.
Shader Paper(uint32_t seed)
{
    return [seed](float x, float y) {
        return Shade(
            Color(0xF0DDB0), 0.92f + 0.1f * Hash(static_cast<int>(x) / 3, static_cast<int>(y) / 3, seed));
    };
}

// Cells of 9 x 3 pixels make short streaks that run sideways, whatever the shape of the piece they
// fill.
Shader Wood(uint32_t seed)
{
    return [seed](float x, float y) {
        float tone = 0.86f + 0.2f * Hash(static_cast<int>(x) / 9, static_cast<int>(y) / 3, seed);
        return Shade(Color(0x8A5A2C), tone);
    };
}

// The size as a float, so that halves and fractions of it in the painters are not cut to whole
// pixels.
float W(const cCanvas& c)
{
    return static_cast<float>(c.Width());
}

float H(const cCanvas& c)
{
    return static_cast<float>(c.Height());
}

// The tint shows as a border ten pixels wide round the paper: a 600 x 420 back leaves 580 x 400
// for it. The canvas must be larger than 20 pixels both ways.
void DrawBack(cCanvas& c, int tint, uint32_t seed)
{
    c.Fill(RoundRect(0, 0, W(c), H(c), 14), Grain(Solid(Color(tint)), 0.06f, seed));
    c.Fill(RoundRect(10, 10, W(c) - 10, H(c) - 10, 10), Paper(seed));
}

// The tint colours only the two-pixel highlight along the top. The body is the same brown for
// every style, and there the tint merely serves as the seed of its grain.
void DrawBar(cCanvas& c, int tint)
{
    c.Fill(Rect(0, 0, W(c), H(c)), Wood(static_cast<uint32_t>(tint)));
    c.Fill(Rect(0, 0, W(c), 2), Shade(Color(tint), 1.3f));
    c.Outline(kInk, 1);
}

void DrawCorner(cCanvas& c, int tint)
{
    c.Fill(Ellipse(W(c) / 2, H(c) / 2, W(c) / 2 - 1, H(c) / 2 - 1),
        Lit(Color(tint), W(c) / 2, H(c) / 2, W(c) / 2));
    c.Outline(kInk, 1);
}

// The light factor brightens the disc alone and the cross keeps its colour, so the active button
// at 1.3 differs only in its background.
void DrawClose(cCanvas& c, float light)
{
    c.Fill(Ellipse(W(c) / 2, H(c) / 2, W(c) / 2 - 1, H(c) / 2 - 1), Shade(Color(0xA03020), light));
    c.Fill(Segment(9, 9, W(c) - 9, H(c) - 9, 4), Color(0xFFF0D0));
    c.Fill(Segment(W(c) - 9, 9, 9, H(c) - 9, 4), Color(0xFFF0D0));
    c.Outline(kInk, 1);
}

// The head takes both radii from the width and so stays round on a tall canvas. At 90 x 150 it has
// radius 18 and ends at y 51, just above the body, which starts at 52.5.
void DrawFigure(cCanvas& c, int body, int head)
{
    float w = W(c), h = H(c);
    c.GroundShadow(w / 2, h - 6, w / 3, 5);
    c.Fill(RoundRect(w * 0.25f, h * 0.35f, w * 0.75f, h - 8, 10), Lit(Color(body), w / 2, h * 0.5f, w / 2));
    c.Fill(Ellipse(w / 2, h * 0.22f, w * 0.2f, w * 0.2f), Lit(Color(head), w / 2, h * 0.2f, w * 0.2f));
    c.Outline(kInk, 1);
}

// The second shape is the tail of a speech cloud, pointing down to the left; it overlaps the body
// so that the outline runs round both as one.
void DrawCloud(cCanvas& c)
{
    float w = W(c), h = H(c);
    c.Fill(Ellipse(w / 2, h / 2 - 6, w / 2 - 2, h / 2 - 10), Color(0xFFFFFF));
    c.Fill(Polygon({w * 0.3f, h - 22, w * 0.42f, h - 18, w * 0.2f, h - 2}), Color(0xFFFFFF));
    c.Outline(kInk, 1);
}

void DrawSnake(cCanvas& c, float lift)
{
    float w = W(c), h = H(c);
    for (int i = 0; i < 6; ++i) {
        float t = static_cast<float>(i) / 5.0f;
        // The lift is multiplied by t, so the tail end stays put and the body rises more towards
        // the head: with lift 1 the first segment moves by 0 and the last by 20 pixels. The sine
        // gives the coils their wave.
        c.Fill(Ellipse(10 + t * (w - 30), h * 0.7f - std::sin(t * 6.0f) * 8 - lift * t * 20, 10, 9),
            Lit(Color(0x4C8A2A), 10 + t * (w - 30), h * 0.7f, 10));
    }
    c.Fill(Ellipse(w - 18, h * 0.35f - lift * 10, 14, 11), Lit(Color(0x5A9A30), w - 18, h * 0.35f, 14));
    c.Fill(Ellipse(w - 14, h * 0.32f - lift * 10, 3, 3), Color(0x000000));
    c.Outline(kInk, 1);
}

// The red path runs out to the right edge on the left half and comes in from the left edge on the
// right half. Each half has its own paper seed, so their mottling differs.
void DrawMapHalf(cCanvas& c, bool left)
{
    float w = W(c), h = H(c);
    c.Fill(Rect(0, 0, w, h), Paper(left ? 3 : 4));
    c.Fill(Segment(left ? 10 : 0, h * 0.6f, left ? w : w - 20, h * 0.3f, 3), Color(0xA02020));
    c.Fill(Ellipse(left ? w * 0.35f : w * 0.6f, h * 0.4f, 14, 10), Color(0x3A7A30));
    c.Outline(kInk, 1);
}

void DrawIcon(cCanvas& c, int tint)
{
    c.Fill(Ellipse(W(c) / 2, H(c) / 2, W(c) / 2 - 2, H(c) / 2 - 2),
        Lit(Color(tint), W(c) / 2, H(c) / 2, W(c) / 2));
    c.Outline(kInk, 1);
}

void DrawSign(cCanvas& c, bool plus)
{
    // For an equals sign this bar moves up by five to make room for the second. On a canvas 32
    // high the bars cover y 8 to 14 and 18 to 24, evenly about the middle; for a plus it stays
    // centred.
    c.Fill(Rect(4, H(c) / 2 - 3 - (plus ? 0 : 5), W(c) - 4, H(c) / 2 + 3 - (plus ? 0 : 5)), Color(0x3A2410));
    if (plus) {
        c.Fill(Rect(W(c) / 2 - 3, 4, W(c) / 2 + 3, H(c) - 4), Color(0x3A2410));
    } else {
        c.Fill(Rect(4, H(c) / 2 + 2, W(c) - 4, H(c) / 2 + 8), Color(0x3A2410));
    }
}

// Both drawings share the blue ground and pale lines. The see-through fills mark the sledge's load
// and the balloon's basket, and a ring with radii three apart gives a line as thick as the
// sledge's runner.
void DrawScheme(cCanvas& c, bool sledge)
{
    float w = W(c), h = H(c);
    c.Fill(Rect(0, 0, w, h), Color(0x2A4A80));
    const Rgba line = Color(0xE0F0FF);
    if (sledge) {
        c.Fill(Segment(30, h * 0.7f, w - 30, h * 0.7f, 3), line);
        c.Fill(Segment(w - 30, h * 0.7f, w - 10, h * 0.55f, 3), line);
        c.Fill(Rect(60, h * 0.35f, w - 60, h * 0.65f), Color(0xE0F0FF, 0.4f));
    } else {
        c.Fill(Ring(w / 2, h * 0.38f, h * 0.3f, h * 0.3f - 3), line);
        c.Fill(Rect(w / 2 - 24, h * 0.78f, w / 2 + 24, h * 0.92f), Color(0xE0F0FF, 0.5f));
        c.Fill(Segment(w / 2 - 30, h * 0.6f, w / 2 - 20, h * 0.78f, 2), line);
        c.Fill(Segment(w / 2 + 30, h * 0.6f, w / 2 + 20, h * 0.78f, 2), line);
    }
    c.Outline(kInk, 1);
}

void DrawKey(cCanvas& c, int tint)
{
    float w = W(c), h = H(c);
    c.Fill(Ring(w * 0.3f, h / 2, h * 0.3f, h * 0.15f), Lit(Color(tint), w * 0.3f, h / 2, h * 0.3f));
    c.Fill(Rect(w * 0.5f, h / 2 - 4, w - 6, h / 2 + 4), Color(tint));
    // The bit hangs down from the shaft near its end; starting at the middle line, it overlaps the
    // shaft and leaves no seam.
    c.Fill(Rect(w - 18, h / 2, w - 12, h / 2 + 14), Color(tint));
    c.Outline(kInk, 1);
}

void DrawSparkle(cCanvas& c)
{
    float w = W(c), h = H(c);
    // Four tips on the edges of the canvas alternate with four inner corners near its centre,
    // listed in order round the star. It gets no outline, unlike most pictures here, which keeps
    // it a plain glow.
    c.Fill(Polygon({w / 2, 0, w * 0.6f, h * 0.4f, w, h / 2, w * 0.6f, h * 0.6f, w / 2, h, w * 0.4f, h * 0.6f,
               0, h / 2, w * 0.4f, h * 0.4f}),
        Color(0xFFF080, 0.9f));
}

// The face moves down by press while the dark plate keeps its lower edge. On the 34-pixel button a
// press of 2 takes the face from 3..31 to 5..33, right to the plate's bottom, so it looks pushed
// in.
void DrawOk(cCanvas& c, float light, float press)
{
    float w = W(c), h = H(c);
    c.Fill(RoundRect(1, 1 + press, w - 1, h - 1, 10), Color(0x2A1808));
    c.Fill(RoundRect(3, 3 + press, w - 3, h - 3 + press, 8),
        Vertical(Shade(Color(0x4A8A3A), light * 1.1f), Shade(Color(0x2A5A20), light), 3, h - 3));
}

} // namespace

std::vector<Strip> QuestStrips()
{
    std::vector<Strip> strips;
    const std::string q = "quest/";
    // The window: one back per style, bars and corner knobs for the frames, the close button.
    strips.push_back(Picture(q + "back1.png", 600, 420, [](cCanvas& c) { DrawBack(c, 0x6A4420, 21); }));
    strips.push_back(Picture(q + "back2.png", 600, 420, [](cCanvas& c) { DrawBack(c, 0x3A5A2A, 22); }));
    strips.push_back(Picture(q + "back3.png", 600, 420, [](cCanvas& c) { DrawBack(c, 0x2A3A6A, 23); }));
    // The bars match the 600 x 420 backs: the horizontal ones have their full width and the
    // vertical ones their full height.
    strips.push_back(Picture(q + "bar_h.png", 600, 14, [](cCanvas& c) { DrawBar(c, 0x8A5A2C); }));
    strips.push_back(Picture(q + "bar_v.png", 14, 420, [](cCanvas& c) { DrawBar(c, 0x8A5A2C); }));
    strips.push_back(Picture(q + "bar2_h.png", 600, 14, [](cCanvas& c) { DrawBar(c, 0x4A7A3A); }));
    strips.push_back(Picture(q + "bar2_v.png", 14, 420, [](cCanvas& c) { DrawBar(c, 0x4A7A3A); }));
    strips.push_back(Picture(q + "bar3_h.png", 600, 14, [](cCanvas& c) { DrawBar(c, 0x3A4A8A); }));
    strips.push_back(Picture(q + "bar3_v.png", 14, 420, [](cCanvas& c) { DrawBar(c, 0x3A4A8A); }));
    strips.push_back(Picture(q + "corner.png", 28, 28, [](cCanvas& c) { DrawCorner(c, 0xC8A040); }));
    strips.push_back(Picture(q + "close.png", 36, 36, [](cCanvas& c) { DrawClose(c, 1.0f); }));
    strips.push_back(Picture(q + "close_active.png", 36, 36, [](cCanvas& c) { DrawClose(c, 1.3f); }));
    // The scenes.
    strips.push_back(Picture(q + "map_left.png", 200, 240, [](cCanvas& c) { DrawMapHalf(c, true); }));
    strips.push_back(Picture(q + "map_right.png", 200, 240, [](cCanvas& c) { DrawMapHalf(c, false); }));
    strips.push_back(
        Picture(q + "map_seam.png", 10, 240, [](cCanvas& c) { c.Fill(Rect(3, 0, 7, H(c)), kInk); }));
    // A painter without further parameters is passed as it is; the others need a lambda to fix
    // their colours and variants.
    strips.push_back(Picture(q + "sparkle.png", 48, 48, DrawSparkle));
    strips.push_back(Picture(q + "man.png", 90, 150, [](cCanvas& c) { DrawFigure(c, 0x4060A0, 0xE0B090); }));
    strips.push_back(
        Picture(q + "man_marvel.png", 90, 150, [](cCanvas& c) { DrawFigure(c, 0x5070C0, 0xF0C0A0); }));
    strips.push_back(
        Picture(q + "shaman.png", 90, 150, [](cCanvas& c) { DrawFigure(c, 0x802080, 0xC09070); }));
    strips.push_back(Picture(q + "cloud.png", 200, 90, DrawCloud));
    strips.push_back(Picture(q + "snake.png", 120, 80, [](cCanvas& c) { DrawSnake(c, 0.0f); }));
    strips.push_back(Picture(q + "snake2.png", 120, 80, [](cCanvas& c) { DrawSnake(c, 1.0f); }));
    strips.push_back(Picture(q + "grass.png", 160, 30, [](cCanvas& c) {
        // Sixteen blades, ten pixels apart from x 5 to 155, grow from the bottom edge and lean
        // four pixels to the right.
        for (int i = 0; i < 16; ++i) {
            float x = 5.0f + static_cast<float>(i) * 10.0f;
            c.Fill(Segment(x, H(c), x + 4, 4, 2), Color(0x3A8A20));
        }
    }));
    strips.push_back(Picture(q + "milk.png", 48, 48, [](cCanvas& c) { DrawIcon(c, 0xF0F0F0); }));
    strips.push_back(Picture(q + "honey.png", 48, 48, [](cCanvas& c) { DrawIcon(c, 0xE0A020); }));
    strips.push_back(Picture(q + "grain.png", 48, 48, [](cCanvas& c) { DrawIcon(c, 0xD0B040); }));
    strips.push_back(Picture(q + "goal.png", 48, 48, [](cCanvas& c) { DrawIcon(c, 0xC03030); }));
    strips.push_back(Picture(q + "bridge.png", 96, 40, [](cCanvas& c) { DrawBar(c, 0x8A5A2C); }));
    strips.push_back(Picture(q + "plus.png", 32, 32, [](cCanvas& c) { DrawSign(c, true); }));
    strips.push_back(Picture(q + "equal.png", 32, 32, [](cCanvas& c) { DrawSign(c, false); }));
    strips.push_back(Picture(q + "grain_pad.png", 260, 70, [](cCanvas& c) { DrawBack(c, 0x8A6A30, 24); }));
    strips.push_back(Picture(q + "scheme_baloon.png", 360, 260, [](cCanvas& c) { DrawScheme(c, false); }));
    strips.push_back(Picture(q + "scheme_sledge.png", 360, 260, [](cCanvas& c) { DrawScheme(c, true); }));
    strips.push_back(Picture(q + "key1.png", 120, 60, [](cCanvas& c) { DrawKey(c, 0xC09020); }));
    strips.push_back(Picture(q + "key2.png", 120, 60, [](cCanvas& c) { DrawKey(c, 0xA0A0B0); }));
    strips.push_back(Picture(q + "key3.png", 120, 60, [](cCanvas& c) { DrawKey(c, 0xB06030); }));
    strips.push_back(Picture(q + "pick.png", 120, 120, [](cCanvas& c) { DrawIcon(c, 0x70A040); }));
    // The tips.
    strips.push_back(Picture("tips/back.png", 340, 150, [](cCanvas& c) { DrawBack(c, 0x6A4420, 31); }));
    strips.push_back(Picture("tips/ok.png", 80, 34, [](cCanvas& c) { DrawOk(c, 1.0f, 0); }));
    strips.push_back(Picture("tips/ok_active.png", 80, 34, [](cCanvas& c) { DrawOk(c, 1.25f, 0); }));
    // The pressed button is both darker and two pixels lower than the other two.
    strips.push_back(Picture("tips/ok_press.png", 80, 34, [](cCanvas& c) { DrawOk(c, 0.85f, 2); }));
    return strips;
}

bool GenerateQuestSprites(cOutput& out)
{
    bool ok = true;
    for (const Strip& strip : QuestStrips()) {
        // WriteStrip stands first, so it runs even after an earlier failure. With the operands
        // swapped, one failed strip would stop all later ones from being written.
        ok = WriteStrip(out, strip) && ok;
    }
    return ok;
}

} // namespace datagen
