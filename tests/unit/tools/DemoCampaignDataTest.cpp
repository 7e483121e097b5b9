// The demo campaign as data: every level from 1 to 30 is complete, and what the game's fixed tables
// name is used somewhere in it: the tags the tips look for, the icons sections the map entries
// name, something to earn each of the 23 medals with and each quest scene (1 to 14). Rows whose
// level is still missing fail, naming what is not there.

#include "engine/ini/Ini.h"
#include "support/IniSections.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

using testing_support::IniSectionNames;
using testing_support::SourcePath;

namespace {

constexpr int kCampaignLevels = 30;

std::string Get(const std::string& path, const std::string& section, const std::string& key)
{
    return iniGetString(path.c_str(), section.c_str(), key.c_str(), "");
}

int GetInt(const std::string& path, const std::string& section, const std::string& key)
{
    return iniGetInt(path.c_str(), section.c_str(), key.c_str(), 0);
}

bool HasSection(const std::string& path, const std::string& section)
{
    const std::vector<std::string> sections = IniSectionNames(path);
    return std::find(sections.begin(), sections.end(), section) != sections.end();
}

std::string LevelFile(int level, const char* name)
{
    return SourcePath("data/maps/" + std::to_string(level) + "/" + name);
}

// One map entry of a campaign level, read on demand.
struct Entry {
    int level;
    std::string file;
    std::string section;
    std::string operator[](const std::string& key) const { return Get(file, section, key); }
    int Int(const std::string& key) const { return GetInt(file, section, key); }
};

// Every entry of the campaign's maps (levels 1 to 30 that exist).
const std::vector<Entry>& CampaignEntries()
{
    static const std::vector<Entry> entries = [] {
        std::vector<Entry> all;
        for (int level = 1; level <= kCampaignLevels; ++level) {
            const std::string map = LevelFile(level, "map.ini");
            if (!std::filesystem::exists(map)) {
                continue;
            }
            for (const std::string& section : IniSectionNames(map)) {
                all.push_back({level, map, section});
            }
        }
        return all;
    }();
    return entries;
}

// The levels on which some entry satisfies the condition.
std::set<int> LevelsWhere(const std::function<bool(const Entry&)>& condition)
{
    std::set<int> levels;
    for (const Entry& entry : CampaignEntries()) {
        if (condition(entry)) {
            levels.insert(entry.level);
        }
    }
    return levels;
}

} // namespace

// Each level has its four files, a map with objects, a task list with tasks and a clock.
TEST(DemoCampaign, EveryLevelIsComplete)
{
    for (int level = 1; level <= kCampaignLevels; ++level) {
        for (const char* file : {"map.ini", "balance.ini", "task.ini", "sounds.ini"}) {
            EXPECT_TRUE(std::filesystem::exists(LevelFile(level, file)))
                << "level " << level << " lacks " << file;
        }
        if (!std::filesystem::exists(LevelFile(level, "map.ini"))) {
            continue;
        }
        EXPECT_FALSE(IniSectionNames(LevelFile(level, "map.ini")).empty()) << "level " << level;
        EXPECT_FALSE(IniSectionNames(LevelFile(level, "task.ini")).empty()) << "level " << level;
        const std::string balance = LevelFile(level, "balance.ini");
        EXPECT_GT(GetInt(balance, "Main", "tBonusTime") + GetInt(balance, "Main", "tLevelTime"), 0)
            << "level " << level;
        // Episodes of ten levels (1 to 10, 11 to 20, 21 to 30) each wear their own skin, the
        // 0-based skin of the episode's workers and buildings. A level won by making clothes ends
        // with everyone in skin 1, whatever the episode: it starts in the plain skin 0, so that the
        // clothes dress its workers anew instead of putting them back into another episode's.
        const int episode = (level - 1) / 10 + 1;
        EXPECT_EQ(GetInt(balance, "Main", "iEpisode"), episode) << "level " << level;
        bool makesClothes = false;
        const std::string tasks = LevelFile(level, "task.ini");
        for (const std::string& section : IniSectionNames(tasks)) {
            makesClothes = makesClothes
                || (Get(tasks, section, "type") == "collectResource"
                    && Get(tasks, section, "resource") == "Clothes");
        }
        EXPECT_EQ(GetInt(balance, "Main", "iWorkersSkin"), makesClothes ? 0 : episode - 1)
            << "level " << level;
    }
}

// The tips open on levels 1 to 4 and point at objects by their tags (and the second set's bonus
// trigger is the wood pile "Wood3"): each tag stands on the level of its tip.
TEST(DemoCampaign, TipTagsStandOnTheirLevels)
{
    const struct {
        const char* tag;
        int level;
    } rows[] = {{"Barn", 1}, {"Wood", 1}, {"SawMill", 1}, {"Totem21", 1}, {"Bridge11", 1}, {"Wood3", 2},
        {"BuildingPlace1", 2}, {"BonusPlace1", 2}, {"BeeGarden1", 2}, {"Upgrade", 3}};
    for (const auto& row : rows) {
        EXPECT_FALSE(Get(LevelFile(row.level, "map.ini"), row.tag, "type").empty())
            << row.tag << " is not on level " << row.level;
    }
}

// An entry's icons come from the section of its child script named by its subType: a missing one
// leaves the object without its bar, focus and hints.
TEST(DemoCampaign, EveryNamedIconsSectionExists)
{
    int named = 0;
    for (const Entry& entry : CampaignEntries()) {
        const std::string script = entry["childScript"];
        if (script.empty()) {
            continue;
        }
        ++named;
        const std::string path = SourcePath(script);
        ASSERT_TRUE(std::filesystem::exists(path)) << script;
        const std::string subType = entry["subType"];
        EXPECT_TRUE(HasSection(path, subType)) << "level " << entry.level << " [" << entry.section
                                               << "]: " << script << " has no [" << subType << "]";
    }
    EXPECT_GT(named, 0);
}

namespace {

bool IsHarvestable(const Entry& e, const std::string& resource)
{
    const std::string type = e["type"];
    return (type == "bonus" || type == "building" || type == "bonusPlace") && e["resource"] == resource;
}

// An obstacle that workers take away: a worker's time on it, and neither a resource nor a score for
// it (scenery and creatures that leave on their own have no time).
bool IsRemovableObstacle(const Entry& e, const std::string& subType)
{
    return e["subType"] == subType && e.Int("Person_Get_Resource_Time") > 0 && e["resource"].empty()
        && e.Int("score") == 0;
}

bool CanBeUpgraded(const Entry& e)
{
    return e.Int("upgradeLevelMax") > e.Int("upgradeLevel") && e.Int("Person_Uprade_Time") > 0;
}

} // namespace

// Each of the 23 medals counts something (barn upgrades, the eleven resources
// harvested, six kinds of obstacle removed, fires, repairs, upgrades, exchanges, totems): each
// needs a level on which it can be counted.
TEST(DemoCampaign, EveryMedalCanBeEarned)
{
    const char* const resources[11] = {"Water", "Wood", "Stone", "Grain", "Cotton", "CowMilk", "Honey",
        "MagicCrystals", "Herbs", "Clothes", "Fur"};
    const char* const obstacles[6] = {"wasps", "snake", "boar", "goat", "bear", "snowLeopard"};
    struct Row {
        std::string medal;
        std::function<bool(const Entry&)> counts;
    };
    std::vector<Row> rows;
    rows.push_back(
        {"barn upgrades", [](const Entry& e) { return e["subType"] == "barn" && CanBeUpgraded(e); }});
    for (const char* resource : resources) {
        rows.push_back({std::string(resource) + " harvested",
            [resource](const Entry& e) { return IsHarvestable(e, resource); }});
    }
    for (const char* obstacle : obstacles) {
        rows.push_back({std::string(obstacle) + " removed",
            [obstacle](const Entry& e) { return IsRemovableObstacle(e, obstacle); }});
    }
    rows.push_back(
        {"fires put out", [](const Entry& e) { return e["type"] == "fire" || e["type"] == "buildingFire"; }});
    rows.push_back({"buildings repaired", [](const Entry& e) {
                        return e["type"] == "building" && (e.Int("state") == 6 || e.Int("isBreak") == 1);
                    }});
    rows.push_back({"buildings upgraded", [](const Entry& e) {
                        return e["type"] == "building" && e["subType"] != "barn" && CanBeUpgraded(e);
                    }});
    rows.push_back({"resources exchanged", [](const Entry& e) { return e["type"] == "moneyChanger"; }});
    rows.push_back({"totems lit", [](const Entry& e) { return e["type"] == "totem"; }});
    ASSERT_EQ(rows.size(), 23u);
    for (const Row& row : rows) {
        EXPECT_FALSE(LevelsWhere(row.counts).empty()) << "no level to earn the medal for " << row.medal;
    }
}

// Every quest scene (1 to 14) is opened by some object: the quest number its entry names, or the
// harvest option, which opens scene 4 by its kind.
TEST(DemoCampaign, EveryQuestSceneIsOpened)
{
    for (int quest = 1; quest <= 14; ++quest) {
        const std::set<int> levels = LevelsWhere([quest](const Entry& e) {
            return e.Int("quest") == quest || (quest == 4 && e["subType"] == "harvestOption");
        });
        EXPECT_FALSE(levels.empty()) << "no object opens quest scene " << quest;
    }
}

namespace {

// A figure of a level's recorded solution ("Test_time_levelN=..." of levelN.expected): what a
// player who knows the level needs, in seconds of its clock.
int SolutionSeconds(int level)
{
    const std::string key = "Test_time_level" + std::to_string(level) + "=";
    std::ifstream in(SourcePath("tests/fixtures/solutions/level" + std::to_string(level) + ".expected"));
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind(key, 0) == 0) {
            return std::stoi(line.substr(key.size()));
        }
    }
    return -1;
}

} // namespace

// Each episode grows harder from level to level: its solution takes longer than the one before, and
// its bonus time leaves the knowing player no more room (the share of it the solution uses never
// falls). The clock still fits: the solution takes 40% to 62% of the bonus time, and the bonus and
// level times together give a player who meets the level for the first time at least three times
// what the solution needs.
TEST(DemoCampaign, EachEpisodeGrowsHarderLevelByLevel)
{
    for (int first = 1; first <= kCampaignLevels; first += 10) {
        int previousSeconds = 0;
        double previousShare = 0;
        for (int level = first; level < first + 10; ++level) {
            const int seconds = SolutionSeconds(level);
            ASSERT_GT(seconds, 0) << "level " << level << " has no recorded solution time";
            const std::string balance = LevelFile(level, "balance.ini");
            const int bonusMs = GetInt(balance, "Main", "tBonusTime");
            const int levelMs = GetInt(balance, "Main", "tLevelTime");
            ASSERT_GT(bonusMs, 0) << "level " << level;
            const double share = seconds * 1000.0 / bonusMs;
            EXPECT_GT(seconds, previousSeconds)
                << "level " << level << "'s solution is no longer than level " << level - 1 << "'s";
            EXPECT_GE(share + 1e-9, previousShare)
                << "level " << level << " leaves more of its bonus time than level " << level - 1;
            EXPECT_GE(share, 0.40) << "level " << level << "'s bonus time is loose";
            EXPECT_LE(share, 0.62) << "level " << level << "'s bonus time is tight";
            EXPECT_GE(bonusMs + levelMs, 3 * seconds * 1000) << "level " << level << "'s clock is short";
            previousSeconds = seconds;
            previousShare = share;
        }
    }
}

namespace {

// The sound banks a running level plays from: the game's own and the level's.
const char* const kSoundBanks[] = {"data/snd/sounds.ini", "data/snd/gameSounds.ini"};

// Whether the sound is declared in a bank and each file it plays (one, or each of its variants)
// is among the demo's sounds.
bool SoundPlays(const std::string& sound, int depth = 0)
{
    for (const char* bank : kSoundBanks) {
        const std::string path = SourcePath(bank);
        if (!HasSection(path, sound)) {
            continue;
        }
        const std::string file = Get(path, sound, "name");
        if (!file.empty()) {
            return std::filesystem::exists(SourcePath(file));
        }
        bool all = depth < 2 && !Get(path, sound, "name0").empty();
        for (int i = 0; i < 8 && all; ++i) {
            const std::string variant = Get(path, sound, "name" + std::to_string(i));
            all = variant.empty() || SoundPlays(variant, depth + 1);
        }
        return all;
    }
    return false;
}

} // namespace

// Every building a campaign map stands up or offers at a building place sounds while the workers
// build, upgrade, repair or warm it and when it starts a production period: the building registry
// names its sound script, whose section for the subType holds entry 0 (repeating through the
// worker's time) and entries 1 and 2, and each sound named there plays from a sound bank.
TEST(DemoCampaign, EveryBuildingOnTheMapsHasItsSounds)
{
    std::set<std::string> subTypes;
    for (const Entry& entry : CampaignEntries()) {
        if (entry["type"] == "building") {
            if (entry["subType"] == "hospital") {
                // The registry gives the hospital no sound script: it stands built and unbreakable,
                // so the workers never build, upgrade, repair or warm it.
                EXPECT_EQ(entry.Int("state"), 0) << "level " << entry.level << " " << entry.section;
                EXPECT_EQ(entry["isBreak"], "0") << "level " << entry.level << " " << entry.section;
                EXPECT_EQ(entry.Int("upgradeLevelMax"), 0) << "level " << entry.level << " " << entry.section;
                continue;
            }
            subTypes.insert(entry["subType"]);
        }
        const size_t option = entry.section.rfind("_B");
        if (option != std::string::npos
            && Get(entry.file, entry.section.substr(0, option), "type") == "buildingPlace") {
            subTypes.insert(entry["id"]);
        }
    }
    EXPECT_GE(subTypes.size(), 10u);

    const std::string registry = SourcePath("data/buildings/buildings.ini");
    for (const std::string& subType : subTypes) {
        const std::string script = Get(registry, subType, "soundScript");
        EXPECT_FALSE(script.empty()) << subType << " has no sound script in the building registry";
        if (script.empty()) {
            continue;
        }
        const std::string path = SourcePath(script);
        const bool found = HasSection(path, subType);
        EXPECT_TRUE(found) << script << " has no section for " << subType;
        if (!found) {
            continue;
        }
        EXPECT_EQ(GetInt(path, subType, "isRepeat0"), 1) << subType;
        EXPECT_GT(iniGetFloat(path.c_str(), subType.c_str(), "period0", 0.0f), 0.0f) << subType;
        for (int index = 0; index < 3; ++index) {
            const std::string sound = Get(path, subType, "sound" + std::to_string(index));
            EXPECT_FALSE(sound.empty()) << subType << " has no sound " << index;
            EXPECT_TRUE(sound.empty() || SoundPlays(sound))
                << subType << ": " << sound << " is not in a sound bank";
        }
    }
}
