// The darkness veil: grid layout, the fade to its target, permanent lights and the cursor light.
#include "map/Dark.h"
#include "core/events/EventIds.h"
#include "core/events/EventRecord.h"
#include "engine/render/Renderer.h"
#include "support/RenderHarness.h"

#include <gtest/gtest.h>

namespace {

// Vertex of the grid point (px, py): top vertex 2c of row r for py = 10r.
struct Vertex {
    int index;
    int row;
};
Vertex Top(int px, int py)
{
    return Vertex{2 * (px / 10), py / 10};
}

int AlphaAt(const Map::cDark& dark, Vertex v)
{
    return dark.VertexAlpha(v.index, v.row);
}

int TargetAt(const Map::cDark& dark, Vertex v)
{
    return dark.TargetAlpha(v.index, v.row);
}

// A veil that has faded in completely over 100 ms.
void FadeIn(Map::cDark& dark)
{
    dark.StartDarkness(100);
    for (int i = 0; i < 5; ++i) {
        dark.Update(25);
        dark.UpdateAnimation(25);
    }
    ASSERT_FALSE(dark.Fading());
}

TEST(Darkness, GridSizeFollowsTheScreen)
{
    struct Case {
        int width, height, columns, rows;
    };
    // width / 10 + 2, padded by its remainder mod 4; height / 10 + 2.
    for (const Case& c : {Case{1024, 768, 104, 78}, Case{800, 600, 84, 62}, Case{1030, 100, 106, 12}}) {
        Map::cDark dark;
        dark.InitGrid(c.width, c.height);
        EXPECT_EQ(dark.Columns(), c.columns) << c.width;
        EXPECT_EQ(dark.Rows(), c.rows) << c.height;
    }
    Map::cDark dark;
    dark.InitGrid(1024, 768);
    EXPECT_EQ(dark.VertexPosition(2 * 7, 3), (FloatPoint{70.0f, 30.0f}));
    EXPECT_EQ(dark.VertexPosition(2 * 7 + 1, 3), (FloatPoint{70.0f, 40.0f}));
    EXPECT_EQ(dark.id, 10001);
    EXPECT_EQ(dark.layer, 91);
    EXPECT_TRUE(dark.HasFlag(Map::Hidden));
    EXPECT_EQ(dark.TargetAlpha(0, 0), 0);
}

TEST(Darkness, NoDurationStartsNothing)
{
    for (int duration : {0, -5}) {
        Map::cDark dark;
        dark.InitGrid(1024, 768);
        dark.StartDarkness(duration);
        EXPECT_TRUE(dark.HasFlag(Map::Hidden));
        EXPECT_EQ(dark.MaximumAlpha(), 0);
        EXPECT_FALSE(dark.Fading());
    }
}

TEST(Darkness, FadesToItsTargetOverTheDuration)
{
    Map::cDark dark;
    dark.InitGrid(1024, 768);
    dark.StartDarkness(1000);
    EXPECT_FALSE(dark.HasFlag(Map::Hidden));
    EXPECT_EQ(dark.MaximumAlpha(), 120);
    Vertex far = Top(500, 400);
    for (int i = 0; i < 10; ++i) {
        dark.Update(25);
    }
    dark.UpdateAnimation(25);
    // 120 x 250 / 1000.
    EXPECT_EQ(dark.CurrentAlpha(), 30);
    EXPECT_EQ(AlphaAt(dark, far), 30);
    EXPECT_EQ(dark.VertexAlpha(far.index + 1, far.row - 1), 30);
    for (int i = 0; i < 30; ++i) {
        dark.Update(25);
    }
    dark.UpdateAnimation(25);
    EXPECT_TRUE(dark.Fading());
    EXPECT_EQ(AlphaAt(dark, far), 120);
    dark.Update(25);
    EXPECT_FALSE(dark.Fading());
    EXPECT_EQ(dark.CurrentAlpha(), 120);
}

TEST(Darkness, LightsBeforeTheStartAreCutIntoTheTargets)
{
    Map::cDark dark;
    dark.InitGrid(1024, 768);
    dark.AddLight(FloatPoint{500.0f, 300.0f}, 80.0f);
    EXPECT_EQ(dark.PendingLights().Count(), 1);
    EXPECT_EQ(TargetAt(dark, Top(500, 300)), 0);
    dark.StartDarkness(1000);
    // Centre (505, 305). (500, 300): o = 50 / 6400, clear.
    EXPECT_EQ(TargetAt(dark, Top(500, 300)), 0);
    // (550, 300): o = (45² + 5²) / 6400 = 0.3203; (o - 0.2) x 1.125 x 120 = 16.2.
    EXPECT_EQ(TargetAt(dark, Top(550, 300)), 16);
    // (580, 300): o = (75² + 5²) / 6400 = 0.8828; 0.7682 x 120 = 92.2.
    EXPECT_EQ(TargetAt(dark, Top(580, 300)), 92);
    // (590, 300) lies outside the circle.
    EXPECT_EQ(TargetAt(dark, Top(590, 300)), 120);
}

TEST(Darkness, LightsAfterTheStartAreCutAtOnceAndByEvent)
{
    Map::cDark dark;
    dark.InitGrid(1024, 768);
    dark.StartDarkness(1000);
    Game::EventRecord light(Game::EV_DARKNESS_LIGHT);
    light.x = 200;
    light.y = 100;
    light.valueA = 40;
    dark.OnEvent(light);
    EXPECT_EQ(dark.PendingLights().Count(), 0);
    // Centre (205, 105); (200, 100): o = 50 / 1600, clear; (230, 100): o = 650 / 1600 = 0.40625.
    EXPECT_EQ(TargetAt(dark, Top(200, 100)), 0);
    EXPECT_EQ(TargetAt(dark, Top(230, 100)), 28);
    EXPECT_EQ(TargetAt(dark, Top(250, 100)), 120);
}

TEST(Darkness, CursorLightFollowsTheMouse)
{
    Map::cDark dark;
    dark.InitGrid(1024, 768);
    FadeIn(dark);
    EXPECT_EQ(AlphaAt(dark, Top(500, 300)), 120);

    dark.MoveCursorLight(IntPoint{500, 300});
    // Within about 36 pixels of (505, 305) the veil is open; at the circle's edge it keeps most.
    EXPECT_EQ(AlphaAt(dark, Top(500, 300)), 0);
    EXPECT_EQ(AlphaAt(dark, Top(530, 300)), 0); // o = 650 / 6400 = 0.1016
    EXPECT_EQ(AlphaAt(dark, Top(540, 300)), 0); // o = 1250 / 6400 = 0.1953
    EXPECT_EQ(AlphaAt(dark, Top(550, 300)), 16); // o = 0.3203: 0.1354 x 120
    EXPECT_EQ(AlphaAt(dark, Top(580, 300)), 92);
    EXPECT_EQ(AlphaAt(dark, Top(590, 300)), 120);
    // Targets stay: the cursor light is not permanent.
    EXPECT_EQ(TargetAt(dark, Top(500, 300)), 120);

    // The same point again changes nothing.
    dark.MoveCursorLight(IntPoint{500, 300});
    EXPECT_EQ(dark.CursorPosition(), (IntPoint{500, 300}));

    // Moving on restores the old spot to the current darkness, capped by the target.
    dark.AddLight(FloatPoint{500.0f, 340.0f}, 20.0f);
    dark.MoveCursorLight(IntPoint{800, 600});
    EXPECT_EQ(AlphaAt(dark, Top(500, 300)), 120);
    EXPECT_EQ(AlphaAt(dark, Top(500, 340)), 0);
    EXPECT_EQ(AlphaAt(dark, Top(800, 600)), 0);
}

TEST(Darkness, BottomVerticesMeetTheNextRow)
{
    Map::cDark dark;
    dark.InitGrid(1024, 768);
    FadeIn(dark);
    dark.MoveCursorLight(IntPoint{500, 300});
    dark.UpdateAnimation(25);
    for (int r = 1; r <= dark.Rows() - 2; ++r) {
        for (int c = 0; c < dark.Columns(); ++c) {
            ASSERT_EQ(dark.VertexAlpha(2 * c + 1, r), dark.VertexAlpha(2 * c, r + 1)) << c << "," << r;
        }
    }
}

TEST(Darkness, DrawsOneBlackStripPerRow)
{
    testing_support::RenderHarness harness;
    Map::cDark dark;
    dark.InitGrid(1024, 768);
    FadeIn(dark);
    grBeginFrame();
    harness.log->Clear();
    dark.Draw(nullptr);
    auto draws = harness.log->OfKind(gfx::RecordedCall::DrawPrimitive);
    ASSERT_EQ(draws.size(), 78u);
    EXPECT_EQ(draws[0]->primitiveCount, 2 * 104 - 2);
    ASSERT_EQ(draws[40]->vertices.size(), 208u);
    EXPECT_EQ(draws[40]->vertices[100].diffuse, 0x78000000u);
}

} // namespace
