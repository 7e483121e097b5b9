/*
 * Checks that modules which reach each other through hooks find nothing before the wiring and the
 * running level's objects after it. Each test starts unwired, calls WireModules if it needs the
 * hooks, and then sets or clears the global controller and queue as loading and unloading a level
 * would. The last test follows a paid operation through a wired game that has no controller.
 */
#include "app/Wiring.h"
#include "core/ui/ScreenHooks.h"
#include "effects/FireTotem.h"
#include "game/OperationsQueue.h"
#include "game/WorkersController.h"
#include "gamedata/ResourceStore.h"
#include "map/Map.h"
#include "map/Object.h"
#include "map/WorkerOperation.h"
#include "map/WorkerServices.h"
#include "map/WorkersQuery.h"
#include "map/objects/fx/FlyingMessage.h"

#include <gtest/gtest.h>

namespace {

// What the layers below see of the seams that app/ fills: the running level's workers, the
// map's workers, the flying messages' font, the walking fire's totems, the loading screen.
struct Seams {
    Game::cWorkerDispatch* dispatch;
    Map::cWorkersQuery* query;
    Game::cQueuedOrders* orders;
    bool workerAccess;
    bool loadingScreen;
};

// Reads all seams at one moment, so a test that changes a global has to look again.
Seams Look()
{
    // The screens hook is read through its setter, which returns the former value. The second call
    // puts that value back, so looking changes nothing.
    cAppScreens* screens = SetAppScreens(nullptr);
    SetAppScreens(screens);
    return Seams{Game::WorkerDispatch(), Map::WorkersQuery(), Game::QueuedOrders(),
        Game::WorkerAccess != nullptr, screens != nullptr};
}

// Hooks are global, so they are taken out both before and after each test. The controller and
// queue pointers refer to locals of the test bodies and must not reach the next test.
class WiringTest : public ::testing::Test {
protected:
    void SetUp() override { UnwireModules(); }
    void TearDown() override
    {
        Game::WorkersController = nullptr;
        Game::OperationsQueue = nullptr;
        UnwireModules();
    }
};

TEST_F(WiringTest, BeforeTheWiringEverySeamAnswersNone)
{
    Game::cWorkersController controller;
    // Set on purpose: the null dispatch and query below then come from the missing wiring, not
    // from a missing controller.
    Game::WorkersController = &controller;
    Seams seams = Look();
    EXPECT_EQ(seams.dispatch, nullptr) << "a controller alone joins nothing";
    EXPECT_EQ(seams.query, nullptr);
    EXPECT_EQ(seams.orders, nullptr);
    EXPECT_FALSE(seams.workerAccess);
    EXPECT_FALSE(seams.loadingScreen);
    EXPECT_FALSE(ShowGameLoadingScreenHook());
    EXPECT_EQ(Fx::FlyingMessageFont(), nullptr);
    EXPECT_EQ(FxManager::FindFireTotem(1), nullptr);
}

TEST_F(WiringTest, TheWiredSeamsFollowTheRunningLevelsController)
{
    // Called once, before a controller exists. The later checks pass without a second call, so the
    // seams look up the current globals each time they are asked.
    WireModules();
    // Between levels: no controller and no queue.
    Seams seams = Look();
    EXPECT_EQ(seams.dispatch, nullptr);
    EXPECT_EQ(seams.query, nullptr);
    EXPECT_EQ(seams.orders, nullptr);
    EXPECT_TRUE(seams.workerAccess);
    EXPECT_TRUE(seams.loadingScreen);

    Game::cWorkersController controller;
    Game::cOperationsQueue queue;
    Game::WorkersController = &controller;
    Game::OperationsQueue = &queue;
    EXPECT_EQ(Game::WorkerDispatch(), &controller);
    EXPECT_EQ(Map::WorkersQuery(), &controller);
    EXPECT_EQ(Game::QueuedOrders(), &queue);

    // The level unloaded: none again.
    Game::WorkersController = nullptr;
    Game::OperationsQueue = nullptr;
    EXPECT_EQ(Game::WorkerDispatch(), nullptr);
    EXPECT_EQ(Map::WorkersQuery(), nullptr);
    EXPECT_EQ(Game::QueuedOrders(), nullptr);
}

// The subject is valid and only the controller is missing. The operation stays paid with 10 - 3 =
// 7 wood in store, and it takes Cancel to bring the 3 back.
TEST_F(WiringTest, AWorkerAskedForWithoutAControllerKeepsThePaymentForTheRefund)
{
    WireModules();
    Game::ResourceStore::Create();
    Game::ResourceStore::Instance()->Add(Game::RES_WOOD, 10, false, IntPoint{});
    Game::ResourceSet cost;
    cost.amounts[Game::RES_WOOD] = 3;
    Map::cObject subject;
    subject.id = 42;
    Game::WorkerOperation operation;
    ASSERT_TRUE(operation.Request(Game::OPERATION_UPGRADE, 50, cost));
    EXPECT_FALSE(operation.AssignWorker(&subject, subject.id, false));
    EXPECT_EQ(operation.state, Game::WorkerOperation::STATE_PAID);
    EXPECT_EQ(Game::ResourceStore::Instance()->Amount(Game::RES_WOOD), 7);
    operation.Cancel();
    EXPECT_EQ(Game::ResourceStore::Instance()->Amount(Game::RES_WOOD), 10);
    Game::ResourceStore::Destroy();
}

} // namespace
