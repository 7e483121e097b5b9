/*
 * Checks the resource model from its names up to the level's stock: lookup of kinds by name,
 * arithmetic on sets, the ini and binary forms, and the events the store posts when amounts
 * change. Kinds run from 0 to 11, and 12 serves throughout as "no resource". The ini tests write
 * files in a temporary working folder, read them back and empty the ini cache between steps. The
 * store tests compare the stock with the journal's records, so both the amounts and the order of
 * events are fixed.
 */
#include "EventJournal.h"
#include "core/debug/TestFlags.h"
#include "core/stream/BinaryReader.h"
#include "core/stream/BinaryWriter.h"
#include "engine/debug/ErrorLog.h"
#include "engine/ini/Ini.h"
#include "gamedata/ResourceIo.h"
#include "gamedata/ResourceNames.h"
#include "gamedata/ResourceStore.h"
#include "support/ErrorLog.h"
#include "support/TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>

using namespace Game;
using game_test::EventJournal;
using testing_support::ErrorLogText;
using testing_support::ReadWholeFile;
using testing_support::ScopedCwd;
using testing_support::TempDir;
using testing_support::WriteWholeFile;

namespace {

class NamesFixture : public ::testing::Test {
protected:
    void SetUp() override { ResourceNames::Create(); }
    void TearDown() override
    {
        // The tests reuse relative names such as "w.ini" in different temporary folders, so
        // neither the name table nor cached ini contents may outlive a test.
        ResourceNames::Destroy();
        iniFreeCache();
    }
};

// Builds a set in which unlisted kinds stay at zero. The index is used unchecked, so kinds must be
// 0 to 11; if a kind is listed twice, the last amount stays.
ResourceSet MakeSet(std::initializer_list<std::pair<int, int>> entries)
{
    ResourceSet set;
    for (auto [kind, amount] : entries) {
        set.amounts[kind] = amount;
    }
    return set;
}

} // namespace

TEST_F(NamesFixture, KindsHaveTheirNamesInIndexOrder)
{
    const char* expected[] = {"Worker", "Water", "Wood", "Stone", "Grain", "Cotton", "CowMilk", "Honey",
        "MagicCrystals", "Herbs", "Clothes", "Fur"};
    for (int k = 0; k < 12; ++k) {
        EXPECT_STREQ(ResourceNames::GetName(k), expected[k]) << k;
        EXPECT_EQ(ResourceNames::FindKind(expected[k]), k) << k;
    }
    // 12 is the first index past the last kind. It and other stray indices give an empty string,
    // not null, so callers can compare the result directly.
    EXPECT_STREQ(ResourceNames::GetName(12), "");
    EXPECT_STREQ(ResourceNames::GetName(-1), "");
    EXPECT_STREQ(ResourceNames::GetName(1000), "");
}

// Only the whole name matches, in any case: a prefix ("Woo") or a trailing space ("Wood ") is as
// unknown as null, and all of these give 12.
TEST_F(NamesFixture, FindKindIgnoresCaseAndRejectsTheRest)
{
    struct Case {
        const char* text;
        int kind;
    } cases[] = {
        {"wood", 2},
        {"WOOD", 2},
        {"magiccrystals", 8},
        {"cowmilk", 6},
        {"Gold", 12},
        {"", 12},
        {nullptr, 12},
        {"Woo", 12},
        {"Wood ", 12},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ResourceNames::FindKind(c.text), c.kind) << (c.text ? c.text : "(null)");
    }
}

TEST(ResourceNamesAbsent, NoTableNoNames)
{
    // Destroying first makes the test independent of whether an earlier one left a table behind.
    ResourceNames::Destroy();
    EXPECT_STREQ(ResourceNames::GetName(2), "");
    EXPECT_EQ(ResourceNames::FindKind("Wood"), 12);
}

// Each stray index once in gerr.log; the indices are used by no other test of this binary, as
// the log keeps one line per index for the whole run.
void ExpectLoggedOnce(const std::string& log, const char* lookup, std::initializer_list<int> indices)
{
    for (int index : indices) {
        const std::string line
            = std::string(lookup) + ": index " + std::to_string(index) + " is out of range\n";
        const size_t at = log.find(line);
        ASSERT_NE(at, std::string::npos) << line << log;
        // Searching again from one character past the first hit finds a repeated line, if there is
        // one.
        EXPECT_EQ(log.find(line, at + 1), std::string::npos) << line << log;
    }
}

TEST(ResourceSet, OutOfRangeKindsAreRefusedAndLoggedOnce)
{
    TempDir dir;
    ScopedCwd cwd(dir.Path());
    // Done after the folder change and before the first refusal, so that a log left open by an
    // earlier test does not take the messages read back below.
    dbgCloseLog();
    ResourceSet set = MakeSet({{0, 1}, {11, 2}});
    const ResourceSet& view = set;
    // 13 and -7 come twice, and each pass asks both the const and the non-const lookup. Four
    // refusals of 13 must therefore still leave a single log line.
    for (int kind : {13, -7, 4096, 13, -7}) {
        EXPECT_EQ(set.Find(kind), nullptr) << kind;
        EXPECT_EQ(view.Find(kind), nullptr) << kind;
    }
    EXPECT_EQ(set.Find(0), &set.amounts[0]);
    EXPECT_EQ(view.Find(11), &set.amounts[11]);
    // The refused lookups must not have changed the set they were asked on.
    EXPECT_EQ(set, MakeSet({{0, 1}, {11, 2}}));
    EXPECT_EQ(ResourceSet::Empty, ResourceSet{});
    const std::string log = ErrorLogText();
    ExpectLoggedOnce(log, "ResourceSet::Find", {13, -7, 4096});
    EXPECT_EQ(log.find("index 0 "), std::string::npos) << log;
    EXPECT_EQ(log.find("index 11 "), std::string::npos) << log;
}

// Each kind is compared by itself, so a surplus in one never pays for another: a need of 3 of kind
// 2 and 1 of kind 11 is not met by 5 of kind 2, nor 1 of kind 0 by 50 of kind 1.
TEST(ResourceSet, CoversComparesEveryKind)
{
    struct Case {
        ResourceSet need;
        ResourceSet have;
        bool covered;
    } cases[] = {
        {MakeSet({}), MakeSet({}), true},
        {MakeSet({{2, 3}}), MakeSet({{2, 3}}), true},
        {MakeSet({{2, 3}}), MakeSet({{2, 2}}), false},
        {MakeSet({{2, 3}, {11, 1}}), MakeSet({{2, 5}}), false},
        {MakeSet({{0, 1}}), MakeSet({{1, 50}}), false},
        // A negative need is met by any stock at or above it.
        {MakeSet({{3, -2}}), MakeSet({}), true},
        {MakeSet({{3, -2}}), MakeSet({{3, -2}}), true},
        {MakeSet({{3, -2}}), MakeSet({{3, -3}}), false},
    };
    int index = 0;
    for (const auto& c : cases) {
        EXPECT_EQ(ResourceSet::Covers(c.need, c.have), c.covered) << index++;
    }
}

// The result is need minus have for each kind, floored at zero: 3 against 5 gives 0, 3 against 1
// gives 2. In the third case kind 1 lacks 4 - 0 = 4, while kind 3 (1 - 9) and kind 5 (0 - 2) drop
// to zero.
TEST(ResourceSet, ClampedDifferenceIsTheShortfall)
{
    EXPECT_EQ(ResourceSet::ClampedDifference(MakeSet({{2, 3}}), MakeSet({{2, 5}})), ResourceSet{});
    EXPECT_EQ(ResourceSet::ClampedDifference(MakeSet({{2, 3}}), MakeSet({{2, 1}})), MakeSet({{2, 2}}));
    EXPECT_EQ(ResourceSet::ClampedDifference(MakeSet({{1, 4}, {3, 1}}), MakeSet({{3, 9}, {5, 2}})),
        MakeSet({{1, 4}}));
    // The entry of -1 is not counted, which leaves kinds 1, 7 and 11.
    EXPECT_EQ(ResourceSet::CountPositive(MakeSet({{1, 4}, {3, -1}, {7, 1}, {11, 9}})), 3);
}

// An unknown, empty or missing name gives kind 12 and discards the value next to it, so the 9 of
// "gold" becomes 0. A known name without a value keeps its kind with amount 0.
TEST_F(NamesFixture, ResourceAmountIniForms)
{
    TempDir dir;
    ScopedCwd cwd(dir.Path());
    WriteWholeFile("a.ini",
        "[lower]\nresource=wood\nresourceValue=4\n"
        "[gold]\nresource=Gold\nresourceValue=9\n"
        "[empty]\nresource=\nresourceValue=9\n"
        "[novalue]\nresource=Honey\n"
        "[none]\nresourceValue=9\n");
    struct Case {
        const char* section;
        ResourceAmount expected;
    } cases[] = {
        {"lower", {2, 4}},
        {"gold", {12, 0}},
        {"empty", {12, 0}},
        {"novalue", {7, 0}},
        {"none", {12, 0}},
        {"missing", {12, 0}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ReadResourceAmount("a.ini", c.section), c.expected) << c.section;
    }
    // The file is unchanged, but without the table "wood" can't be resolved, so the amount of 4 is
    // lost with it.
    ResourceNames::Destroy();
    EXPECT_EQ(ReadResourceAmount("a.ini", "lower"), (ResourceAmount{12, 0}));
}

TEST_F(NamesFixture, WritingNoResourceLeavesOutTheValue)
{
    TempDir dir;
    ScopedCwd cwd(dir.Path());
    // The amount 5 belongs to no kind: the name is written as an empty key and the value key is
    // left out altogether.
    ASSERT_TRUE(WriteResourceAmount("w.ini", "none", ResourceAmount{12, 5}));
    ASSERT_TRUE(WriteResourceAmount("w.ini", "stone", ResourceAmount{3, 7}));
    // Emptying the cache makes the checks below read the written file instead of contents held in
    // memory.
    iniFreeCache();
    // The default "?" tells a key that is present but empty from one that is missing, which would
    // return the default.
    EXPECT_EQ(iniGetString("w.ini", "none", "resource", "?"), std::string(""));
    EXPECT_EQ(iniGetInt("w.ini", "none", "resourceValue", -1), -1);
    EXPECT_EQ(ReadResourceAmount("w.ini", "stone"), (ResourceAmount{3, 7}));
    EXPECT_EQ(std::string(iniGetString("w.ini", "stone", "resource", "")), "Stone");

    ASSERT_TRUE(WriteResourceName("w.ini", "n", "out", 8));
    ASSERT_TRUE(WriteResourceName("w.ini", "n", "nothing", 12));
    EXPECT_EQ(std::string(iniGetString("w.ini", "n", "out", "")), "MagicCrystals");
    EXPECT_EQ(std::string(iniGetString("w.ini", "n", "nothing", "?")), "");
}

TEST_F(NamesFixture, ResourceSetIniKeysArePrefixPlusName)
{
    TempDir dir;
    ScopedCwd cwd(dir.Path());
    // Key names match in any case, so "costfur" counts as "cost" plus "Fur", and negative amounts
    // are kept. "Water" has no prefix and is seen only by the read with an empty one, which in
    // turn passes over the "cost" keys.
    WriteWholeFile("s.ini", "[s]\ncostWood=3\ncostfur=-2\ncostWorker=1\nWater=8\n");
    EXPECT_EQ(ReadResourceSet("s.ini", "s", "cost"), MakeSet({{0, 1}, {2, 3}, {11, -2}}));
    EXPECT_EQ(ReadResourceSet("s.ini", "s", ""), MakeSet({{1, 8}}));

    ResourceSet set = MakeSet({{0, 2}, {5, 6}, {11, 1}});
    ASSERT_TRUE(WriteResourceSet("out.ini", "x", "gain", set));
    iniFreeCache();
    EXPECT_EQ(iniGetInt("out.ini", "x", "gainCotton", 0), 6);
    // Zero amounts are written too: if the key were absent, the default -1 would come back.
    EXPECT_EQ(iniGetInt("out.ini", "x", "gainHerbs", -1), 0);
    EXPECT_EQ(ReadResourceSet("out.ini", "x", "gain"), set);

    // The keys are built from the kind names, so without the table no key can be formed and the
    // set comes back empty.
    ResourceNames::Destroy();
    EXPECT_EQ(ReadResourceSet("s.ini", "s", "cost"), ResourceSet{});
}

// The first level's key has no number and the others carry their own index. Here index 1 has no
// key and reads as 0, while "resourceValue0" is ignored: its 100 appears nowhere in the result.
TEST(ResourceValueLevels, IniKeysAreNumberedAfterTheFirst)
{
    TempDir dir;
    ScopedCwd cwd(dir.Path());
    WriteWholeFile("v.ini", "[v]\nresourceValue=5\nresourceValue2=7\nresourceValue3=9\nresourceValue0=100\n");
    ResourceValueLevels levels = ReadResourceValueLevels("v.ini", "v");
    EXPECT_EQ(levels, (ResourceValueLevels{{5, 0, 7, 9}}));
    // One past the last of the four levels reads as 0.
    EXPECT_EQ(levels.At(4), 0);

    ASSERT_TRUE(WriteResourceValueLevels("w.ini", "v", ResourceValueLevels{{1, 2, 3, 4}}));
    iniFreeCache();
    EXPECT_EQ(iniGetInt("w.ini", "v", "resourceValue1", 0), 2);
    EXPECT_EQ(ReadResourceValueLevels("w.ini", "v"), (ResourceValueLevels{{1, 2, 3, 4}}));
    // This test does not use the names fixture, so it empties the cache itself.
    iniFreeCache();
}

// Twelve kinds of 4 bytes make 48, followed by four levels of 4 bytes, 16. Kind 11 therefore
// starts at byte 11 x 4 = 44 and the levels at 48. The lowest byte goes first, so -2 is stored as
// fe ff ff ff.
TEST(ResourceBinary, RecordsAreLittleEndianInt32InKindOrder)
{
    TempDir dir;
    const std::string path = dir.File("r.bin");
    ResourceSet set = MakeSet({{0, 1}, {1, -2}, {11, 0x01020304}});
    {
        // The inner block ends the writer's life, so the file is finished before it is read back.
        BinaryWriter writer;
        ASSERT_TRUE(writer.Open(path.c_str()));
        WriteResourceSetBin(writer, set);
        WriteResourceValueLevelsBin(writer, ResourceValueLevels{{10, 20, 30, 40}});
    }
    std::string bytes = ReadWholeFile(path);
    ASSERT_EQ(bytes.size(), 48u + 16u);
    // The explicit length is needed because the literal contains zero bytes, at the first of which
    // a plain conversion to a string would stop.
    EXPECT_EQ(bytes.substr(0, 8), std::string("\x01\0\0\0\xfe\xff\xff\xff", 8));
    EXPECT_EQ(bytes.substr(44, 4), std::string("\x04\x03\x02\x01", 4));
    EXPECT_EQ(bytes.substr(48, 4), std::string("\x0a\0\0\0", 4));

    BinaryReader reader;
    reader.OpenBuffer(bytes.data(), static_cast<int>(bytes.size()));
    EXPECT_EQ(ReadResourceSetBin(reader), set);
    EXPECT_EQ(ReadResourceValueLevelsBin(reader), (ResourceValueLevels{{10, 20, 30, 40}}));
    EXPECT_FALSE(reader.Failed());

    const char amount[] = "\x02\0\0\0\x07\0\0\0";
    // The array also holds the literal's closing zero as a ninth byte, so its length is given by
    // hand; otherwise one byte would remain unread.
    reader.OpenBuffer(amount, 8);
    EXPECT_EQ(ReadResourceAmountBin(reader), (ResourceAmount{2, 7}));
    EXPECT_EQ(reader.Remaining(), 0);

    // Without an open file nothing is written and nothing fails.
    BinaryWriter closed;
    WriteResourceSetBin(closed, set);
    WriteResourceValueLevelsBin(closed, ResourceValueLevels{});
}

// The stock's events.

TEST(ResourceStore, AddPostsChangedThenAddedWithThePosition)
{
    EventJournal journal({EV_RESOURCES_CHANGED, EV_RESOURCE_ADDED, EV_RESOURCE_SPENT});
    ResourceStore store;
    store.Add(RES_WOOD, 5, true, IntPoint{30, -4});
    EXPECT_EQ(store.Amount(RES_WOOD), 5);
    // The literal numbers pin the event ids as well as the order: the general change comes before
    // the detailed addition. The first carries no details, only the record's resting values of -1
    // for ids and 12 for the resource.
    ASSERT_EQ(journal.Types(), (std::vector<int>{62, 63}));
    const EventRecord& changed = journal.records[0];
    EXPECT_EQ(changed.objectId, -1);
    EXPECT_EQ(changed.otherId, -1);
    EXPECT_EQ(changed.resource, 12);
    EXPECT_EQ(changed.amount + changed.x + changed.y + changed.valueA, 0);
    const EventRecord& added = journal.records[1];
    EXPECT_EQ(added.x, 30);
    EXPECT_EQ(added.y, -4);
    EXPECT_EQ(added.resource, 2);
    EXPECT_EQ(added.amount, 5);
    EXPECT_EQ(added.valueA, 1);
    EXPECT_EQ(added.objectId, -1);
    EXPECT_EQ(added.valueB + added.valueC + added.valueD + added.x2 + added.y2, 0);
}

// The stock stops at zero, but the event reports the amount asked for: spending 7 of 5 leaves 0
// and still posts 7. A negative spend adds, so 5 and -3 give 8.
TEST(ResourceStore, SpendNeverLeavesANegativeAmount)
{
    struct Case {
        int stock;
        int spend;
        int left;
    } cases[] = {{5, 7, 0}, {5, 5, 0}, {5, 2, 3}, {0, 1, 0}, {5, 0, 5}, {5, -3, 8}};
    for (const auto& c : cases) {
        EventJournal journal({EV_RESOURCES_CHANGED, EV_RESOURCE_ADDED, EV_RESOURCE_SPENT});
        ResourceStore store;
        store.Add(RES_STONE, c.stock, false, IntPoint{1, 2});
        // Add has posted events of its own; they are dropped so that only those of Spend are
        // compared.
        journal.records.clear();
        store.Spend(RES_STONE, c.spend);
        EXPECT_EQ(store.Amount(RES_STONE), c.left) << c.stock << "-" << c.spend;
        ASSERT_EQ(journal.Types(), (std::vector<int>{62, 64}));
        const EventRecord& spent = journal.records[1];
        EXPECT_EQ(spent.resource, 3);
        EXPECT_EQ(spent.amount, c.spend);
        EXPECT_EQ(spent.valueA, 1);
        EXPECT_EQ(spent.x + spent.y, 0);
    }
}

// The entries are listed with kind 11 before kind 1, yet the events come in kind order. Entries of
// zero or less change nothing and post nothing, so four entries give two events.
TEST(ResourceStore, SetOperationsGoInKindOrderAndSkipNonPositiveEntries)
{
    EventJournal journal({EV_RESOURCE_ADDED, EV_RESOURCE_SPENT});
    ResourceStore store;
    store.AddSet(MakeSet({{11, 2}, {1, 3}, {4, -1}, {6, 0}}), IntPoint{7, 8});
    ASSERT_EQ(journal.records.size(), 2u);
    EXPECT_EQ(journal.records[0].resource, 1);
    EXPECT_EQ(journal.records[1].resource, 11);
    EXPECT_EQ(journal.records[1].valueA, 0);
    EXPECT_EQ(journal.records[1].x, 7);
    EXPECT_EQ(store.Amount(4), 0);

    journal.records.clear();
    // Spending 5 of the 2 in kind 11 leaves none, and 1 of the 3 in kind 1 leaves 2, which is all
    // the stock then holds.
    store.SpendSet(MakeSet({{11, 5}, {1, 1}, {2, 0}}));
    ASSERT_EQ(journal.records.size(), 2u);
    EXPECT_EQ(journal.records[0].resource, 1);
    EXPECT_EQ(journal.records[1].resource, 11);
    EXPECT_EQ(journal.records[1].amount, 5);
    EXPECT_EQ(store.Amounts(), MakeSet({{1, 2}}));
}

// Kinds past the last one, 12 and 40, leave the stock alone, but listeners still get the change
// event and the detailed one with the stray kind in it.
TEST(ResourceStore, StrayKindsChangeNoAmountButStillPostTheirEvents)
{
    EventJournal journal({EV_RESOURCE_ADDED, EV_RESOURCE_SPENT, EV_RESOURCES_CHANGED});
    ResourceStore store;
    store.Add(12, 5, true, IntPoint{3, 4});
    store.Spend(40, 1);
    EXPECT_EQ(store.Amounts(), ResourceSet{});
    ASSERT_EQ(journal.Types(), (std::vector<int>{62, 63, 62, 64}));
    EXPECT_EQ(journal.records[1].resource, 12);
    EXPECT_EQ(journal.records[1].amount, 5);
    EXPECT_EQ(journal.records[1].valueA, 1);
    EXPECT_EQ(journal.records[1].x, 3);
    EXPECT_EQ(journal.records[3].resource, 40);
    EXPECT_EQ(journal.records[3].amount, 1);
    // A negative kind names nothing at all: refused without a word.
    journal.records.clear();
    store.Add(-1, 3, false, IntPoint{});
    store.Spend(-5, 3);
    EXPECT_TRUE(journal.records.empty());
    EXPECT_EQ(store.Amounts(), ResourceSet{});
    EXPECT_FALSE(store.IsHarvestable(12));
    // Index 12 lies just past the flags, so the call must have no effect on kind 11, the last real
    // one.
    store.SetHarvestable(12, false);
    EXPECT_TRUE(store.IsHarvestable(11));
}

TEST(ResourceStore, WithoutABusTheStockStillChanges)
{
    // No journal is made here, and the assertion also catches a bus that an earlier test left
    // installed.
    ASSERT_EQ(EventManager, nullptr);
    ResourceStore store;
    store.Add(RES_HONEY, 4, true, IntPoint{});
    store.Spend(RES_HONEY, 1);
    EXPECT_EQ(store.Amount(RES_HONEY), 3);
}

TEST(ResourceStore, StartingStockFromTheBalance)
{
    // One flag per kind; the zeros at 2 and 9 are the kinds expected not to be harvestable.
    // Starting stock is independent of this: wood still gets its 5.
    const int32_t harvest[12] = {1, 1, 0, 1, 1, 1, 1, 1, 1, 0, 1, 1};
    {
        EventJournal journal({EV_RESOURCE_ADDED});
        ResourceStore store;
        store.AddStartingStock(MakeSet({{0, 2}, {2, 5}, {3, -1}}), harvest);
        EXPECT_EQ(store.Amounts(), MakeSet({{0, 2}, {2, 5}}));
        ASSERT_EQ(journal.records.size(), 2u);
        EXPECT_EQ(journal.records[0].valueA, 0);
        for (int k = 0; k < 12; ++k) {
            EXPECT_EQ(store.IsHarvestable(k), k != 2 && k != 9) << k;
        }
    }
    {
        // With this flag on, both arguments are overridden: each kind gets 200 and is harvestable,
        // even those whose flag is 0. It is global, so it is put back right after the call, before
        // later tests can see it.
        GetTestFlag(Game_Many_Resources) = 1;
        ResourceStore store;
        store.AddStartingStock(MakeSet({{2, 5}}), harvest);
        GetTestFlag(Game_Many_Resources) = 0;
        for (int k = 0; k < 12; ++k) {
            EXPECT_EQ(store.Amount(k), 200) << k;
            EXPECT_TRUE(store.IsHarvestable(k)) << k;
        }
    }
}

// The global is null outside Create and Destroy, so the first check also fails if an earlier test
// left a store behind.
TEST(ResourceStore, TheLevelsStoreIsOneGlobal)
{
    EXPECT_EQ(ResourceStore::Instance(), nullptr);
    ResourceStore::Create();
    ASSERT_NE(ResourceStore::Instance(), nullptr);
    EXPECT_EQ(ResourceStore::Instance()->Amounts(), ResourceSet{});
    for (int k = 0; k < 12; ++k) {
        EXPECT_TRUE(ResourceStore::Instance()->IsHarvestable(k));
    }
    ResourceStore::Destroy();
    EXPECT_EQ(ResourceStore::Instance(), nullptr);
}

// The key is a fixed prefix plus the kind's name. A kind out of range has an empty name, so its
// key is the bare prefix and reads "Nothing", while a real kind without a line, such as fur, gives
// an empty text.
TEST(ResourceNames, BonusNamesAreTranslatedByKindName)
{
    TempDir dir;
    ScopedCwd cwd(dir.Path());
    std::filesystem::create_directories("data");
    WriteWholeFile("data/translation.ini", "#BONUS_NAME_Wood=Logs\n#BONUS_NAME_=Nothing\n");
    EXPECT_EQ(std::u16string(GetBonusName(RES_WOOD)), u"Logs");
    EXPECT_EQ(std::u16string(GetBonusName(12)), u"Nothing");
    EXPECT_EQ(std::u16string(GetBonusName(-5)), u"Nothing");
    EXPECT_EQ(std::u16string(GetBonusName(RES_FUR)), u"");
    iniFreeCache();
}
