/*
 * Draws the wooden and parchment pieces of the interface frame in code and writes them as picture
 * strips. InterfaceStrips pairs each file name and size with a draw function, and
 * GenerateInterfaceSprites passes the resulting strips to WriteStrip. The draw functions take
 * their measures from the canvas they get and paint from back to front, so the order of the Fill
 * calls decides what stays visible. Texture comes from hashed noise with fixed seeds, which makes
 * every run give the same pixels.
 */
#include "tools/datagen/InterfaceGen.h"

#include "tools/datagen/Shared.h"

#include <cmath>
#include <string>

namespace datagen {

namespace {

const Rgba kFrameInk = Color(0x1E1610);

// Gives each block of 7 pixels along the grain and 3 across it one tone between 0.88 and 1.08. For
// horizontal planks x 14 to 20 and y 3 to 5 share the hash point (2, 1). The captures are copies,
// since the shader outlives this call.
Shader Planks(bool vertical, uint32_t seed)
{
    return [vertical, seed](float x, float y) {
        float along = vertical ? y : x;
        float across = vertical ? x : y;
        float tone = 0.88f + 0.2f * Hash(static_cast<int>(along) / 7, static_cast<int>(across) / 3, seed);
        return Shade(Color(0x8A5A2C), tone);
    };
}

Shader Parchment(uint32_t seed)
{
    return [seed](float x, float y) {
        return Shade(
            Color(0xF0DDB0), 0.92f + 0.1f * Hash(static_cast<int>(x) / 3, static_cast<int>(y) / 3, seed));
    };
}

// One piece of the board under the resource counters: a plank with a darker rim at top and bottom.
void DrawSlab(cCanvas& c)
{
    float w = static_cast<float>(c.Width()), h = static_cast<float>(c.Height());
    // The dark base covers everything and the planks leave part of it free: 3 rows at the top and
    // 5 at the bottom.
    c.Fill(Rect(0, 0, w, h), Color(0x3A2410));
    c.Fill(Rect(0, 3, w, h - 5), Planks(false, 31));
    c.Fill(Rect(0, 3, w, 6), Color(0xFFFFFF, 0.15f));
}

// The board's end: rounded toward the left; the panel mirrors it for the left end.
void DrawSlabCorner(cCanvas& c)
{
    float w = static_cast<float>(c.Width()), h = static_cast<float>(c.Height());
    // The shape starts a full width left of the canvas, so its left corners fall outside. The
    // picture has a straight left side, to join a slab, and round corners on the right. The rim
    // rows match those of DrawSlab.
    c.Fill(RoundRect(-w, 0, w, h, 14), Color(0x3A2410));
    c.Fill(RoundRect(-w, 3, w - 3, h - 5, 11), Planks(false, 31));
    c.Fill(Ellipse(w / 2 - 2, h / 2, 3, 3), Lit(Color(0xC8A060), w / 2 - 2, h / 2, 3));
}

// The plate behind the clock and the score, in the top-left corner of the screen.
void DrawClockPlate(cCanvas& c)
{
    float w = static_cast<float>(c.Width()), h = static_cast<float>(c.Height());
    // Starting at -20 puts three of the corners outside the canvas, so just the lower right one
    // shows as round.
    c.Fill(RoundRect(-20, -20, w, h, 18), Color(0x3A2410));
    c.Fill(RoundRect(-20, -20, w - 4, h - 4, 15), Planks(false, 57));
    c.Fill(RoundRect(12, 6, w - 16, 40, 8), Color(0x20140A, 0.55f));
    c.Fill(Ellipse(w - 16, h - 14, 4, 4), Lit(Color(0xC8A060), w - 16, h - 14, 4));
}

// light scales the two greens, and press moves the face down over its dark base. At a height of 40
// the face spans rows 3 to 37; with press 2 it spans 5 to 39 and covers the base's lower rim,
// which makes the button look pushed in.
void DrawMenuButton(cCanvas& c, float light, float press)
{
    float w = static_cast<float>(c.Width()), h = static_cast<float>(c.Height());
    c.Fill(RoundRect(1, 1 + press, w - 1, h - 1, 10), Color(0x2A1808));
    c.Fill(RoundRect(3, 3 + press, w - 3, h - 3 + press, 8),
        Vertical(Shade(Color(0x6A9A40), light * 1.15f), Shade(Color(0x35601C), light), 3, h - 3));
    c.Fill(RoundRect(8, 5 + press, w - 8, h / 2 + press, 6), Color(0xFFFFFF, 0.16f));
}

void DrawEdge(cCanvas& c, bool vertical)
{
    float w = static_cast<float>(c.Width()), h = static_cast<float>(c.Height());
    c.Fill(Rect(0, 0, w, h), Planks(vertical, 83));
    // Ink lines run along the two long sides only. The short ends have none, so pieces laid end to
    // end show no line between them.
    if (vertical) {
        c.Fill(Rect(w - 1, 0, w, h), kFrameInk);
        c.Fill(Rect(0, 0, 1, h), kFrameInk);
    } else {
        c.Fill(Rect(0, h - 1, w, h), kFrameInk);
        c.Fill(Rect(0, 0, w, 1), kFrameInk);
    }
}

// A corner ornament: a wooden block with a brass nail.
void DrawEdgeCorner(cCanvas& c)
{
    float w = static_cast<float>(c.Width()), h = static_cast<float>(c.Height());
    c.Fill(RoundRect(0, 0, w, h, 6), Planks(false, 91));
    c.Fill(Ellipse(w / 2, h / 2, 5, 5), Lit(Color(0xD0A848), w / 2, h / 2, 5));
    c.Outline(kFrameInk, 1);
}

// The start message's scroll.
void DrawStartScroll(cCanvas& c)
{
    float w = static_cast<float>(c.Width()), h = static_cast<float>(c.Height());
    c.Fill(RoundRect(14, 6, w - 14, h - 6, 10), Parchment(17));
    // The rollers are painted after the sheet to cover its ends. At a width of 420 they span 2 to
    // 26 and 394 to 418, which leaves two free columns at each side for the outline.
    for (float rx : {14.0f, w - 14.0f}) {
        c.Fill(RoundRect(rx - 12, 0, rx + 12, h, 10),
            Horizontal(Color(0xC8A870), Color(0x8A6A40), rx - 12, rx + 12));
    }
    // Outlined last, so that the rim follows the joined silhouette instead of each part.
    c.Outline(kFrameInk, 1);
}

} // namespace

std::vector<Strip> InterfaceStrips()
{
    std::vector<Strip> strips;
    const std::string root = "interface/frame/";
    strips.push_back(Picture(root + "slab.png", 52, 64, DrawSlab));
    strips.push_back(Picture(root + "slab_corner.png", 24, 64, DrawSlabCorner));
    strips.push_back(Picture(root + "clock_plate.png", 230, 84, DrawClockPlate));
    // The three states share one drawing: active is brighter, press is darker and sits 2 pixels
    // lower.
    strips.push_back(
        Picture(root + "menu_normal.png", 110, 40, [](cCanvas& c) { DrawMenuButton(c, 1.0f, 0); }));
    strips.push_back(
        Picture(root + "menu_active.png", 110, 40, [](cCanvas& c) { DrawMenuButton(c, 1.25f, 0); }));
    strips.push_back(
        Picture(root + "menu_press.png", 110, 40, [](cCanvas& c) { DrawMenuButton(c, 0.85f, 2); }));
    strips.push_back(Picture(root + "edge_h.png", 64, 6, [](cCanvas& c) { DrawEdge(c, false); }));
    strips.push_back(Picture(root + "edge_v.png", 6, 64, [](cCanvas& c) { DrawEdge(c, true); }));
    strips.push_back(Picture(root + "edge_corner.png", 20, 20, DrawEdgeCorner));
    strips.push_back(Picture(root + "start_scroll.png", 420, 110, DrawStartScroll));
    return strips;
}

bool GenerateInterfaceSprites(cOutput& out)
{
    bool ok = true;
    for (const Strip& strip : InterfaceStrips()) {
        // The strip is written before ok is tested, so one failure does not keep the later strips
        // from being written.
        ok = WriteStrip(out, strip) && ok;
    }
    return ok;
}

} // namespace datagen
