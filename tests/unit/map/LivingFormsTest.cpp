// The ini and binary forms of what lives on a map or decorates it: scenery, the menu maps'
// villagers, animals, obstacle creatures, the shaman, wasps and the snake; each kind's keys and
// defaults, its record read back whole, and records cut short or asking for too much.

#include "core/stream/BinaryWriter.h"
#include "core/util/NameKey.h"
#include "engine/ini/Ini.h"
#include "map/objects/CreaturesFlock.h"
#include "map/objects/MovingCreature.h"
#include "map/objects/ObstacleCreature.h"
#include "map/objects/PatrolCreature.h"
#include "map/objects/PersonForMenuMap.h"
#include "map/objects/Shaman.h"
#include "map/objects/SimpleCreature.h"
#include "map/objects/SimpleSnake.h"
#include "map/objects/SlidingPenguin.h"
#include "map/objects/Tree.h"
#include "map/objects/VolcanoSmoke.h"
#include "map/objects/WaspFlock.h"
#include "map/objects/Water.h"
#include "map/objects/Wave.h"
#include "support/ObjectRecords.h"
#include "unit/map/LevelScenario.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <utility>

namespace {

using map_test::As;
using map_test::LevelScenario;
using namespace testing_support;

constexpr const char* kMap = "map.ini";

// One object kind: its section in kSections, the child script its record ends with, and the check
// for the object read back. childScript has to match what the object really stores, since its
// length is used to find the end of the fields.
struct FormCase {
    const char* name;
    const char* section;
    const char* childScript;
    // The same check runs on the ini form and on the record form, so it may only expect what both
    // of them carry.
    std::function<void(Map::cObject*)> check;
};

// Some values are out of range or left out on purpose, so that the checks also cover corrections
// and defaults: scaleX=0, flipX=2, scale=0, and the smoke without period2 and alpha1.
const char* kSections
    = "[Tree]\ntype=simple\nsubType=tree\nampl=4.5\nperiod=2000\nphase=0.5\nisFlipX=1\nscale=2\n"
      "[Water]\ntype=simple\nsubType=water\nperiod=800\n"
      "[Wave]\ntype=simple\nsubType=wave\nangle=0.25\nscaleX=0\nscaleY=2\n"
      "[Smoke]\ntype=volcanoSmoke\nsubType=s\nperiod1=1000\nalpha2=50\n"
      "[Villager]\ntype=menuPerson\nsubType=v\nlevel=3\nepisode=1\n"
      "[Animal]\ntype=creature\nsubType=simple\nidlePeriodMin=100\nidlePeriodMax=200\n"
      "actionPeriodMin=300\nactionPeriodMax=400\nflipX=2\nscale=0\n"
      "[Penguin]\ntype=creature\nsubType=slidingPenguin\nscale=1.5\npathLen=3\npath0x=1\npath0y=2\n"
      "path1x=30\npath1y=40\npath2x=50\npath2y=60\n"
      "[Rabbit]\ntype=creature\nsubType=moving\nx=100\ny=200\narealXS=30\narealYS=20\nidlePeriodMin=10\n"
      "idlePeriodMax=20\nactionPeriodMin=30\nactionPeriodMax=40\nactivityFactor=3\nflipX=1\n"
      "[Wolf]\ntype=creature\nsubType=patrol\nx=10\ny=20\nbiteRadius=25\nwayPointsCount=2\n"
      "waypoint0X=100\nwaypoint0Y=110\nwaypoint1X=300.5\nwaypoint1Y=310\n"
      "[Flock]\ntype=creature\nsubType=flock\ntargetX=1\ntargetY=2\nflee1X=3\nflee1Y=4\nflee2X=5\n"
      "flee2Y=6\nareaX=7\nareaY=8\ncreatures=4\nactivityFactor=9\n"
      "[Boar]\ntype=bonus\nsubType=boar\nidlePeriodMin=500\nidlePeriodMax=600\nactionPeriodMin=700\n"
      "actionPeriodMax=800\nflipX=1\nscale=1.25\n"
      "[Shaman]\ntype=bonus\nsubType=shaman\nbridge=11\nbonus=22\nquest=3\nisPayment=2\n"
      "[Wasps]\ntype=creature\nsubType=wasps\namount=45\n"
      "[Snake]\ntype=creature\nsubType=snake\ntargetX=400\ntargetY=100\nvel=0.05\ntrigger=Chest1\n";

const FormCase kCases[] = {
    {"tree", "Tree", "",
        [](Map::cObject* o) {
            auto* t = As<Map::cTree>(o);
            // The cast gives null when the factory built another kind. The assertion leaves the
            // lambda before the pointer is used.
            ASSERT_NE(t, nullptr);
            EXPECT_FLOAT_EQ(t->ampl, 4.5f);
            EXPECT_EQ(t->period, 2000);
            EXPECT_FLOAT_EQ(t->phase, 0.5f);
            EXPECT_EQ(t->isFlipX, 1);
            EXPECT_FLOAT_EQ(t->scale, 2.0f);
            // One sway is a turn from the phase on.
            EXPECT_FLOAT_EQ(t->sway.angle.current, 0.5f);
            // The end angle is the phase plus a full turn in radians, 0.5 + 6.28. The sway is
            // derived from the keys, so it has to be set up after a record is read too.
            EXPECT_FLOAT_EQ(t->sway.angle.to, 6.78f);
            EXPECT_FLOAT_EQ(t->sway.amplitude, 4.5f);
            EXPECT_FALSE(t->HasFlag(Map::Operable));
        }},
    {"water", "Water", "",
        [](Map::cObject* o) {
            auto* w = As<Map::cWater>(o);
            ASSERT_NE(w, nullptr);
            EXPECT_EQ(w->period, 800);
            // The period is held twice, as the field and in the running pulse. Both must agree, or
            // the water would pulse at another rate than the one it stores.
            EXPECT_EQ(w->pulse.run.period, 800);
            EXPECT_EQ(w->pulse.loop, 1);
            EXPECT_EQ(w->Alpha(), 0);
        }},
    {"wave", "Wave", "",
        [](Map::cObject* o) {
            auto* w = As<Map::cWave>(o);
            ASSERT_NE(w, nullptr);
            EXPECT_FLOAT_EQ(w->angle, 0.25f);
            // A scale of 0 would make the wave vanish, and it is read as 1; the 2 given for scaleY
            // is kept.
            EXPECT_FLOAT_EQ(w->scaleX, 1.0f);
            EXPECT_FLOAT_EQ(w->scaleY, 2.0f);
        }},
    {"volcano smoke", "Smoke", "",
        [](Map::cObject* o) {
            auto* s = As<Map::cVolcanoSmoke>(o);
            ASSERT_NE(s, nullptr);
            EXPECT_EQ(s->period1, 1000);
            // period2 and alpha1 are not in the section, so 3000 and 255 are the defaults, while
            // the two given keys replace theirs.
            EXPECT_EQ(s->period2, 3000);
            EXPECT_EQ(s->alpha1, 255);
            EXPECT_EQ(s->alpha2, 50);
        }},
    {"menu villager", "Villager", "",
        [](Map::cObject* o) {
            auto* p = As<Map::cPersonForMenuMap>(o);
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(p->level, 3);
            EXPECT_EQ(p->episode, 1);
            EXPECT_FALSE(p->HasFlag(Map::Hidden));
            EXPECT_TRUE(p->HasFlag(Map::Selectable));
        }},
    {"simple creature", "Animal", "",
        [](Map::cObject* o) {
            auto* c = As<Map::cSimpleCreature>(o);
            ASSERT_NE(c, nullptr);
            EXPECT_EQ(c->idlePeriodMin, 100);
            EXPECT_EQ(c->idlePeriodMax, 200);
            EXPECT_EQ(c->actionPeriodMin, 300);
            EXPECT_EQ(c->actionPeriodMax, 400);
            // flipX acts as a switch: the 2 in the section becomes 1. The scale of 0 below turns
            // into 1 in the same way as the wave's.
            EXPECT_EQ(c->flipX, 1);
            EXPECT_FLOAT_EQ(c->scale, 1.0f);
        }},
    {"sliding penguin", "Penguin", "",
        [](Map::cObject* o) {
            auto* p = As<Map::cSlidingPenguin>(o);
            ASSERT_NE(p, nullptr);
            EXPECT_FLOAT_EQ(p->scale, 1.5f);
            // pathLen sets how many points are read. The assertion on the count has to come before
            // the indexing below, and the first and last points show that the order is kept.
            ASSERT_EQ(p->path.Count(), 3);
            EXPECT_EQ(p->path[0], (IntPoint{1, 2}));
            EXPECT_EQ(p->path[2], (IntPoint{50, 60}));
            EXPECT_EQ(p->sliding, 0);
            EXPECT_EQ(p->curve, 0);
        }},
    {"moving creature", "Rabbit", "",
        [](Map::cObject* o) {
            auto* m = As<Map::cMovingCreature>(o);
            ASSERT_NE(m, nullptr);
            // The home point comes from the section's own x and y; there are no separate keys for
            // it.
            EXPECT_EQ(m->home, (FloatPoint{100.0f, 200.0f}));
            EXPECT_EQ(m->arealXS, 30);
            EXPECT_EQ(m->arealYS, 20);
            EXPECT_EQ(m->idlePeriodMax, 20);
            EXPECT_EQ(m->actionPeriodMax, 40);
            EXPECT_EQ(m->activityFactor, 3);
            EXPECT_EQ(m->flipX, 1);
            EXPECT_FLOAT_EQ(m->scale, 1.0f);
            // Speed and clamp have no key in the section, so 30 and 1 are what this kind starts
            // with. The patrol creature below ends up with clamp 0.
            EXPECT_FLOAT_EQ(m->speed, 30.0f);
            EXPECT_EQ(m->clamp, 1);
        }},
    {"patrol creature", "Wolf", "",
        [](Map::cObject* o) {
            auto* p = As<Map::cPatrolCreature>(o);
            ASSERT_NE(p, nullptr);
            EXPECT_FLOAT_EQ(p->biteRadius, 25.0f);
            EXPECT_EQ(p->wayPointsCount, 2);
            ASSERT_EQ(p->waypoints.Count(), 2);
            // Waypoints are kept as floats: the 300.5 survives both forms, whereas the penguin's
            // path consists of whole points.
            EXPECT_EQ(p->waypoints[1], (FloatPoint{300.5f, 310.0f}));
            EXPECT_EQ(p->waypointIndex, 0);
            EXPECT_EQ(p->clamp, 0);
        }},
    {"flock", "Flock", "",
        [](Map::cObject* o) {
            auto* f = As<Map::cCreaturesFlock>(o);
            ASSERT_NE(f, nullptr);
            EXPECT_EQ(f->targetX, 1);
            EXPECT_EQ(f->flee1Y, 4);
            EXPECT_EQ(f->flee2X, 5);
            EXPECT_EQ(f->areaY, 8);
            EXPECT_EQ(f->creatures, 4);
            EXPECT_EQ(f->activityFactor, 9);
            // The section names no creature type, so the flock falls back to this one.
            EXPECT_STREQ(f->creatureType.c_str(), "MovingRabbit");
            EXPECT_EQ(f->state, Map::cCreaturesFlock::Created);
        }},
    {"obstacle creature", "Boar", "data/bonus/icons.ini",
        [](Map::cObject* o) {
            auto* b = As<Map::cObstacleCreature>(o);
            ASSERT_NE(b, nullptr);
            // The animal's values sit in a nested creature member, although the section gives them
            // as plain keys beside the bonus type.
            EXPECT_EQ(b->creature.idlePeriodMin, 500);
            EXPECT_EQ(b->creature.actionPeriodMax, 800);
            EXPECT_EQ(b->creature.flipX, 1);
            EXPECT_FLOAT_EQ(b->creature.scale, 1.25f);
            // The section has no key for this; the kind supplies the 12 itself.
            EXPECT_EQ(b->resource, 12);
        }},
    {"shaman", "Shaman", "data/bonus/icons.ini",
        [](Map::cObject* o) {
            auto* s = As<Map::cShaman>(o);
            ASSERT_NE(s, nullptr);
            EXPECT_EQ(s->bridge, 11);
            EXPECT_EQ(s->bonus, 22);
            EXPECT_EQ(s->quest, 3);
            // Unlike flipX, this value is not reduced to 0 or 1: the 2 is stored as given.
            EXPECT_EQ(s->isPayment, 2);
            EXPECT_EQ(s->shamanState, Map::cShaman::Waiting);
        }},
    {"wasps", "Wasps", "data/bonus/icons.ini",
        [](Map::cObject* o) {
            auto* w = As<Map::cWaspFlock>(o);
            ASSERT_NE(w, nullptr);
            EXPECT_EQ(w->amount, 45);
            // The number drawn differs from the number stored: the amount stays 45, but 30 wasps
            // are drawn.
            EXPECT_EQ(w->DrawnWasps(), 30);
        }},
    {"snake", "Snake", "",
        [](Map::cObject* o) {
            auto* s = As<Map::cSimpleSnake>(o);
            ASSERT_NE(s, nullptr);
            EXPECT_EQ(s->targetX, 400);
            EXPECT_EQ(s->targetY, 100);
            EXPECT_FLOAT_EQ(s->vel, 0.05f);
            EXPECT_STREQ(s->trigger.c_str(), "Chest1");
            // The key is derived from the trigger's name, so it has to be worked out again
            // whenever the name is read, from either form.
            EXPECT_EQ(s->triggerKey, NameKeyOf("Chest1"));
            EXPECT_EQ(s->state, Map::cSimpleSnake::Lying);
        }},
};

// Each case's section is read through the level's factory and passed to the case's check.
TEST(LivingForms, IniKeysOfEachKind)
{
    ExpectEachForm<LevelScenario>(Form::Ini, kCases, {{kMap, kSections}}, kMap);
}

// The same cases and checks with the object saved to a record and read back, so a field missing
// from the record shows up as a lost value.
TEST(LivingForms, BinaryRecordsReadBackWhole)
{
    ExpectEachForm<LevelScenario>(Form::Record, kCases, {{kMap, kSections}}, kMap);
}

// The size of the child script at the end of a record: one byte when it is empty, otherwise its
// length plus 2. "data/bonus/icons.ini" has 20 characters and so takes 22 bytes.
int ChildScriptBytes(const char* childScript)
{
    int length = static_cast<int>(std::strlen(childScript));
    return length == 0 ? 1 : length + 2;
}

TEST(LivingForms, RecordsCutInsideTheirFieldsAreRefused)
{
    for (const FormCase& c : kCases) {
        SCOPED_TRACE(c.name);
        // Every case gets a level of its own, with no recorded events and no workers, so nothing
        // is carried over from the kind before.
        LevelScenario level({{kMap, kSections}}, {}, 0);
        std::string record = SaveObjectRecord(*level.factory, kMap, c.section);
        // The cut falls one byte inside the last field. With an empty child script that is size -
        // 1 - 1; cutting only the script would leave the kind's own fields complete and would not
        // test them.
        ExpectCutRecordRefused(
            *level.factory, record, record.size() - static_cast<size_t>(ChildScriptBytes(c.childScript)) - 1);
    }
}

// The slide's animation is read from the ini form only: the record does not carry it (the next
// field, the point count, follows the creature's at once) and the saved section does not write it.
TEST(LivingForms, ThePenguinsAnimatedSlideIsReadFromTheIniFormOnly)
{
    LevelScenario level({{kMap,
                            "[P]\ntype=creature\nsubType=slidingPenguin\nisAnim=1\npathLen=1\npath0x=7\n"
                            "path0y=9\n[Q]\ntype=creature\nsubType=slidingPenguin\n"}},
        {}, 0);
    // The expected value is captured by copy, because the returned lambda runs after this call has
    // ended.
    auto animates = [](int expected) {
        return [expected](Map::cObject* o) {
            ASSERT_NE(As<Map::cSlidingPenguin>(o), nullptr);
            EXPECT_EQ(As<Map::cSlidingPenguin>(o)->isAnim, expected);
        };
    };
    ExpectIniForm(*level.factory, kMap, "P", animates(1));
    ExpectIniForm(*level.factory, kMap, "Q", animates(0));
    ExpectRecordReadsBack(*level.factory, kMap, "P", [](Map::cObject* o) {
        auto* penguin = As<Map::cSlidingPenguin>(o);
        ASSERT_NE(penguin, nullptr);
        EXPECT_EQ(penguin->isAnim, 0);
        // The path is checked along with isAnim because it follows in the record: if the writer
        // and the reader disagreed about the field, the count and the point would be read from the
        // wrong bytes.
        ASSERT_EQ(penguin->path.Count(), 1);
        EXPECT_EQ(penguin->path.At(0), (IntPoint{7, 9}));
    });
    // These objects are not added to the map, so the test has to destroy them itself, and only
    // after the section has been saved.
    Map::ObjectList created;
    Map::cObject* penguin = level.factory->CreateFromIni(kMap, "P", created, -1, IntPoint{0, 0});
    penguin->SaveIni("saved.ini");
    DestroyObjects(created);
    // The null default tells a missing key from one that is present, even if its value were 0 or
    // empty.
    EXPECT_EQ(iniGetString("saved.ini", "P", "isAnim", nullptr), nullptr);
    // Reading the saved section back therefore gives 0, although the object it was saved from was
    // created with 1.
    ExpectIniForm(*level.factory, "saved.ini", "P", animates(0));
}

TEST(LivingForms, DefaultsOfEmptySections)
{
    // creatureType is present but empty here, unlike in the table above, where it is missing; both
    // lead to the same default type.
    const char* sections = "[Flock]\ntype=creature\nsubType=flock\ncreatureType=\n"
                           "[Snake]\ntype=creature\nsubType=snake\n[Shaman]\ntype=bonus\nsubType=shaman\n"
                           "[Wolf]\ntype=creature\nsubType=patrol\n";
    LevelScenario level({{kMap, sections}}, {}, 0);
    ExpectIniForm(*level.factory, kMap, "Flock", [](Map::cObject* o) {
        ASSERT_NE(As<Map::cCreaturesFlock>(o), nullptr);
        EXPECT_STREQ(As<Map::cCreaturesFlock>(o)->creatureType.c_str(), "MovingRabbit");
        EXPECT_EQ(As<Map::cCreaturesFlock>(o)->activityFactor, 0);
    });
    // The ini default speed is 0, the constructor's 0.03; an empty trigger keeps the key 0.
    ExpectIniForm(*level.factory, kMap, "Snake", [](Map::cObject* o) {
        auto* s = As<Map::cSimpleSnake>(o);
        ASSERT_NE(s, nullptr);
        EXPECT_FLOAT_EQ(s->vel, 0.0f);
        EXPECT_EQ(s->triggerKey, 0u);
    });
    // A shaman built in code asks for payment; one from an ini without the key asks for fields.
    EXPECT_EQ(Map::cShaman().isPayment, 1);
    ExpectIniForm(*level.factory, kMap, "Shaman", [](Map::cObject* o) {
        ASSERT_NE(As<Map::cShaman>(o), nullptr);
        EXPECT_EQ(As<Map::cShaman>(o)->isPayment, 0);
    });
    ExpectIniForm(*level.factory, kMap, "Wolf", [](Map::cObject* o) {
        ASSERT_NE(As<Map::cPatrolCreature>(o), nullptr);
        // Without wayPointsCount the list stays empty, so a patrol creature may exist with nowhere
        // to go.
        EXPECT_EQ(As<Map::cPatrolCreature>(o)->waypoints.Count(), 0);
    });
    // The counterpart of the snake's check above: built in code it moves at 0.03, while the ini
    // reader overwrites that with 0 when the key is missing.
    EXPECT_FLOAT_EQ(Map::cSimpleSnake().vel, 0.03f);
}

// Counts and strings from a record are bounded: a trigger longer than its field is cut with the
// whole string consumed, and a waypoint count the record cannot hold fails the read without
// asking for the memory.
TEST(LivingForms, OversizedCountsAndStringsStayInBounds)
{
    // 120 characters are more than the trigger field holds; 99 of them are left after reading.
    const std::string longTrigger(120, 'T');
    const std::string sections = "[Snake]\ntype=creature\nsubType=snake\ntrigger=" + longTrigger
        + "\n[Wolf]\ntype=creature\nsubType=patrol\nwayPointsCount=1\nwaypoint0X=5\nwaypoint0Y=6\n";
    LevelScenario level({{kMap, sections}}, {}, 0);
    // The text after the cut part must still be consumed, or the fields behind the trigger would
    // start in the middle of the string.
    ExpectRecordReadsBack(*level.factory, kMap, "Snake", [](Map::cObject* o) {
        auto* s = As<Map::cSimpleSnake>(o);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(std::strlen(s->trigger.c_str()), 99u);
    });

    std::string record = SaveObjectRecord(*level.factory, kMap, "Wolf");
    // The count sits before the last waypoint (8 bytes) and the empty child script (1 byte).
    size_t countAt = record.size() - 1 - 8 - 4;
    // The largest 32-bit count. At 8 bytes a waypoint it would ask for about 16 GB, and the
    // product does not fit into 32 bits either, so the reader has to compare the count with the
    // bytes that remain.
    const int32_t huge = 0x7FFFFFFF;
    // Copying bytes is needed because the count may start at any offset in the string, where
    // writing through an int pointer would not be allowed.
    std::memcpy(&record[countAt], &huge, 4);
    Map::ObjectList created;
    RecordRead read = LoadObjectRecord(*level.factory, record, created);
    EXPECT_FALSE(read.ok);
    auto* wolf = As<Map::cPatrolCreature>(read.object);
    // A failed read still hands back the object, partly filled, so it can be inspected and has to
    // be destroyed like any other.
    ASSERT_NE(wolf, nullptr);
    // The record holds the bytes of a single waypoint, so at most that one may have been read
    // before the failure.
    EXPECT_LE(wolf->waypoints.Count(), 1);
    DestroyObjects(created);
}

} // namespace
