/*
 * Draws the game's pictures from shapes and colour functions and writes them as image files.
 * GameStrips builds a table of Strip records, each with a path, a frame size, a frame count and a
 * drawing callback; nothing is painted until WriteStrip runs the callback, stacks the frames from
 * top to bottom and encodes the result. Within a picture the order of the Fill calls is the depth
 * order, so a shape covers what was drawn before it, and an outline comes after the shapes it
 * surrounds. Animations derive their motion from the frame number, and irregular details come from
 * hashes and noise with fixed seeds. GenerateSprites writes the whole table and reports whether
 * every file succeeded.
 */
#include "tools/datagen/SpriteGen.h"

#include "tools/datagen/ImageFiles.h"
#include "tools/datagen/LivingSprites.h"
#include "tools/datagen/MarkerSprites.h"
#include "tools/datagen/ProductionSprites.h"
#include "tools/datagen/SchoolSprites.h"
#include "tools/datagen/Shared.h"
#include "tools/datagen/SiteSprites.h"
#include "tools/datagen/VehicleSprites.h"
#include "tools/datagen/WeatherSprites.h"
#include "tools/datagen/WorldIsland.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>

namespace datagen {

namespace {

const Rgba kInk = Color(0x1E1610);

// ---- the worker -----------------------------------------------------------------------------

struct WorkerColors {
    // These defaults are the colours of skin 0. WorkerColorsOf replaces all of them but the skin
    // tone for skins 1 and 2.
    Rgba shirt = Color(0x3E78C2);
    Rgba trousers = Color(0x6B4A2B);
    Rgba skin = Color(0xF2C291);
    Rgba hat = Color(0xD9B44A);
    Rgba band = Color(0x8B4513);
    Rgba shoes = Color(0x3A2A1A);
};

// Skin 0 wears a blue shirt and a straw hat; skin 1 (the second episode and the clothes ending)
// a red tunic, green trousers and a felt hat; skin 2 (the third episode, in the cold) a white fur
// coat with a grey cap.
WorkerColors WorkerColorsOf(int skin)
{
    // A number other than 1 or 2 falls back to these defaults.
    WorkerColors col;
    if (skin == 1) {
        col.shirt = Color(0xC23E3E);
        col.trousers = Color(0x3F6B2B);
        col.hat = Color(0x5A3A7A);
        col.band = Color(0xE0C040);
        col.shoes = Color(0x2A1A10);
    } else if (skin == 2) {
        col.shirt = Color(0xE8E4DA);
        col.trousers = Color(0x4A5A6B);
        col.hat = Color(0x8A8E96);
        col.band = Color(0x6B3A1A);
        col.shoes = Color(0x5A3A20);
    }
    return col;
}

void DrawSack(cCanvas& c, float x, float y)
{
    c.Fill(Ellipse(x, y, 9, 7), Lit(Color(0xC8A46A), x, y, 9));
    c.Fill(Segment(x - 6, y - 1, x + 6, y + 1, 1.2f), Color(0x8A6A3A));
}

void DrawBucket(cCanvas& c, float x, float y)
{
    // Points are given as a flat list of x, y pairs around (x, y), the middle of the bucket; the
    // sides narrow by 1.5 pixels each towards the bottom.
    c.Fill(Polygon({x - 6, y - 5, x + 6, y - 5, x + 4.5f, y + 6, x - 4.5f, y + 6}),
        Horizontal(Color(0xB0B8C0), Color(0x60687A), x - 6, x + 6));
    c.Fill(Ellipse(x, y - 5, 6, 2), Color(0x3A8CE0));
    // The two halves of the handle meet 11 pixels above the middle, which is the highest point of
    // the bucket.
    c.Fill(Segment(x - 6, y - 5, x, y - 11, 1), Color(0x505860));
    c.Fill(Segment(x + 6, y - 5, x, y - 11, 1), Color(0x505860));
}

} // namespace

// Direction counts eighths of a turn: 0 walks away from the viewer, 2 goes right, 4 comes towards
// the viewer and 6 goes left. Phase runs through one cycle in 0..1, and load is 0 for empty hands,
// 1 for a sack and 2 for a bucket. The figure is built upwards from the feet, so a change of hipY
// or bodyY moves all that rests on it.
void DrawWorker(cCanvas& c, int direction, float phase, int load, WorkerPose pose, int skin)
{
    const WorkerColors col = WorkerColorsOf(skin);
    const float angle = direction * kPi / 4;
    const float sx = std::sin(angle); // facing right
    const float vy = -std::cos(angle); // facing the viewer
    const float cx = c.Width() / 2.0f;
    const bool walking = pose == WorkerPose::Walk;
    const float swing = walking ? std::sin(2 * kPi * phase) : 0.0f;
    // Up is negative. A walking body rises twice per stride, highest when the legs pass each other
    // at swing 0; in the other poses it sways by 0.6 pixels once per cycle, like breathing.
    const float bob
        = walking ? -1.5f * std::fabs(std::cos(2 * kPi * phase)) : -0.6f * std::sin(2 * kPi * phase);
    // A jump lifts the whole figure off its shadow; a crouch bends the body toward the ground.
    const float lift = pose == WorkerPose::Happy ? 7 * std::sin(kPi * phase) : 0.0f;
    // Runs from 0 to 5 at mid-cycle and back to 0, so the last frame leads into the first.
    const float crouch = pose == WorkerPose::Gather ? 5 * (0.5f - 0.5f * std::cos(2 * kPi * phase)) : 0.0f;
    const float groundY = c.Height() - 6.0f;
    const float feetY = groundY - lift;
    const float hipY = feetY - 15 + bob + crouch * 0.5f;
    const float hand = sx >= 0 ? 1.0f : -1.0f; // the side of the working hand
    // The body narrows to 40 percent in a side view: the half width of the hips goes from 3.5 to
    // 1.4 and that of the shoulders from 7.5 to 3.
    const float hip = 3.5f * (1 - 0.6f * std::fabs(sx));
    const float shoulder = 7.5f * (1 - 0.6f * std::fabs(sx));
    // True for directions 0, 1 and 7. The pure side views have a value near 0 and so keep their
    // face.
    const bool away = vy < -0.3f;

    c.GroundShadow(cx, groundY + 1, 11, 3.5f);

    // Legs: the swing moves the feet along the facing, so side views stride and front views step.
    for (int side = -1; side <= 1; side += 2) {
        // The two legs get opposite signs, so one goes forward while the other goes back.
        float s = swing * side;
        float footX = cx + side * hip + s * 6 * sx;
        // In front and back views the leading foot is lifted and shifted along the line of sight;
        // in a side view vy is near 0 and only the sideways stride remains.
        float footY = feetY - std::max(0.0f, s) * 2.5f * std::fabs(vy) + s * 1.5f * vy;
        c.Fill(Segment(cx + side * hip, hipY, footX, footY - 2, 5), col.trousers);
        c.Fill(Ellipse(footX + sx * 1.5f, footY - 0.5f, 3.2f, 2), col.shoes);
    }

    const float bodyY = hipY - 8 + crouch;
    // A sack carried in front is hidden by the body when the worker walks away, so here it is
    // drawn before the body. For the other directions it is drawn near the end, over body and
    // arms.
    if (away && load == 1) {
        DrawSack(c, cx - sx * 3, bodyY - 6);
    }
    c.Fill(RoundRect(cx - shoulder - 1, bodyY - 9, cx + shoulder + 1, hipY + 2, 4),
        Lit(col.shirt, cx, bodyY, 10));
    c.Fill(Rect(cx - shoulder, hipY - 1, cx + shoulder, hipY + 1.5f), col.band);

    // Arms swing against the legs; with a sack both hands hold it, with a bucket one arm hangs.
    for (int side = -1; side <= 1; side += 2) {
        float s = -swing * side;
        float shoulderX = cx + side * (shoulder + 0.5f);
        float handX = shoulderX + s * 5 * sx + side * 1.5f;
        float handY = hipY - 1 + s * 1.5f * vy;
        // Load is tested before the pose, so a carried thing decides where the hands are whatever
        // the worker does.
        if (load == 1) {
            handX = cx + side * 5 - sx * 3;
            handY = bodyY - 9;
        } else if (load == 2 && side == hand) {
            handX = shoulderX + side * 2;
            handY = hipY + 1;
        } else if (pose == WorkerPose::Build && side == hand) {
            // The hammer swings from above the head down in front of the worker.
            float hit = 0.5f - 0.5f * std::cos(2 * kPi * phase);
            // The arm turns from -100 degrees, up and slightly back, to +20 degrees in front at
            // mid-cycle, and returns. The other hand keeps its resting place.
            float a = (-100 + 120 * hit) * kPi / 180;
            // Shortens the sideways reach when the worker is seen from the front or back, from 9
            // pixels to about 4.
            float reach = 9 * (0.45f + 0.55f * std::fabs(sx));
            handX = shoulderX + hand * std::cos(a) * reach;
            handY = bodyY - 7 + std::sin(a) * 9;
            // The handle runs 7 pixels on from the hand in the direction of the arm.
            float headX = handX + hand * std::cos(a) * 7, headY = handY + std::sin(a) * 7;
            c.Fill(Segment(handX, handY, headX, headY, 1.6f), Color(0x8A5A30));
            // The hammer head is a short thick stroke at right angles to the handle, 3 pixels to
            // either side of its end.
            c.Fill(Segment(headX - std::sin(a) * 3 * hand, headY + std::cos(a) * 3,
                       headX + std::sin(a) * 3 * hand, headY - std::cos(a) * 3, 3),
                Color(0x70747C));
        } else if (pose == WorkerPose::Gather) {
            // Both hands reach down and towards the side the worker faces, following the crouch.
            handX = cx + side * 4 + sx * 6;
            handY = hipY + 4 + crouch;
        } else if (pose == WorkerPose::Happy) {
            handX = shoulderX + side * 4;
            handY = bodyY - 19 + 2 * std::sin(2 * kPi * phase);
        }
        // The sleeves are darker than the shirt, so that the arms stand out against the body they
        // are drawn over.
        c.Fill(Segment(shoulderX, bodyY - 7, handX, handY, 3.6f), Shade(col.shirt, 0.85f));
        c.Fill(Ellipse(handX, handY, 2.2f, 2.2f), col.skin);
    }

    const float headY = bodyY - 15;
    c.Fill(Ellipse(cx, headY, 6.5f, 6.5f), Lit(col.skin, cx, headY, 7));
    if (away) {
        // Seen from behind, hair covers the head where the face would be.
        c.Fill(Ellipse(cx, headY + 1, 6, 5), Color(0x6A4020));
    } else {
        float eyeShift = sx * 3;
        // Diagonal views reach about 0.71 here and show two eyes; the pure side views reach 1 and
        // show one.
        if (std::fabs(sx) < 0.8f) {
            c.Fill(Ellipse(cx - 2.3f + eyeShift, headY, 0.9f, 1.2f), kInk);
            c.Fill(Ellipse(cx + 2.3f + eyeShift, headY, 0.9f, 1.2f), kInk);
        } else {
            c.Fill(Ellipse(cx + eyeShift, headY, 0.9f, 1.2f), kInk);
        }
        c.Fill(Ellipse(cx + eyeShift, headY + 3.2f, 1.8f, 0.8f), Color(0xB05040));
    }
    // Brim, crown and band are laid over each other in this order, so the band has to come last to
    // stay visible.
    c.Fill(Ellipse(cx, headY - 4, 10, 3), Lit(col.hat, cx, headY - 5, 10));
    c.Fill(Ellipse(cx, headY - 6.5f, 5.5f, 4), Lit(col.hat, cx, headY - 7, 6));
    c.Fill(Rect(cx - 5.5f, headY - 5, cx + 5.5f, headY - 3.5f), col.band);

    if (!away && load == 1) {
        DrawSack(c, cx - sx * 3, bodyY - 10);
    }
    if (load == 2) {
        // The same rule as for the working hand above; the two must agree, or the bucket would
        // hang beside the empty hand.
        float side = sx >= 0 ? 1.0f : -1.0f;
        DrawBucket(c, cx + side * (shoulder + 3), hipY + 6);
    }
    // Comes after the body, the load and the tool, so that a single line runs round the whole
    // figure.
    c.Outline(Color(0x1E1610, 0.9f), 1);
}

namespace {

// ---- buildings and map objects ---------------------------------------------------------------

Shader Planks(const Rgba& base, float x0, float width, bool vertical, uint32_t seed)
{
    // Captures by value, because the shader is used after this function has returned and base is
    // only a reference.
    return [=](float x, float y) {
        // Upright boards follow each other along x and lying ones along y, so x0 is the left edge
        // of the wall in the first case and its top edge in the second.
        float along = vertical ? x : y;
        int plank = static_cast<int>(std::floor((along - x0) / width));
        float edge = std::fmod(along - x0, width);
        // The hash gives each board number a tone of its own that stays the same on each run; the
        // first 1.2 pixels of a board are darkened below as the joint.
        float tone = 0.88f + 0.2f * Hash(plank, 0, seed);
        if (edge < 1.2f) {
            tone *= 0.65f;
        }
        // The noise is sampled four times as densely across the board as along it, which stretches
        // the grain in the board's direction.
        float grain = 0.06f * (Noise(vertical ? x * 4 : x, vertical ? y : y * 4, 6, seed + plank) - 0.5f);
        return Shade(base, tone + grain);
    };
}

void DrawRoof(cCanvas& c, float left, float right, float eaveY, float peakY, const Rgba& color)
{
    float mid = (left + right) / 2;
    // A gable with its peak in the middle, and a lip of 6 pixels under the eaves whose ends are
    // drawn in.
    c.Fill(Polygon({left, eaveY, mid, peakY, right, eaveY, right - 6, eaveY + 6, left + 6, eaveY + 6}),
        [=](float x, float y) {
            int row = static_cast<int>(std::floor((y - peakY) / 7));
            // Odd rows of shingles are shifted by 6 pixels, half a shingle, so the upright joints
            // do not line up.
            float offset = (row % 2) * 6.0f;
            // Adding 1000 keeps the value positive, since fmod would return negative remainders
            // left of 0.
            float edge = std::fmod(x + offset + 1000, 12.0f);
            float tone = 0.9f + 0.15f * Hash(row, static_cast<int>((x + offset + 1000) / 12), 7);
            if (edge < 1 || std::fmod(y - peakY, 7.0f) < 1) {
                tone *= 0.7f;
            }
            // The left slope is lit and the right one shaded, matching the side shading of the
            // walls.
            float light = x < mid ? 1.08f : 0.86f;
            return Shade(color, tone * light);
        });
}

void DrawBarn(cCanvas& c)
{
    c.GroundShadow(92, 148, 82, 11);
    c.Fill(Rect(26, 70, 156, 148), Planks(Color(0xA8382A), 26, 10, true, 11));
    // A see-through layer from light on the left to dark on the right, which shades the wall
    // without hiding its boards.
    c.Fill(Rect(26, 70, 156, 148), Horizontal(Color(0xFFFFFF, 0.12f), Color(0x000000, 0.18f), 26, 156));
    c.Fill(Rect(26, 140, 156, 148), Color(0x6E5A48));
    // Comes after the walls, because the lip of the roof reaches down to y = 84 and overlaps their
    // upper edge at 70.
    DrawRoof(c, 10, 172, 78, 14, Color(0x6A4A3A));
    c.Fill(Rect(72, 94, 112, 148), Planks(Color(0x7A2A1E), 72, 10, true, 12));
    c.Fill(Segment(74, 96, 110, 146, 3), Color(0xF0E8D8));
    c.Fill(Segment(110, 96, 74, 146, 3), Color(0xF0E8D8));
    c.Fill(Rect(70, 92, 114, 95), Color(0xF0E8D8));
    c.Fill(Rect(70, 92, 73, 148), Color(0xF0E8D8));
    c.Fill(Rect(111, 92, 114, 148), Color(0xF0E8D8));
    c.Fill(Rect(80, 44, 104, 64), Color(0x2A1A10));
    c.Fill(Rect(82, 52, 102, 64), Color(0xE0C060));
    c.Fill(Rect(78, 42, 106, 45), Color(0xF0E8D8));
    c.Fill(Rect(78, 63, 106, 66), Color(0xF0E8D8));
    c.Outline(kInk, 2);
}

void DrawSawBlade(cCanvas& c, float x, float y, float r, float turn)
{
    std::vector<float> teeth;
    // Each of the 24 teeth adds a tip at r + 4 and a notch at r half a tooth further on, so the
    // outline has 48 points.
    for (int i = 0; i < 24; ++i) {
        float a = turn + i * 2 * kPi / 24;
        float b = a + kPi / 24;
        teeth.push_back(x + std::cos(a) * (r + 4));
        teeth.push_back(y + std::sin(a) * (r + 4));
        teeth.push_back(x + std::cos(b) * r);
        teeth.push_back(y + std::sin(b) * r);
    }
    c.Fill(Polygon(teeth), Lit(Color(0xC8CCD4), x, y, r));
    c.Fill(Ellipse(x, y, r, r), Lit(Color(0xB4BAC4), x, y, r));
    for (int i = 0; i < 3; ++i) {
        // The holes follow the turn as well, at 55 percent of the radius.
        float a = turn + i * 2 * kPi / 3;
        c.Fill(
            Ellipse(x + std::cos(a) * r * 0.55f, y + std::sin(a) * r * 0.55f, 2.5f, 2.5f), Color(0x6A707A));
    }
    c.Fill(Ellipse(x, y, 5, 5), Color(0x505560));
}

void DrawLog(cCanvas& c, float x0, float y, float x1, float r)
{
    c.Fill(
        RoundRect(x0, y - r, x1, y + r, r * 0.6f), Vertical(Color(0xA06A3A), Color(0x5A3A1E), y - r, y + r));
    // The cut face is centred slightly inside x1 and reaches 0.4 r past it, so a log of radius 7
    // ends about 3 pixels beyond the given end.
    c.Fill(Ellipse(x1 - r * 0.3f, y, r * 0.7f, r), Color(0xE0B27A));
    c.Fill(Ring(x1 - r * 0.3f, y, r * 0.45f, r * 0.3f), Color(0xB07A48));
}

// Turn is the angle of the blade in radians. A negative frame means the mill stands idle and
// leaves out the flying sawdust.
void DrawSawmill(cCanvas& c, float turn, int frame)
{
    c.GroundShadow(88, 140, 80, 10);
    c.Fill(Rect(22, 70, 126, 138), Planks(Color(0x9A6A3C), 70, 9, false, 21));
    c.Fill(Rect(22, 70, 126, 138), Horizontal(Color(0xFFFFFF, 0.1f), Color(0x000000, 0.2f), 22, 126));
    DrawRoof(c, 10, 138, 76, 26, Color(0x4E6A7A));
    c.Fill(Rect(56, 96, 84, 138), Color(0x3A2414));
    c.Fill(Rect(36, 84, 50, 98), Color(0x2A1A10));
    c.Fill(Rect(37, 85, 49, 97), Color(0xE8C870));
    c.Fill(Rect(116, 104, 166, 116), Planks(Color(0x8A5A30), 116, 10, true, 22));
    DrawSawBlade(c, 141, 100, 20, turn);
    DrawLog(c, 118, 128, 160, 7);
    DrawLog(c, 6, 132, 40, 6);
    DrawLog(c, 10, 121, 36, 6);
    if (frame >= 0) {
        for (int i = 0; i < 6; ++i) {
            // Six specks share one cycle of eight frames, a sixth apart, so they do not move in
            // step: frame 6 with speck 3 gives 1.25 and wraps to 0.25. Each drifts left and up and
            // has faded out when it starts again.
            float t = std::fmod(frame / 8.0f + i / 6.0f, 1.0f);
            float px = 128 - t * 20 + Hash(i, frame, 5) * 6;
            float py = 108 - t * 16 * Hash(i, 1, 9);
            c.Fill(Ellipse(px, py, 1.6f, 1.6f), Color(0xF0D090, 1 - t));
        }
    }
    c.Outline(kInk, 2);
}

// The sawmill after a strike: soot over the walls, a split roof and fallen planks.
void DrawBrokenSawmill(cCanvas& c)
{
    // Starts from the finished idle mill, outline included, and paints the damage over it.
    DrawSawmill(c, 0, -1);
    // Soot on the walls and roof only: over the transparent sky above the roof it would show as a
    // dark see-through box.
    const Rgba soot = Color(0x1A1410);
    for (int y = 40; y < 138; ++y) {
        for (int x = 22; x < 130; ++x) {
            Rgba& pixel = c.At(x, y);
            if (pixel.a > 0.0f) {
                // The old alpha is put back after mixing, so the soft edges of the picture keep
                // their transparency.
                const float alpha = pixel.a;
                pixel = Mix(pixel, soot, 0.35f);
                pixel.a = alpha;
            }
        }
    }
    // The cracks and fallen planks follow the soot pass, or they would be darkened by it too.
    c.Fill(Segment(60, 44, 78, 78, 4), Color(0x1A1410));
    c.Fill(Segment(78, 78, 70, 100, 3), Color(0x1A1410));
    c.Fill(Segment(96, 60, 108, 96, 3), Color(0x2A1A10));
    c.Fill(Segment(30, 142, 70, 130, 5), Color(0x5A3A1E));
    c.Fill(Segment(84, 144, 120, 136, 5), Color(0x4A2E18));
}

void DrawBuildingPlace(cCanvas& c)
{
    c.Fill(Ellipse(70, 64, 62, 28),
        [](float x, float y) { return Shade(Color(0x9A7448), 0.85f + 0.3f * Fractal(x, y, 10, 31)); });
    const float stakes[4][2] = {{22, 56}, {118, 56}, {36, 84}, {104, 84}};
    // The ropes run 8 pixels above the foot points of the stakes, for instance at 48 for a stake
    // at 56. They are drawn first so that the stakes cover their ends; moving a stake means moving
    // its ropes.
    c.Fill(Segment(22, 48, 118, 48, 1.5f), Color(0xE8D8B0));
    c.Fill(Segment(22, 48, 36, 76, 1.5f), Color(0xE8D8B0));
    c.Fill(Segment(118, 48, 104, 76, 1.5f), Color(0xE8D8B0));
    c.Fill(Segment(36, 76, 104, 76, 1.5f), Color(0xE8D8B0));
    for (const auto& s : stakes) {
        c.Fill(Polygon({s[0] - 2.5f, s[1] - 12, s[0] + 2.5f, s[1] - 12, s[0] + 2.5f, s[1], s[0], s[1] + 4,
                   s[0] - 2.5f, s[1]}),
            Horizontal(Color(0xC89A60), Color(0x7A5430), s[0] - 2.5f, s[0] + 2.5f));
    }
    c.Fill(Rect(66, 24, 70, 60), Color(0x7A5430));
    // The board covers the top of the post, and the hammer is then painted on the board.
    c.Fill(RoundRect(52, 10, 86, 34, 3), Planks(Color(0xD8B078), 10, 8, false, 41));
    c.Fill(Segment(60, 28, 74, 16, 3), Color(0x6A4A2A));
    c.Fill(RoundRect(70, 12, 80, 19, 1.5f), Color(0x707880));
    c.Outline(kInk, 1);
}

void DrawWoodBonus(cCanvas& c)
{
    c.GroundShadow(32, 40, 28, 6);
    DrawLog(c, 8, 32, 40, 7);
    DrawLog(c, 20, 34, 56, 7);
    // Drawn last and higher up, so it lies across the two lower logs.
    DrawLog(c, 14, 21, 48, 7);
    c.Outline(kInk, 1);
}

void DrawStoneBonus(cCanvas& c)
{
    c.GroundShadow(32, 40, 28, 6);
    // Each row is x, y and radius; later rocks lie in front of earlier ones.
    const float rocks[4][3] = {{20, 30, 13}, {42, 31, 12}, {31, 20, 11}, {50, 36, 7}};
    for (const auto& r : rocks) {
        c.Fill(
            Ellipse(r[0], r[1], r[2], r[2] * 0.8f), Grain(Lit(Color(0x9A9CA4), r[0], r[1], r[2]), 0.12f, 51));
    }
    c.Outline(kInk, 1);
}

void DrawWaterBonus(cCanvas& c)
{
    c.Fill(Ellipse(24, 48, 20, 5), Color(0x3A7AD0, 0.6f));
    c.Fill(Ellipse(24, 33, 12, 12), Lit(Color(0x3A90F0), 24, 33, 12));
    // The triangle overlaps the round part, so the outline at the end runs round both as one drop.
    c.Fill(Polygon({13, 29, 24, 6, 35, 29}), Lit(Color(0x3A90F0), 24, 28, 16));
    c.Fill(Ellipse(19, 28, 3, 5), Color(0xFFFFFF, 0.7f));
    c.Outline(Color(0x10305A), 1);
}

void DrawDiamond(cCanvas& c, float scale, const Rgba& color)
{
    const float cx = c.Width() / 2.0f, cy = c.Height() / 2.0f;
    // Half the width and the heights above and below the centre. The widest line stays 2 pixels
    // above the centre at any scale, so a scale below about 0.29 would push the top under it.
    const float w = 13 * scale, top = 7 * scale, bottom = 14 * scale;
    c.Fill(Polygon({cx - w, cy - 2, cx - w * 0.5f, cy - top, cx + w * 0.5f, cy - top, cx + w, cy - 2, cx,
               cy + bottom}),
        Lit(color, cx - 3, cy - 4, w));
    // The light facet on the upper face narrows to a point on the widest line.
    c.Fill(Polygon({cx - w * 0.5f, cy - top, cx, cy - 2, cx + w * 0.5f, cy - top}), Color(0xFFFFFF, 0.45f));
    c.Fill(Segment(cx - w, cy - 2, cx + w, cy - 2, 0.8f), Shade(color, 0.6f));
    c.Outline(Shade(color, 0.4f), 1);
}

// The lid opens by the angle (0 shut, 1 wide open).
void DrawChest(cCanvas& c, float open)
{
    c.GroundShadow(32, 50, 26, 5);
    c.Fill(RoundRect(8, 24, 56, 50, 3), Planks(Color(0x8A5A2A), 24, 8, false, 61));
    c.Fill(Rect(8, 34, 56, 38), Color(0xC8A040));
    c.Fill(Rect(29, 32, 35, 42), Color(0xE0C060));
    // The dark inside and the gold show only once the lid has started to move; the gold grows with
    // the opening up to 3 pixels in half height.
    if (open > 0) {
        c.Fill(Rect(11, 24, 53, 28), Color(0x2A1808));
        c.Fill(Ellipse(32, 25, 14, 3 * open), Color(0xF0D060, 0.9f));
    }
    const float lift = 10 * open;
    // The upper edge rises by 10 pixels and the lower one by 6, so the open lid is 18 pixels high
    // instead of 14 and seems to tilt back.
    c.Fill(RoundRect(8, 12 - lift, 56, 26 - lift * 0.6f, 5), Planks(Color(0x9A6A34), 12, 8, false, 62));
    c.Fill(Rect(29, 20 - lift * 0.6f, 35, 26 - lift * 0.6f), Color(0xE0C060));
    c.Outline(kInk, 1);
}

void DrawSparkle(cCanvas& c, int frame)
{
    // Runs from 0 to 0.875 over eight frames, so the dots fly from radius 6 to about 25 while
    // shrinking from 3 to 1.25 pixels and never reach size 0.
    const float t = frame / 8.0f;
    const float cx = c.Width() / 2.0f, cy = c.Height() / 2.0f;
    for (int i = 0; i < 8; ++i) {
        float a = i * 2 * kPi / 8 + t;
        float r = 6 + t * 22;
        c.Fill(Ellipse(cx + std::cos(a) * r, cy + std::sin(a) * r - t * 8, 3 - t * 2, 3 - t * 2),
            Color(0xFFF0A0, 1 - t));
    }
}

void DrawFactory(cCanvas& c)
{
    c.GroundShadow(88, 142, 82, 10);
    c.Fill(Rect(20, 66, 156, 140), Planks(Color(0x7A7A84), 66, 10, false, 71));
    c.Fill(Rect(20, 66, 156, 140), Horizontal(Color(0xFFFFFF, 0.1f), Color(0x000000, 0.2f), 20, 156));
    DrawRoof(c, 8, 168, 72, 30, Color(0x5A4034));
    // Drawn after the roof, so the chimney stands in front of it.
    c.Fill(Rect(120, 20, 138, 60), Color(0x6A4A3A));
    c.Fill(Rect(70, 94, 106, 140), Color(0x3A2414));
    for (int i = 0; i < 3; ++i) {
        c.Fill(Rect(30 + i * 44.0f, 80, 44 + i * 44.0f, 92), Color(0xE8C870));
    }
    c.Outline(kInk, 2);
}

// The balloon as its parts are made: 1 the basket, 2 the ropes, 3 the envelope, 4 all sewn.
void DrawBalloonPart(cCanvas& c, int part)
{
    c.GroundShadow(48, 116, 22, 4);
    c.Fill(RoundRect(34, 94, 62, 114, 3), Planks(Color(0xB08040), 94, 6, true, 81));
    if (part >= 2) {
        c.Fill(Segment(36, 94, 28, 66, 1), Color(0x5A4030));
        c.Fill(Segment(60, 94, 68, 66, 1), Color(0x5A4030));
    }
    if (part >= 3) {
        float r = part >= 4 ? 34.0f : 26.0f;
        // The centre rises with the radius, so the lower edge stays a few pixels below the rope
        // ends at y = 66 for both sizes and covers them.
        c.Fill(Ellipse(48, 66 - r, r, r * 1.1f), Lit(Color(part >= 4 ? 0xD04040 : 0xE0D0B0), 40, 50 - r, r));
        if (part >= 4) {
            for (int i = -1; i <= 1; ++i) {
                c.Fill(Segment(48 + i * 14.0f, 66 - r * 2.0f, 48 + i * 10.0f, 66, 2), Color(0xF0E060));
            }
        }
    }
    c.Outline(kInk, 1);
}

void DrawPond(cCanvas& c, int frame)
{
    c.Fill(Ellipse(64, 40, 60, 34), Color(0x7A6A4A));
    c.Fill(Ellipse(64, 40, 56, 30), [frame](float x, float y) {
        // Eight steps of a quarter of pi make one full wave, so the ripples continue without a
        // jump when the strip repeats.
        float wave = std::sin((x * 0.25f + y * 0.4f) + frame * kPi / 4) * 0.5f + 0.5f;
        return Mix(Color(0x2A6AB8), Color(0x6AB4F0), 0.25f + 0.35f * wave * Noise(x, y, 8, 61));
    });
    float r = 10 + frame * 4.0f;
    // The ring fades to about 0.06 by the last frame, so its return to the small size is hardly
    // seen.
    c.Fill(Ring(80, 44, r, r - 1.5f), Color(0xFFFFFF, 0.5f * (1 - frame / 8.0f)));
    c.Outline(kInk, 1);
}

void DrawTree(cCanvas& c)
{
    c.GroundShadow(48, 120, 34, 7);
    c.Fill(Polygon({42, 120, 54, 120, 52, 70, 44, 70}), Planks(Color(0x7A5030), 0, 4, true, 71));
    const float blobs[6][3]
        = {{48, 40, 26}, {30, 58, 20}, {66, 58, 20}, {48, 66, 22}, {34, 36, 16}, {62, 34, 16}};
    for (const auto& b : blobs) {
        // All the leaf clusters are lit from the same point, so the crown reads as one rounded
        // mass and not as six balls.
        c.Fill(Ellipse(b[0], b[1], b[2], b[2] * 0.9f), Grain(Lit(Color(0x3E8A34), 40, 30, 40), 0.1f, 72));
    }
    c.Outline(kInk, 1);
}

void DrawFire(cCanvas& c, int frame, float size)
{
    const float cx = c.Width() / 2.0f, base = c.Height() - 6.0f;
    c.Fill(Ellipse(cx, base, 20 * size, 5 * size), Color(0xFF6010, 0.35f));
    for (int layer = 0; layer < 3; ++layer) {
        Rgba outer = layer == 0 ? Color(0xD0301A) : (layer == 1 ? Color(0xF07A1A) : Color(0xFFE070));
        // Red, orange and yellow flames are laid over each other at 100, 72 and 44 percent, so the
        // hot core sits inside the darker rim.
        float scale = (1.0f - layer * 0.28f) * size;
        for (int t = 0; t < 5; ++t) {
            // The hash depends on tongue, frame and layer, so the flames flicker unevenly from
            // frame to frame but come out alike on each run.
            float jitter = Hash(t, frame, 81 + layer) - 0.5f;
            float x = cx + (t - 2) * 8 * scale + jitter * 4;
            // The middle tongue is the tallest; before scaling the outermost two lose 18 pixels,
            // which gives the fire its pointed shape.
            float h = (40 + 22 * Hash(t, frame, 91 + layer) - std::fabs(t - 2.0f) * 9) * scale;
            float w = 9 * scale;
            c.Fill(Polygon({x - w, base, x - w * 0.6f, base - h * 0.5f, x + jitter * 6, base - h,
                       x + w * 0.6f, base - h * 0.5f, x + w, base}),
                Vertical(Mix(outer, Color(0xFFF4B0), 0.3f), outer, base - h, base));
        }
    }
}

// One particle of the sheet, centred in its 32 x 32 cell.
void DrawParticle(cCanvas& c, int kind)
{
    const float cx = 16, cy = 16;
    // Makes white shaders whose alpha falls from the centre to 0 at radius r. The power shapes the
    // fall: halfway out 1.5 leaves about 0.35 and 0.7 about 0.62. The parameters are copied into
    // the inner function, which is used after the outer one has returned.
    auto radial = [=](float r, float power) {
        return [=](float px, float py) {
            float d = std::sqrt((px - cx) * (px - cx) + (py - cy) * (py - cy)) / r;
            return Rgba{1, 1, 1, std::pow(std::max(0.0f, 1 - d), power)};
        };
    };
    switch (kind) {
    case 0: // soft dot
        c.Fill(Ellipse(cx, cy, 15, 15), radial(15, 1.5f));
        break;
    case 1: { // four-pointed star
        std::vector<float> star;
        for (int i = 0; i < 8; ++i) {
            float a = i * kPi / 4;
            // Long and short radii alternate every 45 degrees, so the four points lie on the axes.
            float r = i % 2 == 0 ? 15.0f : 4.0f;
            star.push_back(cx + std::cos(a) * r);
            star.push_back(cy + std::sin(a) * r);
        }
        c.Fill(Polygon(star), radial(15, 0.7f));
        break;
    }
    case 2: // smoke puff
        for (int i = 0; i < 5; ++i) {
            float a = i * 2 * kPi / 5;
            c.Fill(Ellipse(cx + std::cos(a) * 5, cy + std::sin(a) * 5, 9, 9), [=](float px, float py) {
                // Each disc is faint, and where the five overlap the puff becomes denser.
                return Rgba{1, 1, 1, 0.35f * (0.7f + 0.3f * Hash(int(px), int(py), 41))};
            });
        }
        break;
    case 3: // flame tongue
        c.Fill(Polygon({cx, 1, cx + 10, cy + 4, cx + 7, 29, cx - 7, 29, cx - 10, cy + 4}),
            [=](float px, float py) {
                // Brightest at (16, 20), below the middle of the cell, and fading towards the
                // sides and the tip.
                float d = std::fabs(px - cx) / 10 + std::fabs(py - 20) / 20;
                return Rgba{1, 1, 1, std::max(0.0f, 1 - d)};
            });
        break;
    case 4: // snow flake
        // Three strokes through the centre, 60 degrees apart, make six arms.
        for (int i = 0; i < 3; ++i) {
            float a = i * kPi / 3;
            c.Fill(Segment(cx - std::cos(a) * 13, cy - std::sin(a) * 13, cx + std::cos(a) * 13,
                       cy + std::sin(a) * 13, 2.5f),
                Solid(Rgba{1, 1, 1, 0.9f}));
        }
        break;
    case 5: // glint
        c.Fill(Ellipse(cx, cy, 15, 3), radial(15, 1.0f));
        c.Fill(Ellipse(cx, cy, 3, 15), radial(15, 1.0f));
        break;
    case 6: // ring
        c.Fill(Ring(cx, cy, 14, 10), Solid(Rgba{1, 1, 1, 0.8f}));
        break;
    default: // spark
        c.Fill(Ellipse(cx, cy, 6, 6), radial(6, 0.5f));
        break;
    }
}

void DrawPuff(cCanvas& c, float x, float y, float r, const Rgba& color)
{
    c.Fill(Ellipse(x, y, r, r * 0.8f), Lit(color, x, y, r));
}

// ---- interface --------------------------------------------------------------------------------

void DrawButton(cCanvas& c, float light, float press)
{
    float w = static_cast<float>(c.Width()), h = static_cast<float>(c.Height());
    // The dark base keeps its lower edge at h - 1 while the face slides down by press. With a
    // press of 2 the face ends at h - 2, still inside the base, so the button seems to sink
    // without a change of frame size.
    c.Fill(RoundRect(1, 2 + press, w - 1, h - 1, 12), Color(0x2A1808));
    c.Fill(RoundRect(3, 3 + press, w - 3, h - 4 + press, 10),
        Vertical(Shade(Color(0xD89A48), light * 1.15f), Shade(Color(0x8A5220), light), 3, h - 4));
    c.Fill(RoundRect(8, 6 + press, w - 8, h / 2 + press, 7), Color(0xFFFFFF, 0.18f));
    // An inner radius of 0 makes the ring a full disc.
    c.Fill(Ring(14, h / 2 + press, 3, 0), Color(0xF8E0A0));
    c.Fill(Ring(w - 14, h / 2 + press, 3, 0), Color(0xF8E0A0));
}

Shader Parchment()
{
    // The texture depends on the pixel position alone, so the centre and the corner piece show the
    // same pattern at the same coordinates.
    return [](float x, float y) { return Shade(Color(0xF0DDB0), 0.92f + 0.12f * Fractal(x, y, 12, 101)); };
}

Shader WoodBorder(bool vertical)
{
    return [vertical](float x, float y) {
        float across = vertical ? x : y;
        float along = vertical ? y : x;
        // Brightest at 6 and down to 0.65 at 0 and 12, which rounds the rail. The pattern fits
        // only rails that lie between 0 and 12 across their width.
        float light = 1.15f - 0.5f * std::fabs(across - 6) / 6;
        return Shade(Color(0x8A5A2C), light + 0.08f * (Noise(along, across * 5, 5, 111) - 0.5f));
    };
}

void DrawCursor(cCanvas& c)
{
    // The game draws the cursor centred at (mouse x - 7, mouse y): the tip lies 7 pixels right of
    // the image centre.
    float tx = c.Width() / 2.0f + 7, ty = c.Height() / 2.0f;
    // The first point is the tip and the rest hang below and to the right of it. On the 64-pixel
    // frame the tip is at (39, 32) and the shape ends at 59 both ways, so the outline still fits.
    c.Fill(Polygon({tx, ty, tx + 2, ty + 24, tx + 8, ty + 18, tx + 13, ty + 27, tx + 17, ty + 25, tx + 12,
               ty + 16, tx + 20, ty + 15}),
        Vertical(Color(0xFFF0A0), Color(0xD08A20), ty, ty + 27));
    c.Outline(kInk, 1);
}

void DrawIcon(cCanvas& c, int kind)
{
    // The case numbers follow the order of the resource names in GameStrips, where the index
    // passed in also chooses the file name; the two must change together.
    switch (kind) {
    case 0: // Worker
        c.Fill(Ellipse(20, 29, 10, 9), Lit(Color(0x3E78C2), 20, 29, 10));
        c.Fill(Ellipse(20, 15, 7, 7), Lit(Color(0xF2C291), 20, 15, 7));
        c.Fill(Ellipse(20, 10, 11, 3), Color(0xD9B44A));
        break;
    case 1: // Water
        c.Fill(Ellipse(20, 25, 10, 10), Lit(Color(0x3A90F0), 20, 25, 10));
        c.Fill(Polygon({11, 21, 20, 4, 29, 21}), Lit(Color(0x3A90F0), 20, 20, 12));
        c.Fill(Ellipse(16, 22, 2.5f, 4), Color(0xFFFFFF, 0.7f));
        break;
    case 2: // Wood
        DrawLog(c, 4, 26, 34, 8);
        DrawLog(c, 8, 13, 30, 6);
        break;
    case 3: // Stone
        c.Fill(Ellipse(15, 25, 11, 9), Grain(Lit(Color(0x9A9CA4), 15, 25, 11), 0.12f, 3));
        c.Fill(Ellipse(27, 22, 9, 10), Grain(Lit(Color(0x8A8C94), 27, 22, 10), 0.12f, 4));
        break;
    case 4: // Grain
        c.Fill(Segment(20, 36, 20, 10, 2), Color(0x9A8A30));
        // Kernels in pairs down the stalk, the right one 2 pixels lower than the left.
        for (int i = 0; i < 4; ++i) {
            c.Fill(Ellipse(16, 12 + i * 6.0f, 3.5f, 2.5f), Lit(Color(0xE8C040), 16, 12 + i * 6.0f, 4));
            c.Fill(Ellipse(24, 14 + i * 6.0f, 3.5f, 2.5f), Lit(Color(0xE8C040), 24, 14 + i * 6.0f, 4));
        }
        break;
    case 5: // Cotton
        c.Fill(Segment(20, 36, 20, 24, 2), Color(0x5A7A30));
        for (int i = 0; i < 5; ++i) {
            float a = i * 2 * kPi / 5;
            c.Fill(
                Ellipse(20 + std::cos(a) * 7, 18 + std::sin(a) * 6, 7, 6), Lit(Color(0xF8F8F4), 16, 14, 14));
        }
        break;
    case 6: // CowMilk
        c.Fill(Polygon({12, 10, 28, 10, 31, 36, 9, 36}), Horizontal(Color(0xE0E4EC), Color(0x9AA0B0), 9, 31));
        c.Fill(Rect(12, 16, 28, 22), Color(0x3A78C0));
        c.Fill(Ellipse(20, 10, 8, 2.5f), Color(0xFFFFFF));
        break;
    case 7: // Honey
        c.Fill(Ellipse(20, 25, 13, 11), Lit(Color(0xD8902A), 20, 25, 13));
        c.Fill(Rect(10, 12, 30, 16), Color(0xC8B8A0));
        c.Fill(Polygon({14, 18, 26, 18, 24, 27, 16, 27}), Color(0xFFC83A, 0.9f));
        break;
    case 8: // MagicCrystals
        c.Fill(Polygon({14, 36, 10, 16, 16, 6, 22, 16, 20, 36}),
            Horizontal(Color(0xE0A0FF), Color(0x7A30C0), 10, 22));
        c.Fill(Polygon({20, 36, 22, 18, 28, 12, 33, 20, 28, 36}),
            Horizontal(Color(0xC080FF), Color(0x6020A0), 22, 33));
        break;
    case 9: // Herbs
        for (int i = 0; i < 3; ++i) {
            float a = -0.6f + i * 0.6f;
            c.Fill(
                Ellipse(20 + std::sin(a) * 9, 20 - std::cos(a) * 6, 5, 10), Lit(Color(0x4AA040), 16, 14, 14));
        }
        c.Fill(Segment(20, 36, 20, 24, 2), Color(0x3A6A20));
        break;
    case 10: // Clothes
        c.Fill(Polygon({12, 8, 17, 6, 20, 10, 23, 6, 28, 8, 35, 16, 30, 20, 28, 17, 28, 35, 12, 35, 12, 17,
                   10, 20, 5, 16}),
            Lit(Color(0xC84040), 18, 16, 18));
        break;
    default: // Fur
        c.Fill(Polygon({8, 12, 14, 6, 26, 6, 32, 12, 34, 30, 26, 36, 14, 36, 6, 30}),
            Grain(Lit(Color(0xA8784A), 16, 16, 20), 0.2f, 12));
        break;
    }
    c.Outline(kInk, 1);
}

// ---- map backgrounds --------------------------------------------------------------------------

void DrawGrass(cCanvas& c, const Rgba& base, uint32_t seed)
{
    for (int y = 0; y < c.Height(); ++y) {
        for (int x = 0; x < c.Width(); ++x) {
            // Broad patches from noise with a scale of 64 pixels, plus a slight speckle for single
            // pixels. Each pixel is overwritten, so the grass has to come before paths and
            // flowers.
            float n = Fractal(static_cast<float>(x), static_cast<float>(y), 64, seed);
            float fine = Hash(x, y, seed + 9) - 0.5f;
            c.At(x, y) = Shade(base, 0.8f + 0.35f * n + 0.08f * fine);
        }
    }
}

void DrawDirtPath(cCanvas& c, std::vector<float> points, float width, uint32_t seed)
{
    // Points are x, y pairs and each step draws from one to the next: 12 numbers make 5 pieces. A
    // list with fewer than two points draws nothing.
    for (size_t i = 0; i + 3 < points.size(); i += 2) {
        c.Fill(
            Segment(points[i], points[i + 1], points[i + 2], points[i + 3], width), [seed](float x, float y) {
                // The shade depends on position and seed, not on the piece, so the joints inside a
                // path do not show.
                return Shade(Color(0xB09060), 0.85f + 0.25f * Fractal(x, y, 16, seed));
            });
    }
}

void DrawFlowers(cCanvas& c, int count, uint32_t seed)
{
    const int colors[4] = {0xFFFFFF, 0xF8E040, 0xE05070, 0xA070E0};
    for (int i = 0; i < count; ++i) {
        // Position comes from the flower's number and the seed, so the same seed puts the flowers
        // in the same places.
        float x = Hash(i, 0, seed) * c.Width(), y = Hash(i, 1, seed) * c.Height();
        c.Fill(Ellipse(x, y, 2, 2), Color(colors[i % 4]));
    }
}

void DrawLevelGround(cCanvas& c, const Rgba& grass, uint32_t seed)
{
    DrawGrass(c, grass, seed);
    DrawDirtPath(c, {80, 600, 260, 520, 460, 470, 640, 420, 860, 300, 1000, 260}, 34, seed + 3);
    // Starts at a corner of the main path, (460, 470), so that the side path branches off without
    // a gap.
    DrawDirtPath(c, {460, 470, 520, 640, 560, 760}, 28, seed + 4);
    DrawFlowers(c, 260, seed + 5);
}

void DrawWorldMap(cCanvas& c)
{
    for (int y = 0; y < c.Height(); ++y) {
        for (int x = 0; x < c.Width(); ++x) {
            float fx = static_cast<float>(x), fy = static_cast<float>(y);
            float island = WorldIsland(fx, fy);
            Rgba sea = Mix(Color(0x1A4A8A), Color(0x3A7AC0), Fractal(fx, fy, 40, 202));
            Rgba land = Mix(Color(0x5A9A40), Color(0x9AB860), Fractal(fx, fy, 50, 203));
            if (island > kWorldLand) {
                // Higher values lie further inland: above the beach limit comes sand, above the
                // land limit grass that turns brown as the value grows.
                c.At(x, y) = Mix(land, Color(0x8A7A50), Smooth((island - 0.55f) * 3));
            } else if (island > kWorldBeach) {
                c.At(x, y) = Color(0xE0D090);
            } else {
                // The sea gets lighter as the value nears the beach, which suggests shallow water
                // along the coast.
                c.At(x, y) = Mix(sea, Color(0x6AB0E0), Smooth((island - 0.02f) * 10));
            }
        }
    }
    // The dotted road between the level sites.
    for (int i = 0; i < 60; ++i) {
        // Dividing by 59 puts a dot on both ends. The last one lands at about (820, 330), where
        // the list of sites below begins, so the two roads join.
        float t = i / 59.0f;
        float x = 200 + t * 620, y = 560 - std::sin(t * kPi * 2.2f) * 120 - t * 160;
        c.Fill(Ellipse(x, y, 4, 3), Color(0x7A4A20));
    }
    // From the last site of that road on through every later one in the order of the levels, foot to
    // foot (the totems of levels 5 to 30 in data/maps/55/map.ini): round the coast from level 12,
    // then inland to the last three.
    const float sites[][2] = {{820, 330}, {665, 330}, {510, 345}, {595, 265}, {425, 265}, {215, 350},
        {355, 580}, {420, 670}, {510, 660}, {635, 650}, {760, 590}, {850, 540}, {825, 440}, {890, 395},
        {885, 235}, {760, 215}, {510, 160}, {355, 175}, {270, 215}, {180, 235}, {125, 345}, {120, 445},
        {210, 460}, {445, 400}, {605, 440}, {715, 440}};
    for (size_t s = 1; s < std::size(sites); ++s) {
        const float* a = sites[s - 1];
        const float* b = sites[s];
        // Spaces the dots about 12 pixels apart. From (820, 330) to (665, 330) are 155 pixels,
        // which gives 12 steps and 11 dots, since the loop leaves out both sites. Sites closer
        // than 24 pixels get no dot, and a distance of 0 never reaches the division.
        const int dots = static_cast<int>(std::hypot(b[0] - a[0], b[1] - a[1]) / 12.0f);
        for (int i = 1; i < dots; ++i) {
            float t = static_cast<float>(i) / static_cast<float>(dots);
            c.Fill(Ellipse(a[0] + t * (b[0] - a[0]), a[1] + t * (b[1] - a[1]), 4, 3), Color(0x7A4A20));
        }
    }
}

void DrawCaustic(cCanvas& c)
{
    for (int y = 0; y < c.Height(); ++y) {
        for (int x = 0; x < c.Width(); ++x) {
            // Tiles seamlessly: the pattern is built from sines with whole periods over 256 pixels.
            float u = x * 2 * kPi / 256, v = y * 2 * kPi / 256;
            float w = std::sin(3 * u + std::sin(2 * v)) + std::sin(4 * v + std::sin(3 * u + v))
                + std::sin(2 * (u + v));
            // Bright lines appear where the pattern crosses 0, and the fourth power thins them: a
            // value of 0.5 already drops to about 0.09.
            float line = std::pow(std::max(0.0f, 1.0f - std::fabs(w) * 0.9f), 4.0f);
            c.At(x, y) = Rgba{line * 0.75f, line * 0.9f, line, 1};
        }
    }
}

Strip Still(std::string path, int w, int h, bool separateAlpha, std::function<void(cCanvas&)> draw)
{
    // Wraps a picture without animation as a strip of one frame. The callback is captured by value
    // because the strip outlives this call.
    return {std::move(path), w, h, 1, separateAlpha, [draw](cCanvas& c, int) { draw(c); }};
}

} // namespace

// Only describes the pictures. The callbacks run later in WriteStrip, so they must capture what
// they need by value and never a local variable by reference.
std::vector<Strip> GameStrips()
{
    std::vector<Strip> strips;

    // Workers of every skin in each of the eight directions: standing, walking (one stride) with
    // and without a load, hammering, picking up and jumping for joy.
    struct WorkerSet {
        const char* name;
        int frames;
        int load;
        WorkerPose pose;
    };
    // Name, frame count, load as DrawWorker numbers it, and pose. The name becomes part of the
    // file name.
    const WorkerSet sets[] = {{"stay", 4, 0, WorkerPose::Stand}, {"move", 8, 0, WorkerPose::Walk},
        {"moveWithBag", 8, 1, WorkerPose::Walk}, {"moveWithWater", 8, 2, WorkerPose::Walk},
        {"build", 6, 0, WorkerPose::Build}, {"gather", 6, 0, WorkerPose::Gather},
        {"happy", 6, 0, WorkerPose::Happy}};
    for (int skin = 0; skin < kWorkerSkins; ++skin) {
        // File names count the skins from 1, so skin 0 walking in direction 3 goes to
        // person/worker1_move3.png.
        const std::string prefix = "person/worker" + std::to_string(skin + 1) + "_";
        for (const WorkerSet& set : sets) {
            for (int d = 0; d < 8; ++d) {
                strips.push_back({prefix + set.name + std::to_string(d) + ".png", 48, 64, set.frames, false,
                    [set, d, skin](cCanvas& c, int f) {
                        // Dividing by the frame count keeps the phase below 1: eight frames end at
                        // 0.875, and the next step would be the first frame again.
                        DrawWorker(c, d, static_cast<float>(f) / set.frames, set.load, set.pose, skin);
                    }});
            }
        }
    }

    strips.push_back(Still("buildings/barn.png", 184, 160, true, DrawBarn));
    strips.push_back(
        Still("buildings/sawmill.png", 176, 150, false, [](cCanvas& c) { DrawSawmill(c, 0, -1); }));
    strips.push_back({"buildings/sawmill_work.png", 176, 150, 8, false,
        [](cCanvas& c, int f) { DrawSawmill(c, f * kPi / 48, f); }});
    strips.push_back(Still("buildings/sawmill_broken.png", 176, 150, false, DrawBrokenSawmill));
    strips.push_back(Still("buildings/sawmill_upgrade.png", 176, 150, false, [](cCanvas& c) {
        DrawSawmill(c, 0, -1);
        // The scaffold is drawn on a canvas of its own so that its outline follows the scaffold
        // itself; on the shared canvas it would merge with the shape of the mill.
        cCanvas scaffold(c.Width(), c.Height());
        DrawScaffold(scaffold);
        scaffold.Outline(kInk, 1);
        c.Draw(scaffold, 0, 0);
    }));
    AddProductionStrips(strips);
    strips.push_back(Still("buildings/place.png", 140, 100, false, DrawBuildingPlace));
    strips.push_back({"buildings/smoke.png", 40, 72, 8, false, [](cCanvas& c, int f) {
                          for (int i = 0; i < 3; ++i) {
                              // Three puffs a third of a cycle apart. Each rises from y = 64
                              // towards 10, grows from 5 to 14 and fades out before it wraps back
                              // to the start.
                              float t = std::fmod(f / 8.0f + i / 3.0f, 1.0f);
                              DrawPuff(c, 20 + std::sin(t * 5 + i) * 5, 64 - t * 54, 5 + t * 9,
                                  Color(0xD8D8D8, 0.8f * (1 - t)));
                          }
                      }});

    strips.push_back(Still("bonus/wood.png", 64, 48, false, DrawWoodBonus));
    strips.push_back(Still("bonus/stone.png", 64, 48, false, DrawStoneBonus));
    strips.push_back(Still("bonus/water.png", 48, 56, false, DrawWaterBonus));
    strips.push_back(
        Still("bonus/diamond.png", 40, 40, false, [](cCanvas& c) { DrawDiamond(c, 1.0f, Color(0x50C0F0)); }));
    strips.push_back(Still(
        "bonus/diamond_red.png", 40, 40, false, [](cCanvas& c) { DrawDiamond(c, 1.0f, Color(0xF05060)); }));
    strips.push_back(Still(
        "bonus/diamond_small.png", 28, 28, false, [](cCanvas& c) { DrawDiamond(c, 0.6f, Color(0x60E080)); }));
    strips.push_back({"bonus/chest_appear.png", 64, 56, 8, false, [](cCanvas& c, int f) {
                          cCanvas chest(64, 56);
                          DrawChest(chest, 0);
                          // The chest starts 35 pixels too low and rises by 5 each frame. The last
                          // frame has no offset, so it matches the still chest.
                          float k = (f + 1) / 8.0f;
                          c.Draw(chest, 0, static_cast<int>((1 - k) * 40));
                      }});
    strips.push_back(Still("bonus/chest.png", 64, 56, false, [](cCanvas& c) { DrawChest(c, 0); }));
    // Counting from f + 1 makes the first frame differ from the shut chest already and the last
    // one fully open.
    strips.push_back(
        {"bonus/chest_open.png", 64, 56, 6, false, [](cCanvas& c, int f) { DrawChest(c, (f + 1) / 6.0f); }});
    // An opened chest stays open: its last opening frame, as a still.
    strips.push_back(Still("bonus/chest_opened.png", 64, 56, false, [](cCanvas& c) { DrawChest(c, 1.0f); }));
    strips.push_back({"bonus/bonus_add.png", 64, 64, 8, false, DrawSparkle});
    strips.push_back(Still("buildings/factory.png", 176, 150, false, DrawFactory));
    for (int part = 1; part <= 4; ++part) {
        strips.push_back(Still("buildings/balloon_part" + std::to_string(part) + ".png", 96, 124, false,
            [part](cCanvas& c) { DrawBalloonPart(c, part); }));
    }
    strips.push_back({"map/pond.tga", 128, 80, 8, false, DrawPond});
    strips.push_back(Still("map/tree.png", 96, 128, false, DrawTree));

    strips.push_back({"fx/fire.png", 64, 80, 8, false, [](cCanvas& c, int f) { DrawFire(c, f, 1.0f); }});
    strips.push_back(
        {"fx/fire_small.png", 40, 48, 8, false, [](cCanvas& c, int f) { DrawFire(c, f, 0.55f); }});
    strips.push_back({"fx/dust.png", 48, 32, 6, false, [](cCanvas& c, int f) {
                          // The puffs spread, rise and thin out over six frames; the outer two
                          // move from 9 to about 21 pixels from the middle.
                          float t = f / 6.0f;
                          for (int i = 0; i < 4; ++i) {
                              DrawPuff(c, 24 + (i - 1.5f) * (6 + t * 10), 24 - t * 6, 4 + t * 5,
                                  Color(0xC8B08A, 0.8f * (1 - t)));
                          }
                      }});
    strips.push_back({"fx/build_dust.png", 128, 96, 8, false, [](cCanvas& c, int f) {
                          float t = f / 8.0f;
                          for (int i = 0; i < 9; ++i) {
                              float a = i * 2 * kPi / 9;
                              // Nine puffs on a flattened ring that widens from 20 to about 46
                              // pixels, so the dust seems to roll outwards over the ground.
                              DrawPuff(c, 64 + std::cos(a) * (20 + t * 30),
                                  60 + std::sin(a) * (10 + t * 14) - t * 8, 10 + t * 8 + Hash(i, f, 301) * 4,
                                  Color(0xC8B08A, 0.85f * (1 - t * 0.8f)));
                          }
                      }});
    // These calls append to the same list, so their place here sets the order in which the files
    // are written.
    AddSiteStrips(strips);
    AddWeatherStrips(strips);
    AddVehicleStrips(strips);
    AddSchoolStrips(strips);
    AddLivingStrips(strips);
    AddMarkerStrips(strips);
    strips.push_back({"fx/caustic.png", 256, 256, 1, false, [](cCanvas& c, int) { DrawCaustic(c); }});
    // The particle sheet the effects cut 32 x 32 cells from (left to right, top to bottom): a soft
    // dot, a star, a smoke puff, a flame tongue, a snow flake, a glint, a ring and a spark. White, so
    // that each particle's colour tints it.
    strips.push_back({"fx/particles.png", 128, 64, 1, false, [](cCanvas& c, int) {
                          for (int cell = 0; cell < 8; ++cell) {
                              // A separate canvas per particle keeps it from spilling into the
                              // neighbouring cells of the sheet.
                              cCanvas particle(32, 32);
                              DrawParticle(particle, cell);
                              // Four cells to a row: cell 5 goes to (32, 32).
                              c.Draw(particle, (cell % 4) * 32, (cell / 4) * 32);
                          }
                      }});
    strips.push_back({"fx/ring.png", 64, 64, 1, false, [](cCanvas& c, int) {
                          c.Fill(Ring(32, 32, 30, 24), [](float px, float py) {
                              float d = std::sqrt((px - 32) * (px - 32) + (py - 32) * (py - 32));
                              // The alpha is highest at radius 27, in the middle of the band, and
                              // falls to 0 at its edges 24 and 30, so the ring has no hard rim.
                              return Rgba{1, 1, 0.9f, Smooth(1 - std::fabs(d - 27) / 3)};
                          });
                      }});

    strips.push_back(Still("interface/cursor.png", 64, 64, false, DrawCursor));
    strips.push_back(
        Still("interface/button_normal.png", 200, 48, false, [](cCanvas& c) { DrawButton(c, 1.0f, 0); }));
    strips.push_back(
        Still("interface/button_active.png", 200, 48, false, [](cCanvas& c) { DrawButton(c, 1.2f, 0); }));
    // The three button states share one shape: active is lighter, while pressed is darker and sits
    // 2 pixels lower.
    strips.push_back(
        Still("interface/button_press.png", 200, 48, false, [](cCanvas& c) { DrawButton(c, 0.8f, 2); }));
    strips.push_back(Still("interface/frame_center.png", 32, 32, false,
        [](cCanvas& c) { c.Fill(Rect(0, 0, 32, 32), Parchment()); }));
    strips.push_back(Still("interface/frame_up.png", 32, 12, false,
        [](cCanvas& c) { c.Fill(Rect(0, 0, 32, 12), WoodBorder(false)); }));
    strips.push_back(Still("interface/frame_left.png", 12, 32, false,
        [](cCanvas& c) { c.Fill(Rect(0, 0, 12, 32), WoodBorder(true)); }));
    strips.push_back(Still("interface/frame_corner.png", 32, 32, false, [](cCanvas& c) {
        // Starts at 10, under the rails that reach to 12, so no gap can show along the inner edge.
        c.Fill(Rect(10, 10, 32, 32), Parchment());
        c.Fill(Rect(12, 0, 32, 12), WoodBorder(false));
        c.Fill(Rect(0, 12, 12, 32), WoodBorder(true));
        // The knob is drawn over the place where the two rails meet.
        c.Fill(Ellipse(8, 8, 8, 8), Lit(Color(0xC89040), 8, 8, 8));
        c.Fill(Ellipse(8, 8, 3, 3), Color(0x5A3A1A));
    }));
    strips.push_back(Still("interface/operation_bar.png", 64, 14, false, [](cCanvas& c) {
        c.Fill(RoundRect(0, 0, 64, 14, 5), Color(0x2A1808));
        // This inner trough measures 60 by 10 pixels, the size of the two filled bars below, which
        // therefore fit when drawn 2 pixels in from the edges.
        c.Fill(RoundRect(2, 2, 62, 12, 4), Color(0x5A4A3A));
    }));
    strips.push_back(Still("interface/operation_bar_full.png", 60, 10, false, [](cCanvas& c) {
        c.Fill(RoundRect(0, 0, 60, 10, 4), Vertical(Color(0xFFC060), Color(0xC06010), 0, 10));
    }));
    strips.push_back(Still("interface/operation_bar_green_full.png", 60, 10, false, [](cCanvas& c) {
        c.Fill(RoundRect(0, 0, 60, 10, 4), Vertical(Color(0xA0F080), Color(0x309020), 0, 10));
    }));
    // The pointing arrow of the tips and the object-hint marker, drawn centred on its point: it
    // points left (the tips turn it to point right) and its tip reaches the frame's left edge, half
    // the frame's width from the point, where the object's bound ends; it bobs back by up to 6 pixels.
    strips.push_back(
        {"interface/hint_arrow.png", 100, 40, 8, false, [](cCanvas& c, int f) {
             // Moves from 1 to 7 at frame 4 and back. Eight steps of an eighth of pi complete one
             // bob, so the strip repeats smoothly.
             const float x = 1 + 6 * std::fabs(std::sin(f * kPi / 8));
             c.Fill(Polygon({x, 20, x + 26, 4, x + 26, 13, x + 62, 13, x + 62, 27, x + 26, 27, x + 26, 36}),
                 Horizontal(Color(0xFFF080), Color(0xF0A020), x, x + 62));
             c.Outline(kInk, 1);
         }});
    strips.push_back(Still("interface/sign_yes.png", 32, 32, false, [](cCanvas& c) {
        c.Fill(Ellipse(16, 16, 14, 14), Lit(Color(0x40B040), 16, 16, 14));
        c.Fill(Segment(9, 16, 14, 22, 4), Color(0xFFFFFF));
        c.Fill(Segment(14, 22, 23, 10, 4), Color(0xFFFFFF));
        c.Outline(kInk, 1);
    }));
    strips.push_back(Still("interface/sign_no.png", 32, 32, false, [](cCanvas& c) {
        c.Fill(Ellipse(16, 16, 14, 14), Lit(Color(0xD03030), 16, 16, 14));
        c.Fill(Segment(10, 10, 22, 22, 4), Color(0xFFFFFF));
        c.Fill(Segment(22, 10, 10, 22, 4), Color(0xFFFFFF));
        c.Outline(kInk, 1);
    }));
    // The index into this list is the kind that DrawIcon expects, and the name becomes the file
    // name.
    const char* resources[12] = {"Worker", "Water", "Wood", "Stone", "Grain", "Cotton", "CowMilk", "Honey",
        "MagicCrystals", "Herbs", "Clothes", "Fur"};
    for (int i = 0; i < 12; ++i) {
        strips.push_back(Still("interface/icons/" + std::string(resources[i]) + ".png", 40, 40, false,
            [i](cCanvas& c) { DrawIcon(c, i); }));
    }

    // A ground uses seeds from its own number up to 9 above it, so the base seeds are at least 10
    // apart to keep the grounds from sharing a pattern.
    strips.push_back(Still(
        "maps/1/ground.jpg", 1024, 768, false, [](cCanvas& c) { DrawLevelGround(c, Color(0x5E9A3A), 401); }));
    strips.push_back(Still("maps/50/ground.jpg", 1024, 768, false,
        [](cCanvas& c) { DrawLevelGround(c, Color(0x6AA040), 501); }));
    strips.push_back(Still("maps/51/ground.jpg", 1024, 768, false,
        [](cCanvas& c) { DrawLevelGround(c, Color(0x9A9A3A), 511); }));
    strips.push_back(Still("maps/52/ground.jpg", 1024, 768, false,
        [](cCanvas& c) { DrawLevelGround(c, Color(0x4A8A5A), 521); }));
    strips.push_back(Still("maps/55/ground.jpg", 1024, 768, false, DrawWorldMap));
    return strips;
}

// Draws the frames of a strip, joins them into one tall image and writes it: eight frames of 150
// pixels make an image 1200 high.
bool WriteStrip(cOutput& out, const Strip& strip)
{
    cCanvas image(strip.frameWidth, strip.frameHeight * strip.frames);
    // A single picture is drawn straight onto the image; the loop below is skipped for it by its
    // second condition.
    if (strip.frames == 1) {
        strip.draw(image, 0);
    }
    for (int f = 0; f < strip.frames && strip.frames > 1; ++f) {
        // Each frame is drawn apart so that its outline and shadow stay inside its own rectangle.
        cCanvas frame(strip.frameWidth, strip.frameHeight);
        strip.draw(frame, f);
        image.Draw(frame, 0, f * strip.frameHeight);
    }
    const std::string& path = strip.path;
    // Paths ending in .jpg take this way out, where the separateAlpha setting is not used. The
    // length test keeps the subtraction from wrapping on very short paths.
    if (path.size() > 4 && path.compare(path.size() - 4, 4, ".jpg") == 0) {
        return out.Write(path, EncodeJpeg(image, 88));
    }
    return WriteImage(out, path, image, strip.separateAlpha);
}

bool GenerateSprites(cOutput& out)
{
    bool ok = true;
    for (const Strip& strip : GameStrips()) {
        // WriteStrip stands before the && so that the remaining strips are still written after a
        // failure.
        ok = WriteStrip(out, strip) && ok;
    }
    return ok;
}

} // namespace datagen
