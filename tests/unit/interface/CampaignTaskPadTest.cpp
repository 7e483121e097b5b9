#include "engine/font/GraphFont.h"
#include "engine/ini/Ini.h"
#include "engine/render/Sprite.h"
#include "engine/ui/TextStatic.h"
#include "engine/ui/TextWrap.h"
#include "game/LevelTask.h"
#include "game/LevelTaskKinds.h"
#include "game/LevelTaskList.h"
#include "gamedata/LifecycleState.h"
#include "gamedata/ResourceNames.h"
#include "gamedata/ResourceStore.h"
#include "interface/TaskPad.h"
#include "support/RenderHarness.h"
#include "support/TempDir.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <string>

using testing_support::RenderHarness;

namespace {

constexpr int kCampaignLevels = 30;

void IgnoreBox(const char*, const char*) { }

std::string Printable(const char16_t* text)
{
    std::string out;
    for (; *text; ++text) {
        out += *text < 0x80 ? static_cast<char>(*text) : '?';
    }
    return out;
}

// The width the colour text's wrap gives the whole text as one line: the font's width times the
// child's xFont, to the nearest pixel. The wrap starts a new line only once that passes the box.
int OneLineWidth(const UITextStatic& child)
{
    const int width = grGetTextWidthW(child.font, child.text);
    return static_cast<int>(std::nearbyint(static_cast<float>(width) * child.xFont));
}

// Counts the texts the pad shows into texts; false when one of them does not fit.
bool ExpectEveryTextOnOneLine(const UIWnd& pad, const std::string& where, int& texts)
{
    bool fit = true;
    for (int i = 0; i < pad.GetChildCount(); ++i) {
        const auto* child = dynamic_cast<const UITextStatic*>(pad.GetChild(i));
        if (!child || !child->text[0]) {
            continue;
        }
        ++texts;
        const std::string what = where + " " + child->GetName() + " \"" + Printable(child->text) + "\"";
        if (!child->font) {
            ADD_FAILURE() << what << ": no font";
            fit = false;
            continue;
        }
        const int width = OneLineWidth(*child);
        const int box = std::abs(child->xs);
        EXPECT_GT(width, 0) << what;
        if (std::u16string(child->text).find(u"<>") != std::u16string::npos) {
            ADD_FAILURE() << what << " breaks its line with \"<>\"";
            fit = false;
            continue;
        }
        if (width > box) {
            ADD_FAILURE() << what << " is " << width << " wide, its box " << box;
            fit = false;
            continue;
        }
        // The box's own wrap agrees.
        UITextLine lines[UI_WRAP_MAX_LINES];
        EXPECT_EQ(uiWrapText(child->font, child->text, box, child->xFont, lines, UI_WRAP_MAX_LINES), 1)
            << what;
    }
    return fit;
}

// The pad's counts as the level plays: every object, part and unit of stock one by one, so each
// amount the pad will show is checked, not only the first. Stops at the first step that does not fit.
void ExpectEveryStepOnOneLine(Task::cLevelTask& task, Task::UILevelTask& pad, const std::string& where)
{
    auto* collect = dynamic_cast<Task::cCollectResource*>(&task);
    const int steps = std::max({task.objectsMax, task.parts, collect ? collect->amount : 0});
    int texts = 0;
    for (int step = 1; step <= steps; ++step) {
        task.count = std::min(step, task.objectsMax);
        task.progressCount = std::min(step, task.parts);
        if (collect && step <= collect->amount) {
            Game::ResourceStore::Instance()->Add(collect->resource, 1, false, {});
        }
        pad.Refresh(&task);
        if (!ExpectEveryTextOnOneLine(pad, where + " at step " + std::to_string(step), texts)) {
            return;
        }
    }
}

struct PadLayout {
    const char* name;
    bool forLoadingScreen;
    // The level's panel refreshes its pads as the counts change; the loading screen shows them as built.
    bool refreshed;
};

void PrintTo(const PadLayout& layout, std::ostream* out)
{
    *out << layout.name;
}

class CampaignTaskPads : public ::testing::TestWithParam<PadLayout> { };

// A name wider than its box wraps onto a second line, and on a counted pad into the count below it.
TEST_P(CampaignTaskPads, EveryTaskShowsItsWordsOnOneLine)
{
    const PadLayout& layout = GetParam();
    // The layouts and translations name their files from the game folder.
    testing_support::DemoDataFolder folder;
    RenderHarness harness;
    grSetSpriteMessageBox(IgnoreBox);
    Game::GameDataReady = true;
    Game::ResourceNames::Create();

    int tasks = 0, texts = 0;
    for (int level = 1; level <= kCampaignLevels; ++level) {
        const std::string file = "data/maps/" + std::to_string(level) + "/task.ini";
        Game::LevelTaskList list;
        list.Load(file.c_str());
        EXPECT_GT(list.Count(), 0) << file;
        Game::ResourceStore::Create();
        for (int i = 0; i < list.Count(); ++i) {
            Task::cLevelTask* task = list.At(i);
            const std::string where = "level " + std::to_string(level) + " [" + task->name.c_str() + "]";
            std::unique_ptr<Task::UILevelTask> pad(Task::CreateTaskPad(task, layout.forLoadingScreen));
            if (!pad) {
                ADD_FAILURE() << where << ": no pad for type " << task->type.c_str();
                continue;
            }
            ++tasks;
            if (ExpectEveryTextOnOneLine(*pad, where, texts) && layout.refreshed) {
                ExpectEveryStepOnOneLine(*task, *pad, where);
            }
        }
        Game::ResourceStore::Destroy();
    }
    // Names, counts and amounts: more texts than pads, or the pads were built without their words.
    EXPECT_GT(texts, tasks);

    Game::ResourceNames::Destroy();
    Game::GameDataReady = false;
    grSetSpriteMessageBox(nullptr);
    iniFreeCache();
}

INSTANTIATE_TEST_SUITE_P(Campaign, CampaignTaskPads,
    ::testing::Values(PadLayout{"TaskList", false, true}, PadLayout{"LoadingScreen", true, false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
