/*
 * Checks the project's own layout files in the source tree: the pictures, fonts and texts they
 * name must exist, certain colours must be opaque, each listed building needs a picture and a
 * description, and the task pads of level 1 must fit the column drawn for them. The name check
 * scans the files line by line with Entries(), while the colour and building checks ask the
 * engine's ini functions for single values. The last test builds a real task panel from relative
 * file names, so it changes the working folder and clears the ini cache before and after.
 */
#include "engine/ini/Ini.h"
#include "game/LevelTaskList.h"
#include "gamedata/LifecycleState.h"
#include "gamedata/ResourceNames.h"
#include "interface/InterfaceReady.h"
#include "interface/TaskInterface.h"
#include "interface/TaskPad.h"
#include "support/TempDir.h"
#include "support/UiFakes.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <sstream>
#include <string>

using testing_support::ReadWholeFile;
using testing_support::SourcePath;

namespace {

// Every "key=value" line of an ini text, with its section.
struct Entry {
    // Raw text without trimming; section is empty for lines above the first header.
    std::string section, key, value;
};

std::vector<Entry> Entries(const std::string& text)
{
    std::vector<Entry> entries;
    std::istringstream in(text);
    std::string line, section;
    while (std::getline(in, line)) {
        // With Windows line ends a header would no longer end in ']' and each file name would
        // carry a stray character, so the check for existing files would fail.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (line.size() > 2 && line.front() == '[' && line.back() == ']') {
            section = line.substr(1, line.size() - 2);
            continue;
        }
        // Only the first '=' splits the line, so "a=b=c" gives key "a" and value "b=c". Lines
        // without one are skipped.
        const size_t eq = line.find('=');
        if (eq != std::string::npos) {
            entries.push_back({section, line.substr(0, eq), line.substr(eq + 1)});
        }
    }
    return entries;
}

std::set<std::string> TranslationKeys()
{
    std::set<std::string> keys;
    for (const Entry& e : Entries(ReadWholeFile(SourcePath("data/translation.ini")))) {
        // Only entries above the first section header count as texts. Keys keep their leading '#',
        // as the layouts write it too.
        if (e.section.empty()) {
            keys.insert(e.key);
        }
    }
    return keys;
}

class PanelData : public ::testing::TestWithParam<const char*> { };

// The demo layouts name only generated pictures and fonts and translated texts that exist; a
// misspelt name would leave a blank where the panel should be.
TEST_P(PanelData, NamesOnlyFilesAndTextsThatExist)
{
    const std::string text = ReadWholeFile(SourcePath(GetParam()));
    // An empty text would give the loop nothing to check.
    ASSERT_FALSE(text.empty()) << GetParam();
    const std::set<std::string> keys = TranslationKeys();
    // Keys whose value is taken as a file path from the source root. A new key that names a file
    // has to be added here, or its files go unchecked.
    const std::set<std::string> fileKeys
        = {"ignore", "normal", "active", "press", "font", "add", "left", "up", "center", "corner"};
    int files = 0;
    for (const Entry& e : Entries(text)) {
        if (fileKeys.count(e.key)) {
            ++files;
            EXPECT_TRUE(std::filesystem::exists(SourcePath(e.value))) << "[" << e.section << "] " << e.value;
        }
        // Only a name that starts with '#' is looked up; other names are not treated as keys.
        if (e.key == "name" && !e.value.empty() && e.value[0] == '#') {
            EXPECT_TRUE(keys.count(e.value)) << "[" << e.section << "] " << e.value;
        }
    }
    // Guards against passing without a single file checked, for example after the keys were
    // renamed.
    EXPECT_GT(files, 0);
}

// The prefix makes this suite Interface/PanelData, apart from the plain PanelData suite of the
// TEST cases below.
INSTANTIATE_TEST_SUITE_P(Interface, PanelData,
    ::testing::Values("data/interface/taskInterface.ini", "data/interface/task.ini",
        "data/interface/buildBuilding.ini", "data/menu/loadingTasks.ini", "data/interface/main.ini",
        "data/interface/resource.ini", "data/interface/gameTime.ini", "data/interface/message.ini"));

TEST(PanelData, CompletedColourIsOpaque)
{
    // Colour sections default their alpha to 0, which would make finished tasks' texts vanish.
    EXPECT_EQ(
        iniGetInt(SourcePath("data/interface/taskInterface.ini").c_str(), "TaskCompletedColor", "a", 0), 255);
}

TEST(PanelData, ClockColoursAreOpaque)
{
    const std::string ini = SourcePath("data/interface/gameTime.ini");
    for (const char* section : {"BonusTimeColor", "NormalTimeColor", "DarkTimeColor"}) {
        // The fallback is 0, so a missing alpha fails just like a transparent one.
        EXPECT_EQ(iniGetInt(ini.c_str(), section, "a", 0), 255) << section;
    }
}

TEST(PanelData, EveryBuildableKindHasItsPictureAndDescription)
{
    const std::string ini = SourcePath("data/interface/buildBuilding.ini");
    const std::set<std::string> keys = TranslationKeys();
    for (const char* kind : {"sawMill", "waterTower", "quarry", "beeGarden", "cottonFarm", "grainFarm",
             "cowFarm", "factory", "weavery", "goatFarm", "sheepFarm"}) {
        // For sawMill the sections are sawMillImg and sawMillDesc1. Here the picture only has to
        // be named; that the file exists is checked by NamesOnlyFilesAndTextsThatExist.
        const std::string img = std::string(kind) + "Img";
        const std::string desc = std::string(kind) + "Desc1";
        EXPECT_STRNE(iniGetString(ini.c_str(), img.c_str(), "ignore", ""), "") << kind;
        EXPECT_TRUE(keys.count(iniGetString(ini.c_str(), desc.c_str(), "name", ""))) << kind;
    }
}

// Shared edges count as inside: in an outer window at x 900 with width 124, an inner one at 910
// may be 114 wide, as both end at 1024, but not 115.
bool Inside(const UIWnd* inner, const UIWnd* outer)
{
    return inner->x >= outer->x && inner->y >= outer->y && inner->x + inner->xs <= outer->x + outer->xs
        && inner->y + inner->ys <= outer->y + outer->ys;
}

// The interface places the panel from its main layout before the panel's own file: the table
// then moves with that position, so the demo's pads must still land on the column backgrounds.
TEST(PanelData, DemoLevelPadsLieOnTheirColumnsAtTheInterfacePosition)
{
    testing_support::ScopedCwd cwd(SourcePath(""));
    // Read by relative name: what other tests cached under these names is not the demo's.
    iniFreeCache();
    testing_support::UiFakes fakes;
    // The flags, the resource names and the level's task list are set up by hand, all before the
    // panel is made.
    Game::GameDataReady = true;
    Game::ResourceNames::Create();
    Game::LevelTaskList list;
    list.Load("data/maps/1/task.ini");
    ASSERT_GT(list.Count(), 0);
    Game::LevelTasks = &list;
    Interface::IsReady = true;
    {
        // The inner block destroys the panel before the globals below are cleared.
        Interface::UITaskInterface panel;
        // The qualified call bypasses the panel's own Load and takes only the window's part from
        // the main layout, in the same order as the root.
        panel.UIWnd::Load("data/interface/main.ini", "TaskInterface");
        panel.Load("data/interface/taskInterface.ini", "TaskInterface");
        panel.CreatePads();
        panel.Update(25);
        // One pad for each task. The list is known not to be empty, so the loop below really
        // checks something.
        ASSERT_EQ(panel.PadCount(), list.Count());
        EXPECT_EQ(panel.x + panel.xs, 1024);
        UIWnd* column = panel.FindChild("Pad");
        ASSERT_NE(column, nullptr);
        for (int i = 0; i < panel.PadCount(); ++i) {
            EXPECT_TRUE(Inside(panel.Pad(i), column))
                << i << " at " << panel.Pad(i)->x << ", " << panel.Pad(i)->y;
        }
        UIWnd* head = panel.FindChild("PadHead");
        ASSERT_NE(head, nullptr);
        // Header and column share one pixel column: with the column at x 920, a header at 900 must
        // be 21 wide.
        EXPECT_EQ(head->x + head->xs - 1, column->x) << "the header closes the column on the left";
    }
    // The list is local, so the global must let go of it. The cache is emptied as well, or later
    // tests would read the demo's values under the same relative names.
    Game::LevelTasks = nullptr;
    Interface::IsReady = false;
    Game::GameDataReady = false;
    Game::ResourceNames::Destroy();
    iniFreeCache();
}

} // namespace
