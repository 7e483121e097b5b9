// The demo game's level loaded by the real loading thread from the real data files, behind the
// real level-loading screen, while the main thread goes on with its frames: Alt+Enter switches the
// screen mode (the renderer starts again and the choice goes to the profile store) and the player
// list is saved; and a shutdown that comes while the thread is in the middle of the level. Built to
// be run under ThreadSanitizer too (the tsan preset), where every access the two threads share
// without a lock is reported.

#include "app/AppHooks.h"
#include "app/Wiring.h"
#include "core/debug/TestFlags.h"
#include "core/ui/ScreenHooks.h"
#include "core/util/LoaderFlags.h"
#include "engine/ini/Ini.h"
#include "engine/profile/Profile.h"
#include "engine/shell/Shell.h"
#include "engine/ui/Wnd.h"
#include "game/FullScreenRequest.h"
#include "game/GameModel.h"
#include "game/GameView.h"
#include "map/Map.h"
#include "menu/FlowModules.h"
#include "menu/LevelLoader.h"
#include "menu/PlayerList.h"
#include "menu/ScreenFlow.h"
#include "platform/Messages.h"
#include "support/RenderHarness.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>

namespace {

using testing_support::ReadWholeFile;
using testing_support::ScopedCwd;
using testing_support::ScopedEnv;
using testing_support::SourcePath;
using testing_support::TempDir;
using testing_support::WriteWholeFile;

namespace fs = std::filesystem;

// Alt+Enter as the window delivers it: Enter's scan code with the Alt context bit.
constexpr int32_t kAltEnterParam = plat::KEY_ALT_CONTEXT | (0x1C << 16) | 1;
constexpr int kSpaceKey = 0x20;
constexpr int32_t kSpaceParam = (0x39 << 16) | 1;
// The loader's map steps follow step 0 (the level's map) and the six phases.
constexpr int kFirstMapStep = 7;
// A frame that never comes means the flow is stuck; the tests end instead of hanging.
constexpr int kFrameLimit = 4000;
constexpr auto kGateLimit = std::chrono::seconds(60);

// The loading thread is paced from the main thread so that the two really overlap, however fast
// the machine: each of the first map steps n may end only once the main thread has finished n + 1
// rounds since the thread started. Each of those rounds then runs while the thread works through
// its next step. A round with a mode switch starts the renderer again and reloads every texture,
// which takes seconds under the sanitizers: only the first rounds press Alt+Enter.
constexpr int kPacedMapSteps = 6;
constexpr int kAltEnterRounds = 3;
std::atomic<int> g_rounds{0};
// Shutdown test: the map step that waits for the shutdown, and what the threads saw.
int g_stopAtMapStep = -1;
std::atomic<bool> g_midLevel{false};
std::atomic<bool> g_shutdownBegun{false};
std::atomic<bool> g_tearingDown{false};
std::atomic<bool> g_stepDuringTeardown{false};
std::atomic<int> g_progressAtTeardown{-1};

void WaitFor(const std::atomic<bool>& flag)
{
    const auto until = std::chrono::steady_clock::now() + kGateLimit;
    while (!flag.load() && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

bool PacedMapStep(cFlowModules& real, int step, bool binaryForm, const char* iniPath)
{
    if (g_tearingDown.load()) {
        g_stepDuringTeardown = true;
    }
    const bool result = real.LoadMapStep(step, binaryForm, iniPath);
    if (step == g_stopAtMapStep) {
        g_midLevel = true;
        WaitFor(g_shutdownBegun);
        // Let the shutdown reach the step lock while this step still holds it.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    } else if (g_stopAtMapStep < 0 && step < kPacedMapSteps) {
        const auto until = std::chrono::steady_clock::now() + kGateLimit;
        while (g_rounds.load() <= step && std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    }
    return result;
}

// The level's start builds its task pads; the main thread then draws two more frames before the
// step ends (and before the progress it publishes orders the two threads), so whatever the start
// created without the render lock meets the main thread's drawing unordered.
void PacedStartLevel(cFlowModules& real, int level, bool expert)
{
    real.StartLevel(level, expert);
    if (g_stopAtMapStep < 0) {
        const int seen = g_rounds.load();
        const auto until = std::chrono::steady_clock::now() + kGateLimit;
        while (g_rounds.load() < seen + 2 && std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    }
}

void MarkTeardown()
{
    if (!g_tearingDown.exchange(true)) {
        g_progressAtTeardown = LoaderProgress.load();
    }
}

// The program's modules, with the map steps and the level's start paced against the main
// thread's frames and the teardown watched.
class PacedModules : public cFlowModules {
public:
    bool LoadMapStep(int step, bool binaryForm, const char* iniPath) override
    {
        return PacedMapStep(Real(), step, binaryForm, iniPath);
    }
    void StartLevel(int level, bool expert) override { PacedStartLevel(Real(), level, expert); }
    void EndLevel() override
    {
        MarkTeardown();
        cFlowModules::EndLevel();
    }
    void DoneGame() override
    {
        MarkTeardown();
        cFlowModules::DoneGame();
    }

private:
    cFlowModules& Real() { return real_; }
    cFlowModules real_;
};
PacedModules pacedModules;

bool DemoDataBuilt()
{
    return fs::exists(SourcePath("data/.generated")) && fs::exists(SourcePath("data/maps/1/map.bin"));
}

// The object count a level's binary map starts with.
int32_t MapBinObjectCount(const std::string& path)
{
    const std::string bytes = ReadWholeFile(path);
    if (bytes.size() < 4) {
        return -1;
    }
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i) {
        value = (value << 8) | static_cast<unsigned char>(bytes[static_cast<size_t>(i)]);
    }
    return static_cast<int32_t>(value);
}

// Lines of one section of an ini file, line ends removed.
std::string SectionText(const std::string& file, const std::string& section)
{
    std::string out;
    bool inside = false;
    size_t at = 0;
    while (at < file.size()) {
        size_t end = file.find('\n', at);
        std::string line = file.substr(at, end == std::string::npos ? std::string::npos : end - at);
        at = end == std::string::npos ? file.size() : end + 1;
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (!line.empty() && line[0] == '[') {
            inside = line == "[" + section + "]";
            continue;
        }
        if (inside) {
            out += line + "\n";
        }
    }
    return out;
}

bool HasLine(const std::string& text, const std::string& line)
{
    return ("\n" + text).find("\n" + line + "\n") != std::string::npos;
}

// The demo game started the way the entry point and the start hook start it, on the menu path;
// the start-up stages then run in a row (as behind the application-loading screen) and the
// no-menu player "Test" is made, so that a player is current.
class DemoLevelLoading : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_rounds = 0;
        g_stopAtMapStep = -1;
        g_midLevel = false;
        g_shutdownBegun = false;
        g_tearingDown = false;
        g_stepDuringTeardown = false;
        g_progressAtTeardown = -1;
        if (!DemoDataBuilt()) {
            GTEST_SKIP() << "the demo data is not generated (the tsan preset builds none: build the debug "
                            "preset first)";
        }
        fs::create_directories(work_.Path() / "data");
        for (const fs::directory_entry& entry : fs::directory_iterator(SourcePath("data"))) {
            const std::string name = entry.path().filename().string();
            if (name != "test.ini") {
                fs::create_symlink(entry.path(), work_.Path() / "data" / name);
            }
        }
        fs::copy_file(SourcePath("game.ini"), work_.Path() / "game.ini");
        WriteWholeFile(work_.File("data/test.ini"), "[main]\r\n");
        cwd_ = std::make_unique<ScopedCwd>(work_.Path());
        saveRoot_.emplace("GAME_SAVE_ROOT", (work_.Path() / "save").c_str());
        iniFreeCache();
        profInit();
        // The installation's players are the program's: a run before this one in the process
        // left its player current, with the screen mode it had.
        Players() = PlayerList();
        Game::FullScreenToggleRequested = false;

        render_ = std::make_unique<testing_support::RenderHarness>(false);
        // As the shell does: the renderer keeps the shell's full-screen flag.
        GrShellHooks shell;
        shell.setFullScreenSetting = appSetFullScreen;
        grSetShellHooks(shell);
        appSetFullScreen(0);

        WireModules();
        SetFlowModules(&pacedModules);

        OnAppInit();
        RunAllAppInitStages();
        started_ = true;
    }

    void TearDown() override
    {
        if (started_ && !shutDown_) {
            OnAppDone();
        }
        SetFlowModules(nullptr);
        UnwireModules();
        render_.reset();
        Players() = PlayerList();
        Game::FullScreenToggleRequested = false;
        iniFreeCache();
        cwd_.reset();
        saveRoot_.reset();
    }

    // Frames of 25 ms until the game screen is the root's screen (a key goes on once the level
    // has loaded); false after the frame limit.
    // Before each frame the main thread runs `round`; the rounds begun while the thread runs are
    // counted for the pacing.
    template <typename Round> bool FramesUntilTheGameScreen(Round round)
    {
        for (int frame = 0; frame < kFrameLimit; ++frame) {
            if (Game::GameView && RootWindow && RootWindow->GetChildCount() > 0
                && RootWindow->GetChild(0) == Game::GameView) {
                return true;
            }
            const bool loading = LoaderRunning.load();
            round();
            if (!loading && LoaderStepTotal > 0 && LoaderProgress.load() == LoaderStepTotal) {
                // The loaded level's screen waits with its hint for a key, as a player reads it.
                OnAppMessage(plat::MSG_KEYDOWN, kSpaceKey, kSpaceParam);
            }
            OnAppFrameWith(25.0f);
            if (loading) {
                g_rounds.fetch_add(1);
            }
        }
        return false;
    }

    std::string SaveFile(const char* name) const
    {
        return (work_.Path() / "save" / "VillageTime" / name).string();
    }

    TempDir work_;
    std::unique_ptr<ScopedCwd> cwd_;
    std::optional<ScopedEnv> saveRoot_;
    std::unique_ptr<testing_support::RenderHarness> render_;
    bool started_ = false;
    bool shutDown_ = false;
};

TEST_F(DemoLevelLoading, AltEnterAndProfileWritesWhileTheThreadLoadsTheLevel)
{
    ASSERT_EQ(Players().Current(), 0);
    ShowLevelLoading();
    int presses = 0;
    int savesWhileLoading = 0;
    const bool shown = FramesUntilTheGameScreen([&] {
        if (!LoaderRunning.load()) {
            return;
        }
        if (presses < kAltEnterRounds) {
            OnAppMessage(plat::MSG_KEYDOWN, 13, kAltEnterParam);
            ++presses;
        }
        // The list save writes the player's whole record besides the list.
        Players().Save();
        if (LoaderRunning.load()) {
            ++savesWhileLoading;
        }
    });
    ASSERT_TRUE(shown);
    EXPECT_FALSE(LoaderRunning.load());
    EXPECT_FALSE(LevelLoaderJoinable());

    // The whole level: its object count from the map file, eleven more steps, every one run.
    const int32_t objects = MapBinObjectCount(SourcePath("data/maps/1/map.bin"));
    ASSERT_GT(objects, 0);
    EXPECT_EQ(LevelObjectCount, objects);
    EXPECT_EQ(LoaderStepTotal, objects + 11);
    EXPECT_EQ(LoaderProgress.load(), LoaderStepTotal);
    // The pacing makes the main thread's rounds overlap the first map steps.
    EXPECT_EQ(presses, kAltEnterRounds);
    EXPECT_GE(savesWhileLoading, kPacedMapSteps);
    ASSERT_NE(Map::MainMap, nullptr);
    EXPECT_GE(Map::MainMap->Count(), objects);
    EXPECT_NE(Map::MainPathFinder, nullptr);
    ASSERT_NE(Game::GameModel, nullptr);
    EXPECT_EQ(Game::GameModel->state, Game::MODEL_PLAYING);

    // Each press switched the mode once (on the next frame) and wrote the choice.
    const int mode = presses % 2;
    EXPECT_EQ(appIsFullScreen() & 1, mode);
    EXPECT_FALSE(Game::FullScreenToggleRequested);
    const std::string game = ReadWholeFile(SaveFile("profgame.ini"));
    EXPECT_TRUE(HasLine(SectionText(game, "main"), "fullscreen=" + std::to_string(mode))) << game;
    const std::string list = SectionText(game, "Players");
    for (const char* line : {"amount=1", "player1=Test", "current=0"}) {
        EXPECT_TRUE(HasLine(list, line)) << line << "\n" << game;
    }
    const std::string record = SectionText(ReadWholeFile(SaveFile("profile.ini")), "Test");
    for (const std::string& line : std::initializer_list<std::string>{"main_name=Test", "Test_version=0",
             "Test_level=1", "Test_levelMax=1", "Test_fullscreen=" + std::to_string(mode), "Test_tips30=0",
             "Test_achiv22=0"}) {
        EXPECT_TRUE(HasLine(record, line)) << line << "\n" << record;
    }

    // The loaded level plays on.
    for (int frame = 0; frame < 40; ++frame) {
        EXPECT_EQ(OnAppFrameWith(25.0f), 0);
    }
    EXPECT_EQ(Game::GameModel->state, Game::MODEL_PLAYING);
}

TEST_F(DemoLevelLoading, ShutdownInTheMiddleOfTheLevelWaitsForTheStepAndStopsTheThread)
{
    g_stopAtMapStep = 4;
    ShowLevelLoading();
    for (int frame = 0; frame < kFrameLimit && !g_midLevel.load(); ++frame) {
        OnAppFrameWith(25.0f);
    }
    ASSERT_TRUE(g_midLevel.load());
    ASSERT_TRUE(LoaderRunning.load());
    g_shutdownBegun = true;
    OnAppDone();
    shutDown_ = true;

    EXPECT_FALSE(LoaderRunning.load());
    EXPECT_FALSE(LevelLoaderJoinable());
    EXPECT_FALSE(g_stepDuringTeardown.load());
    // The step that held the lock finished; the thread took no step after the shutdown's abort.
    EXPECT_GE(g_progressAtTeardown.load(), kFirstMapStep + g_stopAtMapStep + 1);
    EXPECT_LT(g_progressAtTeardown.load(), LoaderStepTotal);
    EXPECT_EQ(LoaderProgress.load(), g_progressAtTeardown.load());
    // The half-loaded level is released and the player list saved.
    EXPECT_EQ(RootWindow, nullptr);
    EXPECT_EQ(Map::MainMap, nullptr);
    EXPECT_EQ(Game::GameModel, nullptr);
    const std::string list = SectionText(ReadWholeFile(SaveFile("profgame.ini")), "Players");
    EXPECT_TRUE(HasLine(list, "player1=Test")) << list;
    EXPECT_TRUE(HasLine(list, "current=0")) << list;
}

} // namespace
