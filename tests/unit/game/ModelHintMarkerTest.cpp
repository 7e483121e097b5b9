// The game model's hints on a small running level: a refused order lights the level's arrow at the
// object that would help, and a fast replay leaves the hint out.

#include "core/events/EventIds.h"
#include "game/GameModel.h"
#include "map/objects/Fire.h"
#include "map/objects/IconObjectHintMarker.h"
#include "unit/map/LevelScenario.h"

#include <gtest/gtest.h>

namespace {

using map_test::As;
using map_test::LevelScenario;

constexpr const char* kMap = "map.ini";

// A camp fire that takes one wood, and a pile of wood that would pay for it.
const char* kLevel = "[Fire]\ntype=fire\nsubType=camp\nx=300\ny=640\nperiod=30000\n0Wood=1\n"
                     "[Wood]\ntype=bonus\nsubType=wood\nx=600\ny=400\nresource=Wood\nresourceValue=5\n";

class ModelHintMarker : public ::testing::Test {
protected:
    ModelHintMarker()
        : level({{kMap, kLevel}}, {})
    {
        marker = As<Icon::cObjectHintMarker>(level.factory->Create("icon", "objectHintMarker"));
        level.map->AddObject(marker);
        fire = level.Load(kMap, "Fire");
        wood = level.Load(kMap, "Wood");
    }

    void Refuse()
    {
        Game::EventRecord missing(Game::EV_REQUIREMENTS_MISSING);
        missing.objectId = fire->id;
        model.OnEvent(missing);
    }

    bool WoodLit() const
    {
        for (const Icon::HintTarget& target : marker->targets) {
            if (target.objectId == wood->id) {
                return !target.timer.IsStopped();
            }
        }
        return false;
    }

    LevelScenario level;
    Game::cGameModel model;
    Icon::cObjectHintMarker* marker = nullptr;
    Map::cObject* fire = nullptr;
    Map::cObject* wood = nullptr;
};

TEST_F(ModelHintMarker, ARefusalForMissingWoodLightsTheArrowAtThePileOnTheThirdTime)
{
    ASSERT_NE(marker, nullptr);
    ASSERT_NE(fire, nullptr);
    ASSERT_NE(wood, nullptr);
    Refuse();
    EXPECT_TRUE(wood->HasFlag(Map::Highlighted));
    ASSERT_EQ(marker->targets.Count(), 1);
    EXPECT_FALSE(WoodLit());
    Refuse();
    EXPECT_FALSE(WoodLit());
    Refuse();
    EXPECT_TRUE(WoodLit());
    EXPECT_EQ(marker->targets[0].position, (IntPoint{600, 400}));
}

TEST_F(ModelHintMarker, AFastReplayLeavesTheHintsOfRefusedOrdersOut)
{
    model.fastPlayback = 1;
    for (int type : {Game::EV_REQUIREMENTS_MISSING, Game::EV_UNREACHABLE, Game::EV_UPGRADE_UNAFFORDABLE}) {
        Game::EventRecord refused(type);
        refused.objectId = fire->id;
        for (int i = 0; i < 3; ++i) {
            model.OnEvent(refused);
        }
    }
    EXPECT_EQ(marker->targets.Count(), 0);
    EXPECT_FALSE(wood->HasFlag(Map::Highlighted));
    model.fastPlayback = 0;
    Refuse();
    EXPECT_EQ(marker->targets.Count(), 1);
}

} // namespace
