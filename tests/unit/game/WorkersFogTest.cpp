// The workers clear the fog around them as they go: every game step each barn worker reveals an
// ellipse of radius 75 around where it stands.

#include "map/Fog.h"
#include "map/Map.h"
#include "map/objects/Person.h"
#include "unit/map/LevelScenario.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using map_test::LevelScenario;

// A level under fog from edge to edge, with two barn workers.
struct FoggedLevel {
    FoggedLevel()
        : level({}, {}, 2)
    {
        fog.InitGrid(1024, 768);
        fog.RevealEllipse(2000, IntPoint{512, 384}, Map::cFog::Cover, 2000);
        Map::Fog = &fog;
    }
    ~FoggedLevel() { Map::Fog = nullptr; }

    // The barn workers in the order they were spawned.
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
    Map::cFog fog;
};

TEST(WorkersFog, EachBarnWorkerClearsTheFogAroundWhereItStands)
{
    FoggedLevel world;
    ASSERT_EQ(world.level.controller->WorkerCount(), 2);
    std::vector<Map::cPerson*> workers = world.Workers();
    ASSERT_EQ(workers.size(), 2u);
    Map::cPerson* first = workers[0];
    Map::cPerson* second = workers[1];
    first->SetPosition(IntPoint{300, 300});
    second->SetPosition(IntPoint{700, 500});
    const IntPoint farAway{500, 100};
    ASSERT_TRUE(world.fog.IsCovered(first->RoundedPosition()));
    ASSERT_TRUE(world.fog.IsCovered(farAway));

    world.level.controller->Update(LevelScenario::kStep);
    struct Probe {
        IntPoint at;
        bool covered;
    };
    const Probe probes[] = {
        {{300, 300}, false},
        {{340, 300}, false}, // well inside the radius of 75
        {{300, 250}, false},
        {{700, 500}, false},
        {{660, 520}, false},
        {{300, 420}, true}, // well outside it
        {{420, 300}, true},
        {{700, 380}, true},
        {farAway, true},
    };
    for (const Probe& probe : probes) {
        EXPECT_EQ(world.fog.IsCovered(probe.at), probe.covered) << probe.at.x << "," << probe.at.y;
    }

    // Where a worker goes next, the fog clears too; what it left stays clear.
    first->SetPosition(IntPoint{500, 100});
    world.level.controller->Update(LevelScenario::kStep);
    EXPECT_FALSE(world.fog.IsCovered(farAway));
    EXPECT_FALSE(world.fog.IsCovered(IntPoint{300, 300}));
}

} // namespace
