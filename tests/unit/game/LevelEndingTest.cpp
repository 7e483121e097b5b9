// The end of a won level over the real buildings and workers of a small running level: idle
// buildings rejoice for good, busy ones are left alone, and in the clothes ending the workers at
// home come out in their new clothes while those outside are called home.

#include "core/events/EventIds.h"
#include "game/AllTaskCompletedController.h"
#include "map/Building.h"
#include "map/ObjectClass.h"
#include "map/objects/Person.h"
#include "unit/map/LevelScenario.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using map_test::LevelScenario;

constexpr const char* kMap = "map.ini";

// Three plain buildings: one to stand idle, one broken and one already rejoicing.
const char* kLevel = "[Idle]\ntype=building\nsubType=quarry\nx=300\ny=300\nsupportY=40\n"
                     "[Broken]\ntype=building\nsubType=quarry\nx=500\ny=300\nsupportY=40\nstate=4\n"
                     "[Busy]\ntype=building\nsubType=quarry\nx=700\ny=300\nsupportY=40\n";

struct EndingLevel {
    explicit EndingLevel(int workers)
        : level({{kMap, kLevel},
                    {"data/person/persons.ini",
                        "[Worker1]\ntype=person\nsubType=worker\n"
                        "[Worker2]\ntype=person\nsubType=worker\n"}},
            {Game::EV_WORKER_RETURNING}, workers)
    {
        // The building part alone: a quarry's production would keep it from being idle.
        Map::RegisterObjectClass<Map::cBuilding>(Map::ObjectClass::ResourceBuilding);
        for (const char* section : {"Idle", "Broken", "Busy"}) {
            buildings.push_back(dynamic_cast<Map::cBuilding*>(level.Load(kMap, section)));
        }
    }

    std::vector<Map::cPerson*> Workers()
    {
        std::vector<Map::cPerson*> workers;
        Map::ObjectIterator it;
        it.Init("person", nullptr);
        while (Map::cObject* object = it.Next()) {
            if (auto* person = dynamic_cast<Map::cPerson*>(object)) {
                workers.push_back(person);
            }
        }
        return workers;
    }

    LevelScenario level;
    std::vector<Map::cBuilding*> buildings;
    Game::cAllTaskCompletedController controller;
};

bool RejoicesForGood(const Map::cBuilding& building)
{
    return !building.workerJoyScript.clock.IsStopped()
        && building.workerJoyScript.clock.period == Game::cAllTaskCompletedController::kJoyMs
        && building.levelEndJoy == 1;
}

TEST(LevelEnding, IdleBuildingsRejoiceForGoodOnceAllTasksAreDone)
{
    EndingLevel world(0);
    for (Map::cBuilding* building : world.buildings) {
        ASSERT_NE(building, nullptr);
    }
    Map::cBuilding& idle = *world.buildings[0];
    Map::cBuilding& broken = *world.buildings[1];
    Map::cBuilding& busy = *world.buildings[2];
    ASSERT_EQ(broken.state, Map::BuildingBroken);
    busy.PlayJoy(2000, false);

    // Before the level is won nothing rejoices.
    world.controller.Update(LevelScenario::kStep);
    EXPECT_FALSE(RejoicesForGood(idle));

    world.controller.OnEvent(Game::EventRecord(Game::EV_ALL_TASKS_COMPLETED));
    world.controller.Update(LevelScenario::kStep);
    EXPECT_TRUE(RejoicesForGood(idle));
    EXPECT_TRUE(broken.workerJoyScript.clock.IsStopped());
    EXPECT_EQ(busy.workerJoyScript.clock.period, 2000);
    EXPECT_EQ(busy.levelEndJoy, 0);
}

TEST(LevelEnding, AVehicleEndingLeavesTheBuildingsAlone)
{
    EndingLevel world(0);
    Map::cBuilding& idle = *world.buildings[0];
    world.controller.OnEvent(Game::EventRecord(Game::EV_BALOON_DEPARTED));
    world.controller.OnEvent(Game::EventRecord(Game::EV_ALL_TASKS_COMPLETED));
    world.controller.Update(LevelScenario::kStep);
    EXPECT_FALSE(RejoicesForGood(idle));
}

TEST(LevelEnding, ClothesEndingDressesTheWorkersAtHomeAndCallsTheOthersHome)
{
    EndingLevel world(2);
    std::vector<Map::cPerson*> workers = world.Workers();
    ASSERT_EQ(workers.size(), 2u);
    Map::cPerson& atHome = *workers[0];
    Map::cPerson& outside = *workers[1];
    ASSERT_EQ(atHome.state, Map::PersonIdle);
    ASSERT_NE(atHome.inBarn, 0);
    outside.inBarn = 0;
    outside.SetHidden(false);
    outside.SetPosition(IntPoint{400, 450});
    ASSERT_EQ(outside.state, Map::PersonIdle);

    world.controller.clothesEnding = 1;
    world.controller.OnEvent(Game::EventRecord(Game::EV_ALL_TASKS_COMPLETED));
    EXPECT_FALSE(world.controller.IsReady());
    world.controller.Update(LevelScenario::kStep);

    // The worker at home walks out of the barn, shown.
    EXPECT_EQ(atHome.state, Map::PersonWalking);
    EXPECT_FALSE(atHome.HasFlag(Map::Hidden));
    // The one outside walks home with "move", not to be sent elsewhere on the way.
    EXPECT_EQ(outside.state, Map::PersonWalkingHome);
    EXPECT_EQ(outside.animSet, 2);
    EXPECT_EQ(outside.freeOnWayHome, 0);
    ASSERT_EQ(world.level.CountOf(Game::EV_WORKER_RETURNING), 1);
    EXPECT_EQ(world.level.Find(Game::EV_WORKER_RETURNING)->objectId, outside.id);
    // The idle building rejoices here too.
    EXPECT_TRUE(RejoicesForGood(*world.buildings[0]));

    // The ending waits for its 20 s unless every worker celebrates first.
    for (int ms = LevelScenario::kStep; ms < 20000; ms += LevelScenario::kStep) {
        EXPECT_FALSE(world.controller.IsReady()) << ms;
        if (world.controller.IsReady()) {
            break;
        }
        world.controller.Update(LevelScenario::kStep);
    }
    world.controller.Update(LevelScenario::kStep);
    EXPECT_TRUE(world.controller.IsReady());
}

} // namespace
