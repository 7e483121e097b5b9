/*
 * Paints the task panel and build window pictures from simple filled shapes and writes them out.
 * Each Draw function paints one canvas back to front, so later fills cover earlier ones, and Paper
 * and Wood supply textures computed from the pixel position. PanelStrips pairs every painter with
 * a file name and a canvas size, and GeneratePanelSprites writes the resulting list. Many painters
 * use fixed coordinates, so a size in that list and the numbers in its painter have to change
 * together.
 */
#include "tools/datagen/PanelGen.h"

#include "tools/datagen/Shared.h"

#include <cmath>

namespace datagen {

namespace {

const Rgba kPanelInk = Color(0x1E1610);

// The integer division gives every 3 by 3 pixel cell one shade: x at 3.5 and at 5.5 both fall in
// cell 1. The same seed gives the same grain on every run, which keeps the output bytes stable.
Shader Paper(uint32_t seed)
{
    return [seed](float x, float y) {
        return Shade(
            Color(0xF0DDB0), 0.93f + 0.1f * Hash(static_cast<int>(x) / 3, static_cast<int>(y) / 3, seed));
    };
}

// The tone depends only on the coordinate along the grain, in bands six pixels long, so a band
// keeps one shade across the whole width of the bar.
Shader Wood(bool vertical)
{
    return [vertical](float x, float y) {
        float along = vertical ? y : x;
        float tone = 0.9f + 0.18f * Hash(static_cast<int>(along) / 6, 0, 77);
        return Shade(Color(0x8A5A2C), tone);
    };
}

// ---- task panel ---------------------------------------------------------------------------------

void DrawColumn(cCanvas& c)
{
    float w = static_cast<float>(c.Width()), h = static_cast<float>(c.Height());
    c.Fill(Rect(0, 0, w, h), Color(0x5A3A1A));
    // The paper is inset by 3 pixels at the sides, where the brown base stays visible as an edge,
    // and by 8 at the top and bottom, where the two wooden bars go. On the 180 by 250 canvas it
    // covers x 3 to 177 and y 8 to 242.
    c.Fill(Rect(3, 8, w - 3, h - 8), Paper(11));
    c.Fill(Rect(0, 0, w, 8), Wood(false));
    c.Fill(Rect(0, h - 8, w, h), Wood(false));
}

void DrawHead(cCanvas& c)
{
    float w = static_cast<float>(c.Width()), h = static_cast<float>(c.Height());
    // A rolled-up scroll end with its wooden rod.
    c.Fill(RoundRect(8, 0, w, h, 6), Vertical(Color(0xE8D0A0), Color(0xC8A870), 0, h));
    c.Fill(RoundRect(2, 4, 14, h - 4, 6), Horizontal(Color(0xA06830), Color(0x6A4018), 2, 14));
    // The two knobs sit on the ends of the rod; the lower one is placed from the height, so it
    // follows the canvas size.
    c.Fill(Ellipse(8, 6, 7, 6), Lit(Color(0xC89040), 8, 6, 7));
    c.Fill(Ellipse(8, h - 6, 7, 6), Lit(Color(0xC89040), 8, h - 6, 7));
    c.Outline(kPanelInk, 1);
}

void DrawDot(cCanvas& c, int hex)
{
    // Centre 7 and radius 6 leave one pixel free on each side of the 14 pixel canvas.
    c.Fill(Ellipse(7, 7, 6, 6), Lit(Color(hex), 7, 7, 6));
    c.Fill(Ellipse(5, 5, 1.8f, 1.5f), Color(0xFFFFFF, 0.7f));
    c.Outline(kPanelInk, 1);
}

void DrawEmptyDot(cCanvas& c)
{
    c.Fill(Ring(7, 7, 6.5f, 4.5f), Color(0x5A4030));
}

// baseY is the ground line and y grows downwards, so heights are subtracted from it. The roof
// starts at 0.68 of the size while the walls reach 0.7, and this overlap prevents a gap at the
// seam. With cx 20, baseY 36 and size 26 the walls span x 7 to 33, the eaves x 4 to 36, and the
// ridge is near y 6, all inside a 40 pixel icon.
void DrawHouse(cCanvas& c, float cx, float baseY, float size, const Rgba& wall, const Rgba& roof)
{
    float half = size / 2;
    c.Fill(Rect(cx - half, baseY - size * 0.7f, cx + half, baseY), Lit(wall, cx, baseY - size * 0.4f, size));
    c.Fill(Polygon({cx - half - 3, baseY - size * 0.68f, cx, baseY - size * 1.15f, cx + half + 3,
               baseY - size * 0.68f}),
        Lit(roof, cx, baseY - size, size * 0.6f));
    c.Fill(Rect(cx - size * 0.12f, baseY - size * 0.35f, cx + size * 0.12f, baseY), Color(0x5A3A1A));
}

// Picks the drawing by name, with coordinates meant for a 40 by 40 canvas. A name that matches no
// branch gets no shapes, so a new icon needs a branch here as well as an entry in the list in
// PanelStrips.
void DrawTaskIcon(cCanvas& c, const char* which)
{
    std::string kind(which);
    if (kind == "collect") {
        c.Fill(Polygon({6, 16, 34, 16, 30, 36, 10, 36}), Lit(Color(0xC8A46A), 20, 24, 16));
        // The ring is centred on the top edge at y 16, so its upper half rises above the body like
        // a handle.
        c.Fill(Ring(20, 16, 10, 7), Color(0x8A6A3A));
    } else if (kind == "repair") {
        c.Fill(Segment(10, 32, 26, 14, 4), Color(0x8A5A30));
        c.Fill(Segment(20, 8, 32, 20, 7), Lit(Color(0x80848C), 26, 14, 8));
    } else if (kind == "build") {
        DrawHouse(c, 20, 36, 26, Color(0xD8B070), Color(0xB04030));
    } else if (kind == "pick") {
        c.Fill(Ellipse(20, 24, 12, 11), Lit(Color(0xE84040), 20, 24, 12));
        c.Fill(Segment(20, 13, 24, 5, 2), Color(0x5A3A1A));
        c.Fill(Ellipse(26, 8, 5, 3), Color(0x50A030));
    } else if (kind == "remove") {
        c.Fill(Segment(12, 34, 28, 8, 3.5f), Color(0x8A5A30));
        c.Fill(Polygon({22, 6, 34, 10, 32, 20, 24, 16}), Lit(Color(0xB0B4BC), 28, 12, 8));
    } else if (kind == "burn") {
        c.Fill(Segment(20, 36, 20, 18, 4), Color(0x6A4018));
        // The gradient limits are the flame's own top and bottom, 13 - 10 = 3 and 13 + 10 = 23, so
        // the flame shows the full range of both colours.
        c.Fill(Ellipse(20, 13, 7, 10), Vertical(Color(0xFFF080), Color(0xF05010), 3, 23));
    } else if (kind == "baloon") {
        c.Fill(Ellipse(20, 14, 12, 12), Lit(Color(0xE05050), 20, 14, 12));
        // Both ropes end at y 31, exactly where the basket begins.
        c.Fill(Segment(14, 24, 17, 31, 1), kPanelInk);
        c.Fill(Segment(26, 24, 23, 31, 1), kPanelInk);
        c.Fill(Rect(15, 31, 25, 37), Color(0x8A5A30));
    } else if (kind == "sledge") {
        c.Fill(Rect(8, 18, 32, 26), Lit(Color(0xA06830), 20, 22, 12));
        c.Fill(Segment(6, 32, 34, 32, 2.5f), Color(0x50545C));
        c.Fill(Segment(12, 26, 12, 32, 2), Color(0x6A4018));
        c.Fill(Segment(28, 26, 28, 32, 2), Color(0x6A4018));
    } else if (kind == "warm") {
        c.Fill(Ellipse(20, 24, 11, 12), Vertical(Color(0xFFE070), Color(0xF06020), 12, 36));
        c.Fill(Ellipse(20, 28, 5, 6), Color(0xFFF8C0));
    } else if (kind == "ship") {
        c.Fill(Polygon({4, 26, 36, 26, 30, 36, 10, 36}), Lit(Color(0x8A5A2C), 20, 30, 16));
        c.Fill(Segment(20, 26, 20, 4, 2), Color(0x5A3A1A));
        c.Fill(Polygon({21, 6, 34, 22, 21, 22}), Color(0xF4F0E4));
    }
    c.Outline(kPanelInk, 1);
}

void DrawSmallFire(cCanvas& c)
{
    c.Fill(Ellipse(10, 15, 8, 9), Vertical(Color(0xFFE060), Color(0xE04010), 6, 24));
    c.Fill(Ellipse(10, 18, 4, 5), Color(0xFFF8B0));
}

// ---- build window -------------------------------------------------------------------------------

struct BuildingLook {
    // Serves as the picture's file name too, so renaming a kind renames its output file.
    const char* kind;
    int wall, roof, accent;
};

// PanelStrips makes one picture per row, so adding a building takes only a new row here.
const BuildingLook kLooks[] = {
    {"sawMill", 0xC89050, 0x7A4A20, 0xB0B4BC},
    {"waterTower", 0xA0A4AC, 0x3A70B0, 0x3A90F0},
    {"quarry", 0x9A9CA4, 0x5A5C64, 0xC8C8D0},
    {"beeGarden", 0xE8C050, 0x9A6A20, 0xF0A020},
    {"cottonFarm", 0xE8E0D0, 0x8AA050, 0xFFFFFF},
    {"grainFarm", 0xE0C070, 0xB06030, 0xF0D050},
    {"cowFarm", 0xD0A070, 0xA03028, 0xFFFFFF},
    {"factory", 0xA07050, 0x505460, 0xF0A040},
    {"weavery", 0xD8B8E0, 0x7050A0, 0xE06090},
    {"goatFarm", 0xC8B090, 0x6A7040, 0xE8E0D0},
    {"sheepFarm", 0xE0D8C0, 0x507090, 0xF8F8F0},
};

void DrawBuildingPicture(cCanvas& c, const BuildingLook& look)
{
    float w = static_cast<float>(c.Width()), h = static_cast<float>(c.Height());
    c.Fill(RoundRect(0, 0, w, h, 10), Vertical(Color(0x9AC8E8), Color(0x6AA040), 0, h));
    c.Fill(Rect(4, h * 0.72f, w - 4, h - 4), Color(0x5E9A3A));
    // The house stands on the grass strip, not at its upper edge: at 120 pixels the strip starts
    // at y 86.4 and the house base is at y 102.
    DrawHouse(c, w / 2, h * 0.85f, w * 0.5f, Color(look.wall), Color(look.roof));
    c.Fill(Ellipse(w * 0.78f, h * 0.25f, 10, 10), Lit(Color(look.accent), w * 0.78f, h * 0.25f, 10));
    c.Outline(kPanelInk, 1);
}

// light scales the brightness of the face, and press moves the face and its sheen down by that
// many pixels. The lower edge of the dark backing stays put, so at height 40 the rim below the
// face shrinks from 3 pixels to 1 when press is 2. A press of 3 would leave no rim.
void DrawBuyButton(cCanvas& c, float light, float press)
{
    float w = static_cast<float>(c.Width()), h = static_cast<float>(c.Height());
    c.Fill(RoundRect(1, 2 + press, w - 1, h - 1, 10), Color(0x1A2A08));
    c.Fill(RoundRect(3, 3 + press, w - 3, h - 4 + press, 8),
        Vertical(Shade(Color(0x8AC850), light * 1.15f), Shade(Color(0x3A7A20), light), 3, h - 4));
    c.Fill(RoundRect(8, 5 + press, w - 8, h / 2 + press, 6), Color(0xFFFFFF, 0.2f));
}

void DrawGlow(cCanvas& c)
{
    float w = static_cast<float>(c.Width()), h = static_cast<float>(c.Height());
    for (int y = 0; y < c.Height(); ++y) {
        for (int x = 0; x < c.Width(); ++x) {
            // Offsets are taken from the pixel centre and divided by half the width or height, so
            // a distance of 1 is the ellipse that touches the canvas edges.
            float dx = (x + 0.5f - w / 2) / (w / 2), dy = (y + 0.5f - h / 2) / (h / 2);
            float d = std::sqrt(dx * dx + dy * dy);
            // The square makes the light fall off quickly: halfway out, t is 0.25. Corners lie
            // beyond distance 1, where the square would start to grow again, so they are forced to
            // 0.
            float t = d >= 1 ? 0.0f : (1 - d) * (1 - d);
            // Drawn additively: the colour itself is what is added, so the rim fades to black.
            c.At(x, y) = Rgba{0.55f * t, 0.5f * t, 0.25f * t, t};
        }
    }
}

// The disc takes the light factor while the arrowhead keeps its colour. At 32 pixels the upward
// head has its tip at y 8 and its base at y 21; the downward one mirrors that, with its base at 11
// and tip at 24.
void DrawArrow(cCanvas& c, bool up, float light)
{
    float w = static_cast<float>(c.Width()), h = static_cast<float>(c.Height());
    c.Fill(
        Ellipse(w / 2, h / 2, w / 2 - 1, h / 2 - 1), Lit(Shade(Color(0xC08040), light), w / 2, h / 2, w / 2));
    if (up) {
        c.Fill(Polygon({w / 2, 8, w - 8, h - 11, 8, h - 11}), Color(0xFFF4D0));
    } else {
        c.Fill(Polygon({8, 11, w - 8, 11, w / 2, h - 8}), Color(0xFFF4D0));
    }
    c.Outline(kPanelInk, 1);
}

void DrawMarker(cCanvas& c)
{
    std::vector<float> star;
    // Ten points, 36 degrees apart, alternate between radius 18 and 8 to form a five-pointed star.
    // The start angle of minus 90 degrees points up because y grows downwards, so the first tip is
    // at (20, 3).
    for (int i = 0; i < 10; ++i) {
        float a = -1.5707963f + i * 3.14159265f / 5;
        float r = i % 2 == 0 ? 18.0f : 8.0f;
        star.push_back(20 + r * std::cos(a));
        star.push_back(21 + r * std::sin(a));
    }
    c.Fill(Polygon(star), Vertical(Color(0xFFF080), Color(0xF0A020), 3, 39));
    c.Outline(kPanelInk, 1);
}

} // namespace

std::vector<Strip> PanelStrips()
{
    std::vector<Strip> strips;
    const std::string task = "interface/task/";
    strips.push_back(Picture(task + "column.png", 180, 250, DrawColumn));
    strips.push_back(Picture(task + "head.png", 36, 250, DrawHead));
    strips.push_back(Picture(task + "dot_red.png", 14, 14, [](cCanvas& c) { DrawDot(c, 0xE03020); }));
    strips.push_back(Picture(task + "dot_green.png", 14, 14, [](cCanvas& c) { DrawDot(c, 0x40C030); }));
    strips.push_back(Picture(task + "dot_empty.png", 14, 14, DrawEmptyDot));
    for (const char* icon :
        {"collect", "repair", "build", "pick", "remove", "burn", "baloon", "sledge", "warm", "ship"}) {
        // The lambda copies the pointer, which stays valid because it refers to a string literal.
        strips.push_back(
            Picture(task + icon + ".png", 40, 40, [icon](cCanvas& c) { DrawTaskIcon(c, icon); }));
    }
    strips.push_back(Picture(task + "fire.png", 20, 26, DrawSmallFire));

    const std::string build = "interface/build/";
    for (const BuildingLook& look : kLooks) {
        // Each lambda keeps its own copy of the row.
        strips.push_back(Picture(
            build + look.kind + ".png", 120, 120, [look](cCanvas& c) { DrawBuildingPicture(c, look); }));
    }
    strips.push_back(Picture(build + "disabled_pad.png", 560, 150,
        [](cCanvas& c) { c.Fill(RoundRect(0, 0, 560, 150, 8), Color(0x606060, 0.45f)); }));
    // The three button states share one painter: normal, brighter when active, and darker and two
    // pixels lower when pressed.
    strips.push_back(
        Picture(build + "buy_normal.png", 120, 40, [](cCanvas& c) { DrawBuyButton(c, 1.0f, 0); }));
    strips.push_back(
        Picture(build + "buy_active.png", 120, 40, [](cCanvas& c) { DrawBuyButton(c, 1.2f, 0); }));
    strips.push_back(
        Picture(build + "buy_press.png", 120, 40, [](cCanvas& c) { DrawBuyButton(c, 0.8f, 2); }));
    // The glow is larger than the 120 by 40 button, so when centred on it the light reaches 20
    // pixels past the sides and 15 past the top and bottom.
    strips.push_back(Picture(build + "buy_glow.png", 160, 70, DrawGlow));
    strips.push_back(Picture(build + "arrow_up.png", 32, 32, [](cCanvas& c) { DrawArrow(c, true, 1.0f); }));
    strips.push_back(
        Picture(build + "arrow_up_active.png", 32, 32, [](cCanvas& c) { DrawArrow(c, true, 1.25f); }));
    strips.push_back(
        Picture(build + "arrow_down.png", 32, 32, [](cCanvas& c) { DrawArrow(c, false, 1.0f); }));
    strips.push_back(
        Picture(build + "arrow_down_active.png", 32, 32, [](cCanvas& c) { DrawArrow(c, false, 1.25f); }));
    strips.push_back(Picture(build + "marker.png", 40, 40, DrawMarker));
    return strips;
}

bool GeneratePanelSprites(cOutput& out)
{
    bool ok = true;
    for (const Strip& strip : PanelStrips()) {
        // WriteStrip stands before the && so that it still runs after an earlier failure; one bad
        // file makes the result false but does not stop the others.
        ok = WriteStrip(out, strip) && ok;
    }
    return ok;
}

} // namespace datagen
