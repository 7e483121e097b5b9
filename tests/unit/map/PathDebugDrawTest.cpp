/*
 * Draws a small path grid into a frame and samples single pixels to check that the static cell
 * shows red, the object cell blue, and two free cells the same amount of red.
 */
#include "map/path/PathFinder.h"
#include "support/RenderHarness.h"

#include <gtest/gtest.h>

using testing_support::RenderHarness;

namespace {
int Red(uint32_t argb)
{
    return (argb >> 16) & 0xFF;
}
int Green(uint32_t argb)
{
    return (argb >> 8) & 0xFF;
}
int Blue(uint32_t argb)
{
    return argb & 0xFF;
}
} // namespace

TEST(PathDebugDraw, GridShowsStaticAndObjectCellsInsideTheirOutlines)
{
    RenderHarness harness;
    Map::cPathFinder finder;
    finder.LoadGrid(IntPoint{50, 40}, nullptr);
    finder.Grid().At(1, 1).flags = Map::PathCellStatic;
    finder.MarkCell(IntPoint{35, 15}, 4, true);

    grBeginFrame();
    finder.DrawGridDebug(10000, 0);

    // Cells are ten pixels wide, so (15, 15) is the middle of cell (1, 1) and (35, 15) that of
    // cell (3, 1), while x = 10 falls on the static cell's left edge.
    uint32_t staticInside = harness.Pixel(15, 15);
    uint32_t objectInside = harness.Pixel(35, 15);
    uint32_t freeInside = harness.Pixel(25, 15);
    EXPECT_GT(Red(staticInside), 80);
    EXPECT_LT(Blue(staticInside), 10);
    EXPECT_GT(Blue(objectInside), 80);
    EXPECT_LT(Red(objectInside), 10);
    EXPECT_EQ(Red(freeInside), Red(harness.Pixel(45, 35)));
    // The outline of the static cell is white over the red fill's edge.
    uint32_t outline = harness.Pixel(10, 15);
    EXPECT_GT(Green(outline), 30);
}
