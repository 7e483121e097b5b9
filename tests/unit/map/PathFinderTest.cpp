/*
 * Checks path finding on small grids drawn as text: a search yields a list of cells, and smoothing
 * reduces that list to pixel waypoints at cell centres. A pixel belongs to the cell found by
 * dividing by ten, so (25, 65) lies in cell (2, 6). No finder is shared between tests, so grid and
 * cache state stay local, but the test flags are global and have to be put back. The cache tests
 * depend on call order: they request a path, then change the grid or request more, and judge by
 * the returned points or the free entry count.
 */
#include "map/path/PathFinder.h"
#include "core/debug/TestFlags.h"
#include "core/stream/BinaryReader.h"
#include "support/PathPicture.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using Map::CellPath;
using Map::CellPoint;
using Map::cPathFinder;
using Map::Path;
using testing_support::PathPoints;

namespace {

// 'D' a cell under object 7's obstacle rectangle, 'E' one under object 9's.
int OwnerOf(char c)
{
    // -1 stands for no owner, the same value a cell reports after its obstacle is removed.
    return c == 'D' ? 7 : (c == 'E' ? 9 : -1);
}

void LoadPicture(cPathFinder& finder, const std::vector<std::string>& rows)
{
    testing_support::LoadPathPicture(finder, rows, OwnerOf);
}

std::vector<CellPoint> Cells(const CellPath& path)
{
    return std::vector<CellPoint>(path.begin(), path.end());
}

// Ten rows of twelve cells; the row index is y and the character index is x. The outermost ring
// cannot be reached even where it is drawn free.
const std::vector<std::string> kFree(10, "............");
// Cell (5, 4) is the only way across, because the open cells above and below the wall belong to
// the outer ring.
const std::vector<std::string> kWallWithGap = {
    "............",
    ".....#......",
    ".....#......",
    ".....#......",
    "............",
    ".....#......",
    ".....#......",
    ".....#......",
    ".....#......",
    "............",
};
// The blocked cells (3, 2) and (2, 3) touch only at a corner, and the step from (2, 2) to (3, 3)
// passes between them.
const std::vector<std::string> kCorner = {
    "............",
    "............",
    "...#........",
    "..#.........",
    "............",
    "............",
    "............",
    "............",
    "............",
    "............",
};
const std::vector<std::string> kMaze = {
    "............",
    ".#.#########",
    ".#.#.......#",
    ".#.#.#####.#",
    ".#...#...#.#",
    ".#####.#.#.#",
    ".......#...#",
    ".#########.#",
    "...........#",
    "............",
};
// Object 7 fills column 5 from row 2 down to the ring, which leaves (5, 1) as the only detour.
const std::vector<std::string> kObjectWall = {
    "............",
    "............",
    ".....D......",
    ".....D......",
    ".....D......",
    ".....D......",
    ".....D......",
    ".....D......",
    ".....D......",
    "............",
};

// One search with both of its expected results, so that a failure shows whether the search or the
// smoothing changed.
struct SearchCase {
    const char* name;
    const std::vector<std::string>* grid;
    CellPoint start;
    CellPoint goal;
    // Mask 3 is blocked by walls and objects, mask 1 by walls alone.
    uint8_t mask;
    // Raw search result in cell coordinates, with start and goal included.
    std::vector<CellPoint> cells;
    // Waypoints in pixels: cell (2, 5) becomes (25, 55), and cells between two points in clear
    // view of each other are dropped.
    std::vector<IntPoint> smoothed;
};

// Worked through the search's rules by hand and with an independent model: neighbour order
// N S W E NW SW NE SE, an unscaled truncated heuristic, and the heap that takes the right child
// on equal keys.
const std::vector<SearchCase> kSearchCases = {
    {"straight", &kFree, {2, 5}, {8, 5}, 3, {{2, 5}, {3, 5}, {4, 5}, {5, 5}, {6, 5}, {7, 5}, {8, 5}},
        {{25, 55}, {85, 55}}},
    {"diagonal", &kFree, {2, 2}, {7, 7}, 3, {{2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 7}},
        {{25, 25}, {75, 75}}},
    {"straight before diagonal", &kFree, {2, 2}, {9, 4}, 3,
        {{2, 2}, {3, 2}, {4, 2}, {5, 2}, {6, 2}, {7, 2}, {8, 3}, {9, 4}}, {{25, 25}, {95, 45}}},
    {"wall with a gap", &kWallWithGap, {2, 6}, {9, 6}, 3,
        {{2, 6}, {3, 6}, {4, 5}, {5, 4}, {6, 4}, {7, 4}, {8, 5}, {9, 6}}, {{25, 65}, {55, 45}, {95, 65}}},
    {"diagonal between two blocked cells", &kCorner, {2, 2}, {3, 3}, 3, {{2, 2}, {3, 3}},
        {{25, 25}, {35, 35}}},
    {"maze", &kMaze, {2, 1}, {6, 4}, 3,
        {{2, 1}, {2, 2}, {2, 3}, {3, 4}, {4, 3}, {5, 2}, {6, 2}, {7, 2}, {8, 2}, {9, 2}, {10, 3}, {10, 4},
            {10, 5}, {9, 6}, {8, 5}, {7, 4}, {6, 4}},
        {{25, 15}, {25, 35}, {35, 45}, {45, 35}, {55, 25}, {95, 25}, {105, 35}, {105, 55}, {95, 65}, {75, 45},
            {65, 45}}},
    {"object wall blocks", &kObjectWall, {2, 5}, {9, 5}, 3,
        {{2, 5}, {2, 4}, {3, 3}, {4, 2}, {5, 1}, {6, 2}, {7, 3}, {8, 4}, {9, 5}},
        {{25, 55}, {45, 25}, {55, 15}, {95, 55}}},
    // Mask 1 walks through object cells, but the line-of-sight test still stops at them.
    {"object wall crossed with mask 1", &kObjectWall, {2, 5}, {9, 5}, 1,
        {{2, 5}, {3, 5}, {4, 5}, {5, 5}, {6, 5}, {7, 5}, {8, 5}, {9, 5}},
        {{25, 55}, {45, 55}, {55, 55}, {65, 55}, {95, 55}}},
};

} // namespace

TEST(OpenList, SiftDownIgnoresTheMovingKeyAndPrefersTheRightChildOnTies)
{
    Map::OpenList list;
    // The first pop moves the last entry, key 6, to the root. It sinks past keys 2 and 8 without
    // being compared, and so ends up below the larger 8.
    const int keys[] = {1, 5, 2, 6, 7, 8, 9, 6};
    for (int i = 0; i < 8; ++i) {
        list.Push(keys[i], i, 0);
    }
    std::vector<int> popped;
    int32_t x = 0;
    int32_t y = 0;
    while (list.Pop(x, y)) {
        popped.push_back(x);
    }
    // The entry of key 7 comes out before the second 6: the quirk loses heap order on purpose.
    EXPECT_EQ(popped, (std::vector<int>{0, 2, 1, 3, 4, 7, 5, 6}));

    Map::OpenList ties;
    // With equal keys the later entry 2 overtakes entry 1 after the first pop. This order decides
    // which of several equally good paths a search returns, so the golden paths depend on it.
    for (int i = 0; i < 3; ++i) {
        ties.Push(5, i, 0);
    }
    popped.clear();
    while (ties.Pop(x, y)) {
        popped.push_back(x);
    }
    EXPECT_EQ(popped, (std::vector<int>{0, 2, 1}));
}

TEST(PathSearch, GoldenPaths)
{
    for (const SearchCase& c : kSearchCases) {
        SCOPED_TRACE(c.name);
        cPathFinder finder;
        LoadPicture(finder, *c.grid);
        CellPath cells;
        // A failed search ends the whole test here, so the cases after it do not run.
        ASSERT_TRUE(finder.AStarSearch(c.start, c.goal, cells, c.mask, nullptr));
        EXPECT_EQ(Cells(cells), c.cells);

        Path path;
        // The offsets put both ends away from their cell centres but inside the same cells, so the
        // expected waypoints also prove that the ends snap to the centres.
        finder.FindPath(path, IntPoint{c.start.x * 10 + 3, c.start.y * 10 + 7},
            IntPoint{c.goal.x * 10 + 9, c.goal.y * 10}, c.mask, nullptr);
        EXPECT_EQ(PathPoints(path), c.smoothed);
    }
}

TEST(PathSearch, SameCellGivesTwoCopiesOfItsCentreWithoutSearching)
{
    cPathFinder finder;
    LoadPicture(finder, kFree);
    Path path;
    // Both points fall in cell (4, 3), whose centre is (45, 35). The path still has two points, a
    // start and an end.
    finder.FindPath(path, IntPoint{41, 32}, IntPoint{48, 39}, 3, nullptr);
    EXPECT_EQ(PathPoints(path), (std::vector<IntPoint>{{45, 35}, {45, 35}}));
}

TEST(PathSearch, GoalsThatCannotBeReachedFail)
{
    struct Case {
        const char* name;
        CellPoint goal;
    } cases[]
        = {{"left ring", {0, 5}}, {"bottom ring", {4, 9}}, {"right ring", {11, 3}}, {"outside", {40, 40}}};
    // The start is an ordinary free cell, so the position of the goal alone makes each search
    // fail.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cPathFinder finder;
        LoadPicture(finder, kFree);
        CellPath cells;
        EXPECT_FALSE(finder.AStarSearch(CellPoint{2, 2}, c.goal, cells, 3, nullptr));
        EXPECT_EQ(cells.Count(), 0);
    }
}

TEST(PathSearch, BlockerListCollectsEachBlockingObjectOnce)
{
    cPathFinder finder;
    // Column 5 is closed from ring to ring. Object 9 appears on both sides of the static cell, so
    // the search can meet it in separate places.
    LoadPicture(finder,
        {
            "............",
            ".....D......",
            ".....D......",
            ".....D......",
            ".....D......",
            ".....E......",
            ".....E......",
            ".....#......",
            ".....E......",
            "............",
        });
    CellPath cells;
    Map::BlockerList blockers;
    EXPECT_FALSE(finder.AStarSearch(CellPoint{2, 5}, CellPoint{9, 5}, cells, 3, &blockers));
    // A multiset keeps repeated ids, so an object listed twice fails the comparison; a plain set
    // would hide it.
    std::multiset<int> ids(blockers.begin(), blockers.end());
    EXPECT_EQ(ids, (std::multiset<int>{7, 9}));
}

TEST(PathFinder, LoadGridOrsTheLowByteOfEachValue)
{
    // Partial cells round up: 1024 by 768 pixels need 103 columns and 77 rows. Values are stored
    // row by row, so cell (x, y) is at y * 103 + x.
    std::vector<int32_t> values(103 * 77, 0);
    // The higher bytes must be dropped: 0x101 leaves 1 and 0x7F02 leaves 2.
    values[1 * 103 + 2] = 0x101;
    values[5 * 103 + 7] = 0x7F02;
    BinaryReader reader;
    reader.OpenBuffer(values.data(), static_cast<int>(values.size() * sizeof(int32_t)));
    cPathFinder finder;
    ASSERT_TRUE(finder.LoadGrid(IntPoint{1024, 768}, &reader));
    EXPECT_EQ(finder.Grid().Columns(), 103);
    EXPECT_EQ(finder.Grid().Rows(), 77);
    EXPECT_EQ(finder.Grid().At(2, 1).flags, 1);
    EXPECT_EQ(finder.Grid().At(7, 5).flags, 2);
    EXPECT_EQ(finder.Grid().At(8, 5).flags, 0);
    EXPECT_EQ(reader.Remaining(), 0);
}

TEST(PathFinder, ObstacleRectangleSamplesEveryFivePixelsWithoutItsRightAndBottomEdges)
{
    cPathFinder finder;
    LoadPicture(finder, kFree);
    // The first point is the lower right corner and the second the upper left. Samples at x = 20,
    // 25, 30, 35 and y = 20, 25 touch cells (2, 2) and (3, 2); x = 40 and y = 30 are left out.
    finder.MarkObstacleRect(IntPoint{40, 30}, IntPoint{20, 20}, 12, true);
    std::set<std::pair<int, int>> marked;
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 12; ++x) {
            if (finder.Grid().At(x, y).flags & Map::PathCellDynamic) {
                marked.insert({x, y});
                EXPECT_EQ(finder.Grid().At(x, y).ownerId, 12);
            }
        }
    }
    EXPECT_EQ(marked, (std::set<std::pair<int, int>>{{2, 2}, {3, 2}}));

    // One more pixel each way lets the samples at x = 40 and y = 30 in, which adds cell (4, 3).
    finder.MarkObstacleRect(IntPoint{41, 31}, IntPoint{20, 20}, 12, true);
    EXPECT_TRUE(finder.Grid().At(4, 3).flags & Map::PathCellDynamic);

    // Clearing takes the same rectangle, so it visits the same cells, and it resets the owner
    // along with the flag.
    finder.MarkObstacleRect(IntPoint{41, 31}, IntPoint{20, 20}, 12, false);
    EXPECT_EQ(finder.Grid().At(4, 3).flags, 0);
    EXPECT_EQ(finder.Grid().At(4, 3).ownerId, -1);
}

TEST(PathFinder, MarkingOutsideTheGridLeavesNothingBehind)
{
    cPathFinder finder;
    LoadPicture(finder, kFree);
    // The point maps to cell (-3, 50). Reading that cell is allowed and reports it free and
    // unowned, although a search towards a goal outside the grid fails.
    finder.MarkCell(IntPoint{-30, 500}, 4, true);
    EXPECT_EQ(finder.IsCellFree(-3, 50, 3), 1);
    EXPECT_EQ(finder.Grid().At(-3, 50).ownerId, -1);
}

TEST(PathLength, SumsSegmentsTruncatedOneByOne)
{
    cPathFinder finder;
    LoadPicture(finder, kWallWithGap);
    // (25,65)-(55,45): sqrt(1300) = 36.06; (55,45)-(95,65): sqrt(2000) = 44.72.
    EXPECT_EQ(finder.PathLength(IntPoint{95, 65}, IntPoint{25, 65}, 3), 80);
    EXPECT_EQ(finder.PathLength(IntPoint{30, 30}, IntPoint{30, 30}, 3), 0);
    // The points differ by a pixel but share cell (3, 3), so the length is measured between two
    // copies of one centre and is 0.
    EXPECT_EQ(finder.PathLength(IntPoint{31, 30}, IntPoint{30, 30}, 3), 0);
    // Pixel (5, 50) lies in the left ring. No path gives -1, which keeps it apart from the valid
    // length 0.
    EXPECT_EQ(finder.PathLength(IntPoint{5, 50}, IntPoint{30, 30}, 3), -1);
}

TEST(PathCache, RepeatedAndReversedRequestsAreServedFromTheCache)
{
    cPathFinder finder;
    LoadPicture(finder, kWallWithGap);
    Path first;
    finder.FindPath(first, IntPoint{25, 65}, IntPoint{95, 65}, 3, nullptr);
    // One search takes two of the 50 entries, one for the path and one for its reverse.
    EXPECT_EQ(finder.Cache().GetStats().freeEntries, 48);

    // Changed behind the cache's back: only a fresh search could see the gap closed.
    finder.Grid().At(5, 4).flags = Map::PathCellStatic;
    Path again;
    finder.FindPath(again, IntPoint{25, 65}, IntPoint{95, 65}, 3, nullptr);
    EXPECT_EQ(PathPoints(again), PathPoints(first));

    Path reverse;
    finder.FindPath(reverse, IntPoint{95, 65}, IntPoint{25, 65}, 3, nullptr);
    EXPECT_EQ(PathPoints(reverse), (std::vector<IntPoint>{{95, 65}, {55, 45}, {25, 65}}));

    // Another mask is another key.
    Path otherMask;
    // This request misses the cache and searches the changed grid. Its failure also proves that
    // the gap really is closed, so the two earlier answers must have been stored ones.
    finder.FindPath(otherMask, IntPoint{25, 65}, IntPoint{95, 65}, 1, nullptr);
    EXPECT_TRUE(otherMask.Empty());
}

TEST(PathCache, ObstacleChangesFreeEveryEntry)
{
    cPathFinder finder;
    LoadPicture(finder, kWallWithGap);
    Path path;
    finder.FindPath(path, IntPoint{25, 65}, IntPoint{95, 65}, 3, nullptr);
    finder.FindPath(path, IntPoint{25, 25}, IntPoint{95, 25}, 3, nullptr);
    EXPECT_EQ(finder.Cache().GetStats().freeEntries, 46);
    // The rectangle from (50, 40) to (55, 50) covers just the gap cell (5, 4). Neither stored path
    // may survive the change, since a stale one could lead through the new obstacle.
    finder.MarkObstacleRect(IntPoint{55, 50}, IntPoint{50, 40}, 3, true);
    Map::PathCacheStats stats = finder.Cache().GetStats();
    EXPECT_EQ(stats.freeEntries, 50);
    EXPECT_EQ(stats.entries, 50);
    // That is 2444 bytes for each of the 50 entries, counted while all of them are free, so the
    // figure describes capacity and not use.
    EXPECT_EQ(stats.bytes, 122200);

    // The gap is now closed by object 3: the fresh search finds no way.
    finder.FindPath(path, IntPoint{25, 65}, IntPoint{95, 65}, 3, nullptr);
    EXPECT_TRUE(path.Empty());
}

TEST(PathCache, FailedSearchesAreCachedOnlyWithoutABlockerList)
{
    cPathFinder finder;
    LoadPicture(finder, kObjectWall);
    // This fills (5, 1), the last way around the wall, so both searches below must fail.
    finder.MarkObstacleRect(IntPoint{60, 20}, IntPoint{50, 10}, 7, true);
    Path path;
    Map::BlockerList blockers;
    finder.FindPath(path, IntPoint{25, 55}, IntPoint{95, 55}, 3, &blockers);
    EXPECT_TRUE(path.Empty());
    EXPECT_EQ(finder.Cache().GetStats().freeEntries, 50);
    // Without a list the failure is stored like a found path, in both directions, and takes two
    // entries.
    finder.FindPath(path, IntPoint{25, 55}, IntPoint{95, 55}, 3, nullptr);
    EXPECT_TRUE(path.Empty());
    EXPECT_EQ(finder.Cache().GetStats().freeEntries, 48);
}

TEST(PathCache, TheEarliestStoredEntryGoesFirstEvenWhenJustRead)
{
    cPathFinder finder;
    LoadPicture(finder, kFree);
    Path path;
    // 25 distinct paths and their reverses fill the 50 entries.
    for (int i = 0; i < 25; ++i) {
        // Keys hold exact pixels, not cells: the starts at x = 15 to 19 share one cell yet take
        // separate entries.
        finder.FindPath(path, IntPoint{15 + i, 15}, IntPoint{95, 85}, 3, nullptr);
    }
    EXPECT_EQ(finder.Cache().GetStats().freeEntries, 0);
    // Reading the oldest entry just before the cache overflows shows that a lookup does not extend
    // its life.
    ASSERT_NE(finder.Cache().Find(IntPoint{15, 15}, IntPoint{95, 85}, 3), nullptr);

    // The new path needs two entries, so the oldest pair leaves together, and the pair stored
    // next, starting at x = 16, stays.
    finder.FindPath(path, IntPoint{15, 75}, IntPoint{95, 15}, 3, nullptr);
    EXPECT_EQ(finder.Cache().Find(IntPoint{15, 15}, IntPoint{95, 85}, 3), nullptr);
    EXPECT_EQ(finder.Cache().Find(IntPoint{95, 85}, IntPoint{15, 15}, 3), nullptr);
    EXPECT_NE(finder.Cache().Find(IntPoint{16, 15}, IntPoint{95, 85}, 3), nullptr);
    EXPECT_NE(finder.Cache().Find(IntPoint{95, 15}, IntPoint{15, 75}, 3), nullptr);
}

TEST(PathFinder, TestSwitches)
{
    cPathFinder finder;
    LoadPicture(finder, kObjectWall);

    // With this flag mask 3 gives the same waypoints as mask 1 does on this grid. The checks are
    // EXPECT, so the flag is reset even after a mismatch and does not leak into other tests.
    GetTestFlag(Came_Map_Ignore_Path_Obstacles) = 1;
    Path path;
    finder.FindPath(path, IntPoint{25, 55}, IntPoint{95, 55}, 3, nullptr);
    EXPECT_EQ(PathPoints(path), (std::vector<IntPoint>{{25, 55}, {45, 55}, {55, 55}, {65, 55}, {95, 55}}));
    GetTestFlag(Came_Map_Ignore_Path_Obstacles) = 0;

    GetTestFlag(Game_Map_Ignore_Path_Find) = 1;
    // The end points come back as given, not moved to the cell centres, and the object wall
    // between them is ignored.
    finder.FindPath(path, IntPoint{21, 52}, IntPoint{97, 58}, 3, nullptr);
    EXPECT_EQ(PathPoints(path), (std::vector<IntPoint>{{21, 52}, {97, 58}}));
    GetTestFlag(Game_Map_Ignore_Path_Find) = 0;
}
