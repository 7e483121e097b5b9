#include "core/debug/TestFlags.h"
#include "map/path/PathFinder.h"
#include "support/PathPicture.h"
#include "tests/unit/map/MapFixtures.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using Map::cObject;
using Map::cPathFinder;
using Map::Path;
using testing_support::PathPoints;

namespace {

// A digit d a cell under the obstacle rectangle of object 10 + d.
int OwnerOf(char c)
{
    return c >= '0' && c <= '9' ? 10 + (c - '0') : -1;
}

void LoadPicture(cPathFinder& finder, const std::vector<std::string>& rows)
{
    testing_support::LoadPathPicture(finder, rows, OwnerOf);
}

// An object at a position with support offsets; nothing else is set.
struct Placed {
    explicit Placed(IntPoint position, std::vector<IntPoint> supports = {{0, 0}})
    {
        object.x = static_cast<float>(position.x);
        object.y = static_cast<float>(position.y);
        object.supportsAmount = static_cast<int>(supports.size());
        for (int i = 0; i < object.supportsAmount; ++i) {
            object.supports[i] = supports[i];
        }
    }
    cObject object;
};

const std::vector<std::string> kFree(10, "............");

// Cell (8, 2) is shut in by static cells, cell (4, 2) by the rectangles of objects 11 and 12.
const std::vector<std::string> kShutIn = {
    "............",
    "...111.###..",
    "...1.2.#.#..",
    "...122.###..",
    "............",
    "............",
    "............",
    "............",
    "............",
    "............",
};

} // namespace

TEST(SupportPoints, TheShortestReachableSupportWinsAndTheFirstOfEqualOnes)
{
    // On a free grid every path is the straight line between the two cell centres. The walker
    // stands at (20, 20); its support point 0 is (55, 55), in cell (5, 5).
    struct Case {
        const char* name;
        std::vector<IntPoint> supports; // absolute, the target stands at (0, 0)
        int index;
        std::vector<IntPoint> path;
        int lengthTo; // from the walker's own cell centre (25, 25)
    } cases[] = {
        // Lengths 40, 30, 30.
        {"shortest, first of the equal", {{95, 55}, {25, 55}, {55, 85}}, 1, {{55, 55}, {25, 55}}, 30},
        // Lengths trunc(42.43) = 42 and 40.
        {"diagonal is longer", {{85, 85}, {95, 55}}, 1, {{55, 55}, {95, 55}}, 76},
        {"equal lengths keep the first", {{85, 55}, {25, 55}}, 0, {{55, 55}, {85, 55}}, 67},
        {"one support", {{58, 51}}, 0, {{55, 55}, {55, 55}}, 42},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cPathFinder finder;
        LoadPicture(finder, kFree);
        Placed walker({20, 20}, {{35, 35}});
        Placed target({0, 0}, c.supports);
        EXPECT_EQ(finder.NearestSupportIndex(3, &target.object, &walker.object), c.index);
        Path path;
        finder.PathToObject(&walker.object, &target.object, path);
        EXPECT_EQ(PathPoints(path), c.path);
        EXPECT_EQ(finder.PathLengthTo(3, &walker.object, &target.object), c.lengthTo);
    }
}

TEST(SupportPoints, OnlyTheThirdReachableGivesThePathToTheThird)
{
    cPathFinder finder;
    LoadPicture(finder, kShutIn);
    Placed walker({20, 50}, {{5, 5}});
    // Supports in the static box, in the object box, and in the open at (95, 75).
    Placed target({50, 50}, {{35, -25}, {-8, -22}, {45, 25}});
    EXPECT_EQ(finder.NearestSupportIndex(3, &target.object, &walker.object), 2);
    Path path;
    finder.PathToObject(&walker.object, &target.object, path);
    // trunc(sqrt(70^2 + 20^2)) = 72.
    EXPECT_EQ(PathPoints(path), (std::vector<IntPoint>{{25, 55}, {95, 75}}));
    EXPECT_EQ(finder.PathLengthTo(3, &walker.object, &target.object), 72);

    // Only the supports in use count.
    target.object.supportsAmount = 2;
    EXPECT_EQ(finder.NearestSupportIndex(3, &target.object, &walker.object), -1);
    EXPECT_TRUE(finder.PathToObject(&walker.object, &target.object, path).Empty());
    EXPECT_EQ(finder.PathLengthTo(3, &walker.object, &target.object), -1);
    // Mask 1 walks through the object box to support 1; the static box stays shut.
    EXPECT_EQ(finder.NearestSupportIndex(1, &target.object, &walker.object), 1);

    // The test switch that ignores object obstacles opens the object box for every caller.
    GetTestFlag(Came_Map_Ignore_Path_Obstacles) = 1;
    EXPECT_EQ(finder.NearestSupportIndex(3, &target.object, &walker.object), 1);
    EXPECT_FALSE(finder.PathToObject(&walker.object, &target.object, path).Empty());
    EXPECT_EQ(PathPoints(path).back(), (IntPoint{45, 25}));
    GetTestFlag(Came_Map_Ignore_Path_Obstacles) = 0;
}

TEST(SupportPoints, MissingObjectsGiveNothing)
{
    cPathFinder finder;
    LoadPicture(finder, kFree);
    Placed walker({20, 20});
    EXPECT_EQ(finder.NearestSupportIndex(3, nullptr, &walker.object), -1);
    EXPECT_EQ(finder.NearestSupportIndex(3, &walker.object, nullptr), -1);
    EXPECT_EQ(finder.PathLengthTo(3, nullptr, &walker.object), -1);
    EXPECT_EQ(finder.PathLengthTo(3, &walker.object, nullptr), -1);
    Path path;
    path.PushBack(IntPoint{1, 1});
    EXPECT_TRUE(finder.PathToObject(&walker.object, nullptr, path).Empty());
    Map::BlockerList blockers;
    finder.CollectBlockers(nullptr, &walker.object, &blockers);
    finder.CollectBlockers(&walker.object, &walker.object, nullptr);
    EXPECT_EQ(blockers.Count(), 0);
}

TEST(Blockers, TheOwnersAroundTheReachedAreaEachOnce)
{
    cPathFinder finder;
    LoadPicture(finder,
        {
            "............",
            "...111......",
            "...1.2......",
            "...122......",
            "............",
            "........###.",
            "........#3#.",
            "........###.",
            "............",
            "............",
        });
    Placed walker({20, 70}, {{5, 5}});
    // Two supports in the box of objects 11 and 12; object 13 is shut in by static cells and
    // borders nothing the search reaches.
    Placed target({40, 20}, {{5, 5}, {8, 2}});
    Map::BlockerList blockers;
    finder.CollectBlockers(&walker.object, &target.object, &blockers);
    std::multiset<int> ids(blockers.begin(), blockers.end());
    EXPECT_EQ(ids, (std::multiset<int>{11, 12}));
}

namespace {

class Building : public cObject {
public:
    void OnReachable() override { ++reached; }
    int reached = 0;
};

class ReachabilityTest : public ::testing::Test, public map_test::LevelFixture {
protected:
    ReachabilityTest()
    {
        LoadPicture(finder, kFree);
        Map::MainPathFinder = &finder;
    }
    ~ReachabilityTest() override { Map::MainPathFinder = nullptr; }

    template <typename T> T* Put(int id, IntPoint position, IntPoint support, const char* subType)
    {
        auto* object = new T();
        object->id = id;
        object->x = static_cast<float>(position.x);
        object->y = static_cast<float>(position.y);
        object->supports[0] = support;
        object->SetType("building");
        object->SetSubType(subType);
        map->AddObject(object);
        return object;
    }
    // A static ring of cells around cell (x, y), open on its west side.
    void RingOpenToTheWest(int x, int y)
    {
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                if ((dx != 0 || dy != 0) && !(dx == -1 && dy == 0)) {
                    finder.Grid().At(x + dx, y + dy).flags |= Map::PathCellStatic;
                }
            }
        }
    }
    // A rock whose obstacle rectangle covers exactly cell (x, y).
    cObject* Rock(int id, int x, int y)
    {
        cObject* rock = Add(id, static_cast<float>(x * 10), static_cast<float>(y * 10));
        rock->SetFlag(Map::Obstacle, true);
        rock->obstacleX = 5;
        rock->obstacleY = 5;
        rock->obstacleXS = 5;
        rock->obstacleYS = 5;
        return rock;
    }

    cPathFinder finder;
};

} // namespace

TEST_F(ReachabilityTest, WatchedBuildingsAreReachedOnceAsObstaclesClear)
{
    cObject* barn = Put<cObject>(1, {20, 50}, {5, 5}, "barn");
    // Shut in behind rock 3, behind rock 5, and one in the open.
    RingOpenToTheWest(8, 2);
    auto* behindRock = Put<Building>(2, {80, 20}, {5, 5}, "sawMill");
    RingOpenToTheWest(8, 6);
    auto* behindOther = Put<Building>(4, {80, 60}, {5, 5}, "quarry");
    auto* open = Put<Building>(6, {50, 80}, {5, 5}, "quarry");
    Rock(3, 7, 2);
    Rock(5, 7, 6);
    map->MarkAllObstacles();

    finder.SetBarn(barn);
    EXPECT_EQ(finder.Barn(), barn);
    finder.Watch(behindRock);
    finder.Watch(behindOther);
    finder.Watch(open);
    finder.Watch(open);
    finder.CheckWatched();
    EXPECT_EQ(open->reached, 1);
    EXPECT_EQ(behindRock->reached, 0);
    EXPECT_EQ(std::vector<int>(finder.Watched().begin(), finder.Watched().end()), (std::vector<int>{2, 4}));

    // Marking an obstacle examines nothing; clearing rock 3 through the map opens the first.
    Rock(7, 1, 1);
    map->MarkObstacle(7, true);
    map->RemoveObject(3);
    EXPECT_EQ(behindRock->reached, 1);
    EXPECT_EQ(behindOther->reached, 0);
    EXPECT_EQ(open->reached, 1);
    EXPECT_EQ(std::vector<int>(finder.Watched().begin(), finder.Watched().end()), (std::vector<int>{4}));

    // Off the list for good: closing and opening its way again calls nothing.
    Rock(8, 7, 2);
    map->MarkObstacle(8, true);
    map->Objects().At(map->Count() - 1)->ClearObstacle();
    EXPECT_EQ(behindRock->reached, 1);
    EXPECT_EQ(open->reached, 1);
}

TEST_F(ReachabilityTest, BuildingsGoneFromTheMapLeaveTheListUnreached)
{
    cObject* barn = Put<cObject>(1, {20, 50}, {5, 5}, "barn");
    RingOpenToTheWest(8, 2);
    Put<Building>(2, {80, 20}, {5, 5}, "sawMill");
    RingOpenToTheWest(8, 6);
    auto* removed = Put<Building>(4, {80, 60}, {5, 5}, "quarry");
    Rock(3, 7, 2);
    Rock(5, 7, 6);
    map->MarkAllObstacles();
    finder.SetBarn(barn);
    finder.Watch(map->FindObjectById(2));
    finder.Watch(removed);
    finder.CheckWatched();
    ASSERT_EQ(finder.Watched().Count(), 2);

    // Building 2 is destroyed outright; building 4 is on its way out when its rock goes.
    map->DeleteObject(2);
    removed->Remove();
    map->RemoveObject(5);
    EXPECT_EQ(removed->reached, 0);
    EXPECT_EQ(finder.Watched().Count(), 0);
}

TEST_F(ReachabilityTest, NothingIsExaminedWithoutABarn)
{
    auto* open = Put<Building>(6, {50, 80}, {5, 5}, "quarry");
    Rock(3, 7, 2);
    map->MarkAllObstacles();
    finder.Watch(open);
    finder.CheckWatched();
    map->RemoveObject(3);
    EXPECT_EQ(open->reached, 0);
    EXPECT_EQ(finder.Watched().Count(), 1);

    // A barn that left the map counts as none.
    cObject* barn = Put<cObject>(1, {20, 50}, {5, 5}, "barn");
    finder.SetBarn(barn);
    map->DeleteObject(1);
    EXPECT_EQ(finder.Barn(), nullptr);
    finder.CheckWatched();
    EXPECT_EQ(open->reached, 0);
}

TEST_F(ReachabilityTest, AfterLoadingTheBarnIsFoundAndTheOtherBuildingsWatched)
{
    RingOpenToTheWest(8, 2);
    auto* shutIn = Put<Building>(2, {80, 20}, {5, 5}, "sawMill");
    auto* open = Put<Building>(4, {50, 80}, {5, 5}, "school");
    cObject* barn = Put<Building>(1, {20, 50}, {5, 5}, "barn");
    // Not a building: never watched, whatever its subType.
    Placed other({90, 80}, {{5, 5}});
    other.object.id = 9;
    other.object.SetType("bonus");
    other.object.SetSubType("sawMill");
    map->AddObject(&other.object);
    other.object.SetFlag(Map::DeleteOnRemove | Map::DestroyOnRemove, false);
    Rock(3, 7, 2);
    map->MarkAllObstacles();

    finder.WatchBuildings(*map);
    EXPECT_EQ(finder.Barn(), barn);
    EXPECT_EQ(static_cast<Building*>(barn)->reached, 0);
    EXPECT_EQ(open->reached, 1);
    EXPECT_EQ(shutIn->reached, 0);
    EXPECT_EQ(std::vector<int>(finder.Watched().begin(), finder.Watched().end()), (std::vector<int>{2}));
    map->DeleteObject(9);
}
