// The game model's hints for an order the workers cannot walk to and for the fields that want
// water, over the real map objects of a small running level with the level's hint marker.

#include "core/events/EventIds.h"
#include "game/GameModel.h"
#include "gamedata/LevelBalance.h"
#include "map/Fog.h"
#include "map/SubjectObject.h"
#include "map/objects/IconObjectHintMarker.h"
#include "map/path/PathGrid.h"
#include "unit/map/LevelScenario.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using map_test::As;
using map_test::LevelScenario;

constexpr const char* kMap = "map.ini";

// The pen: a cliff two cells thick (the map file's static cells) around cells 64..75 x 44..55,
// pixels 640..759 x 440..559, with a wood pile ordered inside it. Its west and east sides each
// have a gap at cell rows 49..51 that a stone fills exactly (cells 62..63 and 76..77). The barn
// of the scenario stands west of the pen at (100, 600), so the west stone is the nearer one.
const char* kLevel
    = "[Goal]\ntype=bonus\nsubType=wood\nx=700\ny=500\nresource=Wood\nresourceValue=1\n"
      "[Near]\ntype=bonus\nsubType=stone\nx=630\ny=505\nresource=Stone\nresourceValue=1\nboundXS=20\n"
      "boundYS=20\nisObstacle=1\nobstacleXS=10\nobstacleYS=15\n"
      "[Far]\ntype=bonus\nsubType=stone\nx=770\ny=505\nresource=Stone\nresourceValue=1\nboundXS=20\n"
      "boundYS=20\nisObstacle=1\nobstacleXS=10\nobstacleYS=15\n"
      // The west stone with its foot in the cliff: no walk reaches it.
      "[NearOnCliff]\ntype=bonus\nsubType=stone\nx=630\ny=505\nsupportY=-30\nresource=Stone\n"
      "resourceValue=1\nboundXS=20\nboundYS=20\nisObstacle=1\nobstacleXS=10\nobstacleYS=15\n"
      // A stone out on the open ground, far from the pen.
      "[Stray]\ntype=bonus\nsubType=stone\nx=400\ny=300\nresource=Stone\nresourceValue=1\nboundXS=20\n"
      "boundYS=20\nisObstacle=1\nobstacleXS=20\nobstacleYS=20\n"
      // Drawn over the west stone: a boar that blocks the way but fills no cell of its own, and a
      // pile of wood that blocks nothing.
      "[Boar]\ntype=bonus\nsubType=boar\nx=630\ny=505\nlayer=1\nresource=Grain\nresourceValue=1\n"
      "boundXS=20\nboundYS=20\nisObstacle=1\n"
      "[Pile]\ntype=bonus\nsubType=wood\nx=630\ny=505\nlayer=1\nresource=Wood\nresourceValue=1\n"
      "boundXS=20\nboundYS=20\n"
      // Fields: two in the open, one far in the north-east for the fog and one to be fully grown.
      "[FieldA]\ntype=vegetableField\nsubType=carrots\nx=300\ny=400\n"
      "[FieldB]\ntype=vegetableField\nsubType=carrots\nx=500\ny=400\n"
      "[FieldFog]\ntype=vegetableField\nsubType=carrots\nx=900\ny=200\n"
      "[FieldLocked]\ntype=vegetableField\nsubType=carrots\nx=300\ny=200\n";

// Which gaps of the pen stay open.
enum Gaps { kShut = 0, kWestGap = 1, kEastGap = 2, kBothGaps = 3 };

struct HintWorld {
    explicit HintWorld(bool withMarker = true)
        : level({{kMap, kLevel}}, {}, 0)
    {
        Game::LevelBalance::Create();
        if (withMarker) {
            marker = As<Icon::cObjectHintMarker>(level.factory->Create("icon", "objectHintMarker"));
            level.map->AddObject(marker);
        }
    }
    ~HintWorld()
    {
        Map::Fog = nullptr;
        Game::LevelBalance::Destroy();
    }
    HintWorld(const HintWorld&) = delete;
    HintWorld& operator=(const HintWorld&) = delete;

    void BuildPen(int gaps)
    {
        Map::PathGrid& grid = level.finder.Grid();
        for (int y = 42; y <= 57; ++y) {
            for (int x = 62; x <= 77; ++x) {
                bool ring = x <= 63 || x >= 76 || y <= 43 || y >= 56;
                bool row = y >= 49 && y <= 51;
                bool gap = row && (((gaps & kWestGap) && x <= 63) || ((gaps & kEastGap) && x >= 76));
                if (ring && !gap) {
                    grid.At(x, y).flags |= Map::PathCellStatic;
                }
            }
        }
        level.finder.Cache().Invalidate();
    }

    // The sections' objects loaded, then every obstacle marked as a level load does.
    void Load(std::initializer_list<const char*> sections)
    {
        for (const char* section : sections) {
            Map::cObject* object = level.Load(kMap, section);
            ASSERT_NE(object, nullptr) << section;
            names.emplace_back(section, object->id);
        }
        level.map->MarkAllObstacles();
    }

    int Id(const std::string& section) const
    {
        for (const auto& [name, id] : names) {
            if (name == section) {
                return id;
            }
        }
        return -1;
    }
    Map::cObject* Object(const std::string& section) const { return level.map->FindObjectById(Id(section)); }

    std::set<std::string> Highlighted() const
    {
        std::set<std::string> lit;
        for (const auto& [name, id] : names) {
            Map::cObject* object = level.map->FindObjectById(id);
            if (object && object->HasFlag(Map::Highlighted)) {
                lit.insert(name);
            }
        }
        return lit;
    }
    // The sections the marker holds a target for, in its order.
    std::vector<std::string> MarkerTargets() const
    {
        std::vector<std::string> held;
        if (!marker) {
            return held;
        }
        for (const Icon::HintTarget& target : marker->targets) {
            for (const auto& [name, id] : names) {
                if (id == target.objectId) {
                    held.push_back(name);
                }
            }
        }
        return held;
    }

    void Ask(int type, int objectId = -1)
    {
        Game::EventRecord event(type);
        event.objectId = objectId;
        model.OnEvent(event);
    }
    void AskThrice(int type)
    {
        for (int asked = 1; asked <= 3; ++asked) {
            Ask(type);
        }
    }
    void AskBlocked(const char* section) { Ask(Game::EV_UNREACHABLE, Id(section)); }
    // The quest window that opens the fields to orders has been shown.
    void UnlockFields()
    {
        Game::EventRecord quest(Game::EV_SHOW_QUEST);
        quest.valueA = 6;
        level.bus.Post(quest);
    }

    LevelScenario level;
    Map::cFog fog;
    Icon::cObjectHintMarker* marker = nullptr;
    std::vector<std::pair<std::string, int>> names;
    Game::cGameModel model;
};

TEST(BlockedPathHint, TheObstacleWithTheShortestDetourFromTheBarnIsLitAndPointedAt)
{
    struct Row {
        const char* what;
        std::initializer_list<const char*> sections;
        const char* lit;
    };
    const Row rows[] = {
        {"the nearer gap", {"Goal", "Far", "Near"}, "Near"},
        {"a stone that cannot be walked to is passed over", {"Goal", "Far", "NearOnCliff"}, "Far"},
        {"an obstacle drawn over the winner takes its place", {"Goal", "Far", "Near", "Boar"}, "Boar"},
        {"what is drawn over it blocks nothing", {"Goal", "Far", "Near", "Pile"}, "Near"},
    };
    for (const Row& row : rows) {
        HintWorld world;
        ASSERT_NE(world.marker, nullptr);
        world.BuildPen(kBothGaps);
        world.Load(row.sections);
        world.AskBlocked("Goal");
        EXPECT_EQ(world.Highlighted(), (std::set<std::string>{row.lit})) << row.what;
        EXPECT_EQ(world.MarkerTargets(), (std::vector<std::string>{row.lit})) << row.what;
    }
}

TEST(BlockedPathHint, WithoutAnObstacleThatWouldOpenTheWayNothingIsPointedAt)
{
    struct Row {
        const char* what;
        int gaps;
        std::initializer_list<const char*> sections;
        const char* asked;
    };
    const Row rows[] = {
        // The pen shut all round: the stone outside borders the walk but opens nothing.
        {"walled in", kShut, {"Goal", "Stray"}, "Goal"},
        // The only way in is the stone with its foot in the cliff, which cannot be walked to.
        {"no foothold", kWestGap, {"Goal", "NearOnCliff"}, "Goal"},
        {"unknown object", kBothGaps, {"Goal", "Near", "Far"}, "Missing"},
    };
    for (const Row& row : rows) {
        HintWorld world;
        world.BuildPen(row.gaps);
        world.Load(row.sections);
        world.AskBlocked(row.asked);
        EXPECT_TRUE(world.Highlighted().empty()) << row.what;
        EXPECT_TRUE(world.MarkerTargets().empty()) << row.what;
    }
}

TEST(FieldsHint, OpenFieldsLightOnlyWhenTheMarkerTakesThemOnTheThirdAsking)
{
    HintWorld world;
    world.Load({"FieldA", "FieldB", "FieldLocked"});
    world.UnlockFields();
    auto* full = dynamic_cast<Map::cSubjectObject*>(world.Object("FieldLocked"));
    ASSERT_NE(full, nullptr);
    // As a field fully grown: its orders are locked for good.
    full->ordersDisabled = 1;
    for (int asked = 1; asked <= 2; ++asked) {
        world.Ask(Game::EV_FIELDS_NEED_WATER);
        EXPECT_TRUE(world.Highlighted().empty()) << asked;
    }
    // The locked field is never offered to the marker.
    EXPECT_EQ(world.MarkerTargets(), (std::vector<std::string>{"FieldA", "FieldB"}));
    world.Ask(Game::EV_FIELDS_NEED_WATER);
    EXPECT_EQ(world.Highlighted(), (std::set<std::string>{"FieldA", "FieldB"}));
}

TEST(FieldsHint, FieldsBeforeTheirQuestUnderFogOrWithoutMarkerLightNothing)
{
    {
        // Fields take no orders before the quest that unlocks them has been shown.
        HintWorld world;
        world.Load({"FieldA", "FieldB"});
        world.AskThrice(Game::EV_FIELDS_NEED_WATER);
        EXPECT_TRUE(world.Highlighted().empty());
        EXPECT_TRUE(world.MarkerTargets().empty());
    }
    {
        HintWorld world;
        world.Load({"FieldA", "FieldFog"});
        world.UnlockFields();
        Game::LevelBalance::Instance()->isFog = 1;
        world.fog.InitGrid(1024, 768);
        world.fog.RevealEllipse(2000, IntPoint{512, 384}, Map::cFog::Reveal, 2000);
        world.fog.RevealEllipse(50, IntPoint{900, 200}, Map::cFog::Cover, 50);
        Map::Fog = &world.fog;
        world.AskThrice(Game::EV_FIELDS_NEED_WATER);
        EXPECT_EQ(world.Highlighted(), (std::set<std::string>{"FieldA"}));
        EXPECT_EQ(world.MarkerTargets(), (std::vector<std::string>{"FieldA"}));
    }
    HintWorld bare(false);
    bare.Load({"FieldA", "FieldB"});
    bare.UnlockFields();
    bare.AskThrice(Game::EV_FIELDS_NEED_WATER);
    EXPECT_TRUE(bare.Highlighted().empty());
}

} // namespace
