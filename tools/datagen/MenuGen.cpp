#include "tools/datagen/MenuGen.h"

#include "tools/datagen/ImageFiles.h"
#include "tools/datagen/Shared.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace datagen {

namespace {

const Rgba kInk = Color(0x1E1610);
// Pages of data/menu/LoadingHints (its hints.ini names as many in "hintsMax").
constexpr int kLoadingHints = 6;

Shader Wood(uint32_t seed)
{
    return [seed](float x, float y) {
        float tone = 0.86f + 0.2f * Hash(static_cast<int>(x) / 9, static_cast<int>(y) / 3, seed);
        return Shade(Color(0x8A5A2C), tone);
    };
}

Shader Paper(uint32_t seed)
{
    return [seed](float x, float y) {
        return Shade(
            Color(0xF0DDB0), 0.93f + 0.09f * Hash(static_cast<int>(x) / 3, static_cast<int>(y) / 3, seed));
    };
}

void DrawButton(cCanvas& c, float light, float press)
{
    float w = static_cast<float>(c.Width()), h = static_cast<float>(c.Height());
    c.Fill(RoundRect(1, 1 + press, w - 1, h - 1, 12), Color(0x2A1808));
    c.Fill(RoundRect(3, 3 + press, w - 3, h - 3 + press, 10),
        Vertical(Shade(Color(0xB07A3A), light * 1.1f), Shade(Color(0x6A4420), light), 3, h - 3));
    c.Fill(RoundRect(10, 5 + press, w - 10, h / 2 + press, 8), Color(0xFFFFFF, 0.14f));
}

// The board of every dialog: parchment in a wooden rim, drawn stretched to each dialog's size.
void DrawBoard(cCanvas& c)
{
    float w = static_cast<float>(c.Width()), h = static_cast<float>(c.Height());
    c.Fill(RoundRect(0, 0, w, h, 18), Wood(11));
    c.Fill(RoundRect(12, 12, w - 12, h - 12, 10), Paper(5));
    c.Outline(kInk, 1);
}

void DrawField(cCanvas& c)
{
    float w = static_cast<float>(c.Width()), h = static_cast<float>(c.Height());
    c.Fill(RoundRect(0, 0, w, h, 8), Color(0x3A2410));
    c.Fill(RoundRect(3, 3, w - 3, h - 3, 6), Color(0xFFF6DC));
}

void DrawTrack(cCanvas& c, bool full)
{
    float w = static_cast<float>(c.Width()), h = static_cast<float>(c.Height());
    c.Fill(RoundRect(0, 0, w, h, h / 2), Color(0x3A2410));
    c.Fill(RoundRect(2, 2, w - 2, h - 2, h / 2 - 2), full ? Color(0x6AAA40) : Color(0xD8C8A0));
}

void DrawKnob(cCanvas& c)
{
    float w = static_cast<float>(c.Width()), h = static_cast<float>(c.Height());
    c.Fill(Ellipse(w / 2, h / 2, w / 2 - 1, h / 2 - 1), Lit(Color(0xC89040), w / 2, h / 2, w / 2));
    c.Outline(kInk, 1);
}

void DrawCheck(cCanvas& c, bool on)
{
    float w = static_cast<float>(c.Width()), h = static_cast<float>(c.Height());
    c.Fill(RoundRect(1, 1, w - 1, h - 1, 5), Color(0x3A2410));
    c.Fill(RoundRect(4, 4, w - 4, h - 4, 3), Color(0xFFF6DC));
    if (on) {
        c.Fill(Segment(8, h * 0.55f, w * 0.42f, h - 9, 4), Color(0x2E7A1E));
        c.Fill(Segment(w * 0.42f, h - 9, w - 7, 8, 4), Color(0x2E7A1E));
    }
}

// The tall board the main menu's buttons stand on.
void DrawMenuBoard(cCanvas& c)
{
    float w = static_cast<float>(c.Width()), h = static_cast<float>(c.Height());
    c.Fill(Rect(0, 0, w, h), Color(0x3A2410));
    c.Fill(Rect(0, 0, w - 6, h), Wood(23));
    for (float y = 60; y < h; y += 120) {
        c.Fill(Ellipse(16, y, 4, 4), Lit(Color(0xD0A848), 16, y, 4));
        c.Fill(Ellipse(w - 22, y, 4, 4), Lit(Color(0xD0A848), w - 22, y, 4));
    }
}

// The sign over the menu: a wooden plate with five round stones.
void DrawSign(cCanvas& c)
{
    float w = static_cast<float>(c.Width()), h = static_cast<float>(c.Height());
    c.Fill(RoundRect(2, 2, w - 2, h - 2, 20),
        Grain(Vertical(Color(0xA8743A), Color(0x6B4420), 0, h), 0.08f, 41));
    c.Fill(RoundRect(14, 14, w - 14, h - 14, 12), Color(0x000000, 0.18f));
    for (int i = 0; i < 5; ++i) {
        const float x = w * (0.18f + 0.16f * static_cast<float>(i));
        c.Fill(Ellipse(x, h * 0.5f, 18, 22), Lit(Color(0xF0E0B0), x, h * 0.5f, 22));
    }
}

// A comic panel: sky, hills, huts and the moment of the story, each strip in its own light.
struct ComicLook {
    int sky;
    int ground;
    int sun;
    int huts;
    bool night;
};

void DrawComic(cCanvas& c, const ComicLook& look, uint32_t seed)
{
    const float w = static_cast<float>(c.Width());
    const float h = static_cast<float>(c.Height());
    c.Fill(Rect(0, 0, w, h), Color(0x101010));
    // The picture stands in the top part; the text types below it.
    const float bottom = h * 0.68f;
    c.Fill(RoundRect(24, 24, w - 24, bottom, 16),
        Vertical(Color(look.sky), Shade(Color(look.sky), look.night ? 0.5f : 1.35f), 24, bottom));
    const float sunX = w * (0.2f + 0.6f * Hash(1, 2, seed));
    c.Fill(Ellipse(sunX, bottom * 0.3f, 48, 48),
        Lit(Color(look.night ? 0xF0F0D0 : 0xFFD27A), sunX, bottom * 0.3f, 48));
    c.Fill(Polygon({24, bottom * 0.78f, w * 0.3f, bottom * 0.64f, w * 0.62f, bottom * 0.74f, w - 24,
               bottom * 0.62f, w - 24, bottom, 24, bottom}),
        Vertical(Color(look.ground), Shade(Color(look.ground), 0.6f), bottom * 0.6f, bottom));
    for (int i = 0; i < look.huts; ++i) {
        const float x = w * (0.22f + 0.14f * static_cast<float>(i));
        const float y = bottom * 0.84f - 10.0f * Hash(i, 3, seed);
        c.Fill(Rect(x - 30, y - 40, x + 30, y), Color(0x6B4A2B));
        c.Fill(Polygon({x - 40, y - 38, x, y - 76, x + 40, y - 38}), Color(0xB8863B));
        c.Fill(Rect(x - 8, y - 22, x + 8, y), Color(0x2A1808));
    }
    c.Fill(Rect(24, bottom + 16, w - 24, h - 24), Color(0x1A1410));
}

void DrawFire(cCanvas& c)
{
    const float w = static_cast<float>(c.Width());
    const float h = static_cast<float>(c.Height());
    c.Fill(Ellipse(w / 2, h / 2, w / 2 - 2, h / 2 - 2), Lit(Color(0xFFB040), w / 2, h / 2, w / 2));
    c.Fill(Ellipse(w / 2, h * 0.55f, w * 0.28f, h * 0.3f), Color(0xFFF0A0, 0.8f));
}

void DrawEnding(cCanvas& c, bool win)
{
    const float w = static_cast<float>(c.Width());
    const float h = static_cast<float>(c.Height());
    c.Fill(
        Rect(0, 0, w, h), Vertical(Color(win ? 0x2A4A8A : 0x1B1B2A), Color(win ? 0xF0C070 : 0x6A4A60), 0, h));
    for (int i = 0; i < 12; ++i) {
        const float a = 2.0f * kPi * static_cast<float>(i) / 12.0f;
        const float cx = w * 0.5f + std::cos(a) * w * 0.3f;
        const float cy = h * 0.42f + std::sin(a) * h * 0.22f;
        c.Fill(Ellipse(cx, cy, 10, 10), Color(win ? 0xFFF0A0 : 0xC0C0E0, 0.8f));
    }
    c.Fill(Polygon({0, h * 0.8f, w * 0.5f, h * 0.7f, w, h * 0.82f, w, h, 0, h}), Color(0x1E3A17));
}

// A level's totem on the world map: a carved post whose crown tells the level's state (open:
// pale; won: green; won in the bonus time: gold with a star).
void DrawWorldTotem(cCanvas& c, int look)
{
    const float w = static_cast<float>(c.Width());
    const float h = static_cast<float>(c.Height());
    const int crowns[3] = {0xD8D0C0, 0x50B040, 0xF0C030};
    c.Fill(Ellipse(w / 2, h - 6, w * 0.4f, 5), Color(0x000000, 0.3f));
    c.Fill(RoundRect(w * 0.3f, h * 0.3f, w * 0.7f, h - 6, 4),
        Grain(Vertical(Color(0x9A6A3A), Color(0x5A3A1A), 0, h), 0.1f, 61));
    for (int band = 0; band < 3; ++band) {
        const float y = h * (0.45f + 0.15f * static_cast<float>(band));
        c.Fill(Rect(w * 0.3f, y, w * 0.7f, y + 3), Color(0x2A1808));
    }
    c.Fill(
        Ellipse(w / 2, h * 0.22f, w * 0.4f, h * 0.18f), Lit(Color(crowns[look]), w / 2, h * 0.2f, w * 0.4f));
    c.Fill(Ellipse(w * 0.4f, h * 0.22f, 3, 3), Color(0x1E1610));
    c.Fill(Ellipse(w * 0.6f, h * 0.22f, 3, 3), Color(0x1E1610));
    if (look == 2) {
        c.Fill(Polygon({w / 2, 2, w / 2 + 4, 10, w / 2 + 12, 10, w / 2 + 6, 15, w / 2 + 8, 23, w / 2, 18,
                   w / 2 - 8, 23, w / 2 - 6, 15, w / 2 - 12, 10, w / 2 - 4, 10}),
            Color(0xFFF6A0));
    }
    c.Outline(kInk, 1);
}

// An elliptical band between two ellipses of the same centre.
Shape EllipseBand(float cx, float cy, float rx, float ry, float width)
{
    Shape band = Ellipse(cx, cy, rx, ry);
    band.inside = [=](float x, float y) {
        const auto within = [&](float ax, float ay) {
            const float dx = (x - cx) / ax, dy = (y - cy) / ay;
            return dx * dx + dy * dy <= 1.0f;
        };
        return within(rx, ry) && !within(rx - width, ry - width * ry / rx);
    };
    return band;
}

// The ring on the ground around the foot of the totem of the level to play: a golden band with a
// dark rim, drawn under the totem.
void DrawWorldMarker(cCanvas& c)
{
    const float w = static_cast<float>(c.Width());
    const float h = static_cast<float>(c.Height());
    c.Fill(EllipseBand(w / 2, h / 2, w / 2 - 2, h / 2 - 2, 9), Lit(Color(0xFFD040), w / 2, h * 0.3f, w / 2));
    c.Outline(Color(0x5A3A00, 0.9f), 1);
}

// The open book the medals lie in: two parchment pages on a leather cover.
void DrawBook(cCanvas& c)
{
    const float w = static_cast<float>(c.Width());
    const float h = static_cast<float>(c.Height());
    c.Fill(Rect(0, 0, w, h), Vertical(Color(0x2A1C12), Color(0x140C08), 0, h));
    c.Fill(RoundRect(60, 50, w - 60, h - 50, 24), Grain(Solid(Color(0x6A2A1A)), 0.08f, 71));
    c.Fill(RoundRect(84, 70, w / 2 - 4, h - 70, 12), Paper(73));
    c.Fill(RoundRect(w / 2 + 4, 70, w - 84, h - 70, 12), Paper(74));
    c.Fill(Rect(w / 2 - 4, 70, w / 2 + 4, h - 70), Color(0x3A2410, 0.6f));
}

// The frame a medal row of the book stands in.
void DrawMedalPad(cCanvas& c)
{
    const float w = static_cast<float>(c.Width());
    const float h = static_cast<float>(c.Height());
    c.Fill(RoundRect(1, 1, w - 1, h - 1, 14), Color(0x8A5A2C, 0.35f));
    c.Fill(RoundRect(5, 5, w - 5, h - 5, 10), Color(0xFFF6DC, 0.5f));
}

// The pattern under a medal row: three faint rings where the medals go.
void DrawMedalPattern(cCanvas& c)
{
    const float w = static_cast<float>(c.Width());
    const float h = static_cast<float>(c.Height());
    for (int i = 0; i < 3; ++i) {
        const float x = w * (0.2f + 0.3f * static_cast<float>(i));
        c.Fill(Ellipse(x, h / 2, h * 0.38f, h * 0.38f), Color(0x8A5A2C, 0.25f));
    }
}

void DrawArrow(cCanvas& c, bool pointsLeft, float light)
{
    const float w = static_cast<float>(c.Width());
    const float h = static_cast<float>(c.Height());
    const float tip = pointsLeft ? 4.0f : w - 4.0f;
    const float back = pointsLeft ? w - 4.0f : 4.0f;
    c.Fill(
        Polygon({tip, h / 2, back, 4, back, h - 4}), Lit(Shade(Color(0xC89040), light), w / 2, h / 2, w / 2));
    c.Outline(kInk, 1);
}

// The turning page: a sheet that sweeps from the right page over the fold to the left one.
void DrawTurningPage(cCanvas& c, int frame, int frames)
{
    const float w = static_cast<float>(c.Width());
    const float h = static_cast<float>(c.Height());
    const float t = static_cast<float>(frame) / static_cast<float>(frames - 1);
    const float fold = w / 2;
    const float edge = fold + (w / 2 - 8) * std::cos(t * kPi);
    const float lift = 30.0f * std::sin(t * kPi);
    c.Fill(Polygon({fold, 4, edge, 4 + lift, edge, h - 4 - lift, fold, h - 4}),
        Paper(75 + static_cast<uint32_t>(frame)));
    c.Outline(kInk, 1);
}

// The level-loading screen's backdrop: an evening valley under a dark sky, quiet enough for the
// logo, the hint and the task pads standing on it.
void DrawLoadingBack(cCanvas& c)
{
    const float w = static_cast<float>(c.Width());
    const float h = static_cast<float>(c.Height());
    c.Fill(Rect(0, 0, w, h), Vertical(Color(0x1A2440), Color(0x4A3A30), 0, h * 0.55f));
    c.Fill(Polygon({0, h * 0.55f, w * 0.3f, h * 0.42f, w * 0.6f, h * 0.5f, w, h * 0.4f, w, h, 0, h}),
        Grain(Vertical(Color(0x2E4A22), Color(0x1A2A12), h * 0.4f, h), 0.06f, 91));
    c.Fill(Rect(0, h * 0.8f, w, h), Color(0x000000, 0.35f));
}

// A wooden rim around a rectangle that stays transparent, drawn over what it frames.
void DrawRim(cCanvas& c, float thickness)
{
    const float w = static_cast<float>(c.Width());
    const float h = static_cast<float>(c.Height());
    Shape rim = RoundRect(0, 0, w, h, thickness);
    const Shape inner = RoundRect(thickness, thickness, w - thickness, h - thickness, thickness / 2);
    const auto outer = rim.inside;
    rim.inside = [outer, inner](float x, float y) { return outer(x, y) && !inner.inside(x, y); };
    c.Fill(rim, Wood(29));
    c.Outline(kInk, 1);
}

// The hint page's board: parchment in a thin wooden rim.
void DrawHintBoard(cCanvas& c)
{
    const float w = static_cast<float>(c.Width());
    const float h = static_cast<float>(c.Height());
    c.Fill(RoundRect(0, 0, w, h, 14), Wood(37));
    c.Fill(RoundRect(8, 8, w - 8, h - 8, 8), Paper(41));
    c.Outline(kInk, 1);
}

// The picture of loading hint n (1 to kLoadingHints): a small scene under a sky, with the one
// thing the hint is about in front.
void DrawLoadingHint(cCanvas& c, int n)
{
    const float w = static_cast<float>(c.Width());
    const float h = static_cast<float>(c.Height());
    c.Fill(Rect(0, 0, w, h), Vertical(Color(0x8AB0E0), Color(0xD0E0F0), 0, h * 0.6f));
    c.Fill(Rect(0, h * 0.6f, w, h), Grain(Solid(Color(0x5C8B3E)), 0.08f, 200 + static_cast<uint32_t>(n)));
    const float cx = w / 2, cy = h * 0.62f;
    switch (n) {
    case 1: // a pile of wood
        for (int i = 0; i < 3; ++i) {
            const float y = cy - 10.0f * static_cast<float>(i);
            c.Fill(RoundRect(cx - 40 + 8.0f * static_cast<float>(i), y - 8,
                       cx + 40 - 8.0f * static_cast<float>(i), y + 2, 5),
                Color(0x8A5A2C));
        }
        break;
    case 2: // a building place with its stakes
        c.Fill(Ellipse(cx, cy, 60, 18), Color(0xA08050));
        for (float dx : {-50.0f, 50.0f}) {
            c.Fill(Rect(cx + dx - 3, cy - 40, cx + dx + 3, cy), Color(0x6A4420));
        }
        break;
    case 3: // a fire
        c.Fill(Polygon({cx - 26, cy, cx, cy - 60, cx + 26, cy}), Color(0xF07020));
        c.Fill(Polygon({cx - 12, cy, cx, cy - 32, cx + 12, cy}), Color(0xFFE060));
        break;
    case 4: // a hut with the upgrade sign over it
        c.Fill(Rect(cx - 40, cy - 40, cx + 40, cy), Color(0x9A6A3A));
        c.Fill(Polygon({cx - 50, cy - 40, cx, cy - 75, cx + 50, cy - 40}), Color(0x7A3A1A));
        c.Fill(Ellipse(cx + 52, cy - 72, 12, 12), Color(0x3C9A3C));
        break;
    case 5: // a totem
        c.Fill(RoundRect(cx - 12, cy - 70, cx + 12, cy, 4), Color(0x7A5A3A));
        c.Fill(Ellipse(cx, cy - 74, 18, 14), Color(0xF0C030));
        break;
    default: // the sun over the clock's bonus time
        c.Fill(Ellipse(cx, cy - 40, 30, 30), Color(0xFFD040));
        c.Fill(Segment(cx, cy - 40, cx, cy - 62, 4), Color(0x5A3A00));
        c.Fill(Segment(cx, cy - 40, cx + 16, cy - 40, 4), Color(0x5A3A00));
        break;
    }
    c.Outline(kInk, 1);
}

} // namespace

std::vector<Strip> MenuStrips()
{
    std::vector<Strip> strips;
    const std::string root = "menu/";
    strips.push_back(
        Picture(root + "button_normal.png", 220, 48, [](cCanvas& c) { DrawButton(c, 1.0f, 0); }));
    strips.push_back(
        Picture(root + "button_active.png", 220, 48, [](cCanvas& c) { DrawButton(c, 1.3f, 0); }));
    strips.push_back(
        Picture(root + "button_press.png", 220, 48, [](cCanvas& c) { DrawButton(c, 0.85f, 2); }));
    strips.push_back(Picture(root + "board.png", 256, 256, DrawBoard));
    strips.push_back(Picture(root + "field.png", 260, 44, DrawField));
    strips.push_back(Picture(root + "track_empty.png", 260, 20, [](cCanvas& c) { DrawTrack(c, false); }));
    strips.push_back(Picture(root + "track_full.png", 260, 20, [](cCanvas& c) { DrawTrack(c, true); }));
    strips.push_back(Picture(root + "knob.png", 28, 28, DrawKnob));
    strips.push_back(Picture(root + "check_off.png", 32, 32, [](cCanvas& c) { DrawCheck(c, false); }));
    strips.push_back(Picture(root + "check_on.png", 32, 32, [](cCanvas& c) { DrawCheck(c, true); }));
    strips.push_back(Picture(root + "menu_board.png", 300, 768, DrawMenuBoard));
    strips.push_back(Picture(root + "sign.png", 280, 110, DrawSign));
    // The game menu's top pad with the sign on it: the menu's "Logo" child is drawn under its
    // "LogoPad" (the first child made lies on top), so the pad carries the sign itself.
    strips.push_back(Picture(root + "gameMenu_logoPad.png", 292, 150, [](cCanvas& c) {
        DrawBoard(c);
        cCanvas sign(280, 110);
        DrawSign(sign);
        c.Draw(sign, 6, 20);
    }));
    strips.push_back(Picture(root + "comics/fire.png", 64, 80, DrawFire));
    const ComicLook looks[] = {
        {0x3A5A9A, 0x3C6B2E, 0, 1, true}, // 1: one hut by a fire at night
        {0x5A8ACA, 0x4C7B3E, 0, 2, false}, // 2: the first neighbours
        {0x7AA0D0, 0x5C8B3E, 0, 3, false}, // 3: a village
        {0xC08050, 0x6B5B2E, 0, 4, false}, // 4: autumn
        {0x203050, 0xD0D8E0, 0, 5, true}, // 5: winter night
        {0x8AB0E0, 0x3C6B2E, 0, 2, false}, // 6: spring
        {0xE0A060, 0x4C7B3E, 0, 5, false}, // 6's second picture: the settlement grown
    };
    for (int i = 0; i < 7; ++i) {
        char path[64];
        std::snprintf(path, sizeof path, "menu/comics/comic%d.jpg", i + 1);
        const ComicLook look = looks[i];
        const uint32_t seed = static_cast<uint32_t>(101 + i);
        strips.push_back(Picture(path, 1024, 768, [look, seed](cCanvas& c) { DrawComic(c, look, seed); }));
    }
    for (int look = 0; look < 3; ++look) {
        const char* names[3] = {"open", "won", "perfect"};
        strips.push_back(Picture(root + "worldmap/totem_" + names[look] + ".png", 40, 72,
            [look](cCanvas& c) { DrawWorldTotem(c, look); }));
    }
    strips.push_back(Picture(root + "worldmap/marker.png", 80, 32, DrawWorldMarker));
    strips.push_back(Picture(root + "book/book.jpg", 1024, 768, DrawBook));
    strips.push_back(Picture(root + "book/pad.png", 360, 130, DrawMedalPad));
    strips.push_back(Picture(root + "book/pattern.png", 340, 110, DrawMedalPattern));
    strips.push_back(
        Picture(root + "book/left_normal.png", 48, 48, [](cCanvas& c) { DrawArrow(c, true, 1.0f); }));
    strips.push_back(
        Picture(root + "book/left_active.png", 48, 48, [](cCanvas& c) { DrawArrow(c, true, 1.3f); }));
    strips.push_back(
        Picture(root + "book/right_normal.png", 48, 48, [](cCanvas& c) { DrawArrow(c, false, 1.0f); }));
    strips.push_back(
        Picture(root + "book/right_active.png", 48, 48, [](cCanvas& c) { DrawArrow(c, false, 1.3f); }));
    constexpr int kPageFrames = 8;
    strips.push_back({root + "book/page_next.png", 420, 300, kPageFrames, false,
        [](cCanvas& c, int f) { DrawTurningPage(c, f, kPageFrames); }});
    strips.push_back(Picture(root + "loading/back.jpg", 1024, 768, DrawLoadingBack));
    strips.push_back(Picture(root + "loading/logo_frame.png", 540, 300, [](cCanvas& c) { DrawRim(c, 14); }));
    strips.push_back(Picture(root + "loading/bar_pad.png", 284, 44, [](cCanvas& c) { DrawRim(c, 10); }));
    strips.push_back(Picture(root + "LoadingHints/board.png", 460, 330, DrawHintBoard));
    for (int n = 1; n <= kLoadingHints; ++n) {
        strips.push_back(Picture(root + "LoadingHints/hint" + std::to_string(n) + ".png", 200, 150,
            [n](cCanvas& c) { DrawLoadingHint(c, n); }));
    }
    strips.push_back(Picture(root + "win.jpg", 1024, 768, [](cCanvas& c) { DrawEnding(c, true); }));
    strips.push_back(Picture(root + "last.jpg", 1024, 768, [](cCanvas& c) { DrawEnding(c, false); }));
    return strips;
}

bool GenerateMenuSprites(cOutput& out)
{
    bool ok = true;
    for (const Strip& strip : MenuStrips()) {
        ok = WriteStrip(out, strip) && ok;
    }
    return ok;
}

} // namespace datagen
