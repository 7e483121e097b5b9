// The ini and binary forms of the site objects: fires, frozen people, fields, altars, money
// changers, totems, passages and lava; each kind's keys and defaults, its record read back whole,
// and records cut short.

#include "core/events/EventIds.h"
#include "map/objects/AltarWell.h"
#include "map/objects/BrokenPathPatch.h"
#include "map/objects/Cave.h"
#include "map/objects/Fire.h"
#include "map/objects/FrozenPerson.h"
#include "map/objects/Gate.h"
#include "map/objects/LavaBlob.h"
#include "map/objects/MoneyChanger.h"
#include "map/objects/RockBridge.h"
#include "map/objects/RockTotem.h"
#include "map/objects/Totem.h"
#include "map/objects/TotemForWorldMap.h"
#include "map/objects/VegetableField.h"
#include "support/ObjectRecords.h"
#include "unit/map/LevelScenario.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using map_test::As;
using map_test::LevelScenario;
using namespace testing_support;

// Loads map objects from ini text and from the binary records saved of them, and compares the
// fields that come out with what the text said. One ini text and one table of cases drive most of
// the tests: the same check runs on the object read from ini and on the one read from its record,
// so a field that is parsed but not saved fails in the second form. The record tests work from the
// end of the record backwards, where the kind's own fields are followed by the child script.
// Further tests cover sections without keys and a record whose resource kind has been overwritten.
constexpr const char* kMap = "map.ini";

// One kind of object: its section in the shared ini text, the layout of its record's tail and the
// check of its fields. A new kind needs both a section in the text and a row in the table; the
// loops then pick it up.
struct FormCase {
    // Goes into the failure trace, so that a failed expectation inside a loop tells its kind.
    const char* name;
    // Must match a section name of the ini text exactly, since the object is looked up by it.
    const char* section;
    // The bytes of the kind's own fields in its record, before the child script.
    int ownBytes;
    // The script path expected at the end of the record, or an empty string for kinds that store
    // none. Its length also decides how far from the end the kind's own fields lie.
    const char* childScript;
    // Returns void because the fatal ASSERT macros need that. A failed ASSERT leaves just the
    // check, not the test that called it.
    std::function<void(Map::cObject*)> check;
};

// Each section's keys, read the same from the ini form and from the record saved of it.
const char* kSections
    = "[Fire]\ntype=fire\nsubType=camp\nperiod=4000\n0Wood=1\n1Water=2\n2Fur=3\n3Worker=4\n"
      "isJustFire=1\n"
      "[Frozen]\ntype=frozenPerson\nsubType=villager\nfirePeriod=1500\nisAddWorkerToBarn=1\n"
      "[Field]\ntype=vegetableField\nsubType=carrots\nstageMax=3\n"
      "[Altar]\ntype=altar\nsubType=well\nPerson_Repair_Time=900\n"
      "[Changer]\ntype=moneyChanger\nsubType=trader\nresource=Honey\nresourceValue=4\n"
      "[Totem]\ntype=totem\nsubType=big\nflipX=1\nwells=2\n"
      "[Rock]\ntype=rockTotem\nsubType=rock\n"
      "[Global]\ntype=globalTotem\nsubType=t\nisFlipX=1\nlevel=7\n"
      "[Path]\ntype=brokenPath\nsubType=bridge\nisBroken=1\nisHidden=1\nisDrawAfterRepair=1\n"
      "angle=0.5\nimageAngle=0.25\nheightMax=40\nisConvex=1\n"
      "[Gate]\ntype=gate\nsubType=g\nfires=2\n"
      "[Bridge]\ntype=rockBridge\nsubType=b\nfiresMax=3\n"
      "[Cave]\ntype=cave\nsubType=c\ndirX=3\ndirY=-4\n"
      "[Lava]\ntype=lava\nsubType=blob\nPerson_Repair_Time=700\n";

// The own byte counts add up from the field sizes. The fire has 4 for its period, four stage costs
// of 12 amounts at 4 bytes each, which is 4 * 48, and 1 for a flag: 197 in all. Zero marks a kind
// that adds no bytes of its own before the child script.
const FormCase kCases[] = {
    {"fire", "Fire", 4 + 4 * 48 + 1, "data/obstacles/icons.ini",
        [](Map::cObject* o) {
            auto* f = As<Map::cFire>(o);
            ASSERT_NE(f, nullptr);
            EXPECT_EQ(f->burnTimer.period, 4000);
            // Having a period does not start the countdown: a loaded fire is out, at stage 0.
            EXPECT_TRUE(f->burnTimer.IsStopped());
            // The digit before the resource name is the stage and the name picks the amount, so
            // 0Wood=1 lands in cost 0 at index 2. Water is index 1, Fur 11 and Worker 0.
            EXPECT_EQ(f->stageCosts[0].amounts[2], 1);
            EXPECT_EQ(f->stageCosts[1].amounts[1], 2);
            EXPECT_EQ(f->stageCosts[2].amounts[11], 3);
            EXPECT_EQ(f->stageCosts[3].amounts[0], 4);
            // A resource the stage does not name stays at zero, so one stage's keys do not spill
            // into another's cost.
            EXPECT_EQ(f->stageCosts[0].amounts[1], 0);
            EXPECT_EQ(f->isJustFire, 1);
            EXPECT_EQ(f->stage, 0);
            EXPECT_EQ(f->warmingFire, 0);
        }},
    {"frozen person", "Frozen", 5, "data/person/icons.ini",
        [](Map::cObject* o) {
            auto* p = As<Map::cFrozenPerson>(o);
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(p->firePeriod, 1500);
            EXPECT_EQ(p->isAddWorkerToBarn, 1);
            // No worker and no warming fire exist yet; -1 stands for no object in both fields.
            EXPECT_EQ(p->newWorker, -1);
            EXPECT_EQ(p->warmingFire, -1);
        }},
    {"field", "Field", 4, "data/buildings/icons.ini",
        [](Map::cObject* o) {
            auto* f = As<Map::cVegetableField>(o);
            ASSERT_NE(f, nullptr);
            EXPECT_EQ(f->stageMax, 3);
            EXPECT_EQ(f->stage, 0);
        }},
    {"altar", "Altar", 0, "data/bonus/icons.ini",
        [](Map::cObject* o) {
            auto* a = As<Map::cAltarWell>(o);
            ASSERT_NE(a, nullptr);
            // The repair time goes to entry 2 of the operation table rather than to a field of the
            // altar, which fits the altar's own byte count of 0.
            EXPECT_EQ(a->operationTable.Time(2), 900);
            EXPECT_EQ(a->active, 0);
            EXPECT_TRUE(a->fade.timer.IsStopped());
        }},
    {"money changer", "Changer", 8, "data/bonus/icons.ini",
        [](Map::cObject* o) {
            auto* c = As<Map::cMoneyChanger>(o);
            ASSERT_NE(c, nullptr);
            // The name Honey is turned into resource index 7. The record keeps the number, not the
            // name.
            EXPECT_EQ(c->resource, 7);
            EXPECT_EQ(c->resourceValue, 4);
        }},
    {"totem", "Totem", 5, "data/obstacles/icons.ini",
        [](Map::cObject* o) {
            auto* t = As<Map::cTotem>(o);
            ASSERT_NE(t, nullptr);
            EXPECT_EQ(t->flipX, 1);
            EXPECT_EQ(t->wells, 2);
            EXPECT_EQ(t->lighting, Map::cTotem::Unlit);
            // The flag is not in the ini text; loading the totem sets it.
            EXPECT_TRUE(t->HasFlag(Map::Operable));
        }},
    {"rock totem", "Rock", 0, "",
        [](Map::cObject* o) {
            auto* r = As<Map::cRockTotem>(o);
            ASSERT_NE(r, nullptr);
            EXPECT_EQ(r->altarCount, 0);
        }},
    {"world-map totem", "Global", 2, "",
        [](Map::cObject* o) {
            auto* t = As<Map::cTotemForWorldMap>(o);
            ASSERT_NE(t, nullptr);
            EXPECT_EQ(t->isFlipX, 1);
            EXPECT_EQ(t->level, 7);
            EXPECT_EQ(t->state, 0);
            EXPECT_TRUE(t->HasFlag(Map::Operable));
        }},
    {"broken path", "Path", 28, "data/obstacles/icons.ini",
        [](Map::cObject* o) {
            auto* p = As<Map::cBrokenPathPatch>(o);
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(p->isBroken, 1);
            EXPECT_EQ(p->isHidden, 1);
            // The key has to reach the object's flag as well as the field, in both forms.
            EXPECT_TRUE(p->HasFlag(Map::Hidden));
            EXPECT_EQ(p->isDrawAfterRepair, 1);
            EXPECT_FLOAT_EQ(p->angle, 0.5f);
            EXPECT_FLOAT_EQ(p->imageAngle, 0.25f);
            EXPECT_EQ(p->heightMax, 40);
            EXPECT_EQ(p->isConvex, 1);
            EXPECT_EQ(p->alpha, 255);
            // The patch is loaded opaque and with no fade running.
            EXPECT_TRUE(p->fadeTimer.IsStopped());
        }},
    {"gate", "Gate", 1, "",
        [](Map::cObject* o) {
            auto* g = As<Map::cGate>(o);
            ASSERT_NE(g, nullptr);
            EXPECT_EQ(g->fires, 2);
            EXPECT_EQ(g->state, Map::cGate::Closed);
        }},
    {"rock bridge", "Bridge", 4, "",
        [](Map::cObject* o) {
            auto* b = As<Map::cRockBridge>(o);
            ASSERT_NE(b, nullptr);
            EXPECT_EQ(b->firesMax, 3);
            // Unlike the totems, the bridge comes out of loading without the flag.
            EXPECT_FALSE(b->HasFlag(Map::Operable));
        }},
    {"cave", "Cave", 8, "",
        [](Map::cObject* o) {
            auto* c = As<Map::cCave>(o);
            ASSERT_NE(c, nullptr);
            // (3, -4) scaled to length 1.
            EXPECT_FLOAT_EQ(c->dirX, 0.6f);
            // The length of (3, -4) is 5, so the parts are 3 / 5 = 0.6 and -4 / 5 = -0.8.
            EXPECT_FLOAT_EQ(c->dirY, -0.8f);
        }},
    {"lava", "Lava", 0, "data/obstacles/icons.ini",
        [](Map::cObject* o) {
            auto* l = As<Map::cLavaBlob>(o);
            ASSERT_NE(l, nullptr);
            EXPECT_EQ(l->operationTable.Time(2), 700);
            // The blob starts active, where the altar starts inactive, and neither its fade nor
            // its removal is under way.
            EXPECT_EQ(l->active, 1);
            EXPECT_TRUE(l->fadeDelay.IsStopped());
            EXPECT_TRUE(l->removalTimer.IsStopped());
        }},
};

// The baseline for the record test: if a kind fails here too, the fault is in its keys and not in
// its record.
TEST(SiteForms, IniKeysOfEachKind)
{
    ExpectEachForm<LevelScenario>(Form::Ini, kCases, {{kMap, kSections}}, kMap);
}

// Uses the same table and text as the ini test, so every value checked there has to survive saving
// and loading.
TEST(SiteForms, BinaryRecordsReadBackWhole)
{
    ExpectEachForm<LevelScenario>(Form::Record, kCases, {{kMap, kSections}}, kMap);
}

// The record's tail: the kind's own fields, then the child script as a length byte, its letters
// and a zero (a single zero byte when empty).
int ChildScriptBytes(const char* childScript)
{
    // For "data/bonus/icons.ini" this is 20 letters, so 22 bytes with the length byte and the
    // closing zero.
    int length = static_cast<int>(std::string(childScript).size());
    return length == 0 ? 1 : length + 2;
}

// Fixes the end of the record byte for byte. The two tests that cut or patch a record count back
// from the end with the same helper, so they rely on this layout.
TEST(SiteForms, RecordsTellTheirChildScriptAndFieldSizes)
{
    for (const FormCase& c : kCases) {
        SCOPED_TRACE(c.name);
        LevelScenario level({{kMap, kSections}}, {}, 0);
        std::string record = SaveObjectRecord(*level.factory, kMap, c.section);
        int tail = ChildScriptBytes(c.childScript);
        // Greater, not equal: the fields shared by all objects come before the kind's own. The
        // check also keeps the subtraction in the next expectation from going below zero.
        ASSERT_GT(static_cast<int>(record.size()), tail + c.ownBytes);
        // The length byte is the tail less itself and the closing zero, for example 26 - 2 = 24
        // for "data/obstacles/icons.ini". The zero is appended as a one-character string, because
        // a plain C string would end before it.
        EXPECT_EQ(record.substr(record.size() - static_cast<size_t>(tail)),
            tail == 1 ? std::string(1, '\0')
                      : std::string(1, static_cast<char>(tail - 2)) + c.childScript + std::string(1, '\0'));
    }
}

// A record that ends early must be refused instead of giving an object with half its fields read.
TEST(SiteForms, RecordsCutInsideTheirFieldsAreRefused)
{
    for (const FormCase& c : kCases) {
        // Without own fields the cut would fall into the shared part of the record, which is not
        // what this test is about.
        if (c.ownBytes == 0) {
            continue;
        }
        SCOPED_TRACE(c.name);
        LevelScenario level({{kMap, kSections}}, {}, 0);
        std::string record = SaveObjectRecord(*level.factory, kMap, c.section);
        // The last byte of the kind's own fields and everything after it are missing.
        ExpectCutRecordRefused(
            *level.factory, record, record.size() - static_cast<size_t>(ChildScriptBytes(c.childScript)) - 1);
    }
}

// A key left out must give a fixed value and not whatever the member held before. The sections
// therefore hold their type and nothing else, except the changer, which gets an amount without a
// resource.
TEST(SiteForms, DefaultsOfEmptySections)
{
    const char* sections = "[Fire]\ntype=fire\n[Frozen]\ntype=frozenPerson\n[Field]\ntype=vegetableField\n"
                           "[Changer]\ntype=moneyChanger\nresourceValue=5\n[Totem]\ntype=totem\n"
                           "[Global]\ntype=globalTotem\n[Path]\ntype=brokenPath\n[Gate]\ntype=gate\n"
                           "[Bridge]\ntype=rockBridge\n[Cave]\ntype=cave\n";
    LevelScenario level({{kMap, sections}}, {}, 0);
    ExpectIniForm(*level.factory, kMap, "Fire", [](Map::cObject* o) {
        auto* f = As<Map::cFire>(o);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->burnTimer.period, 0);
        EXPECT_EQ(f->isJustFire, 0);
        for (const Game::ResourceSet& cost : f->stageCosts) {
            // Twelve is the number of resource kinds, indices 0 to 11, so each stage of the fire
            // costs nothing.
            for (int kind = 0; kind < 12; ++kind) {
                EXPECT_EQ(cost.amounts[kind], 0);
            }
        }
    });
    ExpectIniForm(*level.factory, kMap, "Frozen", [](Map::cObject* o) {
        auto* p = As<Map::cFrozenPerson>(o);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->firePeriod, 0);
        EXPECT_EQ(p->isAddWorkerToBarn, 0);
    });
    ExpectIniForm(*level.factory, kMap, "Field", [](Map::cObject* o) {
        ASSERT_NE(As<Map::cVegetableField>(o), nullptr);
        EXPECT_EQ(As<Map::cVegetableField>(o)->stageMax, 0);
    });
    // resourceValue is read only with a resource.
    ExpectIniForm(*level.factory, kMap, "Changer", [](Map::cObject* o) {
        auto* c = As<Map::cMoneyChanger>(o);
        ASSERT_NE(c, nullptr);
        // Index 12, one past the last kind, means no resource. The 5 in the section is dropped
        // with it.
        EXPECT_EQ(c->resource, 12);
        EXPECT_EQ(c->resourceValue, 0);
    });
    ExpectIniForm(*level.factory, kMap, "Totem", [](Map::cObject* o) {
        auto* t = As<Map::cTotem>(o);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->flipX, 0);
        EXPECT_EQ(t->wells, 0);
    });
    ExpectIniForm(*level.factory, kMap, "Global", [](Map::cObject* o) {
        auto* t = As<Map::cTotemForWorldMap>(o);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->isFlipX, 0);
        EXPECT_EQ(t->level, 0);
    });
    // A new patch is convex; the ini default is not.
    ExpectIniForm(*level.factory, kMap, "Path", [](Map::cObject* o) {
        auto* p = As<Map::cBrokenPathPatch>(o);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->isBroken, 0);
        EXPECT_EQ(p->isHidden, 0);
        EXPECT_FALSE(p->HasFlag(Map::Hidden));
        EXPECT_EQ(p->isDrawAfterRepair, 0);
        EXPECT_EQ(p->angle, 0.0f);
        EXPECT_EQ(p->heightMax, 0);
        EXPECT_EQ(p->isConvex, 0);
    });
    EXPECT_EQ(Map::cBrokenPathPatch().isConvex, 1);
    ExpectIniForm(*level.factory, kMap, "Gate", [](Map::cObject* o) {
        ASSERT_NE(As<Map::cGate>(o), nullptr);
        EXPECT_EQ(As<Map::cGate>(o)->fires, 0);
    });
    ExpectIniForm(*level.factory, kMap, "Bridge", [](Map::cObject* o) {
        ASSERT_NE(As<Map::cRockBridge>(o), nullptr);
        EXPECT_EQ(As<Map::cRockBridge>(o)->firesMax, 0);
    });
    // A zero direction stays zero.
    ExpectIniForm(*level.factory, kMap, "Cave", [](Map::cObject* o) {
        auto* c = As<Map::cCave>(o);
        ASSERT_NE(c, nullptr);
        // Scaling to length 1 would divide by a length of 0 here, so the exact comparison with
        // zero also rules out a NaN.
        EXPECT_EQ(c->dirX, 0.0f);
        EXPECT_EQ(c->dirY, 0.0f);
    });
}

// The resource indexes the amounts of a resource set, so a number outside the table must not get
// through. The record still loads, with the resource replaced by none.
TEST(SiteForms, MoneyChangerRecordWithAKindOutsideTheTableGivesNone)
{
    LevelScenario level({{kMap, kSections}}, {}, 0);
    std::string record = SaveObjectRecord(*level.factory, kMap, "Changer");
    // The kind is the first of the changer's two int32, before the child script.
    size_t kindAt = record.size() - static_cast<size_t>(ChildScriptBytes("data/bonus/icons.ini")) - 8;
    // Makes sure the offset points at the kind, Honey being 7, before the byte is changed. If the
    // layout moves, the test stops here instead of patching some other field.
    ASSERT_EQ(record[kindAt], 7);
    // Changes the low byte; the other three are zero for a value as small as 7, so the kind reads
    // as 40.
    record[kindAt] = 40;
    Map::ObjectList created;
    RecordRead read = LoadObjectRecord(*level.factory, record, created);
    EXPECT_TRUE(read.ok);
    auto* changer = As<Map::cMoneyChanger>(read.object);
    ASSERT_NE(changer, nullptr);
    EXPECT_EQ(changer->resource, 12);
    // The objects of this load are collected in the list and freed by the test itself.
    DestroyObjects(created);
}

} // namespace
