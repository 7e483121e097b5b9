/*
 * Compares the level path builders with literal paths and checks the order and number of random
 * draws in ShuffleIds. The shuffle tests share the global RandomSeed with the code they call, so
 * they set it before the call and read it afterwards to see how far the sequence moved.
 */
#include "game/LevelPaths.h"
#include "core/util/Random.h"
#include "core/util/ShuffleIds.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct PathRow {
    int level;
    std::string testIni;
    std::string mapBin;
    std::string mapIni;
    std::string balance;
    std::string tasks;
    std::string sounds;
};

TEST(LevelPaths, FolderByLevelNumberButSoundsAlwaysFromData)
{
    const PathRow rows[] = {
        {1, "data/maps/1/test.ini", "data/maps/1/map.bin", "data/maps/1/map.ini", "data/maps/1/balance.ini",
            "data/maps/1/task.ini", "data/maps/1/sounds.ini"},
        {99, "data/maps/99/test.ini", "data/maps/99/map.bin", "data/maps/99/map.ini",
            "data/maps/99/balance.ini", "data/maps/99/task.ini", "data/maps/99/sounds.ini"},
        {100, "dataTest/maps/100/test.ini", "dataTest/maps/100/map.bin", "dataTest/maps/100/map.ini",
            "dataTest/maps/100/balance.ini", "dataTest/maps/100/task.ini", "data/maps/100/sounds.ini"},
        {123, "dataTest/maps/123/test.ini", "dataTest/maps/123/map.bin", "dataTest/maps/123/map.ini",
            "dataTest/maps/123/balance.ini", "dataTest/maps/123/task.ini", "data/maps/123/sounds.ini"},
    };
    // Levels 99 and 100 stand on either side of the change of folder: 99 reads from data/maps, 100
    // from dataTest/maps.
    for (const PathRow& row : rows) {
        SCOPED_TRACE(row.level);
        EXPECT_EQ(Game::GetLevelTestIniPath(row.level), row.testIni);
        EXPECT_EQ(Game::GetLevelMapPath(row.level, true), row.mapBin);
        EXPECT_EQ(Game::GetLevelMapPath(row.level, false), row.mapIni);
        EXPECT_EQ(Game::GetLevelBalancePath(row.level), row.balance);
        EXPECT_EQ(Game::GetLevelTaskPath(row.level), row.tasks);
        EXPECT_EQ(Game::GetLevelSoundsPath(row.level), row.sounds);
    }
}

TEST(LevelPaths, EachOperationKeepsItsOwnBuffer)
{
    const char* balance = Game::GetLevelBalancePath(7);
    // The first pointer is still held here, so a buffer shared by both operations would turn
    // balance into the task path of level 8.
    const char* tasks = Game::GetLevelTaskPath(8);
    EXPECT_STREQ(balance, "data/maps/7/balance.ini");
    EXPECT_STREQ(tasks, "data/maps/8/task.ini");
}

TEST(ShuffleIds, SwapsEachPlaceWithADrawnOneInOrder)
{
    // Seed 12345 gives the outputs 7584, 19164, 25795, 22125, 5828: j = 5 x output / 32768 is
    // 1, 2, 3, 3, 0.
    RandomSeed = 12345;
    int32_t ids[] = {10, 20, 30, 40, 50};
    // The places go 20 10 30 40 50, then 20 30 10 40 50, then 20 30 40 10 50; place 3 swaps with
    // itself, and place 4 with place 0 gives 50 30 40 10 20.
    Game::ShuffleIds(ids, 5);
    const int32_t expected[] = {50, 30, 40, 10, 20};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(ids[i], expected[i]) << i;
    }
    // Exactly one draw per id.
    int32_t after = RandomSeed;
    RandomSeed = 12345;
    for (int i = 0; i < 5; ++i) {
        RandomNext();
    }
    EXPECT_EQ(RandomSeed, after);
}

TEST(ShuffleIds, NoIdsNoDraw)
{
    RandomSeed = 77;
    // A null array with a count and a real array with a count of 0 both have to return before the
    // first draw.
    Game::ShuffleIds(nullptr, 3);
    int32_t one[] = {5};
    Game::ShuffleIds(one, 0);
    EXPECT_EQ(RandomSeed, 77);
}

} // namespace
