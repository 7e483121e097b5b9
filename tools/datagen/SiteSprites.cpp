/*
 * Paints the things that stand on a level's map, such as fires, altars, totems, bridges, gates and
 * lava, as single pictures or strips of frames. AddSiteStrips appends them to the caller's list,
 * wrapping each painter in a function that turns a frame number into a size, a phase or a degree
 * of opening. Painting happens later, when a strip's function is called with a canvas. Most
 * coordinates are fixed for one canvas size, so a size in AddSiteStrips and the numbers in its
 * painter must change together. Variation comes from hashes of fixed seeds and frame numbers, with
 * no state kept between calls.
 */
#include "tools/datagen/SiteSprites.h"

#include "tools/datagen/Shared.h"

#include <cmath>
#include <string>

namespace datagen {

namespace {

// Two crossed logs around cx, the second covering the first; base is the ground line where the
// shadow lies.
void DrawLogs(cCanvas& c, float cx, float base)
{
    c.GroundShadow(cx, base, 26, 6);
    c.Fill(Segment(cx - 20, base - 2, cx + 14, base - 9, 7), Color(0x6B4226));
    c.Fill(Segment(cx - 14, base - 9, cx + 20, base - 2, 7), Color(0x7D5030));
}

// Tongues of flame over the logs; size 0 draws none.
void DrawFlames(cCanvas& c, int frame, float size, float alpha)
{
    // The flames start four pixels above the ground line that DrawCampFire gives the logs, so they
    // rise from the wood.
    const float cx = c.Width() / 2.0f, base = c.Height() - 10.0f;
    for (int layer = 0; layer < 3; ++layer) {
        Rgba outer = layer == 0 ? Color(0xD0301A, alpha)
                                : (layer == 1 ? Color(0xF07A1A, alpha) : Color(0xFFE070, alpha));
        // Red, orange and yellow layers are painted in that order at 1, 0.72 and 0.44 of the size,
        // so each leaves a border of the one before it.
        float scale = (1.0f - layer * 0.28f) * size;
        for (int t = 0; t < 5; ++t) {
            // Hashing the tongue with the frame makes the fire flicker from frame to frame yet
            // come out the same on each run.
            float jitter = Hash(t, frame, 181 + layer) - 0.5f;
            float x = cx + (t - 2) * 7 * scale + jitter * 4;
            // The middle tongue is tallest. Before the hash is added and the scale applied, the
            // heights are 22, 30, 38, 30 and 22.
            float h = (38 + 20 * Hash(t, frame, 191 + layer) - std::fabs(t - 2.0f) * 8) * scale;
            float w = 8 * scale;
            c.Fill(Polygon({x - w, base, x - w * 0.6f, base - h * 0.5f, x + jitter * 6, base - h,
                       x + w * 0.6f, base - h * 0.5f, x + w, base}),
                Vertical(Mix(outer, Color(0xFFF4B0, alpha), 0.3f), outer, base - h, base));
        }
    }
}

// A size of zero means a fire that is out: the flames give way to a flat patch of embers on the
// logs.
void DrawCampFire(cCanvas& c, int frame, float size)
{
    DrawLogs(c, c.Width() / 2.0f, c.Height() - 6.0f);
    if (size > 0) {
        DrawFlames(c, frame, size, 1.0f);
    } else {
        c.Fill(Ellipse(c.Width() / 2.0f, c.Height() - 10.0f, 8, 3), Color(0xA03010, 0.8f));
    }
}

void DrawSmoke(cCanvas& c, float t)
{
    for (int i = 0; i < 3; ++i) {
        // Each puff has its own age k, a third of a cycle apart. At t 0.5 the ages are 0.5, 0.83
        // and 0.17, the last having wrapped past 1. With age a puff rises 50 pixels, grows from
        // radius 5 to 13 and fades to nothing, so its jump back to the bottom does not show as a
        // sudden loss.
        float k = std::fmod(t + i / 3.0f, 1.0f);
        float r = 5 + k * 8;
        c.Fill(Ellipse(c.Width() / 2.0f + std::sin(k * 6 + i) * 5, c.Height() - 16 - k * 50, r, r * 0.8f),
            Color(0xB0B0B0, 0.6f * (1 - k)));
    }
}

void DrawFrozenVillager(cCanvas& c)
{
    c.GroundShadow(24, 60, 18, 4);
    DrawWorker(c, 4, 0.0f, 0, WorkerPose::Stand);
    // The ice goes over the finished worker and is about half transparent, so he shows through it;
    // the white streak is a glint on its surface.
    c.Fill(RoundRect(4, 6, 44, 62, 6), Color(0xBFE8FF, 0.55f));
    c.Fill(Segment(10, 14, 18, 30, 2), Color(0xFFFFFF, 0.7f));
}

void DrawField(cCanvas& c, int stage)
{
    c.Fill(RoundRect(4, 8, 92, 60, 8), Grain(Solid(Color(0x6B4A2A)), 0.08f, 77));
    for (int row = 0; row < 3; ++row) {
        float y = 20 + row * 14.0f;
        c.Fill(Segment(10, y, 86, y, 3), Color(0x553820));
        // Stage 0 skips the plants and leaves bare furrows. Stage 1 gives stems 9 high and stage 2
        // stems 14 high; the first row stands at y 20, so a much taller stage would leave the
        // canvas.
        for (int i = 0; i < 6 && stage > 0; ++i) {
            float x = 16 + i * 13.0f;
            float h = 4.0f + stage * 5.0f;
            c.Fill(Segment(x, y, x, y - h, 2), Color(0x3C9A30));
            c.Fill(Ellipse(x + 3, y - h, 3 + stage, 2 + stage * 0.5f), Color(0x58C040));
        }
    }
}

// The stone, the light and the top are separate pictures on one 64 by 72 canvas, so they line up
// when laid over each other at the same position. The slab's upper edge and the foot of the top
// both lie at y 24; moving one means moving the other.
void DrawAltarStone(cCanvas& c)
{
    c.GroundShadow(32, 66, 28, 5);
    c.Fill(RoundRect(10, 30, 54, 68, 4), Lit(Color(0x8A8A92), 26, 40, 30));
    c.Fill(RoundRect(6, 24, 58, 32, 3), Color(0x9C9CA6));
}

void DrawAltarLight(cCanvas& c)
{
    c.Fill(Ellipse(32, 20, 18, 14), Color(0x60D0FF, 0.55f));
    c.Fill(Ellipse(32, 20, 9, 7), Color(0xE0F8FF, 0.9f));
}

void DrawAltarTop(cCanvas& c)
{
    c.Fill(Polygon({22, 24, 32, 8, 42, 24}), Color(0x6E6E78));
}

// Lighting changes only the colours of the wood, eyes and cap, so the two pictures can be swapped
// without a jump. The cap comes last to cover the pole's upper end.
void DrawTotemPole(cCanvas& c, bool lit)
{
    c.GroundShadow(28, 116, 22, 5);
    Rgba wood = lit ? Color(0xA0602A) : Color(0x6A4A30);
    c.Fill(RoundRect(16, 14, 40, 118, 4), Lit(wood, 22, 40, 50));
    for (int face = 0; face < 3; ++face) {
        float y = 30 + face * 30.0f;
        c.Fill(Ellipse(23, y, 3, 3), lit ? Color(0xFFE070) : Color(0x202020));
        c.Fill(Ellipse(33, y, 3, 3), lit ? Color(0xFFE070) : Color(0x202020));
        c.Fill(Rect(22, y + 8, 34, y + 11), Color(0x302010));
    }
    c.Fill(Polygon({6, 20, 28, 4, 50, 20}), lit ? Color(0xC04020) : Color(0x704030));
}

void DrawTotemGlow(cCanvas& c)
{
    c.Fill(Ellipse(28, 60, 26, 58), Color(0xFFC040, 0.35f));
}

void DrawRockTotem(cCanvas& c, int marks)
{
    c.GroundShadow(40, 90, 34, 6);
    c.Fill(Polygon({8, 90, 16, 20, 40, 6, 64, 22, 72, 90}), Lit(Color(0x7C7468), 30, 30, 60));
    for (int i = 0; i < marks; ++i) {
        // Marks fill two columns row by row: (26, 40), (54, 40), (26, 66), (54, 66). A fifth would
        // land at y 92, below the stone's foot at 90, so four is the limit.
        c.Fill(Ellipse(26 + (i % 2) * 28.0f, 40 + (i / 2) * 26.0f, 6, 6), Color(0x60D0FF, 0.9f));
    }
}

// A lean of 1 lowers the head by three pixels and -1 raises it by as much. The robe's top follows
// the head while its hem stays at y 46, over the counter's edge. A coin of 0 hides the coin; up to
// 1 it climbs from y 36 to 20.
void DrawChanger(cCanvas& c, float lean, float coin)
{
    c.GroundShadow(32, 76, 26, 5);
    c.Fill(RoundRect(6, 44, 58, 76, 4), Color(0x8A5A30));
    c.Fill(Rect(6, 40, 58, 46), Color(0xC09040));
    float head = 18 + lean * 3;
    c.Fill(RoundRect(22, head + 10, 42, 46, 5), Color(0x7030A0));
    c.Fill(Ellipse(32, head, 9, 9), Color(0xF0C8A0));
    if (coin > 0) {
        c.Fill(Ellipse(48, 36 - coin * 16, 5, 5), Color(0xFFD040));
    }
}

void DrawBridge(cCanvas& c, bool broken)
{
    for (int plank = 0; plank < 9; ++plank) {
        // The broken bridge loses its three middle planks, leaving a hole from x 43 to 84. The
        // planks on either side of it are pinched at their left ends by six pixels above and
        // below, while the rails still run the whole length.
        if (broken && (plank == 3 || plank == 4 || plank == 5)) {
            continue;
        }
        // Planks are 11 wide at steps of 13, which leaves gaps of two pixels; the ninth ends at x
        // 121, within the rails.
        float x = 6 + plank * 13.0f;
        float tilt = broken && (plank == 2 || plank == 6) ? 6.0f : 0.0f;
        c.Fill(Polygon({x, 12 + tilt, x + 11, 12, x + 11, 40, x, 40 - tilt}),
            Grain(Solid(Color(0x9A6A3A)), 0.1f, 31 + plank));
    }
    c.Fill(Segment(4, 12, 124, 12, 3), Color(0x6A4224));
    c.Fill(Segment(4, 40, 124, 40, 3), Color(0x6A4224));
}

void DrawGate(cCanvas& c, int torches, float open)
{
    c.GroundShadow(48, 124, 44, 6);
    c.Fill(Rect(4, 20, 18, 124), Lit(Color(0x7A7266), 10, 40, 40));
    c.Fill(Rect(78, 20, 92, 124), Lit(Color(0x7A7266), 84, 40, 40));
    c.Fill(Rect(4, 12, 92, 24), Color(0x6A6258));
    // The door keeps its foot at y 124 and loses height from the top, so it seems to sink into the
    // ground: closed it starts at y 28, half open at 76. A remainder of one pixel or less is not
    // drawn.
    float doorHeight = 96 * (1 - open);
    if (doorHeight > 1) {
        c.Fill(Rect(18, 124 - doorHeight, 78, 124), Grain(Solid(Color(0x5A3A20)), 0.1f, 51));
    }
    for (int t = 0; t < 2; ++t) {
        float x = t == 0 ? 11.0f : 85.0f;
        c.Fill(Segment(x, 14, x, 2, 3), Color(0x402818));
        // Torches light from the left, so one torch means the left post only.
        if (t < torches) {
            c.Fill(Ellipse(x, 0 + 4, 5, 6), Color(0xFFB030));
        }
    }
}

void DrawRockBridge(cCanvas& c, float height)
{
    c.Fill(Ellipse(64, 44, 60, 14), Color(0x2C5C8C, 0.6f));
    // At height 0 only the water patch is painted, which is the waiting picture.
    if (height <= 0) {
        return;
    }
    // The slab rises and thickens together: at 0.8 it spans about y 29.6 to 48.4, at 1 from 26 to
    // 46.
    float top = 44 - 18 * height;
    c.Fill(RoundRect(6, top, 122, top + 14 + 6 * height, 6), Lit(Color(0x8A8276), 40, top, 70));
}

void DrawCave(cCanvas& c)
{
    c.Fill(Polygon({4, 118, 20, 30, 80, 4, 140, 30, 156, 118}), Lit(Color(0x6A6258), 60, 30, 90));
    // The mouth reaches down to y 134 on a 120-pixel canvas, so the bottom edge cuts it and it has
    // no rounded lower rim.
    c.Fill(Ellipse(80, 100, 40, 34), Color(0x101010));
}

// A stretch of the rocky ravine, with the stream at its bottom.
void DrawRavine(cCanvas& c, uint32_t seed)
{
    float h = static_cast<float>(c.Height());
    c.Fill(Rect(4, 0, 44, h), Grain(Solid(Color(0x4A4038)), 0.12f, seed));
    c.Fill(Rect(16, 0, 32, h), Vertical(Color(0x3A70A8), Color(0x2C5C8C), 0, h));
    // One pair of stones for each full 12 pixels of height, so 150 gives twelve pairs and 100
    // gives eight. The right bank's stones sit six pixels lower than the left's, and the hash
    // shifts both towards the stream.
    for (int i = 0; i < static_cast<int>(h) / 12; ++i) {
        float y = i * 12.0f + Hash(i, 0, seed) * 6;
        c.Fill(Ellipse(6 + Hash(i, 1, seed) * 6, y, 4, 3), Color(0x6A6258));
        c.Fill(Ellipse(42 - Hash(i, 2, seed) * 6, y + 6, 4, 3), Color(0x6A6258));
    }
}

void DrawLava(cCanvas& c, int frame)
{
    c.Fill(Ellipse(32, 24, 28, 14), Color(0xC02008));
    for (int b = 0; b < 4; ++b) {
        // Four bubbles a quarter of a cycle apart. The divisor 8 matches the strip's frame count,
        // so the last frame leads back into the first; changing one without the other breaks the
        // loop.
        float t = std::fmod(frame / 8.0f + b / 4.0f, 1.0f);
        c.Fill(Ellipse(14 + b * 12.0f, 24 - std::sin(t * kPi) * 4, 3 + t * 3, 2 + t * 2),
            Color(0xFFA020, 1 - t * 0.5f));
    }
}

void DrawSteam(cCanvas& c, int frame)
{
    float t = frame / 8.0f;
    for (int i = 0; i < 5; ++i) {
        float k = std::fmod(t + i / 5.0f, 1.0f);
        // Opacity follows the frame and not the puff's age, so the whole cloud thins out together,
        // from 0.8 in the first frame to 0.1 in the eighth.
        c.Fill(Ellipse(12 + i * 10.0f, 40 - k * 30, 4 + k * 6, 3 + k * 5), Color(0xE8E8F0, 0.8f * (1 - t)));
    }
}

} // namespace

void AddSiteStrips(std::vector<Strip>& strips)
{
    strips.push_back(Picture("obstacles/fire_out.png", 64, 80, [](cCanvas& c) { DrawCampFire(c, 0, 0); }));
    const float sizes[] = {0.45f, 0.7f, 1.0f};
    for (int stage = 1; stage <= 3; ++stage) {
        float size = sizes[stage - 1];
        // The size is captured by value because the painter runs after this loop is over.
        strips.push_back(Frames("obstacles/fire" + std::to_string(stage) + ".png", 64, 80, 8,
            [size](cCanvas& c, int f) { DrawCampFire(c, f, size); }));
    }
    // Starts at 0.45, the size of the smallest fire, and shrinks and fades by a sixth each frame,
    // so it can follow fire1 smoothly. The logs are given the same place that DrawCampFire works
    // out for this canvas, x 32 and y 74, and so stay still.
    strips.push_back(Frames("obstacles/fire_dying.png", 64, 80, 6, [](cCanvas& c, int f) {
        DrawLogs(c, 32, 74);
        DrawFlames(c, f, 0.45f * (1 - f / 6.0f), 1 - f / 6.0f);
        DrawSmoke(c, f / 6.0f);
    }));
    strips.push_back(Picture("obstacles/frozen.png", 48, 64, DrawFrozenVillager));
    for (int stage = 0; stage <= 2; ++stage) {
        strips.push_back(Picture("obstacles/field" + std::to_string(stage) + ".png", 96, 64,
            [stage](cCanvas& c) { DrawField(c, stage); }));
    }
    strips.push_back(Picture("obstacles/altar.png", 64, 72, DrawAltarStone));
    strips.push_back(Picture("obstacles/altar_lit.png", 64, 72, DrawAltarLight));
    strips.push_back(Picture("obstacles/altar_top.png", 64, 72, DrawAltarTop));
    strips.push_back(Picture("obstacles/totem.png", 56, 120, [](cCanvas& c) { DrawTotemPole(c, false); }));
    strips.push_back(Picture("obstacles/totem_lit.png", 56, 120, [](cCanvas& c) { DrawTotemPole(c, true); }));
    strips.push_back(Picture("obstacles/totem_glow.png", 56, 120, DrawTotemGlow));
    for (int marks = 0; marks <= 4; ++marks) {
        strips.push_back(Picture("obstacles/rock_totem" + std::to_string(marks) + ".png", 80, 96,
            [marks](cCanvas& c) { DrawRockTotem(c, marks); }));
    }
    strips.push_back(Frames("obstacles/changer_idle.png", 64, 80, 4,
        [](cCanvas& c, int f) { DrawChanger(c, std::sin(f * kPi / 2) * 0.5f, 0); }));
    // Half a sine wave over six frames: the coin is absent in frame 0, highest in frame 3 and on
    // its way down in frame 5. The nod below uses a full wave, so the head goes down and then up.
    strips.push_back(Frames("obstacles/changer_coin.png", 64, 80, 6,
        [](cCanvas& c, int f) { DrawChanger(c, 0, std::sin(f * kPi / 6)); }));
    strips.push_back(Frames("obstacles/changer_nod.png", 64, 80, 6,
        [](cCanvas& c, int f) { DrawChanger(c, std::sin(f * kPi / 3), 0); }));
    strips.push_back(Picture("obstacles/bridge.png", 128, 52, [](cCanvas& c) { DrawBridge(c, false); }));
    strips.push_back(
        Picture("obstacles/bridge_broken.png", 128, 52, [](cCanvas& c) { DrawBridge(c, true); }));
    for (int torches = 0; torches <= 2; ++torches) {
        strips.push_back(Picture("obstacles/gate" + std::to_string(torches) + ".png", 96, 128,
            [torches](cCanvas& c) { DrawGate(c, torches, 0); }));
    }
    // Counting from f + 1 makes the first frame already an eighth open and the last one fully
    // open, the same as gate_open.png.
    strips.push_back(Frames(
        "obstacles/gate_opening.png", 96, 128, 8, [](cCanvas& c, int f) { DrawGate(c, 2, (f + 1) / 8.0f); }));
    strips.push_back(Picture("obstacles/gate_open.png", 96, 128, [](cCanvas& c) { DrawGate(c, 2, 1); }));
    strips.push_back(
        Picture("obstacles/rockbridge_wait.png", 128, 64, [](cCanvas& c) { DrawRockBridge(c, 0); }));
    // The rise climbs from 0.1 to 0.8 in steps of 0.1, and the settling goes on from 0.85 to 1 in
    // steps of 0.05. The slab thus slows down at the end and stops exactly at the finished
    // picture.
    strips.push_back(Frames("obstacles/rockbridge_rise.png", 128, 64, 8,
        [](cCanvas& c, int f) { DrawRockBridge(c, (f + 1) / 8.0f * 0.8f); }));
    strips.push_back(Frames("obstacles/rockbridge_settle.png", 128, 64, 4,
        [](cCanvas& c, int f) { DrawRockBridge(c, 0.8f + (f + 1) / 4.0f * 0.2f); }));
    strips.push_back(Picture("obstacles/rockbridge.png", 128, 64, [](cCanvas& c) { DrawRockBridge(c, 1); }));
    strips.push_back(Picture("obstacles/cave.png", 160, 120, DrawCave));
    const int ravines[] = {150, 100, 128};
    for (int height : ravines) {
        // Adding the height to the seed gives each length its own pattern of stones.
        strips.push_back(Picture("obstacles/ravine" + std::to_string(height) + ".png", 48, height,
            [height](cCanvas& c) { DrawRavine(c, 600 + static_cast<uint32_t>(height)); }));
    }
    strips.push_back(Frames("obstacles/lava.png", 64, 48, 8, DrawLava));
    strips.push_back(Frames("obstacles/lava_out.png", 64, 48, 8, DrawSteam));
}

} // namespace datagen
