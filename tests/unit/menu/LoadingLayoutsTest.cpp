// The demo data's loading-screen layouts: the sections the two screens and the loading hint build
// their children from, the widget type of the logos and every picture they name. A missing section
// or a misspelt picture would only show as an empty place on the screen; windows that a screen
// shows together must not cover each other.

#include "core/ini/SectionList.h"
#include "core/ui/BoxLayout.h"
#include "engine/ini/Ini.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

using testing_support::ScopedCwd;
using testing_support::SourcePath;

namespace {

std::vector<std::string> Sections(const char* file)
{
    SectionList list;
    list.Load(file);
    std::vector<std::string> names;
    for (int i = 0; i < list.Count(); ++i) {
        names.emplace_back(list.Name(i));
    }
    return names;
}

struct Rect {
    int x0, y0, x1, y1;
};

Rect RectOf(const char* file, const char* section)
{
    const int x = iniGetInt(file, section, "x", 0), y = iniGetInt(file, section, "y", 0);
    return {x, y, x + iniGetInt(file, section, "xs", 0), y + iniGetInt(file, section, "ys", 0)};
}

Rect RectOf(const UIWnd& window)
{
    return {window.x, window.y, window.x + window.xs, window.y + window.ys};
}

bool Overlap(const Rect& a, const Rect& b)
{
    return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}

bool Has(const std::vector<std::string>& names, const char* name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

class LoadingLayouts : public testing::Test {
protected:
    void SetUp() override { iniFreeCache(); }
    void TearDown() override { iniFreeCache(); }

    // Run from the source folder: the layouts name their files from there.
    ScopedCwd cwd_{SourcePath("")};
};

TEST_F(LoadingLayouts, EachScreenHasTheChildrenItBuilds)
{
    struct Row {
        const char* file;
        std::vector<const char*> children;
        const char* logo; // the section of type "gameLogo"
    } rows[] = {
        {"data/menu/applicationLoading.ini", {"Bar", "Back"}, "Back"},
        {"data/menu/levelLoading.ini", {"LogoFrame", "Logo", "BarPad", "PressAnyKey", "Bar", "Back"}, "Logo"},
        {"data/menu/LoadingHints/hints.ini", {"Frame"}, nullptr},
        {"data/menu/loadingTasks.ini", {"Box"}, nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.file);
        ASSERT_TRUE(std::filesystem::exists(row.file));
        const std::vector<std::string> names = Sections(row.file);
        EXPECT_TRUE(Has(names, "Main"));
        for (const char* child : row.children) {
            EXPECT_TRUE(Has(names, child)) << child;
        }
        if (row.logo) {
            EXPECT_EQ(std::string(iniGetString(row.file, row.logo, "type", "")), "gameLogo");
        }
    }
}

// Levels 1 to 4 show hints 1, 4, 3 and 2 and later levels draw up to hintsMax, from 5 on while the
// level is at most hintsMax: every page up to it must exist and show something.
TEST_F(LoadingLayouts, EveryHintUpToTheMaximumHasAPageWithItsPicture)
{
    const int hintsMax = iniGetInt("data/menu/LoadingHints/hints.ini", "Main", "hintsMax", 0);
    EXPECT_GE(hintsMax, 5);
    for (int n = 1; n <= hintsMax; ++n) {
        const std::string page = "data/menu/LoadingHints/hint" + std::to_string(n) + ".ini";
        SCOPED_TRACE(page);
        SectionList sections;
        sections.Load(page.c_str());
        int shown = 0;
        for (int i = 0; i < sections.Count(); ++i) {
            shown += std::string(sections.Name(i)) != "Main" ? 1 : 0;
        }
        EXPECT_GE(shown, 2);
        const std::string picture = iniGetString(page.c_str(), "Picture", "ignore", "");
        EXPECT_EQ(picture, "data/menu/LoadingHints/hint" + std::to_string(n) + ".png");
    }
}

// Every sprite the layouts name is one the build generates.
TEST_F(LoadingLayouts, EveryPictureNamedIsInTheDemoData)
{
    std::vector<std::string> files = {
        "data/menu/applicationLoading.ini", "data/menu/levelLoading.ini", "data/menu/LoadingHints/hints.ini"};
    const int hintsMax = iniGetInt("data/menu/LoadingHints/hints.ini", "Main", "hintsMax", 0);
    for (int n = 1; n <= hintsMax; ++n) {
        files.push_back("data/menu/LoadingHints/hint" + std::to_string(n) + ".ini");
    }
    for (const std::string& file : files) {
        SectionList sections;
        sections.Load(file.c_str());
        ASSERT_GT(sections.Count(), 0) << file;
        for (int i = 0; i < sections.Count(); ++i) {
            for (const char* key : {"ignore", "normal"}) {
                const std::string picture = iniGetString(file.c_str(), sections.Name(i), key, "");
                if (!picture.empty()) {
                    EXPECT_TRUE(std::filesystem::exists(picture))
                        << file << " [" << sections.Name(i) << "] " << picture;
                }
            }
        }
    }
}

// The level-loading screen stacks a pad a task in its box: with the most tasks a level has, the pads
// stay on the screen and clear of the logo, the loading bar and the line under it.
TEST_F(LoadingLayouts, TheMostTaskPadsALevelHasStayClearOfTheLogoAndTheBar)
{
    int most = 0;
    for (int level = 1; level <= 30; ++level) {
        most = std::max(most,
            static_cast<int>(Sections(("data/maps/" + std::to_string(level) + "/task.ini").c_str()).size()));
    }
    ASSERT_GE(most, 7);
    const char* pads = "data/menu/loadingTasks.ini";
    const char* screen = "data/menu/levelLoading.ini";
    UIWnd owner; // the box only places the pads
    std::vector<UIWnd*> placed;
    for (int i = 0; i < most; ++i) {
        auto* pad = new UIWnd();
        pad->xs = static_cast<int16_t>(iniGetInt(pads, "Task", "xs", 0));
        pad->ys = static_cast<int16_t>(iniGetInt(pads, "Task", "ys", 0));
        owner.AddChild(pad);
        placed.push_back(pad);
    }
    Core::UIBoxLayout box;
    box.Load(pads, "Box");
    for (UIWnd* pad : placed) {
        box.AddChild(pad);
    }
    for (size_t i = 0; i < placed.size(); ++i) {
        SCOPED_TRACE("pad " + std::to_string(i + 1));
        const Rect pad = RectOf(*placed[i]);
        EXPECT_TRUE(pad.x0 >= 0 && pad.y0 >= 0 && pad.x1 <= 1024 && pad.y1 <= 768);
        for (const char* other : {"LogoFrame", "BarPad", "PressAnyKey"}) {
            EXPECT_FALSE(Overlap(pad, RectOf(screen, other))) << other;
        }
    }
}

// Comic 6's second text types while its first stays shown: they must not print over each other.
TEST_F(LoadingLayouts, TheTextsOfTheComicWithTwoPicturesStandApart)
{
    const Rect first = RectOf("data/menu/comics.ini", "Text6");
    const Rect second = RectOf("data/menu/comics.ini", "Text7");
    EXPECT_GT(first.y1 - first.y0, 0);
    EXPECT_FALSE(Overlap(first, second));
}

} // namespace
