/*
 * Checks the tables that describe buildings and levels: the character trie and the registry built
 * on it, the level balance, building settings in ini and binary form, score values and display
 * names. Tests that write ini files work in a temporary directory under relative names and free
 * the ini cache when they end. Cases that expect complaints call dbgCloseLog before the load and
 * search ErrorLogText after it. Two tests read the demo data in the source tree instead, so they
 * depend on its contents. The registry, the LevelBalance instance and the ScoreTable instance are
 * process-wide and have to be cleared by the tests that use them.
 */
#include "core/memory/Allocator.h"
#include "core/stream/BinaryReader.h"
#include "core/stream/BinaryWriter.h"
#include "engine/debug/ErrorLog.h"
#include "engine/ini/Ini.h"
#include "game/ScoreTable.h"
#include "gamedata/BuildingDisplayName.h"
#include "gamedata/BuildingRegistry.h"
#include "gamedata/BuildingSettings.h"
#include "gamedata/CharTrie.h"
#include "gamedata/LevelBalance.h"
#include "support/ErrorLog.h"
#include "support/TempDir.h"

#include <climits>
#include <cstdint>
#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <sstream>
#include <string>

using namespace Game;
using testing_support::ErrorLogText;
using testing_support::ReadWholeFile;
using testing_support::ScopedCwd;
using testing_support::SourcePath;
using testing_support::TempDir;
using testing_support::WriteWholeFile;

namespace {

// Many tests load the same relative name, such as balance.ini, with different text, and emptying
// the cache at scope exit keeps one test's text from answering for the next. It is declared after
// ScopedCwd and so runs first, while the temporary directory is still current.
struct IniCache {
    ~IniCache() { iniFreeCache(); }
};

// Counts what the trie takes and gives back.
class CountingAllocator : public cAllocator {
public:
    // Counts the call and lets the base class do the work, so the trie runs on real memory.
    // Comparing allocs with frees then shows whether each node was given back.
    void* Alloc(int size) override
    {
        ++allocs;
        return cAllocator::Alloc(size);
    }
    void Free(void* pointer) override
    {
        ++frees;
        cAllocator::Free(pointer);
    }
    int allocs = 0;
    int frees = 0;
};

} // namespace

// The trie.

TEST(CharTrie, LookupsFindExactNamesOnly)
{
    CharTrie trie;
    // The longer name goes in first, so adding "cow" has to mark a node that already exists in the
    // middle of "cowFarm".
    trie.Add("cowFarm", 6);
    trie.Add("cow", 3);
    trie.Add("coat", 9);
    trie.Add("sawMill", 2);
    // Empty and null names must add nothing; both are looked up below and stay unfound.
    trie.Add("", 5);
    trie.Add(nullptr, 5);
    struct Case {
        const char* name;
        bool found;
        bool set;
        int value;
    } cases[] = {
        {"cowFarm", true, true, 6},
        {"cow", true, true, 3},
        {"coat", true, true, 9},
        {"sawMill", true, true, 2},
        {"co", true, false, 0}, // a prefix: a node without an entry
        {"cowF", true, false, 0},
        {"CowFarm", false, false, 0}, // names keep their case
        {"cowFarms", false, false, 0},
        {"x", false, false, 0},
        {"", false, false, 0},
        {nullptr, false, false, 0},
    };
    for (const auto& c : cases) {
        const CharTrie::Node* node = trie.Find(c.name);
        // A null name cannot be streamed as text, so it gets a label.
        SCOPED_TRACE(c.name ? c.name : "(null)");
        ASSERT_EQ(node != nullptr, c.found);
        if (node) {
            EXPECT_EQ(node->set, c.set ? 1 : 0);
            if (c.set) {
                EXPECT_EQ(node->value, c.value);
            }
        }
        // The fallback is returned both for a name without a node and for a prefix node without an
        // entry. No entry has the value -7, so the two outcomes cannot be confused.
        EXPECT_EQ(trie.ValueOf(c.name, -7), c.set ? c.value : -7);
    }
}

// First characters hang off the root's sibling link, not its child link. New ones go to the end of
// that chain, so "b" stays ahead of "a" in the order they were added.
TEST(CharTrie, RootIsASentinelHeadingTheFirstCharacters)
{
    CharTrie trie;
    EXPECT_EQ(trie.Root(), nullptr);
    trie.Add("b", 1);
    trie.Add("a", 2);
    const CharTrie::Node* root = trie.Root();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->character, 0);
    EXPECT_EQ(root->set, 0);
    EXPECT_EQ(root->child, nullptr);
    ASSERT_NE(root->sibling, nullptr);
    EXPECT_EQ(root->sibling->character, 'b');
    ASSERT_NE(root->sibling->sibling, nullptr);
    EXPECT_EQ(root->sibling->sibling->character, 'a');
}

TEST(CharTrie, AddOverwritesAndClearFreesEveryNode)
{
    // Declared outside the inner scope because the trie's destructor still hands nodes back to it.
    CountingAllocator allocator;
    {
        CharTrie trie(&allocator);
        trie.Add("abc", 1);
        trie.Add("abd", 2);
        // Adding an existing name replaces its value and takes no node. The count runs: root and
        // three for "abc", one more for "abd", none here, one for "b", six in all.
        trie.Add("abc", 3);
        trie.Add("b", 4);
        EXPECT_EQ(trie.ValueOf("abc", 0), 3);
        EXPECT_EQ(trie.ValueOf("abd", 0), 2);
        // root, a, b, c, d, b
        EXPECT_EQ(allocator.allocs, 6);
        trie.Clear();
        EXPECT_EQ(allocator.frees, 6);
        EXPECT_EQ(trie.Root(), nullptr);
        EXPECT_EQ(trie.Find("abc"), nullptr);
        // A cleared trie must be usable again, with a new root.
        trie.Add("z", 1);
        EXPECT_EQ(trie.ValueOf("z", 0), 1);
    }
    // The nodes taken for "z" were not cleared by hand, so this equality holds only if the
    // destructor frees them.
    EXPECT_EQ(allocator.frees, allocator.allocs);
}

// Each added name is a prefix of the next, so the trie is one chain of 2901 characters. Code that
// called itself once for every character would nest that deep.
TEST(CharTrie, ManyNamesSurviveClearWithoutRecursion)
{
    CharTrie trie;
    std::string name;
    for (int i = 0; i < 3000; ++i) {
        name.push_back(static_cast<char>('a' + i % 26));
        if (i % 100 == 0) {
            trie.Add(name.c_str(), i);
        }
    }
    // A name added at index i has i + 1 characters, so the first 1001 characters carry the value
    // 1000.
    EXPECT_EQ(trie.ValueOf(name.substr(0, 1001).c_str(), -1), 1000);
    trie.Clear();
    EXPECT_EQ(trie.Root(), nullptr);
}

TEST(BuildingRegistry, ProductionBuildingsAndTheirResources)
{
    // The registry is shared by the whole process, so it is emptied before the test and again at
    // its end.
    BuildingRegistry::Clear();
    BuildingRegistry::Init();
    struct Case {
        const char* name;
        int kind;
    } cases[] = {{"sawMill", 2}, {"waterTower", 1}, {"beeGarden", 7}, {"cottonFarm", 5}, {"grainFarm", 4},
        {"cowFarm", 6}, {"goatFarm", 6}, {"sheepFarm", 11}, {"quarry", 3}, {"weavery", 10}};
    for (const auto& c : cases) {
        const CharTrie::Node* node = BuildingRegistry::Find(c.name);
        ASSERT_NE(node, nullptr) << c.name;
        EXPECT_EQ(node->set, 1) << c.name;
        EXPECT_EQ(node->value, c.kind) << c.name;
    }
    // "cow" exists just as the beginning of "cowFarm", so finding a node does not mean the
    // building is registered; callers have to look at set.
    const CharTrie::Node* prefix = BuildingRegistry::Find("cow");
    ASSERT_NE(prefix, nullptr);
    EXPECT_EQ(prefix->set, 0);
    EXPECT_EQ(BuildingRegistry::Find("CowFarm"), nullptr);
    EXPECT_EQ(BuildingRegistry::Find("barn"), nullptr);
    BuildingRegistry::Clear();
    EXPECT_EQ(BuildingRegistry::Find("cowFarm"), nullptr);
}

// The level balance.

TEST(LevelBalance, ConstructorDefaults)
{
    LevelBalance balance;
    EXPECT_EQ(balance.isFog, 0);
    EXPECT_EQ(balance.episode, 1);
    EXPECT_EQ(balance.strikeWeight1, 80);
    EXPECT_EQ(balance.strikeWeight2, 20);
    EXPECT_EQ(balance.strikeWeight3 + balance.strikeWeight4 + balance.strikeWeight5, 0);
    EXPECT_EQ(balance.darkTime, 1000);
    EXPECT_EQ(balance.levelTime, 1000);
    EXPECT_EQ(balance.bonusTime, 1000);
    EXPECT_EQ(balance.workersSkin, 0);
    EXPECT_EQ(balance.scoreBonusPeriodMin + balance.scoreBonusPeriodMax, 0);
    EXPECT_EQ(balance.resources, ResourceSet{});
    // The limits are kept in a trie that stays empty until a load or a SetBuildingCount call.
    EXPECT_EQ(balance.buildings.Root(), nullptr);
}

TEST(LevelBalance, AbsentKeysReadZeroNotTheDefaults)
{
    TempDir dir;
    ScopedCwd cwd(dir.Path());
    IniCache cache;
    // The fog key holds 7 to show that any nonzero number becomes 1. Bonus time, level time and
    // the first two strike weights are left out on purpose, as their constructor defaults are not
    // 0.
    WriteWholeFile("balance.ini",
        "[Main]\nbIsFog=7\niEpisode=3\ntDarkTime=500\niWorkersSkin=1\niBuildingBrokenOnThunder4=4\n"
        "[Resources]\nWorker=3\nwood=5\nFur=-1\n"
        "[ResourceHarvest]\nWater=1\nHerbs=2\n"
        "[Buildings]\nsawMill=2\nsheepFarm=1\ntotem=4\n");
    LevelBalance balance;
    // Both limits are set before the load to tell overwritten kinds from untouched ones: barn is a
    // listed kind the file omits, totem an unlisted kind the file gives.
    balance.SetBuildingCount("barn", 9);
    balance.SetBuildingCount("totem", 9);
    balance.Load("balance.ini");
    EXPECT_EQ(balance.isFog, 1);
    EXPECT_EQ(balance.episode, 3);
    EXPECT_EQ(balance.darkTime, 500);
    EXPECT_EQ(balance.workersSkin, 1);
    EXPECT_EQ(balance.strikeWeight4, 4);
    EXPECT_EQ(balance.levelTime, 0);
    EXPECT_EQ(balance.bonusTime, 0);
    EXPECT_EQ(balance.strikeWeight1, 0);
    EXPECT_EQ(balance.strikeWeight2, 0);
    ResourceSet starting;
    starting.amounts[RES_WORKER] = 3;
    starting.amounts[RES_WOOD] = 5;
    starting.amounts[RES_FUR] = -1;
    EXPECT_EQ(balance.resources, starting);
    // The loop covers all twelve slots, so a harvest option stored under the wrong resource fails
    // as well.
    for (int k = 0; k < 12; ++k) {
        EXPECT_EQ(balance.harvestOptions[k], k == RES_WATER ? 1 : (k == RES_HERBS ? 2 : 0)) << k;
    }
    EXPECT_EQ(balance.BuildingLimit("sawMill"), 2);
    EXPECT_EQ(balance.BuildingLimit("sheepFarm"), 1);
    // Every listed kind is stored, with 0 too, so a reload overwrites an earlier level's limit.
    EXPECT_EQ(balance.BuildingLimit("barn"), 0);
    ASSERT_NE(balance.buildings.Find("barn"), nullptr);
    EXPECT_EQ(balance.buildings.Find("barn")->set, 1);
    // Kinds outside the list are not read.
    EXPECT_EQ(balance.BuildingLimit("totem"), 9);
    // After Clear a kind has no entry, and BuildingLimit answers 0 for that.
    balance.Clear();
    EXPECT_EQ(balance.BuildingLimit("sawMill"), 0);
}

TEST(LevelBalance, ClockTimesAndTheSkinAreClampedToWhatTheLevelCanUseAndTheClampIsLogged)
{
    TempDir dir;
    ScopedCwd cwd(dir.Path());
    IniCache cache;
    dbgCloseLog();
    // Near the int32 limits skin + 1 and bonus + level + dark time overflowed; negative times ran
    // the clock backwards for a long while.
    WriteWholeFile("balance.ini",
        "[Main]\ntBonusTime=2147483647\ntLevelTime=2147483000\ntDarkTime=-1000\niWorkersSkin=2147483647\n"
        "tScoreBonusPeriodMin=-5\ntScoreBonusPeriodMax=4000\n");
    LevelBalance balance;
    balance.Load("balance.ini");
    // A third of the range for each time keeps the sum of the three in an int32: 3 * 715827882 =
    // 2147483646.
    const int maxPeriod = INT32_MAX / 3;
    EXPECT_EQ(balance.bonusTime, maxPeriod);
    EXPECT_EQ(balance.levelTime, maxPeriod);
    EXPECT_EQ(balance.darkTime, 0);
    // One below the maximum, so that skin + 1 still fits.
    EXPECT_EQ(balance.workersSkin, INT32_MAX - 1);
    EXPECT_EQ(balance.scoreBonusPeriodMin, 0);
    EXPECT_EQ(balance.scoreBonusPeriodMax, 4000) << "a value in range stays";
    // Added in 64 bits, so the check cannot overflow while it looks for an overflow. Here the sum
    // is 715827882 + 715827882 + 0 = 1431655764.
    EXPECT_GE(int64_t(balance.bonusTime) + balance.levelTime + balance.darkTime, 0);
    EXPECT_LE(int64_t(balance.bonusTime) + balance.levelTime + balance.darkTime, int64_t(INT32_MAX));
    const std::string log = ErrorLogText();
    for (const std::string line :
        {"balance.ini: [Main] tBonusTime = 2147483647 is outside 0..715827882; "
         "715827882 is used\n",
            "balance.ini: [Main] tDarkTime = -1000 is outside 0..715827882; 0 is used\n",
            "balance.ini: [Main] iWorkersSkin = 2147483647 is outside 0..2147483646; 2147483646 is used\n"}) {
        EXPECT_NE(log.find(line), std::string::npos) << line << log;
    }
    // A value within its range must not be logged, or real complaints would be lost among the
    // others.
    EXPECT_EQ(log.find("tScoreBonusPeriodMax"), std::string::npos) << log;
}

// Runs Load on several kinds of broken input and looks for the exact log lines that tell a level
// designer what is wrong. Further lines in the log do not fail a case.
TEST(LevelBalance, ADamagedFileIsNamedForWhatItLacks)
{
    struct Case {
        const char* what;
        const char* text; // nullptr: no file
        // Complete lines with their line break, so a message that is cut short or reworded fails.
        std::vector<std::string> said;
    };
    const std::vector<Case> cases = {
        {"no file", nullptr,
            {"balance.ini is missing: every value is 0, the level has no clock and starts in darkness\n"}},
        {"empty", "",
            {"balance.ini: [Main] gives neither tBonusTime nor tLevelTime: the level has no clock and starts "
             "in darkness\n",
                "balance.ini: [Resources] gives no Worker: the level starts without workers\n"}},
        {"values that are no numbers",
            "[Main]\ntBonusTime=nan\ntLevelTime=inf\ntDarkTime=x12\n"
            "[Resources]\nWorker=2\nWood=\xff\xfe\n",
            {"balance.ini: [Main] tBonusTime = \"nan\" is no number; 0 is used\n",
                "balance.ini: [Main] tLevelTime = \"inf\" is no number; 0 is used\n",
                "balance.ini: [Main] tDarkTime = \"x12\" is no number; 0 is used\n",
                "balance.ini: [Resources] Wood = \"\xff\xfe\" is no number; 0 is used\n"}},
        {"strike weights at int's limits",
            "[Main]\ntLevelTime=1000\niBuildingBrokenOnThunder1=2147483647\n"
            "iBuildingBrokenOnThunder2=-2147483648\n[Resources]\nWorker=1\n",
            {"balance.ini: [Main] iBuildingBrokenOnThunder1 = 2147483647 is outside 0..100; 100 is used\n",
                "balance.ini: [Main] iBuildingBrokenOnThunder2 = -2147483648 is outside 0..100; 0 is "
                "used\n"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        ScopedCwd cwd(dir.Path());
        IniCache cache;
        dbgCloseLog();
        // A null text leaves the file out altogether, while an empty text creates an empty file;
        // the two give different messages.
        if (c.text) {
            WriteWholeFile("balance.ini", c.text);
        }
        LevelBalance balance;
        balance.Load("balance.ini");
        const std::string log = ErrorLogText();
        for (const std::string& line : c.said) {
            EXPECT_NE(log.find(line), std::string::npos) << line << log;
        }
        // Whatever the damage, the weights must come out within 0..100. Two of them near int's
        // limits could overflow when added.
        EXPECT_GE(balance.strikeWeight1, 0);
        EXPECT_LE(balance.strikeWeight1, 100);
        EXPECT_GE(balance.strikeWeight2, 0);
    }
    // A sound file says nothing, and "-5" and " 7" are numbers.
    TempDir dir;
    ScopedCwd cwd(dir.Path());
    IniCache cache;
    dbgCloseLog();
    WriteWholeFile("balance.ini", "[Main]\ntBonusTime=1000\ntLevelTime= 7\n[Resources]\nWorker=2\nWood=-5\n");
    LevelBalance balance;
    balance.Load("balance.ini");
    // The search is for the file name alone, so any complaint about this file fails the test.
    EXPECT_EQ(ErrorLogText().find("balance.ini"), std::string::npos) << ErrorLogText();
}

TEST(LevelBalance, AWorkerCountAtInt32sLimitIsHeldToWhatALevelCanSpawn)
{
    TempDir dir;
    ScopedCwd cwd(dir.Path());
    IniCache cache;
    dbgCloseLog();
    // Every worker is spawned at the level start: this count ran the game out of memory.
    WriteWholeFile("balance.ini",
        "[Resources]\nWorker=2147483647\nWood=-2147483647\nStone=-12\n[Buildings]\nsawMill=2147483647\n");
    LevelBalance balance;
    balance.Load("balance.ini");
    // The ranges differ by what the number is for: workers are held to 0..64, while other
    // resources may be negative and are held to a million either way. A building limit is capped
    // at a million too.
    EXPECT_EQ(balance.resources[RES_WORKER], 64);
    EXPECT_EQ(balance.resources[RES_WOOD], -1000000);
    EXPECT_EQ(balance.resources[RES_STONE], -12);
    EXPECT_EQ(balance.BuildingLimit("sawMill"), 1000000);
    const std::string log = ErrorLogText();
    EXPECT_NE(log.find("balance.ini: [Resources] Worker = 2147483647 is outside 0..64; 64 is used\n"),
        std::string::npos)
        << log;
    EXPECT_NE(
        log.find(
            "balance.ini: [Resources] Wood = -2147483647 is outside -1000000..1000000; -1000000 is used\n"),
        std::string::npos)
        << log;
    // Stone's -12 lies within the range for resources, so it is kept and not logged.
    EXPECT_EQ(log.find("Stone"), std::string::npos) << log;
}

TEST(LevelBalance, AMissingFileReadsZeroEverywhere)
{
    TempDir dir;
    ScopedCwd cwd(dir.Path());
    IniCache cache;
    LevelBalance balance;
    balance.Load("nothing/balance.ini");
    // The constructor gives 1, 80 and 20 here, so a sum of 0 shows that a load without a file
    // still overwrites them.
    EXPECT_EQ(balance.episode + balance.strikeWeight1 + balance.strikeWeight2, 0);
    EXPECT_EQ(balance.darkTime + balance.levelTime + balance.bonusTime, 0);
    for (const char* kind : LevelBalance::kBuildingKinds) {
        // The entry itself must exist, because BuildingLimit answers 0 for a kind that was never
        // stored as well.
        ASSERT_NE(balance.buildings.Find(kind), nullptr) << kind;
        EXPECT_EQ(balance.BuildingLimit(kind), 0) << kind;
    }
}

TEST(LevelBalance, TheDemoLevelReads)
{
    IniCache cache;
    LevelBalance balance;
    // Read in place from the source tree. Level time and workers need only be above 0, so they can
    // be tuned freely, but the sawMill limit is pinned to 2 and must be changed in both places.
    balance.Load(SourcePath("data/maps/1/balance.ini").c_str());
    EXPECT_GT(balance.levelTime, 0);
    EXPECT_GT(balance.resources.amounts[RES_WORKER], 0);
    EXPECT_EQ(balance.BuildingLimit("sawMill"), 2);
}

// Building settings.

namespace {

// Fills the stored fields with values that can be traced back to their place: a cost is kind * 10
// + resource, so operation 4 and resource 3 give 43. Operation 0 and resource 0 get no cost.
BuildingSettings DistinctSettings()
{
    BuildingSettings s;
    s.id.Set("cottonFarm");
    for (int kind = 0; kind < 7; ++kind) {
        s.operations.times[kind] = 1000 + kind;
        for (int r = 1; kind > 0 && r < 12; ++r) {
            s.operations.costs[kind].amounts[r] = kind * 10 + r;
        }
    }
    s.upgradeLevel = 1;
    s.upgradeLevelMax = 3;
    s.resourceValues = ResourceValueLevels{{4, 5, 6, 7}};
    // The opposite of a new record's value, so a load that skips the field is noticed.
    s.isEnabled = 0;
    s.isPreferable = 1;
    s.isUpgradeAfterSchool = 1;
    s.canBeBroken = 1;
    s.brokePeriodMin = 11;
    s.brokePeriodMax = 12;
    s.placeResourcePeriod1 = 13;
    s.placeResourcePeriod2 = 14;
    return s;
}

// Compares what the ini and binary forms both keep. The state fields listPosition, atLimit and
// affordable are left out because they are not stored. A new stored field needs a line here, or
// the round trips would pass without it.
void ExpectSameStoredFields(const BuildingSettings& a, const BuildingSettings& b)
{
    EXPECT_STREQ(a.id.c_str(), b.id.c_str());
    EXPECT_EQ(a.operations, b.operations);
    EXPECT_EQ(a.upgradeLevel, b.upgradeLevel);
    EXPECT_EQ(a.upgradeLevelMax, b.upgradeLevelMax);
    EXPECT_EQ(a.resourceValues, b.resourceValues);
    EXPECT_EQ(a.isEnabled, b.isEnabled);
    EXPECT_EQ(a.isPreferable, b.isPreferable);
    EXPECT_EQ(a.isUpgradeAfterSchool, b.isUpgradeAfterSchool);
    EXPECT_EQ(a.canBeBroken, b.canBeBroken);
    EXPECT_EQ(a.brokePeriodMin, b.brokePeriodMin);
    EXPECT_EQ(a.brokePeriodMax, b.brokePeriodMax);
    EXPECT_EQ(a.placeResourcePeriod1, b.placeResourcePeriod1);
    EXPECT_EQ(a.placeResourcePeriod2, b.placeResourcePeriod2);
}

} // namespace

TEST(BuildingSettings, NewSettings)
{
    BuildingSettings s;
    EXPECT_TRUE(s.id.Empty());
    // Building takes 5000 in a fresh record, but a load from an ini file without that key turns it
    // into 0.
    EXPECT_EQ(s.operations.Time(OPERATION_BUILD), 5000);
    EXPECT_EQ(s.operations.Cost(OPERATION_BUILD), ResourceSet{});
    EXPECT_EQ(s.isEnabled, 1);
    EXPECT_EQ(s.affordable, 1);
    EXPECT_EQ(s.atLimit, 0);
    EXPECT_EQ(s.listPosition, 0);
}

TEST(BuildingSettings, IniRoundTripStoresIsDisabledNegated)
{
    TempDir dir;
    ScopedCwd cwd(dir.Path());
    IniCache cache;
    const BuildingSettings s = DistinctSettings();
    ASSERT_TRUE(s.SaveIni("place.ini", "offer1"));
    // The file holds the negated flag, so isEnabled = 0 is written as 1. The fallback of -1 tells
    // a missing key from a stored 0.
    EXPECT_EQ(iniGetInt("place.ini", "offer1", "isDisabled", -1), 1);
    // The keys count from 0, so number 3 is the last of the four values.
    EXPECT_EQ(iniGetInt("place.ini", "offer1", "resourceValue3", -1), 7);
    // The spelling of this key is part of the file format; correcting it would stop existing files
    // from being read. The value comes from operation 4 and resource 3.
    EXPECT_EQ(iniGetInt("place.ini", "offer1", "Person_Uprade_Time_Stone", -1), 43);
    BuildingSettings back;
    back.LoadIni("place.ini", "offer1");
    ExpectSameStoredFields(back, s);

    WriteWholeFile("small.ini", "[s]\nid=quarry\nisDisabled=0\nisPreferable=5\nPerson_Build_Time_Wood=3\n");
    BuildingSettings small;
    small.LoadIni("small.ini", "s");
    EXPECT_STREQ(small.id.c_str(), "quarry");
    EXPECT_EQ(small.isEnabled, 1);
    // The file says 5, and a flag is brought down to 1.
    EXPECT_EQ(small.isPreferable, 1);
    EXPECT_EQ(small.operations.Time(OPERATION_BUILD), 0);
    EXPECT_EQ(small.operations.Cost(OPERATION_BUILD).amounts[RES_WOOD], 3);
}

TEST(BuildingSettings, BinaryRoundTripAndLayout)
{
    TempDir dir;
    const std::string path = dir.File("s.bin");
    const BuildingSettings s = DistinctSettings();
    {
        // The inner scope destroys the writer before the file is read back.
        BinaryWriter writer;
        ASSERT_TRUE(writer.Open(path.c_str()));
        s.SaveBin(writer);
    }
    const std::string bytes = ReadWholeFile(path);
    // length byte, 10 characters, zero byte, 73 table values, 14 int32
    ASSERT_EQ(bytes.size(), 1u + 10u + 1u + 292u + 56u);
    EXPECT_EQ(bytes[0], 10);
    EXPECT_EQ(bytes.substr(1, 10), "cottonFarm");
    EXPECT_EQ(bytes[11], 0);
    // The table ends at byte 12 + 292 = 304, where the 14 integers begin. The strings are built
    // with an explicit length because they contain zero bytes.
    EXPECT_EQ(bytes.substr(12 + 292, 8), std::string("\x01\0\0\0\x01\0\0\0", 8)); // isPreferable, isDisabled
    // The last integer is placeResourcePeriod2, 14, with its low byte first.
    EXPECT_EQ(bytes.substr(bytes.size() - 4), std::string("\x0e\0\0\0", 4));

    BinaryReader reader;
    reader.OpenBuffer(bytes.data(), static_cast<int>(bytes.size()));
    BuildingSettings back;
    ASSERT_TRUE(back.LoadBin(reader));
    EXPECT_EQ(reader.Remaining(), 0);
    ExpectSameStoredFields(back, s);

    // A hundred bytes end in the middle of the table, and the load must report that instead of
    // returning a half-filled record as good.
    reader.OpenBuffer(bytes.data(), 100);
    BuildingSettings cut;
    EXPECT_FALSE(cut.LoadBin(reader));
}

// An id holds at most 99 characters. A longer one is shortened in memory, yet all of its bytes
// must be consumed, or each number after it would be read from the wrong place.
TEST(BuildingSettings, IdsFromFilesKeepWhatFitsAndTheStreamStaysInStep)
{
    struct Case {
        int length;
        size_t kept;
    } cases[] = {{0, 0}, {1, 1}, {99, 99}, {100, 99}, {127, 99}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        // A length of 0 is followed directly by the numbers, with neither characters nor a zero
        // byte.
        std::string record(1, static_cast<char>(c.length));
        if (c.length > 0) {
            record += std::string(static_cast<size_t>(c.length), 'k');
            record.push_back('\0');
        }
        // The numbers run from 1 to 73 + 14 = 87, so checking the first and the last below proves
        // that the reader is aligned at both ends.
        for (int i = 0; i < 73 + 14; ++i) {
            int32_t value = i + 1;
            record.append(reinterpret_cast<const char*>(&value), 4);
        }
        BinaryReader reader;
        reader.OpenBuffer(record.data(), static_cast<int>(record.size()));
        BuildingSettings s;
        ASSERT_TRUE(s.LoadBin(reader));
        EXPECT_EQ(reader.Remaining(), 0);
        EXPECT_EQ(static_cast<size_t>(s.id.Length()), c.kept);
        EXPECT_EQ(s.operations.Time(0), 1);
        EXPECT_EQ(s.placeResourcePeriod2, 87);
    }
    // A length byte of 128 or more is an empty id with nothing after it.
    std::string record(1, static_cast<char>(0x80));
    int32_t seven = 7;
    record.append(reinterpret_cast<const char*>(&seven), 4);
    BinaryReader reader;
    reader.OpenBuffer(record.data(), static_cast<int>(record.size()));
    BuildingSettings s;
    // The result is not checked because the record ends after one number. That number landing in
    // the first time shows that no id bytes were skipped.
    s.LoadBin(reader);
    EXPECT_TRUE(s.id.Empty());
    EXPECT_EQ(s.operations.Time(0), 7);

    TempDir dir;
    ScopedCwd cwd(dir.Path());
    IniCache cache;
    // The same limit applies to ids from ini files: 120 characters become 99.
    WriteWholeFile("long.ini", "[s]\nid=" + std::string(120, 'q') + "\n");
    BuildingSettings fromIni;
    fromIni.LoadIni("long.ini", "s");
    EXPECT_EQ(fromIni.id.Length(), 99);
}

TEST(BuildingSettings, CopiesKeepTheStateBytes)
{
    BuildingSettings s = DistinctSettings();
    // These three differ from a new record's 0, 0 and 1, so an assignment that copies just the
    // stored fields would fail.
    s.listPosition = 4;
    s.atLimit = 1;
    s.affordable = 0;
    BuildingSettings copy;
    copy = s;
    EXPECT_EQ(copy.listPosition, 4);
    EXPECT_EQ(copy.atLimit, 1);
    EXPECT_EQ(copy.affordable, 0);
    ExpectSameStoredFields(copy, s);
}

// Score values and display names.

TEST(ScoreTable, KeysInTableOrder)
{
    // The position in this list is the index used by Key and Get, so reordering the table would
    // change which score a caller receives. The spellings are those of the ini file and have to
    // stay.
    const char* keys[18] = {"Statistics_For_Normal_Time", "Building_Upgraded", "Statistics_For_Bonus_Time",
        "Resource_Harvested", "Building_Warmed", "Building_Buit", "Statistics_For_One_Task", "Fire_Removed",
        "Worker_Warmed", "Building_Fire_Removed", "Statistics_For_One_Person_Pixel", "Resource_Spent",
        "Statistics_For_One_Resource", "Resource_Brought_To_Building", "Worker_Cured", "Object_Repaired",
        "Building_Repaired", "Task_Completed"};
    TempDir dir;
    ScopedCwd cwd(dir.Path());
    IniCache cache;
    std::string text = "[Main]\n";
    for (int i = 0; i < 18; ++i) {
        EXPECT_STREQ(ScoreTable::Key(i), keys[i]);
        // One key is left out of the file to show that it reads 0 while its neighbours keep their
        // values.
        if (i != 6) {
            text += std::string(keys[i]) + "=" + std::to_string(100 + i) + "\n";
        }
    }
    EXPECT_EQ(ScoreTable::Key(18), nullptr);
    std::filesystem::create_directories("data");
    WriteWholeFile("data/scores.ini", text);
    ScoreTable table;
    // Without an argument the table comes from data/scores.ini under the working directory.
    table.Load();
    for (int i = 0; i < 18; ++i) {
        EXPECT_EQ(table.Get(i), i == 6 ? 0 : 100 + i) << keys[i];
    }
    // Ties the named constant to its row: index 5 was written as 100 + 5.
    EXPECT_EQ(table.Get(SCORE_BUILDING_BUILT), 105);
    // An index outside the table gives 0 and does not read before the array.
    EXPECT_EQ(table.Get(-1), 0);

    ScoreTable missing;
    missing.Load("none.ini");
    for (int i = 0; i < 18; ++i) {
        EXPECT_EQ(missing.Get(i), 0);
    }
}

TEST(ScoreTable, TheDemoDataHasEveryKey)
{
    IniCache cache;
    const std::string path = SourcePath("data/scores.ini");
    for (int i = 0; i < kScoreCount; ++i) {
        // The fallback serves as a marker for an absent key, since a missing score would otherwise
        // read as a silent 0 in the game.
        EXPECT_NE(iniGetInt(path.c_str(), "Main", ScoreTable::Key(i), -12345), -12345) << ScoreTable::Key(i);
    }
}

TEST(BuildingDisplayName, LooksUpTheBuildingKey)
{
    TempDir dir;
    ScopedCwd cwd(dir.Path());
    IniCache cache;
    std::filesystem::create_directories("data");
    // The names stand before any section header. The quarry entry sits under [Other] to show that
    // a key inside a section is not found.
    WriteWholeFile("data/translation.ini", "#BUILDING_sawMill=Saw mill\n[Other]\n#BUILDING_quarry=Pit\n");
    EXPECT_EQ(std::u16string(GetBuildingDisplayName("sawMill")), u"Saw mill");
    EXPECT_EQ(std::u16string(GetBuildingDisplayName("quarry")), u"");
    // Unknown and null names give an empty string, not a null pointer, so the result can be used
    // directly.
    EXPECT_EQ(std::u16string(GetBuildingDisplayName(nullptr)), u"");
}

TEST(GameWideRecords, CreatedOnceAndGoneAfterDestroy)
{
    // Holds only if no earlier test in the same process left an instance behind.
    EXPECT_EQ(LevelBalance::Instance(), nullptr);
    EXPECT_EQ(ScoreTable::Instance(), nullptr);
    LevelBalance::Create();
    ScoreTable::Create();
    LevelBalance* balance = LevelBalance::Instance();
    ASSERT_NE(balance, nullptr);
    ASSERT_NE(ScoreTable::Instance(), nullptr);
    EXPECT_EQ(balance->bonusTime, 1000);
    balance->SetBuildingCount("barn", 2);
    // A second Create must keep the existing object and its data; the pointer and the barn limit
    // of 2 are both checked.
    LevelBalance::Create();
    EXPECT_EQ(LevelBalance::Instance(), balance);
    EXPECT_EQ(LevelBalance::Instance()->BuildingLimit("barn"), 2);
    // Both instances are destroyed here, which also leaves the process as the checks at the top
    // expect it.
    LevelBalance::Destroy();
    ScoreTable::Destroy();
    EXPECT_EQ(LevelBalance::Instance(), nullptr);
    EXPECT_EQ(ScoreTable::Instance(), nullptr);
}
