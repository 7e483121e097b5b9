// A building's life on a small running level with real workers: a frozen building warmed and its
// joy, and a sawMill whose production a harvest, a cancelled harvest, a break or a fire stop and
// whose repair lets it go on.

#include "core/events/EventIds.h"
#include "map/Building.h"
#include "map/ObjectClass.h"
#include "map/objects/ResourceBuilding.h"
#include "unit/map/LevelScenario.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using map_test::As;
using map_test::LevelScenario;

constexpr const char* kMap = "map.ini";

int Steps(int ms)
{
    return ms / LevelScenario::kStep;
}

// Steps until the building is in the state; the steps taken, -1 at the limit.
int StepUntilState(LevelScenario& level, const Map::cBuilding& building, int state, int limit)
{
    for (int step = 1; step <= limit; ++step) {
        level.Step();
        if (building.state == state) {
            return step;
        }
    }
    return -1;
}

// ---- frozen ---------------------------------------------------------------------------------

// A building placed frozen whose warming costs 1 Wood and takes 500 ms; its area is fogged.
const char* kFrozen = "[Hut]\ntype=building\nsubType=quarry\nx=500\ny=400\nsupportY=40\nstate=8\n"
                      "Person_Warm_Time=500\nPerson_Warm_Time_Wood=1\nisFogArea=1\nfogAreaRadius=90\n"
                      "fogAreaRadius2=70\n";

class FrozenBuilding : public ::testing::Test {
protected:
    FrozenBuilding()
        : level({{kMap, kFrozen}}, {Game::EV_BUILDING_WARMED, Game::EV_FOG_REVEAL}, 1)
    {
        // The building part alone: the quarry's own production is not under test.
        Map::RegisterObjectClass<Map::cBuilding>(Map::ObjectClass::ResourceBuilding);
        hut = As<Map::cBuilding>(level.Load(kMap, "Hut"));
    }

    LevelScenario level;
    Map::cBuilding* hut = nullptr;
};

TEST_F(FrozenBuilding, WarmingWithoutTheCostIsRefused)
{
    ASSERT_NE(hut, nullptr);
    EXPECT_EQ(hut->state, Map::BuildingFrozen);
    EXPECT_STREQ(hut->GetStateHintKey(), "#OBJECT_HINT_FROZEN");
    EXPECT_EQ(hut->GetOperationStatus(), Map::kOperationLacking);
    EXPECT_FALSE(level.Order(hut));
    EXPECT_EQ(hut->state, Map::BuildingFrozen);
}

TEST_F(FrozenBuilding, AWorkerWarmsItThenItsJoyPlaysAndItStands)
{
    ASSERT_NE(hut, nullptr);
    level.Store().Add(Game::RES_WOOD, 3, false, IntPoint{});
    EXPECT_EQ(hut->GetOperationStatus(), Map::kOperationReady);
    ASSERT_TRUE(level.Order(hut));
    EXPECT_EQ(level.Store().Amount(Game::RES_WOOD), 2);
    // Walk out "move", work "pick", walk back "move".
    EXPECT_EQ(hut->operation.walkAnimation, 2);
    EXPECT_EQ(hut->operation.workAnimation, 10);
    EXPECT_EQ(hut->operation.returnAnimation, 2);

    // Frozen until the worker is there, then warming with its progress shown.
    ASSERT_GT(StepUntilState(level, *hut, Map::BuildingWarming, 2000), 0);
    EXPECT_STREQ(hut->GetOperationHintKey(), "#OBJECT_HINT_WARMING");
    bool show = false;
    float ratio = -1.0f;
    bool flag = true;
    hut->GetProgress(show, ratio, flag);
    EXPECT_TRUE(show);
    EXPECT_FALSE(flag);
    EXPECT_EQ(level.CountOf(Game::EV_BUILDING_WARMED), 0);

    // The warm time, then the warm joy: the area revealed and the warming told where.
    int warmed = StepUntilState(level, *hut, Map::BuildingWarmJoy, 1000);
    EXPECT_NEAR(warmed, Steps(500), 1);
    ASSERT_EQ(level.CountOf(Game::EV_BUILDING_WARMED), 1);
    const Game::EventRecord* told = level.Find(Game::EV_BUILDING_WARMED);
    EXPECT_EQ(told->x, 500);
    EXPECT_EQ(told->y, 400);
    const Game::EventRecord* reveal = level.Find(Game::EV_FOG_REVEAL);
    ASSERT_NE(reveal, nullptr);
    EXPECT_EQ(reveal->objectId, hut->id);
    EXPECT_STREQ(hut->GetStateHintKey(), "");

    // The joy plays 2000 ms, then the building stands.
    int joy = StepUntilState(level, *hut, Map::BuildingNormal, 1000);
    EXPECT_NEAR(joy, Steps(2000), 1);
    EXPECT_EQ(level.CountOf(Game::EV_BUILDING_WARMED), 1);
    EXPECT_FALSE(level.Order(hut));
}

// ---- production paused and resumed ------------------------------------------------------------

// A standing sawMill: a product of 3 Wood every second, harvested after 1.5 s of production for
// 1 Water; repaired for 1 Wood and put out for 1 Water, each in 500 ms.
const char* kMill = "[Mill]\ntype=building\nsubType=sawMill\nx=500\ny=400\nsupportY=40\nresource=Wood\n"
                    "resourceValue=3\nresourcePeriod=1000\nresourcePeriod2=1500\nresourceDeltaX=60\n"
                    "resourceDeltaY=40\nPerson_Get_Resource_Time=500\nPerson_Get_Resource_Time_Water=1\n"
                    "Person_Repair_Time=500\nPerson_Repair_Time_Wood=1\nPerson_PutOutFire_Time=500\n"
                    "Person_PutOutFire_Time_Water=1\nisBreak=1\n";
const char* kBonuses = "[Wood]\ntype=bonus\nsubType=wood\nresource=Wood\nresourceValue=1\n"
                       "Person_Get_Resource_Time=500\n";

class MillLevel : public ::testing::Test {
protected:
    MillLevel()
        : level(map_test::WithBonuses(kMap, kMill, kBonuses),
            {Game::EV_OBJECT_ADDED, Game::EV_HARVEST_READY, Game::EV_HARVESTED, Game::EV_BUILDING_BROKEN}, 1)
    {
        mill = As<Map::cResourceBuilding>(level.Load(kMap, "Mill"));
    }

    // The product collected as a worker would, so that the next period begins.
    void CollectProduct()
    {
        if (mill->product == -1) {
            return;
        }
        Game::EventRecord collected(Game::EV_BONUS_RESOURCE);
        collected.objectId = mill->product;
        level.map->FindObjectById(mill->product)->Remove();
        level.bus.Post(collected);
    }

    // Steps, collecting every product at once, until the mill is in the production state.
    int StepUntilProduction(int productionState, int limit)
    {
        for (int step = 1; step <= limit; ++step) {
            level.Step();
            CollectProduct();
            if (mill->productionState == productionState) {
                return step;
            }
        }
        return -1;
    }

    LevelScenario level;
    Map::cResourceBuilding* mill = nullptr;
};

TEST_F(MillLevel, CancelledHarvestReturnsToHarvestReadyAndCanBeOrderedAgain)
{
    ASSERT_NE(mill, nullptr);
    level.Store().Add(Game::RES_WATER, 2, false, IntPoint{});
    ASSERT_GT(StepUntilProduction(Map::HarvestReady, 400), 0);
    EXPECT_EQ(level.CountOf(Game::EV_HARVEST_READY), 1);
    EXPECT_TRUE(mill->NeedsWorkerFromBarn());
    ASSERT_TRUE(level.Order(mill));
    EXPECT_EQ(mill->productionState, Map::HarvestOrdered);
    EXPECT_EQ(level.Store().Amount(Game::RES_WATER), 1);

    mill->CancelOperation();
    EXPECT_EQ(mill->productionState, Map::HarvestReady);
    // Nothing is produced while it waits for its harvest.
    int added = level.CountOf(Game::EV_OBJECT_ADDED);
    for (int i = 0; i < Steps(3000); ++i) {
        level.Step();
    }
    EXPECT_EQ(mill->productionState, Map::HarvestReady);
    EXPECT_EQ(level.CountOf(Game::EV_OBJECT_ADDED), added);
    EXPECT_EQ(level.CountOf(Game::EV_HARVESTED), 0);

    // Ordered again, the harvest is carried out and production goes on.
    ASSERT_TRUE(level.Order(mill));
    EXPECT_EQ(mill->productionState, Map::HarvestOrdered);
    ASSERT_GT(level.StepUntil(Game::EV_HARVESTED, 2000), 0);
    EXPECT_EQ(mill->productionState, Map::Producing);
}

// A strike breaks the mill or sets it on fire; either stops its production until a worker has
// repaired it or put the fire out.
class StruckMill : public MillLevel, public ::testing::WithParamInterface<bool> { };

TEST_P(StruckMill, StopsProducingUntilMendedAndThenGoesOn)
{
    const bool burn = GetParam();
    ASSERT_NE(mill, nullptr);
    level.Store().Add(Game::RES_WOOD, 1, false, IntPoint{});
    level.Store().Add(Game::RES_WATER, 1, false, IntPoint{});
    // Half a period into production, the strike.
    for (int i = 0; i < Steps(500); ++i) {
        level.Step();
    }
    ASSERT_EQ(mill->product, -1);
    mill->Strike(burn);
    ASSERT_EQ(mill->state, burn ? Map::BuildingBurning : Map::BuildingBroken);
    int added = level.CountOf(Game::EV_OBJECT_ADDED);
    for (int i = 0; i < Steps(3000); ++i) {
        level.Step();
    }
    EXPECT_EQ(level.CountOf(Game::EV_OBJECT_ADDED), added);
    EXPECT_EQ(mill->product, -1);

    // Mended by a worker, it stands again and a product follows within a period.
    ASSERT_TRUE(level.Order(mill));
    ASSERT_GT(StepUntilState(level, *mill, Map::BuildingNormal, 2000), 0);
    EXPECT_GT(level.StepUntilNext(Game::EV_OBJECT_ADDED, Steps(1000) + 1), 0);
    EXPECT_NE(mill->product, -1);
}

INSTANTIATE_TEST_SUITE_P(BrokenOrBurning, StruckMill, ::testing::Bool());

} // namespace
