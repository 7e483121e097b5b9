/*
 * Builds and tears down the objects behind a level, and the game-wide data they draw on. InitGame
 * and DoneGame frame the whole run; within it a level goes through LoadLevelTasks, the phases of
 * LoadLevelPhase in ascending order, StartLevel and UnloadLevel. The objects are shared through
 * global pointers, which become null on deletion, so later steps can test for absence. The order
 * matters: the event bus must exist before anything subscribes, and the subscription phase comes
 * last because it silently skips observers that do not exist yet.
 */
#include "game/GameLifecycle.h"

#include "core/anim/AnimationManager.h"
#include "core/containers/FixedString.h"
#include "core/debug/TestFlags.h"
#include "core/events/EventManager.h"
#include "engine/render/SpriteList.h"
#include "engine/sound/Sound.h"
#include "game/Achievements.h"
#include "game/AllTaskCompletedController.h"
#include "game/CommandRecording.h"
#include "game/GameModel.h"
#include "game/GameView.h"
#include "game/LevelParts.h"
#include "game/LevelPaths.h"
#include "game/LevelTaskList.h"
#include "game/OperationsQueue.h"
#include "game/ScoreTable.h"
#include "game/SoundsController.h"
#include "game/ThunderController.h"
#include "game/WorkersController.h"
#include "gamedata/BuildingRegistry.h"
#include "gamedata/LevelBalance.h"
#include "gamedata/ResourceNames.h"
#include "gamedata/ResourceStore.h"
#include "map/Dark.h"
#include "map/Fog.h"

namespace Game {

namespace {

constexpr const char* kGameSoundsScript = "data/snd/gameSounds.ini";
constexpr const char* kFontsList = "data/fonts/fonts.ini";
constexpr int kTaskReserve = 10;

// The phases that loading steps 1 to 6 run, in order; the fifth has nothing to do.
enum class LevelPhase { BusAndStock, ModelAndControllers, Tasks, Sounds, Empty, Subscriptions };

// The subscription lists of the last phase, each in the order its subscriber takes them.
constexpr int kModelEvents[] = {EV_OBJECT_REPAIRED, EV_FIRE_PUT_OUT, EV_BUILDING_UPGRADED, EV_BUILDING_BUILT,
    EV_BUILDING_WARMED, EV_TOTEM_DONE, EV_ICON_ACTION, EV_WORKER_SENT, EV_WORKER_RETURNING, EV_PERSON_WARMED,
    EV_WORKER_CURED, EV_HARVESTED, EV_OBSTACLE_REMOVED, EV_UNREACHABLE, EV_REQUIREMENTS_MISSING,
    EV_UPGRADE_UNAFFORDABLE, EV_BUILD_MENU_REQUESTED, EV_HARVEST_OPTION_NEEDED, EV_FIELDS_NEED_WATER,
    EV_FIELD_WATERED, EV_RESOURCE_ADDED, EV_RESOURCE_SPENT, EV_BONUS_SCORE, EV_RESOURCES_EXCHANGED,
    EV_ALTARS_NEEDED, EV_TASK_COMPLETED, EV_ALL_TASKS_COMPLETED};
constexpr int kAllTasksEvents[] = {EV_TASK_COMPLETED, EV_ALL_TASKS_COMPLETED, EV_GAME_OVER,
    EV_BALOON_DEPARTED, EV_SHIP_DEPARTED, EV_SLEDGE_DEPARTED, EV_SLEDGE_BUILT};
constexpr int kWorkersEvents[] = {EV_WORKER_ARRIVED};
constexpr int kQueueEvents[] = {EV_OBJECT_REMOVED};
constexpr int kFogEvents[] = {EV_FOG_COVER, EV_FOG_REVEAL, EV_TOTEM_DONE};
constexpr int kDarkEvents[] = {EV_DARKNESS_LIGHT};
constexpr int kSoundsEvents[] = {EV_BONUS_RESOURCE, EV_BONUS_SCORE, EV_BUILDING_BROKEN, EV_UPGRADE_STARTED,
    EV_BUILDING_UPGRADED, EV_TASK_COMPLETED, EV_TASK_PROGRESS, EV_LIGHTNING, EV_LEVEL_STARTED,
    EV_DARKNESS_BEGINS, EV_BONUS_TIME_OVER, EV_FIRE_FIGHT_STARTED, EV_WORKER_LEFT_BARN, EV_WARMING_STARTED,
    EV_RESOURCES_EXCHANGED, EV_METEOR_FALLING, EV_ALL_TASKS_COMPLETED, EV_GAME_OVER};
constexpr int kThunderEvents[] = {EV_RAIN_STARTED, EV_RAIN_STOPPED, EV_SNOW_STARTED, EV_SNOW_STOPPED,
    EV_LIGHTNING_HIT, EV_METEOR_HIT, EV_LEVEL_INIT};
// The game screen subscribes in two blocks with the interface between them. None of these events
// is in the interface's list, so the split matters only for the second block.
constexpr int kViewFirstEvents[] = {EV_BUILD_MENU_REQUESTED, EV_SHOW_QUEST, EV_ALL_TASKS_COMPLETED,
    EV_TASK_COMPLETED, EV_TASK_PROGRESS, EV_GAME_OVER, EV_TIP_CLOSED};
constexpr int kInterfaceEvents[]
    = {EV_LEVEL_INIT, EV_WORKER_SENT, EV_LEVEL_STARTED, EV_BONUS_RESOURCE, EV_BUILDING_BUILT,
        EV_OBJECT_REPAIRED, EV_RESOURCE_ADDED, EV_RESOURCES_CHANGED, EV_TASK_APPEARED, EV_RESOURCE_SHORTAGE};
// Five of these events are also in the interface's list, EV_LEVEL_INIT and EV_RESOURCE_ADDED among
// them. Subscribing after the interface makes the screen hear them after it; merging the two
// blocks of the screen would change that order.
constexpr int kViewSecondEvents[]
    = {EV_LEVEL_INIT, EV_BONUS_RESOURCE, EV_OBJECT_REPAIRED, EV_BONUS_SCORE, EV_WORKER_SENT, EV_UNREACHABLE,
        EV_HARVEST_OPTION_NEEDED, EV_REQUIREMENTS_MISSING, EV_UPGRADE_UNAFFORDABLE, EV_BONUS_PLACE_FREED,
        EV_HARVEST_READY, EV_RESOURCE_ADDED, EV_LIGHTNING_HIT, EV_OPERATION_ORDERED, EV_ICON_ACTION};

// The array's length is deduced from its type, so a list can grow without a count kept beside it.
// A null observer is skipped, which lets a level run without a fog, a darkness or an interface.
template <int N> void SubscribeAll(cEventManager& bus, cObserver* observer, const int (&events)[N])
{
    if (!observer) {
        return;
    }
    for (int event : events) {
        bus.Subscribe(event, observer);
    }
}

// Leaves the global null, so that code running between the deletion and the next creation finds
// nothing instead of a dangling pointer.
template <typename T> void DeleteGlobal(T*& global)
{
    delete global;
    global = nullptr;
}

// Keeps one skin group loaded at a time. Skins count from 0 but group names from 1: changing from
// skin 0 to skin 2 unloads "skin1" and loads "skin3". The same skin again returns at once, so
// replaying a level does not reload its animations. A negative LoadedWorkersSkin means that there
// is no group to unload.
void LoadSkinGroup(int skin)
{
    if (LoadedWorkersSkin == skin) {
        return;
    }
    Core::cAnimationManager& animations = Core::AnimationManager();
    if (LoadedWorkersSkin >= 0) {
        FixedString<16> old;
        old.AppendFormat("skin%d", LoadedWorkersSkin + 1);
        animations.UnloadGroup(old.c_str());
    }
    FixedString<16> group;
    group.AppendFormat("skin%d", skin + 1);
    animations.LoadGroup(group.c_str());
    LoadedWorkersSkin = skin;
}

// The level whose phases run; the model's phase chooses its playback file by it.
int phaseLevel = 0;

// The level's event bus and stock, its balance, the medal levels and the workers' skin.
void CreateBusAndStock(int level)
{
    // Kept for the next phase, whose function gets no level number but needs it to choose the
    // recording.
    phaseLevel = level;
    DeleteGlobal(EventManager);
    EventManager = new cEventManager();
    ResourceStore::Create();
    LevelBalance* balance = LevelBalance::Instance();
    int skin = 0;
    if (balance) {
        // The balance is loaded before the skin group because the skin number comes from it;
        // without a balance the group of skin 0 is used.
        balance->Load(GetLevelBalancePath(level));
        skin = balance->workersSkin;
        CurrentWorkersSkin = skin;
    }
    BeginAchievementsLevel(level);
    LoadSkinGroup(skin);
}

// Does nothing without a store. With a balance, its resources and harvest options are used;
// otherwise the empty set with every kind harvestable.
void AddStartingStock()
{
    ResourceStore* store = ResourceStore::Instance();
    if (!store) {
        return;
    }
    const LevelBalance* balance = LevelBalance::Instance();
    if (balance) {
        store->AddStartingStock(balance->resources, balance->harvestOptions);
        return;
    }
    // Without a balance nothing is given and nothing made unharvestable (the many-resources
    // switch still fills the stock).
    int32_t harvestable[kResourceCount];
    for (int32_t& flag : harvestable) {
        flag = 1;
    }
    store->AddStartingStock(ResourceSet::Empty, harvestable);
}

// The starting stock, the model, the game screen with its recording, the controllers, the queue.
void CreateModelAndControllers()
{
    // With the phases in order, the model subscribes only in the last one, so the starting stock
    // is not scored or counted as gathered.
    AddStartingStock();
    DeleteGlobal(GameModel);
    GameModel = new cGameModel();
    // The recording comes first: the game screen takes its playback mode and
    // stream.
    CreateRecording(phaseLevel);
    CreateGameView();
    // The flags belong to none of the objects made here, so a new level has to clear them itself.
    for (uint8_t& shown : SchoolPageShown) {
        shown = 0;
    }
    DeleteGlobal(WorkersController);
    WorkersController = new cWorkersController();
    if (const LevelBalance* balance = LevelBalance::Instance()) {
        FixedString<100> section;
        // Section names count from 1 as the skin groups do: skin 0 reads "Worker1".
        section.AppendFormat("Worker%d", balance->workersSkin + 1);
        WorkersController->SetPersonSection(section.c_str());
    }
    DeleteGlobal(OperationsQueue);
    OperationsQueue = new cOperationsQueue();
    CreateThunderController();
    ArmScoreBonus();
}

// The tasks subscribe to their events in list order; then the controller that waits for them all.
void StartTaskTracking()
{
    // The tasks subscribe a few phases before the model and the controllers, so for an event that
    // both take, the task is called first.
    if (LevelTasks && GameDataReady) {
        for (int i = 0; i < LevelTasks->Count(); ++i) {
            LevelTasks->At(i)->Subscribe();
        }
    }
    CreateAllTasksController();
}

void CreateSounds(int level)
{
    CreateSoundsController(level);
    sndLoadScript(kGameSoundsScript);
}

// The subscriptions of the model, the controllers, the fog, the darkness, the game screen and the
// interface, in the order in which they are to be called.
void SubscribeObservers()
{
    cEventManager* bus = EventManager;
    if (!bus) {
        return;
    }
    SubscribeAll(*bus, GameModel, kModelEvents);
    SubscribeAll(*bus, AllTaskCompletedController, kAllTasksEvents);
    SubscribeAll(*bus, WorkersController, kWorkersEvents);
    SubscribeAll(*bus, OperationsQueue, kQueueEvents);
    SubscribeAll(*bus, Map::Fog, kFogEvents);
    SubscribeAll(*bus, Map::Darkness, kDarkEvents);
    SubscribeAll(*bus, SoundsController, kSoundsEvents);
    SubscribeAll(*bus, ThunderController, kThunderEvents);
    SubscribeAll(*bus, GameView, kViewFirstEvents);
    cLevelInterface* levelInterface = LevelInterface();
    // The interface subscribes through the observer it hands out; without an interface the null
    // makes SubscribeAll skip the block.
    SubscribeAll(*bus, levelInterface ? levelInterface->Observer() : nullptr, kInterfaceEvents);
    SubscribeAll(*bus, GameView, kViewSecondEvents);
}

} // namespace

// The pointer leads to a constant array that lives for the whole run, so callers may keep it and
// must not free it. The count is the array's size over that of one entry, 27 at present.
SubscriptionBlock ModelSubscriptions()
{
    return SubscriptionBlock{kModelEvents, static_cast<int>(sizeof kModelEvents / sizeof kModelEvents[0])};
}

void InitGame(int part)
{
    if (part == 0) {
        Core::cAnimationManager& animations = Core::AnimationManager();
        animations.Load();
        // With the dump flag the catalogue is dumped twice, before and after the "always" group is
        // loaded, so the two dumps differ by what the group brought in.
        bool dump = GetTestFlag(Game_Dump_Animations) != 0;
        if (dump) {
            animations.Dump();
        }
        if (GetTestFlag(Game_Delay_Load_Animations) == 0) {
            animations.LoadGroup("always");
        }
        if (dump) {
            animations.Dump();
        }
        return;
    }
    if (part != 1) {
        return;
    }
    grLoadSpriteList(kFontsList);
    ResourceNames::Create();
    BuildingRegistry::Init();
    LevelBalance::Create();
    // Raised only after the names, the buildings and the balance exist; StartTaskTracking
    // subscribes no task while it is false.
    GameDataReady = true;
    ScoreTable::Create();
    ScoreTable::Instance()->Load();
    CreateScoreBonus();
    CreateAchievements();
}

void DoneGame()
{
    // Lowered before the records go, so that nothing testing the flag takes half-removed data for
    // usable.
    GameDataReady = false;
    if (LevelBalance* balance = LevelBalance::Instance()) {
        balance->Clear();
    }
    LevelBalance::Destroy();
    ResourceNames::Destroy();
    ScoreTable::Destroy();
    DestroyScoreBonus();
    DestroyAchievements();
    sndUnloadScript(kGameSoundsScript);
}

void LoadLevelPhase(int level, int phase)
{
    // A phase number outside 0 to 5 ends in the default branch and does nothing. The cast is valid
    // for any int, since int is the underlying type of an enum class that names none.
    switch (static_cast<LevelPhase>(phase)) {
    case LevelPhase::BusAndStock:
        CreateBusAndStock(level);
        break;
    case LevelPhase::ModelAndControllers:
        CreateModelAndControllers();
        break;
    case LevelPhase::Tasks:
        StartTaskTracking();
        break;
    case LevelPhase::Sounds:
        CreateSounds(level);
        break;
    case LevelPhase::Empty:
        break;
    case LevelPhase::Subscriptions:
        SubscribeObservers();
        break;
    default:
        break;
    }
}

void StartLevel(int level, bool expert)
{
    const LevelBalance* balance = LevelBalance::Instance();
    if (balance && WorkersController) {
        WorkersController->SetLevelNumber(level);
        // The workers, the interface and the tips are prepared before the model starts, because
        // its StartLevel posts EV_LEVEL_INIT to the observers.
        for (int i = 0; i < balance->resources[RES_WORKER]; ++i) {
            WorkersController->SpawnWorkerAtBarn();
        }
    }
    if (cLevelInterface* levelInterface = LevelInterface()) {
        levelInterface->BeforeModelStart(level, expert);
    }
    if (GameView) {
        GameView->ArmTips(level);
    }
    if (GameModel) {
        GameModel->StartLevel(level, expert);
    }
    if (GameView) {
        // Comes last, so that a playback reads its first command when the level has already
        // started.
        GameView->ReadFirstRecordedCommand();
    }
}

void UnloadLevel()
{
    DestroyRecording();
    DestroySoundsController();
    DestroyAllTasksController();
    DeleteGlobal(LevelTasks);
    ResourceStore::Destroy();
    DeleteGlobal(GameModel);
    DestroyGameView();
    DeleteGlobal(WorkersController);
    DestroyThunderController();
    DeleteGlobal(OperationsQueue);
    // The bus goes after its subscribers: the model's destructor, for one, still unsubscribes
    // through it.
    DeleteGlobal(EventManager);
    sndStopChannel(0);
    sndUnloadScript(kGameSoundsScript);
}

// Only loads the list. The new level's bus does not exist yet, so subscribing is left to
// StartTaskTracking.
void LoadLevelTasks(int level)
{
    DeleteGlobal(LevelTasks);
    LevelTasks = new LevelTaskList();
    LevelTasks->Load(GetLevelTaskPath(level));
}

} // namespace Game
