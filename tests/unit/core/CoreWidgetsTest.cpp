/*
 * Checks five small widgets by driving them directly and comparing what they draw or report. Ini
 * files and images are written to a temporary folder that is made the working directory first,
 * because the widgets load by relative name. Some tests read the sprite draws recorded by UiFakes;
 * others use RenderHarness and inspect the vertices that reached the device log. The log is
 * cleared after grBeginFrame and before Draw, so it holds just the widget's own calls. The usual
 * order is create files, load, advance time with Update or send a mouse move, draw, compare.
 */
#include "core/ui/ArrowsMarker.h"
#include "core/ui/Fade.h"
#include "core/ui/Frame.h"
#include "core/ui/RollingSprite.h"
#include "core/ui/WndWithMouseTest.h"
#include "engine/ini/Ini.h"
#include "engine/render/Sprite.h"
#include "support/ImageFixtures.h"
#include "support/RenderHarness.h"
#include "support/TempDir.h"
#include "support/UiFakes.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using testing_support::RenderHarness;
using testing_support::ScopedCwd;
using testing_support::TempDir;
using testing_support::UiFakes;
using testing_support::WriteWholeFile;

namespace {

// Position and size in window pixels. A negative width or height marks a mirrored draw, so the
// defaulted comparison also tells a flipped slice from a plain one.
struct Rect {
    int x, y, w, h;
    bool operator==(const Rect&) const = default;
};

// The test framework finds this operator through the argument's namespace and uses it to print
// both rectangles when a comparison fails.
std::ostream& operator<<(std::ostream& os, const Rect& r)
{
    return os << "(" << r.x << ", " << r.y << ", " << r.w << ", " << r.h << ")";
}

// A parent that counts the commands that reach it.
struct CommandCounter : UIWnd {
    int OnCommand(UIWnd* source) override
    {
        // The pointer is kept just for comparison, so a test can tell which child sent the command
        // and how many times.
        sources.push_back(source);
        return 0;
    }
    std::vector<UIWnd*> sources;
};

// A child that records whether it was drawn.
struct DrawProbe : UIWnd {
    int Draw() override
    {
        ++draws;
        return 0;
    }
    int OnMouseMove(int, int) override
    {
        ++moves;
        return 0;
    }
    int draws = 0;
    int moves = 0;
};

// ---- frame -------------------------------------------------------------------------------

class FrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // "frame.ini" is a name other tests use in folders of their own: the cache starts empty.
        iniFreeCache();
        // The second set has the same sizes as the first, so the layout is equal in both and only
        // the sprite name shows which set was drawn.
        fakes.AddSprite("l.tga", 10, 20);
        fakes.AddSprite("u.tga", 30, 6);
        fakes.AddSprite("c.tga", 8, 8);
        fakes.AddSprite("k.tga", 16, 12);
        fakes.AddSprite("l2.tga", 10, 20);
        fakes.AddSprite("u2.tga", 30, 6);
        fakes.AddSprite("c2.tga", 8, 8);
        fakes.AddSprite("k2.tga", 16, 12);
        // NoCorner leaves out the corner key and the whole second set, while its size and its
        // other three images match the full section.
        WriteWholeFile("frame.ini",
            "[Frame]\nx=100\ny=50\nxs=200\nys=120\nleft=l.tga\nup=u.tga\ncenter=c.tga\ncorner=k.tga\n"
            "left2=l2.tga\nup2=u2.tga\ncenter2=c2.tga\ncorner2=k2.tga\n"
            "[NoCorner]\nxs=200\nys=120\nleft=l.tga\nup=u.tga\ncenter=c.tga\n");
    }
    void TearDown() override { iniFreeCache(); }
    // The order of these members matters: cwd is built from dir, and members are destroyed in
    // reverse, so the working directory is given up before its folder goes.
    TempDir dir;
    ScopedCwd cwd{dir.Path()};
    UiFakes fakes;
};

// Checks the draw order as well as the geometry. The top edge starts at 100 + 16 = 116 and is 200
// - 2 x 16 = 168 wide; the sides start at 50 + 12 = 62 and are 120 - 2 x 12 = 96 tall. The corners
// are 12 tall but the edges just 6, so two strips of centre image fill the remaining 6 rows, at 50
// + 6 = 56 and at 170 - 12 = 158.
TEST_F(FrameTest, NineSlicesStretchedBetweenNaturalSizeCorners)
{
    Core::UIFrame frame;
    frame.Load("frame.ini", "Frame");
    // Load leaves the frame in the ignoring state, and it is in this state that the first sprite
    // set is drawn.
    EXPECT_EQ(frame.state, UI_STATE_IGNORE);
    frame.Draw();
    // Corner 16 x 12, up height 6, left width 10, over 100, 50, 200 x 120.
    const std::vector<std::pair<std::string, Rect>> expected = {
        {"u.tga", {116, 50, 168, 6}}, // top edge
        {"u.tga", {116, 164, 168, -6}}, // bottom edge, flipped
        {"l.tga", {100, 62, 10, 96}}, // left edge
        {"l.tga", {290, 62, -10, 96}}, // right edge, mirrored
        {"c.tga", {110, 62, 180, 96}}, // centre
        {"c.tga", {116, 56, 168, 6}}, // strip below the top edge
        {"c.tga", {116, 158, 168, 6}}, // strip above the bottom edge
        {"k.tga", {100, 50, 16, 12}},
        {"k.tga", {284, 50, -16, 12}},
        {"k.tga", {100, 158, 16, -12}},
        {"k.tga", {284, 158, -16, -12}},
    };
    // This has to stop the test on a mismatch, because the loop below indexes both lists by the
    // same number.
    ASSERT_EQ(fakes.spriteDraws.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        const auto& d = fakes.spriteDraws[i];
        EXPECT_EQ(d.sprite, expected[i].first) << i;
        EXPECT_EQ((Rect{d.x, d.y, d.w, d.h}), expected[i].second) << i;
        EXPECT_EQ(d.mode, 0x1E010202u) << i;
        EXPECT_EQ(d.color, 0xFFFFFFFFu) << i;
        // The whole sprite is the source.
        const Rect source = d.sprite == "u.tga" ? Rect{0, 0, 30, 6}
            : d.sprite == "l.tga"               ? Rect{0, 0, 10, 20}
            : d.sprite == "c.tga"               ? Rect{0, 0, 8, 8}
                                                : Rect{0, 0, 16, 12};
        EXPECT_EQ((Rect{d.sx, d.sy, d.sw, d.sh}), source) << i;
    }
}

// Uses the same section, but with another state and an alpha of 0x80. The eleven slices stay; the
// sprite names, the colour and the draw mode change.
TEST_F(FrameTest, OtherStatesDrawTheSecondSetAndTranslucentColoursFade)
{
    Core::UIFrame frame;
    frame.Load("frame.ini", "Frame");
    frame.state = 2;
    frame.SetColor(PackedColor::FromArgb(0x80FFFFFF));
    frame.Draw();
    ASSERT_EQ(fakes.spriteDraws.size(), 11u);
    for (const auto& d : fakes.spriteDraws) {
        // Compares the last five characters: "l2.tga" gives "2.tga", while a first-set name such
        // as "l.tga" would give itself and fail.
        EXPECT_EQ(d.sprite.substr(d.sprite.size() - 5), "2.tga");
        EXPECT_EQ(d.mode, 0x1E010204u);
        EXPECT_EQ(d.color, 0x80FFFFFFu);
    }
}

// The corner sprite decides whether the frame draws its own slices at all: without it even the
// edges and centre that did load are left out, yet the children still get their turn.
TEST_F(FrameTest, WithoutCornerOnlyTheChildrenAreDrawn)
{
    Core::UIFrame frame;
    frame.Load("frame.ini", "NoCorner");
    auto* child = new DrawProbe();
    // The frame takes the raw pointer and the test never deletes it. The child is read later
    // through the same pointer, while the frame still exists.
    frame.AddChild(child);
    frame.Draw();
    EXPECT_TRUE(fakes.spriteDraws.empty());
    EXPECT_EQ(child->draws, 1);
    frame.SetHidden(true);
    frame.Draw();
    EXPECT_EQ(child->draws, 1) << "a hidden frame draws nothing";
}

uint32_t Opaque(int, int)
{
    return 0xFFFFFFFFu;
}

// Repeats the layout with real images and a real draw path. Image sizes must match those of the
// fake sprites above, since the corner, edge and strip sizes come from them.
TEST(FrameOnTheDevice, SliceQuadsCoverTheirRectangles)
{
    RenderHarness h;
    TempDir dir;
    ScopedCwd cwd(dir.Path());
    const struct {
        const char* name;
        int w, h;
    } images[] = {{"l.tga", 10, 20}, {"u.tga", 30, 6}, {"c.tga", 8, 8}, {"k.tga", 16, 12}};
    for (const auto& image : images) {
        WriteWholeFile(
            image.name, testing_support::AsString(testing_support::PatternTga(image.w, image.h, 32, Opaque)));
    }
    WriteWholeFile("frame.ini",
        "[Frame]\nx=100\ny=50\nxs=200\nys=120\nleft=l.tga\nup=u.tga\ncenter=c.tga\ncorner=k.tga\n");
    iniFreeCache();
    Core::UIFrame frame;
    frame.Load("frame.ini", "Frame");
    grBeginFrame();
    h.log->Clear();
    frame.Draw();
    // The same eleven slices in the same order, but with positive sizes: a bounding box covers the
    // same area whether or not the slice is mirrored.
    const Rect expected[] = {{116, 50, 168, 6}, {116, 164, 168, 6}, {100, 62, 10, 96}, {290, 62, 10, 96},
        {110, 62, 180, 96}, {116, 56, 168, 6}, {116, 158, 168, 6}, {100, 50, 16, 12}, {284, 50, 16, 12},
        {100, 158, 16, 12}, {284, 158, 16, 12}};
    auto draws = h.log->OfKind(gfx::RecordedCall::DrawPrimitive);
    ASSERT_EQ(draws.size(), std::size(expected));
    for (size_t i = 0; i < draws.size(); ++i) {
        // The limits start far outside the screen and reversed, so the first vertex replaces all
        // four.
        float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
        for (const auto& v : draws[i]->vertices) {
            minX = std::min(minX, v.x);
            maxX = std::max(maxX, v.x);
            minY = std::min(minY, v.y);
            maxY = std::max(maxY, v.y);
        }
        // Adding 0.5 before the cut to int turns a vertex at 99.5 into pixel 100. The sizes are
        // differences, so a shift common to both sides drops out of them.
        const Rect got{static_cast<int>(minX + 0.5f), static_cast<int>(minY + 0.5f),
            static_cast<int>(maxX - minX), static_cast<int>(maxY - minY)};
        EXPECT_EQ(got, expected[i]) << i;
    }
}

// ---- fade --------------------------------------------------------------------------------

struct FadeCase {
    // Becomes the last part of the test's name, so it has to be unique in the list and made of
    // letters, digits or underscores.
    const char* name;
    // fadeIn picks the direction, from start to fin or back. freeze tells whether the last alpha
    // stays on screen after the end or the fade stops drawing.
    bool fadeIn, freeze;
    // Alpha drawn after 0, 250, 500, 750 ms, and after the end (-1: nothing).
    int alpha[5];
};

class FadeRun : public ::testing::TestWithParam<FadeCase> { };

// Runs 60 steps of 25 ms, which is 1500 ms for a fade of 1000 ms. The 20 steps after the end show
// that completion is reported once, both in the result of Update and as a command to the parent.
TEST_P(FadeRun, AlphaPerStepAndOneReport)
{
    const FadeCase& c = GetParam();
    CommandCounter parent;
    auto* fade = new Core::UIFade();
    parent.AddChild(fade);
    fade->start = 255;
    fade->fin = 0;
    fade->period = 1000;
    fade->StartFade(c.fadeIn, c.freeze);
    int reports = 0;
    for (int step = 0; step < 60; ++step) {
        // The alpha is read before the step's Update, so at step 10 exactly 250 ms have passed.
        // Steps 0, 10, 20, 30 and 40 select entries 0 to 4.
        if (step % 10 == 0 && step <= 40) {
            EXPECT_EQ(fade->DrawnAlpha(), c.alpha[step / 10]) << step * 25 << " ms";
        }
        const int result = fade->Update(25);
        reports += result;
        // Step 39 is the fortieth update, and 40 x 25 = 1000 ms, so the period is reached here and
        // not one step later.
        if (step == 39) {
            EXPECT_EQ(result, 1) << "the step that ends the fade ends the pass";
        }
    }
    EXPECT_EQ(reports, 1);
    ASSERT_EQ(parent.sources.size(), 1u);
    EXPECT_EQ(parent.sources[0], fade);
    // Half a second after the end the result is still the one seen at 1000 ms: the held alpha, or
    // -1.
    EXPECT_EQ(fade->DrawnAlpha(), c.alpha[4]);
}

// At 250 ms a fade in has 255 - 63.75 = 191.25, drawn as 191; at 750 ms it has 63.75, drawn as 64.
// A fade out runs through the same values in reverse.
INSTANTIATE_TEST_SUITE_P(Fade, FadeRun,
    ::testing::Values(
        // 255 - 0.255 x ms, to the nearest (127.5 goes to the even 128).
        FadeCase{"InFrozen", true, true, {255, 191, 128, 64, 0}},
        FadeCase{"InNotFrozen", true, false, {255, 191, 128, 64, -1}},
        FadeCase{"OutFrozen", false, true, {0, 64, 128, 191, 255}},
        FadeCase{"OutNotFrozen", false, false, {0, 64, 128, 191, -1}}),
    [](const auto& info) { return std::string(info.param.name); });

// One update of 500 ms goes straight to the middle of the period. The start and end alphas are not
// set here, so the test also relies on a new fade running from 255 to 0.
TEST(Fade, DrawsItsRectangleInBlackOnTheDevice)
{
    RenderHarness h;
    Core::UIFade fade;
    fade.x = 10;
    fade.y = 20;
    fade.xs = 100;
    fade.ys = 50;
    fade.period = 1000;
    fade.StartFade(true, true);
    fade.Update(500);
    grBeginFrame();
    h.log->Clear();
    fade.Draw();
    auto draws = h.log->OfKind(gfx::RecordedCall::DrawPrimitive);
    ASSERT_EQ(draws.size(), 1u);
    const auto& v = draws[0]->vertices;
    ASSERT_EQ(v.size(), 4u);
    // Halfway from 255 to 0 is 127.5, rounded to 128 or 0x80, in the top byte over black.
    EXPECT_EQ(v[0].diffuse, 0x80000000u);
    // The corners lie half a pixel up and left of the rectangle: 10 - 0.5 = 9.5, and on the far
    // side 10 + 100 - 0.5 = 109.5. Vertex 0 is the top left and vertex 3 the bottom right.
    EXPECT_FLOAT_EQ(v[0].x, 9.5f);
    EXPECT_FLOAT_EQ(v[0].y, 19.5f);
    EXPECT_FLOAT_EQ(v[3].x, 109.5f);
    EXPECT_FLOAT_EQ(v[3].y, 69.5f);
}

TEST(Fade, StoppedWithoutFreezeOrNeverStartedDrawsNothing)
{
    RenderHarness h;
    Core::UIFade fade;
    // A real size is set so that an empty rectangle cannot be the reason why nothing is drawn.
    fade.xs = 100;
    fade.ys = 100;
    grBeginFrame();
    h.log->Clear();
    fade.Draw();
    EXPECT_EQ(h.log->Count(gfx::RecordedCall::DrawPrimitive), 0);
    EXPECT_EQ(fade.Update(25), 0);
}

// Covers a section that starts by itself, one that waits for Trigger, and a file that does not
// exist.
TEST(Fade, LoadReadsKeysAndStartsWithIsStart)
{
    TempDir dir;
    ScopedCwd cwd(dir.Path());
    WriteWholeFile("fade.ini",
        "[Go]\nxs=1024\nys=768\nstart=200\nfin=100\nperiod=-400\nisFreeze=1\nisFadeIn=1\nisStart=1\n"
        "[Idle]\nstart=10\nfin=20\nperiod=100\n");
    Core::UIFade fade;
    fade.Load("fade.ini", "Go");
    EXPECT_TRUE(fade.IsRunning());
    EXPECT_EQ(fade.xs, 1024);
    // A negative period swaps the ends: 100 to 200 over 400 ms.
    EXPECT_EQ(fade.DrawnAlpha(), 100);
    // Half of the 400 ms takes the alpha from 100 to 150. The next 200 ms end the fade, and
    // isFreeze keeps 200 on show although it no longer runs.
    fade.Update(200);
    EXPECT_EQ(fade.DrawnAlpha(), 150);
    fade.Update(200);
    EXPECT_FALSE(fade.IsRunning());
    EXPECT_EQ(fade.DrawnAlpha(), 200);

    Core::UIFade idle;
    idle.Load("fade.ini", "Idle");
    EXPECT_FALSE(idle.IsRunning());
    EXPECT_EQ(idle.start, 10);
    // Trigger (1, 0, 0): fade in with the loaded period, not held.
    idle.Trigger(1, 0, 0);
    // Fading in begins at the loaded start value, 10. After the full period of 100 ms nothing is
    // held, so the alpha below is -1.
    EXPECT_EQ(idle.DrawnAlpha(), 10);
    idle.Update(100);
    EXPECT_EQ(idle.DrawnAlpha(), -1);

    Core::UIFade missing;
    missing.Load("none.ini", "Go");
    // With no file to read, the start alpha is 255 and the name is an empty string rather than a
    // null pointer.
    EXPECT_EQ(missing.start, 255);
    EXPECT_EQ(missing.GetName()[0], '\0');
}

// ---- arrows ------------------------------------------------------------------------------

uint32_t White(int, int)
{
    return 0xFFFFFFFF;
}

// The image is 16 x 8 rather than square, so that a quarter turn shows in the extents of the drawn
// quad.
TEST(ArrowsMarker, FourTurnedArrowsBobbingAlongTheDiagonals)
{
    RenderHarness h;
    TempDir dir;
    ScopedCwd cwd(dir.Path());
    WriteWholeFile("arrow.tga", testing_support::AsString(testing_support::PatternTga(16, 8, 32, White)));
    WriteWholeFile(
        "arrows.ini", "[Arrows]\nx=100\ny=100\nxs=200\nys=100\nignore=arrow.tga\nampl=10\nperiod=1000\n");
    Core::UIArrowsMarker marker;
    marker.Load("arrows.ini", "Arrows");
    ASSERT_NE(marker.arrow, nullptr);

    // Half a diagonal: (100, 50), length 111.8; the phase 0 pushes each arrow 10 pixels outward.
    const float ux = 100.0f / std::sqrt(12500.0f);
    // The unit vector from the centre towards a corner is about (0.894, 0.447). Ten pixels along
    // it move the bottom right arrow from (300, 200) to about (308.94, 204.47).
    const float uy = 50.0f / std::sqrt(12500.0f);
    struct Expect {
        float cx, cy;
        bool upright; // angle 0 or 3.14: 16 wide; 1.57 or 4.71: 16 tall
    };
    // Draws one frame and compares the four arrows with their corners. offset is measured along
    // the diagonal: positive is outward, negative inward. The expected list follows the draw
    // order, starting at the bottom right.
    auto check = [&](float offset, const char* when) {
        grBeginFrame();
        h.log->Clear();
        marker.Draw();
        auto draws = h.log->OfKind(gfx::RecordedCall::DrawPrimitive);
        ASSERT_EQ(draws.size(), 4u) << when;
        const Expect expected[4] = {
            {300 + ux * offset, 200 + uy * offset, false}, // bottom right, 1.57
            {100 - ux * offset, 200 + uy * offset, true}, // bottom left, 0
            {100 - ux * offset, 100 - uy * offset, false}, // top left, 4.71
            {300 + ux * offset, 100 - uy * offset, true}, // top right, 3.14
        };
        for (int i = 0; i < 4; ++i) {
            const auto& v = draws[i]->vertices;
            ASSERT_EQ(v.size(), 4u);
            float sx = 0, sy = 0, minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
            for (const auto& p : v) {
                sx += p.x;
                sy += p.y;
                minX = std::min(minX, p.x);
                maxX = std::max(maxX, p.x);
                minY = std::min(minY, p.y);
                maxY = std::max(maxY, p.y);
            }
            // The mean of the four vertices is the centre of the quad whatever its angle, and 0.5
            // undoes the half-pixel shift.
            EXPECT_NEAR(sx / 4 + 0.5f, expected[i].cx, 0.01f) << when << " arrow " << i;
            EXPECT_NEAR(sy / 4 + 0.5f, expected[i].cy, 0.01f) << when << " arrow " << i;
            // The tolerance covers the rounded angles. 4.71 is about 0.0024 short of three quarter
            // turns, which widens the 8 pixel side by 16 x 0.0024, or nearly 0.04.
            EXPECT_NEAR(maxX - minX, expected[i].upright ? 16.0f : 8.0f, 0.05f) << when << " arrow " << i;
            EXPECT_NEAR(maxY - minY, expected[i].upright ? 8.0f : 16.0f, 0.05f) << when << " arrow " << i;
            EXPECT_EQ(v[0].diffuse, 0xFFFFFFFFu);
        }
    };
    check(10.0f, "at 0 ms");
    marker.Update(500); // phase 3.14: cos is -1, pulled inward
    // The cosine is close to -1, so the offset is about -10 and the bottom right arrow's centre
    // moves to about (291.06, 195.53).
    check(10.0f * std::cos(3.14f), "at 500 ms");

    marker.SetHidden(true);
    grBeginFrame();
    h.log->Clear();
    marker.Draw();
    EXPECT_EQ(h.log->Count(gfx::RecordedCall::DrawPrimitive), 0);
}

// ---- rolling sprite ----------------------------------------------------------------------

struct RollCase {
    const char* name;
    // Written to the ini file as isMoveRight, so the direction goes through Load like the other
    // settings.
    bool right;
    int ms; // the offset moves 0.25 pixels per ms
    std::vector<Rect> dest; // x, y, w, h
    // The first source column of each piece, paired by index with dest; both lists follow the draw
    // order.
    std::vector<int> sourceX;
};

class RollingSpriteDraw : public ::testing::TestWithParam<RollCase> { };

// The sprite is 200 wide and crosses its own width in 800 ms, while the window shows 150 columns.
// A second piece is needed only when the visible columns run past the sprite's edge.
TEST_P(RollingSpriteDraw, PiecesOfTheSprite)
{
    const RollCase& c = GetParam();
    UiFakes fakes;
    fakes.AddSprite("band.tga", 200, 40);
    TempDir dir;
    ScopedCwd cwd(dir.Path());
    WriteWholeFile("roll.ini",
        std::string("[Roll]\nx=10\ny=5\nxs=150\nys=50\nignore=band.tga\nperiod=800\nisMoveRight=")
            + (c.right ? "1" : "0") + "\n");
    // Each case writes different content under the same file name, so a cached copy from the case
    // before would give the wrong direction.
    iniFreeCache();
    Core::UIRollingSprite roll;
    roll.Load("roll.ini", "Roll");
    // Time advances in steps of 25 ms, so ms has to be a multiple of 25 for the offset to be
    // exact. With 0 there is no update and the first frame is tested.
    for (int t = 0; t < c.ms; t += 25) {
        roll.Update(25);
    }
    roll.Draw();
    ASSERT_EQ(fakes.spriteDraws.size(), c.dest.size());
    for (size_t i = 0; i < c.dest.size(); ++i) {
        const auto& d = fakes.spriteDraws[i];
        EXPECT_EQ((Rect{d.x, d.y, d.w, d.h}), c.dest[i]) << i;
        EXPECT_EQ(d.sx, c.sourceX[i]) << i;
        EXPECT_EQ(d.sw, d.w) << "1:1 in width";
        EXPECT_EQ(d.sh, 40) << "the whole height stretched to the window's";
    }
}

// At offset 100 going left, columns 100 to 199 fill 100 pixels and columns 0 to 49 the other 50.
// At offset 7 the window ends at column 157, inside the sprite, so one piece is enough. Going
// right from the start, the window shows the last 150 columns, hence source column 50.
INSTANTIATE_TEST_SUITE_P(Rolling, RollingSpriteDraw,
    ::testing::Values(
        // Offset 100: the sprite from its column 100 at the window's left edge, then its start.
        RollCase{"LeftAtOffset100", false, 400, {{10, 5, 100, 50}, {110, 5, 50, 50}}, {100, 0}},
        RollCase{"LeftAtStart", false, 0, {{10, 5, 150, 50}}, {0}},
        // Offset 6.25 is taken up to 7.
        RollCase{"LeftRoundsTheOffsetUp", false, 25, {{10, 5, 150, 50}}, {7}},
        // Scrolling right, e = 200 - 100: the part ending at column 100 stands against the right
        // side, the sprite's last 50 columns fill the left.
        RollCase{"RightAtOffset100", true, 400, {{60, 5, 100, 50}, {10, 5, 50, 50}}, {0, 150}},
        RollCase{"RightAtStart", true, 0, {{10, 5, 150, 50}}, {50}},
        // After one period the offset starts again at 0.
        RollCase{"LeftAfterAPeriod", false, 800, {{10, 5, 150, 50}}, {0}}),
    [](const auto& info) { return std::string(info.param.name); });

// Loading from a file that does not exist leaves no sprite, and Update and Draw must cope with
// that.
TEST(RollingSprite, WithoutSpriteDrawsNothing)
{
    UiFakes fakes;
    Core::UIRollingSprite roll;
    roll.Load("none.ini", "Roll");
    roll.Update(25);
    roll.Draw();
    EXPECT_TRUE(fakes.spriteDraws.empty());
}

// ---- mouse container ---------------------------------------------------------------------

int Lparam(int x, int y)
{
    // Packs the position as a Windows mouse message does, x in the low 16 bits and y above them:
    // (150, 50) gives 50 x 65536 + 150 = 3276950. The mask keeps a negative x from spilling into
    // y.
    return (x & 0xFFFF) | (y << 16);
}

// Four children of 100 x 100 stand side by side at x = 0, 100, 200 and 300, so the hundreds digit
// of the mouse position is the index expected in focus.
TEST(WndWithMouseTest, TheChildUnderTheMouseLightsUp)
{
    UiFakes fakes;
    Core::UIWndWithMouseTest box;
    DrawProbe* kids[4];
    for (int i = 0; i < 4; ++i) {
        kids[i] = new DrawProbe();
        kids[i]->x = static_cast<int16_t>(i * 100);
        kids[i]->xs = 100;
        kids[i]->ys = 100;
        box.AddChild(kids[i]);
    }
    kids[3]->state = UI_STATE_IGNORE;
    // -1 means that no child has the focus; otherwise focus is an index in the order of AddChild.
    box.focus = -1;

    box.OnMouseMove(0, Lparam(150, 50));
    EXPECT_EQ(box.focus, 1);
    EXPECT_EQ(kids[1]->state, UI_STATE_ACTIVE);
    // The move is also passed on to the child itself, not just used to light it.
    EXPECT_EQ(kids[1]->moves, 1);

    // Over child 0: it takes the focus, child 1 goes back to normal.
    kids[1]->state = UI_STATE_PRESS;
    // Child 1 was set to pressed just before, which shows that losing the mouse resets that state
    // too, not only the active one.
    box.OnMouseMove(0, Lparam(50, 50));
    EXPECT_EQ(box.focus, 0);
    EXPECT_EQ(kids[0]->state, UI_STATE_ACTIVE);
    EXPECT_EQ(kids[1]->state, UI_STATE_NORMAL);

    // Over the disabled child: nobody has the focus, the lit child goes back to normal.
    box.OnMouseMove(0, Lparam(350, 50));
    EXPECT_EQ(box.focus, -1);
    EXPECT_EQ(kids[0]->state, UI_STATE_NORMAL);
    EXPECT_EQ(kids[3]->state, UI_STATE_IGNORE);
    // A child in the ignoring state is neither lit nor told about the move, although the mouse is
    // over it.
    EXPECT_EQ(kids[3]->moves, 0);
}

// Both children cover the same area and the hidden one comes first, so the search has to pass over
// it to reach the visible one.
TEST(WndWithMouseTest, HiddenChildrenAreNotLitAndAHiddenBoxDrawsNothing)
{
    Core::UIWndWithMouseTest box;
    auto* hidden = new DrawProbe();
    hidden->xs = 100;
    hidden->ys = 100;
    hidden->SetHidden(true);
    auto* below = new DrawProbe();
    below->xs = 100;
    below->ys = 100;
    box.AddChild(hidden);
    box.AddChild(below);
    box.OnMouseMove(0, Lparam(10, 10));
    // The hidden child still counts in the numbering, so the visible one has index 1 and not 0.
    EXPECT_EQ(box.focus, 1);
    box.Draw();
    EXPECT_EQ(below->draws, 1);
    box.SetHidden(true);
    box.Draw();
    EXPECT_EQ(below->draws, 1);
}

} // namespace
