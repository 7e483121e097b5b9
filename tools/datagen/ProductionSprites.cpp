/*
 * Paints eight production buildings from filled shapes on 176 x 150 canvases and registers four
 * image strips for each of them. The table kKinds pairs a file stem with a draw function, and
 * AddProductionStrips wraps that function in painters for the standing, working, broken and
 * upgrade pictures. Every draw function takes a frame and a broken flag: frame -1 means a still
 * picture, 0 to 7 a step of the work cycle, which Phase turns into a fraction. Shapes are laid
 * from back to front, so the order of the fills decides what hides what, and the outline comes
 * last, round the finished picture.
 */
#include "tools/datagen/ProductionSprites.h"

#include "tools/datagen/Shared.h"

#include <cmath>
#include <string>

namespace datagen {

namespace {

// The outline colour of all four pictures of a building, so that they match when one replaces
// another.
const Rgba kLine = Color(0x1E1610, 0.95f);

// Every frame of a work strip is one step of a cycle that loops without a jump.
constexpr int kWorkFrames = 8;

// A gable roof of shingle rows, lit from the left.
void DrawGable(
    cCanvas& c, float left, float right, float eaveY, float peakY, const Rgba& color, uint32_t seed)
{
    // The ridge stands over the middle of the eaves. The shader uses the same line to split the
    // lit left slope (1.08) from the shaded right one (0.84).
    const float mid = (left + right) / 2;
    c.Fill(Polygon({left, eaveY, mid, peakY, right, eaveY}), [=](float x, float y) {
        // Rows are six pixels high and are counted down from the peak. Inside the triangle y is
        // not above the peak, so the difference stays positive: with the peak at 58, y 70.5 gives
        // 12.5, which is row 2.
        float row = std::floor((y - peakY) / 6);
        // Shingles are nine pixels wide. The 400 keeps the cast's argument positive for any x
        // above -400; without it truncation towards zero would merge the shingles on both sides of
        // x 0 into one.
        float tone = 0.9f + 0.14f * Hash(static_cast<int>(row), static_cast<int>((x + 400) / 9), seed);
        // The first pixel of each row is darkened as the shadow of the row above. In the example
        // of y 70.5 the remainder is 0.5, so that pixel is dark.
        if (std::fmod(y - peakY, 6.0f) < 1) {
            tone *= 0.72f;
        }
        return Shade(color, tone * (x < mid ? 1.08f : 0.84f));
    });
}

// Upright boards with dark seams.
Shader Boards(const Rgba& base, float x0, float width, uint32_t seed)
{
    // The shader is called after this function has returned, so it must hold its values by copy;
    // capturing by reference would leave it with dead parameters.
    return [=](float x, float y) {
        // The board's number picks its tone, so all pixels of a board share it. With floor, a
        // pixel left of x0 belongs to board -1 and not to board 0.
        int board = static_cast<int>(std::floor((x - x0) / width));
        float tone = 0.88f + 0.2f * Hash(board, 0, seed);
        // Adding a thousand whole boards keeps the argument of fmod positive left of x0 and does
        // not move the seams. With x0 22 and width 8, x 30.5 leaves a remainder of 0.5 and is
        // seam, x 32 leaves 2 and is plain wood.
        if (std::fmod(x - x0 + 1000 * width, width) < 1.2f) {
            tone *= 0.62f;
        }
        // A second, weaker hash changes along the board every three pixels, so that long boards do
        // not look flat. It has its own seed to stay independent of the board's tone.
        return Shade(base, tone + 0.05f * (Hash(board, static_cast<int>(y / 3), seed + 1) - 0.5f));
    };
}

// The position is the top left corner of the pane. The frame reaches one pixel beyond it on every
// side, so a window takes up w + 2 by h + 2 pixels.
void DrawWindow(cCanvas& c, float x, float y, float w, float h)
{
    c.Fill(Rect(x - 1, y - 1, x + w + 1, y + h + 1), Color(0x3A2616));
    c.Fill(Rect(x, y, x + w, y + h), Vertical(Color(0xF0D880), Color(0xC8A048), y, y + h));
    c.Fill(Rect(x + w / 2 - 0.8f, y, x + w / 2 + 0.8f, y + h), Color(0x3A2616));
}

// The door reaches four pixels below y1, as far as its corner radius, so that the lower corners
// round off under the ground line and the sides are still straight at y1. The knob sits on the
// right, at half the height.
void DrawDoor(cCanvas& c, float x0, float y0, float x1, float y1)
{
    c.Fill(RoundRect(x0, y0, x1, y1 + 4, 4), Boards(Color(0x5A3A20), x0, 6, 3));
    c.Fill(Ellipse(x1 - 4, (y0 + y1) / 2, 1.6f, 1.6f), Color(0xE0C060));
}

// The phase of a work frame, 0..1; a still picture stands at 0.
float Phase(int frame)
{
    // Expects frames below kWorkFrames. Frame 2 gives 0.25 and frame 7 gives 0.875; 1 is not
    // reached, because it would repeat the picture of frame 0 and make the loop pause.
    return frame < 0 ? 0.0f : static_cast<float>(frame) / kWorkFrames;
}

// ---- bee garden --------------------------------------------------------------------------------

// A straw skep: bands of plaited straw that narrow to its top, and the hole the bees use.
void DrawSkep(cCanvas& c, float cx, float base, bool toppled)
{
    // A toppled skep is a wide ellipse on its side with three straw bands across and its dark
    // opening at the right end. It shares nothing with the standing shape, hence the early return.
    if (toppled) {
        c.Fill(Ellipse(cx, base - 8, 17, 9), Grain(Lit(Color(0xC89A40), cx - 4, base - 12, 18), 0.12f, 41));
        for (int k = 0; k < 3; ++k) {
            c.Fill(Segment(cx - 12 + k * 9.0f, base - 15, cx - 14 + k * 9.0f, base - 1, 1), Color(0x8A6420));
        }
        c.Fill(Ellipse(cx + 13, base - 8, 4, 6), Color(0x2A1A08));
        return;
    }
    for (int k = 0; k < 5; ++k) {
        // Bands are stacked upwards, six pixels apart and nine high, so neighbours overlap by
        // three and leave no gap. The half width shrinks with the square of k: 15, 14.45, 12.8,
        // 10.05 and 6.2, which gives the domed outline.
        float y = base - 4 - k * 6.0f;
        float w = 15 - k * k * 0.55f;
        c.Fill(Ellipse(cx, y, w, 4.5f), Grain(Lit(Color(0xD8A848), cx - 5, y - 3, w + 2), 0.1f, 40 + k));
    }
    // The entrance is filled after the bands because it lies on the lowest one.
    c.Fill(Ellipse(cx, base - 2, 4, 2.5f), Color(0x2A1A08));
}

// The wings go first so that the body covers their roots. The position is the middle of the body.
void DrawBee(cCanvas& c, float x, float y)
{
    c.Fill(Ellipse(x - 1, y - 2.5f, 2.2f, 1.6f), Color(0xFFFFFF, 0.75f));
    c.Fill(Ellipse(x + 1, y - 2.5f, 2.2f, 1.6f), Color(0xFFFFFF, 0.75f));
    c.Fill(Ellipse(x, y, 2.8f, 2), Color(0xF0C020));
    c.Fill(Rect(x - 0.6f, y - 2, x + 0.6f, y + 2), Color(0x201408));
}

// A honey house with a jar over its door and three skeps on a bench; the bees circle them.
void DrawBeeGarden(cCanvas& c, int frame, bool broken)
{
    // The shadow is the bottom layer and everything else stands on it; drawn later it would darken
    // the walls.
    c.GroundShadow(90, 140, 80, 10);
    c.Fill(Rect(22, 80, 96, 138), Boards(Color(0xB07A44), 22, 8, 51));
    // A see-through sheet from faint white to faint black shades the wall from left to right and
    // leaves the boards under it visible. The cow, cotton and sheep farms shade their walls in the
    // same way.
    c.Fill(Rect(22, 80, 96, 138), Horizontal(Color(0xFFFFFF, 0.1f), Color(0x000000, 0.2f), 22, 96));
    DrawGable(c, 12, 106, 86, 42, Color(0x8A5A2A), 52);
    DrawDoor(c, 46, 104, 70, 138);
    c.Fill(Ellipse(59, 70, 8, 8), Lit(Color(0xE8A020), 56, 66, 9));
    c.Fill(Rect(53, 60, 65, 64), Color(0xC8B8A0));
    DrawWindow(c, 76, 96, 14, 14);
    // the bench and its skeps
    c.Fill(Rect(106, 128, 170, 133), Boards(Color(0x7A5230), 106, 16, 53));
    c.Fill(Rect(110, 133, 114, 144), Color(0x5A3A20));
    c.Fill(Rect(162, 133, 166, 144), Color(0x5A3A20));
    // Two skeps stand on the bench at y 128 and the third on the shelf that starts at y 102. Of
    // the three, the right one on the bench topples when the garden is broken.
    DrawSkep(c, 122, 128, false);
    DrawSkep(c, 152, 128, broken);
    DrawSkep(c, 137, 104, false);
    c.Fill(Rect(120, 102, 154, 105), Boards(Color(0x7A5230), 120, 17, 54));
    // flowers along the front
    for (int i = 0; i < 7; ++i) {
        // The offsets depend on the flower's number and a fixed seed, not on the frame, so the
        // flowers stay in place through the whole strip and in all pictures of the garden.
        float x = 16 + i * 13.0f + Hash(i, 0, 55) * 4;
        float y = 140 + Hash(i, 1, 55) * 6;
        c.Fill(Segment(x, y, x, y - 6, 1), Color(0x3A8A30));
        c.Fill(Ellipse(x, y - 7, 2.5f, 2.5f), i % 2 ? Color(0xE060A0) : Color(0xF0E040));
    }
    if (broken) {
        return;
    }
    const float t = Phase(frame);
    // A still picture shows three bees, a work frame seven. The count also sets the spacing below,
    // so either number is spread evenly round the circle.
    const int bees = frame < 0 ? 3 : 7;
    for (int i = 0; i < bees; ++i) {
        // Each bee makes exactly one turn per cycle, which is what lets frame 7 run into frame 0.
        // At frame 2 the first bee has t 0.25, an angle of a quarter turn, and so is straight
        // below the centre at x 137.
        float a = 2 * kPi * (t + i / static_cast<float>(bees));
        float r = 18 + 8 * Hash(i, 2, 56);
        // The wobble runs through two whole periods per cycle; a fraction here would make the bees
        // jump when the strip restarts. The hash only shifts where each bee begins.
        float wobble = std::sin(2 * kPi * (2 * t + Hash(i, 3, 56)));
        // The orbit is stretched to 1.3 across and squeezed to 0.7 down, so the circle seems to
        // lie flat round the skeps.
        DrawBee(c, 137 + std::cos(a) * r * 1.3f, 96 + std::sin(a) * r * 0.7f + wobble * 3);
    }
}

// ---- water tower -------------------------------------------------------------------------------

// A barrel tank on a trestle of four legs, its pipe running down into a trough.
void DrawWaterTower(cCanvas& c, int frame, bool broken)
{
    c.GroundShadow(92, 140, 78, 10);
    const Rgba leg = Color(0x7A5230);
    // The two far legs are darker and drawn first, then the crossed braces, then the near legs
    // over both, which gives the trestle its depth.
    c.Fill(Segment(76, 136, 80, 62, 4), Shade(leg, 0.75f));
    c.Fill(Segment(102, 136, 98, 62, 4), Shade(leg, 0.75f));
    for (float y : {84.0f, 112.0f}) {
        c.Fill(Segment(62, y - 22, 114, y + 6, 2.5f), Shade(leg, 0.85f));
        c.Fill(Segment(114, y - 22, 62, y + 6, 2.5f), Shade(leg, 0.85f));
    }
    c.Fill(Segment(58, 140, 66, 62, 5), leg);
    if (broken) {
        // The broken tower keeps a stump of the right near leg, and the rest of that leg lies on
        // the ground.
        c.Fill(Segment(118, 140, 116, 104, 5), leg);
        c.Fill(Segment(118, 144, 140, 132, 5), Shade(leg, 0.8f));
    } else {
        c.Fill(Segment(118, 140, 110, 62, 5), leg);
    }
    // a ladder up the left leg
    c.Fill(Segment(36, 140, 52, 62, 2), Color(0x8A6038));
    c.Fill(Segment(46, 140, 60, 64, 2), Color(0x8A6038));
    for (int r = 0; r < 8; ++r) {
        float y = 132 - r * 9.5f;
        // k is the height up the ladder, 0 at y 140 and 1 at y 62, and places both ends of a rung
        // on the leaning rails. The first rung, at y 132, has k 0.103 and runs from about x 37.6
        // to 47.4.
        float k = (140 - y) / 78;
        c.Fill(Segment(36 + 16 * k, y, 46 + 14 * k, y, 1.5f), Color(0x8A6038));
    }
    c.Fill(Rect(50, 58, 126, 65), Boards(Color(0x8A5A30), 50, 12, 61));
    // the tank, tipped a little when broken
    const float tilt = broken ? 6.0f : 0.0f;
    // The rim tilts and the floor stays level: broken, the left top corner sinks from 20 to 26 and
    // the right one rises to 14, while both lower corners remain at 58 on the platform.
    c.Fill(Polygon({58, 20 + tilt, 118, 20 - tilt, 118, 58, 58, 58}), [](float x, float y) {
        // Staves are 7.5 pixels wide with a dark seam of 1.1. The tone peaks at x 80 with 1.15 and
        // falls to about 0.9 at the left edge and 0.72 at the right, so that the flat polygon
        // looks round.
        float stave = std::fmod(x - 58, 7.5f);
        float tone = (stave < 1.1f ? 0.65f : 1.0f) * (1.15f - 0.45f * std::fabs(x - 80) / 40);
        return Shade(
            Color(0x9A6A3A), tone + 0.05f * (Hash(static_cast<int>(x / 7.5f), int(y / 4), 62) - 0.5f));
    });
    for (float y : {27.0f, 50.0f}) {
        // The tilt of a hoop's upper edge fades from full at the rim, y 20, to nothing at the
        // floor, y 58. Broken, the hoop at 27 is shifted by about 4.9 at its ends and the one at
        // 50 by about 1.3.
        c.Fill(Polygon({56, y + tilt * (1 - (y - 20) / 38), 120, y - tilt * (1 - (y - 20) / 38), 120, y + 3,
                   56, y + 3}),
            Color(0x4A4C54));
    }
    // The eaves move with the rim and so still cover it when the tank tilts; the peak moves by
    // only a fifth of that.
    c.Fill(Polygon({52, 22 + tilt, 88, 2 + tilt * 0.2f, 124, 22 - tilt}),
        Horizontal(Color(0x6A8AA0), Color(0x3A5468), 52, 124));
    // the pipe and the trough
    c.Fill(Segment(118, 46, 142, 46, 5), Color(0x5A5E68));
    c.Fill(Segment(142, 46, 142, 92, 5), Color(0x5A5E68));
    c.Fill(Segment(142, 92, 148, 96, 5), Color(0x5A5E68));
    c.Fill(Polygon({126, 110, 170, 110, 166, 130, 130, 130}), Boards(Color(0x7A5230), 126, 9, 63));
    c.Fill(Rect(130, 110, 166, 115), Vertical(Color(0x6AB4F0), Color(0x2A6AB8), 110, 115));
    if (broken) {
        // the split staves leak
        c.Fill(Segment(92, 30, 98, 52, 2), Color(0x1A1410));
        // The leaking drops are fixed in place, 18 pixels apart, since the broken picture is a
        // still.
        for (int i = 0; i < 3; ++i) {
            c.Fill(Ellipse(97 + i * 2.0f, 64 + i * 18.0f, 1.6f, 2.6f), Color(0x3A8CE0, 0.9f));
        }
        return;
    }
    const float t = Phase(frame);
    if (frame >= 0) {
        c.Fill(Segment(149, 99, 150, 111, 3), Color(0x6AB4F0, 0.85f));
        for (int i = 0; i < 3; ++i) {
            // Three drops share one fall, a third of a cycle apart, and fmod sends each back to
            // the spout. At frame 4 k is 0.5, 0.83 and 0.17, so the drops are at y 105.5, 109.2
            // and 101.8.
            float k = std::fmod(t + i / 3.0f, 1.0f);
            c.Fill(Ellipse(150 + (i - 1) * 3.0f, 100 + k * 11, 1.4f, 2), Color(0xE0F4FF, 0.9f));
            float r = 3 + k * 9;
            // The ripple widens from 3 to 12 while it fades to nothing, so its jump back to the
            // small radius is not seen as a shrinking ring.
            c.Fill(Ring(150, 112.5f, r, r - 1), Color(0xFFFFFF, 0.6f * (1 - k)));
        }
    } else {
        // The standing tower shows a single hanging drop in place of the stream.
        c.Fill(Ellipse(150, 104, 1.5f, 2.2f), Color(0x6AB4F0));
    }
}

// ---- quarry ------------------------------------------------------------------------------------

void DrawBlock(cCanvas& c, float x0, float y0, float x1, float y1, uint32_t seed)
{
    // The light falls from the upper left corner and spreads over the block's width, so blocks of
    // other sizes are shaded alike. The strip on top is the block's upper face.
    c.Fill(Rect(x0, y0, x1, y1), Grain(Lit(Color(0xB4B0A6), x0 + 4, y0 + 2, x1 - x0), 0.1f, seed));
    c.Fill(Rect(x0, y0, x1, y0 + 2), Color(0xDAD6CC));
}

// A cut rock face with its steps, a derrick that lifts a block and the blocks already cut.
void DrawQuarry(cCanvas& c, int frame, bool broken)
{
    c.GroundShadow(88, 140, 82, 10);
    c.Fill(Polygon({6, 140, 8, 86, 22, 52, 50, 34, 76, 40, 92, 62, 100, 96, 104, 140}),
        Grain(Lit(Color(0x8C867A), 40, 50, 70), 0.14f, 71));
    // Each step is a light ledge with a dark band right under it, which reads as its shadow on the
    // face.
    c.Fill(Rect(18, 92, 64, 100), Color(0xC0BAAE));
    c.Fill(Rect(18, 100, 64, 103), Color(0x5A564E));
    c.Fill(Rect(36, 62, 80, 69), Color(0xC0BAAE));
    c.Fill(Rect(36, 69, 80, 72), Color(0x5A564E));
    c.Fill(Segment(30, 56, 44, 84, 1.2f), Color(0x4A463E));
    c.Fill(Segment(70, 82, 84, 120, 1.2f), Color(0x4A463E));
    // Two blocks stand on the ground and the third rests on both, covering the gap between them;
    // its lower edge, y 124, is their upper edge.
    DrawBlock(c, 108, 124, 132, 140, 72);
    DrawBlock(c, 134, 124, 158, 140, 73);
    DrawBlock(c, 120, 108, 144, 124, 74);
    // the pick against the blocks
    c.Fill(Segment(164, 140, 170, 112, 2), Color(0x8A5A30));
    c.Fill(Segment(162, 114, 176, 110, 2.5f), Color(0x6A6E76));
    // the derrick
    const Rgba wood = Color(0x7A4E2A);
    // The mast and its stay stand in both states, so they are drawn before the branch; the jib,
    // the rope and the lifted block depend on it.
    c.Fill(Segment(98, 140, 106, 28, 4), wood);
    c.Fill(Segment(84, 140, 104, 60, 2.5f), Shade(wood, 0.8f));
    if (broken) {
        // Only a stub of the jib is left on the mast, its other part leans on the cut blocks and
        // the load lies on the ground at the left.
        c.Fill(Segment(106, 32, 128, 46, 3), wood);
        c.Fill(Segment(128, 120, 160, 104, 3), Shade(wood, 0.85f));
        DrawBlock(c, 60, 126, 80, 140, 75);
        return;
    }
    c.Fill(Segment(106, 32, 158, 50, 3), wood);
    c.Fill(Segment(98, 90, 158, 50, 1.5f), Shade(wood, 0.8f));
    const float t = Phase(frame);
    // The cosine term goes from 0 to 1 and back with a soft stop at both ends. The hook starts at
    // 80, is at 73 in frame 2, reaches 66 in frame 4 and comes down again, so the cycle closes. A
    // still picture has it at 80.
    const float hook = 80 - 14 * (0.5f - 0.5f * std::cos(2 * kPi * t));
    c.Fill(Segment(157, 51, 157, hook, 1), Color(0x3A3028));
    c.Fill(Segment(150, hook, 164, hook, 1), Color(0x3A3028));
    // The block hangs from the computed hook and therefore rises and sinks with the rope.
    DrawBlock(c, 148, hook + 1, 166, hook + 13, 76);
    if (frame >= 0) {
        for (int i = 0; i < 5; ++i) {
            // Five stone chips follow one path, a fifth of a cycle apart. They drift 12 pixels
            // left, rise from y 96 to about 93, then drop to 100, and are fully faded when they
            // start again.
            float k = std::fmod(t + i / 5.0f, 1.0f);
            float x = 60 + Hash(i, 0, 77) * 16 - k * 12;
            float y = 96 - k * 14 + k * k * 18;
            c.Fill(Ellipse(x, y, 1.8f, 1.5f), Color(0xD8D2C4, 1 - k));
        }
    }
}

// ---- grain farm --------------------------------------------------------------------------------

// A thatched farmhouse, sheaves by its door and a windmill whose sails turn.
void DrawGrainFarm(cCanvas& c, int frame, bool broken)
{
    c.GroundShadow(88, 140, 82, 10);
    c.Fill(Rect(18, 90, 84, 138), Grain(Vertical(Color(0xEDE4CF), Color(0xC9BDA2), 90, 138), 0.05f, 81));
    DrawGable(c, 10, 92, 94, 58, Color(0xC8A050), 82);
    DrawDoor(c, 38, 108, 56, 138);
    DrawWindow(c, 64, 102, 12, 12);
    // One sheaf stands at each side of the house, narrow at the top, with its binding across the
    // middle.
    for (float x : {14.0f, 90.0f}) {
        c.Fill(Polygon({x - 7, 142, x - 2, 118, x + 2, 118, x + 7, 142}),
            Grain(Vertical(Color(0xF0D060), Color(0xB08A30), 118, 142), 0.15f, 83));
        c.Fill(Rect(x - 4, 128, x + 4, 131), Color(0x8A6420));
    }
    // the mill's tower and cap
    c.Fill(Polygon({100, 140, 108, 66, 134, 66, 142, 140}),
        Grain(Horizontal(Color(0xD8CDB6), Color(0x9A8E78), 100, 142), 0.06f, 84));
    c.Fill(RoundRect(114, 112, 128, 140, 5), Color(0x5A3A20));
    DrawWindow(c, 116, 84, 10, 10);
    c.Fill(Polygon({104, 68, 121, 48, 138, 68}), Horizontal(Color(0x9A5A3A), Color(0x6A3A24), 104, 138));
    // The sails turn about this point. The far corner of a sail is about 47 pixels from it, so
    // even at full reach the sails stay inside the canvas: up to x 168 and y 13.
    const float hubX = 121, hubY = 60;
    // Four sails repeat after a quarter turn: the strip turns them that far in its eight frames.
    const float turn = Phase(frame) * kPi / 2 + 0.35f;
    // A broken mill lacks sails 1 and 2, and sail 3 is cut from 46 to 26 pixels, so a single whole
    // sail is left.
    for (int s = 0; s < 4; ++s) {
        if (broken && (s == 1 || s == 2)) {
            continue;
        }
        float a = turn + s * kPi / 2;
        float len = broken && s == 3 ? 26.0f : 46.0f;
        float dx = std::cos(a), dy = std::sin(a);
        // The vector n is d turned by a right angle. The cloth spans ten pixels along n, on one
        // side of its arm only, as on a real mill, and starts eight pixels out from the hub.
        float nx = -dy, ny = dx;
        float x0 = hubX + dx * 8, y0 = hubY + dy * 8;
        float x1 = hubX + dx * len, y1 = hubY + dy * len;
        c.Fill(Polygon({x0, y0, x1, y1, x1 + nx * 10, y1 + ny * 10, x0 + nx * 10, y0 + ny * 10}),
            Color(0xF0E6D0, 0.95f));
        // Three battens cross the cloth at a quarter, a half and three quarters of its length.
        // They are worked out from the sail's own corners and so turn with it.
        for (int k = 1; k < 4; ++k) {
            float f = k / 4.0f;
            c.Fill(Segment(x0 + (x1 - x0) * f, y0 + (y1 - y0) * f, x0 + (x1 - x0) * f + nx * 10,
                       y0 + (y1 - y0) * f + ny * 10, 1),
                Color(0x8A6A48));
        }
        c.Fill(Segment(hubX, hubY, x1, y1, 2), Color(0x6A4A30));
    }
    if (broken) {
        c.Fill(Polygon({128, 146, 166, 134, 168, 140, 130, 150}), Color(0xE0D6C0));
    }
    // The hub covers the inner ends of the arms and must come after them.
    c.Fill(Ellipse(hubX, hubY, 4, 4), Color(0x4A3020));
}

// ---- cow farm ----------------------------------------------------------------------------------

void DrawCow(cCanvas& c, float x, float y, float t, bool moving)
{
    // Without motion t is ignored and the cow holds its head up with the tail slightly to one
    // side. Moving, the head sinks by up to three pixels and comes back once per cycle, while the
    // tail swings to both sides.
    const float graze = moving ? 3 * (0.5f - 0.5f * std::cos(2 * kPi * t)) : 0.0f;
    const float swish = moving ? std::sin(2 * kPi * t) * 0.6f : 0.2f;
    const Rgba white = Color(0xF4F0E8);
    for (float lx : {-14.0f, -7.0f, 8.0f, 14.0f}) {
        c.Fill(Segment(x + lx, y + 4, x + lx, y + 20, 3.5f), Shade(white, 0.85f));
        c.Fill(Rect(x + lx - 2, y + 18, x + lx + 2, y + 21), Color(0x3A2A1A));
    }
    // The root of the tail is fixed on the body and only its end swings, by up to 4.8 pixels; the
    // tuft uses the same shift to stay attached.
    c.Fill(Segment(x - 20, y - 4, x - 26 + swish * 8, y + 10, 1.5f), Shade(white, 0.8f));
    c.Fill(Ellipse(x - 26 + swish * 8, y + 11, 2, 3), Color(0x2A2018));
    c.Fill(Ellipse(x, y, 21, 11), Lit(white, x - 6, y - 6, 22));
    c.Fill(Ellipse(x - 8, y - 3, 6, 5), Color(0x2A2420));
    c.Fill(Ellipse(x + 7, y + 3, 5, 4), Color(0x2A2420));
    c.Fill(Ellipse(x + 2, y + 10, 4, 2.5f), Color(0xF0A0A8));
    // All parts of the head are placed from this point, so one value lowers them together. The
    // neck joins it to the fixed body and stretches as the head moves.
    const float hx = x + 24, hy = y - 4 + graze;
    c.Fill(Segment(x + 16, y - 3, hx - 2, hy, 7), white);
    c.Fill(Ellipse(hx, hy, 7, 6), Lit(white, hx - 2, hy - 2, 7));
    c.Fill(Ellipse(hx + 4, hy + 3, 4, 3), Color(0xE8A0A0));
    c.Fill(Segment(hx - 4, hy - 5, hx - 7, hy - 9, 1.5f), Color(0xE8E0C0));
    c.Fill(Segment(hx + 2, hy - 5, hx + 4, hy - 9, 1.5f), Color(0xE8E0C0));
    c.Fill(Ellipse(hx + 1, hy - 1, 1, 1.2f), Color(0x1A1410));
}

// A cowshed with a hay loft and milk cans, and a cow in its paddock.
void DrawCowFarm(cCanvas& c, int frame, bool broken)
{
    c.GroundShadow(88, 140, 82, 10);
    c.Fill(Rect(14, 82, 92, 138), Boards(Color(0xC8A878), 14, 8, 91));
    c.Fill(Rect(14, 82, 92, 138), Horizontal(Color(0xFFFFFF, 0.1f), Color(0x000000, 0.2f), 14, 92));
    c.Fill(Polygon({6, 88, 20, 60, 53, 44, 86, 60, 100, 88}),
        Grain(Horizontal(Color(0x4A7A4A), Color(0x2A4A2E), 6, 100), 0.08f, 92));
    c.Fill(Rect(44, 62, 62, 78), Color(0x3A2414));
    c.Fill(Polygon({44, 78, 48, 68, 54, 72, 58, 66, 62, 78}), Color(0xE0C060));
    DrawDoor(c, 38, 102, 66, 138);
    c.Fill(Rect(38, 100, 66, 102), Color(0xF0E8D8));
    for (float x : {74.0f, 84.0f}) {
        c.Fill(
            RoundRect(x - 4, 122, x + 4, 140, 2), Horizontal(Color(0xE0E4EC), Color(0x8A90A0), x - 4, x + 4));
        c.Fill(Rect(x - 3, 118, x + 3, 122), Color(0x8A90A0));
    }
    // the paddock
    const Rgba rail = Color(0x8A6038);
    // Posts stand at x 102, 124, 146 and 168. In the broken paddock the third lies on the ground,
    // and the upper rail below ends at 140, before the place where it stood.
    for (int i = 0; i < 4; ++i) {
        float x = 102 + i * 22.0f;
        if (broken && i == 2) {
            c.Fill(Segment(x - 8, 142, x + 8, 136, 3), rail);
            continue;
        }
        c.Fill(Rect(x - 2, 104, x + 2, 142), rail);
    }
    c.Fill(Rect(100, 110, broken ? 140.0f : 170.0f, 113), rail);
    c.Fill(Rect(100, 124, 170, 127), rail);
    // The cow is drawn after the rails, so it stands in front of them. A broken farm has none.
    if (!broken) {
        DrawCow(c, 132, 110, Phase(frame), frame >= 0);
    }
}

// ---- cotton farm -------------------------------------------------------------------------------

// A farmhouse by a patch of cotton bushes, a basket of picked cotton at its door.
void DrawCottonFarm(cCanvas& c, int frame, bool broken)
{
    c.GroundShadow(88, 140, 82, 10);
    c.Fill(Rect(16, 86, 82, 138), Boards(Color(0x8A9AAA), 16, 8, 101));
    c.Fill(Rect(16, 86, 82, 138), Horizontal(Color(0xFFFFFF, 0.1f), Color(0x000000, 0.2f), 16, 82));
    DrawGable(c, 6, 92, 92, 50, Color(0xA04A30), 102);
    DrawDoor(c, 34, 106, 54, 138);
    DrawWindow(c, 60, 100, 14, 12);
    c.Fill(Polygon({82, 124, 104, 124, 100, 142, 86, 142}), Boards(Color(0xB08A50), 82, 4, 103));
    for (int i = 0; i < 4; ++i) {
        c.Fill(Ellipse(87 + i * 4.0f, 123 - (i % 2) * 2.0f, 4, 3), Lit(Color(0xF8F8F4), 86, 118, 10));
    }
    const float t = Phase(frame);
    for (int row = 0; row < 3; ++row) {
        for (int i = 0; i < 3; ++i) {
            // The middle row is shifted by eight pixels so that the bushes do not line up in
            // columns. Rows go from the back to the front, and the nearer bushes cover those
            // behind.
            float x = 118 + i * 20.0f + (row % 2) * 8.0f;
            float y = 96 + row * 17.0f;
            // A chequered choice flattens five of the nine bushes and leaves four standing among
            // them.
            if (broken && (row + i) % 2 == 0) {
                c.Fill(Segment(x - 8, y + 12, x + 8, y + 8, 2), Color(0x5A4A30));
                continue;
            }
            // Row and column shift the sine, so the bushes sway out of step like plants in a wind.
            // Time still enters as one whole period, which keeps the loop closed.
            float sway = frame >= 0 ? 1.5f * std::sin(2 * kPi * t + row + i * 1.7f) : 0.0f;
            c.Fill(Segment(x, y + 14, x + sway, y + 2, 2), Color(0x4A6A2A));
            c.Fill(
                Ellipse(x + sway, y + 2, 10, 7), Grain(Lit(Color(0x4A8A3A), x - 3, y - 2, 10), 0.12f, 104));
            for (int b = 0; b < 3; ++b) {
                // The middle boll sits six pixels higher than its neighbours, and all three take
                // the bush's sway so as not to slide off it.
                float bx = x + sway + (b - 1) * 6.0f, by = y + (b == 1 ? -4.0f : 2.0f);
                c.Fill(Ellipse(bx, by, 3.6f, 3.2f), Lit(Color(0xFCFCF8), bx - 1, by - 1, 4));
            }
        }
    }
}

// ---- sheep farm --------------------------------------------------------------------------------

void DrawSheep(cCanvas& c, float x, float y, float bob, bool flip)
{
    // Multiplying the sideways offsets by this sign mirrors the sheep. The light on the fleece is
    // not mirrored, so both sheep are lit from the left like the rest of the scene.
    const float dir = flip ? -1.0f : 1.0f;
    for (float lx : {-9.0f, -3.0f, 5.0f, 10.0f}) {
        c.Fill(Segment(x + lx * dir, y + 6, x + lx * dir, y + 16, 2.5f), Color(0x2A2420));
    }
    // Seven puffs on a flat ring give the fleece its bumpy edge; the larger ellipse after them
    // fills the middle.
    for (int k = 0; k < 7; ++k) {
        float a = k * 2 * kPi / 7;
        c.Fill(
            Ellipse(x + std::cos(a) * 10, y + std::sin(a) * 5, 7, 6), Lit(Color(0xF0ECE0), x - 6, y - 6, 18));
    }
    c.Fill(Ellipse(x, y, 12, 7), Lit(Color(0xF4F0E6), x - 4, y - 3, 14));
    const float hx = x + 15 * dir, hy = y - 3 + bob;
    c.Fill(Ellipse(hx, hy, 5, 6), Color(0x2A2420));
    c.Fill(Ellipse(hx - 4 * dir, hy - 3, 3, 1.6f), Color(0x2A2420));
    c.Fill(Ellipse(hx + 1.5f * dir, hy - 1, 1, 1), Color(0xF0E8D0));
}

// A lean-to shelter, a low wall of field stones round the pen and two sheep.
void DrawSheepFarm(cCanvas& c, int frame, bool broken)
{
    c.GroundShadow(88, 140, 82, 10);
    c.Fill(Rect(18, 84, 84, 138), Boards(Color(0x8A7A66), 18, 9, 111));
    c.Fill(Rect(18, 84, 84, 138), Horizontal(Color(0xFFFFFF, 0.1f), Color(0x000000, 0.2f), 18, 84));
    // The darker slab goes under the roof and shows only along its lower edge, as the roof's
    // thickness.
    c.Fill(Polygon({8, 96, 92, 62, 96, 70, 12, 104}), Grain(Solid(Color(0x6A5A48)), 0.1f, 112));
    c.Fill(Polygon({8, 86, 92, 52, 92, 64, 8, 98}), [](float x, float y) {
        float tone = std::fmod(x, 10.0f) < 1.2f ? 0.7f : 1.0f;
        return Shade(Color(0x9A7A50), tone * (0.95f + 0.1f * Hash(int(x / 10), int(y / 4), 113)));
    });
    c.Fill(Rect(30, 100, 62, 138), Color(0x2A1C12));
    c.Fill(Ellipse(46, 132, 12, 5), Color(0xD8B860));
    // wool bundles by the door
    c.Fill(Ellipse(74, 132, 8, 6), Lit(Color(0xF0ECE0), 70, 128, 9));
    c.Fill(Ellipse(76, 124, 6, 5), Lit(Color(0xE8E0D0), 73, 121, 7));
    // the stone wall
    for (int i = 0; i < 9; ++i) {
        // Skipping stones 4 and 5 opens a gap from about x 134, where the fallen stones are drawn
        // below.
        if (broken && (i == 4 || i == 5)) {
            continue;
        }
        float x = 98 + i * 9.0f;
        float y = 130 + std::sin(i * 0.8f) * 1.5f;
        c.Fill(Ellipse(x, y, 6, 5), Grain(Lit(Color(0x9A9488), x - 2, y - 2, 6), 0.12f, 114 + i));
        c.Fill(Ellipse(x + 4, y + 7, 6, 5), Grain(Lit(Color(0x8A8478), x + 2, y + 5, 6), 0.12f, 124 + i));
    }
    if (broken) {
        for (int i = 0; i < 3; ++i) {
            c.Fill(Ellipse(134 + i * 8.0f, 144 + (i % 2) * 2.0f, 5, 3.5f), Color(0x8A8478));
        }
        return;
    }
    const float t = Phase(frame);
    const bool moving = frame >= 0;
    // The sheep face each other and nod half a cycle apart, one head going down while the other
    // goes up. In a still picture the second head is 1.5 lower, so that the two are not alike.
    DrawSheep(c, 116, 104, moving ? 3 * std::sin(2 * kPi * t) : 0.0f, false);
    DrawSheep(c, 150, 112, moving ? 3 * std::sin(2 * kPi * t + kPi) : 1.5f, true);
}

// ---- weavery -----------------------------------------------------------------------------------

// A timber-framed house with bolts of cloth hung out to dry and a loom under its eaves, whose
// shuttle runs to and fro.
void DrawWeavery(cCanvas& c, int frame, bool broken)
{
    c.GroundShadow(88, 140, 82, 10);
    c.Fill(Rect(16, 78, 120, 138), Grain(Solid(Color(0xE0C890)), 0.06f, 121));
    const Rgba beam = Color(0x5A3A20);
    c.Fill(Rect(16, 78, 120, 82), beam);
    c.Fill(Rect(16, 106, 120, 109), beam);
    for (float x : {16.0f, 50.0f, 86.0f, 116.0f}) {
        c.Fill(Rect(x, 78, x + 4, 138), beam);
    }
    c.Fill(Segment(20, 106, 50, 82, 2.5f), beam);
    c.Fill(Segment(90, 82, 116, 106, 2.5f), beam);
    // The roof is drawn after the timber frame and hides the part of the upper beam behind it; the
    // cloth line is then drawn on the roof.
    DrawGable(c, 8, 128, 84, 30, Color(0x4A5A7A), 122);
    DrawDoor(c, 58, 110, 80, 138);
    DrawWindow(c, 26, 88, 16, 12);
    DrawWindow(c, 94, 88, 16, 12);
    // cloth on the line under the gable
    const float t = Phase(frame);
    c.Fill(Segment(40, 56, 96, 56, 1), Color(0x3A2A1A));
    const int cloths[3] = {0xC83A3A, 0x3A6AC8, 0xE0B030};
    for (int i = 0; i < 3; ++i) {
        if (broken && i == 1) {
            continue;
        }
        float x = 44 + i * 18.0f;
        // Only the hem moves, by up to two pixels, because the upper corners hang on the line.
        // Adding i lets the cloths flutter one after another.
        float wave = frame >= 0 ? 2 * std::sin(2 * kPi * t + i) : 0.0f;
        c.Fill(Polygon({x, 56, x + 14, 56, x + 14 + wave, 72, x + wave, 72}),
            Horizontal(Color(cloths[i]), Shade(Color(cloths[i]), 0.7f), x, x + 14));
    }
    // the loom
    const Rgba wood = Color(0x7A4E2A);
    // The wrecked loom is two loose beams and a crumpled cloth. It returns before the warp and the
    // shuttle, which need an upright frame.
    if (broken) {
        c.Fill(Segment(130, 140, 134, 112, 3), wood);
        c.Fill(Segment(134, 142, 170, 128, 3), wood);
        c.Fill(Polygon({138, 134, 164, 130, 166, 136, 140, 140}), Color(0xC83A3A));
        return;
    }
    c.Fill(Rect(128, 92, 132, 140), wood);
    c.Fill(Rect(164, 92, 168, 140), wood);
    c.Fill(Rect(126, 90, 170, 95), wood);
    c.Fill(Rect(130, 126, 166, 130), wood);
    for (int k = 0; k < 9; ++k) {
        float x = 134 + k * 3.8f;
        c.Fill(Segment(x, 95, x, 112, 0.7f), Color(0xF0E8D8));
    }
    c.Fill(Rect(132, 112, 164, 126), [](float x, float y) {
        // The stripes are three pixels high, counted from the upper edge of the cloth: y 113 falls
        // in stripe 0 and is red, y 116 in stripe 1 and is yellow.
        bool stripe = static_cast<int>((y - 112) / 3) % 2 == 0;
        return Shade(stripe ? Color(0xC83A3A) : Color(0xE0B030), 0.9f + 0.1f * Hash(int(x / 2), int(y), 123));
    });
    // The shuttle eases from x 136 to 160 and back once per cycle: 148 at frame 2, 160 at frame 4.
    // A still picture leaves it at the left end.
    const float shuttle = 136 + 24 * (0.5f - 0.5f * std::cos(2 * kPi * t));
    c.Fill(Polygon({shuttle - 5, 110, shuttle, 107, shuttle + 5, 110, shuttle, 113}), Color(0xB08050));
}

using DrawBuilding = void (*)(cCanvas&, int, bool);

// One building: the name of its files, how it is painted and the seed of its soot pattern.
struct Kind {
    const char* file; // the image files' stem under "buildings/"
    DrawBuilding draw;
    uint32_t seed;
};

// Each row yields four strips, in this order. The seeds differ so that no two ruins carry the same
// soot patches.
const Kind kKinds[] = {
    {"beegarden", DrawBeeGarden, 701},
    {"watertower", DrawWaterTower, 702},
    {"quarry", DrawQuarry, 703},
    {"grainfarm", DrawGrainFarm, 704},
    {"cowfarm", DrawCowFarm, 705},
    {"cottonfarm", DrawCottonFarm, 706},
    {"sheepfarm", DrawSheepFarm, 707},
    {"weavery", DrawWeavery, 708},
};

} // namespace

void DrawScaffold(cCanvas& c)
{
    const Rgba pole = Color(0xC8A070);
    const Rgba plank = Color(0xA87A48);
    for (float x : {24.0f, 62.0f, 114.0f, 152.0f}) {
        // Poles left of the middle, x 88, lean right and the others lean left, so the scaffold
        // narrows towards its top.
        c.Fill(Segment(x, 142, x + (x < 88 ? 4.0f : -4.0f), 30, 3), pole);
    }
    for (float y : {64.0f, 100.0f}) {
        c.Fill(Rect(18, y, 158, y + 4), Boards(plank, 18, 20, 131));
        // The braces mirror each other about x 88: 26 to 60 on the left answers 116 to 150 on the
        // right.
        c.Fill(Segment(26, y + 34, 60, y + 4, 1.5f), Shade(pole, 0.85f));
        c.Fill(Segment(116, y + 4, 150, y + 34, 1.5f), Shade(pole, 0.85f));
    }
    c.Fill(Segment(30, 30, 146, 30, 2), pole);
    // a bucket of tools hanging from the top bar
    c.Fill(Segment(88, 30, 88, 44, 0.8f), Color(0x3A2A1A));
    c.Fill(Polygon({82, 44, 94, 44, 92, 54, 84, 54}), Color(0x8A8E96));
}

// Recolours the pixels already on the canvas, so it has to run after the building is drawn and
// before the outline, which would otherwise be sooted too.
void DrawRuin(cCanvas& c, uint32_t seed)
{
    // Soot only where something is drawn: over the sky it would show as a dark see-through box.
    const Rgba soot = Color(0x1A1410);
    for (int y = 0; y < c.Height(); ++y) {
        for (int x = 0; x < c.Width(); ++x) {
            Rgba& pixel = c.At(x, y);
            if (pixel.a > 0.5f) {
                // The alpha is kept and put back after the mix, so that soot changes the colour of
                // a pixel but not how solid it is.
                const float alpha = pixel.a;
                // Coarse patches of nine pixels carry most of the pattern and finer ones of four
                // break up their edges. If both hashes were 1, burn would be 0.7 and the soot's
                // share 0.25 + 0.245, just under a half.
                float burn = Hash(x / 9, y / 9, seed) * 0.5f + Hash(x / 4, y / 4, seed + 1) * 0.2f;
                pixel = Mix(pixel, soot, 0.25f + 0.35f * burn);
                pixel.a = alpha;
            }
        }
    }
    // The fallen boards come after the soot and so keep their own colours and stand out.
    c.Fill(Segment(24, 146, 62, 134, 4), Color(0x5A3A1E));
    c.Fill(Segment(70, 148, 104, 140, 4), Color(0x4A2E18));
    c.Fill(Segment(40, 140, 52, 148, 3), Color(0x3A2414));
}

// Appends four strips per building and leaves what the list already holds.
void AddProductionStrips(std::vector<Strip>& strips)
{
    for (const Kind& kind : kKinds) {
        const std::string stem = std::string("buildings/") + kind.file;
        // The painters are stored in the strips and run later, so they get copies of these values
        // and do not refer to the loop's variables.
        const DrawBuilding draw = kind.draw;
        const uint32_t seed = kind.seed;
        strips.push_back(Picture(stem + ".png", 176, 150, [draw](cCanvas& c) {
            draw(c, -1, false);
            c.Outline(kLine, 2);
        }));
        strips.push_back(Frames(stem + "_work.png", 176, 150, kWorkFrames, [draw](cCanvas& c, int f) {
            draw(c, f, false);
            c.Outline(kLine, 2);
        }));
        // The order matters: the building, then soot and boards, then the outline round all of it.
        strips.push_back(Picture(stem + "_broken.png", 176, 150, [draw, seed](cCanvas& c) {
            draw(c, -1, true);
            DrawRuin(c, seed);
            c.Outline(kLine, 2);
        }));
        // The scaffold goes on before the outline and so is outlined together with the building.
        strips.push_back(Picture(stem + "_upgrade.png", 176, 150, [draw](cCanvas& c) {
            draw(c, -1, false);
            DrawScaffold(c);
            c.Outline(kLine, 2);
        }));
    }
}

} // namespace datagen
