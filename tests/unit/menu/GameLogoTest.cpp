/*
 * Checks how the logo widget builds itself from gameLogo.ini. The logo takes its place from the
 * screen's ini and its size from the Front sprite, and the Smoke and Clouds bands are then set to
 * the logo's width. Fake sprites give the sizes, and the files live in a temporary directory that
 * is the working directory during a test.
 */
#include "menu/GameLogo.h"

#include "core/ui/RollingSprite.h"
#include "core/ui/WindowBuilders.h"
#include "engine/ini/Ini.h"
#include "support/TempDir.h"
#include "support/UiFakes.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using testing_support::ReadWholeFile;
using testing_support::ScopedCwd;
using testing_support::SourcePath;
using testing_support::TempDir;
using testing_support::UiFakes;
using testing_support::WriteWholeFile;

namespace {

class GameLogoTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The tests write different text under the same relative names, so an ini cached by an
        // earlier test would be read in place of the new one.
        iniFreeCache();
        // The type gameLogo in screen.ini can be built only after it has been registered.
        Menu::RegisterGameLogoWidget();
        std::filesystem::create_directories(dir_.Path() / "data/menu");
        fakes_.AddSprite("front.png", 300, 120);
        fakes_.AddSprite("smoke.png", 64, 40);
        fakes_.AddSprite("clouds.png", 128, 30);
        // The size of 200 x 80 differs from the 300 x 120 of the Front sprite, so a test can tell
        // which of the two the logo took.
        WriteWholeFile("screen.ini", "[Logo]\ntype=gameLogo\nx=50\ny=20\nxs=200\nys=80\n");
    }
    void TearDown() override { iniFreeCache(); }

    std::unique_ptr<UIWnd> Logo() { return std::unique_ptr<UIWnd>(CreateTopWidget("screen.ini", "Logo")); }

    // The order of the members matters: the working directory is set from the temporary one, and
    // is put back before that is deleted.
    TempDir dir_;
    ScopedCwd cwd_{dir_.Path()};
    UiFakes fakes_;
};

const char kLogoIni[] = "[Front]\ntype=sprite\nx=5\ny=6\nignore=front.png\n"
                        "[Smoke]\ntype=rollingSprite\ny=-10\nignore=smoke.png\nperiod=1000\n"
                        "[Clouds]\ntype=rollingSprite\nx=2\nignore=clouds.png\nperiod=2000\n";

} // namespace

TEST_F(GameLogoTest, TakesFrontsSizeAndStretchesSmokeAndCloudsToIt)
{
    WriteWholeFile("data/menu/gameLogo.ini", kLogoIni);
    std::unique_ptr<UIWnd> logo = Logo();
    ASSERT_NE(dynamic_cast<Menu::UIGameLogo*>(logo.get()), nullptr);
    EXPECT_STREQ(logo->GetName(), "Logo");
    // The position stays that of screen.ini while both sizes come from Front.
    EXPECT_EQ((std::vector<int>{logo->x, logo->y, logo->xs, logo->ys}), (std::vector<int>{50, 20, 300, 120}));
    ASSERT_EQ(logo->GetChildCount(), 3);
    struct {
        const char* name;
        int x, y, xs, ys;
    } expected[] = {
        // First added, so drawn on top; placed from the logo's corner.
        {"Front", 55, 26, 300, 120},
        // Both bands span the logo; their heights stay those of their sprites.
        {"Smoke", 50, 10, 300, 40},
        {"Clouds", 52, 20, 300, 30},
    };
    for (int i = 0; i < 3; ++i) {
        const UIWnd* child = logo->GetChild(i);
        const auto& e = expected[i];
        EXPECT_STREQ(child->GetName(), e.name);
        EXPECT_EQ((std::vector<int>{child->x, child->y, child->xs, child->ys}),
            (std::vector<int>{e.x, e.y, e.xs, e.ys}))
            << e.name;
    }
    EXPECT_NE(dynamic_cast<const Core::UIRollingSprite*>(logo->GetChild(1)), nullptr);
    EXPECT_NE(dynamic_cast<const Core::UIRollingSprite*>(logo->GetChild(2)), nullptr);
}

// With no Front to measure, the logo falls back to the size in screen.ini, and the bands take that
// width: 200, not the 64 and 128 of their sprites.
TEST_F(GameLogoTest, WithoutFrontTheLogoKeepsItsOwnSize)
{
    WriteWholeFile("data/menu/gameLogo.ini",
        "[Smoke]\ntype=rollingSprite\nignore=smoke.png\n[Clouds]\ntype=rollingSprite\nignore=clouds.png\n");
    std::unique_ptr<UIWnd> logo = Logo();
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ((std::vector<int>{logo->xs, logo->ys}), (std::vector<int>{200, 80}));
    ASSERT_EQ(logo->GetChildCount(), 2);
    EXPECT_EQ(logo->GetChild(0)->xs, 200);
    EXPECT_EQ(logo->GetChild(1)->xs, 200);
}

TEST_F(GameLogoTest, DemoLogoFileBuildsAllThreeParts)
{
    // Copies the project's own logo file into the temporary directory. SourcePath is needed
    // because the working directory is no longer the source tree.
    WriteWholeFile("data/menu/gameLogo.ini", ReadWholeFile(SourcePath("data/menu/gameLogo.ini")));
    fakes_.AddSprite("data/menu/gameLogo_front.png", 480, 200);
    // The bands are wider than Front here, so fitting them to the logo narrows them from 512 to
    // 480, where the first test widens them.
    fakes_.AddSprite("data/menu/gameLogo_smoke.png", 512, 120);
    fakes_.AddSprite("data/menu/gameLogo_clouds.png", 512, 90);
    std::unique_ptr<UIWnd> logo = Logo();
    ASSERT_NE(logo, nullptr);
    ASSERT_EQ(logo->GetChildCount(), 3);
    EXPECT_EQ((std::vector<int>{logo->xs, logo->ys}), (std::vector<int>{480, 200}));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(logo->GetChild(i)->xs, 480) << logo->GetChild(i)->GetName();
    }
}
