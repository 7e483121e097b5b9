/*
 * Describes the pictures of a level's results as a list of Strip records, each holding a path, a
 * size and a function that paints it. ResultsStrips pairs small painters with a colour or a button
 * state, so gold and silver versions differ by one number. Building the list paints nothing:
 * GenerateResultsSprites walks it and hands each strip to WriteStrip. The painters share no
 * changing state, and they lay their shapes from back to front, so the order of the fills matters.
 */
#include "tools/datagen/ResultsGen.h"

#include "tools/datagen/Shared.h"

#include <cmath>
#include <string>

namespace datagen {

namespace {

// The dark brown outline shared by the board, the plates, the medals and the emblems.
const Rgba kInk = Color(0x1E1610);

// Divides each coordinate by 3 in whole numbers, so a block three units wide and high gets one
// shade: x from 0 to just under 3 falls in cell 0, from 3 to just under 6 in cell 1. The seed is
// copied into the returned shader, which is used after this call ends; different seeds keep the
// sheets from sharing one pattern.
Shader Parchment(uint32_t seed)
{
    return [seed](float x, float y) {
        return Shade(
            Color(0xF0DDB0), 0.92f + 0.1f * Hash(static_cast<int>(x) / 3, static_cast<int>(y) / 3, seed));
    };
}

float W(const cCanvas& c)
{
    return static_cast<float>(c.Width());
}

float H(const cCanvas& c)
{
    return static_cast<float>(c.Height());
}

// The statistics board: a parchment sheet on a dark wooden frame.
void DrawBoard(cCanvas& c)
{
    c.Fill(RoundRect(0, 0, W(c), H(c), 22), Color(0x4A2E14));
    c.Fill(RoundRect(14, 14, W(c) - 14, H(c) - 14, 14), Parchment(23));
    // A translucent rule two pixels high across the sheet; on the 600-pixel board it runs from x
    // 60 to 540.
    c.Fill(Rect(60, 112, W(c) - 60, 114), Color(0x8A6A40, 0.6f));
    c.Outline(kInk, 2);
}

// The body fades from 1.15 times the colour at the top to the plain colour at the bottom. A faint
// white gloss then covers the upper half, which for the 100-pixel name plate is y 4 to 50.
void DrawPlate(cCanvas& c, int hex)
{
    c.Fill(RoundRect(1, 1, W(c) - 1, H(c) - 1, 10), Vertical(Shade(Color(hex), 1.15f), Color(hex), 1, H(c)));
    c.Fill(RoundRect(6, 4, W(c) - 6, H(c) / 2, 6), Color(0xFFFFFF, 0.14f));
    c.Outline(kInk, 1);
}

// Only the top of the dark back moves with press, while the whole face moves. On a 44-pixel button
// the face spans y 3 to 41 over a back that ends at 43; with press 2 it spans 5 to 43 and hides
// the dark lip below, so the button looks pushed in. The light factor scales both ends of the
// face's gradient.
void DrawButton(cCanvas& c, float light, float press)
{
    c.Fill(RoundRect(1, 1 + press, W(c) - 1, H(c) - 1, 10), Color(0x2A1808));
    c.Fill(RoundRect(3, 3 + press, W(c) - 3, H(c) - 3 + press, 8),
        Vertical(Shade(Color(0x6A9A40), light * 1.15f), Shade(Color(0x35601C), light), 3, H(c) - 3));
}

// A wax seal: a wavy disc with a raised ring and a star in the middle.
void DrawSeal(cCanvas& c, int hex)
{
    // The radius comes from the width alone, so the canvas has to be square; at 128 pixels the
    // centre is 64 and the radius 62.
    const float cx = W(c) / 2, cy = H(c) / 2, r = W(c) / 2 - 2;
    std::vector<float> edge;
    for (int i = 0; i < 48; ++i) {
        const float a = static_cast<float>(i) * 6.2831853f / 48.0f;
        // Alternating full and 0.9 radius over 48 points gives 24 waves. The count must stay even,
        // or two full-radius points would meet where the outline closes. Points are stored flat, x
        // then y.
        const float rr = r * (i % 2 == 0 ? 1.0f : 0.9f);
        edge.push_back(cx + rr * std::cos(a));
        edge.push_back(cy + rr * std::sin(a));
    }
    c.Fill(Polygon(edge), Lit(Color(hex), cx, cy, r));
    c.Fill(Ring(cx, cy, r * 0.7f, r * 0.6f), Shade(Color(hex), 0.7f));
    std::vector<float> star;
    for (int i = 0; i < 10; ++i) {
        // The quarter turn back puts the first tip straight up, since y grows downwards. Ten
        // alternating points make five tips, and their 0.45 radius keeps them inside the ring,
        // whose inner edge is at 0.6.
        const float a = static_cast<float>(i) * 6.2831853f / 10.0f - 1.5707963f;
        const float rr = r * (i % 2 == 0 ? 0.45f : 0.2f);
        star.push_back(cx + rr * std::cos(a));
        star.push_back(cy + rr * std::sin(a));
    }
    c.Fill(Polygon(star), Shade(Color(hex), 1.3f));
}

// Sixteen alternating points make eight rays, the first pointing right. On the 120-pixel canvas
// the tips lie 59 from the centre and the notches about 21. The slight transparency lets what lies
// behind show through.
void DrawStar(cCanvas& c, int hex)
{
    const float cx = W(c) / 2, cy = H(c) / 2, r = W(c) / 2 - 1;
    std::vector<float> star;
    for (int i = 0; i < 16; ++i) {
        const float a = static_cast<float>(i) * 6.2831853f / 16.0f;
        const float rr = r * (i % 2 == 0 ? 1.0f : 0.35f);
        star.push_back(cx + rr * std::cos(a));
        star.push_back(cy + rr * std::sin(a));
    }
    c.Fill(Polygon(star), Color(hex, 0.85f));
}

void DrawMedal(cCanvas& c, int hex)
{
    const float cx = W(c) / 2, cy = H(c) / 2, r = W(c) / 2 - 2;
    c.Fill(Ellipse(cx, cy, r, r), Lit(Color(hex), cx, cy, r));
    // A darker rim four pixels wide just inside the edge: radius 25 to 29 on a 64-pixel medal.
    c.Fill(Ring(cx, cy, r - 1, r - 5), Shade(Color(hex), 0.7f));
    c.Outline(kInk, 1);
}

// An achievement's icon: a simple emblem in its own colour.
void DrawEmblem(cCanvas& c, int hex, int shape)
{
    const float cx = W(c) / 2, cy = H(c) / 2, r = W(c) / 2 - 3;
    switch (shape % 4) {
    case 0:
        c.Fill(Polygon({cx, cy - r, cx + r, cy, cx, cy + r, cx - r, cy}), Lit(Color(hex), cx, cy, r));
        break;
    case 1:
        c.Fill(Ellipse(cx, cy, r, r * 0.7f), Lit(Color(hex), cx, cy, r));
        break;
    case 2:
        c.Fill(Polygon({cx, cy - r, cx + r, cy + r, cx - r, cy + r}), Lit(Color(hex), cx, cy, r));
        break;
    default:
        c.Fill(RoundRect(cx - r, cy - r * 0.8f, cx + r, cy + r * 0.8f, 4), Lit(Color(hex), cx, cy, r));
        break;
    }
    c.Outline(kInk, 1);
}

// Both sheets run 20 pixels past the right edge, more than their corner radii of 16 and 12, so the
// canvas cuts the right corners off and that side ends straight. The round patch on the left is
// centred on the 84-pixel height.
void DrawPad(cCanvas& c)
{
    c.Fill(RoundRect(0, 0, W(c) + 20, H(c), 16), Color(0x4A2E14));
    c.Fill(RoundRect(5, 5, W(c) + 20, H(c) - 5, 12), Parchment(41));
    c.Fill(Ellipse(42, 42, 34, 34), Color(0x8A6A40, 0.35f));
}

} // namespace

std::vector<Strip> ResultsStrips()
{
    std::vector<Strip> strips;
    const std::string stats = "interface/statistics/";
    strips.push_back(Picture(stats + "back.png", 600, 600, DrawBoard));
    strips.push_back(Picture(stats + "name_pad.png", 560, 100, [](cCanvas& c) { DrawPlate(c, 0x8A5A2C); }));
    strips.push_back(Picture(stats + "player_pad.png", 220, 40, [](cCanvas& c) { DrawPlate(c, 0xB08850); }));
    // The three states must keep one size so that swapping them does not move the button; they
    // differ only in brightness and in the two-pixel push.
    strips.push_back(Picture(stats + "ok_normal.png", 120, 44, [](cCanvas& c) { DrawButton(c, 1.0f, 0); }));
    strips.push_back(Picture(stats + "ok_active.png", 120, 44, [](cCanvas& c) { DrawButton(c, 1.25f, 0); }));
    strips.push_back(Picture(stats + "ok_press.png", 120, 44, [](cCanvas& c) { DrawButton(c, 0.85f, 2); }));
    strips.push_back(Picture(stats + "seal_gold.png", 128, 128, [](cCanvas& c) { DrawSeal(c, 0xD8A820); }));
    strips.push_back(Picture(stats + "seal_silver.png", 128, 128, [](cCanvas& c) { DrawSeal(c, 0xB8C0C8); }));
    strips.push_back(Picture(stats + "star_gold.png", 120, 120, [](cCanvas& c) { DrawStar(c, 0xFFE060); }));
    strips.push_back(Picture(stats + "star_silver.png", 120, 120, [](cCanvas& c) { DrawStar(c, 0xE8F0F8); }));

    const std::string ach = "interface/achievements/";
    strips.push_back(Picture(ach + "pad.png", 300, 84, DrawPad));
    strips.push_back(Picture(ach + "medal_bronze.png", 64, 64, [](cCanvas& c) { DrawMedal(c, 0xB07038); }));
    strips.push_back(Picture(ach + "medal_silver.png", 64, 64, [](cCanvas& c) { DrawMedal(c, 0xC0C8D0); }));
    strips.push_back(Picture(ach + "medal_gold.png", 64, 64, [](cCanvas& c) { DrawMedal(c, 0xE0B030); }));
    strips.push_back(
        Picture(ach + "hint_left.png", 8, 8, [](cCanvas& c) { c.Fill(Rect(0, 0, 8, 8), Color(0x4A2E14)); }));
    strips.push_back(
        Picture(ach + "hint_up.png", 8, 8, [](cCanvas& c) { c.Fill(Rect(0, 0, 8, 8), Color(0x4A2E14)); }));
    strips.push_back(
        Picture(ach + "hint_center.png", 8, 8, [](cCanvas& c) { c.Fill(Rect(0, 0, 8, 8), Parchment(7)); }));
    // The rounded square is 16 wide on an 8-pixel canvas, so only its upper left quarter shows and
    // just one corner comes out round.
    strips.push_back(Picture(ach + "hint_corner.png", 8, 8,
        [](cCanvas& c) { c.Fill(RoundRect(0, 0, 16, 16, 6), Color(0x4A2E14)); }));
    const struct {
        const char* name;
        int hex;
    } emblems[] = {{"barn", 0xA04020}, {"wasps", 0xE0C020}, {"snake", 0x40A040}, {"boar", 0x704830},
        {"goat", 0xD0C8B0}, {"bear", 0x5A3A20}, {"snowLeopard", 0xE0E0E8}, {"fire", 0xF06018},
        {"repair", 0x808890}, {"upgrade", 0x3060C0}, {"exchange", 0xC09030}, {"totem", 0x9040A0}};
    // Counts the emblems so that neighbours in the table get different shapes. Every fourth one
    // repeats: barn, goat and repair are all diamonds, told apart by colour. Inserting an entry
    // shifts the shapes of those after it.
    int shape = 0;
    for (const auto& emblem : emblems) {
        // Plain copies for the lambda to capture by value, because it runs only after this loop
        // has ended.
        const int hex = emblem.hex;
        const int s = shape++;
        strips.push_back(Picture(
            ach + "icon_" + emblem.name + ".png", 36, 36, [hex, s](cCanvas& c) { DrawEmblem(c, hex, s); }));
    }

    // The hint popup: its frame (the second set outlines a refused order in red), the compact
    // bubble with its two dots, the row line, the exchange arrow and the row signs.
    const std::string hint = "interface/hint/";
    const struct {
        const char* suffix;
        int ink;
    } hintFrames[] = {{"", 0x4A2E14}, {"2", 0xB02010}};
    // The suffix goes before the extension, giving left.png and left2.png. The centre has no
    // second version and is therefore added once, after the loop.
    for (const auto& set : hintFrames) {
        const int ink = set.ink;
        const std::string tail = std::string(set.suffix) + ".png";
        strips.push_back(
            Picture(hint + "left" + tail, 8, 8, [ink](cCanvas& c) { c.Fill(Rect(0, 0, 8, 8), Color(ink)); }));
        strips.push_back(
            Picture(hint + "up" + tail, 8, 8, [ink](cCanvas& c) { c.Fill(Rect(0, 0, 8, 8), Color(ink)); }));
        strips.push_back(Picture(hint + "corner" + tail, 8, 8,
            [ink](cCanvas& c) { c.Fill(RoundRect(0, 0, 16, 16, 6), Color(ink)); }));
    }
    strips.push_back(
        Picture(hint + "center.png", 8, 8, [](cCanvas& c) { c.Fill(Rect(0, 0, 8, 8), Parchment(11)); }));
    strips.push_back(Picture(
        hint + "bubble_edge.png", 8, 8, [](cCanvas& c) { c.Fill(Rect(0, 0, 8, 8), Color(0x6A4A24)); }));
    strips.push_back(Picture(hint + "bubble_corner.png", 8, 8,
        [](cCanvas& c) { c.Fill(RoundRect(0, 0, 16, 16, 7), Color(0x6A4A24)); }));
    // A disc of radius 5 over one of radius 7 leaves a brown rim two pixels wide.
    strips.push_back(Picture(hint + "dot.png", 14, 14, [](cCanvas& c) {
        c.Fill(Ellipse(7, 7, 7, 7), Color(0x6A4A24));
        c.Fill(Ellipse(7, 7, 5, 5), Parchment(13));
    }));
    // One pixel high: as the row line's corners and edges it makes a line two pixels high.
    strips.push_back(
        Picture(hint + "line.png", 8, 1, [](cCanvas& c) { c.Fill(Rect(0, 0, 8, 1), Color(0x8A6A40)); }));
    strips.push_back(Picture(hint + "arrow.png", 24, 16, [](cCanvas& c) {
        // The shaft is 6 high and 14 long; the head takes the full 16-pixel height and ends in a
        // point at (24, 8).
        c.Fill(Polygon({0, 5, 14, 5, 14, 0, 24, 8, 14, 16, 14, 11, 0, 11}), Color(0x4A7A20));
    }));
    strips.push_back(Picture(hint + "spend_sign.png", 14, 14, [](cCanvas& c) {
        c.Fill(Ellipse(7, 7, 7, 7), Color(0xB03020));
        c.Fill(Rect(3, 6, 11, 8), Color(0xFFFFFF));
    }));
    // The same bar as the spend sign with an upright one across it, turning the minus into a plus.
    strips.push_back(Picture(hint + "get_sign.png", 14, 14, [](cCanvas& c) {
        c.Fill(Ellipse(7, 7, 7, 7), Color(0x3A8A20));
        c.Fill(Rect(3, 6, 11, 8), Color(0xFFFFFF));
        c.Fill(Rect(6, 3, 8, 11), Color(0xFFFFFF));
    }));
    return strips;
}

bool GenerateResultsSprites(cOutput& out)
{
    bool ok = true;
    for (const Strip& strip : ResultsStrips()) {
        // WriteStrip stands before the && so that it still runs after an earlier failure. One bad
        // strip makes the result false but does not stop the rest from being written.
        ok = WriteStrip(out, strip) && ok;
    }
    return ok;
}

} // namespace datagen
