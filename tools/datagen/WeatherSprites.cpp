/*
 * Paints the falling drops and flakes, the lightning, the meteor and the birds from simple shapes,
 * and appends a strip for each picture to the caller's list. The strips hold functions, so the
 * painting happens when a strip's draw is called. Some helpers take their measures from the
 * canvas, while the drop and the meteor use fixed coordinates that fit the sizes given in
 * AddWeatherStrips.
 */
#include "tools/datagen/WeatherSprites.h"

#include "tools/datagen/Shared.h"

#include <cmath>
#include <string>

namespace datagen {

namespace {

// A streak that fades towards its tail, white so that the drop's alpha tints it.
void DrawDrop(cCanvas& c)
{
    c.Fill(Segment(2.5f, 2, 2.5f, 22, 1.6f), Vertical(Color(0xC8DCFF, 0.1f), Color(0xF0F6FF, 0.9f), 2, 22));
}

void DrawFlake(cCanvas& c)
{
    const float cx = c.Width() / 2.0f, cy = c.Height() / 2.0f;
    // Three lines through the middle, 60 degrees apart, make the six arms.
    for (int arm = 0; arm < 3; ++arm) {
        float a = arm * kPi / 3;
        c.Fill(Segment(cx - std::cos(a) * 5, cy - std::sin(a) * 5, cx + std::cos(a) * 5, cy + std::sin(a) * 5,
                   1.4f),
            Color(0xFFFFFF, 0.9f));
    }
    c.Fill(Ellipse(cx, cy, 2, 2), Color(0xFFFFFF));
}

// A jagged bolt from top to bottom; each frame zigzags differently.
void DrawBolt(cCanvas& c, int frame)
{
    const float w = static_cast<float>(c.Width());
    const float h = static_cast<float>(c.Height());
    float x = w / 2;
    const int pieces = 12;
    for (int i = 0; i < pieces; ++i) {
        float y0 = h * i / pieces, y1 = h * (i + 1) / pieces;
        // For Hash values from 0 to 1 the bolt strays at most 0.35 of the width from the middle: x
        // 9.6 to 54.4 in a frame 64 wide.
        float nx = w / 2 + (Hash(i, frame, 907) - 0.5f) * w * 0.7f;
        // The last piece returns to the middle, so the bolt starts and ends at the same x in each
        // frame.
        if (i == pieces - 1) {
            nx = w / 2;
        }
        // The wide faint glow goes under the thin bright core of the same piece.
        c.Fill(Segment(x, y0, nx, y1, 7), Color(0x8080FF, 0.35f));
        c.Fill(Segment(x, y0, nx, y1, 2.5f), Color(0xF4F4FF));
        // The next piece starts where this one ended, which keeps the bolt unbroken.
        x = nx;
    }
}

void DrawMeteor(cCanvas& c)
{
    c.Fill(Ellipse(24, 24, 22, 22), Color(0xFF8020, 0.35f));
    c.Fill(Ellipse(24, 24, 13, 12), Lit(Color(0x6A4A3A), 19, 19, 14));
    c.Fill(Ellipse(20, 21, 3, 2), Color(0xFFD070, 0.8f));
}

// A bird seen from the side, wings beating over the strip; dark or light plumage.
void DrawBird(cCanvas& c, int frame, int frames, bool dark)
{
    // One full beat over the strip. With 6 frames the sine runs 0, 0.87, 0.87, 0, -0.87, -0.87,
    // and a seventh would be the first again, so the flight loops.
    const float beat = std::sin(frame * 2 * kPi / frames);
    const Rgba body = dark ? Color(0x302820) : Color(0xE8E4DC);
    const float cx = c.Width() / 2.0f, cy = c.Height() / 2.0f + 2;
    c.Fill(Ellipse(cx, cy, 9, 4), body);
    c.Fill(Ellipse(cx + 9, cy - 2, 3.5f, 3), body);
    c.Fill(Polygon({cx + 12, cy - 2, cx + 16, cy - 1, cx + 12, cy}), Color(0xE0A020));
    // A positive beat lifts the wing tip, since y grows downwards: at most 12 pixels above or
    // below the body.
    const float tip = cy - beat * 12;
    c.Fill(Polygon({cx - 5, cy - 1, cx + 4, cy - 1, cx - 3, tip, cx - 12, tip + 2}), Shade(body, 0.85f));
    c.Fill(Polygon({cx - 9, cy, cx - 18, cy - 3, cx - 17, cy + 3}), body);
}

} // namespace

void AddWeatherStrips(std::vector<Strip>& strips)
{
    strips.push_back(Frames("fx/rain_drop.png", 5, 24, 1, [](cCanvas& c, int) { DrawDrop(c); }));
    strips.push_back(Frames("fx/snow_flake.png", 16, 16, 1, [](cCanvas& c, int) { DrawFlake(c); }));
    strips.push_back(Frames("fx/bolt.png", 64, 256, 4, DrawBolt));
    strips.push_back(Frames("fx/meteor.png", 48, 48, 1, [](cCanvas& c, int) { DrawMeteor(c); }));
    // The frame count passed to DrawBird must match the strip's own, or the beat would not close
    // at the end of the strip.
    strips.push_back(
        Frames("fx/bird_dark.png", 48, 40, 6, [](cCanvas& c, int f) { DrawBird(c, f, 6, true); }));
    strips.push_back(
        Frames("fx/bird_light.png", 48, 40, 6, [](cCanvas& c, int f) { DrawBird(c, f, 6, false); }));
}

} // namespace datagen
