// Bonuses, chests, harvest options, treasures and bonus places: their ini and binary forms and
// what a collection does, on a small running level with real workers.

#include "map/objects/Bonus.h"
#include "core/events/EventIds.h"
#include "core/util/Random.h"
#include "map/objects/BonusChest.h"
#include "map/objects/BonusPlace.h"
#include "map/objects/Chest.h"
#include "map/objects/HarvestOptionBonus.h"
#include "map/objects/ResourceCarryAnimSet.h"
#include "map/objects/Treasure.h"
#include "support/ObjectRecords.h"
#include "unit/map/LevelScenario.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using map_test::As;
using map_test::LevelScenario;
using namespace testing_support;

// The level files are written under this name and level.Load looks sections up by it, so both
// sides must go through the same constant.
constexpr const char* kMap = "map.ini";

// Every bonus of these tests sits in the open, away from the barn at (100, 600).
const char* kBonuses = "[Wood]\ntype=bonus\nsubType=wood\nx=400\ny=600\nresource=Wood\nresourceValue=5\n"
                       "Person_Get_Resource_Time=1000\n"
                       "[Score50]\ntype=bonus\nsubType=score\nx=300\ny=600\nscore=50\n"
                       "Person_Get_Resource_Time=500\n"
                       "[NotABonus]\ntype=simple\nsubType=stone\n";

// Pairs a test's own map text with the shared catalogue, so a bonus place in the map can spawn
// from sections such as Wood or Score50 without the map repeating them. Tests that need a
// different catalogue build the file list themselves, as the bonus chest tests do.
LevelScenario::Files WithMap(const std::string& mapIni)
{
    return map_test::WithBonuses(kMap, mapIni, kBonuses);
}

// ---- ini and binary forms -------------------------------------------------------------------

struct IniCase {
    // Goes into the trace of a failure, which is what tells the cases apart, since they all use
    // the section name O.
    const char* name;
    const char* section;
    // Returns void because the ASSERT macros of gtest need it. A failed ASSERT leaves just this
    // check, so the loop still goes on to the remaining cases.
    std::function<void(Map::cObject*)> check;
};

// Each case gives one ini section and the field values it must produce, including what a missing
// or unknown key turns into. Resource names become kind numbers here: Wood is 2, Stone 3, cotton
// 5, and 12 stands for no resource.
TEST(BonusForms, IniKeysOfEachKind)
{
    const IniCase cases[] = {
        {"resource bonus",
            "[O]\ntype=bonus\nsubType=wood\nresource=Wood\nresourceValue=5\nlifeTime=3000\nscore=7\n"
            "soundKey=Pick\n",
            [](Map::cObject* o) {
                auto* b = As<Map::cBonus>(o);
                ASSERT_NE(b, nullptr);
                EXPECT_EQ(b->resource, 2);
                EXPECT_EQ(b->resourceValue, 5);
                EXPECT_EQ(b->lifeTime, 3000);
                EXPECT_EQ(b->score, 7);
                EXPECT_STREQ(b->soundKey.c_str(), "Pick");
                EXPECT_EQ(b->source, -1);
                // Reading lifeTime=3000 stores the length but does not start the countdown.
                EXPECT_TRUE(b->lifeTimer.IsStopped());
            }},
        {"unknown resource name gives none and no amount",
            "[O]\ntype=bonus\nsubType=thing\nresource=Gold\nresourceValue=9\n",
            [](Map::cObject* o) {
                auto* b = As<Map::cBonus>(o);
                ASSERT_NE(b, nullptr);
                // Gold is no known name, so the kind falls back to 12. The amount of 9 is dropped
                // with it, so a bonus with no resource kind does not keep a stray quantity.
                EXPECT_EQ(b->resource, 12);
                EXPECT_EQ(b->resourceValue, 0);
            }},
        {"bonus chest", "[O]\ntype=bonus\nsubType=bonusChest\n",
            [](Map::cObject* o) {
                auto* c = As<Map::cBonusChest>(o);
                ASSERT_NE(c, nullptr);
                EXPECT_EQ(c->chestState, Map::cBonusChest::Appearing);
            }},
        {"chest", "[O]\ntype=bonus\nsubType=chest\nquest=3\n",
            [](Map::cObject* o) {
                auto* c = As<Map::cChest>(o);
                ASSERT_NE(c, nullptr);
                EXPECT_EQ(c->quest, 3);
            }},
        {"harvest option", "[O]\ntype=bonus\nsubType=harvestOption\nharvestOption=cotton\n",
            [](Map::cObject* o) {
                auto* h = As<Map::cHarvestOptionBonus>(o);
                ASSERT_NE(h, nullptr);
                EXPECT_EQ(h->harvestOption, 5);
            }},
        {"harvest option empty", "[O]\ntype=bonus\nsubType=harvestOption\n",
            [](Map::cObject* o) {
                auto* h = As<Map::cHarvestOptionBonus>(o);
                ASSERT_NE(h, nullptr);
                // Without the harvestOption key the field holds the none kind, 12, and not 0,
                // because 0 is a real kind.
                EXPECT_EQ(h->harvestOption, 12);
            }},
        {"treasure", "[O]\ntype=bonus\nsubType=treasure\nquest=2\nfx=1\n",
            [](Map::cObject* o) {
                auto* t = As<Map::cTreasure>(o);
                ASSERT_NE(t, nullptr);
                EXPECT_EQ(t->quest, 2);
                EXPECT_EQ(t->fx, 1);
                EXPECT_EQ(t->found, 0);
            }},
        {"bonus place",
            "[O]\ntype=bonusPlace\nsubType=place\nresource=Stone\nresourceValue=4\nperiod=1500\n"
            "isOnce=1\nscoreBonus=Score50\n",
            [](Map::cObject* o) {
                auto* p = As<Map::cBonusPlace>(o);
                ASSERT_NE(p, nullptr);
                EXPECT_EQ(p->resource, 3);
                EXPECT_EQ(p->resourceValue, 4);
                EXPECT_EQ(p->periodTimer.period, 1500);
                // Unlike a bonus's lifetime, the place's period is already running once the
                // section has been read.
                EXPECT_FALSE(p->periodTimer.IsStopped());
                EXPECT_EQ(p->isOnce, 1);
                EXPECT_STREQ(p->scoreBonus.c_str(), "Score50");
                EXPECT_EQ(p->bonus, -1);
                // The place itself is not drawn; what the player sees is the bonus it spawns.
                EXPECT_TRUE(p->HasFlag(Map::Hidden));
            }},
        {"bonus place defaults", "[O]\ntype=bonusPlace\nsubType=place\n",
            [](Map::cObject* o) {
                auto* p = As<Map::cBonusPlace>(o);
                ASSERT_NE(p, nullptr);
                EXPECT_EQ(p->resource, 12);
                EXPECT_EQ(p->periodTimer.period, 0);
                EXPECT_EQ(p->isOnce, 0);
                EXPECT_TRUE(p->scoreBonus.Empty());
            }},
    };
    for (const IniCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh level for each case, because every section is called O and lives in the same
        // file name.
        LevelScenario level({{kMap, c.section}}, {}, 0);
        ExpectIniForm(*level.factory, kMap, "O", c.check);
    }
}

// The numbers within the Bonus section all differ (kind 7, amount 6, 4000, 9, 1200), so two fields
// swapped in the record would show up as wrong values.
const char* kRecords = "[Bonus]\ntype=bonus\nsubType=wood\nx=40\ny=50\nresource=Honey\nresourceValue=6\n"
                       "lifeTime=4000\nscore=9\nsoundKey=Bee\nPerson_Get_Resource_Time=1200\n"
                       "[Chest]\ntype=bonus\nsubType=chest\nquest=5\nscore=1\n"
                       "[Option]\ntype=bonus\nsubType=harvestOption\nharvestOption=Fur\n"
                       "[Treasure]\ntype=bonus\nsubType=treasure\nquest=8\nfx=1\n"
                       "[Place]\ntype=bonusPlace\nsubType=place\nresource=Water\nresourceValue=3\n"
                       "scoreBonus=Score50\nperiod=2500\nisOnce=1\n";

// The same kinds of object as in the ini test, now checked after passing through their binary
// record. A field that is written but not read, or read in another order, also spoils the fields
// behind it.
TEST(BonusForms, BinaryRecordsReadBackWhole)
{
    struct Case {
        const char* section;
        std::function<void(Map::cObject*)> check;
    };
    const Case cases[] = {
        {"Bonus",
            [](Map::cObject* o) {
                auto* b = As<Map::cBonus>(o);
                ASSERT_NE(b, nullptr);
                EXPECT_EQ(b->resource, 7);
                EXPECT_EQ(b->resourceValue, 6);
                EXPECT_EQ(b->lifeTime, 4000);
                EXPECT_EQ(b->score, 9);
                EXPECT_STREQ(b->soundKey.c_str(), "Bee");
                // The work time comes from Person_Get_Resource_Time and sits in the operation
                // table, so this covers data of the object outside the bonus's own fields.
                EXPECT_EQ(b->operationTable.Time(1), 1200);
                EXPECT_EQ(b->RoundedPosition(), (IntPoint{40, 50}));
            }},
        {"Chest",
            [](Map::cObject* o) {
                auto* c = As<Map::cChest>(o);
                ASSERT_NE(c, nullptr);
                EXPECT_EQ(c->quest, 5);
                EXPECT_EQ(c->score, 1);
            }},
        {"Option",
            [](Map::cObject* o) {
                auto* h = As<Map::cHarvestOptionBonus>(o);
                ASSERT_NE(h, nullptr);
                EXPECT_EQ(h->harvestOption, 11);
            }},
        {"Treasure",
            [](Map::cObject* o) {
                auto* t = As<Map::cTreasure>(o);
                ASSERT_NE(t, nullptr);
                EXPECT_EQ(t->quest, 8);
                EXPECT_EQ(t->fx, 1);
            }},
        {"Place",
            [](Map::cObject* o) {
                auto* p = As<Map::cBonusPlace>(o);
                ASSERT_NE(p, nullptr);
                EXPECT_EQ(p->resource, 1);
                EXPECT_EQ(p->resourceValue, 3);
                EXPECT_STREQ(p->scoreBonus.c_str(), "Score50");
                EXPECT_EQ(p->periodTimer.period, 2500);
                EXPECT_EQ(p->isOnce, 1);
            }},
    };
    ExpectEachForm<LevelScenario>(Form::Record, cases, {{kMap, kRecords}}, kMap);
}

// The record with the byte-length string at the offset from the end replaced by the bytes.
std::string Splice(const std::string& record, int fromEnd, const std::string& replacement)
{
    // The offset is counted from the end because the fields behind the string have a known size,
    // while what comes before them need not be known. It must lie between 1 and the record's size.
    size_t at = record.size() - static_cast<size_t>(fromEnd);
    // An empty string is stored as a single zero length byte, and the splice removes exactly that
    // byte. If the record layout changes, this check fails first. It is an EXPECT because ASSERT
    // cannot be used in a function that returns a value.
    EXPECT_EQ(record[at], '\0');
    return record.substr(0, at) + replacement + record.substr(at + 1);
}

// Builds a stored string: one length byte, the letters, then a zero that the length does not
// count. A length of 150 therefore takes 152 bytes. The length must fit in one byte, so 255 is the
// largest that can be written.
std::string LengthString(int length, char fill)
{
    std::string text(1, static_cast<char>(static_cast<uint8_t>(length)));
    text += std::string(static_cast<size_t>(length), fill);
    text += '\0';
    return text;
}

// A stored string may be longer than the field that receives it. The reader has to keep the first
// 99 letters and still skip the rest, or every later field would be read from the middle of the
// text.
TEST(BonusForms, LongStringsAreConsumedWholeAndCut)
{
    // soundKey is the bonus's last field, before the child script (a length byte, 20 letters and
    // a zero); the place's scoreBonus comes before period and isOnce and an empty child script.
    const char* sections = "[Bonus]\ntype=bonus\nsubType=wood\nscore=4\n"
                           "[Place]\ntype=bonusPlace\nsubType=place\nperiod=700\nisOnce=1\n";
    struct Case {
        const char* section;
        // For the bonus this is 1 + 22 = 23: the empty sound key's byte plus the child script of 1
        // + 20 + 1 bytes. For the place it is 1 + 4 + 4 + 1 = 10: the empty score bonus, period,
        // isOnce and the empty child script.
        int fromEnd;
        int length;
    };
    // A length of 100 is the first one that no longer fits, 255 is the largest a length byte can
    // hold, and 150 and 200 lie above 127, where a signed char would turn negative.
    const Case cases[] = {{"Bonus", 23, 150}, {"Bonus", 23, 255}, {"Bonus", 23, 100}, {"Place", 10, 200}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.section) + " " + std::to_string(c.length));
        LevelScenario level({{kMap, sections}}, {}, 0);
        std::string bytes = Splice(
            SaveObjectRecord(*level.factory, kMap, c.section), c.fromEnd, LengthString(c.length, 'k'));
        Map::ObjectList created;
        RecordRead read = LoadObjectRecord(*level.factory, bytes, created);
        EXPECT_TRUE(read.ok);
        // Nothing left over shows that the whole string was consumed and not just the part that
        // was kept.
        EXPECT_EQ(read.remaining, 0);
        std::string kept(99, 'k');
        if (auto* bonus = As<Map::cBonus>(read.object)) {
            EXPECT_EQ(bonus->soundKey.c_str(), kept);
            EXPECT_EQ(bonus->score, 4);
        } else if (auto* place = As<Map::cBonusPlace>(read.object)) {
            EXPECT_EQ(place->scoreBonus.c_str(), kept);
            // These two fields follow the string in the record, so they come out right only if the
            // reader stopped exactly behind its closing zero.
            EXPECT_EQ(place->periodTimer.period, 700);
            EXPECT_EQ(place->isOnce, 1);
        } else {
            ADD_FAILURE() << "no bonus read";
        }
        DestroyObjects(created);
    }
}

// Two kinds of damaged record: a string length that runs past the end makes the read fail, while a
// resource kind out of range is replaced by none and the read succeeds.
TEST(BonusForms, LengthsPastTheEndAndBadKindsAreRefused)
{
    LevelScenario level(
        {{kMap, "[Bonus]\ntype=bonus\nsubType=wood\nresource=Wood\nresourceValue=2\n"}}, {}, 0);
    std::string record = SaveObjectRecord(*level.factory, kMap, "Bonus");
    {
        // A length of 200 with 22 bytes left: the record is short.
        std::string bytes = Splice(record, 23, std::string(1, static_cast<char>(200)));
        Map::ObjectList created;
        RecordRead read = LoadObjectRecord(*level.factory, bytes, created);
        EXPECT_FALSE(read.ok);
        // The read does not stop in the middle of the data: what is left of the short record
        // counts as used up.
        EXPECT_EQ(read.remaining, 0);
        // Even a failed read hands back an object, with the unreadable string left empty. It is in
        // the created list and has to be destroyed like any other.
        ASSERT_NE(As<Map::cBonus>(read.object), nullptr);
        EXPECT_TRUE(As<Map::cBonus>(read.object)->soundKey.Empty());
        DestroyObjects(created);
    }
    {
        // The resource kind is the first of the bonus's fields: 16 bytes before the sound key.
        std::string bytes = record;
        // The kind starts 23 + 16 = 39 bytes before the end. The next check makes sure that the
        // byte found there is the 2 of Wood before it is overwritten.
        size_t kindAt = bytes.size() - 23 - 16;
        ASSERT_EQ(bytes[kindAt], 2);
        // Changing this one byte turns kind 2 into 40, which is outside the kinds 0 to 11, so the
        // loaded bonus must report 12.
        bytes[kindAt] = 40;
        Map::ObjectList created;
        RecordRead read = LoadObjectRecord(*level.factory, bytes, created);
        EXPECT_TRUE(read.ok);
        auto* bonus = As<Map::cBonus>(read.object);
        ASSERT_NE(bonus, nullptr);
        EXPECT_EQ(bonus->resource, 12);
        DestroyObjects(created);
    }
}

TEST(ResourceCarryAnimSet, EveryKindAndNone)
{
    // Indexed by resource kind: 0 gives set 1, kind 1 gives set 3, kind 10 gives set 2 and the
    // others give set 4. A new kind needs an entry here and a larger loop bound.
    const int expected[] = {1, 3, 4, 4, 4, 4, 4, 4, 4, 4, 2, 4};
    for (int kind = 0; kind < 12; ++kind) {
        EXPECT_EQ(Map::ResourceCarryAnimSet(kind), expected[kind]) << kind;
    }
    // The none kind, a number past the table and a negative one all fall back to set 2, so a
    // caller need not check the kind first.
    EXPECT_EQ(Map::ResourceCarryAnimSet(12), 2);
    EXPECT_EQ(Map::ResourceCarryAnimSet(40), 2);
    EXPECT_EQ(Map::ResourceCarryAnimSet(-1), 2);
}

// ---- collection on a running level ----------------------------------------------------------

TEST(BonusCollection, WoodIsCarriedHomeInABag)
{
    LevelScenario level(WithMap(kBonuses),
        {Game::EV_OPERATION_ORDERED, Game::EV_BONUS_RESOURCE, Game::EV_RESOURCE_ADDED,
            Game::EV_OBJECT_REMOVED});
    auto* wood = As<Map::cBonus>(level.Load(kMap, "Wood"));
    ASSERT_NE(wood, nullptr);
    // The id is taken while the bonus is still on the map. The events are matched by id later,
    // when the object has been removed and its pointer must no longer be used.
    int id = wood->id;
    ASSERT_TRUE(level.Order(wood));
    EXPECT_EQ(wood->operation.walkAnimation, 2);
    EXPECT_EQ(wood->operation.workAnimation, 8);
    // Return animation 4 agrees with ResourceCarryAnimSet for Wood: kind 2 maps to set 4.
    EXPECT_EQ(wood->operation.returnAnimation, 4);
    // A step is 25 ms of game time, so 400 steps allow 10 seconds for the walk and the work.
    // StepUntil returns the number of steps taken, or -1 if the event did not come within the
    // limit.
    ASSERT_GT(level.StepUntil(Game::EV_OBJECT_REMOVED, 400), 0);
    // The load reaches the stock when the work ends, in the operation's step before the bonus's.
    std::vector<int> expected = {Game::EV_OPERATION_ORDERED, Game::EV_RESOURCE_ADDED, Game::EV_BONUS_RESOURCE,
        Game::EV_OBJECT_REMOVED};
    EXPECT_EQ(level.Types(), expected);
    const Game::EventRecord* bonus = level.Find(Game::EV_BONUS_RESOURCE);
    EXPECT_EQ(bonus->objectId, id);
    EXPECT_EQ(bonus->resource, 2);
    EXPECT_EQ(bonus->amount, 5);
    EXPECT_EQ(bonus->x, 400);
    EXPECT_EQ(bonus->y, 600);
    EXPECT_EQ(level.Find(Game::EV_OBJECT_REMOVED)->objectId, id);
    EXPECT_EQ(level.Store().Amount(2), 5);
    EXPECT_EQ(level.Find(Game::EV_RESOURCE_ADDED)->valueA, 1);
}

// Wood that may not be harvested refuses the order and asks for its option instead. Once the
// option icon is collected, the very same order must go through.
TEST(BonusCollection, UnharvestableWoodAsksForItsHarvestOption)
{
    std::string map = std::string(kBonuses)
        + "[Option]\ntype=bonus\nsubType=harvestOption\nx=200\ny=600\nharvestOption=Wood\n"
          "Person_Get_Resource_Time=500\n";
    LevelScenario level(WithMap(map), {Game::EV_HARVEST_OPTION_NEEDED, Game::EV_SHOW_QUEST});
    // The block is set on the store, not on the bonus, so it holds for every object of kind 2 and
    // the option can lift it for all of them at once.
    level.Store().SetHarvestable(2, false);
    auto* wood = As<Map::cBonus>(level.Load(kMap, "Wood"));
    auto* option = As<Map::cHarvestOptionBonus>(level.Load(kMap, "Option"));
    ASSERT_NE(wood, nullptr);
    ASSERT_NE(option, nullptr);
    EXPECT_EQ(wood->GetOperationStatus(), Map::kOperationLacking);
    EXPECT_FALSE(level.Order(wood));
    ASSERT_EQ(level.CountOf(Game::EV_HARVEST_OPTION_NEEDED), 1);
    EXPECT_EQ(level.Find(Game::EV_HARVEST_OPTION_NEEDED)->resource, 2);
    EXPECT_STREQ(wood->GetOperationHintKey(), "#OBJECT_HINT_CANT_HARVERST");

    ASSERT_TRUE(level.Order(option));
    ASSERT_GT(level.StepUntil(Game::EV_SHOW_QUEST, 400), 0);
    EXPECT_EQ(level.Find(Game::EV_SHOW_QUEST)->valueA, 4);
    EXPECT_TRUE(level.Store().IsHarvestable(2));
    // The icon stays, closed for orders.
    EXPECT_FALSE(option->HasFlag(Map::Removed));
    EXPECT_EQ(option->ordersDisabled, 1);
    // The order refused above is accepted now, with nothing changed on the wood itself.
    EXPECT_TRUE(level.Order(wood));
}

// A score bonus pays when the work ends but leaves the map later. In between it is marked as
// picked and closed for orders, so it cannot be collected twice while its animation plays.
TEST(BonusCollection, ScoreBonusLingersForItsPickAnimation)
{
    LevelScenario level(WithMap(kBonuses), {Game::EV_BONUS_SCORE, Game::EV_OBJECT_REMOVED});
    auto* score = As<Map::cBonus>(level.Load(kMap, "Score50"));
    ASSERT_NE(score, nullptr);
    int id = score->id;
    ASSERT_TRUE(level.Order(score));
    ASSERT_GT(level.StepUntil(Game::EV_BONUS_SCORE, 400), 0);
    EXPECT_EQ(level.Find(Game::EV_BONUS_SCORE)->valueA, 50);
    EXPECT_EQ(level.Find(Game::EV_BONUS_SCORE)->objectId, id);
    EXPECT_EQ(score->picked, 1);
    EXPECT_EQ(score->ordersDisabled, 1);
    EXPECT_EQ(score->currentAnimation, Map::cBonus::kSlotPicked);
    // "BonusEffectADD" is not in this level's catalogue: its slot has the default 1000 ms, and
    // the step of the collection counts.
    int steps = level.StepUntil(Game::EV_OBJECT_REMOVED, 100);
    EXPECT_EQ(steps, 39);
    EXPECT_EQ(level.Find(Game::EV_OBJECT_REMOVED)->objectId, id);
}

TEST(BonusCollection, ObstacleWithoutScoreGoesAtOnce)
{
    std::string map = "[Rock]\ntype=bonus\nsubType=rock\nx=300\ny=600\nPerson_Get_Resource_Time=500\n";
    LevelScenario level(WithMap(map), {Game::EV_OBSTACLE_REMOVED, Game::EV_OBJECT_REMOVED});
    Map::cObject* rock = level.Load(kMap, "Rock");
    ASSERT_TRUE(level.Order(rock));
    ASSERT_GT(level.StepUntil(Game::EV_OBSTACLE_REMOVED, 400), 0);
    std::vector<int> expected = {Game::EV_OBSTACLE_REMOVED, Game::EV_OBJECT_REMOVED};
    // The loop stopped at the first of these events, yet both are recorded, so the removal falls
    // in the same step. With no score there is no pick animation to wait for.
    EXPECT_EQ(level.Types(), expected);
    // The event names the obstacle by the key of its section name, which stays valid after the
    // object has left.
    EXPECT_EQ(level.Find(Game::EV_OBSTACLE_REMOVED)->tag, NameKeyOf("Rock"));
}

// A worker on the way pauses the lifetime, so the bonus cannot vanish just before he arrives. If
// he is lost, the countdown resumes from where it stood and does not start anew.
TEST(BonusCollection, LifetimeWaitsForTheWorkerOnItsWay)
{
    // 700 px from the barn door: the walk takes about 2.9 s of the 1500 ms lifetime.
    std::string map = "[Far]\ntype=bonus\nsubType=wood\nx=800\ny=640\nresource=Wood\nresourceValue=1\n"
                      "lifeTime=1500\nPerson_Get_Resource_Time=500\n"
                      "[Left]\ntype=bonus\nsubType=wood\nx=200\ny=640\nlifeTime=1500\n";
    LevelScenario level(WithMap(map), {Game::EV_OBJECT_REMOVED, Game::EV_BONUS_RESOURCE});
    auto* far = As<Map::cBonus>(level.Load(kMap, "Far"));
    int leftId = level.Load(kMap, "Left")->id;
    ASSERT_TRUE(level.Order(far));
    // 80 steps are 2000 ms: more than the 1500 ms lifetime, but less than the 2.9 s walk. The
    // unattended bonus is gone by then while the worker is still on his way to the other.
    for (int i = 0; i < 80; ++i) {
        level.Step();
    }
    // Nobody came for the other one: 2000 ms were more than its lifetime.
    EXPECT_EQ(level.CountOf(Game::EV_OBJECT_REMOVED), 1);
    EXPECT_EQ(level.Find(Game::EV_OBJECT_REMOVED)->objectId, leftId);
    ASSERT_EQ(far->operation.state, Game::WorkerOperation::STATE_WORKER_ON_WAY);
    EXPECT_TRUE(far->lifeTimer.IsPaused());

    // Another worker's illness does not free it; its own worker's does.
    far->OnWorkerLost(far->operation.FirstWorker() + 100);
    EXPECT_TRUE(far->lifeTimer.IsPaused());
    Game::EventRecord ill(Game::EV_WORKER_ILL);
    ill.objectId = far->operation.FirstWorker();
    // The illness goes through the event bus, as in the running game, so this also covers the path
    // from the event to the bonus that employs the worker.
    level.bus.Post(ill);
    EXPECT_EQ(far->operation.state, Game::WorkerOperation::STATE_IDLE);
    EXPECT_FALSE(far->lifeTimer.IsPaused());
    // 25 ms ran before the worker was sent: 59 steps are left of the lifetime.
    EXPECT_EQ(level.StepUntil(Game::EV_BONUS_RESOURCE, 58), -1);
    EXPECT_EQ(level.CountOf(Game::EV_OBJECT_REMOVED), 1);
    level.Step();
    EXPECT_EQ(level.CountOf(Game::EV_OBJECT_REMOVED), 2);
}

// The whole course of a chest with a real worker: it appears, closes, is opened, shows a diamond,
// pays its score and leaves. The exact times are left to the next test.
TEST(BonusChest, OpensAndShowsTheDrawnDiamond)
{
    // Every diamond is worth the same here: the workers' walks draw from the generator too.
    std::string bonuses = std::string(kBonuses);
    // All names the chest can draw get a section with score 25, so the result does not depend on
    // which one comes up.
    for (const char* diamond : Map::cBonusChest::Diamonds) {
        bonuses += std::string("[") + diamond + "]\nscore=25\n";
    }
    std::string map = "[Chest]\ntype=bonus\nsubType=bonusChest\nx=300\ny=600\nPerson_Get_Resource_Time=500\n";
    LevelScenario level({{kMap, map}, {"data/bonus/bonuses.ini", bonuses}},
        {Game::EV_OPERATION_ORDERED, Game::EV_WORKER_ARRIVED, Game::EV_OBSTACLE_REMOVED, Game::EV_BONUS_SCORE,
            Game::EV_OBJECT_REMOVED});
    auto* chest = As<Map::cBonusChest>(level.Load(kMap, "Chest"));
    ASSERT_NE(chest, nullptr);
    int id = chest->id;
    // Appearing for slot 0's period: no orders yet.
    EXPECT_FALSE(level.Order(chest));
    // 40 steps are the 1000 ms of the appearing slot. After them the chest is closed and accepts
    // the order it has just refused.
    for (int i = 0; i < 40; ++i) {
        level.Step();
    }
    EXPECT_EQ(chest->chestState, Map::cBonusChest::Closed);
    EXPECT_EQ(chest->currentAnimation, Map::cBonusChest::kSlotClosed);
    ASSERT_TRUE(level.Order(chest));
    ASSERT_GT(level.StepUntil(Game::EV_OBSTACLE_REMOVED, 400), 0);
    EXPECT_EQ(chest->chestState, Map::cBonusChest::Opening);
    EXPECT_EQ(chest->currentAnimation, Map::cBonusChest::kSlotOpen);
    ASSERT_GT(level.StepUntil(Game::EV_BONUS_SCORE, 200), 0);
    EXPECT_EQ(level.Find(Game::EV_BONUS_SCORE)->valueA, 25);
    EXPECT_EQ(level.Find(Game::EV_BONUS_SCORE)->objectId, id);
    // One more step, so that the removal is among the recorded events before the list is compared.
    level.Step();
    std::vector<int> types;
    for (const Game::EventRecord& event : level.events) {
        // Only the arrival at the chest: the worker's walk home is not the chest's.
        if (event.type != Game::EV_WORKER_ARRIVED || event.otherId == id) {
            types.push_back(event.type);
        }
    }
    std::vector<int> expected = {Game::EV_OPERATION_ORDERED, Game::EV_WORKER_ARRIVED,
        Game::EV_OBSTACLE_REMOVED, Game::EV_BONUS_SCORE, Game::EV_OBJECT_REMOVED};
    EXPECT_EQ(types, expected);
}

// Calls the chest directly, without a worker or a level step, so nothing else draws from the
// random generator and each update is exactly 25 ms. The three scores differ, which lets the score
// tell which diamond was drawn.
TEST(BonusChest, DiamondTimingAfterTheLidOpens)
{
    LevelScenario level({{kMap, "[Chest]\ntype=bonus\nsubType=bonusChest\n"},
                            {"data/bonus/bonuses.ini",
                                "[Diamond1]\nscore=11\n[Diamond2]\nscore=22\n[DiamondSmall3]\nscore=3\n"}},
        {Game::EV_BONUS_SCORE});
    auto* chest = As<Map::cBonusChest>(level.Load(kMap, "Chest"));
    ASSERT_NE(chest, nullptr);
    // Stands in for the end of the work: from here the lid opens and the chest takes no more
    // orders.
    chest->OnDepleted();
    EXPECT_EQ(chest->ordersDisabled, 1);
    // One draw of 7 from seed 12345 gives the second diamond; from seed 8000 the sixth.
    RandomSeed = 8000;
    chest->ShowDiamond();
    EXPECT_EQ(chest->diamondScore, 3);
    // The direct call above has used up a draw, so the seed is set again before the updates reach
    // the chest's own draw at 300 ms.
    RandomSeed = 12345;
    // The diamond shows 300 ms after the lid starts opening; the fade runs 500 ms from then.
    for (int i = 0; i < 12; ++i) {
        chest->Update(25);
    }
    EXPECT_EQ(chest->diamondScore, 22);
    EXPECT_NEAR(chest->fade.current, 12.75f, 0.001f);
    EXPECT_FALSE(chest->fade.timer.IsStopped());
    // The rise covers what is left of the lid's 1000 ms (its timer moves after the diamond in
    // that step: 725 ms) and the 500 ms show.
    EXPECT_EQ(chest->rise.timer.period, 1225);
    // 32 updates in all, 800 ms: the fade has run its 500 ms and stands at the full 255, but the
    // lid still has 200 ms to go.
    for (int i = 0; i < 20; ++i) {
        chest->Update(25);
    }
    EXPECT_NEAR(chest->fade.current, 255.0f, 0.01f);
    EXPECT_EQ(chest->chestState, Map::cBonusChest::Opening);
    // The remaining 200 ms bring the lid to 1000 ms and the chest to its showing state. The score
    // is not paid yet.
    for (int i = 0; i < 8; ++i) {
        chest->Update(25);
    }
    EXPECT_EQ(chest->chestState, Map::cBonusChest::Showing);
    EXPECT_EQ(level.CountOf(Game::EV_BONUS_SCORE), 0);
    // 20 updates are the 500 ms show. The score of the second diamond, 22, is paid at its end,
    // together with the mark for removal.
    for (int i = 0; i < 20; ++i) {
        chest->Update(25);
    }
    ASSERT_EQ(level.CountOf(Game::EV_BONUS_SCORE), 1);
    EXPECT_EQ(level.Find(Game::EV_BONUS_SCORE)->valueA, 22);
    EXPECT_TRUE(chest->HasFlag(Map::Removed));
}

// A quest chest is not removed when it is collected. It stops being an obstacle, stays open for
// the rest of the level and refuses further orders, while its worker waits beside it before he
// leaves.
TEST(Chest, OpensTheQuestAndSendsItsWorkerHomeLater)
{
    std::string map = "[Chest]\ntype=bonus\nsubType=chest\nx=300\ny=600\nquest=3\nisObstacle=1\n"
                      "obstacleXS=20\nobstacleYS=10\nPerson_Get_Resource_Time=500\n";
    LevelScenario level(
        WithMap(map), {Game::EV_OBSTACLE_REMOVED, Game::EV_SHOW_QUEST, Game::EV_OBJECT_REMOVED});
    auto* chest = As<Map::cChest>(level.Load(kMap, "Chest"));
    ASSERT_NE(chest, nullptr);
    ASSERT_TRUE(level.Order(chest));
    ASSERT_GT(level.StepUntil(Game::EV_OBSTACLE_REMOVED, 400), 0);
    // The worker has to be looked up now, while the operation still holds him: it is idle again by
    // the end of the test.
    int worker = chest->operation.FirstWorker();
    Map::cPerson* person = Map::FindPerson(worker);
    ASSERT_NE(person, nullptr);
    EXPECT_EQ(chest->opening, 1);
    EXPECT_EQ(chest->currentAnimation, Map::cChest::kSlotOpening);
    // Slot 1 has the default 1000 ms: the quest opens when it ends, the worker stays until then.
    int steps = level.StepUntil(Game::EV_SHOW_QUEST, 100);
    EXPECT_EQ(steps, 40);
    EXPECT_EQ(level.Find(Game::EV_SHOW_QUEST)->valueA, 3);
    EXPECT_EQ(chest->currentAnimation, Map::cChest::kSlotOpen);
    EXPECT_FALSE(chest->HasFlag(Map::Obstacle));
    EXPECT_EQ(chest->ordersDisabled, 1);
    EXPECT_FALSE(person->IsWalking());
    // The worker stands still for three more steps after the quest opens and sets off in the
    // fourth, 100 ms after it. The operation is released by then too.
    for (int i = 0; i < 3; ++i) {
        level.Step();
    }
    EXPECT_FALSE(person->IsWalking());
    level.Step();
    EXPECT_EQ(person->state, Map::PersonWalkingHome);
    EXPECT_EQ(chest->operation.state, Game::WorkerOperation::STATE_IDLE);
    // The chest stays on the map, open.
    EXPECT_EQ(level.CountOf(Game::EV_OBJECT_REMOVED), 0);
}

// The quest is announced at once, then the treasure rises for 80 steps, 2000 ms, and leaves in the
// last of them.
TEST(Treasure, RisesFadesAndLeaves)
{
    LevelScenario level({{kMap, "[T]\ntype=bonus\nsubType=treasure\nquest=6\n"}},
        {Game::EV_SHOW_QUEST, Game::EV_OBJECT_REMOVED});
    auto* treasure = As<Map::cTreasure>(level.Load(kMap, "T"));
    ASSERT_NE(treasure, nullptr);
    EXPECT_TRUE(treasure->OnDepleted());
    ASSERT_EQ(level.CountOf(Game::EV_SHOW_QUEST), 1);
    EXPECT_EQ(level.Find(Game::EV_SHOW_QUEST)->valueA, 6);
    EXPECT_EQ(treasure->found, 1);
    // Half way: phase 0.785, dy = -round(sin(0.785) x 20) - 20 = -34.
    for (int i = 0; i < 40; ++i) {
        level.Step();
    }
    // sin(0.785) x 20 is 14.14, rounded to 14, and the fixed 20 is added. The fade is half way
    // too: 255 / 2 = 127.5.
    EXPECT_EQ(treasure->GetAnimDelta(1).y, -34);
    EXPECT_NEAR(treasure->fade.current, 127.5f, 0.05f);
    // 79 of the 80 steps are done after this loop, so the treasure must still be on the map, at
    // its highest offset.
    for (int i = 0; i < 39; ++i) {
        level.Step();
    }
    EXPECT_EQ(level.CountOf(Game::EV_OBJECT_REMOVED), 0);
    // Near the top: sin(1.55) x 20 rounds to 20.
    EXPECT_EQ(treasure->GetAnimDelta(1).y, -40);
    level.Step();
    EXPECT_EQ(level.CountOf(Game::EV_OBJECT_REMOVED), 1);
}

// A place holds the id of the bonus it spawned and makes no other while that one is on the map.
// Its removal frees the place and starts the period again.
TEST(BonusPlace, SpawnsAgainWhenItsBonusLeaves)
{
    std::string map = "[Place]\ntype=bonusPlace\nsubType=place\nx=500\ny=300\nsupportY=20\nresource=Wood\n"
                      "resourceValue=3\nperiod=500\n";
    LevelScenario level(WithMap(map), {Game::EV_OBJECT_ADDED, Game::EV_BONUS_PLACE_FREED});
    auto* place = As<Map::cBonusPlace>(level.Load(kMap, "Place"));
    ASSERT_NE(place, nullptr);
    // Loading the place has itself posted an added event, which would end the wait below before
    // the spawn.
    level.events.clear();
    int steps = level.StepUntil(Game::EV_OBJECT_ADDED, 40);
    // 500 ms / 25 ms = 20 steps.
    EXPECT_EQ(steps, 20);
    auto* bonus = As<Map::cBonus>(level.map->FindObjectById(place->bonus));
    ASSERT_NE(bonus, nullptr);
    EXPECT_EQ(bonus->resource, 2);
    // The amount is the place's 3 and not the 5 of the catalogue's Wood section. Position and
    // support point are taken from the place as well.
    EXPECT_EQ(bonus->resourceValue, 3);
    EXPECT_EQ(bonus->RoundedPosition(), (IntPoint{500, 300}));
    EXPECT_EQ(bonus->GetSupport(0), (IntPoint{0, 20}));
    // No second one while the first is there.
    for (int i = 0; i < 40; ++i) {
        level.Step();
    }
    EXPECT_EQ(level.CountOf(Game::EV_OBJECT_ADDED), 1);
    bonus->Remove();
    // The removal takes effect in the map's next step, and there the place learns of it and lets
    // go of the id.
    level.Step();
    EXPECT_EQ(level.CountOf(Game::EV_BONUS_PLACE_FREED), 1);
    EXPECT_EQ(place->bonus, -1);
    level.events.clear();
    // A new period: the step of the removal may or may not count, by the update order.
    EXPECT_NEAR(level.StepUntil(Game::EV_OBJECT_ADDED, 40), 20, 1);
}

TEST(BonusPlace, OnceOnlyLeavesAfterItsFirstPeriod)
{
    std::string map = "[Place]\ntype=bonusPlace\nsubType=place\nx=500\ny=300\nscoreBonus=Score50\n"
                      "period=250\nisOnce=1\n";
    LevelScenario level(WithMap(map), {Game::EV_OBJECT_ADDED, Game::EV_OBJECT_REMOVED});
    auto* place = As<Map::cBonusPlace>(level.Load(kMap, "Place"));
    int placeId = place->id;
    level.events.clear();
    // 10 steps are the 250 ms period. Both the spawn and the removal of the place have to fall
    // inside them.
    for (int i = 0; i < 10; ++i) {
        level.Step();
    }
    ASSERT_EQ(level.CountOf(Game::EV_OBJECT_ADDED), 1);
    int bonusId = level.Find(Game::EV_OBJECT_ADDED)->objectId;
    auto* bonus = As<Map::cBonus>(level.map->FindObjectById(bonusId));
    ASSERT_NE(bonus, nullptr);
    EXPECT_EQ(bonus->score, 50);
    ASSERT_EQ(level.CountOf(Game::EV_OBJECT_REMOVED), 1);
    EXPECT_EQ(level.Find(Game::EV_OBJECT_REMOVED)->objectId, placeId);
    // The place leaves without taking its bonus along: the bonus is an object of the map in its
    // own right.
    EXPECT_EQ(level.map->FindObjectById(placeId), nullptr);
    EXPECT_NE(level.map->FindObjectById(bonusId), nullptr);
}

// The catalogue section is chosen by the name of the resource kind. If that section describes
// something other than a bonus, the place gives back 0 and leaves nothing behind on the map.
TEST(BonusPlace, SectionThatIsNoBonusSpawnsNothing)
{
    LevelScenario level(WithMap("[Place]\ntype=bonusPlace\nsubType=place\n"), {Game::EV_OBJECT_ADDED});
    auto* place = As<Map::cBonusPlace>(level.Load(kMap, "Place"));
    ASSERT_NE(place, nullptr);
    level.Write("data/bonus/bonuses.ini", "[Stone]\ntype=simple\nsubType=stone\n");
    // Ini files are cached, so the cache has to be emptied after the rewrite and before the spawn,
    // or the old catalogue could still be used.
    iniFreeCache();
    int before = level.map->Count();
    level.events.clear();
    // Kind 3 is Stone, whose section now exists but is of type simple.
    EXPECT_EQ(place->SpawnResourceBonus(3, 4), 0);
    EXPECT_EQ(level.map->Count(), before);
    EXPECT_EQ(level.CountOf(Game::EV_OBJECT_ADDED), 0);
    // A section that is missing altogether gives nothing too.
    EXPECT_EQ(place->SpawnResourceBonus(9, 4), 0);
    EXPECT_EQ(level.map->Count(), before);
}

} // namespace
