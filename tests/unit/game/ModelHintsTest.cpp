// The game model's hints over the real map objects of a small running level: which sources of a
// missing resource light up, which shortages are told, and which harvest option and altar are
// pointed at.

#include "core/events/EventIds.h"
#include "game/GameModel.h"
#include "gamedata/LevelBalance.h"
#include "map/Building.h"
#include "map/Fog.h"
#include "map/objects/AltarWell.h"
#include "map/objects/Bonus.h"
#include "unit/map/LevelScenario.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using map_test::LevelScenario;

// These tests hand one event at a time to a game model and then read back which map objects carry
// the Highlighted flag and which resource shortages were announced. Each case builds its own
// HintLevel, which loads every section below into a small level, so flags and events from one case
// cannot leak into the next. Ask passes the event straight to the model. Highlighted and Shortages
// then turn the outcome into section names and resource kinds that can be compared. Stock, costs,
// fog or object state must be set before Ask, because the results are read right after it.
constexpr const char* kMap = "map.ini";

// Wood has three kinds of source here (a bonus, a producer and a changer), Water and Stone have
// one producer each, and nothing yields Cotton. The expected sets in the tests follow from this,
// so adding a source changes them.
const char* kLevel = "[WoodBonus]\ntype=bonus\nsubType=wood\nx=200\ny=300\nresource=Wood\nresourceValue=1\n"
                     "[Mill]\ntype=building\nsubType=sawMill\nx=400\ny=300\nsupportY=40\nresource=Wood\n"
                     "resourceValue=1\nresourcePeriod=100000\nupgradeLevelMax=3\nPerson_Uprade_Time=500\n"
                     "Person_Uprade_Time_Wood=3\nPerson_Uprade_Time_Stone=1\n"
                     "[Tower]\ntype=building\nsubType=waterTower\nx=600\ny=300\nsupportY=40\nresource=Water\n"
                     "resourceValue=1\nresourcePeriod=100000\n"
                     "[Quarry]\ntype=building\nsubType=quarry\nx=800\ny=300\nsupportY=40\nresource=Stone\n"
                     "resourceValue=1\nresourcePeriod=100000\n"
                     "[Changer]\ntype=moneyChanger\nx=300\ny=500\nresource=Wood\nresourceValue=2\n"
                     "[WoodOption]\ntype=bonus\nsubType=harvestOption\nx=700\ny=500\nharvestOption=Wood\n"
                     "[WaterOption]\ntype=bonus\nsubType=harvestOption\nx=800\ny=500\nharvestOption=Water\n"
                     "[Altar1]\ntype=altar\nx=200\ny=150\n"
                     "[Altar2]\ntype=altar\nx=400\ny=150\n"
                     "[Altar3]\ntype=altar\nx=600\ny=150\n";

// The order matters: ids is filled in this order, and Object matches a name to its id by index. A
// section missing from this list is neither loaded nor seen by Highlighted.
constexpr const char* kSections[] = {"WoodBonus", "Mill", "Tower", "Quarry", "Changer", "WoodOption",
    "WaterOption", "Altar1", "Altar2", "Altar3"};

struct HintLevel {
    HintLevel()
        : level({{kMap, kLevel}}, {Game::EV_RESOURCE_SHORTAGE}, 0)
    {
        Game::LevelBalance::Create();
        for (const char* section : kSections) {
            Map::cObject* object = level.Load(kMap, section);
            // A failed load still takes a slot, as -1, so the later ids stay aligned with
            // kSections.
            ids.push_back(object ? object->id : -1);
        }
    }
    // Runs before the members are destroyed, so the global fog pointer never outlives the fog it
    // points at. The balance and that pointer are shared by all worlds, which is why tests that
    // use two worlds close the first in its own block before creating the second.
    ~HintLevel()
    {
        Map::Fog = nullptr;
        Game::LevelBalance::Destroy();
    }

    // Looks the object up by id on each call instead of keeping a pointer; a name outside
    // kSections gives null.
    Map::cObject* Object(const std::string& section)
    {
        for (size_t i = 0; i < ids.size(); ++i) {
            if (section == kSections[i]) {
                return level.map->FindObjectById(ids[i]);
            }
        }
        return nullptr;
    }
    std::set<std::string> Highlighted()
    {
        std::set<std::string> lit;
        for (const char* section : kSections) {
            Map::cObject* object = Object(section);
            if (object && object->HasFlag(Map::Highlighted)) {
                lit.insert(section);
            }
        }
        return lit;
    }
    // Keeps the order in which the events arrived, and any repeats, so the tests also check the
    // sequence and that each shortage is told once.
    std::vector<int> Shortages() const
    {
        std::vector<int> kinds;
        for (const Game::EventRecord& event : level.events) {
            if (event.type == Game::EV_RESOURCE_SHORTAGE) {
                kinds.push_back(event.resource);
            }
        }
        return kinds;
    }
    // Fog over the object alone.
    void FogOver(const std::string& section)
    {
        Game::LevelBalance::Instance()->isFog = 1;
        fog.InitGrid(1024, 768);
        // The clearing has to come first, since it spans the whole 1024 by 768 grid and would wipe
        // out the small cover laid next. With the Mill at (400, 300), the nearest other object is
        // Altar2, 150 away, well outside a cover of 50.
        fog.RevealEllipse(2000, IntPoint{512, 384}, Map::cFog::Reveal, 2000);
        fog.RevealEllipse(50, Object(section)->RoundedPosition(), Map::cFog::Cover, 50);
        Map::Fog = &fog;
    }

    LevelScenario level;
    Map::cFog fog;
    std::vector<int> ids;
    Game::cGameModel model;
};

// The event that asks the model for a hint, as the bus hands it over.
void Ask(HintLevel& world, int type, int objectId, int resource = 12)
{
    Game::EventRecord event(type);
    event.objectId = objectId;
    event.resource = resource;
    world.model.OnEvent(event);
}

// What the stock lacks for the mill's upgrade: the whole cost, the stock being empty.
void AskUpgrade(HintLevel& world, const Game::ResourceSet& cost)
{
    auto* mill = dynamic_cast<Map::cBuilding*>(world.Object("Mill"));
    // A fatal assertion leaves only this helper, so the calling test carries on to its own
    // expectations.
    ASSERT_NE(mill, nullptr);
    mill->operationTable.costs[Game::OPERATION_UPGRADE] = cost;
    Ask(world, Game::EV_UPGRADE_UNAFFORDABLE, mill->id);
}

// Kinds not listed keep the default of ResourceSet, and a kind listed twice keeps the last amount.
Game::ResourceSet Missing(std::initializer_list<std::pair<int, int>> amounts)
{
    Game::ResourceSet set;
    for (const auto& [kind, amount] : amounts) {
        set.amounts[kind] = amount;
    }
    return set;
}

TEST(ModelHints, MissingResourcesLightTheirBonusesProducersAndChangersAndAreTold)
{
    struct Row {
        Game::ResourceSet missing;
        std::set<std::string> lit;
        std::vector<int> shortages;
    };
    const Row rows[] = {
        {Missing({{Game::RES_WOOD, 2}}), {"WoodBonus", "Mill", "Changer"}, {Game::RES_WOOD}},
        {Missing({{Game::RES_STONE, 1}, {Game::RES_WATER, 4}}), {"Tower", "Quarry"},
            {Game::RES_WATER, Game::RES_STONE}},
        // Told even without a source; Workers (kind 0) are not hinted.
        {Missing({{Game::RES_COTTON, 1}, {Game::RES_WORKER, 1}}), {}, {Game::RES_COTTON}},
        {Missing({}), {}, {}},
    };
    for (const Row& row : rows) {
        HintLevel world;
        AskUpgrade(world, row.missing);
        EXPECT_EQ(world.Highlighted(), row.lit);
        // The second row lists Stone before Water yet expects Water first: Missing stores amounts
        // by kind, so the order in which a row is written is lost.
        EXPECT_EQ(world.Shortages(), row.shortages);
    }
}

TEST(ModelHints, AProducerWhoseBonusIsLitAlreadyAndSourcesUnderFogAreLeftOut)
{
    {
        HintLevel world;
        auto* bonus = dynamic_cast<Map::cBonus*>(world.Object("WoodBonus"));
        ASSERT_NE(bonus, nullptr);
        // Ties the bonus to the Mill as its producer. The bonus then stands for both, and the Mill
        // drops out of the lit set while the unrelated Changer stays.
        bonus->source = world.Object("Mill")->id;
        AskUpgrade(world, Missing({{Game::RES_WOOD, 1}}));
        EXPECT_EQ(world.Highlighted(), (std::set<std::string>{"WoodBonus", "Changer"}));
    }
    HintLevel world;
    world.FogOver("Mill");
    AskUpgrade(world, Missing({{Game::RES_WOOD, 1}}));
    EXPECT_EQ(world.Highlighted(), (std::set<std::string>{"WoodBonus", "Changer"}));
    EXPECT_EQ(world.Shortages(), (std::vector<int>{Game::RES_WOOD}));
}

TEST(ModelHints, UpgradeHintNamesWhatTheStockLacksOfTheUpgradeCost)
{
    {
        HintLevel world;
        world.level.Store().Add(Game::RES_WOOD, 1, false, IntPoint{});
        world.level.Store().Add(Game::RES_STONE, 1, false, IntPoint{});
        // Uses Ask and not AskUpgrade, which would overwrite the cost loaded from the Mill's
        // section.
        Ask(world, Game::EV_UPGRADE_UNAFFORDABLE, world.Object("Mill")->id);
        // 3 Wood and 1 Stone asked, 1 of each in stock: only Wood is short.
        EXPECT_EQ(world.Shortages(), (std::vector<int>{Game::RES_WOOD}));
        EXPECT_EQ(world.Highlighted(), (std::set<std::string>{"WoodBonus", "Mill", "Changer"}));
    }
    // Not a building: nothing.
    HintLevel other;
    // The Changer does yield Wood, but it is no building and so has no upgrade cost to compare
    // with the stock.
    Ask(other, Game::EV_UPGRADE_UNAFFORDABLE, other.Object("Changer")->id);
    EXPECT_TRUE(other.Shortages().empty());
    EXPECT_TRUE(other.Highlighted().empty());
}

TEST(ModelHints, RequirementsHintNamesWhatTheObjectsOrderCosts)
{
    HintLevel world;
    auto* mill = dynamic_cast<Map::cBuilding*>(world.Object("Mill"));
    ASSERT_NE(mill, nullptr);
    mill->operationTable.costs[Game::OPERATION_REPAIR] = Missing({{Game::RES_WATER, 2}});
    // Breaking the Mill makes repair the order whose cost counts. Only the repair cost contains
    // Water, so a lit Tower shows that the upgrade cost of Wood and Stone was not used.
    mill->Strike(false);
    ASSERT_EQ(mill->state, Map::BuildingBroken);
    Ask(world, Game::EV_REQUIREMENTS_MISSING, mill->id);
    EXPECT_EQ(world.Shortages(), (std::vector<int>{Game::RES_WATER}));
    EXPECT_EQ(world.Highlighted(), (std::set<std::string>{"Tower"}));
}

TEST(ModelHints, HarvestOptionHintLightsTheOptionOfThatResourceOnly)
{
    struct Row {
        int kind;
        std::set<std::string> lit;
    };
    const Row rows[] = {
        {Game::RES_WOOD, {"WoodOption"}},
        {Game::RES_WATER, {"WaterOption"}},
        {Game::RES_STONE, {}},
        {12, {}},
    };
    for (const Row& row : rows) {
        HintLevel world;
        // No object is named; the resource kind alone selects the option. Stone has a producer but
        // no option in this level, so its empty row shows that producers are not lit by this hint.
        Ask(world, Game::EV_HARVEST_OPTION_NEEDED, -1, row.kind);
        EXPECT_EQ(world.Highlighted(), row.lit) << row.kind;
    }
}

TEST(ModelHints, AltarHintLightsOneInactiveAltar)
{
    {
        HintLevel world;
        auto* lit = dynamic_cast<Map::cAltarWell*>(world.Object("Altar2"));
        ASSERT_NE(lit, nullptr);
        lit->active = 1;
        Ask(world, Game::EV_ALTARS_NEEDED, -1);
        std::set<std::string> highlighted = world.Highlighted();
        ASSERT_EQ(highlighted.size(), 1u);
        // Either inactive altar is accepted, so the test does not depend on how the model picks
        // between them.
        EXPECT_TRUE(highlighted.count("Altar1") == 1 || highlighted.count("Altar3") == 1);
    }
    // Every altar lit: nothing to point at.
    HintLevel done;
    for (const char* section : {"Altar1", "Altar2", "Altar3"}) {
        dynamic_cast<Map::cAltarWell*>(done.Object(section))->active = 1;
    }
    Ask(done, Game::EV_ALTARS_NEEDED, -1);
    EXPECT_TRUE(done.Highlighted().empty());
}

} // namespace
