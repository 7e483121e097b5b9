// The shell over the real ini and profile layers: where the window settings come from and how they
// are written back.
#include "engine/debug/ErrorLog.h"
#include "engine/ini/Ini.h"
#include "engine/shell/Shell.h"
#include "engine/shell/ShellServices.h"
#include "platform/Clock.h"
#include "platform/Window.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

using testing_support::ReadWholeFile;
using testing_support::ScopedCwd;
using testing_support::ScopedEnv;
using testing_support::TempDir;
using testing_support::WriteWholeFile;

namespace {

// Runs the shell against real ini files in a temporary directory and checks which window settings
// it takes and what it saves. A test writes the ini files it needs, then either creates the window
// and reads appState(), or calls appMain() and reads profgame.ini back. The frame hooks return 1,
// which ends the loop after one frame, so appMain() goes from start-up to shutdown in a single
// call. The shell state and the ini cache outlive a run, so tests that run the shell repeatedly
// reset both in between.
int CloseAtOnce()
{
    return 1;
}

class ShellSettings : public testing::Test {
protected:
    void SetUp() override
    {
        appResetForTest();
        iniFreeCache();
        plat::ClockSetManual(0);
        AppHooks hooks;
        hooks.onFrame = CloseAtOnce;
        appSetHooks(hooks);
    }
    void TearDown() override
    {
        appResetForTest();
        // The reset empties the table; the modules linked in had filled it before the test.
        appServices() = linkedServices_;
        iniFreeCache();
        // The log lies in the temporary directory, so it is closed here, before the fixture's
        // members are destroyed.
        dbgCloseLog();
        plat::ClockSetReal();
    }
    std::string ProfGame() const { return dir_.File("save/Shell Real/profgame.ini"); }

    // Declared first because the working directory and both environment variables are built from
    // its path; members are destroyed in reverse, so it also goes after them.
    TempDir dir_;
    ScopedCwd cwd_{dir_.Path()};
    ScopedEnv saveRoot_{"GAME_SAVE_ROOT", (dir_.Path() / "save").c_str()};
    ScopedEnv runtimeDir_{"XDG_RUNTIME_DIR", dir_.Path().c_str()};
    // Copied while the fixture is constructed, which is before SetUp() calls the reset that
    // empties the table.
    const ShellServices linkedServices_ = appServices();
};

} // namespace

TEST_F(ShellSettings, WindowSettingsComeFromProfgameWithGameIniAsFallback)
{
    WriteWholeFile(dir_.File("game.ini"),
        "[main]\r\nname=Shell Real\r\npath=Shell Real\r\nxs=1024\r\nys=768\r\nx=5\r\ny=6\r\n"
        "AlwaysActive=1\r\nMinimize=1\r\ndebug=0\r\n");
    std::filesystem::create_directories(dir_.Path() / "save/Shell Real");
    // Only xs and y are here, so 800 and 7 win over 1024 and 6, while ys=768 and x=5 still come
    // from game.ini: the fallback works key by key.
    WriteWholeFile(ProfGame(), "[main]\r\nxs=800\r\ny=7\r\n");
    ASSERT_EQ(appCreateWindow(), 0);
    EXPECT_EQ(appState().name, "Shell Real");
    EXPECT_EQ(appState().xs, 800);
    EXPECT_EQ(appState().ys, 768);
    EXPECT_EQ(appState().x, 5);
    EXPECT_EQ(appState().y, 7);
    EXPECT_EQ(appState().alwaysActive, 1);
    EXPECT_EQ(appState().minimize, 1);
    appShutdown();
}

TEST_F(ShellSettings, AWindowSizeTheDisplayCannotShowFallsBackAndIsNeverWrittenBack)
{
    // The dummy driver's desktop is 1024 x 768.
    struct Case {
        // 100000 x 100000 is too large, so game.ini's 800 x 600 is used. In the second row
        // game.ini's width of 5000 does not fit either, which leaves the desktop's own size. A
        // negative width is refused like an oversized one, and a size equal to the desktop is
        // still accepted.
        const char* profgame;
        const char* gameIni;
        int xs, ys;
    } cases[] = {
        {"xs=100000\r\nys=100000\r\n", "xs=800\r\nys=600\r\n", 800, 600},
        {"xs=2147483647\r\nys=2147483647\r\n", "xs=5000\r\nys=600\r\n", 1024, 768},
        {"xs=-640\r\nys=480\r\n", "xs=640\r\nys=480\r\n", 640, 480},
        {"xs=1024\r\nys=768\r\n", "xs=640\r\nys=480\r\n", 1024, 768},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.profgame);
        appResetForTest();
        iniFreeCache();
        dbgCloseLog();
        // Without this, the search at the end of the loop could find a line logged by the row
        // before.
        std::filesystem::remove(dir_.File("gerr.log"));
        AppHooks hooks;
        hooks.onFrame = CloseAtOnce;
        appSetHooks(hooks);
        WriteWholeFile(dir_.File("game.ini"),
            std::string("[main]\r\nname=Shell Real\r\npath=Shell Real\r\nx=10\r\ny=10\r\n") + c.gameIni);
        std::filesystem::create_directories(dir_.Path() / "save/Shell Real");
        WriteWholeFile(ProfGame(), std::string("[main]\r\n") + c.profgame);
        ASSERT_EQ(appMain(), 0);
        const std::string saved = ReadWholeFile(ProfGame());
        EXPECT_NE(saved.find("\r\nxs=" + std::to_string(c.xs) + "\r\n"), std::string::npos) << saved;
        EXPECT_NE(saved.find("\r\nys=" + std::to_string(c.ys) + "\r\n"), std::string::npos) << saved;
        dbgCloseLog();
        const std::string log = ReadWholeFile(dir_.File("gerr.log"));
        // An expected width of 1024 is ambiguous: the second row gets it from the desktop, the
        // last from profgame.ini. Looking for 1024 in the file's own text tells them apart, so
        // only the last row expects no log line.
        const bool refused = c.xs != 1024 || std::string(c.profgame).find("1024") == std::string::npos;
        EXPECT_EQ(log.find("profgame.ini: [main] xs, ys = ") != std::string::npos, refused) << log;
    }
}

TEST_F(ShellSettings, ShutdownWritesTheFiveKeysWhichLandInReverseOrder)
{
    WriteWholeFile(dir_.File("game.ini"),
        "[main]\r\nname=Shell Real\r\npath=Shell Real\r\nxs=640\r\nys=480\r\nx=30\r\ny=40\r\n");
    std::filesystem::create_directories(dir_.Path() / "save/Shell Real");
    WriteWholeFile(ProfGame(), "[main]\r\nxs=800\r\n");
    ASSERT_EQ(appMain(), 0);
    // A key already in the file is changed in place, and a new one goes directly under [main]. The
    // shell saves FullScreen, x, y, xs, ys in that order, so each new key lands above the one
    // before, while xs keeps its place at the bottom.
    EXPECT_EQ(ReadWholeFile(ProfGame()), "[main]\r\nys=480\r\ny=40\r\nx=30\r\nFullScreen=0\r\nxs=800\r\n");
}

TEST_F(ShellSettings, FirstRunCreatesProfgameAndTheNextRunReadsThePositionBack)
{
    WriteWholeFile(dir_.File("game.ini"),
        "[main]\r\nname=Shell Real\r\npath=Shell Real\r\nxs=640\r\nys=480\r\nx=-1\r\ny=-1\r\n");
    ASSERT_EQ(appMain(), 0);
    // Centred on the dummy driver's 1024 x 768 desktop.
    EXPECT_EQ(ReadWholeFile(ProfGame()), "[main]\r\nys=480\r\nxs=640\r\ny=144\r\nx=192\r\nFullScreen=0\r\n");

    appResetForTest();
    iniFreeCache();
    AppHooks hooks;
    hooks.onFrame = CloseAtOnce;
    appSetHooks(hooks);
    ASSERT_EQ(appMain(), 0);
    // The saved 192 = (1024 - 640) / 2 and 144 = (768 - 480) / 2 now win over the -1 in game.ini.
    // Since all five keys exist, they are rewritten in place and the text does not change.
    EXPECT_EQ(ReadWholeFile(ProfGame()), "[main]\r\nys=480\r\nxs=640\r\ny=144\r\nx=192\r\nFullScreen=0\r\n");
}

namespace {

int MoveThenClose()
{
    if (plat::Window* window = plat::GameWindow()) {
        window->Move(300, 200);
    }
    return 1;
}

} // namespace

// The position written back is the one the window had when it closed, unless it was full screen:
// then the windowed position read at start-up stays the player's.
TEST_F(ShellSettings, MovedWindowPositionIsWrittenBackOnlyWhenWindowed)
{
    struct {
        int fullScreen;
        int x, y;
    } cases[] = {{0, 300, 200}, {1, 30, 40}};
    for (const auto& c : cases) {
        appResetForTest();
        iniFreeCache();
        AppHooks hooks;
        hooks.onFrame = MoveThenClose;
        appSetHooks(hooks);
        WriteWholeFile(dir_.File("game.ini"),
            "[main]\r\nname=Shell Real\r\npath=Shell Real\r\nxs=320\r\nys=200\r\nx=30\r\ny=40\r\nFullScreen="
                + std::to_string(c.fullScreen) + "\r\n");
        // The file saved by the first case would otherwise win over this case's game.ini. On the
        // first pass there is nothing to remove, which is not an error.
        std::filesystem::remove(ProfGame());
        ASSERT_EQ(appMain(), 0);
        std::string saved = ReadWholeFile(ProfGame());
        SCOPED_TRACE(saved);
        EXPECT_NE(saved.find("\r\nx=" + std::to_string(c.x) + "\r\n"), std::string::npos);
        EXPECT_NE(saved.find("\r\ny=" + std::to_string(c.y) + "\r\n"), std::string::npos);
        EXPECT_NE(saved.find("\r\nFullScreen=" + std::to_string(c.fullScreen) + "\r\n"), std::string::npos);
        EXPECT_NE(saved.find("\r\nxs=320\r\n"), std::string::npos);
    }
}
