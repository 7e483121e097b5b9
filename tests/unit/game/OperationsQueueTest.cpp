/*
 * Checks the operations queue together with an event bus and a map: ids enter through Enqueue,
 * leave through Cancel, Clear or a posted removal event, and stay put when Update has nobody to
 * give work to. The fixture ties the parts together by publishing its map as the global one and
 * subscribing the queue to removals. Objects added to the map count the calls they get, so a test
 * sees both what the queue holds and what it did to the object.
 */
#include "game/OperationsQueue.h"
#include "core/events/EventIds.h"
#include "map/Map.h"
#include "map/Object.h"
#include "unit/game/ModelTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using model_test::BusFixture;

// An ordered object that counts its cancellations.
class OrderedObject : public Map::cObject {
public:
    void CancelOperation() override { ++cancelled; }
    void StartOperation() override { ++started; }
    int cancelled = 0;
    int started = 0;
};

class QueueFixture : public BusFixture {
public:
    QueueFixture()
    {
        // Cancel is given only an id, so the object has to be found through this global map. The
        // destructor body resets it before the map member is destroyed.
        Map::MainMap = &map;
        bus.Subscribe(Game::EV_OBJECT_REMOVED, &queue);
    }
    ~QueueFixture() { Map::MainMap = nullptr; }

    OrderedObject& Add(int id)
    {
        objects.push_back(std::make_unique<OrderedObject>());
        OrderedObject& object = *objects.back();
        object.id = id;
        map.AddObject(&object);
        return object;
    }

    // Destroyed after the queue and the map hold no more pointers to them.
    std::vector<std::unique_ptr<OrderedObject>> objects;
    Map::cMap map;
    Game::cOperationsQueue queue;
};

TEST(OperationsQueue, HoldsEachIdOnceAndNeverMinusOne)
{
    QueueFixture f;
    f.queue.Enqueue(4);
    f.queue.Enqueue(-1);
    f.queue.Enqueue(4);
    f.queue.Enqueue(9);
    ASSERT_EQ(f.queue.Count(), 2);
    EXPECT_EQ(f.queue.At(0).objectId, 4);
    EXPECT_EQ(f.queue.At(1).objectId, 9);
    EXPECT_EQ(f.queue.At(1).assigned, 0);
    EXPECT_TRUE(f.queue.Contains(9));
    EXPECT_FALSE(f.queue.Contains(-1));
    // Outside the list: the empty entry.
    EXPECT_EQ(f.queue.At(2).objectId, -1);
    EXPECT_EQ(f.queue.At(-1).objectId, -1);
}

TEST(OperationsQueue, CancelRefundsAnObjectStillOnTheMap)
{
    QueueFixture f;
    OrderedObject& mill = f.Add(4);
    f.queue.Enqueue(4);
    f.queue.Enqueue(7); // no object with this id
    // Id 7 is queued but names no object on the map, so cancelling it leaves the entry in place
    // and the count at 2.
    f.queue.Cancel(7);
    EXPECT_EQ(f.queue.Count(), 2);
    f.queue.Cancel(4);
    EXPECT_EQ(mill.cancelled, 1);
    EXPECT_EQ(f.queue.Count(), 1);
    // The id has already left the queue, so this call must not reach the object: a second refund
    // would raise its counter to 2.
    f.queue.Cancel(4);
    EXPECT_EQ(mill.cancelled, 1);
}

TEST(OperationsQueue, RemovedObjectLeavesTheQueue)
{
    QueueFixture f;
    f.queue.Enqueue(4);
    f.queue.Enqueue(5);
    Game::EventRecord removed(Game::EV_OBJECT_REMOVED);
    removed.objectId = 4;
    f.bus.Post(removed);
    ASSERT_EQ(f.queue.Count(), 1);
    EXPECT_EQ(f.queue.At(0).objectId, 5);
    f.queue.Clear();
    EXPECT_EQ(f.queue.Count(), 0);
}

TEST(OperationsQueue, NothingStartsWithoutAWorkersController)
{
    QueueFixture f;
    OrderedObject& mill = f.Add(4);
    f.queue.Enqueue(4);
    f.queue.Update();
    EXPECT_EQ(mill.started, 0);
    EXPECT_EQ(f.queue.Count(), 1);
}

} // namespace
