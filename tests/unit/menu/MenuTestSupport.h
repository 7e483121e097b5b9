#pragma once

#include "core/ui/ScreenHooks.h"
#include "engine/ini/Ini.h"
#include "engine/profile/Profile.h"
#include "engine/sound/Sound.h"
#include "engine/ui/Wnd.h"
#include "menu/PlayerList.h"
#include "menu/ScreenFlow.h"
#include "support/TempDir.h"
#include "support/UiFakes.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace menu_test {

// A working folder with its own save folder and a root window, the toolkit's sprites, font and
// sounds faked; the menus' ini files are written by each test.
class MenuFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        cwd_ = std::make_unique<testing_support::ScopedCwd>(work_.Path());
        setenv("GAME_SAVE_ROOT", save_.Path().c_str(), 1);
        testing_support::WriteWholeFile(work_.File("game.ini"), "[main]\r\nname=Menu Test\r\n");
        std::filesystem::create_directories(work_.Path() / "data" / "menu");
        iniFreeCache();
        profInit();
        sndInitHeadless(false);
        Players() = PlayerList();
        RootWindow = new UIWnd();
    }
    void TearDown() override
    {
        // A dialog closed by the test may have asked for a switch that no frame ran: it runs
        // now, as the next frame or the shutdown would run it, while its root is still there.
        RunQueuedFlow();
        delete RootWindow;
        RootWindow = nullptr;
        uiDeletePending();
        Players() = PlayerList();
        sndDone();
        iniFreeCache();
        cwd_.reset();
    }
    void WriteData(const std::string& relative, const std::string& text)
    {
        testing_support::WriteWholeFile(work_.File(relative), text);
    }
    std::string SaveFile(const char* name) { return (save_.Path() / "Menu Test" / name).string(); }
    // Runs a window for ms in game steps of 25 ms.
    static void Run(UIWnd* window, int ms)
    {
        for (int t = 0; t < ms; t += 25) {
            UIWndPass pass;
            window->Update(25);
        }
    }

    testing_support::TempDir work_;
    testing_support::TempDir save_;
    std::unique_ptr<testing_support::ScopedCwd> cwd_;
    testing_support::UiFakes fakes_;
};

// Stands in for the window that opened a dialog: hears what the dialog reports.
class Opener : public UIWnd {
public:
    int OnCommand(UIWnd* source) override
    {
        heard.push_back(source ? source->GetName() : "");
        return 1;
    }
    std::vector<std::string> heard;
};

// A button of a section: a sprite window that reacts.
inline std::string Button(const char* name, int x = 0, int y = 0)
{
    return "[" + std::string(name) + "]\ntype=sprite\nstage=1\nx=" + std::to_string(x)
        + "\ny=" + std::to_string(y) + "\nxs=100\nys=40\n";
}

} // namespace menu_test
