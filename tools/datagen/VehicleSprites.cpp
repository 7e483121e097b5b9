/*
 * Builds the vehicle pictures from filled shapes and appends them as strips to the caller's list.
 * AddVehicleStrips paints nothing itself: it stores one function per strip, which runs when the
 * strip's draw is called with a canvas and a frame number. Where a picture has frames or parts,
 * that function turns the number into a progress value for one of the Draw helpers; all but the
 * river finish with an outline. Later fills cover earlier ones, so the order of the Fill calls
 * decides what hides what.
 */
#include "tools/datagen/VehicleSprites.h"

#include <cmath>
#include <string>

namespace datagen {

namespace {

constexpr float kPi = 3.14159265f;
const Rgba kLine = Color(0x2A1A10, 0.9f);

Strip Frames(std::string path, int w, int h, int frames, std::function<void(cCanvas&, int)> draw)
{
    return {std::move(path), w, h, frames, false, std::move(draw)};
}

Strip Picture(std::string path, int w, int h, std::function<void(cCanvas&)> draw)
{
    // Strip::draw is called with a frame number, so the function is wrapped in a lambda that
    // ignores it. The copy captured here keeps it alive after this call returns.
    return {std::move(path), w, h, 1, false, [draw](cCanvas& c, int) { draw(c); }};
}

// A wooden rowing boat seen from above and a little from the side, bow to the right.
void DrawHull(cCanvas& c, float cx, float cy, float length, float beam)
{
    // cx, cy is the middle of the hull, length and beam its full size in pixels. For 40, 24, 64,
    // 22 the planks span x 8 to 72 and y 13 to 35, and the shadow's middle lies 13.2 lower than
    // the hull's.
    c.Fill(Ellipse(cx, cy + beam * 0.6f, length * 0.55f, beam * 0.35f), Color(0x1A3A5A, 0.35f));
    c.Fill(Polygon({cx - length / 2, cy - beam / 2, cx + length * 0.3f, cy - beam / 2, cx + length / 2, cy,
               cx + length * 0.3f, cy + beam / 2, cx - length / 2, cy + beam / 2}),
        Grain(Vertical(Color(0x9A6A3A), Color(0x5A3A1A), cy - beam / 2, cy + beam / 2), 0.1f, 411));
    // The inside follows the same five corners a few pixels further in, which leaves a rim of the
    // grained planks showing.
    c.Fill(Polygon({cx - length / 2 + 4, cy - beam / 2 + 4, cx + length * 0.28f, cy - beam / 2 + 4,
               cx + length / 2 - 6, cy, cx + length * 0.28f, cy + beam / 2 - 4, cx - length / 2 + 4,
               cy + beam / 2 - 4}),
        Color(0x6A4424));
    // Three benches across the boat, 0.22 of the length apart: about 14 pixels for a length of 64.
    for (int i = -1; i <= 1; ++i) {
        c.Fill(Rect(cx + i * length * 0.22f - 2, cy - beam / 2 + 4, cx + i * length * 0.22f + 2,
                   cy + beam / 2 - 4),
            Color(0xB08050));
    }
}

void DrawOars(cCanvas& c, float cx, float cy, float beam, float stroke)
{
    // A stroke of 0 to 1 is one full cycle. The four rowing frames pass 0, 0.25, 0.5 and 0.75,
    // which shift the outer ends of the oars by 0, 8, 0 and -8 pixels; a fifth frame would repeat
    // the first, so the strip loops.
    float sweep = std::sin(stroke * 2 * kPi) * 8;
    c.Fill(Segment(cx, cy - beam / 2, cx + sweep, cy - beam / 2 - 14, 2), Color(0xC8A070));
    c.Fill(Segment(cx, cy + beam / 2, cx + sweep, cy + beam / 2 + 14, 2), Color(0xC8A070));
}

void DrawRiver(cCanvas& c)
{
    c.Fill(Rect(0, 0, static_cast<float>(c.Width()), static_cast<float>(c.Height())),
        Grain(Horizontal(Color(0x2A6A9A), Color(0x3A80B0), 0, static_cast<float>(c.Width())), 0.06f, 421));
    for (int i = 0; i < 14; ++i) {
        // The ripples are spread evenly from 10 pixels below the top to 10 above the bottom: y 10
        // to 246 in a picture 256 high. For Hash values from 0 to 1 a ripple stays between x 12
        // and 90 of a width of 100, clear of both banks.
        float y = 10 + i * (c.Height() - 20) / 13.0f;
        float x = 12 + Hash(i, 3, 431) * (c.Width() - 40);
        c.Fill(Segment(x, y, x + 18, y + 2, 1.5f), Color(0xD0E8F8, 0.5f));
    }
    c.Fill(Rect(0, 0, 5, static_cast<float>(c.Height())), Color(0x8A7A4A, 0.8f));
    c.Fill(Rect(c.Width() - 5.0f, 0, static_cast<float>(c.Width()), static_cast<float>(c.Height())),
        Color(0x8A7A4A, 0.8f));
}

// The balloon: basket, ropes and an envelope that fills from a heap of cloth to a full sphere.
void DrawBalloon(cCanvas& c, float fill, float flame)
{
    const float cx = c.Width() / 2.0f;
    const float basketTop = c.Height() - 30.0f;
    c.GroundShadow(cx, c.Height() - 8.0f, 22, 4);
    c.Fill(
        RoundRect(cx - 14, basketTop, cx + 14, basketTop + 20, 3), Grain(Solid(Color(0xB08040)), 0.12f, 441));
    // The envelope widens, rises and changes from flat to slightly taller than wide. In a picture
    // 124 high, fill 1/12 gives a radius of 13.8 and a half height of 8.2 around y 79.8; fill 1
    // gives 34 and 37.4 around y 52. Its lower edge stays a little above the basket, whose top is
    // at y 94.
    float r = 12 + 22 * fill;
    float centreY = basketTop - 8 - r * (0.4f + 0.6f * fill);
    c.Fill(Segment(cx - 12, basketTop, cx - r * 0.7f, centreY + r * 0.7f, 1), kLine);
    c.Fill(Segment(cx + 12, basketTop, cx + r * 0.7f, centreY + r * 0.7f, 1), kLine);
    c.Fill(Ellipse(cx, centreY, r, r * (0.55f + 0.55f * fill)),
        Lit(Color(0xD04040), cx - r / 3, centreY - r / 3, r));
    // The stripes draw together towards the mouth. Their upper ends scale with fill, so they start
    // near the middle of the slack cloth and near the top of the full envelope.
    for (int i = -1; i <= 1; ++i) {
        c.Fill(
            Segment(cx + i * r * 0.45f, centreY - r * 0.9f * fill, cx + i * r * 0.3f, centreY + r * 0.8f, 2),
            Color(0xF0E060, 0.9f));
    }
    if (flame > 0) {
        c.Fill(Ellipse(cx, basketTop - 5, 4 * flame, 7 * flame), Color(0xFFB030, 0.9f));
    }
}

// The ship on its slipway: keel, ribs, planking, masts and sails, launch = sliding off.
void DrawShip(cCanvas& c, int part, float slide)
{
    // The parts add up: 0 is the keel alone, then come ribs, planking, masts and sails. The slide
    // moves the whole ship, since everything but the slipway hangs on cx and keel; at 1 it has
    // gone 30 pixels right and 6 down.
    const float cx = c.Width() / 2.0f + slide * 30;
    const float keel = c.Height() - 24.0f + slide * 6;
    // The first half of the slide still shows the slipway; from 0.5 on, the ship's shadow on the
    // water takes its place. In the launch strip, whose frames pass 1/8 to 8/8, the change comes
    // at the fourth frame.
    if (slide < 0.5f) {
        c.Fill(Rect(10, c.Height() - 18.0f, c.Width() - 10.0f, c.Height() - 12.0f), Color(0x6A5030));
    } else {
        c.Fill(Ellipse(cx, keel + 6, 70, 8), Color(0x1A3A5A, 0.35f));
    }
    c.Fill(Segment(cx - 64, keel, cx + 64, keel, 5), Color(0x5A3A1A));
    if (part >= 1) {
        for (int i = -4; i <= 4; ++i) {
            c.Fill(Segment(cx + i * 14.0f, keel, cx + i * 15.0f, keel - 30, 3), Color(0x8A5A2A));
        }
    }
    if (part >= 2) {
        // The planking is wider than the ribs and reaches 2 pixels higher, so it hides them from
        // part 2 on. The masts start at its upper edge.
        c.Fill(Polygon({cx - 72, keel - 32, cx + 78, keel - 32, cx + 60, keel, cx - 60, keel}),
            Grain(Vertical(Color(0xA0703A), Color(0x6A4020), keel - 32, keel), 0.1f, 451));
    }
    if (part >= 3) {
        c.Fill(Segment(cx - 20, keel - 32, cx - 20, keel - 110, 4), Color(0x6A4424));
        c.Fill(Segment(cx + 26, keel - 32, cx + 26, keel - 96, 4), Color(0x6A4424));
    }
    if (part >= 4) {
        c.Fill(Polygon({cx - 18, keel - 104, cx + 14, keel - 92, cx - 18, keel - 44}), Color(0xF4EEDC));
        c.Fill(Polygon({cx + 28, keel - 90, cx + 58, keel - 78, cx + 28, keel - 42}), Color(0xF4EEDC));
    }
}

// The sledge: runners, then the seat, then the load; riding, bow to the right.
void DrawSledge(cCanvas& c, float built)
{
    const float cx = c.Width() / 2.0f;
    const float cy = c.Height() / 2.0f;
    c.Fill(Segment(cx - 26, cy + 10, cx + 22, cy + 10, 3), Color(0x5A3A1A));
    c.Fill(Segment(cx + 22, cy + 10, cx + 28, cy + 2, 3), Color(0x5A3A1A));
    // Of the six building frames, which pass 1/6 to 6/6, the first shows the bare runners, the
    // next three add the seat and the last two the load.
    if (built > 0.3f) {
        c.Fill(RoundRect(cx - 22, cy - 6, cx + 20, cy + 6, 3), Grain(Solid(Color(0xA0703A)), 0.1f, 461));
    }
    if (built > 0.7f) {
        c.Fill(RoundRect(cx - 16, cy - 18, cx + 8, cy - 6, 4), Color(0x4A6A9A));
    }
}

} // namespace

void AddVehicleStrips(std::vector<Strip>& strips)
{
    strips.push_back(Picture("vehicles/boat.png", 80, 48, [](cCanvas& c) {
        DrawHull(c, 40, 24, 64, 22);
        c.Outline(kLine, 1);
    }));
    // A worker of each skin rowing, facing each of the eight directions of the worker's sets.
    for (int skin = 0; skin < kWorkerSkins; ++skin) {
        for (int d = 0; d < 8; ++d) {
            // d and skin are captured by value because the loops are over by the time the picture
            // is drawn.
            strips.push_back(
                Frames("person/worker" + std::to_string(skin + 1) + "_boat" + std::to_string(d) + ".png", 80,
                    64, 4, [d, skin](cCanvas& c, int f) {
                        DrawHull(c, 40, 50, 64, 22);
                        // The worker is drawn on a canvas of its own and then placed on the boat.
                        // At x 16 its 48 pixels are centred on 40 like the hull; at y -10 its
                        // lowest rows reach into the hull. The oars come last so that they lie
                        // over both.
                        cCanvas rower(48, 64);
                        DrawWorker(rower, d, 0.0f, 0, WorkerPose::Stand, skin);
                        c.Draw(rower, 16, -10);
                        DrawOars(c, 40, 50, 22, f / 4.0f);
                        c.Outline(kLine, 1);
                    }));
        }
    }
    strips.push_back(Picture("vehicles/river.png", 100, 256, DrawRiver));
    for (int stage = 0; stage < 3; ++stage) {
        strips.push_back(Frames("vehicles/balloon_inflate" + std::to_string(stage) + ".png", 96, 124, 4,
            [stage](cCanvas& c, int f) {
                // The three stages are one continuous filling of twelve steps: stage 0 covers 1/12
                // to 4/12, stage 1 goes on from 5/12 and stage 2 ends at 12/12. The flame burns in
                // the last stage.
                DrawBalloon(c, (stage * 4 + f + 1) / 12.0f, stage == 2 ? 1.0f : 0.0f);
                c.Outline(kLine, 1);
            }));
    }
    for (int part = 0; part <= 4; ++part) {
        strips.push_back(
            Picture("vehicles/ship" + std::to_string(part) + ".png", 180, 140, [part](cCanvas& c) {
                DrawShip(c, part, 0);
                c.Outline(kLine, 1);
            }));
    }
    strips.push_back(Frames("vehicles/ship_launch.png", 180, 140, 8, [](cCanvas& c, int f) {
        DrawShip(c, 4, (f + 1) / 8.0f);
        c.Outline(kLine, 1);
    }));
    strips.push_back(Frames("vehicles/sledge_build.png", 64, 48, 6, [](cCanvas& c, int f) {
        DrawSledge(c, (f + 1) / 6.0f);
        c.Outline(kLine, 1);
    }));
    // What the factory shows of the sledge part by part: the runners, then the seat.
    for (int part = 1; part <= 2; ++part) {
        strips.push_back(
            Picture("vehicles/sledge_part" + std::to_string(part) + ".png", 64, 48, [part](cCanvas& c) {
                // The values are 0.45 and 0.9 against DrawSledge's limits of 0.3 and 0.7: part 1
                // shows the runners with the seat, part 2 the load as well.
                DrawSledge(c, part * 0.45f);
                c.Outline(kLine, 1);
            }));
    }
    strips.push_back(Picture("vehicles/sledge.png", 64, 48, [](cCanvas& c) {
        DrawSledge(c, 1);
        c.Outline(kLine, 1);
    }));
}

} // namespace datagen
