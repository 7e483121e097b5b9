#include "tools/datagen/SchoolSprites.h"

#include "tools/datagen/Shared.h"

#include <cmath>
#include <string>

namespace datagen {

namespace {

const Rgba kLine = Color(0x22160E, 0.9f);

// A whitewashed house with a red roof, a bell tower over the door and two windows; 176 x 150 like
// the other buildings, standing on the bottom edge.
void DrawSchoolHouse(cCanvas& c)
{
    c.GroundShadow(88, 142, 80, 10);
    c.Fill(Rect(24, 70, 152, 140), Grain(Vertical(Color(0xEDE4CF), Color(0xC9BDA2), 70, 140), 0.06f, 901));
    c.Fill(Polygon({14, 74, 88, 34, 162, 74, 156, 80, 20, 80}),
        Grain(Horizontal(Color(0xC0483A), Color(0x8A2E24), 14, 162), 0.08f, 903));
    // the bell tower
    c.Fill(Rect(76, 12, 100, 44), Color(0xDCD2BA));
    c.Fill(Polygon({70, 14, 88, 0, 106, 14}), Color(0x8A2E24));
    c.Fill(Rect(81, 18, 95, 34), Color(0x3A2A1E));
    // the door and the windows
    c.Fill(RoundRect(74, 100, 102, 140, 6), Color(0x6A4424));
    c.Fill(Ellipse(97, 122, 2, 2), Color(0xE8C870));
    for (float wx : {38.0f, 118.0f}) {
        c.Fill(Rect(wx, 92, wx + 22, 116), Color(0x3A5A7A));
        c.Fill(Rect(wx + 10, 92, wx + 12, 116), Color(0xEDE4CF));
        c.Fill(Rect(wx, 103, wx + 22, 105), Color(0xEDE4CF));
    }
    c.Outline(kLine, 2);
}

// The flag on the roof's left end, its cloth rippling with the phase.
void DrawFlag(cCanvas& c, float phase)
{
    c.Fill(Segment(6, 4, 6, 44, 2), Color(0x5A4030));
    std::vector<float> cloth;
    for (int i = 0; i <= 6; ++i) {
        float x = 7 + i * 4.0f;
        cloth.push_back(x);
        cloth.push_back(6 + std::sin(phase * 2 * kPi + i * 0.9f) * 2.5f);
    }
    for (int i = 6; i >= 0; --i) {
        float x = 7 + i * 4.0f;
        cloth.push_back(x);
        cloth.push_back(20 + std::sin(phase * 2 * kPi + i * 0.9f) * 2.5f);
    }
    c.Fill(Polygon(cloth), Color(0x3A70C0));
    c.Outline(kLine, 1);
}

// The bell in its tower swinging out and back over one ringing.
void DrawBell(cCanvas& c, float t)
{
    float angle = std::sin(t * 4 * kPi) * 0.5f * (1 - t);
    float px = 12, py = 2;
    float s = std::sin(angle), k = std::cos(angle);
    auto at = [&](float dx, float dy) {
        return std::pair<float, float>{px + dx * k - dy * s, py + dx * s + dy * k};
    };
    auto [ax, ay] = at(-6, 12);
    auto [bx, by] = at(6, 12);
    auto [tx, ty] = at(0, 2);
    auto [cx, cy] = at(0, 14);
    c.Fill(Polygon({tx - 3, ty, tx + 3, ty, bx, by, ax, ay}), Lit(Color(0xD8A838), px, py + 6, 8));
    c.Fill(Ellipse(cx, cy, 2, 2), Color(0x6A4A20));
    c.Outline(kLine, 1);
}

// A lesson behind the window: letters appear on a slate, one more each frame.
void DrawLesson(cCanvas& c, int frame)
{
    c.Fill(Rect(0, 0, 22, 24), Color(0xF0D890, 0.85f));
    c.Fill(Rect(3, 4, 19, 16), Color(0x2A3A2A));
    for (int i = 0; i <= frame && i < 4; ++i) {
        c.Fill(Segment(5 + i * 3.5f, 8 + (i % 2) * 3.0f, 6.5f + i * 3.5f, 10 + (i % 2) * 3.0f, 1.2f),
            Color(0xF0F0E0));
    }
}

// A passed lesson: a student's cap thrown up among stars.
void DrawSuccess(cCanvas& c, float t)
{
    float cy = 50 - t * 36;
    c.Fill(Polygon({12, cy, 32, cy - 8, 52, cy, 32, cy + 8}), Color(0x202030));
    c.Fill(Rect(24, cy + 2, 40, cy + 10), Color(0x202030));
    c.Fill(Segment(48, cy + 1, 50, cy + 12, 1), Color(0xE8C040));
    for (int i = 0; i < 5; ++i) {
        float a = i * 2 * kPi / 5 + t * 3;
        float r = 8 + t * 20;
        c.Fill(Ellipse(32 + std::cos(a) * r, cy + std::sin(a) * r * 0.6f, 2.5f, 2.5f),
            Color(0xFFF0A0, 1 - t * 0.7f));
    }
    c.Outline(kLine, 1);
}

// A failed lesson: a grey question mark that sinks and fades.
void DrawFailure(cCanvas& c, float t)
{
    const Rgba grey = Color(0x8A8A94, 1 - t * 0.8f);
    const float dy = t * 10;
    // the hook: from the left over the top round to below the right, then down to the stem
    for (int i = 0; i < 10; ++i) {
        float a0 = kPi + i * (1.4f * kPi / 10), a1 = kPi + (i + 1) * (1.4f * kPi / 10);
        c.Fill(Segment(32 + std::cos(a0) * 9, 18 + dy + std::sin(a0) * 9, 32 + std::cos(a1) * 9,
                   18 + dy + std::sin(a1) * 9, 4.5f),
            grey);
    }
    c.Fill(
        Segment(32 + std::cos(2.4f * kPi) * 9, 18 + dy + std::sin(2.4f * kPi) * 9, 32, 36 + dy, 4.5f), grey);
    c.Fill(Ellipse(32, 44 + dy, 3.5f, 3.5f), grey);
}

} // namespace

void AddSchoolStrips(std::vector<Strip>& strips)
{
    strips.push_back(Picture("buildings/school.png", 176, 150, DrawSchoolHouse));
    strips.push_back(
        Frames("buildings/school_flag.png", 40, 48, 4, [](cCanvas& c, int f) { DrawFlag(c, f / 4.0f); }));
    strips.push_back(
        Frames("buildings/school_bell.png", 24, 24, 8, [](cCanvas& c, int f) { DrawBell(c, f / 8.0f); }));
    strips.push_back(Frames("buildings/school_lesson.png", 22, 24, 4, DrawLesson));
    strips.push_back(Frames(
        "buildings/school_success.png", 64, 64, 8, [](cCanvas& c, int f) { DrawSuccess(c, f / 7.0f); }));
    strips.push_back(Frames(
        "buildings/school_failure.png", 64, 64, 6, [](cCanvas& c, int f) { DrawFailure(c, f / 5.0f); }));
}

} // namespace datagen
