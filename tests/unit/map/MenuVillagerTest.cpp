// The main menu's villagers on a small map with menu buildings: how long they stand about, and
// what they do when a decision falls on the building they stand at or on none at all.

#include "core/util/Random.h"
#include "map/objects/BuildingForMenuMap.h"
#include "map/objects/PersonForMenuMap.h"
#include "unit/map/LevelScenario.h"

#include <gtest/gtest.h>

namespace {

using map_test::As;
using map_test::LevelScenario;

constexpr const char* kMap = "map.ini";

// The first seed from which the generator's next output is the one asked for.
int32_t SeedGiving(int output)
{
    // The search moves RandomSeed itself and leaves it one draw past the match, so callers assign
    // the returned seed again before the draw they want to steer. There is no upper bound: ask
    // only for an output the generator can give, or the search does not end properly.
    for (int32_t seed = 0;; ++seed) {
        RandomSeed = seed;
        if (RandomNext() == output) {
            return seed;
        }
    }
}

// The first seed from which the next output divided into thirds gives the choice.
int32_t SeedChoosing(int choice)
{
    // 10923 splits the outputs 0..32767 into thirds: up to 10922 gives 0, from 10923 gives 1 and
    // from 21846 gives 2.
    for (int32_t seed = 0;; ++seed) {
        RandomSeed = seed;
        if (RandomNext() / 10923 == choice) {
            return seed;
        }
    }
}

TEST(MenuVillager, StandsAboutTwoToFifteenSeconds)
{
    struct Case {
        int output;
        int delay;
    };
    // round(output / 32767 x 13000) + 2000.
    const Case cases[] = {{0, 2000}, {32767, 15000}, {16384, 8500}, {1, 2000}, {3, 2001}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.output);
        RandomSeed = SeedGiving(c.output);
        EXPECT_EQ(Map::cPersonForMenuMap::DrawDecisionDelay(), c.delay);
    }
}

// House and villager stand 200 px apart at the same height, a straight walk with nothing between
// them.
const char* kMenuMap = "[House]\ntype=menuBuilding\nsubType=barn\nx=500\ny=400\n"
                       "[Villager]\ntype=menuPerson\nsubType=villager\nx=300\ny=400\n";

TEST(MenuVillager, WithoutAnIdleBuildingStandsAboutAgainAtEveryDecision)
{
    LevelScenario level({{kMap, "[Villager]\ntype=menuPerson\nsubType=villager\nx=300\ny=400\n"}}, {}, 0);
    auto* villager = As<Map::cPersonForMenuMap>(level.Load(kMap, "Villager"));
    ASSERT_NE(villager, nullptr);
    villager->Attach(level.map.get(), &level.finder);
    for (int decision = 0; decision < 3; ++decision) {
        // The period is read anew on each round, because every decision draws the next delay.
        // Stepping until that much time has passed brings the decision about.
        int delay = villager->decision.period;
        EXPECT_GE(delay, 2000);
        EXPECT_LE(delay, 15000);
        for (int ms = 0; ms < delay; ms += LevelScenario::kStep) {
            level.Step();
        }
        EXPECT_EQ(villager->action, Map::cPersonForMenuMap::ActionIdle);
        EXPECT_FALSE(villager->IsWalking());
        EXPECT_FALSE(villager->HasFlag(Map::Hidden));
        EXPECT_FALSE(villager->decision.IsStopped());
    }
}

TEST(MenuVillager, AtItsBuildingHidesMakesItWorkOrStandsAbout)
{
    struct Case {
        int choice;
        bool hidden;
        bool working;
    };
    // Choice 1 hides the villager and leaves the building idle, 2 hides it and starts the work, 0
    // does neither.
    const Case cases[] = {{1, true, false}, {2, true, true}, {0, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.choice);
        LevelScenario level({{kMap, kMenuMap}}, {}, 0);
        auto* house = As<Map::cBuildingForMenuMap>(level.Load(kMap, "House"));
        auto* villager = As<Map::cPersonForMenuMap>(level.Load(kMap, "Villager"));
        ASSERT_NE(house, nullptr);
        ASSERT_NE(villager, nullptr);
        villager->Attach(level.map.get(), &level.finder);
        // It went there last; the decision falls now.
        villager->targetId = house->id;
        villager->decision.period = LevelScenario::kStep;
        RestartTimer(villager->decision);
        // Seeding comes last, right before Update, so that no other draw uses up the output meant
        // for the choice.
        RandomSeed = SeedChoosing(c.choice);
        villager->Update(LevelScenario::kStep);
        EXPECT_EQ(villager->action, c.choice);
        EXPECT_FALSE(villager->IsWalking());
        EXPECT_EQ(villager->HasFlag(Map::Hidden), c.hidden);
        EXPECT_EQ(!house->IsWorkStopped(), c.working);
        if (c.working) {
            EXPECT_GE(house->workerOperationScript.clock.period, 10000);
            EXPECT_LE(house->workerOperationScript.clock.period, 15000);
        }
        // Whatever it did, it decides again 2 to 15 seconds later.
        EXPECT_GE(villager->decision.period, 2000);
        EXPECT_LE(villager->decision.period, 15000);
    }
}

TEST(MenuVillager, WalksToAnotherIdleBuildingAndWorksThereAtTheEnd)
{
    LevelScenario level({{kMap, kMenuMap}}, {}, 0);
    auto* house = As<Map::cBuildingForMenuMap>(level.Load(kMap, "House"));
    auto* villager = As<Map::cPersonForMenuMap>(level.Load(kMap, "Villager"));
    ASSERT_NE(house, nullptr);
    ASSERT_NE(villager, nullptr);
    villager->Attach(level.map.get(), &level.finder);
    villager->decision.period = LevelScenario::kStep;
    RestartTimer(villager->decision);
    // The same choice of 2, but the house is not yet its target, so the villager has to walk there
    // first. The work and the hiding are checked after its arrival.
    RandomSeed = SeedChoosing(2);
    villager->Update(LevelScenario::kStep);
    ASSERT_TRUE(villager->IsWalking());
    EXPECT_EQ(villager->targetId, house->id);
    EXPECT_EQ(villager->walkStarted, 1);
    // 200 px at the worker's 0.245 px/ms.
    for (int i = 0; i < 100 && villager->IsWalking(); ++i) {
        level.Step();
    }
    EXPECT_FALSE(villager->IsWalking());
    EXPECT_EQ(villager->walkStarted, 0);
    EXPECT_FALSE(house->IsWorkStopped());
    EXPECT_TRUE(villager->HasFlag(Map::Hidden));
}

TEST(MenuVillager, AnInactiveVillagerDoesNothing)
{
    LevelScenario level({{kMap, kMenuMap}}, {}, 0);
    ASSERT_NE(level.Load(kMap, "House"), nullptr);
    auto* villager = As<Map::cPersonForMenuMap>(level.Load(kMap, "Villager"));
    ASSERT_NE(villager, nullptr);
    villager->Attach(level.map.get(), &level.finder);
    villager->SetInactive(true);
    // Both values are taken after loading and attaching, which may change them. An unchanged seed
    // shows that no decision was drawn, an unchanged timer value that the time to the next one
    // stands still.
    int32_t seed = RandomSeed;
    int left = villager->decision.value;
    for (int i = 0; i < 700; ++i) {
        villager->Update(LevelScenario::kStep);
    }
    EXPECT_EQ(RandomSeed, seed);
    EXPECT_EQ(villager->decision.value, left);
}

} // namespace
