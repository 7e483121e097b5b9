/*
 * Drives an orderable map object through request, payment, the worker's walk, the work and its
 * end, then checks that its record survives saving and loading. SubjectObjectTest wires a
 * Repairable subject and one worker into a map and an event bus, with fakes answering the
 * reachability, free-worker and dispatch questions. Control runs from RequestOperation, which
 * pays, through StartOperation, which asks the dispatch for a worker, to the worker's arrival
 * event and then timed Update calls. Tests share the wood amount in the resource store and the
 * subject's state, so rows of a case table reset both before ordering. SubjectRecordTest needs no
 * level, just files in a temporary directory.
 */
#include "MapFixtures.h"

#include "core/stream/BinaryReader.h"
#include "core/stream/BinaryWriter.h"
#include "engine/ini/Ini.h"
#include "gamedata/ResourceStore.h"
#include "map/HintPopups.h"
#include "map/SubjectObject.h"
#include "map/WorkerServices.h"
#include "map/WorkersQuery.h"
#include "map/objects/IconObjectInfo.h"
#include "map/objects/Person.h"
#include "map/objects/PersonAccess.h"
#include "support/FakeLevelWorkers.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Game::WorkerOperation;
using Map::cSubjectObject;
using map_test::EventLog;
using map_test::LevelFixture;

namespace {

// Indexes both times and costs in the operation table, so the duration and price set by the
// fixture apply to the same kind that BeginOperation pays for.
constexpr int kRepair = Game::OPERATION_REPAIR;

// An orderable kind as the kinds of the map are: it repairs, for the table's cost.
class Repairable : public cSubjectObject {
public:
    // PayAndStart takes the cost at request time, not when the worker arrives: with 6 wood and a
    // cost of 3, a successful request leaves 3 and the state STATE_PAID. A false result becomes
    // BeginRefused.
    int BeginOperation(bool) override
    {
        operation.walkAnimation = Map::SetMove;
        // This set ends up on the worker once work begins; the full run below finds SetRepair in
        // worker->animSet.
        operation.workAnimation = Map::SetRepair;
        operation.returnAnimation = Map::SetMove;
        return PayAndStart(kRepair) ? Map::BeginStarted : Map::BeginRefused;
    }
    bool CheckCost(Game::ResourceSet&, Game::ResourceSet&) override { return CanAfford(kRepair); }
    bool OnOperationDone() override
    {
        // Counts first and then forwards. The base call has to stay, because it does the finishing
        // work that tests rely on, such as showing the hint of a focused object again.
        ++doneCalls;
        return cSubjectObject::OnOperationDone();
    }

    int doneCalls = 0;
};

class FakeWorkersQuery : public Map::cWorkersQuery {
public:
    // Records the boatCheck argument of every call, so a test can prove both how often the path
    // was checked and with which flag. The answer is whatever the test put in reachable.
    bool IsReachableFromBarn(int, bool boatCheck) override
    {
        boatChecks.push_back(boatCheck);
        return reachable;
    }
    int CountFreeWorkers(bool) override { return freeWorkers; }
    // The tests' workers live outside any barn list.
    int WorkerCount() const override { return 0; }
    Map::cPerson* GetWorker(int) const override { return nullptr; }

    bool reachable = true;
    // One free worker by default, so an affordable and reachable subject reports ready unless a
    // test lowers this to 0.
    int freeWorkers = 1;
    std::vector<bool> boatChecks;
};

// Sends the one worker of the test along a straight path to the subject.
class FakeDispatch : public Game::cWorkerDispatch {
public:
    int TakeExtraWorker(Map::cObject*, int) override { return -1; }
    // Stands in for the real choice of a worker. Returning -1 means nobody could be sent, which
    // makes StartOperation drop the operation and refund it; otherwise the returned id is the one
    // the subject waits for.
    int AssignWorker(Map::cObject* subject, int walkAnimation, bool) override
    {
        if (!worker) {
            return -1;
        }
        Map::Path path;
        // Two points give a straight line, so the walking time depends on the distance alone: from
        // x 0 to x 200 is 200 px.
        path.PushBack(worker->RoundedPosition());
        path.PushBack(subject->RoundedPosition());
        worker->animSet = walkAnimation;
        // The subject's id goes along as the target, which ties the later arrival to this subject
        // rather than to another object.
        worker->WalkPath(subject->id, path, false, 0.0f);
        return worker->id;
    }
    bool SendWorker(int, int, int) override { return false; }
    bool SendWorkerHome(int workerId, int, bool) override
    {
        sentHome.push_back(workerId);
        return true;
    }
    Map::cObject* SpawnWorker(IntPoint, bool) override { return nullptr; }

    Map::cPerson* worker = nullptr;
    std::vector<int> sentHome;
};

// GoogleTest builds a new fixture for each test, so the store, the map, the log and the subject
// start afresh every time.
class SubjectObjectTest : public ::testing::Test, public LevelFixture {
protected:
    SubjectObjectTest()
    {
        // The store is created here and destroyed in the destructor, so wood starts at zero and
        // tests can assert exact amounts after adding their own.
        Game::ResourceStore::Create();
        levelWorkers.query = &query;
        levelWorkers.dispatch = &dispatch;
        Map::InstallPersonAccess();
        // The log listens to what the subject and worker report. EV_WORKER_ARRIVED is also in the
        // subject's list below, since it is both recorded and acted upon.
        for (int type : {Game::EV_OPERATION_ORDERED, Game::EV_UNREACHABLE, Game::EV_REQUIREMENTS_MISSING,
                 Game::EV_OPERATION_STARTED, Game::EV_WORKER_ARRIVED}) {
            bus.Subscribe(type, &log);
        }
        subject = new Repairable();
        subject->id = 2;
        subject->x = 200.0f;
        subject->y = 0.0f;
        subject->SetName("well");
        // Short and cheap values that differ from the defaults of 5000 ms and no cost, so a test
        // can tell that the table entry for this kind was really used.
        subject->operationTable.times[kRepair] = 1000;
        subject->operationTable.costs[kRepair][Game::RES_WOOD] = 3;
        map->AddObject(subject);
        // The subject reacts to a posted event only if it is subscribed. Without these calls the
        // tests that post illness, summons, arrival or game over would leave it unchanged.
        for (int type : {Game::EV_ALL_TASKS_COMPLETED, Game::EV_GAME_OVER, Game::EV_WORKER_ARRIVED,
                 Game::EV_WORKER_SUMMONED, Game::EV_WORKER_ILL}) {
            bus.Subscribe(type, subject);
        }
        worker = new Map::cPerson();
        worker->id = 1;
        map->AddObject(worker);
        // The dispatch hands out exactly this worker, whose id is 1. Tests that post worker events
        // use that id to mean the assigned worker.
        dispatch.worker = worker;
    }
    ~SubjectObjectTest() override
    {
        Game::ResourceStore::Destroy();
        Map::SetHintPopups(nullptr);
    }

    Game::ResourceStore& Store() { return *Game::ResourceStore::Instance(); }
    int Wood() { return Store().Amount(Game::RES_WOOD); }
    int Count(int type) const { return static_cast<int>(log.ObjectIds(type).size()); }
    // Makes a hidden child of the subject. The subType, such as "hint" or "focusMarker", is what
    // tells the subject how to treat it when focus comes and goes.
    Map::cObject* AddChild(int childId, const char* subType)
    {
        Map::cObject* child = Add(childId, 0.0f, 0.0f, 0, subject->id);
        child->SetSubType(subType);
        child->SetHidden(true);
        return child;
    }
    // Puts the operation where the queue leaves it: paid and on the worker's way.
    void OrderAndSend()
    {
        // Five wood minus the cost of 3 leaves 2 while the worker walks, and a cancelled operation
        // brings it back to 5. A failed ASSERT here leaves just this helper, not the calling test.
        Store().Add(Game::RES_WOOD, 5, false, IntPoint{});
        ASSERT_TRUE(subject->RequestOperation(true));
        subject->StartOperation();
        ASSERT_EQ(subject->operation.state, WorkerOperation::STATE_WORKER_ON_WAY);
    }

    // levelWorkers keeps pointers to query and dispatch. Members are destroyed in reverse order,
    // so declaring these two first lets them outlive it.
    FakeWorkersQuery query;
    FakeDispatch dispatch;
    testing_support::FakeLevelWorkers levelWorkers;
    EventLog log;
    Repairable* subject = nullptr;
    Map::cPerson* worker = nullptr;
};

// The object is never added to the map, so these values come from the constructor alone. The loop
// covers every operation kind, not just the repair used elsewhere.
TEST_F(SubjectObjectTest, NewSubjectDefaults)
{
    Repairable fresh;
    EXPECT_TRUE(fresh.HasFlag(Map::Operable));
    EXPECT_EQ(fresh.personVisibleState, 8);
    EXPECT_TRUE(fresh.needsWorkers);
    EXPECT_TRUE(fresh.hideHintOnWork);
    EXPECT_FALSE(fresh.ordersDisabled);
    for (int kind = 0; kind < Game::kWorkerOperationKindCount; ++kind) {
        EXPECT_EQ(fresh.operationTable.times[kind], 5000);
        EXPECT_EQ(fresh.operationTable.costs[kind], Game::ResourceSet::Empty);
    }
    EXPECT_TRUE(fresh.yesSign.clock.IsStopped());
    EXPECT_TRUE(fresh.noSign.clock.IsStopped());
}

// Follows one order through all its states: paid, worker on the way, working, finished, idle. Wood
// goes from 6 to 3 at the request and must not move again.
TEST_F(SubjectObjectTest, OrderToDoneWithTheCostPaid)
{
    Store().Add(Game::RES_WOOD, 6, false, IntPoint{});
    ASSERT_TRUE(subject->RequestOperation(true));
    ASSERT_EQ(Count(Game::EV_OPERATION_ORDERED), 1);
    const Game::EventRecord& ordered = log.events.front();
    EXPECT_EQ(ordered.objectId, 2);
    EXPECT_EQ(ordered.tag, NameKeyOf("well"));
    EXPECT_EQ(ordered.x, 200);
    // Comparing the whole vector also proves that the path was checked exactly once.
    EXPECT_EQ(query.boatChecks, std::vector<bool>{false});
    EXPECT_EQ(Wood(), 3) << "paid when requested";
    EXPECT_EQ(subject->operation.state, WorkerOperation::STATE_PAID);
    // Copied into the operation from the table's time for this kind.
    EXPECT_EQ(subject->operation.duration, 1000);
    EXPECT_FALSE(subject->yesSign.clock.IsStopped());
    EXPECT_EQ(subject->lastSignYes, 1);
    EXPECT_EQ(subject->orderPending, 0);
    EXPECT_EQ(subject->GetOperationStatus(), Map::kOperationBusy) << "requested: busy";

    subject->StartOperation();
    EXPECT_EQ(subject->operation.state, WorkerOperation::STATE_WORKER_ON_WAY);
    EXPECT_EQ(subject->GetOperationStatus(), Map::kOperationImpossible);

    // 200 px at 0.245 px/ms: 816 ms, the 33rd step.
    int step = 0;
    // The limit of 100 steps keeps a worker that never arrives from hanging the test. The worker
    // is updated before the subject, so the subject can move on to working within the arrival
    // step; the step counts depend on that order.
    while (subject->operation.state == WorkerOperation::STATE_WORKER_ON_WAY && step < 100) {
        ++step;
        worker->Update(25);
        subject->Update(25);
    }
    EXPECT_EQ(step, 33);
    EXPECT_EQ(subject->operation.state, WorkerOperation::STATE_WORKING)
        << "started on arrival, working a step later";
    EXPECT_EQ(worker->state, Map::PersonWorking);
    EXPECT_EQ(worker->animSet, Map::SetRepair);
    EXPECT_EQ(Count(Game::EV_OPERATION_STARTED), 1);

    // The work timer started on the arrival step and advanced on it: 1000 ms is 39 steps further.
    for (int i = 0; i < 38; ++i) {
        worker->Update(25);
        subject->Update(25);
    }
    EXPECT_EQ(subject->operation.state, WorkerOperation::STATE_WORKING);
    EXPECT_EQ(subject->doneCalls, 0);
    worker->Update(25);
    subject->Update(25);
    EXPECT_EQ(subject->operation.state, WorkerOperation::STATE_FINISHED);
    EXPECT_EQ(subject->doneCalls, 1);
    EXPECT_EQ(worker->state, Map::PersonWaiting) << "brought nothing, no go-home flag: waits";
    // STATE_FINISHED lasts for one subject update. The second look at doneCalls proves that the
    // change to idle does not report the end again.
    subject->Update(25);
    EXPECT_EQ(subject->operation.state, WorkerOperation::STATE_IDLE);
    EXPECT_EQ(subject->doneCalls, 1);
    EXPECT_EQ(Wood(), 3) << "nothing refunded for finished work";
}

// Each refusal still posts the order event, but adds just the event of its own reason and takes no
// wood. The first row has enough wood and no path, the second a path but only 2 of the 3 wood.
TEST_F(SubjectObjectTest, RefusalsByReason)
{
    struct Case {
        const char* what;
        int wood;
        bool reachable;
        int unreachableEvents;
        int missingEvents;
    };
    const Case cases[] = {
        {"no path from the barn", 5, false, 1, 0},
        {"too little wood", 2, true, 0, 1},
    };
    for (const Case& c : cases) {
        log.events.clear();
        // Spending everything first makes the row's wood the exact total instead of an addition to
        // the previous row's.
        Store().Spend(Game::RES_WOOD, Wood());
        Store().Add(Game::RES_WOOD, c.wood, false, IntPoint{});
        query.reachable = c.reachable;
        subject->refusalCount = 0;
        EXPECT_FALSE(subject->RequestOperation(true)) << c.what;
        EXPECT_EQ(Count(Game::EV_OPERATION_ORDERED), 1) << c.what;
        EXPECT_EQ(Count(Game::EV_UNREACHABLE), c.unreachableEvents) << c.what;
        EXPECT_EQ(Count(Game::EV_REQUIREMENTS_MISSING), c.missingEvents) << c.what;
        EXPECT_EQ(Wood(), c.wood) << c.what;
        EXPECT_EQ(subject->operation.state, WorkerOperation::STATE_IDLE) << c.what;
        EXPECT_FALSE(subject->noSign.clock.IsStopped()) << c.what;
        EXPECT_EQ(subject->lastSignYes, 0) << c.what;
        EXPECT_EQ(subject->refusalCount, 1) << c.what;
        EXPECT_EQ(subject->orderPending, 1) << "the hint shows why";
        EXPECT_EQ(subject->GetOperationStatus(), Map::kOperationLacking) << c.what;
    }
    // The shortfall while the order is pending, the full cost otherwise.
    Game::ResourceSet cost;
    // Uses the state left by the last row: 2 wood in store and the order pending, so the shortfall
    // is 3 - 2 = 1. The second call reuses the same set and gets 3, not 4, so the function
    // overwrites its output. Both return false because the wood does not cover the cost.
    EXPECT_FALSE(subject->FillOperationCost(kRepair, cost, true));
    EXPECT_EQ(cost[Game::RES_WOOD], 1);
    subject->orderPending = 0;
    EXPECT_FALSE(subject->FillOperationCost(kRepair, cost, true));
    EXPECT_EQ(cost[Game::RES_WOOD], 3);
}

// Two ways to be turned down without the usual signs: a request while one is already paid does not
// raise refusalCount, and a request while orders are disabled posts no order event.
TEST_F(SubjectObjectTest, OrdersThatAreIgnored)
{
    OrderAndSend();
    int refusals = subject->refusalCount;
    subject->operation.state = WorkerOperation::STATE_PAID;
    EXPECT_FALSE(subject->RequestOperation(true)) << "already requested";
    EXPECT_EQ(subject->refusalCount, refusals) << "silently";

    subject->operation.state = WorkerOperation::STATE_IDLE;
    subject->ordersDisabled = 1;
    log.events.clear();
    EXPECT_FALSE(subject->RequestOperation(true));
    EXPECT_EQ(Count(Game::EV_OPERATION_ORDERED), 0);
}

// A null query skips the path check and the order event, but not the payment: all 3 wood are
// taken. Cancelling before a worker is sent gives them back, and the status can still be asked for
// without a query.
TEST_F(SubjectObjectTest, WithoutTheWorkersControllerTheChecksAreSkipped)
{
    levelWorkers.query = nullptr;
    Store().Add(Game::RES_WOOD, 3, false, IntPoint{});
    EXPECT_TRUE(subject->RequestOperation(true));
    EXPECT_EQ(Count(Game::EV_OPERATION_ORDERED), 0);
    EXPECT_EQ(Wood(), 0);
    subject->CancelOperation();
    EXPECT_EQ(Wood(), 3) << "a dropped entry is refunded";
    EXPECT_EQ(subject->GetOperationStatus(), Map::kOperationReady);
}

TEST_F(SubjectObjectTest, NoWorkerToBeHadRefundsThePayment)
{
    dispatch.worker = nullptr;
    Store().Add(Game::RES_WOOD, 5, false, IntPoint{});
    ASSERT_TRUE(subject->RequestOperation(true));
    EXPECT_EQ(Wood(), 2);
    // The dispatch returns -1, so the subject falls back to idle and returns the 3 wood at once.
    // The explicit cancel afterwards must find nothing left to refund, or the total would rise to
    // 8.
    subject->StartOperation();
    EXPECT_EQ(subject->operation.state, WorkerOperation::STATE_IDLE);
    EXPECT_EQ(Wood(), 5);
    subject->CancelOperation();
    EXPECT_EQ(Wood(), 5) << "refunded once";
}

// Illness or a summons cancels the operation only when it concerns the assigned worker, id 1;
// worker 5 falling ill changes nothing. A summons also disables further orders.
TEST_F(SubjectObjectTest, LostWorkersCancelTheOperation)
{
    struct Case {
        int event;
        int workerId;
        bool cancelled;
        bool ordersDisabled;
    };
    const Case cases[] = {
        {Game::EV_WORKER_ILL, 5, false, false},
        {Game::EV_WORKER_ILL, 1, true, false},
        {Game::EV_WORKER_SUMMONED, 1, true, true},
    };
    for (const Case& c : cases) {
        // The first row leaves the worker on the way, and a new request would be ignored as busy,
        // so the operation is reset first. Wood is emptied after that, so each row starts from
        // exactly 5.
        subject->operation.Cancel();
        subject->ordersDisabled = 0;
        Store().Spend(Game::RES_WOOD, Wood());
        OrderAndSend();
        Game::EventRecord event(c.event);
        event.objectId = c.workerId;
        bus.Post(event);
        EXPECT_EQ(subject->operation.state,
            c.cancelled ? WorkerOperation::STATE_IDLE : WorkerOperation::STATE_WORKER_ON_WAY)
            << c.event << " " << c.workerId;
        EXPECT_EQ(Wood(), c.cancelled ? 5 : 2) << c.event;
        EXPECT_EQ(subject->ordersDisabled != 0, c.ordersDisabled) << c.event;
    }
    // Summoned: no cursor, no focus, no order.
    subject->cursor = 3;
    EXPECT_EQ(subject->GetCursor(), 0);
    EXPECT_FALSE(subject->OnFocusEnter(IntPoint{}));
    EXPECT_FALSE(subject->RequestOperation(true));
    subject->ordersDisabled = 0;
    EXPECT_EQ(subject->GetCursor(), 3);
}

// An arrival counts only when both ids match: the worker is the assigned one and the target is
// this subject. The first event has the wrong worker, the second the right worker at object 77.
TEST_F(SubjectObjectTest, AnArrivalNotWaitedForOnlyClearsTheYesSign)
{
    OrderAndSend();
    EXPECT_EQ(subject->lastSignYes, 1);
    Game::EventRecord arrived(Game::EV_WORKER_ARRIVED);
    arrived.objectId = 4;
    arrived.otherId = subject->id;
    bus.Post(arrived);
    EXPECT_EQ(subject->operation.state, WorkerOperation::STATE_WORKER_ON_WAY);
    EXPECT_EQ(subject->lastSignYes, 0);

    arrived.objectId = 1;
    arrived.otherId = 77;
    bus.Post(arrived);
    EXPECT_EQ(subject->operation.state, WorkerOperation::STATE_WORKER_ON_WAY) << "another object's worker";
    EXPECT_FALSE(subject->OnWorkerArrived(-1));
}

TEST_F(SubjectObjectTest, RefusalSoundsAtMostTwiceInAWindow)
{
    subject->refusalSound.Entry(0).sound.Set("CantDo");
    // A played entry's delay timer runs until the script's next update sounds it.
    auto refuseAndSee = [&]() {
        subject->ShowRefusal();
        bool played = !subject->refusalSound.Entry(0).delay.IsStopped();
        subject->Update(25);
        return played;
    };
    EXPECT_TRUE(refuseAndSee());
    EXPECT_TRUE(refuseAndSee());
    EXPECT_FALSE(refuseAndSee());
    // The silent third refusal is still counted; the limit applies to the sound alone.
    EXPECT_EQ(subject->refusalCount, 3);
    // 75 ms have passed; the window closes at 1500.
    for (int ms = 75; ms < 1475; ms += 25) {
        subject->Update(25);
    }
    EXPECT_FALSE(refuseAndSee()) << "1475 ms";
    EXPECT_TRUE(refuseAndSee()) << "a new window";
}

// The hint is a popup that can fade by itself, while the marker is a plain child hidden at once on
// leaving. Whether the fade waits depends on refusalCount, which leaving resets to 0.
TEST_F(SubjectObjectTest, FocusShowsTheChildrenAndLeavingFadesTheHintOnlyAfterARefusal)
{
    auto* hint = new Icon::cObjectInfo(nullptr);
    hint->id = 10;
    hint->parentId = subject->id;
    hint->SetSubType("hint");
    map->AddObject(hint);
    Map::cObject* marker = AddChild(11, "focusMarker");

    // Set by hand as a refused order would leave it; gaining focus must clear it.
    subject->orderPending = 1;
    EXPECT_TRUE(subject->OnFocusEnter(IntPoint{}));
    EXPECT_FALSE(hint->HasFlag(Map::Hidden));
    EXPECT_FALSE(hint->fadingOut);
    EXPECT_FALSE(marker->HasFlag(Map::Hidden));
    EXPECT_EQ(subject->orderPending, 0);
    subject->OnFocusLeave(IntPoint{});
    EXPECT_TRUE(hint->fadingOut) << "no refusal: the fade starts at once";
    EXPECT_TRUE(hint->delay.IsStopped());
    EXPECT_FALSE(hint->fade.timer.IsStopped());
    EXPECT_TRUE(marker->HasFlag(Map::Hidden));

    // Focus coming back during a fade cancels the fade, so the hint is whole again before the
    // refusal.
    subject->OnFocusEnter(IntPoint{});
    EXPECT_FALSE(hint->fadingOut);
    subject->ShowRefusal();
    subject->OnFocusLeave(IntPoint{});
    EXPECT_TRUE(hint->fadingOut);
    EXPECT_FALSE(hint->delay.IsStopped()) << "the refusal stays readable first";
    EXPECT_EQ(hint->delay.period, Map::cSubjectObject::kHintFadeDelayMs);
    EXPECT_TRUE(hint->fade.timer.IsStopped());
    EXPECT_FALSE(hint->HasFlag(Map::Hidden)) << "the popup fades itself";
    EXPECT_TRUE(marker->HasFlag(Map::Hidden));
    EXPECT_EQ(subject->refusalCount, 0);

    subject->operation.state = WorkerOperation::STATE_WORKER_ON_WAY;
    EXPECT_FALSE(subject->OnFocusEnter(IntPoint{})) << "busy objects take no focus";
}

// A plain object has no fade of its own, so even after a refusal there is no delay and the Hidden
// flag is set directly.
TEST_F(SubjectObjectTest, AHintChildThatIsNoPopupIsHiddenAtOnceAfterARefusal)
{
    Map::cObject* hint = AddChild(10, "hint");
    subject->OnFocusEnter(IntPoint{});
    EXPECT_FALSE(hint->HasFlag(Map::Hidden));
    subject->ShowRefusal();
    subject->OnFocusLeave(IntPoint{});
    EXPECT_TRUE(hint->HasFlag(Map::Hidden));
}

TEST_F(SubjectObjectTest, WorkHidesTheHintOfAFocusedObjectAndDoneShowsIt)
{
    Map::cObject* hint = AddChild(10, "hint");
    OrderAndSend();
    // The flag is set directly because OnFocusEnter turns down a subject whose worker is already
    // on the way.
    subject->SetFlag(Map::Focused, true);
    hint->SetHidden(false);
    ASSERT_TRUE(subject->OnWorkerArrived(1));
    EXPECT_TRUE(hint->HasFlag(Map::Hidden));
    // Called without running the work timer, since just the effect on the hint matters here.
    subject->OnOperationDone();
    EXPECT_FALSE(hint->HasFlag(Map::Hidden));
}

TEST_F(SubjectObjectTest, TheNoSignLingersFourHundredMillisecondsAfterItEnds)
{
    // The sign must not loop, or it would never end and the linger timer would never start. With a
    // period of 1000 ms, 39 steps reach 975 and the fortieth ends it.
    subject->noSign.SetFlag(Core::cAnimation::kLoop, false);
    subject->noSign.clock.period = 1000;
    subject->ShowRefusal();
    for (int step = 0; step < 39; ++step) {
        subject->UpdateAnimation(25);
    }
    EXPECT_FALSE(subject->noSign.clock.IsStopped());
    EXPECT_TRUE(subject->signLinger.IsStopped());
    subject->UpdateAnimation(25);
    EXPECT_TRUE(subject->noSign.clock.IsStopped());
    EXPECT_FALSE(subject->signLinger.IsStopped()) << "the last frame stays";
    // The linger timer starts and advances in the step the sign ends: 400 ms from its start.
    for (int step = 0; step < 14; ++step) {
        subject->UpdateAnimation(25);
    }
    EXPECT_FALSE(subject->signLinger.IsStopped());
    subject->UpdateAnimation(25);
    EXPECT_TRUE(subject->signLinger.IsStopped()) << "400 ms";

    // Game over takes down a yes sign that is still running and forgets that it was the last one
    // shown.
    subject->ShowSign(true);
    Game::EventRecord over(Game::EV_GAME_OVER);
    bus.Post(over);
    EXPECT_TRUE(subject->yesSign.clock.IsStopped());
    EXPECT_EQ(subject->lastSignYes, 0);
}

// The state is written directly, so no order or payment happens and each row differs just in the
// listed inputs. A missing path and too little wood share status 3; no free worker and an already
// paid operation share status 1.
TEST_F(SubjectObjectTest, StatusFollowsStateReachCostAndFreeWorkers)
{
    struct Case {
        int state;
        bool reachable;
        int wood;
        int freeWorkers;
        int status;
    };
    const Case cases[] = {
        {WorkerOperation::STATE_WORKING, true, 5, 1, 4},
        {WorkerOperation::STATE_IDLE, false, 5, 1, 3},
        {WorkerOperation::STATE_IDLE, true, 2, 1, 3},
        {WorkerOperation::STATE_IDLE, true, 5, 0, 1},
        {WorkerOperation::STATE_PAID, true, 5, 1, 1},
        {WorkerOperation::STATE_IDLE, true, 5, 1, 0},
    };
    for (const Case& c : cases) {
        Store().Spend(Game::RES_WOOD, Wood());
        Store().Add(Game::RES_WOOD, c.wood, false, IntPoint{});
        subject->operation.state = c.state;
        query.reachable = c.reachable;
        query.freeWorkers = c.freeWorkers;
        EXPECT_EQ(subject->GetOperationStatus(), c.status)
            << c.state << " " << c.reachable << " " << c.wood << " " << c.freeWorkers;
    }
}

class SubjectRecordTest : public ::testing::Test {
protected:
    SubjectRecordTest()
        : cwd(dir.Path())
    {
        // Relative paths land in the temporary directory because cwd is set up before this body
        // runs. The translation gives the subject name its display text, and the two sound
        // sections let the tests see which one a loader picked.
        testing_support::WriteWholeFile("data/translation.ini", "#OBJ_WELL=Old well\n");
        testing_support::WriteWholeFile("data/obstacles/sounds.ini",
            "[CantDoOperation]\nsound0=Refused\n[canDoOperation]\nsound0=RefusedBin\n");
    }

    // The values differ from the defaults where these are known, such as 1234 instead of 5000 and
    // 5 instead of 8, so a field lost on the way cannot pass unnoticed. The section name in the
    // ini file is the object's name, "well1".
    static void Fill(cSubjectObject& object)
    {
        object.SetType("obstacle");
        object.SetSubType("well");
        object.SetName("well1");
        object.operationTable.times[kRepair] = 1234;
        object.operationTable.costs[Game::OPERATION_BUILD][Game::RES_FUR] = 7;
        object.personVisibleState = 5;
        object.subjectName.Set("#OBJ_WELL");
        object.effectOffsetX = 1.5f;
        object.effectOffsetY = -2.25f;
        object.cursor = -3;
    }

    static void ExpectSame(const cSubjectObject& read, const cSubjectObject& written)
    {
        EXPECT_EQ(read.operationTable, written.operationTable);
        EXPECT_EQ(read.personVisibleState, written.personVisibleState);
        EXPECT_STREQ(read.subjectName.c_str(), written.subjectName.c_str());
        // Compared with fixed text because the written object is given just the key "#OBJ_WELL";
        // loading has to look up the translation.
        EXPECT_EQ(std::u16string(read.displayName.c_str()), u"Old well");
        // Exact comparison of floats works here, since 1.5 and -2.25 have exact binary forms.
        EXPECT_EQ(read.effectOffsetX, written.effectOffsetX);
        EXPECT_EQ(read.effectOffsetY, written.effectOffsetY);
        EXPECT_EQ(read.cursor, written.cursor);
    }

    // dir must stay ahead of cwd: cwd is built from its path, and it is destroyed first, while the
    // directory still exists.
    testing_support::TempDir dir;
    testing_support::ScopedCwd cwd;
};

// Opens the written record and skips the type and subType the factory reads.
void OpenRecord(BinaryReader& reader, const char* path)
{
    ASSERT_TRUE(reader.Open(path));
    char text[128];
    // SaveBin writes these two strings but LoadBin does not read them, so without the skip each
    // later field would be read from the wrong place.
    reader.ReadString(text, sizeof text);
    reader.ReadString(text, sizeof text);
}

TEST_F(SubjectRecordTest, BinaryRoundTrip)
{
    cSubjectObject written;
    Fill(written);
    {
        // The inner scope destroys the writer before the file is opened for reading.
        BinaryWriter writer;
        ASSERT_TRUE(writer.Open("record.bin"));
        written.SaveBin(writer);
        // A marker behind the record: if LoadBin read too little or too much, the number read back
        // would differ.
        writer.WriteInt32(0x5EA1);
    }
    BinaryReader reader;
    OpenRecord(reader, "record.bin");
    cSubjectObject read;
    ASSERT_TRUE(read.LoadBin(reader));
    ExpectSame(read, written);
    // The two loaders choose different refusal sound sections: canDoOperation for a binary record,
    // CantDoOperation for an ini one, as the next test shows.
    EXPECT_STREQ(read.refusalSound.section.c_str(), "canDoOperation");
    EXPECT_EQ(reader.ReadInt32(), 0x5EA1) << "the record is read whole, no more";
}

TEST_F(SubjectRecordTest, IniRoundTrip)
{
    cSubjectObject written;
    Fill(written);
    written.SaveIni("objects.ini");
    EXPECT_EQ(iniGetInt("objects.ini", "well1", "personVisibleState", 0), 6) << "stored plus one";
    EXPECT_EQ(iniGetInt("objects.ini", "well1", "Person_Repair_Time", 0), 1234);
    cSubjectObject read;
    ASSERT_TRUE(read.LoadIni("objects.ini", "well1"));
    ExpectSame(read, written);
    EXPECT_STREQ(read.refusalSound.section.c_str(), "CantDoOperation");
}

// A positive stored value loads as itself minus one, so 1 gives 0 and 7 gives 6. Zero, a negative
// number or a missing key gives the default of 8.
TEST_F(SubjectRecordTest, VisibleStateIsStoredPlusOne)
{
    struct Case {
        const char* line;
        int state;
    };
    const Case cases[] = {{"personVisibleState=1\n", 0}, {"personVisibleState=0\n", 8}, {"", 8},
        {"personVisibleState=7\n", 6}, {"personVisibleState=-4\n", 8}};
    int n = 0;
    for (const Case& c : cases) {
        std::string file = "vis" + std::to_string(n++) + ".ini";
        testing_support::WriteWholeFile(file, std::string("[obj]\n") + c.line);
        cSubjectObject object;
        object.LoadIni(file.c_str(), "obj");
        EXPECT_EQ(object.personVisibleState, c.state) << c.line;
    }
}

// The loader must keep 99 of the 120 characters and still step over the other 21. Otherwise the
// offsets and the cursor that follow would be read from leftover letters.
TEST_F(SubjectRecordTest, ALongNameIsCutAndTheRecordStaysInStep)
{
    cSubjectObject written;
    Fill(written);
    std::string longName(120, 'n');
    {
        BinaryWriter writer;
        ASSERT_TRUE(writer.Open("long.bin"));
        // The base record and the tail by hand, with a name longer than the field.
        Map::cObject plain;
        plain.SetName("well1");
        plain.SaveBin(writer);
        // The order and widths here mirror what LoadBin expects: table, visible state plus one,
        // name, two offsets, one byte of cursor. A change to the record layout has to be repeated
        // here.
        written.operationTable.SaveBin(writer);
        writer.WriteInt32(written.personVisibleState + 1);
        writer.WriteString(longName.c_str());
        writer.WriteFloat(written.effectOffsetX);
        writer.WriteFloat(written.effectOffsetY);
        // The cursor is a single signed byte: 0xFD is 253, and 253 - 256 = -3.
        writer.WriteUInt8(0xFD);
    }
    BinaryReader reader;
    OpenRecord(reader, "long.bin");
    cSubjectObject read;
    ASSERT_TRUE(read.LoadBin(reader));
    EXPECT_EQ(std::string(read.subjectName.c_str()), longName.substr(0, 99));
    EXPECT_EQ(read.effectOffsetX, 1.5f);
    EXPECT_EQ(read.effectOffsetY, -2.25f);
    EXPECT_EQ(read.cursor, -3);
}

} // namespace
