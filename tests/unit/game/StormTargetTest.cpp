// Which building a storm strikes: one that breaks, that the workers can reach, that fog does not
// hide and that the level can repair with what it produces, on a small running level.

#include "game/ThunderController.h"
#include "map/Fog.h"
#include "map/objects/ResourceBuilding.h"
#include "unit/map/LevelScenario.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using map_test::LevelScenario;

constexpr const char* kMap = "map.ini";

// A sawMill making Wood, a waterTower making Water and a cottonFarm, all breakable and standing.
const char* kLevel = "[Mill]\ntype=building\nsubType=sawMill\nx=300\ny=300\nsupportY=40\nresource=Wood\n"
                     "resourceValue=1\nresourcePeriod=100000\nisBreak=1\n"
                     "[Tower]\ntype=building\nsubType=waterTower\nx=700\ny=300\nsupportY=40\nresource=Water\n"
                     "resourceValue=1\nresourcePeriod=100000\nisBreak=1\n"
                     "[Farm]\ntype=building\nsubType=cottonFarm\nx=500\ny=200\nsupportY=40\nresource=Cotton\n"
                     "resourceValue=1\nresourcePeriod=100000\nisBreak=1\n";

constexpr const char* kSections[] = {"Mill", "Tower", "Farm"};

struct StormLevel {
    StormLevel()
        : level({{kMap, kLevel}}, {}, 1)
    {
        fog.InitGrid(1024, 768);
        fog.RevealEllipse(2000, IntPoint{512, 384}, Map::cFog::Reveal, 2000);
        Map::Fog = &fog;
        for (const char* section : kSections) {
            ids.push_back(level.Load(kMap, section)->id);
        }
    }
    ~StormLevel() { Map::Fog = nullptr; }

    int IdOf(const std::string& section) const
    {
        for (int i = 0; i < 3; ++i) {
            if (section == kSections[i]) {
                return ids[i];
            }
        }
        return -1;
    }
    void Cover(const std::string& section)
    {
        Map::cObject* object = level.map->FindObjectById(IdOf(section));
        fog.RevealEllipse(60, object->RoundedPosition(), Map::cFog::Cover, 60);
        ASSERT_TRUE(fog.IsCovered(object->RoundedPosition()));
    }

    LevelScenario level;
    Map::cFog fog;
    std::vector<int> ids;
    Game::cThunderController storms;
};

TEST(StormTarget, OnlyABuildingTheLevelCanRepairIsStruckAndItsKindDecidesTheFire)
{
    struct Row {
        const char* covered; // "" for none
        std::vector<std::string> struck;
        const char* target; // "" for no target
        bool burn;
    };
    const Row rows[] = {
        // The only Water source hidden: no Water, so the sawMill (put out with Water) is spared;
        // the farm breaks, as a building fixed with Wood alone does.
        {"Tower", {}, "Farm", false},
        // The only Wood source hidden: no water tower is struck; the farm burns (Water is there).
        {"Mill", {}, "Farm", true},
        // A building already struck in this storm is not struck again.
        {"", {"Farm", "Tower"}, "Mill", true},
        {"", {"Farm", "Mill"}, "Tower", false},
        {"", {"Farm", "Mill", "Tower"}, "", false},
        // Hidden by fog itself, and the rest struck.
        {"Tower", {"Farm"}, "", false},
    };
    for (const Row& row : rows) {
        StormLevel world;
        if (*row.covered) {
            world.Cover(row.covered);
        }
        for (const std::string& section : row.struck) {
            world.storms.struck.PushBack(world.IdOf(section));
        }
        IntPoint at{-1, -1};
        bool burn = !row.burn;
        int target = world.storms.PickTarget(&at, &burn);
        SCOPED_TRACE(std::string("covered ") + row.covered + ", target " + row.target);
        if (!*row.target) {
            EXPECT_EQ(target, -1);
            continue;
        }
        ASSERT_EQ(target, world.IdOf(row.target));
        EXPECT_EQ(at, world.level.map->FindObjectById(target)->RoundedPosition());
        EXPECT_EQ(burn, row.burn);
    }
}

TEST(StormTarget, ABuildingThatCannotBreakIsNeverATarget)
{
    StormLevel world;
    for (int id : world.ids) {
        auto* building = dynamic_cast<Map::cBuilding*>(world.level.map->FindObjectById(id));
        ASSERT_NE(building, nullptr);
        // Broken already (no longer breakable), or not breakable at all.
        if (building->subTypeKey == NameKeyOf("sawMill")) {
            building->Strike(false);
        } else {
            building->isBreak = 0;
        }
    }
    IntPoint at;
    bool burn = false;
    EXPECT_EQ(world.storms.PickTarget(&at, &burn), -1);
}

TEST(StormTarget, WithoutTheFogLayerNothingIsStruck)
{
    StormLevel world;
    Map::Fog = nullptr;
    IntPoint at;
    bool burn = false;
    EXPECT_EQ(world.storms.PickTarget(&at, &burn), -1);
}

} // namespace
