/*
 * Runs the level lifecycle on small balance and task files written into a temporary folder. A
 * fixture enters that folder, points the global fog, darkness and interface at its own members and
 * initialises the game; the tests then load the tasks and phases 0 to 5 and look at the globals
 * that result. They check who subscribes to which event and in what order, the starting stock,
 * what an unload deletes and what survives it. The order of calls matters throughout: globals and
 * test flags have to be set before the load, because loading reads them.
 */
#include "game/GameLifecycle.h"
#include "core/anim/AnimationManager.h"
#include "core/debug/TestFlags.h"
#include "core/events/EventManager.h"
#include "engine/ini/Ini.h"
#include "game/AllTaskCompletedController.h"
#include "game/GameModel.h"
#include "game/GameView.h"
#include "game/LevelParts.h"
#include "game/LevelTaskList.h"
#include "game/OperationsQueue.h"
#include "game/SoundsController.h"
#include "game/ThunderController.h"
#include "game/WorkersController.h"
#include "gamedata/LifecycleState.h"
#include "gamedata/ResourceStore.h"
#include "map/Dark.h"
#include "map/Fog.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using testing_support::ScopedCwd;
using testing_support::TempDir;
using testing_support::WriteWholeFile;

// The interface part of the level as the lifecycle sees it: only its observer matters here.
class FakeInterfacePart : public Game::cLevelInterface {
public:
    // The address of root is what the subscriber lists are compared with, so it has to stay the
    // same for the life of the fixture.
    Game::cObserver* Observer() override { return &root; }
    void BeforeModelStart(int, bool) override { }
    Game::cObserver root;
};

// Holds one level folder, the current directory and the objects the globals point at. Member order
// counts: cwd is built from the path of dir, and because members are destroyed in reverse, the old
// directory is restored before the folder goes away.
class LifecycleFixture {
public:
    LifecycleFixture()
        : cwd(dir.Path())
    {
        // The level files have the same relative names in every test folder.
        iniFreeCache();
        std::filesystem::create_directories(dir.Path() / "data/maps/4");
        // StartingStockFromTheBalance depends on these numbers: Wood=7 is the stock of kind 2, and
        // the harvest values of 1 for Wood and 0 for Stone decide what is harvestable.
        WriteWholeFile(dir.File("data/maps/4/balance.ini"),
            "[Main]\ntBonusTime=1000\ntLevelTime=2000\ntDarkTime=500\niWorkersSkin=0\n"
            "[Resources]\nWorker=0\nWood=7\nStone=0\n[ResourceHarvest]\nWorker=1\nWater=1\nWood=1\nStone="
            "0\n");
        WriteWholeFile(dir.File("data/maps/4/task.ini"), "[Fire]\ntype=fire\nobjectsMax=1\n");
        // The globals are in place before any phase is loaded, since the load subscribes whatever
        // they point at by then. A test can still clear them between construction and loading.
        Map::Fog = &fog;
        Map::Darkness = &darkness;
        Game::SetLevelInterface(&interfacePart);
        Game::InitGame(1);
    }
    ~LifecycleFixture()
    {
        // Unloading comes first, while the fog, darkness and interface that the level subscribed
        // still exist. UnloadDeletesTheLevelsObjects has already unloaded by this point, so a
        // second call has to be harmless.
        Game::UnloadLevel();
        Game::DoneGame();
        Map::Fog = nullptr;
        Map::Darkness = nullptr;
        Game::SetLevelInterface(nullptr);
        // The flag is global and would otherwise carry over into the next test's load.
        GetTestFlag(Game_Many_Resources) = 0;
    }

    // Loads level 4 completely: the task list first, then the six phases in rising order. The
    // subscriber order the tests expect depends on this sequence.
    void LoadAllPhases()
    {
        Game::LoadLevelTasks(4);
        for (int phase = 0; phase <= 5; ++phase) {
            Game::LoadLevelPhase(4, phase);
        }
    }

    TempDir dir;
    ScopedCwd cwd;
    Map::cFog fog;
    Map::cDark darkness;
    FakeInterfacePart interfacePart;
};

// Copies the observers of one event type in list order, so that a plain vector comparison catches
// a missing, an extra or a misplaced subscriber. The event manager has to exist.
std::vector<Game::cObserver*> Subscribers(int type)
{
    std::vector<Game::cObserver*> list;
    for (Game::cObserver* observer : Game::EventManager->GetList(type)) {
        list.push_back(observer);
    }
    return list;
}

using Observers = std::vector<Game::cObserver*>;

// The expected lists fix the order as well as the members. Objects are held as observer pointers,
// the type the bus lists contain, so they can be compared directly.
TEST(GameLifecycle, PhaseFiveSubscribesInItsFixedOrder)
{
    LifecycleFixture f;
    f.LoadAllPhases();
    ASSERT_NE(Game::EventManager, nullptr);
    Game::cObserver* model = Game::GameModel;
    Game::cObserver* workers = Game::WorkersController;
    Game::cObserver* queue = Game::OperationsQueue;
    ASSERT_NE(model, nullptr);
    ASSERT_NE(Game::LevelTasks, nullptr);
    ASSERT_EQ(Game::LevelTasks->Count(), 1);
    // The single [Fire] section of task.ini gives the one task at index 0.
    Game::cObserver* task = Game::LevelTasks->At(0);
    Game::cObserver* allTasks = Game::AllTaskCompletedController;
    Game::cObserver* sounds = Game::SoundsController;
    Game::cObserver* thunder = Game::ThunderController;
    Game::cObserver* view = Game::GameView;
    Game::cObserver* interfaceRoot = &f.interfacePart.root;
    Game::cObserver* fog = &f.fog;
    Game::cObserver* darkness = &f.darkness;
    ASSERT_NE(allTasks, nullptr);
    ASSERT_NE(sounds, nullptr);
    ASSERT_NE(thunder, nullptr);
    ASSERT_NE(view, nullptr);

    // The task subscribed in phase 2, before everything of phase 5.
    EXPECT_EQ(Subscribers(Game::EV_LEVEL_INIT), (Observers{thunder, interfaceRoot, view}));
    EXPECT_EQ(Subscribers(Game::EV_TASK_COMPLETED), (Observers{task, model, allTasks, sounds, view}));
    EXPECT_EQ(Subscribers(Game::EV_ALL_TASKS_COMPLETED), (Observers{model, allTasks, sounds, view}));
    EXPECT_EQ(Subscribers(Game::EV_GAME_OVER), (Observers{allTasks, sounds, view}));
    EXPECT_EQ(Subscribers(Game::EV_OBJECT_REPAIRED), (Observers{task, model, interfaceRoot, view}));
    EXPECT_EQ(Subscribers(Game::EV_TOTEM_DONE), (Observers{model, fog}));
    EXPECT_EQ(Subscribers(Game::EV_WORKER_ARRIVED), (Observers{workers}));
    EXPECT_EQ(Subscribers(Game::EV_OBJECT_REMOVED), (Observers{queue}));
    EXPECT_EQ(Subscribers(Game::EV_DARKNESS_LIGHT), (Observers{darkness}));
    EXPECT_EQ(Subscribers(Game::EV_RESOURCE_ADDED), (Observers{model, interfaceRoot, view}));
    EXPECT_EQ(Subscribers(Game::EV_BONUS_SCORE), (Observers{model, sounds, view}));
    EXPECT_EQ(Subscribers(Game::EV_BUILD_MENU_REQUESTED), (Observers{model, view}));
    EXPECT_EQ(Subscribers(Game::EV_LIGHTNING_HIT), (Observers{thunder, view}));
    // Nothing from phase 5 listens here; the fire task from the level file is alone in the list.
    EXPECT_EQ(Subscribers(Game::EV_FIRE_LIT), (Observers{task}));
    EXPECT_EQ(Subscribers(Game::EV_ICON_ACTION), (Observers{model, view}));
}

TEST(GameLifecycle, WithoutFogDarknessOrInterfaceTheirEventsHaveNoSubscriber)
{
    LifecycleFixture f;
    // Cleared after the fixture has set them but before the load, so subscribing meets null
    // pointers and has to skip them.
    Map::Fog = nullptr;
    Map::Darkness = nullptr;
    Game::SetLevelInterface(nullptr);
    f.LoadAllPhases();
    EXPECT_TRUE(Subscribers(Game::EV_DARKNESS_LIGHT).empty());
    EXPECT_TRUE(Subscribers(Game::EV_FOG_REVEAL).empty());
    // Compared with the full level, the interface root drops out from between thunder and view,
    // and the other two keep their order.
    EXPECT_EQ(Subscribers(Game::EV_LEVEL_INIT), (Observers{Game::ThunderController, Game::GameView}));
}

TEST(GameLifecycle, StartingStockFromTheBalance)
{
    LifecycleFixture f;
    f.LoadAllPhases();
    Game::ResourceStore* store = Game::ResourceStore::Instance();
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->Amount(2), 7);
    EXPECT_EQ(store->Amount(0), 0);
    EXPECT_TRUE(store->IsHarvestable(2));
    EXPECT_FALSE(store->IsHarvestable(3));
    // Kinds the balance leaves out read 0 there too: not harvestable.
    EXPECT_FALSE(store->IsHarvestable(5));
    // The skin number in the balance counts from 0 and the section name from 1, so iWorkersSkin=0
    // gives "Worker1".
    EXPECT_STREQ(Game::WorkersController->PersonSection(), "Worker1");
}

TEST(GameLifecycle, ManyResourcesGivesTwoHundredOfEveryKindAllHarvestable)
{
    LifecycleFixture f;
    // Has to be set before the phases are loaded, as the stock is filled during the load. The flag
    // replaces the balance and does not add to it: Wood ends at 200, not 207, and Worker rises
    // from 0 to 200.
    GetTestFlag(Game_Many_Resources) = 1;
    f.LoadAllPhases();
    Game::ResourceStore* store = Game::ResourceStore::Instance();
    for (int kind = 0; kind < 12; ++kind) {
        EXPECT_EQ(store->Amount(kind), 200) << kind;
        EXPECT_TRUE(store->IsHarvestable(kind)) << kind;
    }
}

TEST(GameLifecycle, UnloadDeletesTheLevelsObjects)
{
    LifecycleFixture f;
    f.LoadAllPhases();
    // Starting the level first makes this an unload in the middle of play, not just of a level
    // that was loaded and left idle.
    Game::StartLevel(4, false);
    EXPECT_EQ(Game::GameModel->state, Game::MODEL_PLAYING);
    Game::UnloadLevel();
    EXPECT_EQ(Game::EventManager, nullptr);
    EXPECT_EQ(Game::GameModel, nullptr);
    EXPECT_EQ(Game::WorkersController, nullptr);
    EXPECT_EQ(Game::OperationsQueue, nullptr);
    EXPECT_EQ(Game::LevelTasks, nullptr);
    EXPECT_EQ(Game::ResourceStore::Instance(), nullptr);
}

// The keys found on a level are that level's: the next load starts with none, so the key scene
// shows only the keys found since.
TEST(GameLifecycle, LoadingALevelForgetsTheKeysFoundOnTheLastOne)
{
    LifecycleFixture f;
    // Marks every key as found before the load, so the zeros below can come only from the load
    // itself.
    for (uint8_t& shown : Game::SchoolPageShown) {
        shown = 1;
    }
    f.LoadAllPhases();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Game::SchoolPageShown[i], 0) << i;
    }
}

// Works without the fixture, so InitGame has not run. The same task.ini that gives one task there
// still creates a list here, but with nothing in it.
TEST(GameLifecycle, TasksReadWithoutTheGameDataStayEmpty)
{
    TempDir dir;
    ScopedCwd cwd(dir.Path());
    std::filesystem::create_directories(dir.Path() / "data/maps/4");
    WriteWholeFile(dir.File("data/maps/4/task.ini"), "[Fire]\ntype=fire\nobjectsMax=1\n");
    Game::LoadLevelTasks(4);
    ASSERT_NE(Game::LevelTasks, nullptr);
    EXPECT_EQ(Game::LevelTasks->Count(), 0);
    Game::UnloadLevel();
}

} // namespace

// The workers' skin group stays loaded from level to level and is exchanged only when a level
// wears another skin: the old group released before the new one is loaded.
TEST(GameLifecycle, WorkersSkinGroupIsSwappedOnlyWhenTheSkinChanges)
{
    // One animation per group lets its reference count stand for the whole group. The image paths
    // name no real files, since the test looks at the counts alone.
    Core::AnimationManager().LoadFromText(R"(<Animations>
  <Animation id="Walk_Skin1" group="skin1" path="missing1.png" frames="1" period="100"/>
  <Animation id="Walk_Skin2" group="skin2" path="missing2.png" frames="1" period="100"/>
</Animations>)");
    Core::cAnimationManager& catalogue = Core::AnimationManager();
    auto refs
        = [&](const char* id) { return catalogue.EntryAt(catalogue.FindIndex(NameKeyOf(id))).refCount; };
    ASSERT_EQ(refs("Walk_Skin1"), 1); // the catalogue's own reference
    // No skin counts as loaded, so the first level has to load its group even though it wears skin
    // 0.
    Game::LoadedWorkersSkin = -1;
    LifecycleFixture f;
    struct {
        int level;
        int skin;
        int skin1Refs, skin2Refs;
    } levels[] = {
        {5, 0, 2, 1}, // skin1 loaded
        {6, 0, 2, 1}, // the same skin: loaded once
        {7, 1, 1, 2}, // skin1 released, skin2 loaded
        {8, 0, 2, 1}, // and back
    };
    for (const auto& l : levels) {
        std::string folder = "data/maps/" + std::to_string(l.level);
        // The relative path lands in the temporary folder because the fixture has already changed
        // the current directory.
        std::filesystem::create_directories(folder);
        WriteWholeFile(folder + "/balance.ini",
            "[Main]\ntBonusTime=1000\ntLevelTime=2000\niWorkersSkin=" + std::to_string(l.skin) + "\n");
        Game::LoadLevelTasks(l.level);
        // Phase 0 is enough to exchange the skin group, so the later phases are left out.
        Game::LoadLevelPhase(l.level, 0);
        EXPECT_EQ(Game::LoadedWorkersSkin, l.skin) << l.level;
        EXPECT_EQ(Game::CurrentWorkersSkin, l.skin) << l.level;
        EXPECT_EQ(refs("Walk_Skin1"), l.skin1Refs) << l.level;
        EXPECT_EQ(refs("Walk_Skin2"), l.skin2Refs) << l.level;
        Game::UnloadLevel();
        // Unloading the level keeps the group.
        EXPECT_EQ(refs("Walk_Skin1"), l.skin1Refs) << l.level;
    }
    // The next line empties the catalogue, so the remembered skin is reset with it; otherwise a
    // later load of skin 0 would take its group for loaded and skip it.
    Game::LoadedWorkersSkin = -1;
    catalogue.LoadFromText("<Animations/>");
}
