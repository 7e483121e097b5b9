/*
 * Turns level events into the ending of a won level. OnEvent records which ending applies and does
 * the one-time work, while Update stays idle until allDone is set and then repeats the per-frame
 * work. A clothes task or a vehicle departure has to arrive before EV_ALL_TASKS_COMPLETED, because
 * that handler picks the ending from the flags already set. IsReady then tells when the clothes
 * ending has run its course.
 */
#include "game/AllTaskCompletedController.h"

#include "core/events/EventManager.h"
#include "game/GameModel.h"
#include "game/LevelTaskKinds.h"
#include "game/LevelTaskList.h"
#include "game/OperationsQueue.h"
#include "game/WorkersController.h"
#include "gamedata/LifecycleState.h"
#include "gamedata/ResourceKind.h"
#include "map/Building.h"
#include "map/Map.h"
#include "map/Object.h"
#include "map/objects/Person.h"

namespace Game {

cAllTaskCompletedController* AllTaskCompletedController = nullptr;

namespace {

constexpr NameKey kCollectResourceKey = NameKeyOf("collectResource");

void ClearQueue()
{
    if (OperationsQueue) {
        OperationsQueue->Clear();
    }
}

// Every Map::cBuilding of the level map, in map order.
template <typename F> void ForEachBuilding(F&& action)
{
    Map::cMap* map = Map::MainMap;
    if (!map) {
        return;
    }
    for (int i = 0; i < map->Count(); ++i) {
        if (Map::cBuilding* building = Map::AsBuilding(map->At(i))) {
            action(building);
        }
    }
}

// Runs on each Update of the plain and clothes endings, so a building still busy at the win joins
// in once it is idle.
void IdleBuildingsRejoice(bool reloadScripts)
{
    ForEachBuilding([&](Map::cBuilding* building) {
        if (!building->IsIdle()) {
            return;
        }
        if (reloadScripts) {
            building->LoadAnimScript(true);
        }
        building->PlayJoy(cAllTaskCompletedController::kJoyMs, true);
    });
}

bool IsClothesTask(NameKey taskKey)
{
    // An unknown key gives a null task, which the cast passes on as null, so the answer is false.
    Task::cLevelTask* task = FindLevelTask(LevelTasks, taskKey);
    auto* collect = dynamic_cast<Task::cCollectResource*>(task);
    return collect && collect->resource == RES_CLOTHES;
}

} // namespace

cAllTaskCompletedController::cAllTaskCompletedController()
{
    // Stopped until the clothes ending starts it; IsReady takes a stopped timer as nothing left to
    // wait for.
    clothesTimer.flags = Timer::kStopped;
}

cAllTaskCompletedController::~cAllTaskCompletedController()
{
    // The manager may already be gone at shutdown; while it exists it must not keep a pointer to
    // this observer.
    if (EventManager) {
        EventManager->UnsubscribeEverywhere(this);
    }
}

// Departures add up: balloon and ship together give 1 | 4 = 5.
int cAllTaskCompletedController::DepartedVehicles() const
{
    return (baloonDeparted ? kDepartedBaloon : 0) | (sledgeDeparted ? kDepartedSledge : 0)
        | (shipDeparted ? kDepartedShip : 0);
}

void cAllTaskCompletedController::OnEvent(const EventRecord& event)
{
    cObserver::OnEvent(event);
    switch (event.type) {
    case EV_TASK_COMPLETED:
        // valueC carries the key of the task's type and valueA the key of the task itself, which
        // is looked up for its resource.
        if (static_cast<NameKey>(event.valueC) == kCollectResourceKey
            && IsClothesTask(static_cast<NameKey>(event.valueA))) {
            clothesEnding = 1;
        }
        break;
    case EV_ALL_TASKS_COMPLETED:
        // The clothes ending wins over a departed vehicle. After a departure alone there is no
        // Celebrate call, since VehicleDeparted has already dealt with the workers.
        if (clothesEnding) {
            CurrentWorkersSkin = 1;
            clothesTimer.period = kClothesMs;
            // Lifts the stopped flag set in the constructor, so the 20000 ms (20 s) limit starts
            // to run.
            clothesTimer.flags = 0;
            RestartTimer(clothesTimer);
        } else if (!baloonDeparted && !sledgeDeparted && !shipDeparted && WorkersController) {
            WorkersController->Celebrate();
        }
        ClearQueue();
        allDone = 1;
        break;
    case EV_GAME_OVER:
        ClearQueue();
        break;
    case EV_BALOON_DEPARTED:
        VehicleDeparted();
        baloonDeparted = 1;
        break;
    case EV_SLEDGE_DEPARTED:
        VehicleDeparted();
        sledgeDeparted = 1;
        break;
    case EV_SHIP_DEPARTED:
        VehicleDeparted();
        shipDeparted = 1;
        break;
    default:
        break;
    }
}

// Runs at the departure itself, which may come before the last task is done. Each step has its own
// guard, so a map without a factory or barn still gets the remaining ones.
void cAllTaskCompletedController::VehicleDeparted()
{
    ClearQueue();
    Map::cMap* map = Map::MainMap;
    if (map && WorkersController) {
        if (Map::cObject* factory = map->FindObjectByType("building", "factory")) {
            WorkersController->GatherAt(factory->id);
            WorkersController->SetReturnHome(false);
        }
    }
    if (map) {
        if (Map::cObject* barn = map->FindObjectByType("building", "barn")) {
            if (Map::cObject* figures = barn->FindChild("barnWorkers")) {
                figures->SetHidden(true);
            }
        }
    }
    ForEachBuilding([](Map::cBuilding* building) { building->StopOperationAnims(); });
    // Nothing in this class turns input back on.
    if (GameModel) {
        GameModel->inputEnabled = 0;
    }
}

// Works in stages over repeated calls: an available worker is first sent home, and a later call
// that finds it idle in the barn changes its skin and walks it out. A worker matching neither case
// is left for a later call.
void cAllTaskCompletedController::DressWorkers()
{
    if (!WorkersController) {
        return;
    }
    for (int i = 0; i < WorkersController->WorkerCount(); ++i) {
        Map::cPerson* worker = WorkersController->GetWorker(i);
        if (!worker) {
            continue;
        }
        if (worker->state == Map::PersonIdle && worker->inBarn) {
            WorkersController->SetWorkerSkin2(worker->id);
            WorkersController->WalkOutOfBarn(worker->id);
        } else if (cWorkersController::IsAvailable(*worker)) {
            WorkersController->SendWorkerHome(worker->id, 2, false);
        }
    }
}

void cAllTaskCompletedController::Update(int ms)
{
    if (!allDone) {
        return;
    }
    if (!SpecialEnding()) {
        IdleBuildingsRejoice(false);
        return;
    }
    // With only a vehicle departed there is no per-frame work.
    if (clothesEnding) {
        IdleBuildingsRejoice(true);
        DressWorkers();
        clothesTimer.Update(ms);
    }
}

bool cAllTaskCompletedController::IsReady() const
{
    if (!clothesEnding) {
        return true;
    }
    if (clothesTimer.IsStopped()) {
        return true;
    }
    // Without a workers controller only the timer can end the wait.
    if (!WorkersController) {
        return false;
    }
    for (int i = 0; i < WorkersController->WorkerCount(); ++i) {
        Map::cPerson* worker = WorkersController->GetWorker(i);
        // An empty slot counts as not celebrating, whereas a count of zero workers passes the loop
        // and is ready.
        if (!worker || worker->state != Map::PersonCelebrating) {
            return false;
        }
    }
    return true;
}

} // namespace Game
