/*
 * Checks the table of operation times and costs, and the operation that spends them. The table is
 * saved and loaded as ini text and as binary, with distinct values so that a swapped entry shows
 * up. The operation runs against a real resource store and fake workers: Request pays,
 * AssignWorker gets a worker, Start marks his arrival, and Update moves the work on until the
 * worker is released. Tests compare the state, the wood in stock and the recorded worker calls,
 * with Cancel tried at several points on the way.
 */
#include "map/WorkerOperation.h"
#include "EventJournal.h"
#include "WorkerFakes.h"
#include "core/stream/BinaryReader.h"
#include "core/stream/BinaryWriter.h"
#include "engine/ini/Ini.h"
#include "gamedata/ResourceStore.h"
#include "gamedata/WorkerOperationTable.h"
#include "support/TempDir.h"

#include <cstring>
#include <gtest/gtest.h>
#include <set>
#include <sstream>
#include <string>

using namespace Game;
using game_test::EventJournal;
using game_test::FakeWorkers;
using testing_support::ReadWholeFile;
using testing_support::ScopedCwd;
using testing_support::TempDir;
using testing_support::WriteWholeFile;

namespace {

// Indexed by operation kind. "Uprade" is the key's actual spelling; correcting it here would break
// the comparison with the saved files.
const char* const kTimeKeys[7] = {"none", "Person_Get_Resource_Time", "Person_Repair_Time",
    "Person_PutOutFire_Time", "Person_Uprade_Time", "Person_Build_Time", "Person_Warm_Time"};
// Indexed by resource. Entry 0, Worker, is a place holder in the cost loops, which start at 1.
const char* const kNames[12] = {"Worker", "Water", "Wood", "Stone", "Grain", "Cotton", "CowMilk", "Honey",
    "MagicCrystals", "Herbs", "Clothes", "Fur"};

// A table whose every saved value differs: times 100 + kind, costs kind * 100 + resource.
WorkerOperationTable DistinctTable()
{
    WorkerOperationTable table;
    for (int kind = 0; kind < 7; ++kind) {
        table.times[kind] = 100 + kind;
        for (int r = 1; r < 12; ++r) {
            // Kind 0 keeps zero costs because neither form saves them; other values would be lost
            // and the loaded table would not equal this one.
            table.costs[kind].amounts[r] = kind == 0 ? 0 : kind * 100 + r;
        }
    }
    return table;
}

// Collects what stands before the first '=' of each line. Section headers have none and drop out,
// and a set makes the order of the lines irrelevant.
std::set<std::string> KeysOf(const std::string& iniText)
{
    std::set<std::string> keys;
    std::istringstream lines(iniText);
    std::string line;
    while (std::getline(lines, line)) {
        auto eq = line.find('=');
        if (eq != std::string::npos) {
            keys.insert(line.substr(0, eq));
        }
    }
    return keys;
}

// The index counts 4-byte values, not bytes, and the caller must keep it inside the text. memcpy
// avoids reading an int from an unaligned address.
int32_t Int32At(const std::string& bytes, int index)
{
    int32_t value = 0;
    std::memcpy(&value, bytes.data() + index * 4, 4);
    return value;
}

} // namespace

TEST(WorkerOperationTable, NewTableTakesFiveSecondsAndCostsNothing)
{
    WorkerOperationTable table;
    for (int kind = 0; kind < 7; ++kind) {
        EXPECT_EQ(table.Time(kind), 5000) << kind;
        EXPECT_EQ(table.Cost(kind), ResourceSet{}) << kind;
    }
    EXPECT_EQ(table.Time(7), 0);
    // Compares addresses: a kind out of range gets the shared empty set, not a copy.
    EXPECT_EQ(&table.Cost(-1), &ResourceSet::Empty);
    table = DistinctTable();
    // Clears costs alone; kind 3 keeps its time of 100 + 3 = 103.
    table.ClearCosts();
    EXPECT_EQ(table.Cost(3), ResourceSet{});
    EXPECT_EQ(table.Time(3), 103);
}

TEST(WorkerOperationTable, TimeKeysAreTheFilesOwnSpellings)
{
    for (int kind = 0; kind < 7; ++kind) {
        EXPECT_STREQ(WorkerOperationTable::TimeKey(kind), kTimeKeys[kind]);
    }
    EXPECT_EQ(WorkerOperationTable::TimeKey(7), nullptr);
}

TEST(WorkerOperationTable, ASectionWithOnlyARepairCostGivesZeroTimes)
{
    TempDir dir;
    ScopedCwd cwd(dir.Path());
    WriteWholeFile("o.ini", "[obj]\nPerson_Repair_Time_Wood=3\n");
    WorkerOperationTable table;
    table.LoadIni("o.ini", "obj");
    for (int kind = 0; kind < 7; ++kind) {
        // A new table holds 5000, so 0 shows that loading overwrites a time even when its key is
        // absent.
        EXPECT_EQ(table.Time(kind), 0) << kind;
    }
    ResourceSet repair;
    repair.amounts[RES_WOOD] = 3;
    EXPECT_EQ(table.Cost(OPERATION_REPAIR), repair);
    EXPECT_EQ(table.Cost(OPERATION_BUILD), ResourceSet{});

    WorkerOperation operation;
    ASSERT_TRUE(
        operation.Request(OPERATION_REPAIR, table.Time(OPERATION_REPAIR), table.Cost(OPERATION_REPAIR)));
    // The operation replaces the zero time with 2000 ms, so a section without times still gives
    // work that lasts.
    EXPECT_EQ(operation.duration, 2000);
    EXPECT_EQ(operation.cost, repair);
    iniFreeCache();
}

TEST(WorkerOperationTable, IniFormHasSevenTimesAndSixtySixCosts)
{
    TempDir dir;
    ScopedCwd cwd(dir.Path());
    const WorkerOperationTable table = DistinctTable();
    ASSERT_TRUE(table.SaveIni("t.ini", "t"));
    std::set<std::string> keys = KeysOf(ReadWholeFile("t.ini"));
    std::set<std::string> expected;
    for (int kind = 0; kind < 7; ++kind) {
        expected.insert(kTimeKeys[kind]);
        for (int r = 1; kind > 0 && r < 12; ++r) {
            expected.insert(std::string(kTimeKeys[kind]) + "_" + kNames[r]);
        }
    }
    // 7 times plus 11 resources for each of the 6 kinds from 1 on: 7 + 66 = 73.
    EXPECT_EQ(expected.size(), 73u);
    EXPECT_EQ(keys, expected);
    // Expected values follow from the table: 100 + 4 = 104, 5 * 100 + 2 = 502 and 6 * 100 + 11 =
    // 611.
    EXPECT_EQ(iniGetInt("t.ini", "t", "Person_Uprade_Time", 0), 104);
    EXPECT_EQ(iniGetInt("t.ini", "t", "Person_Build_Time_Wood", 0), 502);
    EXPECT_EQ(iniGetInt("t.ini", "t", "Person_Warm_Time_Fur", 0), 611);

    WorkerOperationTable back;
    back.LoadIni("t.ini", "t");
    EXPECT_EQ(back, table);

    // Kind 0's costs and the Worker entries are neither read nor written.
    WriteWholeFile("w.ini", "[w]\nnone_Wood=4\nPerson_Build_Time_Worker=4\n");
    iniFreeCache();
    WorkerOperationTable kept;
    // 9 and 8 differ from the file's 4 and from 0, so the checks catch an entry that was read as
    // well as one that was reset.
    kept.costs[0].amounts[RES_WOOD] = 9;
    kept.costs[5].amounts[RES_WORKER] = 8;
    kept.LoadIni("w.ini", "w");
    EXPECT_EQ(kept.costs[0].amounts[RES_WOOD], 9);
    EXPECT_EQ(kept.costs[5].amounts[RES_WORKER], 8);
    iniFreeCache();
}

// The 7 times come first, then 11 costs for each kind from 1 to 6. Resource r of a kind sits at 7
// + (kind - 1) * 11 + (r - 1), so kind 6 with Fur is 7 + 55 + 10 = 72, the last of 73 values or
// 292 bytes.
TEST(WorkerOperationTable, BinaryFormIs73Int32)
{
    TempDir dir;
    const std::string path = dir.File("t.bin");
    const WorkerOperationTable table = DistinctTable();
    {
        // The writer's scope ends before the file is read back, so its contents are complete by
        // then.
        BinaryWriter writer;
        ASSERT_TRUE(writer.Open(path.c_str()));
        table.SaveBin(writer);
    }
    const std::string bytes = ReadWholeFile(path);
    ASSERT_EQ(bytes.size(), 292u);
    EXPECT_EQ(Int32At(bytes, 0), 100);
    EXPECT_EQ(Int32At(bytes, 6), 106);
    EXPECT_EQ(Int32At(bytes, 7), 101); // kind 1, Water
    EXPECT_EQ(Int32At(bytes, 7 + 10), 111); // kind 1, Fur
    EXPECT_EQ(Int32At(bytes, 7 + 11), 201); // kind 2, Water
    EXPECT_EQ(Int32At(bytes, 72), 611); // kind 6, Fur

    BinaryReader reader;
    reader.OpenBuffer(bytes.data(), static_cast<int>(bytes.size()));
    WorkerOperationTable back;
    back.LoadBin(reader);
    EXPECT_EQ(back, table);
    EXPECT_EQ(reader.Remaining(), 0);
    EXPECT_FALSE(reader.Failed());

    // A short record reads zeros past its end and marks the reader failed.
    reader.OpenBuffer(bytes.data(), 40);
    WorkerOperationTable cut;
    cut.LoadBin(reader);
    EXPECT_TRUE(reader.Failed());
    EXPECT_EQ(cut.Time(6), 106);
    EXPECT_EQ(cut.costs[1].amounts[3], 103);
    EXPECT_EQ(cut.costs[1].amounts[4], 0);
    EXPECT_EQ(cut.Cost(6), ResourceSet{});
}

// The running operation.

namespace {

// Starts each test with 10 wood, subject 42 and worker 7 ready to be assigned. The three
// animations differ, so a recorded call shows which of them was used.
class OperationFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResourceStore::Create();
        ResourceStore::Instance()->Add(RES_WOOD, 10, false, IntPoint{});
        subject.id = 42;
        operation.walkAnimation = 2;
        operation.workAnimation = 7;
        operation.returnAnimation = 4;
        fakes.workers[7].position = IntPoint{120, 80};
        fakes.nextWorker = 7;
    }
    void TearDown() override { ResourceStore::Destroy(); }

    static ResourceSet Wood(int amount)
    {
        ResourceSet set;
        set.amounts[RES_WOOD] = amount;
        return set;
    }
    int Stock() const { return ResourceStore::Instance()->Amount(RES_WOOD); }

    // Paid, worker on the way and arrived: state 4.
    void RunToStarted(int durationMs)
    {
        // A failed ASSERT leaves this helper but not the test that called it.
        ASSERT_TRUE(operation.Request(OPERATION_UPGRADE, durationMs, Wood(3)));
        ASSERT_TRUE(operation.AssignWorker(&subject, subject.id, true));
        // The test reports the arrival itself, since the fake worker does not walk.
        operation.Start(7, operation.duration);
    }

    FakeWorkers fakes;
    Map::cObject subject;
    WorkerOperation operation;
};

} // namespace

TEST_F(OperationFixture, NewOperationIsIdleWithAStoppedTimer)
{
    WorkerOperation fresh;
    EXPECT_EQ(fresh.state, WorkerOperation::STATE_IDLE);
    EXPECT_EQ(fresh.subjectId, -1);
    EXPECT_TRUE(fresh.workTimer.IsStopped());
    EXPECT_TRUE(fresh.workers.Empty());
    EXPECT_EQ(fresh.FirstWorker(), -1);
}

TEST_F(OperationFixture, RequestPaysAndIsRefusedUnlessIdle)
{
    // A duration of 0 becomes 2000 ms, while the cost is taken at once: 10 - 3 = 7.
    ASSERT_TRUE(operation.Request(OPERATION_UPGRADE, 0, Wood(3)));
    EXPECT_EQ(operation.state, WorkerOperation::STATE_PAID);
    EXPECT_EQ(operation.kind, OPERATION_UPGRADE);
    EXPECT_EQ(operation.duration, 2000);
    EXPECT_EQ(Stock(), 7);
    for (int state : {1, 2, 3, 4, 5, 6}) {
        // The state is set by hand to reach every value but idle. A refusal must leave kind,
        // duration and stock as they were.
        operation.state = state;
        EXPECT_FALSE(operation.Request(OPERATION_REPAIR, 900, Wood(1))) << state;
        EXPECT_EQ(operation.kind, OPERATION_UPGRADE);
        EXPECT_EQ(operation.duration, 2000);
        EXPECT_EQ(Stock(), 7);
    }
}

TEST_F(OperationFixture, StatesFromRequestToDone)
{
    ASSERT_TRUE(operation.Request(OPERATION_UPGRADE, 100, Wood(3)));
    EXPECT_EQ(operation.state, WorkerOperation::STATE_PAID);
    ASSERT_TRUE(operation.AssignWorker(&subject, subject.id, true));
    EXPECT_EQ(operation.state, WorkerOperation::STATE_WORKER_ON_WAY);
    EXPECT_EQ(operation.subjectId, 42);
    EXPECT_EQ(operation.FirstWorker(), 7);
    operation.Start(7, operation.duration);
    EXPECT_EQ(operation.state, WorkerOperation::STATE_STARTED);
    EXPECT_EQ(fakes.workers[7].animationSet, 7);

    struct Step {
        int ms;
        int state;
    } steps[] = {{25, 5}, {25, 5}, {25, 5}, {25, 6}, {25, 0}, {25, 0}};
    // With 100 ms of work, the updates at 25, 50 and 75 ms stay in state 5 and the one at 100 ms
    // finishes in 6. The next returns to idle, and one more changes nothing.
    for (const auto& step : steps) {
        operation.Update(step.ms);
        EXPECT_EQ(operation.state, step.state);
    }
    EXPECT_TRUE(operation.workers.Empty());
    EXPECT_EQ(fakes.calls, (std::vector<std::string>{"assign 42 2 1", "work 7 100 set 7", "wait 7 3000"}));
    EXPECT_EQ(Stock(), 7);
}

// Each case pays 3 of 10 wood, which leaves 7. A carried load of 5 is delivered on release and
// makes 12, whereas an extra worker is sent to the subject and adds nothing to the stock. A load
// of zero counts as no load.
TEST_F(OperationFixture, HowTheWorkerIsReleased)
{
    struct Case {
        const char* name;
        bool extra;
        bool goHome;
        ResourceAmount load;
        std::vector<std::string> lastCalls;
        int woodAfter;
    } cases[] = {
        {"nothing carried", false, false, {}, {"wait 7 3000"}, 7},
        {"nothing, go home", false, true, {}, {"home 7 4 0"}, 7},
        {"five wood", false, false, {RES_WOOD, 5}, {"home 7 4 0"}, 12},
        {"zero wood", false, false, {RES_WOOD, 0}, {"wait 7 3000"}, 7},
        {"extra worker", true, false, {RES_WOOD, 5}, {"send 7 42 4"}, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new store for each case, so that wood from the case before does not count.
        ResourceStore::Create();
        ResourceStore::Instance()->Add(RES_WOOD, 10, false, IntPoint{});
        // Made after the wood is added, so the journal holds the delivery alone.
        EventJournal journal({EV_RESOURCE_ADDED});
        fakes.calls.clear();
        // This also drops the animations from SetUp. Only returnAnimation is set again, as the
        // compared calls show no other.
        operation = WorkerOperation();
        operation.returnAnimation = 4;
        operation.extraWorker = c.extra;
        operation.goHome = c.goHome;
        RunToStarted(50);
        operation.SetWorkerLoad(c.load.kind, c.load.amount);
        operation.Update(25);
        operation.Update(25);
        EXPECT_EQ(operation.state, WorkerOperation::STATE_FINISHED);
        // The mark is used up with the release, so the next order takes an ordinary worker unless
        // it is set again.
        EXPECT_EQ(operation.extraWorker, 0);
        EXPECT_TRUE(operation.workers.Empty());
        ASSERT_GE(fakes.calls.size(), 1u);
        EXPECT_EQ(fakes.calls.back(), c.lastCalls.back());
        EXPECT_EQ(Stock(), c.woodAfter);
        if (c.woodAfter == 12) {
            ASSERT_EQ(journal.records.size(), 1u);
            EXPECT_EQ(journal.records[0].valueA, 1);
            // The delivery is reported at the worker's position, which SetUp put at (120, 80).
            EXPECT_EQ(journal.records[0].x, 120);
            EXPECT_EQ(journal.records[0].y, 80);
        } else {
            EXPECT_TRUE(journal.records.empty());
        }
    }
}

TEST_F(OperationFixture, AKeptWorkerStaysStandingUntilCancelled)
{
    operation.keep = 1;
    RunToStarted(50);
    operation.Update(25);
    operation.Update(25);
    EXPECT_EQ(operation.state, WorkerOperation::STATE_FINISHED);
    operation.Update(25);
    // The update after finishing leads to the kept state instead of idle, and the worker is still
    // held.
    EXPECT_EQ(operation.state, WorkerOperation::STATE_KEPT);
    EXPECT_EQ(operation.FirstWorker(), 7);
    EXPECT_EQ(fakes.workers[7].animationSet, 1);
    // No "wait" or "home" follows the work, which proves that the worker was not released.
    EXPECT_EQ(fakes.calls.back(), "work 7 50 set 7");
    EXPECT_FALSE(operation.Request(OPERATION_UPGRADE, 50, Wood(3)));
    EXPECT_TRUE(operation.Cancel());
    EXPECT_EQ(operation.state, WorkerOperation::STATE_IDLE);
    // The work was done: cancelling the kept operation gives nothing back.
    EXPECT_EQ(Stock(), 7);
    EXPECT_TRUE(operation.Request(OPERATION_UPGRADE, 50, Wood(3)));
}

TEST_F(OperationFixture, CancelRefundsThePaymentOnce)
{
    ASSERT_TRUE(operation.Request(OPERATION_UPGRADE, 50, Wood(3)));
    EXPECT_EQ(Stock(), 7);
    // Cancel's result tells whether a worker was let go, not whether anything was refunded: here
    // it is false although the 3 wood come back.
    EXPECT_FALSE(operation.Cancel());
    EXPECT_EQ(Stock(), 10);
    EXPECT_EQ(operation.state, WorkerOperation::STATE_IDLE);
    EXPECT_FALSE(operation.Cancel());
    EXPECT_EQ(Stock(), 10);

    RunToStarted(500);
    operation.Update(25);
    EXPECT_EQ(Stock(), 7);
    EXPECT_TRUE(operation.Cancel());
    EXPECT_EQ(Stock(), 10);
    EXPECT_TRUE(operation.workers.Empty());
    EXPECT_TRUE(operation.workTimer.IsStopped());
    // More than the whole 500 ms pass without effect, because the cancel stopped the timer.
    operation.Update(1000);
    EXPECT_EQ(operation.state, WorkerOperation::STATE_IDLE);
}

// When the controller has no worker to give, AssignWorker cancels the order itself, so the wood is
// back before Cancel is called and a later Cancel must not add it twice.
TEST_F(OperationFixture, NoWorkerMeansTheOrderIsRefunded)
{
    fakes.nextWorker = -1;
    ASSERT_TRUE(operation.Request(OPERATION_UPGRADE, 50, Wood(3)));
    EXPECT_FALSE(operation.AssignWorker(&subject, subject.id, false));
    EXPECT_EQ(operation.state, WorkerOperation::STATE_IDLE);
    EXPECT_EQ(operation.subjectId, -1);
    EXPECT_EQ(Stock(), 10);
    EXPECT_FALSE(operation.Cancel());
    EXPECT_EQ(Stock(), 10);

    // With extraWorker set, the request goes through TakeExtraWorker instead, still with walk
    // animation 2.
    operation.extraWorker = 1;
    fakes.nextWorker = 9;
    ASSERT_TRUE(operation.Request(OPERATION_UPGRADE, 50, Wood(3)));
    ASSERT_TRUE(operation.AssignWorker(&subject, subject.id, false));
    EXPECT_EQ(fakes.calls.back(), "extra 42 2");
}

// Unlike a controller with no free worker, a missing subject or controller leaves the order paid,
// so the caller has to cancel it to get the wood back.
TEST_F(OperationFixture, WithoutAControllerOrSubjectNothingIsAssigned)
{
    ASSERT_TRUE(operation.Request(OPERATION_UPGRADE, 50, Wood(3)));
    EXPECT_FALSE(operation.AssignWorker(nullptr, -1, false));
    fakes.level.dispatch = nullptr;
    EXPECT_FALSE(operation.AssignWorker(&subject, subject.id, false));
    fakes.level.dispatch = &fakes;
    EXPECT_EQ(operation.state, WorkerOperation::STATE_PAID);
    EXPECT_TRUE(fakes.calls.empty());
    // The payment is still there to be refunded.
    operation.Cancel();
    EXPECT_EQ(Stock(), 10);
}

TEST_F(OperationFixture, WithoutAStoreNothingIsPaidOrRefunded)
{
    ResourceStore::Destroy();
    ASSERT_TRUE(operation.Request(OPERATION_UPGRADE, 50, Wood(3)));
    // The request succeeds without a store but records no payment. Otherwise the store created
    // next would be given 3 wood that nobody paid.
    EXPECT_FALSE(operation.HasRefundablePayment());
    ResourceStore::Create();
    operation.Cancel();
    EXPECT_EQ(Stock(), 0);
}

TEST_F(OperationFixture, ProgressFollowsTheWorkTimer)
{
    RunToStarted(200);
    EXPECT_FLOAT_EQ(operation.Progress(), 0.0f);
    operation.Update(50);
    // 50 of 200 ms done is 0.25; an operation that has not begun reports 0.
    EXPECT_FLOAT_EQ(operation.Progress(), 0.25f);
    WorkerOperation fresh;
    EXPECT_FLOAT_EQ(fresh.Progress(), 0.0f);
}
