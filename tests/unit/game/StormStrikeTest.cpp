// The storms' strikes over the real factory and level map: the strike objects come from
// "data/fx/fx.ini", fall on their target and the storm controller breaks or burns the building
// on their hit.

#include "../map/LevelScenario.h"

#include "core/events/EventIds.h"
#include "game/ThunderController.h"
#include "map/Building.h"
#include "map/objects/KindQueries.h"
#include "map/objects/fx/Meteor.h"
#include "map/objects/fx/Thunder.h"

#include <gtest/gtest.h>

namespace {

const char* const kStrikes
    = "[Thunder]\ntype=thunder\nsubType=bolt\n\n[Meteor]\ntype=meteor\nsubType=stone\nvel=12\n";
// The mill starts whole and breakable, which the test asserts before the strike. Its y of 400 also
// sets how long a bolt falls.
const char* const kMill = "[Mill]\ntype=building\nsubType=sawMill\nx=600\ny=400\nisBreak=1\nstate=0\n";

// One strike: which kind is launched and whether it burns, the event expected at launch, the one
// expected on the hit, and the building's state after it.
struct Row {
    bool meteor;
    bool burn;
    int strikeEvent;
    int hitEvent;
    int state;
};

TEST(StormStrikes, AStrikeMadeFromTheFxFileBreaksOrBurnsItsTarget)
{
    const Row rows[] = {
        {false, false, Game::EV_LIGHTNING, Game::EV_LIGHTNING_HIT, Map::BuildingBroken},
        {false, true, Game::EV_LIGHTNING, Game::EV_LIGHTNING_HIT, Map::BuildingBurning},
        {true, true, Game::EV_METEOR_FALLING, Game::EV_METEOR_HIT, Map::BuildingBurning},
    };
    for (const Row& row : rows) {
        map_test::LevelScenario level({{"data/fx/fx.ini", kStrikes}, {"map.ini", kMill}},
            {Game::EV_LIGHTNING, Game::EV_LIGHTNING_HIT, Game::EV_METEOR_FALLING, Game::EV_METEOR_HIT});
        Game::cThunderController storms;
        // The controller hears only the two hits, so a launch alone must leave the building as it
        // was.
        level.bus.Subscribe(Game::EV_LIGHTNING_HIT, &storms);
        level.bus.Subscribe(Game::EV_METEOR_HIT, &storms);
        Map::cBuilding* mill = Map::AsBuilding(level.Load("map.ini", "Mill"));
        ASSERT_NE(mill, nullptr);
        ASSERT_TRUE(mill->CanBreak());
        const int before = level.map->Count();

        Map::LaunchStrike(*level.map, row.meteor, mill->RoundedPosition(), mill->id, row.burn);
        ASSERT_EQ(level.map->Count(), before + 1);
        // A new strike is appended, so it is the last object on the map.
        Map::cObject* strike = level.map->At(level.map->Count() - 1);
        if (row.meteor) {
            EXPECT_NE(dynamic_cast<Fx::cMeteor*>(strike), nullptr);
        } else {
            EXPECT_NE(dynamic_cast<Fx::cThunder*>(strike), nullptr);
        }
        // The launch event has been posted by the time LaunchStrike returns, before a single step,
        // and the mill is still unharmed.
        ASSERT_EQ(level.CountOf(row.strikeEvent), 1);
        EXPECT_EQ(level.Find(row.strikeEvent)->objectId, mill->id);
        EXPECT_EQ(mill->state, Map::BuildingNormal);

        // A bolt at y = 400 falls round(400 / 768 x 500) = 260 ms and stays 250 ms more.
        const int steps = level.StepUntil(row.hitEvent, 200);
        ASSERT_GT(steps, 0);
        if (!row.meteor) {
            // Time moves in whole steps, so the end at 260 + 250 = 510 ms is seen at the step that
            // ends at 525 ms. A meteor's time is not fixed here, only that it hits within the step
            // limit.
            EXPECT_EQ(steps * map_test::LevelScenario::kStep, 525);
        }
        EXPECT_EQ(level.Find(row.hitEvent)->objectId, mill->id);
        EXPECT_EQ(level.Find(row.hitEvent)->valueA, row.burn ? 1 : 0);
        EXPECT_EQ(mill->state, row.state);
        // The strike has left the map.
        level.Step();
        EXPECT_EQ(level.map->Count(), before);
        // The controller is declared after the level and so is destroyed first; it must leave the
        // bus before that, or the bus would keep a dangling pointer.
        level.bus.UnsubscribeEverywhere(&storms);
    }
}

} // namespace
