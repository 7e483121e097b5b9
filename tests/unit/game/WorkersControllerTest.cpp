/*
 * Checks how workers are made, picked, sent out and called home, and how the operations queue
 * spends them, with the real controller running on a small level. Each test builds its own fixture
 * with a barn and no workers yet, places workers and orders by hand, makes a few controller or
 * queue calls and reads the state left on the workers. Posted events pass through the bus into a
 * recorder. In the queue tests control goes round: the queue starts an order, and the order asks
 * the controller for its worker. The order of spawning matters, because ties and random draws
 * follow it.
 */
#include "game/WorkersController.h"
#include "core/events/EventIds.h"
#include "core/events/EventManager.h"
#include "core/util/Random.h"
#include "game/OperationsQueue.h"
#include "map/ObjectClass.h"
#include "map/SubjectObject.h"
#include "map/objects/Person.h"
#include "support/LevelWorld.h"
#include "unit/game/ModelTestSupport.h"

#include <gtest/gtest.h>

namespace {

using model_test::EventRecorder;

// With the door 40 below the barn's own position, a worker made at the barn appears at (500, 300 +
// 40) = (500, 340).
constexpr IntPoint kBarnAt{500, 300};
constexpr IntPoint kDoorOffset{0, 40};

// An ordered object that counts how often its operation was started.
class Order : public Map::cSubjectObject {
public:
    bool NeedsWorkerFromBarn() override { return fromBarn; }
    // As a worker operation does: the object takes its worker when it starts.
    void StartOperation() override
    {
        // Counted before the worker is asked for, so a start shows up even when no worker can be
        // had.
        ++started;
        if (Game::WorkersController) {
            Game::WorkersController->AssignWorker(this, 1, fromBarn);
        }
    }
    // Answers the queue's question and is also handed on to AssignWorker, so both apply the same
    // restriction to the barn.
    bool fromBarn = false;
    int started = 0;
};

// A level map on a free grid with a barn, the factory making workers from a persons file, the
// controller and the queue.
class WorkersFixture : public testing_support::LevelWorld {
public:
    WorkersFixture()
    {
        // These section names are the ones workers can be made from; a name missing here, such as
        // Worker9 in the last test, makes the creation fail.
        Write("data/person/persons.ini",
            "[Worker1]\ntype=person\nsubType=worker\n"
            "[Worker2]\ntype=person\nsubType=worker\n");
        Map::RegisterPersonClass();
        OpenMap();
        barn = factory->Create("building", "barn");
        barn->SetPosition(kBarnAt);
        barn->SetSupport(0, kDoorOffset);
        map->AddObject(barn);
        StartWorkers(false);
        // The recorder hears these three event types and no others, so a test that looks for
        // another event has to subscribe to it first.
        for (int type : {Game::EV_WORKER_LEFT_BARN, Game::EV_WORKER_RETURNING, Game::EV_WORKER_SUMMONED}) {
            bus.Subscribe(type, &recorder);
        }
    }
    // Closing happens in this body because the members are destroyed after it: the recorder, whose
    // address the bus was given, is still alive while the level is taken down.
    ~WorkersFixture() { Close(); }

    // The cast gives null both when nothing was made and when the object is no person.
    Map::cPerson* Spawn() { return dynamic_cast<Map::cPerson*>(controller->SpawnWorkerAtBarn()); }
    // A worker standing idle outside the barn at the point.
    Map::cPerson* SpawnOutside(IntPoint at)
    {
        // A new worker starts hidden and inside the barn. Both marks are undone directly instead
        // of sending it out, so no leave event lands in the recorder and the worker stays idle.
        Map::cPerson* worker = Spawn();
        worker->inBarn = 0;
        worker->SetHidden(false);
        worker->SetPosition(at);
        return worker;
    }
    Order* AddOrder(IntPoint at)
    {
        auto* order = new Order();
        // This object does not come from the factory, so it takes the next id itself and moves the
        // counter on. Without that the next object made would share its id, and the controller and
        // the queue look objects up by id.
        order->id = factory->NextId();
        factory->SetNextId(order->id + 1);
        order->SetPosition(at);
        map->AddObject(order);
        return order;
    }

    Map::cObject* barn = nullptr;
    EventRecorder recorder;
};

TEST(WorkersController, SpawnsHiddenWorkersAtTheBarnDoor)
{
    WorkersFixture f;
    Map::cPerson* worker = f.Spawn();
    ASSERT_NE(worker, nullptr);
    EXPECT_EQ(worker->RoundedPosition(), (IntPoint{500, 340}));
    EXPECT_TRUE(worker->HasFlag(Map::Hidden));
    EXPECT_EQ(worker->inBarn, 1);
    EXPECT_FALSE(worker->barnTimer.IsStopped());
    EXPECT_EQ(f.controller->WorkerCount(), 1);
    EXPECT_EQ(f.controller->GetWorker(0), worker);
    // An index past the last worker gives null.
    EXPECT_EQ(f.controller->GetWorker(1), nullptr);
    EXPECT_EQ(f.controller->CountFreeWorkers(true), 1);
}

// Seen from the order at x = 800 the workers stand 700, 100 and 100 away. Distance counts before
// age, as the far one was spawned first; between equals the one spawned earlier wins. A worker
// that was sent is walking and no longer a candidate, so three calls use them all up and the
// fourth returns -1.
TEST(WorkersController, NearestAvailableWorkerIsSentTiesToTheEarlier)
{
    WorkersFixture f;
    Order* order = f.AddOrder(IntPoint{800, 300});
    Map::cPerson* far = f.SpawnOutside(IntPoint{100, 300});
    Map::cPerson* near = f.SpawnOutside(IntPoint{700, 300});
    Map::cPerson* twin = f.SpawnOutside(IntPoint{700, 300});
    EXPECT_EQ(f.controller->AssignWorker(order, 1, false), near->id);
    EXPECT_EQ(near->state, Map::PersonWalking);
    EXPECT_EQ(twin->state, Map::PersonIdle);
    // The twin now is the nearest one left.
    EXPECT_EQ(f.controller->AssignWorker(order, 1, false), twin->id);
    EXPECT_EQ(f.controller->AssignWorker(order, 1, false), far->id);
    EXPECT_EQ(f.controller->AssignWorker(order, 1, false), -1);
}

TEST(WorkersController, FromTheBarnOnlyWorkersAtHomeAreCandidates)
{
    WorkersFixture f;
    Order* order = f.AddOrder(IntPoint{800, 300});
    // Only 10 from the order, while the one at home is about 303 away at (500, 340): the barn rule
    // outweighs the distance.
    Map::cPerson* outside = f.SpawnOutside(IntPoint{790, 300});
    Map::cPerson* home = f.Spawn();
    EXPECT_EQ(f.controller->AssignWorker(order, 1, true), home->id);
    EXPECT_EQ(outside->state, Map::PersonIdle);
}

TEST(WorkersController, LeavingTheBarnTellsWhetherTheWorkerStoodThereLongEnough)
{
    WorkersFixture f;
    Order* order = f.AddOrder(IntPoint{800, 300});
    Map::cPerson* fresh = f.Spawn();
    Map::cPerson* rested = f.Spawn();
    // Only this worker's timer is advanced, which turns valueA of its leave event to 1; the fresh
    // one is sent at once and reports 0.
    rested->barnTimer.Update(2000);
    ASSERT_TRUE(f.controller->SendWorker(fresh->id, order->id, 1));
    ASSERT_TRUE(f.controller->SendWorker(rested->id, order->id, 1));
    ASSERT_EQ(f.recorder.events.size(), 2u);
    EXPECT_EQ(f.recorder.events[0].type, Game::EV_WORKER_LEFT_BARN);
    EXPECT_EQ(f.recorder.events[0].valueA, 0);
    // The event carries the barn's own position, y = 300, and not the door at y = 340 where the
    // worker appears.
    EXPECT_EQ(f.recorder.events[0].x, kBarnAt.x);
    EXPECT_EQ(f.recorder.events[0].y, kBarnAt.y);
    EXPECT_EQ(f.recorder.events[1].valueA, 1);
    EXPECT_FALSE(fresh->HasFlag(Map::Hidden));
    EXPECT_EQ(fresh->inBarn, 0);
    EXPECT_EQ(fresh->freeOnWayHome, 0);
}

TEST(WorkersController, AfterTheCelebrationNobodyIsFreeAndHomeMeansCelebrate)
{
    WorkersFixture f;
    Map::cPerson* outside = f.SpawnOutside(IntPoint{700, 300});
    f.controller->Celebrate();
    EXPECT_TRUE(f.controller->LevelOver());
    EXPECT_EQ(outside->state, Map::PersonCelebrating);
    EXPECT_EQ(f.controller->CountFreeWorkers(false), 0);
    // Set to idle by hand, so the refusal below comes from the level being over and not from the
    // worker's state. The call returns false, yet it still changes the state to celebrating.
    outside->state = Map::PersonIdle;
    EXPECT_FALSE(f.controller->SendWorkerHome(outside->id, 2, true));
    EXPECT_EQ(outside->state, Map::PersonCelebrating);
    EXPECT_EQ(f.recorder.CountOf(Game::EV_WORKER_RETURNING), 0);
}

TEST(WorkersController, SendingHomePostsTheLoad)
{
    WorkersFixture f;
    Map::cPerson* worker = f.SpawnOutside(IntPoint{700, 300});
    worker->carriedResource = 2;
    worker->carriedAmount = 3;
    ASSERT_TRUE(f.controller->SendWorkerHome(worker->id, 2, true));
    EXPECT_EQ(worker->state, Map::PersonWalkingHome);
    // The last argument of SendWorkerHome ends up in this field, which decides whether a walker on
    // its way home still counts as free.
    EXPECT_EQ(worker->freeOnWayHome, 1);
    EXPECT_EQ(worker->targetId, f.barn->id);
    ASSERT_EQ(f.recorder.events.size(), 1u);
    const Game::EventRecord& event = f.recorder.events[0];
    EXPECT_EQ(event.type, Game::EV_WORKER_RETURNING);
    EXPECT_EQ(event.objectId, worker->id);
    EXPECT_EQ(event.x, 700);
    EXPECT_EQ(event.resource, 2);
    EXPECT_EQ(event.amount, 3);
    // Walking home free to be re-sent: still available.
    EXPECT_EQ(f.controller->CountFreeWorkers(false), 1);
    EXPECT_EQ(f.controller->CountFreeWorkers(true), 0);
}

TEST(WorkersController, WalkOutDrawsYThenX)
{
    WorkersFixture f;
    Map::cPerson* worker = f.Spawn();
    // The expected offsets are drawn first from a known seed, then the seed is put back so that
    // the controller draws the same numbers. Swapping the two draws would change both offsets.
    RandomSeed = 4242;
    int dy = RandomInt(50);
    int dx = RandomRange(100, -100);
    int32_t after = RandomSeed;
    RandomSeed = 4242;
    f.controller->WalkOutOfBarn(worker->id);
    // The same end seed shows that the walk used up the same draws, which keeps later random
    // events in step.
    EXPECT_EQ(RandomSeed, after);
    EXPECT_EQ(worker->state, Map::PersonWalking);
    EXPECT_EQ(worker->animSet, 2);
    // Counted as celebrating as soon as it walks out, although its state is still walking.
    EXPECT_EQ(f.controller->CelebratingCount(), 1);
    // A found path ends at the centre of the target's cell.
    IntPoint target{500 + dx, 340 + dy};
    const Map::Path& path = worker->follower.path;
    ASSERT_FALSE(path.Empty());
    IntPoint end = path.At(path.Count() - 1);
    // Cells are 10 wide and integer division drops the remainder: a target of (537, 362) gives
    // (535, 365).
    EXPECT_EQ(end, (IntPoint{target.x / 10 * 10 + 5, target.y / 10 * 10 + 5}));
}

TEST(WorkersController, GatheringDrawsXThenYForEachWorker)
{
    WorkersFixture f;
    Order* factoryObject = f.AddOrder(IntPoint{800, 500});
    Map::cPerson* first = f.SpawnOutside(IntPoint{300, 300});
    Map::cPerson* second = f.SpawnOutside(IntPoint{350, 300});
    RandomSeed = 99;
    int x1 = RandomInt(20);
    int y1 = RandomInt(20);
    int x2 = RandomInt(20);
    int y2 = RandomInt(20);
    // Undisturbed paths from the same spots, made with the same finder. The gathering paths must
    // differ from them at their first point by just the drawn shift.
    Map::Path plain1;
    Map::Path plain2;
    f.finder.PathToObject(first, factoryObject, plain1);
    f.finder.PathToObject(second, factoryObject, plain2);
    // Set again after the plain paths, so the controller starts from the seed the expected draws
    // started from.
    RandomSeed = 99;
    f.controller->GatherAt(factoryObject->id);
    EXPECT_EQ(f.recorder.CountOf(Game::EV_WORKER_SUMMONED), 2);
    EXPECT_EQ(first->follower.path.At(0), (IntPoint{plain1.At(0).x + x1, plain1.At(0).y + y1}));
    EXPECT_EQ(second->follower.path.At(0), (IntPoint{plain2.At(0).x + x2, plain2.At(0).y + y2}));
    EXPECT_EQ(first->targetId, factoryObject->id);
}

TEST(WorkersController, ReturnHomeSendsIdleWorkersOutsideHome)
{
    WorkersFixture f;
    Map::cPerson* outside = f.SpawnOutside(IntPoint{700, 300});
    Map::cPerson* home = f.Spawn();
    f.controller->Update(25);
    EXPECT_EQ(outside->state, Map::PersonWalkingHome);
    EXPECT_EQ(outside->freeOnWayHome, 1);
    EXPECT_EQ(home->state, Map::PersonIdle);
    // Spawned after the first update, which would have sent it home as well.
    Map::cPerson* later = f.SpawnOutside(IntPoint{600, 300});
    f.controller->SetReturnHome(false);
    f.controller->Update(25);
    EXPECT_EQ(later->state, Map::PersonIdle);
}

TEST(OperationsQueueWorkers, OneFreeWorkerServesTheFirstOrderThisStep)
{
    WorkersFixture f;
    Game::cOperationsQueue queue;
    Order* first = f.AddOrder(IntPoint{700, 300});
    Order* second = f.AddOrder(IntPoint{750, 300});
    Map::cPerson* worker = f.SpawnOutside(IntPoint{600, 300});
    queue.Enqueue(first->id);
    queue.Enqueue(second->id);
    // A repeated id adds no further entry: once the first order has started, only the second is
    // left.
    queue.Enqueue(first->id);
    // Starting the first order sends the worker off within this same update, so nobody is free
    // when the second one's turn comes.
    queue.Update();
    EXPECT_EQ(first->started, 1);
    EXPECT_EQ(second->started, 0);
    ASSERT_EQ(queue.Count(), 1);
    EXPECT_EQ(queue.At(0).objectId, second->id);
    EXPECT_EQ(worker->targetId, first->id);
    // Free again: the second one starts.
    worker->state = Map::PersonIdle;
    queue.Update();
    EXPECT_EQ(second->started, 1);
    EXPECT_EQ(queue.Count(), 0);
}

TEST(OperationsQueueWorkers, BarnOnlyOrderCallsTheWorkerHomeAndWaits)
{
    WorkersFixture f;
    Game::cOperationsQueue queue;
    Order* order = f.AddOrder(IntPoint{700, 300});
    order->fromBarn = true;
    Map::cPerson* worker = f.SpawnOutside(IntPoint{600, 300});
    queue.Enqueue(order->id);
    queue.Update();
    EXPECT_EQ(order->started, 0);
    ASSERT_EQ(queue.Count(), 1);
    // The entry stays queued but remembers that a worker was called for it.
    EXPECT_EQ(queue.At(0).assigned, 1);
    EXPECT_EQ(worker->state, Map::PersonWalkingHome);
    EXPECT_EQ(worker->animSet, 2);
    EXPECT_EQ(worker->freeOnWayHome, 0);
    // Walking home not free to be re-sent: no free worker, nothing happens.
    queue.Update();
    EXPECT_EQ(order->started, 0);
    // Home and idle: the entry starts.
    worker->state = Map::PersonIdle;
    // Nothing walks the worker in this test, so its arrival is written into both fields.
    worker->inBarn = 1;
    queue.Update();
    EXPECT_EQ(order->started, 1);
    EXPECT_EQ(queue.Count(), 0);
}

TEST(OperationsQueueWorkers, UnreachableOrdersWait)
{
    WorkersFixture f;
    Game::cOperationsQueue queue;
    // On the grid's outer ring: no path reaches it.
    Order* order = f.AddOrder(IntPoint{3, 3});
    f.SpawnOutside(IntPoint{600, 300});
    queue.Enqueue(order->id);
    queue.Update();
    EXPECT_EQ(order->started, 0);
    EXPECT_EQ(queue.Count(), 1);
}

} // namespace

TEST(WorkersController, ExtraWorkersAreReusedWhenIdleAndMadeWhenNoneIs)
{
    WorkersFixture f;
    // Workers walk from the spot where they appear to the door below it.
    Order* order = f.AddOrder(IntPoint{800, 300});
    order->SetSupport(0, kDoorOffset);
    const int first = f.controller->TakeExtraWorker(order, 1);
    ASSERT_NE(first, -1);
    auto* worker = dynamic_cast<Map::cPerson*>(f.map->FindObjectById(first));
    ASSERT_NE(worker, nullptr);
    // Made where the work is and sent to it, not one of the barn's workers.
    EXPECT_EQ(worker->RoundedPosition(), (IntPoint{800, 300}));
    EXPECT_EQ(worker->state, Map::PersonWalking);
    // Extra workers are kept in a list of their own and do not add to the barn's count.
    EXPECT_EQ(f.controller->WorkerCount(), 0);
    EXPECT_EQ(f.controller->ExtraWorkerCount(), 1);

    // The first one is busy: a second is made.
    const int second = f.controller->TakeExtraWorker(order, 1);
    EXPECT_NE(second, first);
    EXPECT_EQ(f.controller->ExtraWorkerCount(), 2);

    // Idle again, the first in the list is taken before any new one, moved to the new work.
    Order* other = f.AddOrder(IntPoint{200, 500});
    other->SetSupport(0, kDoorOffset);
    worker->state = Map::PersonIdle;
    // Put far from both orders, so that the position checked below can only come from the move to
    // the new work.
    worker->SetPosition(IntPoint{10, 10});
    EXPECT_EQ(f.controller->TakeExtraWorker(other, 1), first);
    EXPECT_EQ(worker->RoundedPosition(), (IntPoint{200, 500}));
    EXPECT_EQ(worker->state, Map::PersonWalking);
    EXPECT_EQ(f.controller->ExtraWorkerCount(), 2);

    EXPECT_EQ(f.controller->TakeExtraWorker(nullptr, 1), -1);
    // No worker can be made from a section the persons file lacks.
    f.controller->SetPersonSection("Worker9");
    // Both extra workers are walking by now, so this call has to make a new one; its failure
    // leaves the list at two.
    EXPECT_EQ(f.controller->TakeExtraWorker(order, 1), -1);
    EXPECT_EQ(f.controller->ExtraWorkerCount(), 2);
}
