/*
 * Drives the flow between screens, the start-up stages, the choice of hints and music, and the
 * level loader thread, with fake modules in place of the game. The flow calls the modules
 * installed by SetFlowModules, which log their calls, and the tests compare that log, the screen
 * under RootWindow and the current player's record. Players, flags, root window and modules are
 * program globals, so the fixture sets them up and clears them around each test. A switch asked
 * for during a pass is queued and runs when RunQueuedFlow is called outside it. Tests of the
 * loader thread join it before they read the recorded steps.
 */
#include "menu/ScreenFlow.h"

#include "app/AppHooks.h"
#include "core/debug/TestFlags.h"
#include "core/ui/ScreenHooks.h"
#include "core/util/LoaderFlags.h"
#include "core/util/Random.h"
#include "engine/ini/Ini.h"
#include "engine/sound/Sound.h"
#include "engine/sound/SoundInstance.h"
#include "engine/ui/Wnd.h"
#include "game/FullScreenRequest.h"
#include "menu/Comics.h"
#include "menu/LevelLoader.h"
#include "menu/LoadingMenu.h"
#include "menu/MainMenu.h"
#include "menu/PlayerList.h"
#include "menu/Scores.h"
#include "support/QuietFlowModules.h"
#include "support/RenderHarness.h"
#include "support/SoundFixtures.h"
#include "support/TempDir.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using testing_support::ScopedCwd;
using testing_support::TempDir;
using testing_support::WriteWholeFile;

namespace {

// What RecordingModules was asked to do, in call order. The fixture empties it before each test,
// so a test can compare the whole list.
std::vector<std::string> g_calls;

void Called(const std::string& what)
{
    g_calls.push_back(what);
}

// A named screen standing in for a screen the flow does not make itself (the world map).
class NamedScreen : public UIWnd {
public:
    explicit NamedScreen(const char* screenName) { SetName(screenName); }
};

// The kind of the root's screen: the menu screens by their class, the stand-ins by name.
std::string ScreenName()
{
    // A root that was deleted, as after QuitApplication, or that has no child gives an empty name.
    // Otherwise the first child counts as the screen.
    if (!RootWindow || RootWindow->GetChildCount() == 0) {
        return "";
    }
    UIWnd* screen = RootWindow->GetChild(0);
    // The first class that matches decides, so a class derived from another one tested here has to
    // be tested before its base.
    if (dynamic_cast<Menu::UIMainMenu*>(screen)) {
        return "MainMenu";
    }
    if (auto* comics = dynamic_cast<Menu::UIComics*>(screen)) {
        return "Comics" + std::to_string(comics->number);
    }
    if (dynamic_cast<Menu::UILast*>(screen)) {
        return "Last";
    }
    if (dynamic_cast<Menu::UIWin*>(screen)) {
        return "Win";
    }
    if (auto* scores = dynamic_cast<Menu::UIScores*>(screen)) {
        return scores->insertMode ? "ScoresInsert" : "Scores";
    }
    return screen->GetName();
}

// Logs the calls whose order the tests check. CreateWorldMap and OpenLevelMap answer without
// logging, so they do not appear in the expected lists. The 40 returned for the map is its object
// count, from which the loader's step total is derived.
class RecordingModules : public testing_support::QuietFlowModules {
public:
    void InitGame(int part) override { Called("initGame " + std::to_string(part)); }
    void MapInitStep(int part) override { Called("mapInitStep " + std::to_string(part)); }
    void InterfaceInit() override { Called("interfaceInit"); }
    void LoadLevelTasks(int level) override { Called("tasks " + std::to_string(level)); }
    void DetachGameScreenFromRoot() override { Called("detach"); }
    void EndLevel() override { Called("endLevel"); }
    void ClearTaskInterface() override { Called("clearTasks"); }
    void UnloadLevel() override { Called("unload"); }
    UIWnd* CreateWorldMap() override { return new NamedScreen("WorldMap"); }
    int OpenLevelMap(const char*, const char*, bool) override { return 40; }
};
// Lives as long as the program, because the flow keeps a pointer to it from SetUp until TearDown
// takes it out.
RecordingModules recordingModules;

class ScreenFlowTest : public ::testing::Test {
protected:
    // The working folder and game.ini come first, since the game's name in that file names the
    // save folder, "Flow Test". The modules are installed before a test can ask for a screen.
    void SetUp() override
    {
        cwd_ = std::make_unique<ScopedCwd>(work_.Path());
        setenv("GAME_SAVE_ROOT", save_.Path().c_str(), 1);
        WriteWholeFile(work_.File("game.ini"), "[main]\r\nname=Flow Test\r\n");
        sndInitHeadless(false);
        g_calls.clear();
        // The installation's players and the switches are the program's globals: each test
        // starts from none and leaves none behind.
        Players() = PlayerList();
        TestFlags[Game_Test_Level] = 0;
        Game::FullScreenToggleRequested = false;
        SetFlowModules(&recordingModules);
        RootWindow = new UIWnd();
    }
    void TearDown() override
    {
        // A running loader thread may still call the modules, so it has to end before they or the
        // root go away. The queued flow below can start another load, which is why the join is
        // repeated after it.
        JoinLevelLoader();
        // What the test asked for and no frame ran runs now, on the recording modules and under
        // the root it was asked from, as the next frame or the shutdown would run it.
        RunQueuedFlow();
        JoinLevelLoader();
        // Deleting the root takes its screen along; uiDeletePending then frees windows that were
        // still waiting for deletion. The modules are taken out after that, and the working folder
        // is left last, before the member work_ removes it.
        delete RootWindow;
        RootWindow = nullptr;
        uiDeletePending();
        SetFlowModules(nullptr);
        Players() = PlayerList();
        TestFlags[Game_Test_Level] = 0;
        Game::FullScreenToggleRequested = false;
        sndDone();
        iniFreeCache();
        cwd_.reset();
    }

    TempDir work_;
    TempDir save_;
    std::unique_ptr<ScopedCwd> cwd_;
};

TEST_F(ScreenFlowTest, StartUpStagesRunInOrderOnePerCall)
{
    // Ten module calls for eleven stages, because stage 0 makes none. The loop checks the count
    // per stage, and the final comparison checks the order.
    const std::vector<std::string> expected = {"initGame 0", "initGame 1", "mapInitStep 0", "mapInitStep 1",
        "mapInitStep 2", "mapInitStep 3", "mapInitStep 4", "mapInitStep 5", "mapInitStep 6", "interfaceInit"};
    for (int stage = 0; stage < kAppInitStageCount; ++stage) {
        const size_t before = g_calls.size();
        OnAppInitStage(stage);
        // Stage 0 is the player list (no module call); every other stage is one call.
        EXPECT_EQ(g_calls.size() - before, stage == 0 ? 0u : 1u) << stage;
    }
    EXPECT_EQ(g_calls, expected);
}

TEST_F(ScreenFlowTest, NoMenuStartAddsAndSelectsTheTestPlayer)
{
    // A test level other than 0 starts the game without the menus: the stages still run in full,
    // ten module calls, and then a player is created, selected and moved from level 1 to 7.
    TestFlags[Game_Test_Level] = 7;
    RunAllAppInitStages();
    EXPECT_EQ(g_calls.size(), 10u);
    ASSERT_EQ(Players().Count(), 1);
    EXPECT_EQ(std::u16string(Players().GetName(Players().Current())), u"Test");
    EXPECT_EQ(Players().record.level, 7);
    EXPECT_EQ(Players().record.levelMax, 7);
    TestFlags[Game_Test_Level] = 0;
}

TEST_F(ScreenFlowTest, TestLevelNeverLowersLevelMax)
{
    // levelMax is raised to the test level when it is lower, as in the test above, and kept when
    // it is higher: with 30 and a test level of 25 it stays 30.
    Players().record.levelMax = 30;
    TestFlags[Game_Test_Level] = 25;
    ApplyTestLevel();
    EXPECT_EQ(Players().record.level, 25);
    EXPECT_EQ(Players().record.levelMax, 30);
    TestFlags[Game_Test_Level] = 0;
}

TEST_F(ScreenFlowTest, SwitchesAskedForInsideThePassWaitUntilItEnds)
{
    // Outside a pass the switch happens at once, so "Old" is already on the root and just the main
    // menu is left waiting in the queue.
    SwitchScreen(new NamedScreen("Old"));
    {
        FlowPassScope pass;
        ShowMainMenu();
        EXPECT_EQ(ScreenName(), "Old");
        EXPECT_EQ(QueuedFlowCount(), 1);
        RunQueuedFlow(); // still inside: nothing runs
        EXPECT_EQ(ScreenName(), "Old");
    }
    // With the scope closed the queue is drained. The new screen replaces the old one; it is not
    // put on top of it, so the root keeps one child.
    RunQueuedFlow();
    EXPECT_EQ(QueuedFlowCount(), 0);
    EXPECT_EQ(ScreenName(), "MainMenu");
    EXPECT_EQ(RootWindow->GetChildCount(), 1);
}

// A screen that switches screens from its own update and then goes on using itself.
class SwitchingScreen : public UIWnd {
public:
    // Were the switch carried out inside ShowMainMenu, this window would be deleted in the middle
    // of its own method, and the two lines after it would use freed memory.
    int Update(int ms) override
    {
        ShowMainMenu();
        SetName("StillHere"); // the screen must still exist here
        return UIWnd::Update(ms);
    }
};

TEST_F(ScreenFlowTest, AScreenMaySwitchFromItsOwnUpdate)
{
    testing_support::RenderHarness render;
    SwitchScreen(new SwitchingScreen());
    // This start value and a frame of 1.0 give exactly one step. The queue runs within the same
    // frame, after the step, so the main menu is in place when the call returns.
    AppStepAccumulator = -1.0f;
    EXPECT_EQ(OnAppFrameWith(1.0f), 0); // one step
    EXPECT_EQ(ScreenName(), "MainMenu");
}

TEST_F(ScreenFlowTest, WinningLevelTenShowsComicsThreeThenLoadsElevenDirectly)
{
    Players().record.level = 10;
    Players().record.levelMax = 10;
    // Winning raises level and levelMax from 10 to 11 and marks the tip of the level just won, at
    // index 10 - 1 = 9. The old level is released in the order listed below, and no other logged
    // module call is made.
    OnLevelWon();
    EXPECT_EQ(ScreenName(), "Comics3");
    EXPECT_EQ(Players().record.level, 11);
    EXPECT_EQ(Players().record.levelMax, 11);
    EXPECT_EQ(Players().record.tipsShown[9], 1);
    const std::vector<std::string> release = {"detach", "endLevel", "clearTasks", "unload"};
    EXPECT_EQ(g_calls, release);

    // After comics 3 the next level loads without a stop at the world map. The loading screen is
    // checked by its class because ScreenName has no case for it. The total of 51 is the 40
    // objects plus 11 fixed steps.
    OnComicsEnd(3);
    ASSERT_EQ(RootWindow->GetChildCount(), 1);
    EXPECT_NE(dynamic_cast<Menu::UILevelLoading*>(RootWindow->GetChild(0)), nullptr);
    EXPECT_EQ(g_calls.back(), "tasks 11");
    EXPECT_EQ(LoaderStepTotal, 51); // 40 objects
}

TEST_F(ScreenFlowTest, WinningLevelThirtyStartsOverAndKeepsLevelMax)
{
    // There is no level 31: level goes back to 1 while levelMax keeps 30, so the levels won stay
    // open. Comics 5 leads to the win screen instead of another load.
    Players().record.level = 30;
    Players().record.levelMax = 30;
    OnLevelWon();
    EXPECT_EQ(ScreenName(), "Comics5");
    EXPECT_EQ(Players().record.level, 1);
    EXPECT_EQ(Players().record.levelMax, 30);
    OnComicsEnd(5);
    EXPECT_EQ(ScreenName(), "Win");
}

TEST_F(ScreenFlowTest, ComicsBeforeTheFirstAndSecondLevel)
{
    struct Case {
        int level, levelMax;
        void (*operation)();
        const char* screen;
    };
    // StartGame shows comics 1 to a player who is still at level 1, and the world map to one who
    // is further on; PlayLevel shows comics 2 before level 2. Each operation replaces the screen
    // left by the case before it.
    const Case cases[] = {
        {1, 1, StartGame, "Comics1"},
        {3, 5, StartGame, "WorldMap"},
        {2, 2, PlayLevel, "Comics2"},
    };
    for (const Case& c : cases) {
        Players().record.level = c.level;
        Players().record.levelMax = c.levelMax;
        c.operation();
        EXPECT_EQ(ScreenName(), c.screen) << c.level;
    }
    // Carries on from the last case, where comics 2 is showing: its end leads to comics 6 and not
    // yet to the level.
    OnComicsEnd(2);
    EXPECT_EQ(ScreenName(), "Comics6");
}

TEST_F(ScreenFlowTest, QuitDeletesTheRoot)
{
    SwitchScreen(new NamedScreen("Last"));
    // The root is deleted during the call, and windows waiting for deletion are freed too, so
    // nothing is left pending.
    QuitApplication();
    EXPECT_EQ(RootWindow, nullptr);
    EXPECT_EQ(uiPendingDeleteCount(), 0);
}

TEST_F(ScreenFlowTest, AltEnterWithoutPlayersTouchesNoFile)
{
    // The screen change is requested even with an empty player list; what is left out is saving
    // the setting, as there is no player to save it for.
    ToggleFullScreen();
    EXPECT_TRUE(Game::FullScreenToggleRequested);
    Game::FullScreenToggleRequested = false;
    EXPECT_FALSE(std::filesystem::exists(save_.Path() / "Flow Test" / "profgame.ini"));
}

TEST_F(ScreenFlowTest, AltEnterBeforeAPlayerIsChosenWritesNothingForNobody)
{
    // Adding a player selects nobody and by itself writes no file. The toggle therefore raises the
    // request but leaves the record's fullscreen at 0 and both files absent.
    Players().Add(u"Anna"); // listed, not selected: the record is nobody's
    ASSERT_EQ(Players().Current(), -1);
    ToggleFullScreen();
    EXPECT_TRUE(Game::FullScreenToggleRequested);
    Game::FullScreenToggleRequested = false;
    EXPECT_EQ(Players().record.fullscreen, 0);
    EXPECT_FALSE(std::filesystem::exists(save_.Path() / "Flow Test" / "profgame.ini"));
    EXPECT_FALSE(std::filesystem::exists(save_.Path() / "Flow Test" / "profile.ini"));
}

TEST_F(ScreenFlowTest, HintsOfTheFirstLevelsAreFixedAndDrawNothing)
{
    // Levels 1 to 4 have set hints. An unchanged seed shows that no random number was taken, so
    // later random choices are not shifted.
    const int expected[] = {1, 4, 3, 2};
    RandomSeed = 99;
    for (int level = 1; level <= 4; ++level) {
        EXPECT_EQ(ChooseLoadingHint(level), expected[level - 1]);
    }
    EXPECT_EQ(RandomSeed, 99);
}

TEST_F(ScreenFlowTest, HintRangesFollowTheHintMaximum)
{
    std::filesystem::create_directories(work_.Path() / "data/menu/LoadingHints");
    WriteWholeFile(work_.File("data/menu/LoadingHints/hints.ini"), "[Main]\r\nhintsMax=12\r\n");
    // The maximum is remembered between calls; without the reset, a value from an earlier test
    // could be used instead of the 12 just written.
    ResetLoadingHintMax();
    struct Case {
        int level, low, high;
    };
    // Up to level 12 the hints start at 5, past it at 1, and both ranges end at the maximum,
    // inclusive.
    for (const Case& c : {Case{9, 5, 12}, Case{13, 1, 12}}) {
        int seen[13] = {};
        for (int seed = 0; seed < 2000; ++seed) {
            RandomSeed = seed * 7919;
            // Taken before the call, which changes the seed.
            const int32_t before = RandomSeed;
            const int hint = ChooseLoadingHint(c.level);
            // One draw: r = bits 16..30 of the next seed.
            const uint32_t next = static_cast<uint32_t>(before) * 214013u + 2531011u;
            const int r = static_cast<int>((next >> 16) & 0x7FFF);
            // Scales r, 0 to 32767, onto the range with integer division. For seed 0 the next seed
            // is 2531011 and r is 38, which gives hint 5 at level 9 and hint 1 at level 13. The
            // largest r gives 7 + 5 = 12 and 11 + 1 = 12.
            const int want = c.level <= 12 ? r * 8 / 32768 + 5 : r * 12 / 32768 + 1;
            ASSERT_EQ(hint, want) << seed;
            ++seen[hint];
        }
        // Both ends must turn up, which a range one too short would miss.
        EXPECT_GT(seen[c.low], 0);
        EXPECT_GT(seen[c.high], 0);
    }
}

TEST_F(ScreenFlowTest, LevelMusicIsOneOfFourFromOneDraw)
{
    std::filesystem::create_directories(work_.Path() / "data/snd");
    std::string script;
    // Real sound files are written because the music is opened by name: section [music<n>] of the
    // script points to level<n>.wav, so the name of the playing music tells which one was chosen.
    for (int n = 1; n <= 4; ++n) {
        const std::string file = "data/snd/level" + std::to_string(n) + ".wav";
        WriteWholeFile(
            work_.File(file), testing_support::WavBytes(1, 22050, 16, testing_support::RampPcm(1, 16, 256)));
        script += "[music" + std::to_string(n) + "]\r\nname=" + file + "\r\n";
    }
    WriteWholeFile(work_.File("data/snd/music.ini"), script);
    int seen[5] = {};
    for (int seed = 0; seed < 64; ++seed) {
        RandomSeed = seed * 104729;
        // Worked out before PlayLevelMusic moves the seed on. The unsigned type lets the product
        // wrap around, where a signed overflow would be undefined.
        const uint32_t next = static_cast<uint32_t>(RandomSeed) * 214013u + 2531011u;
        const int r = static_cast<int>((next >> 16) & 0x7FFF);
        // Four equal parts of 8192: r from 0 to 8191 gives music 1, 8192 starts music 2, and 32767
        // gives music 4.
        const int want = r * 4 / 32768 + 1;
        PlayLevelMusic();
        EXPECT_EQ(RandomSeed, static_cast<int32_t>(next)) << seed; // one draw
        SoundInstance* music = sndMusicCurrent();
        ASSERT_NE(music, nullptr) << seed;
        EXPECT_EQ(std::string(music->name), "data/snd/level" + std::to_string(want) + ".wav") << seed;
        ++seen[want];
        // A music still playing would only cross-fade to the next one.
        sndMusicFree();
    }
    for (int n = 1; n <= 4; ++n) {
        EXPECT_GT(seen[n], 0) << n;
    }
}

TEST_F(ScreenFlowTest, NoHintFileGivesHintZero)
{
    // Forgets a maximum read by an earlier test. This working folder has no hints.ini, so level 9,
    // which otherwise draws from a range, gets 0.
    ResetLoadingHintMax();
    EXPECT_EQ(ChooseLoadingHint(9), 0);
}

// The loader thread.

std::vector<std::string> g_steps;
// Set by a map step that starts with LoaderAbort already raised. It is atomic because the loader
// thread writes it and the test reads it.
std::atomic<bool> g_stepSawAbort{false};
// The map step that holds its lock until an abort is asked for, so that the abort always comes
// in the middle of a step whatever the machine's load; -1 holds none.
std::atomic<int> g_holdingStep{-1};
// Tells the test's thread that the chosen map step is now inside its waiting loop.
std::atomic<bool> g_holding{false};

// Records the loader's steps in the order they run. Its methods are called on the loader thread,
// so the test may look at g_steps only after JoinLevelLoader.
class StepModules : public testing_support::QuietFlowModules {
public:
    int OpenLevelMap(const char*, const char*, bool) override { return 40; }
    void BeginLevel() override { g_steps.push_back("begin"); }
    void LoadLevelPhase(int, int phase) override { g_steps.push_back("phase " + std::to_string(phase)); }
    bool LoadMapStep(int step, bool, const char*) override
    {
        if (LoaderAbort.load()) {
            g_stepSawAbort = true;
        }
        // The held step announces itself first, then waits for the request to abort. It still
        // records itself afterwards, so a step that had begun counts as finished.
        if (step == g_holdingStep.load()) {
            g_holding = true;
            while (!LoaderAbortAsked()) {
                std::this_thread::yield();
            }
        }
        g_steps.push_back("map " + std::to_string(step));
        return false;
    }
    void StartLevel(int, bool) override { g_steps.push_back("start"); }
};
StepModules stepModules;

// As the game core's paths do: one buffer for both forms.
class SharedPathBufferModules : public testing_support::QuietFlowModules {
public:
    // A second call overwrites the text of the first. A caller that kept both returned pointers
    // would pass the same path twice, so it has to copy the first before asking for the other.
    const char* LevelMapPath(int level, bool binary) override
    {
        std::snprintf(buffer, sizeof buffer, "data/maps/%d/%s", level, binary ? "map.bin" : "map.ini");
        return buffer;
    }
    int OpenLevelMap(const char* binPath, const char* iniPath, bool) override
    {
        // Copied during the call, since the buffer may change after it.
        opened = std::string(binPath) + " " + iniPath;
        return 0;
    }
    char buffer[64] = {};
    std::string opened;
};

TEST_F(ScreenFlowTest, TheMapIsOpenedWithBothOfItsPathsThoughThePathHookSharesOneBuffer)
{
    SharedPathBufferModules modules;
    SetFlowModules(&modules);
    OpenLevelFile();
    // The modules object is local to this test, so it must be uninstalled before it goes out of
    // scope; TearDown still runs queued flow after that.
    SetFlowModules(nullptr);
    const std::string level = std::to_string(Players().record.level);
    EXPECT_EQ(modules.opened, "data/maps/" + level + "/map.bin data/maps/" + level + "/map.ini");
}

TEST_F(ScreenFlowTest, TheThreadRunsEveryStepInOrder)
{
    g_steps.clear();
    SetFlowModules(&stepModules);
    // Opening the level file comes before the start of the thread because it sets the step total:
    // 1 begin, 6 phases, 43 map steps for 40 objects plus 3, and 1 start make 51. The indexes
    // checked below are the borders between these groups.
    OpenLevelFile();
    ASSERT_EQ(LoaderStepTotal, 51);
    ASSERT_TRUE(StartLevelLoader());
    JoinLevelLoader();
    EXPECT_FALSE(LoaderRunning.load());
    EXPECT_EQ(LoaderProgress.load(), 51);
    ASSERT_EQ(g_steps.size(), 51u);
    EXPECT_EQ(g_steps[0], "begin");
    EXPECT_EQ(g_steps[1], "phase 0");
    EXPECT_EQ(g_steps[6], "phase 5");
    EXPECT_EQ(g_steps[7], "map 0");
    EXPECT_EQ(g_steps[49], "map 42"); // 40 objects, path grid, darkness, fog grid
    EXPECT_EQ(g_steps[50], "start");
}

TEST_F(ScreenFlowTest, AbortStopsTheThreadBeforeItsNextStep)
{
    g_steps.clear();
    // Map step 5 is the 13th step: begin, six phases and map steps 0 to 5. It must be chosen
    // before the thread starts.
    g_holdingStep = 5;
    g_holding = false;
    SetFlowModules(&stepModules);
    OpenLevelFile();
    ASSERT_TRUE(StartLevelLoader());
    // Waits until the loader is inside the held step. Only the request made by RaiseLoaderAbort
    // lets that step go on, so joining the thread before it would never return.
    while (!g_holding.load()) {
        std::this_thread::yield();
    }
    RaiseLoaderAbort();
    EXPECT_TRUE(LoaderAbort.load());
    // RaiseLoaderAbort comes back after the running step has finished, so the progress is final
    // here: 13 steps done and 13 recorded. A later value would mean that another step had begun
    // after the abort.
    const int atAbort = LoaderProgress.load();
    JoinLevelLoader();
    EXPECT_FALSE(LoaderRunning.load());
    EXPECT_FALSE(g_stepSawAbort.load());
    EXPECT_EQ(LoaderProgress.load(), atAbort); // the step that held the lock had finished
    EXPECT_LT(LoaderProgress.load(), 51);
    EXPECT_EQ(static_cast<int>(g_steps.size()), LoaderProgress.load());
    // Both are globals that the fixture does not reset; left as they are, they would reach into a
    // later test's load.
    g_holdingStep = -1;
    LoaderAbort.store(false);
}

TEST_F(ScreenFlowTest, ApplicationLoadingRunsOneStagePerStepOnceOpen)
{
    auto* loading = static_cast<Menu::UIGameLoading*>(Menu::UIGameLoading::Create());
    // The root takes over the screen; the pointer stays usable because nothing replaces the screen
    // during the test.
    SwitchScreen(loading);
    loading->Update(25); // still fading in
    EXPECT_TRUE(g_calls.empty());
    // Skips the rest of the fade. From here each update runs one stage and raises progress by one,
    // up to eleven, while the log holds ten calls because stage 0 makes none.
    loading->screenState = Core::UIMenuWithFade::kOpen;
    for (int step = 1; step <= kAppInitStageCount; ++step) {
        loading->Update(25);
        EXPECT_EQ(loading->progress, step);
    }
    EXPECT_EQ(g_calls.size(), 10u);
    // Without a "PressAnyKey" child the screen closes at once.
    EXPECT_EQ(loading->loadState, Menu::UILoadingMenu::kFadingOut);
}

} // namespace
