/*
 * Draws scenery and creatures from simple shapes and appends them as strips to the caller's list.
 * AddLivingStrips names each strip, sets its frame size and count, and binds a draw function to
 * it. Animated functions get either the frame number or a phase, the frame divided by the frame
 * count, so a strip runs from 0 to just below 1 and can repeat. Figures are built upward from a
 * base line near the bottom of the canvas and painted from back to front, so moving a Fill call
 * changes what covers what.
 */
#include "tools/datagen/LivingSprites.h"

#include "tools/datagen/Shared.h"

#include <cmath>
#include <string>

namespace datagen {

namespace {

void DrawTree(cCanvas& c, int kind)
{
    const float cx = c.Width() / 2.0f;
    // The base stays 6 rows above the bottom edge, which leaves room for the lower half of the
    // shadow, 5 rows high.
    const float base = c.Height() - 6.0f;
    c.GroundShadow(cx, base, 22, 5);
    c.Fill(RoundRect(cx - 5, base - 40, cx + 5, base, 3), Lit(Color(0x6B4426), cx - 2, base - 30, 20));
    if (kind == 0) {
        // A round leafy crown.
        c.Fill(Ellipse(cx, base - 62, 28, 30), Lit(Color(0x3E8E36), cx - 8, base - 76, 40));
        c.Fill(Ellipse(cx - 12, base - 50, 14, 12), Lit(Color(0x368030), cx - 16, base - 56, 20));
        c.Fill(Ellipse(cx + 12, base - 52, 14, 12), Lit(Color(0x45983C), cx + 8, base - 58, 20));
    } else {
        // A fir in three tiers.
        for (int tier = 0; tier < 3; ++tier) {
            // Each tier starts 18 rows below the last but is 34 high, so it overlaps the one above
            // by 16 rows and is painted over it. The half widths are 14, 21 and 28, the last of
            // which still fits the canvas of 72.
            float top = base - 90 + tier * 18.0f;
            float half = 14.0f + tier * 7.0f;
            c.Fill(Polygon({cx, top, cx + half, top + 34, cx - half, top + 34}),
                Vertical(Color(0x2E7A3A), Color(0x1E5A2A), top, top + 34));
        }
    }
}

void DrawWaterGlint(cCanvas& c, int variant)
{
    for (int i = 0; i < 5; ++i) {
        // The three seeds make position and length independent of each other, while the variant
        // picks another set of glints. On a canvas 48 high, y stays between 8 and 40.
        float x = 12 + Hash(i, variant, 411) * (c.Width() - 24);
        float y = 8 + Hash(i, variant, 419) * (c.Height() - 16);
        float w = 6 + Hash(i, variant, 421) * 8;
        c.Fill(Segment(x - w, y, x + w, y, 2), Color(0xE8F8FF, 0.8f));
    }
}

void DrawPond(cCanvas& c)
{
    const float cx = c.Width() / 2.0f;
    const float cy = c.Height() / 2.0f;
    c.Fill(Ellipse(cx, cy, cx - 2, cy - 2), Color(0x8A7A50, 0.9f));
    // The water is smaller than the ellipse below it, so a bank of 6 pixels remains at the sides
    // and 5 at top and bottom. At a height of 72 the water covers rows 7 to 65, the same range as
    // its gradient.
    c.Fill(Ellipse(cx, cy, cx - 8, cy - 7), Vertical(Color(0x3A78B8), Color(0x2A5A90), 7, c.Height() - 7.0f));
}

void DrawWave(cCanvas& c)
{
    const float h = static_cast<float>(c.Height());
    for (int i = 0; i < 3; ++i) {
        // Each crest is two strokes that meet at the top, 16 pixels wide in steps of 18. The last
        // one ends at 58, inside the canvas of 64.
        float x = 6 + i * 18.0f;
        c.Fill(Segment(x, h / 2 + 2, x + 8, h / 2 - 3, 2), Color(0xFFFFFF, 0.75f));
        c.Fill(Segment(x + 8, h / 2 - 3, x + 16, h / 2 + 2, 2), Color(0xD8F0FF, 0.75f));
    }
}

void DrawSmokeColumn(cCanvas& c)
{
    const float w = static_cast<float>(c.Width());
    const float h = static_cast<float>(c.Height());
    // Puffs that wrap at the top and the bottom alike, so that the scroll is seamless.
    for (int i = 0; i < 8; ++i) {
        // At a height of 128 the puffs are 16 rows apart with a vertical radius of 9, so
        // neighbours overlap by 2 rows and the column has no gaps. The sway of 6 plus the largest
        // radius of 18 just fits half the width of 48.
        float y = i * h / 8.0f + 6;
        float x = w / 2 + std::sin(i * 1.7f) * 6;
        c.Fill(Ellipse(x, y, 12 + Hash(i, 0, 431) * 6, 9), Color(0xA8A8A8, 0.55f));
    }
}

void DrawCrater(cCanvas& c, int frame)
{
    const float cx = c.Width() / 2.0f;
    c.Fill(Polygon({cx - 40, 60, cx - 14, 20, cx + 14, 20, cx + 40, 60}), Lit(Color(0x5A4A40), cx, 30, 40));
    // The opacity follows a sine with a period of four frames: 0.7, 1.0, 0.7, 0.4. The glow comes
    // after the cone because it lies over the cone's upper edge.
    c.Fill(Ellipse(cx, 22, 14, 4), Color(0xF06020, 0.7f + 0.3f * std::sin(frame * kPi / 2)));
}

// A four-legged animal seen from the side, facing right. pose 0 stands, 1 acts (head down),
// 2 walks (legs apart by the phase), 3 bites (head forward).
struct Animal {
    // Colours are hex values and sizes are pixels; the drawing places all parts as fractions of
    // length and height. The head reaches 0.68 of the length from the middle, so a bear of length
    // 72 needs about 49 pixels there, and its canvas of 100 gives it 50.
    int body;
    int belly;
    float length;
    float height;
    bool horns;
    bool spots;
};

void DrawAnimal(cCanvas& c, const Animal& a, int pose, float phase)
{
    const float cx = c.Width() / 2.0f;
    const float base = c.Height() - 4.0f;
    const float top = base - a.height;
    c.GroundShadow(cx, base, a.length * 0.6f, 4);
    // The phase matters in pose 2 alone, where one turn from 0 to 1 is a full step cycle. Over
    // eight frames the swing starts with 0, 3.5, 5, 3.5.
    float swing = pose == 2 ? std::sin(phase * 2 * kPi) * 5 : 0.0f;
    for (int leg = 0; leg < 4; ++leg) {
        // Legs 0 and 2 move one way while 1 and 3 move the other. A leg shifts as a whole and
        // stays upright; its upper end is hidden by the body, which is painted afterwards.
        float x = cx - a.length * 0.35f + leg * a.length * 0.23f + (leg % 2 == 0 ? swing : -swing);
        c.Fill(Segment(x, top + a.height * 0.55f, x, base, 4), Color(a.body));
    }
    c.Fill(Ellipse(cx, top + a.height * 0.45f, a.length * 0.5f, a.height * 0.3f),
        Lit(Color(a.body), cx, top, a.length));
    c.Fill(Ellipse(cx, top + a.height * 0.55f, a.length * 0.35f, a.height * 0.14f), Color(a.belly, 0.8f));
    if (a.spots) {
        for (int i = 0; i < 5; ++i) {
            c.Fill(Ellipse(cx - a.length * 0.3f + i * a.length * 0.15f, top + a.height * 0.4f, 2.5f, 2.5f),
                Color(0x302820));
        }
    }
    // The head sits at the body's right end; a bite pushes it 6 pixels forward, and the action
    // pose lowers it from 0.25 to 0.6 of the height. Eye, horns and the white bite mark are placed
    // relative to it, so they follow.
    float headX = cx + a.length * 0.5f + (pose == 3 ? 6.0f : 0.0f);
    float headY = top + a.height * (pose == 1 ? 0.6f : 0.25f);
    c.Fill(
        Ellipse(headX, headY, a.length * 0.18f, a.height * 0.18f), Lit(Color(a.body), headX, headY - 4, 12));
    c.Fill(Ellipse(headX + a.length * 0.08f, headY - 2, 1.6f, 1.6f), Color(0x101010));
    if (a.horns) {
        c.Fill(Segment(headX - 3, headY - a.height * 0.14f, headX - 8, headY - a.height * 0.3f, 2),
            Color(0xE8E0C8));
    }
    if (pose == 3) {
        c.Fill(Polygon({headX + 8, headY, headX + 14, headY - 3, headX + 14, headY + 3}), Color(0xFFFFFF));
    }
}

// The same animal walking towards or away from the viewer: a narrower body.
void DrawAnimalFront(cCanvas& c, const Animal& a, float phase, bool away)
{
    const float cx = c.Width() / 2.0f;
    const float base = c.Height() - 4.0f;
    const float top = base - a.height;
    c.GroundShadow(cx, base, a.length * 0.3f, 4);
    // The feet move in opposite directions, up to 3 pixels each, as one adds the swing and the
    // other subtracts it.
    float swing = std::sin(phase * 2 * kPi) * 3;
    c.Fill(Segment(cx - 6, top + a.height * 0.6f, cx - 6, base - swing, 4), Color(a.body));
    c.Fill(Segment(cx + 6, top + a.height * 0.6f, cx + 6, base + swing - 2, 4), Color(a.body));
    c.Fill(Ellipse(cx, top + a.height * 0.45f, a.length * 0.25f, a.height * 0.32f),
        Lit(Color(a.body), cx, top, 20));
    // Seen from behind, head and eyes are left out and the body alone is shown.
    if (!away) {
        c.Fill(Ellipse(cx, top + a.height * 0.25f, a.length * 0.16f, a.height * 0.17f), Color(a.body));
        c.Fill(Ellipse(cx - 3, top + a.height * 0.22f, 1.6f, 1.6f), Color(0x101010));
        c.Fill(Ellipse(cx + 3, top + a.height * 0.22f, 1.6f, 1.6f), Color(0x101010));
    }
}

// Adds the idle and action strips for every animal, and the walking and biting ones on request.
// The lambdas copy the animal, because the argument can be a temporary that is gone when a frame
// is drawn. The divisor of the phase must equal the strip's frame count, or the cycle jumps where
// it repeats.
void AddAnimal(std::vector<Strip>& strips, const std::string& name, const Animal& a, int w, int h, bool walks,
    bool bites)
{
    const std::string dir = "creatures/" + name;
    strips.push_back(
        Frames(dir + "_idle.png", w, h, 4, [a](cCanvas& c, int f) { DrawAnimal(c, a, 0, f / 4.0f); }));
    strips.push_back(Frames(dir + "_action.png", w, h, 4,
        [a](cCanvas& c, int f) { DrawAnimal(c, a, f % 2 == 0 ? 1 : 0, f / 4.0f); }));
    if (walks) {
        strips.push_back(
            Frames(dir + "_walk.png", w, h, 8, [a](cCanvas& c, int f) { DrawAnimal(c, a, 2, f / 8.0f); }));
        strips.push_back(Frames(dir + "_walk_up.png", w, h, 8,
            [a](cCanvas& c, int f) { DrawAnimalFront(c, a, f / 8.0f, true); }));
        strips.push_back(Frames(dir + "_walk_down.png", w, h, 8,
            [a](cCanvas& c, int f) { DrawAnimalFront(c, a, f / 8.0f, false); }));
    }
    if (bites) {
        strips.push_back(
            Frames(dir + "_bite.png", w, h, 4, [a](cCanvas& c, int f) { DrawAnimal(c, a, 3, f / 4.0f); }));
    }
}

// Pose 0 stands, pose 1 sways from side to side, and pose 2 slides and ignores the phase.
void DrawPenguin(cCanvas& c, int pose, float phase)
{
    const float cx = c.Width() / 2.0f;
    const float base = c.Height() - 4.0f;
    c.GroundShadow(cx, base, 12, 3);
    if (pose == 2) {
        // Sliding on its belly, head first (up the picture).
        c.Fill(Ellipse(cx, base - 22, 9, 18), Color(0x202428));
        c.Fill(Ellipse(cx, base - 20, 6, 14), Color(0xF4F4F4));
        c.Fill(Polygon({cx - 3, base - 40, cx, base - 46, cx + 3, base - 40}), Color(0xF0A020));
        return;
    }
    // Body, belly, head and beak shift together while the shadow stays in place. Over four frames
    // the lean is 0, 4, 0, -4.
    float lean = pose == 1 ? std::sin(phase * 2 * kPi) * 4 : 0.0f;
    c.Fill(Ellipse(cx + lean, base - 18, 11, 16), Color(0x202428));
    c.Fill(Ellipse(cx + lean, base - 15, 7, 12), Color(0xF4F4F4));
    c.Fill(Ellipse(cx + lean, base - 36, 7, 7), Color(0x202428));
    c.Fill(Polygon({cx + lean + 5, base - 37, cx + lean + 11, base - 35, cx + lean + 5, base - 33}),
        Color(0xF0A020));
}

void DrawShaman(cCanvas& c, int pose, float phase)
{
    const float cx = c.Width() / 2.0f;
    const float base = c.Height() - 4.0f;
    c.GroundShadow(cx, base, 16, 4);
    // Half a sine wave lifts the staff and lowers it again without going below its rest height.
    // Over six frames the raise is about 0, 7, 12, 14, 12, 7. The staff's foot stays where it is,
    // so its upper end and the orb move.
    float raise = pose == 1 ? std::sin(phase * kPi) * 14 : 0.0f;
    c.Fill(Polygon({cx - 14, base, cx - 8, base - 44, cx + 8, base - 44, cx + 14, base}),
        Vertical(Color(0x6A2A8A), Color(0x3A1650), base - 44, base));
    c.Fill(Ellipse(cx, base - 52, 8, 9), Color(0xC89070));
    c.Fill(Polygon({cx - 12, base - 56, cx, base - 76, cx + 12, base - 56}), Color(0xD0A020));
    c.Fill(Segment(cx + 16, base - 4, cx + 16, base - 60 - raise, 3), Color(0x7A5030));
    c.Fill(Ellipse(cx + 16, base - 62 - raise, 5, 5), Color(0x80E0FF, 0.9f));
}

void DrawWasp(cCanvas& c, int frame)
{
    const float cx = c.Width() / 2.0f;
    const float cy = c.Height() / 2.0f;
    // The wing's centre and its radius change together, so its lower edge stays at cy + 1 in both
    // frames and the wing seems to beat from the body.
    float wing = frame % 2 == 0 ? 3.0f : 1.0f;
    c.Fill(Ellipse(cx - 1, cy - wing, 3, wing + 1), Color(0xE0F0FF, 0.7f));
    c.Fill(Ellipse(cx, cy, 4, 2.5f), Color(0xF0C020));
    c.Fill(Segment(cx - 1, cy - 2, cx - 1, cy + 2, 1), Color(0x202020));
    c.Fill(Segment(cx + 2, cy - 2, cx + 2, cy + 2, 1), Color(0x202020));
}

// The snake coiled, or crawling along the direction (0 up .. 7 up-left, clockwise).
void DrawSnake(cCanvas& c, int direction, float phase, bool coiled)
{
    const float cx = c.Width() / 2.0f;
    const float cy = c.Height() / 2.0f;
    const Rgba skin = Color(0x5A8A2A);
    // The coil ignores direction and phase; its inner ring begins at radius 10, where the outer
    // one ends.
    if (coiled) {
        c.Fill(Ring(cx, cy, 18, 10), skin);
        c.Fill(Ring(cx, cy, 10, 4), Color(0x4A7A22));
        c.Fill(Ellipse(cx + 16, cy - 6, 6, 5), skin);
        c.Fill(Ellipse(cx + 18, cy - 7, 1.5f, 1.5f), Color(0x101010));
        return;
    }
    // As y grows downward, -90 degrees points up: direction 0 gives (0, -1) and direction 2 gives
    // (1, 0), to the right. The vector (px, py) is at right angles to it and carries the sideways
    // wave.
    float angle = direction * kPi / 4 - kPi / 2;
    float dx = std::cos(angle);
    float dy = std::sin(angle);
    float px = -dy;
    float py = dx;
    float lastX = cx - dx * 24;
    float lastY = cy - dy * 24;
    // Eight segments of 6 pixels each along the path lead from the tail at -24 to the head at +24.
    // Each starts where the last one ended, so the body has no breaks. The tail's end has no wave
    // and stays still, and a growing phase sends the wave from head to tail.
    for (int i = 1; i <= 8; ++i) {
        float along = -24 + i * 6.0f;
        float wave = std::sin(i * 0.9f + phase * 2 * kPi) * 5;
        float x = cx + dx * along + px * wave;
        float y = cy + dy * along + py * wave;
        c.Fill(Segment(lastX, lastY, x, y, 6), skin);
        lastX = x;
        lastY = y;
    }
    // After the loop the last point is the front end, so the head follows the wave.
    c.Fill(Ellipse(lastX, lastY, 5, 5), skin);
}

} // namespace

void AddLivingStrips(std::vector<Strip>& strips)
{
    strips.push_back(Picture("scenery/tree.png", 72, 112, [](cCanvas& c) { DrawTree(c, 0); }));
    strips.push_back(Picture("scenery/fir.png", 72, 112, [](cCanvas& c) { DrawTree(c, 1); }));
    // The lambda copies the loop variable, so that each strip keeps its own variant.
    for (int v = 0; v < 2; ++v) {
        strips.push_back(Picture("scenery/water" + std::to_string(v) + ".png", 128, 48,
            [v](cCanvas& c) { DrawWaterGlint(c, v); }));
    }
    strips.push_back(Picture("scenery/pond.png", 160, 72, DrawPond));
    strips.push_back(Picture("scenery/wave.png", 64, 16, DrawWave));
    strips.push_back(Picture("scenery/smoke.png", 48, 128, DrawSmokeColumn));
    strips.push_back(Frames("scenery/crater.png", 96, 64, 4, DrawCrater));

    // The braces hold body colour, belly colour, length, height, horns and spots; after them come
    // the frame size and the walks and bites flags. The rabbit and the wolf walk, and the wolf
    // alone bites.
    AddAnimal(strips, "rabbit", {0xB89870, 0xF0E8D8, 30, 22, false, false}, 48, 36, true, false);
    AddAnimal(strips, "wolf", {0x707880, 0xC8C8C8, 56, 36, false, false}, 80, 52, true, true);
    AddAnimal(strips, "boar", {0x5A4030, 0x7A6050, 56, 34, true, false}, 80, 48, false, false);
    AddAnimal(strips, "goat", {0xE8E0D0, 0xFFFFFF, 48, 38, true, false}, 72, 52, false, false);
    AddAnimal(strips, "bear", {0x5A3A20, 0x7A5A3A, 72, 48, false, false}, 100, 64, false, false);
    AddAnimal(strips, "snowleopard", {0xE0E0D8, 0xFFFFFF, 64, 32, false, true}, 90, 48, false, false);
    strips.push_back(Frames(
        "creatures/penguin_idle.png", 40, 52, 4, [](cCanvas& c, int f) { DrawPenguin(c, 0, f / 4.0f); }));
    strips.push_back(Frames(
        "creatures/penguin_action.png", 40, 52, 4, [](cCanvas& c, int f) { DrawPenguin(c, 1, f / 4.0f); }));
    strips.push_back(
        Picture("creatures/penguin_slide.png", 40, 52, [](cCanvas& c) { DrawPenguin(c, 2, 0); }));
    strips.push_back(Frames(
        "creatures/shaman_idle.png", 64, 84, 4, [](cCanvas& c, int f) { DrawShaman(c, 0, f / 4.0f); }));
    strips.push_back(Frames(
        "creatures/shaman_action.png", 64, 84, 6, [](cCanvas& c, int f) { DrawShaman(c, 1, f / 6.0f); }));
    strips.push_back(Frames("creatures/wasp.png", 12, 12, 2, DrawWasp));
    strips.push_back(Picture("creatures/snake.png", 64, 64, [](cCanvas& c) { DrawSnake(c, 0, 0, true); }));
    // The number in the file name is the direction in eighths of a turn, clockwise from up, as
    // DrawSnake takes it.
    for (int dir = 0; dir < 8; ++dir) {
        strips.push_back(Frames("creatures/snake_crawl" + std::to_string(dir) + ".png", 64, 64, 6,
            [dir](cCanvas& c, int f) { DrawSnake(c, dir, f / 6.0f, false); }));
    }
}

} // namespace datagen
