// The committed level data read the way the game reads it: every name it uses exists, and level 1
// can be won with what it offers.

#include "engine/ini/Ini.h"
#include "game/ScoreBonusSpawner.h"
#include "support/IniSections.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

using testing_support::IniSectionNames;
using testing_support::SourcePath;

namespace {

std::string Get(const std::string& path, const std::string& section, const std::string& key)
{
    return iniGetString(path.c_str(), section.c_str(), key.c_str(), "");
}

int GetInt(const std::string& path, const std::string& section, const std::string& key)
{
    return iniGetInt(path.c_str(), section.c_str(), key.c_str(), 0);
}

std::set<std::string> CatalogueIds()
{
    std::set<std::string> ids;
    TiXmlDocument catalogue;
    if (!catalogue.LoadFile(SourcePath("data/animations.xml").c_str())) {
        return ids;
    }
    for (const TiXmlElement* group = catalogue.RootElement()->FirstChildElement(); group;
         group = group->NextSiblingElement()) {
        for (const TiXmlElement* anim = group->FirstChildElement("Animation"); anim;
             anim = anim->NextSiblingElement("Animation")) {
            ids.insert(anim->Attribute("id"));
        }
    }
    return ids;
}

const char* const kResources[12] = {"Worker", "Water", "Wood", "Stone", "Grain", "Cotton", "CowMilk", "Honey",
    "MagicCrystals", "Herbs", "Clothes", "Fur"};

} // namespace

// The resource panel shows the workers, water, wood and stone from a level's start and any other
// good only once it comes in during play: the starting stock is in before the panel listens. A
// level that starts with another good would hide what the player holds, so it lies on the map
// instead, where a worker fetches it and the panel shows it.
TEST(DemoLevels, NoLevelStartsWithAGoodThePanelHides)
{
    int levels = 0;
    for (const auto& entry : std::filesystem::directory_iterator(SourcePath("data/maps"))) {
        const std::string balance = (entry.path() / "balance.ini").string();
        if (!std::filesystem::exists(balance)) {
            continue;
        }
        ++levels;
        for (int kind = 4; kind < 12; ++kind) {
            EXPECT_EQ(GetInt(balance, "Resources", kResources[kind]), 0)
                << entry.path().filename().string() << " starts with hidden " << kResources[kind];
        }
    }
    EXPECT_GE(levels, 30);
}

// Every map object has a type and only animation names that the catalogue holds (a name it
// lacks would leave the object invisible without a word).
TEST(DemoLevels, MapObjectsUseCatalogueAnimations)
{
    std::set<std::string> ids = CatalogueIds();
    ASSERT_FALSE(ids.empty());
    std::vector<std::string> files;
    for (int level : {1, 2, 12, 13, 14, 15, 16, 17, 18, 19, 20, 50, 51, 52, 55}) {
        files.push_back(SourcePath("data/maps/" + std::to_string(level) + "/map.ini"));
    }
    files.push_back(SourcePath("data/buildings/place.ini"));
    files.push_back(SourcePath("data/buildings/buildings.ini"));
    files.push_back(SourcePath("data/bonus/bonuses.ini"));
    for (const std::string& file : files) {
        std::vector<std::string> sections = IniSectionNames(file);
        ASSERT_FALSE(sections.empty()) << file;
        for (const std::string& section : sections) {
            for (int slot = 0; slot < 12; ++slot) {
                std::string anim = Get(file, section, "anim" + std::to_string(slot));
                if (!anim.empty()) {
                    EXPECT_TRUE(ids.count(anim))
                        << file << " [" << section << "] anim" << slot << "=" << anim;
                }
            }
        }
    }
}

// The second episode's levels are orders given through icon children: every object that takes
// orders finds the icon section of its subType in the file its kind reads (a building always reads
// the buildings' file), a production building's product is a section of the bonuses file whose
// subType has its own icons, and a barn that can be upgraded carries the upgrade sign.
TEST(DemoLevels, EpisodeTwoObjectsFindTheirIconsAndProducts)
{
    const std::string bonuses = SourcePath("data/bonus/bonuses.ini");
    for (int level = 12; level <= 20; ++level) {
        const std::string map = SourcePath("data/maps/" + std::to_string(level) + "/map.ini");
        const std::vector<std::string> sections = IniSectionNames(map);
        ASSERT_FALSE(sections.empty()) << map;
        for (const std::string& section : sections) {
            const std::string type = Get(map, section, "type");
            const std::string subType = Get(map, section, "subType");
            std::string icons = Get(map, section, "childScript");
            if (type == "building") {
                icons = "data/buildings/icons.ini";
            }
            if (icons.empty()) {
                continue;
            }
            SCOPED_TRACE("level " + std::to_string(level) + " [" + section + "]");
            const std::string iconFile = SourcePath(icons);
            EXPECT_GT(GetInt(iconFile, subType, "isList"), 0) << icons << " has no [" << subType << "]";
            const std::string resource = Get(map, section, "resource");
            if (type == "building" && !resource.empty()) {
                const std::string product = Get(bonuses, resource, "subType");
                EXPECT_FALSE(product.empty()) << "no product [" << resource << "]";
                EXPECT_GT(GetInt(SourcePath("data/bonus/icons.ini"), product, "isList"), 0) << product;
            }
            if (subType == "barn" && GetInt(map, section, "upgradeLevelMax") > 0) {
                bool sign = false;
                for (int i = 1; !Get(iconFile, "barn", std::to_string(i)).empty(); ++i) {
                    const std::string child = Get(iconFile, "barn", std::to_string(i));
                    sign = sign || Get(iconFile, child, "subType") == "upgradeLevel";
                }
                EXPECT_TRUE(sign);
            }
        }
    }
}

// With its starting stock and the bonuses on its map, each of levels 1 and 2 holds enough of every
// resource its tasks ask for, after paying for the buildings its build tasks need (a stock that a
// building's price takes back below a collect task's amount undoes that task).
class WoodLevelCanBeWon : public testing::TestWithParam<int> { };

TEST_P(WoodLevelCanBeWon, WithWhatItOffers)
{
    const std::string dir = "data/maps/" + std::to_string(GetParam()) + "/";
    const std::string map = SourcePath(dir + "map.ini");
    const std::string balance = SourcePath(dir + "balance.ini");
    const std::string tasks = SourcePath(dir + "task.ini");

    std::map<std::string, int> available, needed;
    for (const char* resource : kResources) {
        available[resource] = GetInt(balance, "Resources", resource);
        EXPECT_NE(GetInt(balance, "ResourceHarvest", resource), 0) << resource << " could not be harvested";
    }
    EXPECT_GT(available["Worker"], 0);
    EXPECT_GT(GetInt(balance, "Main", "tLevelTime"), 0);
    EXPECT_GT(GetInt(balance, "Main", "tBonusTime"), 0);
    EXPECT_GT(GetInt(balance, "Main", "tDarkTime"), 0);

    int barns = 0;
    std::map<std::string, std::map<std::string, int>> buildCosts; // kind -> resource -> cost at a place
    std::vector<std::string> sections = IniSectionNames(map);
    for (const std::string& section : sections) {
        std::string type = Get(map, section, "type");
        if (type == "building" && Get(map, section, "subType") == "barn") {
            ++barns;
        } else if (type == "bonus") {
            available[Get(map, section, "resource")] += GetInt(map, section, "resourceValue");
        } else if (type == "buildingPlace") {
            for (int i = 1; i <= 100; ++i) {
                std::string option = section + "_B" + std::to_string(i);
                std::string id = Get(map, option, "id");
                if (id.empty()) {
                    break;
                }
                for (const char* resource : kResources) {
                    buildCosts[id][resource]
                        = GetInt(map, option, std::string("Person_Build_Time_") + resource);
                }
            }
        }
    }
    EXPECT_EQ(barns, 1);

    std::vector<std::string> taskSections = IniSectionNames(tasks);
    ASSERT_FALSE(taskSections.empty());
    for (const std::string& task : taskSections) {
        std::string type = Get(tasks, task, "type");
        if (type == "collectResource") {
            std::string resource = Get(tasks, task, "resource");
            EXPECT_NE(std::find(std::begin(kResources), std::end(kResources), resource), std::end(kResources))
                << task;
            EXPECT_GT(GetInt(tasks, task, "resourceValue"), 0) << task;
            needed[resource] += GetInt(tasks, task, "resourceValue");
        } else if (type == "build") {
            std::string kind = Get(tasks, task, "building");
            ASSERT_TRUE(buildCosts.count(kind)) << task << ": no building place offers " << kind;
            EXPECT_GE(GetInt(balance, "Buildings", kind), 1) << task << ": the balance allows no " << kind;
            for (const auto& [resource, cost] : buildCosts[kind]) {
                needed[resource] += cost;
            }
        } else {
            ADD_FAILURE() << task << " has a type this test does not count: " << type;
        }
    }
    for (const auto& [resource, amount] : needed) {
        EXPECT_GE(available[resource], amount) << resource;
    }
}

INSTANTIATE_TEST_SUITE_P(DemoLevels, WoodLevelCanBeWon, testing::Values(1, 2));

TEST(DemoLevels, AmbientSoundsAreDeclaredInTheSoundScripts)
{
    std::vector<std::string> script = IniSectionNames(SourcePath("data/snd/sounds.ini"));
    for (int level : {1, 2}) {
        const std::string sounds = SourcePath("data/maps/" + std::to_string(level) + "/sounds.ini");
        std::vector<std::string> sections = IniSectionNames(sounds);
        ASSERT_FALSE(sections.empty()) << sounds;
        for (const std::string& section : sections) {
            std::string sound = Get(sounds, section, "sound");
            EXPECT_NE(std::find(script.begin(), script.end(), sound), script.end())
                << section << ": " << sound;
            EXPECT_LE(GetInt(sounds, section, "periodMin"), GetInt(sounds, section, "periodMax")) << section;
            EXPECT_GT(GetInt(sounds, section, "periodMin"), 0) << section;
        }
    }
}

// The level's score bonus spawns one of these sections as a whole map bonus (a bonus chest
// reads only the picture and score of the Diamond ones): a section without the bonus type makes
// an object the spawn throws away, and the level never shows its score bonus.
TEST(DemoLevels, ScoreBonusNamesAreWholeBonuses)
{
    const std::string bonuses = SourcePath("data/bonus/bonuses.ini");
    for (const char* name : {"Diamond1", "Diamond2", "Diamond3", "Diamond4", "DiamondSmall2", "DiamondSmall3",
             "DiamondSmall4", "BonusChest"}) {
        EXPECT_EQ(Get(bonuses, name, "type"), "bonus") << name;
        EXPECT_FALSE(Get(bonuses, name, "anim0").empty()) << name;
        EXPECT_GT(GetInt(bonuses, name, "boundXS"), 0) << name;
    }
    for (const char* diamond : {"Diamond1", "Diamond4", "DiamondSmall2"}) {
        EXPECT_GT(GetInt(bonuses, diamond, "score"), 0) << diamond;
    }
}

// Every switch the game reads is present and off, and the misspelt key of switch 33 is the one
// written.
TEST(DemoLevels, TestSwitchesAreAllOff)
{
    const std::string path = SourcePath("data/test.ini");
    std::vector<std::string> keys;
    std::string text = testing_support::ReadWholeFile(path);
    for (size_t at = 0; (at = text.find('\n', at)) != std::string::npos; ++at) {
        size_t next = text.find('=', at);
        if (next != std::string::npos) {
            keys.push_back(text.substr(at + 1, next - at - 1));
        }
    }
    EXPECT_EQ(keys.size(), 43u);
    for (const std::string& key : keys) {
        EXPECT_EQ(iniGetInt(path.c_str(), "main", key.c_str(), -1), 0) << key;
    }
    EXPECT_NE(std::find(keys.begin(), keys.end(), "Came_Map_Ignore_Path_Obstacles"), keys.end());
}

// The worker of skin 0 has an animation for every set and direction the worker loads.
namespace {

// The animation ids of one catalogue group.
std::set<std::string> GroupIds(const std::string& group)
{
    std::set<std::string> ids;
    TiXmlDocument catalogue;
    if (!catalogue.LoadFile(SourcePath("data/animations.xml").c_str())) {
        return ids;
    }
    for (const TiXmlElement* g = catalogue.RootElement()->FirstChildElement(); g;
         g = g->NextSiblingElement()) {
        for (const TiXmlElement* anim = g->FirstChildElement("Animation"); anim;
             anim = anim->NextSiblingElement("Animation")) {
            const char* name = anim->Attribute("group");
            if (name && group == name) {
                ids.insert(anim->Attribute("id"));
            }
        }
    }
    return ids;
}

// The skins the episodes wear: 0 the first, 1 the second (and the clothes ending), 2 the third.
constexpr int kSkins = 3;

} // namespace

// Every skin's worker section names, for every set and direction, an animation of the group its
// level loads ("skin" + (skin + 1)); an animation outside it would load on demand in the middle
// of the level, one missing would leave the worker invisible.
TEST(DemoLevels, WorkerSetsUseTheirSkinsAnimations)
{
    const std::string persons = SourcePath("data/person/persons.ini");
    for (int skin = 0; skin < kSkins; ++skin) {
        const std::string section = "Worker" + std::to_string(skin + 1);
        const std::set<std::string> group = GroupIds("skin" + std::to_string(skin + 1));
        ASSERT_FALSE(group.empty()) << section;
        EXPECT_EQ(Get(persons, section, "type"), "person") << section;
        EXPECT_EQ(Get(persons, section, "subType"), "worker") << section;
        for (const char* set : {"stay", "move", "moveWithWater", "moveWithBag", "dig", "repair", "build",
                 "gather", "axe", "pick", "happy", "happy2", "talk", "ill", "putOutFire", "boat"}) {
            for (int d = 0; d < 8; ++d) {
                std::string key = std::string(set) + "_anim" + std::to_string(d);
                std::string anim = Get(persons, section, key);
                EXPECT_TRUE(group.count(anim)) << section << " " << key << "=" << anim;
            }
        }
    }
    // Each skin draws from its own images: a group sharing another's files would not change clothes.
    for (int a = 0; a < kSkins; ++a) {
        for (int b = a + 1; b < kSkins; ++b) {
            const std::string stayA = Get(persons, "Worker" + std::to_string(a + 1), "stay_anim0");
            const std::string stayB = Get(persons, "Worker" + std::to_string(b + 1), "stay_anim0");
            EXPECT_NE(stayA, stayB);
        }
    }
}

namespace {

// The animations a script's state shows: the anim of each of its numbered layers.
std::vector<std::string> StateAnimations(const std::string& script, const std::string& state)
{
    std::vector<std::string> anims;
    for (int layer = 1;; ++layer) {
        const std::string name = Get(script, state, std::to_string(layer));
        if (name.empty()) {
            return anims;
        }
        anims.push_back(Get(script, name, "anim"));
    }
}

} // namespace

// A building with scenes has them for every skin (skin 0 under "animScript", skin s under
// "animScript" + (s + 1)): the same states as skin 0's, every layer a catalogue animation, and the
// workers they show are of the skin they are for.
TEST(DemoLevels, BuildingScriptsExistForEverySkin)
{
    const std::set<std::string> ids = CatalogueIds();
    const std::string buildings = SourcePath("data/buildings/buildings.ini");
    int withScripts = 0;
    for (const std::string& kind : IniSectionNames(buildings)) {
        const std::string base = Get(buildings, kind, "animScript");
        if (base.empty()) {
            continue;
        }
        ++withScripts;
        const std::vector<std::string> states = IniSectionNames(SourcePath(base));
        for (int skin = 0; skin < kSkins; ++skin) {
            const std::string key = skin == 0 ? "animScript" : "animScript" + std::to_string(skin + 1);
            const std::string path = Get(buildings, kind, key);
            ASSERT_FALSE(path.empty()) << kind << " has no " << key;
            const std::string script = SourcePath(path);
            ASSERT_TRUE(std::filesystem::exists(script)) << path;
            const std::set<std::string> ownWorkers = GroupIds("skin" + std::to_string(skin + 1));
            for (const std::string& state : states) {
                if (GetInt(SourcePath(base), state, "period") == 0) {
                    continue; // a layer section, not a state
                }
                EXPECT_GT(GetInt(script, state, "period"), 0) << path << " [" << state << "]";
                for (const std::string& anim : StateAnimations(script, state)) {
                    EXPECT_TRUE(ids.count(anim)) << path << " [" << state << "] " << anim;
                    if (anim.rfind("Worker", 0) == 0) {
                        EXPECT_TRUE(ownWorkers.count(anim)) << path << " [" << state << "] " << anim;
                    }
                }
            }
        }
    }
    EXPECT_GE(withScripts, 3);
}

// The menu maps' buildings and villagers wear the episode of the levels they stand for: their
// "episode" picks the building's scripts and the villager's worker section, both of which exist.
TEST(DemoLevels, MenuMapEpisodesNameExistingSkins)
{
    const std::string buildings = SourcePath("data/buildings/buildings.ini");
    const std::string persons = SourcePath("data/person/persons.ini");
    for (int menu : {50, 51, 52}) {
        const std::string map = SourcePath("data/maps/" + std::to_string(menu) + "/map.ini");
        for (const std::string& section : IniSectionNames(map)) {
            const std::string type = Get(map, section, "type");
            const int episode = GetInt(map, section, "episode");
            if (type == "menuBuilding") {
                const int level = GetInt(map, section, "level");
                EXPECT_EQ(episode, level <= 11 ? 0 : level <= 20 ? 1 : 2) << menu << " " << section;
                const std::string kind = Get(map, section, "subType");
                if (!Get(buildings, kind, "animScript").empty() && episode > 0) {
                    EXPECT_FALSE(Get(buildings, kind, "animScript" + std::to_string(episode + 1)).empty())
                        << menu << " " << section;
                }
            } else if (type == "menuPerson") {
                EXPECT_EQ(Get(persons, "Worker" + std::to_string(episode + 1), "type"), "person")
                    << menu << " " << section;
            }
        }
    }
}

namespace {

struct VehicleLevel {
    int level;
    int shamanWish; // the shaman's isPayment: 1 a payment, 0 two grown fields
};

// What a level's objects give: the stock it starts with and every bonus (chests too) on its map.
std::map<std::string, int> Offered(const std::string& map, const std::string& balance)
{
    std::map<std::string, int> offered;
    for (const char* resource : kResources) {
        offered[resource] = GetInt(balance, "Resources", resource);
    }
    for (const std::string& section : IniSectionNames(map)) {
        if (Get(map, section, "type") == "bonus" && !Get(map, section, "resource").empty()) {
            offered[Get(map, section, "resource")] += GetInt(map, section, "resourceValue");
        }
    }
    return offered;
}

void AddCosts(
    std::map<std::string, int>& needed, const std::string& file, const std::string& section, int times)
{
    for (const char* resource : kResources) {
        needed[resource]
            += times * GetInt(file, section, std::string("Person_Get_Resource_Time_") + resource);
    }
}

} // namespace

// A vehicle level's factory opens only for the student of a school, and the school only for its
// shaman: each such level holds the shaman its school names, offers what the shaman, the school's
// requests and every part of the vehicle cost (the last part of a balloon or a ship is 15 cotton),
// and a shaman who wants fields finds two of them and the quest that unlocks them.
TEST(DemoLevels, VehicleLevelsOpenTheirFactoryThroughASchoolAndItsShaman)
{
    const VehicleLevel levels[] = {{8, 1}, {10, 0}, {11, 1}};
    for (const VehicleLevel& level : levels) {
        SCOPED_TRACE("level " + std::to_string(level.level));
        const std::string dir = "data/maps/" + std::to_string(level.level) + "/";
        const std::string map = SourcePath(dir + "map.ini");
        const std::string balance = SourcePath(dir + "balance.ini");
        std::string factory, school;
        std::vector<std::string> fields;
        bool fieldQuest = false;
        for (const std::string& section : IniSectionNames(map)) {
            const std::string subType = Get(map, section, "subType");
            if (Get(map, section, "type") == "building" && subType == "factory") {
                EXPECT_TRUE(factory.empty()) << "a second factory " << section;
                factory = section;
            } else if (Get(map, section, "type") == "building" && subType == "school") {
                EXPECT_TRUE(school.empty()) << "a second school " << section;
                school = section;
            } else if (Get(map, section, "type") == "vegetableField") {
                fields.push_back(section);
            }
            if ((subType == "shaman" || subType == "chest") && GetInt(map, section, "quest") == 6) {
                fieldQuest = true;
            }
        }
        ASSERT_FALSE(factory.empty());
        ASSERT_FALSE(school.empty());
        const std::string shaman = Get(map, school, "shaman");
        ASSERT_FALSE(shaman.empty()) << "a school without a shaman never opens";
        EXPECT_EQ(Get(map, shaman, "subType"), "shaman") << "[" << shaman << "]";
        EXPECT_EQ(GetInt(map, shaman, "isPayment"), level.shamanWish);

        std::map<std::string, int> needed;
        if (level.shamanWish == 1) {
            AddCosts(needed, map, shaman, 1);
        } else {
            EXPECT_GE(fields.size(), 2u);
            EXPECT_TRUE(fieldQuest) << "the fields stay locked without quest 6";
            for (const std::string& field : fields) {
                EXPECT_GE(GetInt(map, field, "stageMax"), 1) << field;
                AddCosts(needed, map, field, GetInt(map, field, "stageMax"));
            }
        }
        const std::string first = Get(map, school, "resourceType1");
        EXPECT_NE(std::find(std::begin(kResources), std::end(kResources), first), std::end(kResources))
            << first;
        for (int request = 1; request <= 4; ++request) {
            const std::string resource = Get(map, school, "resourceType" + std::to_string(request));
            if (resource.empty()) {
                break;
            }
            needed[resource] += GetInt(map, school, "resourceValue" + std::to_string(request));
        }
        const int parts = GetInt(map, factory, "stageMax");
        EXPECT_GE(parts, 1);
        const bool lastIsCotton
            = GetInt(map, factory, "isBaloon") != 0 || GetInt(map, factory, "isShip") != 0;
        AddCosts(needed, map, factory, lastIsCotton ? parts - 1 : parts);
        if (lastIsCotton) {
            needed["Cotton"] += 15;
        }
        std::map<std::string, int> offered = Offered(map, balance);
        for (const auto& [resource, amount] : needed) {
            EXPECT_GE(offered[resource], amount) << resource;
        }
    }
}

// The school plays these scenes from its animation script; a missing one would leave the school
// still where it should show its lesson, its bell or the result of a lesson.
TEST(DemoLevels, SchoolScriptHasEveryScene)
{
    std::set<std::string> ids = CatalogueIds();
    const std::string script
        = SourcePath(Get(SourcePath("data/buildings/buildings.ini"), "school", "animScript"));
    for (const char* state : {"Idle", "Idle2", "WorkerOperation", "WorkerSuccess", "WorkerFailure"}) {
        EXPECT_GT(GetInt(script, state, "period"), 0) << state;
        const std::string layer = Get(script, state, "1");
        ASSERT_FALSE(layer.empty()) << state;
        EXPECT_TRUE(ids.count(Get(script, layer, "anim"))) << state << ": " << layer;
    }
}

namespace {

struct WorldTotem {
    std::string section;
    int level;
    int x;
    int y;
};

std::vector<WorldTotem> WorldMapTotems()
{
    const std::string file = SourcePath("data/maps/55/map.ini");
    std::vector<WorldTotem> totems;
    for (const std::string& section : IniSectionNames(file)) {
        if (Get(file, section, "type") == "globalTotem") {
            totems.push_back({section, GetInt(file, section, "level"), GetInt(file, section, "x"),
                GetInt(file, section, "y")});
        }
    }
    return totems;
}

struct Box {
    int left, top, right, bottom;
    bool Overlaps(const Box& o) const
    {
        return left < o.right && o.left < right && top < o.bottom && o.top < bottom;
    }
};

// The totem picture is 40 x 72 standing on its foot; the marker ring is 80 x 32 around the point 10
// below the foot and swells by a tenth; the panel is 200 x 100, centred, 50 above the totem's top.
Box TotemBox(const WorldTotem& t)
{
    return {t.x - 20, t.y - 72, t.x + 20, t.y};
}
Box RingBox(const WorldTotem& t)
{
    return {t.x - 44, t.y + 10 - 18, t.x + 44, t.y + 10 + 18};
}
Box PanelBox(const WorldTotem& t)
{
    return {t.x - 100, t.y - 150, t.x + 100, t.y - 50};
}

} // namespace

// Each numbered level that the demo ships (the menu maps from 50 on aside) has the totem of its level
// on the world map, else a player who wins the level before it through the menus finds nothing to
// click and the marker has no place to stand.
TEST(DemoLevels, EveryPlayedLevelHasItsTotemOnTheWorldMap)
{
    std::set<int> shipped;
    for (const auto& entry : std::filesystem::directory_iterator(SourcePath("data/maps"))) {
        const std::string name = entry.path().filename().string();
        if (entry.is_directory() && !name.empty()
            && std::all_of(name.begin(), name.end(), [](unsigned char c) { return std::isdigit(c) != 0; })) {
            const int level = std::stoi(name);
            if (level < 50) {
                shipped.insert(level);
            }
        }
    }
    std::set<int> expected;
    for (int level = 1; level <= 30; ++level) {
        expected.insert(level);
    }
    EXPECT_EQ(shipped, expected);

    const std::string file = SourcePath("data/maps/55/map.ini");
    std::map<int, int> totemsOf;
    for (const WorldTotem& t : WorldMapTotems()) {
        ++totemsOf[t.level];
        EXPECT_EQ(Get(file, t.section, "subType"), "level" + std::to_string(t.level)) << t.section;
        EXPECT_EQ(Get(file, t.section, "anim1"), "GlobalTotem_Open") << t.section;
    }
    for (int level : shipped) {
        EXPECT_EQ(totemsOf[level], 1) << "level " << level;
    }
}

// No totem stands on another or in its marker ring, and every totem's panel and ring stay on the
// screen, the ring above the bottom buttons.
TEST(DemoLevels, WorldMapTotemsKeepClearOfEachOther)
{
    const std::vector<WorldTotem> totems = WorldMapTotems();
    ASSERT_GE(totems.size(), 20u);
    const Box screen{0, 0, 1024, 702};
    for (const WorldTotem& a : totems) {
        const Box panel = PanelBox(a);
        EXPECT_TRUE(panel.left >= screen.left && panel.top >= screen.top && panel.right <= screen.right
            && RingBox(a).bottom <= screen.bottom)
            << a.section;
        for (const WorldTotem& b : totems) {
            if (&a == &b) {
                continue;
            }
            EXPECT_FALSE(TotemBox(a).Overlaps(TotemBox(b))) << a.section << " on " << b.section;
            EXPECT_FALSE(TotemBox(a).Overlaps(RingBox(b))) << a.section << " in the ring of " << b.section;
            EXPECT_FALSE(RingBox(a).Overlaps(RingBox(b))) << a.section << " and " << b.section;
        }
    }
}

// The world map's road runs straight from the foot of each totem of level 5 on to the next level's
// (the generator's road, checked against the picture by the datagen tests); it passes no other
// totem, or it would seem to lead to the wrong level.
TEST(DemoLevels, TheWorldMapRoadFromEachTotemToTheNextPassesNoOther)
{
    std::map<int, WorldTotem> byLevel;
    for (const WorldTotem& t : WorldMapTotems()) {
        byLevel[t.level] = t;
    }
    ASSERT_EQ(byLevel.size(), 30u);
    for (int level = 5; level < 30; ++level) {
        const WorldTotem& from = byLevel[level];
        const WorldTotem& to = byLevel[level + 1];
        for (const auto& [other, t] : byLevel) {
            if (other == level || other == level + 1) {
                continue;
            }
            // A road dot is 8 x 6 around its point.
            const Box box = TotemBox(t);
            const Box reach{box.left - 4, box.top - 3, box.right + 4, box.bottom + 3};
            for (int step = 0; step <= 64; ++step) {
                const int x = from.x + (to.x - from.x) * step / 64, y = from.y + (to.y - from.y) * step / 64;
                EXPECT_FALSE(x > reach.left && x < reach.right && y > reach.top && y < reach.bottom)
                    << "the road from " << level << " to " << level + 1 << " runs through totem " << other;
            }
        }
    }
}

// A tip whose arrow points at a tagged object, and which ordering work on that object closes, opens
// on one level only; that level's map carries the tag, so the arrow finds its object.
TEST(DemoLevels, TipTargetsStandOnTheLevelsTheirTipsOpenOn)
{
    struct TipTarget {
        const char* tag;
        int level;
    };
    const TipTarget targets[] = {{"Barn", 1}, {"Wood", 1}, {"SawMill", 1}, {"Totem21", 1}, {"Bridge11", 1},
        {"BuildingPlace1", 2}, {"BonusPlace1", 2}, {"BeeGarden1", 2}, {"Upgrade", 3}};
    for (const TipTarget& t : targets) {
        const std::string map = SourcePath("data/maps/" + std::to_string(t.level) + "/map.ini");
        EXPECT_FALSE(Get(map, t.tag, "type").empty()) << t.tag << " is not on level " << t.level;
    }
    const std::string level1 = SourcePath("data/maps/1/map.ini");
    // The totem's tip opens at the first repair and asks for it to be lit: no altar stands between.
    EXPECT_EQ(Get(level1, "Totem21", "type"), "totem");
    EXPECT_EQ(GetInt(level1, "Totem21", "wells"), 0);
    EXPECT_EQ(Get(level1, "Bridge11", "type"), "brokenPath");
    EXPECT_EQ(GetInt(level1, "Bridge11", "isBroken"), 1);
    // Level 2's honey waits for a worker (a harvest with a cost), else no harvest is ever "ready".
    const std::string level2 = SourcePath("data/maps/2/map.ini");
    EXPECT_EQ(Get(level2, "BeeGarden1", "subType"), "beeGarden");
    EXPECT_GT(GetInt(level2, "BeeGarden1", "Person_Get_Resource_Time_Wood"), 0);
    // Level 3's tip asks for an upgrade once wood is in: the building tagged for it can take one.
    const std::string level3 = SourcePath("data/maps/3/map.ini");
    EXPECT_GT(GetInt(level3, "Upgrade", "upgradeLevelMax"), GetInt(level3, "Upgrade", "upgradeLevel"));
    EXPECT_GT(GetInt(level3, "Upgrade", "Person_Uprade_Time_Wood"), 0);
    // Level 4's tip opens at a lightning hit: rain falls, its storm strikes at least once, and a
    // breakable building stands beside one that produces what repairs it.
    const std::string level4 = SourcePath("data/maps/4/map.ini");
    const std::string balance4 = SourcePath("data/maps/4/balance.ini");
    int rain = 0, breakable = 0, producing = 0;
    for (const std::string& section : IniSectionNames(level4)) {
        rain += Get(level4, section, "type") == "fx" && Get(level4, section, "subType") == "rain";
        if (Get(level4, section, "type") == "building") {
            breakable += GetInt(level4, section, "isBreak") == 1;
            producing += Get(level4, section, "resource") == "Wood" && GetInt(level4, section, "state") == 0;
        }
    }
    EXPECT_EQ(rain, 1);
    EXPECT_GE(breakable, 1);
    EXPECT_GE(producing, 1);
    int strikeWeights = 0;
    for (int i = 1; i <= 5; ++i) {
        strikeWeights += GetInt(balance4, "Main", "iBuildingBrokenOnThunder" + std::to_string(i));
    }
    EXPECT_EQ(strikeWeights, 100);
    // The broken sawmill's fire belongs to it by its tag.
    EXPECT_EQ(Get(SourcePath("data/maps/1/map.ini"), "SawMillFire", "parentTagStr"), "SawMill");
}

// The tips whose arrow stands where their ini puts it point at what their text names, the way a
// named target's arrow does: level to the left of or right of the thing, its point 50 pixels beyond
// the thing's middle plus its width. Level 3's upgrade tip asks for a click on the upgrade sign of
// the building tagged for it, which stands at the building's place plus the sign icon's offset.
TEST(DemoLevels, IniPlacedTipArrowsPointAtWhatTheirTipsName)
{
    const std::string tips = SourcePath("data/tips/tips.ini");
    const std::string level3 = SourcePath("data/maps/3/map.ini");
    const std::string icons = SourcePath(Get(level3, "Upgrade", "childScript"));
    std::string sign;
    const std::string kind = Get(level3, "Upgrade", "subType");
    for (int i = 1; i < 10 && sign.empty(); ++i) {
        const std::string child = Get(icons, kind, std::to_string(i));
        if (Get(icons, child, "subType") == "upgradeLevel") {
            sign = child;
        }
    }
    ASSERT_FALSE(sign.empty()) << kind << " has no upgrade sign";
    const int signX = GetInt(level3, "Upgrade", "x") + GetInt(icons, sign, "x");
    const int signY = GetInt(level3, "Upgrade", "y") + GetInt(icons, sign, "y");
    const int signW = GetInt(icons, sign, "boundXS");
    // The sign's picture lies a little right of its place; the arrow stops short of it by the gap a
    // named target's arrow leaves, give or take a sign's width.
    EXPECT_EQ(GetInt(tips, "Tip11", "isArrow"), 1);
    EXPECT_EQ(GetInt(tips, "Tip11", "angle"), 0) << "the arrow points left, at a sign to its left";
    EXPECT_NEAR(GetInt(tips, "Tip11", "arrowX"), signX + signW + 50, 2 * signW);
    EXPECT_NEAR(GetInt(tips, "Tip11", "arrowY"), signY, signW);
}

// The one "Exit" question is asked by the main menu's Quit and by the game menu's Leave level, which
// leaves the level only: its words ask about leaving, which fits both, and never about quitting.
TEST(DemoLevels, TheExitQuestionFitsBothButtonsThatAskIt)
{
    const std::string translation = SourcePath("data/translation.ini");
    auto words = [&](const std::string& value) {
        std::string text;
        if (const char16_t* found = iniGetText(translation.c_str(), value.c_str())) {
            for (; *found; ++found) {
                text += static_cast<char>(std::tolower(static_cast<unsigned char>(*found & 0x7F)));
            }
        }
        return text;
    };
    const std::string question = words(Get(SourcePath("data/menu/dialog.ini"), "Exit", "name"));
    EXPECT_NE(question.find("leave"), std::string::npos) << question;
    EXPECT_EQ(question.find("quit"), std::string::npos) << question;
    const std::string button = words(Get(SourcePath("data/menu/gameMenu.ini"), "Exit", "name"));
    EXPECT_NE(button.find("leave"), std::string::npos) << button;
}

// A score bonus lies on its place for its whole lifetime unless collected; one spawned before the
// last has gone could land on the same place and both would be drawn there at once. A level with
// score places therefore spawns no faster than a bonus lives.
TEST(DemoLevels, ScoreBonusesNeverShareAPlace)
{
    for (const auto& entry : std::filesystem::directory_iterator(SourcePath("data/maps"))) {
        const std::string map = (entry.path() / "map.ini").string();
        const std::string balance = (entry.path() / "balance.ini").string();
        if (!std::filesystem::exists(map) || !std::filesystem::exists(balance)) {
            continue;
        }
        int places = 0;
        for (const std::string& section : IniSectionNames(map)) {
            places += Get(map, section, "subType") == "bonusScorePlace";
        }
        const int periodMin = GetInt(balance, "Main", "tScoreBonusPeriodMin");
        const int periodMax = GetInt(balance, "Main", "tScoreBonusPeriodMax");
        if (places == 0 || (periodMin == 0 && periodMax == 0)) {
            continue;
        }
        EXPECT_GE(periodMin, Game::ScoreBonusSpawner::kBonusLifetimeMs) << entry.path().filename();
        EXPECT_GE(periodMax, periodMin) << entry.path().filename();
    }
}
