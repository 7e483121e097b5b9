/*
 * Drives single Map::cBuilding objects by hand, with no path grid or queue, to check loading,
 * saving, orders, state changes, sounds and drawing. Buildings come from Make, or from FromIni
 * when keys matter; a test then calls PostLoad, requests an operation, starts it, reports the
 * worker's arrival and steps Update in 25 ms ticks. The fakes answer the building's questions
 * about workers and record what it asked for, while the resource store is the real one. Posted
 * events land in a shared log, which tests clear before the part they examine, so an index into it
 * counts from that point.
 */
#include "MapFixtures.h"

#include "core/stream/BinaryReader.h"
#include "core/stream/BinaryWriter.h"
#include "core/util/DrawRandom.h"
#include "core/util/Random.h"
#include "engine/ini/Ini.h"
#include "gamedata/ResourceStore.h"
#include "map/Building.h"
#include "map/BuildingSoundRegistry.h"
#include "map/ObjectTypeKeys.h"
#include "map/WorkerServices.h"
#include "map/WorkersQuery.h"
#include "map/objects/PersonAnimSets.h"
#include "support/FakeLevelWorkers.h"
#include "support/MapBinBytes.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Game::EventRecord;
using Game::WorkerOperation;
using Map::cBuilding;
using map_test::EventLog;
using map_test::LevelFixture;
using testing_support::MapBytes;
using testing_support::ScopedCwd;
using testing_support::TempDir;
using testing_support::WriteWholeFile;

namespace {

// FakeDispatch returns this id for an order and the tests pass the same id to OnWorkerArrived, so
// the arrival belongs to the worker the building was given. Building ids start at 10 and stay far
// below it.
constexpr int kWorkerId = 500;

// Answers come from plain fields, so a test can change reachability between two orders without a
// map grid or a barn.
class FakeWorkersQuery : public Map::cWorkersQuery {
public:
    bool IsReachableFromBarn(int, bool) override { return reachable; }
    int CountFreeWorkers(bool) override { return freeWorkers; }
    // The tests' workers live outside any barn list.
    int WorkerCount() const override { return 0; }
    Map::cPerson* GetWorker(int) const override { return nullptr; }

    bool reachable = true;
    int freeWorkers = 1;
};

// Hands out one worker id and records which kind of worker was asked for.
class FakeDispatch : public Game::cWorkerDispatch {
public:
    // The word logged here tells an upgrade served by an extra worker from an order that went
    // through AssignWorker, although both return the same id.
    int TakeExtraWorker(Map::cObject*, int) override
    {
        calls.push_back("extra");
        return kWorkerId;
    }
    // Calls accumulate for the whole test while the walk is overwritten, so a test with several
    // orders reads calls.back() and lastWalk for its latest one.
    int AssignWorker(Map::cObject*, int walk, bool fromBarn) override
    {
        calls.push_back(fromBarn ? "barn" : "any");
        lastWalk = walk;
        return kWorkerId;
    }
    // Sending reports success but moves nobody. No arrival follows by itself, so a test must call
    // OnWorkerArrived to get an order past STATE_WORKER_ON_WAY.
    bool SendWorker(int, int, int) override { return true; }
    bool SendWorkerHome(int, int, bool) override { return true; }
    Map::cObject* SpawnWorker(IntPoint, bool) override { return nullptr; }

    std::vector<std::string> calls;
    int lastWalk = -1;
};

class BuildingTest : public ::testing::Test, public LevelFixture {
protected:
    BuildingTest()
        : cwd(dir.Path())
    {
        Game::ResourceStore::Create();
        levelWorkers.query = &query;
        levelWorkers.dispatch = &dispatch;
        // The log receives just these types. A test that expects another event must have its type
        // added here, and a check that the log is empty says nothing about types outside this
        // list.
        for (int type : {Game::EV_BUILDING_BUILT, Game::EV_BUILDING_UPGRADED, Game::EV_BUILDING_BROKEN,
                 Game::EV_OBJECT_REPAIRED, Game::EV_FIRE_PUT_OUT, Game::EV_FIRE_FIGHT_STARTED,
                 Game::EV_UPGRADE_STARTED, Game::EV_UPGRADE_UNAFFORDABLE, Game::EV_UNREACHABLE,
                 Game::EV_CONSTRUCTION_CANCELLED}) {
            bus.Subscribe(type, &log);
        }
    }
    ~BuildingTest() override
    {
        // The map goes first, so that buildings are destroyed while the sound registry and the
        // resource store still exist. The registry is static: clearing it gives the next test a
        // count that starts from zero, which the exact pair counts below rely on.
        map.reset();
        Map::BuildingSoundRegistry::Clear();
        Game::ResourceStore::Destroy();
    }

    // Identity and position are set before the building enters the map and is subscribed, so
    // neither step sees a half-named object. No test deletes the returned pointer: removal goes
    // through the map, by id or when the fixture ends.
    cBuilding* Make(const char* name, const char* subType = "sawMill")
    {
        auto* building = new cBuilding();
        building->id = nextId++;
        building->SetType("building");
        building->SetSubType(subType);
        building->SetName(name);
        building->x = 300.0f;
        building->y = 200.0f;
        map->AddObject(building);
        Map::SubscribeObject(building);
        return building;
    }

    // Loads a section of a fresh ini file into a new building.
    cBuilding* FromIni(const std::string& keys)
    {
        // A new file each time: the ini layer keeps what it has read.
        static int files = 0;
        // The counter is static so that names also differ between tests. LoadIni gets the relative
        // name, which would be the same "map1.ini" in each test's own folder and could be answered
        // from the ini layer's cache.
        std::string file = "map" + std::to_string(++files) + ".ini";
        WriteWholeFile(dir.File(file), "[B]\ntype=building\nsubType=sawMill\n" + keys);
        cBuilding* building = Make("B");
        // A fresh building is in BuildingInitial, so a Normal state seen later was set by the
        // load. These are EXPECT checks because the fatal ASSERT forms cannot be used in a
        // function that returns a value. PostLoad is left to the caller, which lets tests look at
        // the loaded fields before the state is entered.
        EXPECT_EQ(building->state, Map::BuildingInitial);
        EXPECT_TRUE(building->LoadIni(file.c_str(), "B"));
        return building;
    }

    // Gives the logged types in posting order, which lets a test compare a whole sequence at once,
    // including that nothing extra was posted.
    std::vector<int> Types() const
    {
        std::vector<int> types;
        for (const EventRecord& event : log.events) {
            types.push_back(event.type);
        }
        return types;
    }

    void Stock(int kind, int amount)
    {
        Game::ResourceStore::Instance()->Add(kind, amount, false, IntPoint{});
    }

    // Steps the 25 ms clock n times.
    void Step(cBuilding* building, int steps)
    {
        for (int i = 0; i < steps; ++i) {
            building->Update(25);
        }
    }

    // The worker of the order arrives and works the whole operation time.
    void WorkThrough(cBuilding* building)
    {
        // StartOperation, or an upgrade with an extra worker, must have come before. A failed
        // ASSERT leaves just this helper and the calling test runs on.
        ASSERT_EQ(building->operation.state, WorkerOperation::STATE_WORKER_ON_WAY);
        building->OnWorkerArrived(kWorkerId);
        // Two steps beyond the division carry the clock past the end of the work: a duration of
        // 1000 ms gives 1000 / 25 + 2 = 42 steps, or 1050 ms.
        Step(building, building->operation.duration / 25 + 2);
    }

    // The working directory is built from dir.Path(), so dir must be declared before cwd.
    // Destruction runs the other way round, and cwd goes while the folder still exists.
    TempDir dir;
    ScopedCwd cwd;
    FakeWorkersQuery query;
    FakeDispatch dispatch;
    // Holds pointers to query and dispatch, which are declared above it and therefore outlive it.
    testing_support::FakeLevelWorkers levelWorkers;
    EventLog log;
    int nextId = 10;
};

// ---------------------------------------------------------------------------------------------
// ini and binary forms

struct IniRow {
    const char* keys;
    int isBreak;
    int upgradeLevel;
    int upgradeLevelMax;
    int fireSourcesMax;
    int normalAfterFire;
    int state;
    // Number of EV_BUILDING_UPGRADED events posted by the load itself, one for each level gained
    // and each with valueA 1.
    int silentUpgradeEvents;
};

TEST_F(BuildingTest, IniFormReadsTheBuildingKeys)
{
    // The level is bounded but its maximum is kept as written: upgradeLevel=9 with
    // upgradeLevelMax=5 gives level 3, maximum 5 and three events rather than nine. A negative
    // level becomes 0 with no event. States 13 and 77 both load as Normal, and a building site
    // still announces its loaded levels.
    const IniRow rows[] = {
        // Defaults: isBreak is 0 here although a new building has 1.
        {"", 0, 0, 0, 0, 0, Map::BuildingNormal, 0},
        {"isBreak=1\nupgradeLevelMax=3\nfireSourcesMax=2\nisStateNormalAfterFire=1\nstate=4\n", 1, 0, 3, 2, 1,
            Map::BuildingBroken, 0},
        {"state=13\n", 0, 0, 0, 0, 0, Map::BuildingNormal, 0},
        {"state=1\nupgradeLevel=2\nupgradeLevelMax=3\n", 0, 2, 3, 0, 0, Map::BuildingSite, 2},
        // A level above 3 cannot be reached by upgrades: the file's value is held to 3.
        {"upgradeLevel=9\nupgradeLevelMax=5\n", 0, 3, 5, 0, 0, Map::BuildingNormal, 3},
        {"upgradeLevel=-4\n", 0, 0, 0, 0, 0, Map::BuildingNormal, 0},
        {"state=77\n", 0, 0, 0, 0, 0, Map::BuildingNormal, 0},
    };
    for (const IniRow& row : rows) {
        SCOPED_TRACE(row.keys);
        // Rows share one log; without the clear, the two events of an earlier row would be added
        // to the three of a later one.
        log.events.clear();
        cBuilding* building = FromIni(row.keys);
        EXPECT_EQ(building->isBreak, row.isBreak);
        EXPECT_EQ(building->upgradeLevel, row.upgradeLevel);
        EXPECT_EQ(building->upgradeLevelMax, row.upgradeLevelMax);
        EXPECT_EQ(building->fireSourcesMax, row.fireSourcesMax);
        EXPECT_EQ(building->isStateNormalAfterFire, row.normalAfterFire);
        EXPECT_EQ(building->state, row.state);
        int silent = 0;
        for (const EventRecord& event : log.events) {
            EXPECT_EQ(event.type, Game::EV_BUILDING_UPGRADED);
            EXPECT_EQ(event.valueA, 1);
            EXPECT_EQ(event.objectId, building->id);
            ++silent;
        }
        EXPECT_EQ(silent, row.silentUpgradeEvents);
        // Loaded upgrades play no joy.
        EXPECT_TRUE(building->workerJoyScript.clock.IsStopped());
    }
}

TEST_F(BuildingTest, IniWriterEmitsTheBuildingKeysAndTheChildScript)
{
    cBuilding* building
        = FromIni("isBreak=1\nupgradeLevel=1\nupgradeLevelMax=2\nfireSourcesMax=3\nstate=6\n");
    // Saving happens before PostLoad, so the loaded values are written without the state having
    // been entered. The -1 and empty defaults below show up a key that was not written, as opposed
    // to one written as 0. The child script was absent from the input, so its path is supplied by
    // the building.
    building->SaveIni("out.ini");
    EXPECT_EQ(iniGetInt("out.ini", "B", "isBreak", -1), 1);
    EXPECT_EQ(iniGetInt("out.ini", "B", "upgradeLevel", -1), 1);
    EXPECT_EQ(iniGetInt("out.ini", "B", "upgradeLevelMax", -1), 2);
    EXPECT_EQ(iniGetInt("out.ini", "B", "fireSourcesMax", -1), 3);
    EXPECT_EQ(iniGetInt("out.ini", "B", "isStateNormalAfterFire", -1), 0);
    EXPECT_EQ(iniGetInt("out.ini", "B", "state", -1), 6);
    EXPECT_STREQ(iniGetString("out.ini", "B", "childScript", ""), "data/buildings/icons.ini");
}

// A building's binary tail after the subject part.
MapBytes Tail(int isBreak, int level, int levelMax, int fireMax, uint8_t normalAfterFire, int state)
{
    MapBytes b;
    // The values 7, 8 and 9 fill positions that no test checks; they differ so that a shifted read
    // shows up in the checked fields. normalAfterFire is a single byte among eight 32-bit values,
    // which makes the tail 8 * 4 + 1 = 33 bytes long.
    b.I32(7).I32(8).I32(isBreak).I32(level).I32(levelMax).I32(9).I32(fireMax).U8(normalAfterFire).I32(state);
    return b;
}

// The subject part: operation table (73 values), visible state, name, effect offsets, cursor.
MapBytes SubjectPart(const std::string& subjectName)
{
    MapBytes b;
    for (int i = 0; i < Game::WorkerOperationTable::kBinaryValues; ++i) {
        b.I32(0);
    }
    b.I32(0).Str(subjectName).F32(0.0f).F32(0.0f).U8(0);
    return b;
}

MapBytes BaseRecord()
{
    testing_support::RecordFields fields;
    fields.type = "building";
    fields.subType = "sawMill";
    fields.name = "Mill";
    MapBytes record = testing_support::PlainRecord(fields);
    // PlainRecord carries type and subType first and the child script last: the object's LoadBin
    // sees neither.
    MapBytes base;
    // Each string takes its characters plus one byte on either side: "building" is 1 + 8 + 1 and
    // "sawMill" is 1 + 7 + 1, so 19 bytes are cut from the front. The last byte is the empty child
    // script. A different type or subType above needs different lengths here.
    base.data.assign(record.data.begin() + 1 + 8 + 1 + 1 + 7 + 1, record.data.end() - 1);
    return base;
}

// The count of unread bytes is stored whether or not the load succeeds, so a caller can tell a
// reader that stopped early from one that consumed the exact record.
bool LoadRecord(cBuilding& building, const MapBytes& bytes, int* remaining)
{
    BinaryReader reader;
    reader.OpenBuffer(bytes.data.data(), static_cast<int>(bytes.data.size()));
    bool ok = building.LoadBin(reader);
    *remaining = reader.Remaining();
    return ok;
}

TEST_F(BuildingTest, BinaryTailIsReadInOrderWithStateThirteenAsNormal)
{
    struct Row {
        MapBytes tail;
        int isBreak, level, levelMax, fireMax, normalAfterFire, state;
    };
    // Flags are reduced to 0 or 1: the 5 for isBreak and the 7 for the after-fire byte both read
    // back as 1. Level 6 is held to 3 while its maximum stays 6, as in the ini form.
    const Row rows[] = {
        {Tail(5, 1, 3, 2, 7, 4), 1, 1, 3, 2, 1, Map::BuildingBroken},
        {Tail(0, 0, 0, 0, 0, 13), 0, 0, 0, 0, 0, Map::BuildingNormal},
        {Tail(1, 6, 6, 0, 0, 1), 1, 3, 6, 0, 0, Map::BuildingSite},
    };
    for (const Row& row : rows) {
        cBuilding* building = Make("Mill");
        MapBytes bytes = BaseRecord();
        // The extra 0xAB stands behind the record. Exactly one byte must remain afterwards, which
        // proves that LoadBin took the full tail and did not read into what follows.
        bytes.Append(SubjectPart("#BUILDING_sawMill")).Append(row.tail).U8(0xAB);
        int remaining = -1;
        EXPECT_TRUE(LoadRecord(*building, bytes, &remaining));
        EXPECT_EQ(remaining, 1);
        EXPECT_EQ(building->isBreak, row.isBreak);
        EXPECT_EQ(building->upgradeLevel, row.level);
        EXPECT_EQ(building->upgradeLevelMax, row.levelMax);
        EXPECT_EQ(building->fireSourcesMax, row.fireMax);
        EXPECT_EQ(building->isStateNormalAfterFire, row.normalAfterFire);
        EXPECT_EQ(building->state, row.state);
    }
}

TEST_F(BuildingTest, BinaryRecordWithOverlongNameOrCutShortKeepsItsBounds)
{
    // A 120-character name in a 100-character field: the whole string is consumed, 99 kept, and
    // the building fields after it still line up.
    cBuilding* building = Make("Mill");
    MapBytes bytes = BaseRecord();
    bytes.Append(SubjectPart(std::string(120, 'n'))).Append(Tail(1, 2, 3, 0, 1, 4));
    int remaining = -1;
    EXPECT_TRUE(LoadRecord(*building, bytes, &remaining));
    EXPECT_EQ(remaining, 0);
    EXPECT_EQ(building->subjectName.Length(), 99);
    EXPECT_EQ(building->upgradeLevel, 2);
    EXPECT_EQ(building->state, Map::BuildingBroken);

    cBuilding* cut = Make("Cut");
    MapBytes shortBytes = BaseRecord();
    shortBytes.Append(SubjectPart("x")).Append(Tail(1, 0, 0, 0, 0, 0));
    // The last field is the 4-byte state, so cutting 3 bytes leaves one byte of it and everything
    // before it whole. Even a record that is short in its final value must be reported as failed.
    shortBytes.data.resize(shortBytes.data.size() - 3);
    EXPECT_FALSE(LoadRecord(*cut, shortBytes, &remaining));
}

TEST_F(BuildingTest, BinaryRoundTripKeepsTheBuildingFields)
{
    cBuilding* building = Make("Mill");
    building->isBreak = 1;
    building->upgradeLevelMax = 3;
    building->upgradeLevel = 2;
    building->fireSourcesMax = 2;
    building->isStateNormalAfterFire = 1;
    building->state = Map::BuildingBurning;
    {
        // The inner block ends the writer's life before the reader opens the same file.
        BinaryWriter out;
        ASSERT_TRUE(out.Open("b.bin"));
        building->SaveBin(out);
        building->WriteChildScript(out);
    }
    BinaryReader in;
    ASSERT_TRUE(in.Open("b.bin"));
    char text[128];
    // SaveBin writes type and subType at the front, but LoadBin expects to start behind them, so
    // they are read by hand first. The child script is likewise written and read outside the pair,
    // and must be consumed before Remaining() can be 0.
    in.ReadString(text, sizeof text);
    EXPECT_STREQ(text, "building");
    in.ReadString(text, sizeof text);
    EXPECT_STREQ(text, "sawMill");
    cBuilding* copy = Make("Copy");
    log.events.clear();
    EXPECT_TRUE(copy->LoadBin(in));
    in.ReadString(text, sizeof text);
    EXPECT_STREQ(text, "data/buildings/icons.ini");
    EXPECT_EQ(in.Remaining(), 0);
    EXPECT_EQ(copy->isBreak, 1);
    EXPECT_EQ(copy->upgradeLevel, 2);
    EXPECT_EQ(copy->upgradeLevelMax, 3);
    EXPECT_EQ(copy->fireSourcesMax, 2);
    EXPECT_EQ(copy->isStateNormalAfterFire, 1);
    EXPECT_EQ(copy->state, Map::BuildingBurning);
    // The fields of the first building were assigned directly and posted nothing. Loading level 2
    // posts two upgrade events, and they carry the id of the copy.
    EXPECT_EQ(log.ObjectIds(Game::EV_BUILDING_UPGRADED), (std::vector<int>{copy->id, copy->id}));
}

// ---------------------------------------------------------------------------------------------
// post-load and states

TEST_F(BuildingTest, PostLoadReentersTheLoadedState)
{
    cBuilding* normal = FromIni("");
    cBuilding* broken = FromIni("state=4\nisBreak=1\n");
    cBuilding* burning = FromIni("state=6\n");
    log.events.clear();
    normal->PostLoad();
    broken->PostLoad();
    burning->PostLoad();
    // Three buildings are entered but two events follow: resuming a fire posts none of the logged
    // types. valueA is 1 for a state entered from a loaded map, whereas a construction finished in
    // play posts 0. The broken event carries no building id, only -1.
    ASSERT_EQ(log.events.size(), 2u);
    EXPECT_EQ(log.events[0].type, Game::EV_BUILDING_BUILT);
    EXPECT_EQ(log.events[0].objectId, normal->id);
    EXPECT_EQ(log.events[0].valueA, 1);
    EXPECT_EQ(log.events[1].type, Game::EV_BUILDING_BROKEN);
    EXPECT_EQ(log.events[1].objectId, -1);
    EXPECT_EQ(log.events[1].valueA, 1);
    EXPECT_EQ(normal->currentAnimation, cBuilding::kBuiltSlot);
    EXPECT_EQ(broken->currentAnimation, cBuilding::kBrokenSlot);
    EXPECT_EQ(burning->currentAnimation, cBuilding::kBurningSlot);
    EXPECT_EQ(burning->GetCursor(), 2);
    EXPECT_EQ(broken->GetCursor(), 4);
    EXPECT_TRUE(burning->NeedsWorkerFromBarn());
    EXPECT_FALSE(normal->NeedsWorkerFromBarn());
}

TEST_F(BuildingTest, UpgradesStopAtLevelThreeAndNeedAMaximum)
{
    struct Row {
        int level, levelMax, state;
        bool expected;
    };
    // Two limits apply together: the level must be below 3 and below the building's own maximum.
    // 3/5 fails on the first, 1/1 and 0/0 on the second. A broken building or a site is refused
    // whatever its levels.
    const Row rows[] = {
        {0, 5, Map::BuildingNormal, true},
        {2, 5, Map::BuildingNormal, true},
        {3, 5, Map::BuildingNormal, false},
        {0, 0, Map::BuildingNormal, false},
        {1, 1, Map::BuildingNormal, false},
        {0, 2, Map::BuildingBroken, false},
        {0, 2, Map::BuildingSite, false},
    };
    cBuilding* building = Make("Mill");
    for (const Row& row : rows) {
        building->upgradeLevel = row.level;
        building->upgradeLevelMax = row.levelMax;
        building->state = row.state;
        EXPECT_EQ(building->CanUpgrade(false), row.expected) << row.level << "/" << row.levelMax;
    }
    building->state = Map::BuildingNormal;
    building->upgradeLevel = 0;
    // CanUpgrade(false) ignores the price and CanUpgrade(true) includes it. The limit is
    // inclusive: with a cost of 4, a stock of exactly 4 is enough.
    building->operationTable.costs[Game::OPERATION_UPGRADE][Game::RES_STONE] = 4;
    EXPECT_FALSE(building->CanUpgrade(true));
    Stock(Game::RES_STONE, 4);
    EXPECT_TRUE(building->CanUpgrade(true));
}

TEST_F(BuildingTest, AnUpgradeOrderOfAnOrdinaryBuildingStartsAtOnceWithAnExtraWorker)
{
    cBuilding* building = FromIni("upgradeLevelMax=3\n");
    building->PostLoad();
    log.events.clear();
    // The result tells the caller whether to put the building in the operations queue, not whether
    // the order was accepted. Here it is false because the worker has already been taken and is on
    // the way; queueing it as well would start the order twice.
    EXPECT_FALSE(building->RequestViaChild(99, Map::ObjectTypeKeys::kUpgradeLevel, true));
    EXPECT_EQ(dispatch.calls, (std::vector<std::string>{"extra"}));
    EXPECT_EQ(building->operation.state, WorkerOperation::STATE_WORKER_ON_WAY);
    EXPECT_EQ(Types(), (std::vector<int>{Game::EV_UPGRADE_STARTED}));

    // The worker arrives: Upgrading; the work ends: UpgradeJoy with a loud upgrade; the joy ends.
    WorkThrough(building);
    EXPECT_EQ(building->upgradeLevel, 1);
    ASSERT_GE(log.events.size(), 2u);
    EXPECT_EQ(log.events[1].type, Game::EV_BUILDING_UPGRADED);
    EXPECT_EQ(log.events[1].valueA, 0);
    EXPECT_EQ(building->state, Map::BuildingUpgradeJoy);
    // One step more than the joy lasts, so the clock is past its end when the state is checked.
    Step(building, cBuilding::kJoyMs / 25 + 1);
    EXPECT_EQ(building->state, Map::BuildingNormal);
}

TEST_F(BuildingTest, UpgradeOrdersThatAreIgnoredOrRefused)
{
    cBuilding* building = FromIni("upgradeLevelMax=3\n");
    building->PostLoad();
    // With this cleared, an upgrade takes the ordinary way through payment and the queue instead
    // of asking the dispatch for an extra worker at once.
    building->extraWorkerUpgrade = 0;
    building->operationTable.costs[Game::OPERATION_UPGRADE][Game::RES_WOOD] = 5;
    log.events.clear();

    // Another child, or not the player's order: nothing at all.
    EXPECT_FALSE(building->RequestViaChild(1, Map::ObjectTypeKeys::kHint, true));
    EXPECT_FALSE(building->RequestViaChild(1, Map::ObjectTypeKeys::kUpgradeLevel, false));
    EXPECT_TRUE(log.events.empty());

    // Unaffordable: refused with its event, the order pending, nothing paid or queued.
    EXPECT_FALSE(building->RequestViaChild(1, Map::ObjectTypeKeys::kUpgradeLevel, true));
    EXPECT_EQ(Types(), (std::vector<int>{Game::EV_UPGRADE_UNAFFORDABLE}));
    EXPECT_EQ(building->orderPending, 1);
    EXPECT_EQ(building->operation.state, WorkerOperation::STATE_IDLE);

    log.events.clear();
    query.reachable = false;
    // The store is still empty, so this order is both unreachable and unaffordable. One event
    // comes, the unreachable one: reachability is decided first and ends the request.
    EXPECT_FALSE(building->RequestViaChild(1, Map::ObjectTypeKeys::kUpgradeLevel, true));
    EXPECT_EQ(Types(), (std::vector<int>{Game::EV_UNREACHABLE}));

    // Affordable with the extra-worker byte clear: paid and handed to the queue.
    query.reachable = true;
    Stock(Game::RES_WOOD, 5);
    log.events.clear();
    // The price is taken when the order is accepted, not when work begins: the 5 wood are gone
    // while the order is only STATE_PAID. No worker is asked for until StartOperation, which this
    // test does not call.
    EXPECT_TRUE(building->RequestViaChild(1, Map::ObjectTypeKeys::kUpgradeLevel, true));
    EXPECT_EQ(building->operation.state, WorkerOperation::STATE_PAID);
    EXPECT_EQ(Game::ResourceStore::Instance()->Amount(Game::RES_WOOD), 0);
    EXPECT_TRUE(dispatch.calls.empty());
}

TEST_F(BuildingTest, ALightningFireWithFireLeavesTheBuildingNormalWhilstAMapFireLeavesItBroken)
{
    struct Row {
        const char* keys;
        bool strike;
        int expected;
    };
    // What remains after a fire depends on its cause. A strike's fire leaves the building Normal;
    // a fire loaded with the map leaves it Broken unless isStateNormalAfterFire is set.
    const Row rows[] = {
        {"isBreak=1\n", true, Map::BuildingNormal},
        {"isBreak=1\nstate=6\n", false, Map::BuildingBroken},
        {"isBreak=1\nstate=6\nisStateNormalAfterFire=1\n", false, Map::BuildingNormal},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.keys);
        cBuilding* building = FromIni(row.keys);
        building->PostLoad();
        if (row.strike) {
            ASSERT_TRUE(building->CanBreak());
            building->Strike(true);
        }
        ASSERT_EQ(building->state, Map::BuildingBurning);
        log.events.clear();
        ASSERT_TRUE(building->RequestOperation(true));
        // Takes the place of the operations queue, which would call a paid order to start. A
        // burning building asks for a worker from the barn with the water-carrying walk.
        building->StartOperation();
        EXPECT_EQ(dispatch.lastWalk, Map::SetMoveWithWater);
        EXPECT_EQ(dispatch.calls.back(), "barn");
        WorkThrough(building);
        EXPECT_EQ(building->state, row.expected);
        EXPECT_EQ(building->struck, 0);
        std::vector<int> types = Types();
        // The two events checked are common to the three rows; more may follow, as a fire that
        // leaves the building broken also announces that.
        ASSERT_GE(types.size(), 2u);
        EXPECT_EQ(types[0], Game::EV_FIRE_FIGHT_STARTED);
        EXPECT_EQ(types[1], Game::EV_FIRE_PUT_OUT);
    }
}

TEST_F(BuildingTest, FireSourcesMustBePutOutBeforeTheBuildingFire)
{
    cBuilding* building = FromIni("state=6\nfireSourcesMax=2\n");
    building->PostLoad();
    EXPECT_EQ(building->ordersDisabled, 1);
    EXPECT_FALSE(building->CanStart());
    // In this event objectId is the fire source and otherId the building it belongs to; the
    // building matches on otherId.
    EventRecord out(Game::EV_FIRE_PUT_OUT);
    out.objectId = 77;
    out.otherId = building->id;
    bus.Post(out);
    EXPECT_FALSE(building->CanStart());
    EXPECT_EQ(building->ordersDisabled, 1);
    // A fire of another building does not count.
    EventRecord other(Game::EV_FIRE_PUT_OUT);
    other.objectId = 78;
    other.otherId = building->id + 100;
    // The count stands at 1 of 2 here. Were this event counted too, it would reach 2 and CanStart
    // would already be true on the next line.
    bus.Post(other);
    EXPECT_FALSE(building->CanStart());
    // The same event with source id 77 is posted again and completes the count: the building
    // counts events and does not remember which sources they named.
    bus.Post(out);
    EXPECT_TRUE(building->CanStart());
    EXPECT_EQ(building->ordersDisabled, 0);
}

TEST_F(BuildingTest, CancellingAQueuedConstructionRemovesTheSite)
{
    cBuilding* queued = FromIni("state=1\n");
    cBuilding* started = FromIni("state=1\n");
    queued->PostLoad();
    started->PostLoad();
    ASSERT_TRUE(queued->RequestOperation(true));
    ASSERT_TRUE(started->RequestOperation(true));
    // This is the one difference between the two sites: both orders are accepted, but here a
    // worker has been assigned. Cancelling then leaves the site standing, while the order that was
    // still waiting takes its site with it. Removal is a flag at this point, so the pointer can
    // still be read below.
    started->StartOperation();
    log.events.clear();
    queued->CancelOperation();
    started->CancelOperation();
    EXPECT_EQ(log.ObjectIds(Game::EV_CONSTRUCTION_CANCELLED), (std::vector<int>{queued->id}));
    EXPECT_TRUE(queued->HasFlag(Map::Removed));
    EXPECT_FALSE(started->HasFlag(Map::Removed));
}

TEST_F(BuildingTest, ABuildOrderNeedsTheBuildCostAndEndsInJoyThenNormal)
{
    cBuilding* site = FromIni("state=1\nPerson_Build_Time=1000\nPerson_Build_Time_Wood=10\n");
    site->PostLoad();
    EXPECT_EQ(site->currentAnimation, cBuilding::kSiteSlot);
    EXPECT_EQ(site->GetOperationStatus(), Map::kOperationLacking);
    EXPECT_FALSE(site->RequestOperation(true));
    EXPECT_EQ(site->operation.state, WorkerOperation::STATE_IDLE);

    Stock(Game::RES_WOOD, 10);
    EXPECT_EQ(site->GetOperationStatus(), Map::kOperationReady);
    log.events.clear();
    ASSERT_TRUE(site->RequestOperation(true));
    EXPECT_EQ(site->GetOperationStatus(), Map::kOperationBusy);
    site->StartOperation();
    site->OnWorkerArrived(kWorkerId);
    EXPECT_EQ(site->state, Map::BuildingConstructing);
    EXPECT_STREQ(site->GetOperationHintKey(), "#OBJECT_HINT_BUILDING");
    // 20 steps of 25 ms are 500 of the 1000 ms, hence a ratio of 0.5. The tolerance of 0.03 allows
    // for one step, which is worth 0.025.
    Step(site, 20);
    // The variables start at values that the checks would reject, so the call has to fill in show
    // and ratio itself.
    bool show = false;
    float ratio = -1.0f;
    bool flag = true;
    site->GetProgress(show, ratio, flag);
    EXPECT_TRUE(show);
    EXPECT_NEAR(ratio, 0.5f, 0.03f);
    // Together with the first 20 steps this makes 42, or 1050 ms, just past the build time and
    // still within the joy.
    Step(site, 22);
    EXPECT_EQ(site->state, Map::BuildingBuildJoy);
    ASSERT_EQ(log.events.size(), 1u);
    EXPECT_EQ(log.events[0].type, Game::EV_BUILDING_BUILT);
    EXPECT_EQ(log.events[0].valueA, 0);
    EXPECT_EQ(log.events[0].subTypeKey, NameKeyOf("sawMill"));
    EXPECT_EQ(Game::ResourceStore::Instance()->Amount(Game::RES_WOOD), 0);
    Step(site, cBuilding::kJoyMs / 25 + 1);
    EXPECT_EQ(site->state, Map::BuildingNormal);
    EXPECT_EQ(site->currentAnimation, cBuilding::kBuiltSlot);
}

TEST_F(BuildingTest, RepairReturnsToNormalAndPostsRepaired)
{
    cBuilding* building = FromIni("isBreak=1\nstate=4\nPerson_Repair_Time=500\n");
    building->PostLoad();
    EXPECT_STREQ(building->GetStateHintKey(), "#OBJECT_HINT_BROKEN");
    log.events.clear();
    ASSERT_TRUE(building->RequestOperation(true));
    building->StartOperation();
    building->OnWorkerArrived(kWorkerId);
    EXPECT_EQ(building->state, Map::BuildingRepairing);
    // 25 steps are 625 ms against a repair time of 500. Unlike building and upgrading, a repair
    // has no joy state and goes straight back to Normal.
    Step(building, 25);
    EXPECT_EQ(building->state, Map::BuildingNormal);
    EXPECT_EQ(log.ObjectIds(Game::EV_OBJECT_REPAIRED), (std::vector<int>{building->id}));
    EXPECT_EQ(building->currentAnimation, cBuilding::kBuiltSlot);
}

TEST_F(BuildingTest, OnlyTheLastBuildingToStartWorkKeepsItsSoundsUp)
{
    cBuilding* first = FromIni("state=1\n");
    cBuilding* second = FromIni("state=4\nisBreak=1\n");
    first->PostLoad();
    second->PostLoad();
    // PostLoad registers two script pairs for each building, so two buildings give 4 and deleting
    // one leaves 2.
    EXPECT_EQ(Map::BuildingSoundRegistry::Count(), 4);
    // Lowered beforehand to show that starting work restores full volume as well as stopping the
    // fade. The other registered building's sounds are set fading in the same call, and the roles
    // swap when the second one starts.
    first->workerOperationScript.volume = 0.3f;
    first->SetState(Map::BuildingConstructing, false);
    EXPECT_EQ(first->workerOperationScript.volume, 1.0f);
    EXPECT_EQ(first->soundScript.fading, 0);
    EXPECT_EQ(second->soundScript.fading, 1);
    second->SetState(Map::BuildingRepairing, false);
    EXPECT_EQ(first->soundScript.fading, 1);
    EXPECT_EQ(first->workerOperationScript.fading, 1);
    EXPECT_EQ(second->soundScript.fading, 0);
    EXPECT_EQ(second->workerOperationScript.fading, 0);
    // Destroying a building drops its pairs.
    map->DeleteObject(first->id);
    EXPECT_EQ(Map::BuildingSoundRegistry::Count(), 2);
    // The remaining pairs move up to the front, so index 0 is valid after the first building's
    // pairs are dropped.
    EXPECT_EQ(Map::BuildingSoundRegistry::At(0).building, second);
}

TEST_F(BuildingTest, TheRegistryMovesToTheHeapAtItsFortiethPair)
{
    std::vector<cBuilding*> buildings;
    for (int i = 0; i < 20; ++i) {
        buildings.push_back(Make("B"));
    }
    // Registering directly, without PostLoad, adds two pairs per building: 19 buildings make 38,
    // still in the built-in storage, and the twentieth brings the count to 40. The buildings stay
    // alive in the map, so no pair is dropped in between.
    for (int i = 0; i < 19; ++i) {
        buildings[i]->RegisterSounds();
    }
    EXPECT_EQ(Map::BuildingSoundRegistry::Count(), 38);
    EXPECT_FALSE(Map::BuildingSoundRegistry::Spilled());
    buildings[19]->RegisterSounds();
    EXPECT_EQ(Map::BuildingSoundRegistry::Count(), 40);
    EXPECT_TRUE(Map::BuildingSoundRegistry::Spilled());
}

TEST_F(BuildingTest, JoyMarksTheLevelEndOnlyWhenSilent)
{
    cBuilding* building = FromIni("");
    building->PostLoad();
    EXPECT_TRUE(building->IsIdle());
    building->PlayJoy(2000, false);
    EXPECT_EQ(building->levelEndJoy, 0);
    // A running joy makes the building busy even though its state is unchanged.
    EXPECT_FALSE(building->IsIdle());
    building->PlayJoy(cBuilding::kLevelEndJoyMs, true);
    EXPECT_EQ(building->levelEndJoy, 1);
    // Once set, the mark stays: a later ordinary joy does not clear it.
    building->PlayJoy(2000, false);
    EXPECT_EQ(building->levelEndJoy, 1);
}

TEST_F(BuildingTest, AStruckBuildingShakesWithTheDrawGeneratorForItsThreeHundredMs)
{
    cBuilding* building = FromIni("isBreak=1\n");
    building->PostLoad();
    ASSERT_TRUE(building->CanBreak());
    building->Strike(false);
    Map::DrawContext context;
    context.map = map.get();
    // A known value lets the check after the loop reveal any use of the game's generator by Draw.
    RandomSeed = 4242;
    for (int frame = 0; frame < 5; ++frame) {
        // Two draws per frame (x, then y), whatever the number of frames per step.
        DrawRandomSeed = 77;
        DrawRandomNext();
        DrawRandomNext();
        // The seed after exactly two draws from 77 is the reference. Draw starts from the same 77
        // and must end on the same seed; one draw more or fewer would leave another.
        const uint32_t afterTwo = DrawRandomSeed;
        DrawRandomSeed = 77;
        building->Draw(&context);
        EXPECT_EQ(DrawRandomSeed, afterTwo);
    }
    // A replay is a function of steps: drawing never touches the game's generator.
    EXPECT_EQ(RandomSeed, 4242);
    // 300 / 25 is 12 steps with none to spare, so the shake must be over as soon as its time has
    // passed. Draw then leaves the seed at 77.
    Step(building, 300 / 25);
    // Set again after the steps, so that the last check concerns Draw alone and not what Update
    // may have drawn.
    RandomSeed = 4242;
    DrawRandomSeed = 77;
    building->Draw(&context);
    EXPECT_EQ(DrawRandomSeed, 77u);
    EXPECT_EQ(RandomSeed, 4242);
}

} // namespace
