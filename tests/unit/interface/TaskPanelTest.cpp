/*
 * Tests the task panel and its pads with fake sprites and small ini files in a temporary folder.
 * Fixture writes the files and publishes a task list through Game::LevelTasks, and Add fills that
 * list from task.ini. The panel tests call Load, CreatePads and Update, then read back where
 * columns, header and pads ended up. The pad tests do without a panel: they make a pad with
 * CreateTaskPad, change its task and call Refresh. Panels and pads are declared after the fixture,
 * so they are destroyed before the globals it set up.
 */
#include "core/events/EventIds.h"
#include "core/events/EventRecord.h"
#include "core/ui/BoxLayout.h"
#include "core/util/NameKey.h"
#include "engine/ini/Ini.h"
#include "game/LevelTask.h"
#include "game/LevelTaskKinds.h"
#include "game/LevelTaskList.h"
#include "gamedata/ResourceNames.h"
#include "gamedata/ResourceStore.h"
#include "interface/InterfaceReady.h"
#include "interface/LoadingTaskPads.h"
#include "interface/TaskInterface.h"
#include "interface/TaskPad.h"
#include "support/TempDir.h"
#include "support/UiFakes.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using testing_support::ScopedCwd;
using testing_support::TempDir;
using testing_support::UiFakes;
using testing_support::WriteWholeFile;

namespace {

// Column backgrounds 100 wide at the right edge, a header 30 wide, a table of right-to-left
// columns 99 apart (one column width less the shared pixel).
std::string PanelLayout(const char* rowsLine)
{
    // rowsLine lands in [Table] because it is joined on before the [Pad] header; an empty string
    // leaves the key out. The column background ends at 924 + 100 = 1024, the right edge the panel
    // is measured against.
    return std::string("[TaskInterface]\n[Table]\ntype=table\nlayout=2\nstepX=99\nstepY=40\nx=30\ny=60\n")
        + rowsLine
        + "[Pad]\ntype=sprite\nx=924\ny=50\nxs=100\nys=200\n"
          "[PadHead]\ntype=sprite\nx=0\ny=50\nxs=30\nys=200\n"
          "[TaskCompletedColor]\nr=10\ng=200\nb=30\na=255\n";
}

// Children sit at fixed offsets inside the pad so their moved positions show the pad's.
constexpr const char* kPadLayout = "[Task]\nxs=90\nys=40\n"
                                   "[DotRed]\ntype=sprite\nignore=dot.tga\nx=2\ny=14\nxs=10\nys=10\n"
                                   "[DotGreen]\ntype=sprite\nx=2\ny=14\nxs=10\nys=12\n"
                                   "[DotEmpty]\ntype=sprite\nx=2\ny=14\nxs=10\nys=10\n"
                                   "[Parts]\ntype=colorText\nx=60\ny=20\nxs=30\nys=10\n"
                                   "[CollectResource]\ntype=sprite\nx=14\ny=3\nxs=30\nys=30\n"
                                   "[Wood]\ntype=sprite\nx=46\ny=3\nxs=20\nys=20\n"
                                   "[ResourceValue]\ntype=colorText\nx=70\ny=5\nxs=20\nys=10\n"
                                   "[RepairObject]\ntype=sprite\nx=14\ny=3\nxs=30\nys=30\n"
                                   "[RepairObjectNames]\ntype=colorText\nx=46\ny=2\nxs=40\nys=10\n"
                                   "[RepairObjectAmount]\ntype=colorText\nx=46\ny=20\nxs=40\nys=10\n"
                                   "[RepairObjectName]\ntype=colorText\nx=46\ny=10\nxs=40\nys=10\n"
                                   "[Build]\ntype=sprite\nx=14\ny=3\nxs=30\nys=30\n"
                                   "[BuildName]\ntype=colorText\nx=46\ny=2\nxs=40\nys=10\n"
                                   "[BuildAmount]\ntype=text\nx=46\ny=20\nxs=40\nys=10\n"
                                   "[Burn]\ntype=sprite\nx=14\ny=3\nxs=30\nys=30\n"
                                   "[BurnValue]\ntype=colorText\nx=46\ny=10\nxs=40\nys=10\n"
                                   "[BuildShip]\ntype=sprite\nx=14\ny=3\nxs=30\nys=30\n";

struct Fixture {
    TempDir dir;
    // Built from dir's path, so it must stay declared after dir. The files written below are named
    // relative to this folder.
    ScopedCwd cwd{dir.Path()};
    UiFakes fakes;
    Game::LevelTaskList list;

    explicit Fixture(
        const char* rowsLine = "rows=4\n", const std::string& tasks = "", const std::string& translation = "")
    {
        fakes.AddSprite("dot.tga", 10, 10);
        WriteWholeFile("data/interface/taskInterface.ini", PanelLayout(rowsLine));
        WriteWholeFile("data/interface/task.ini", kPadLayout);
        WriteWholeFile("data/translation.ini", translation);
        WriteWholeFile("task.ini", tasks);
        // The ini files have the same relative names in each test, so contents cached by an
        // earlier one could be read in place of those just written.
        iniFreeCache();
        Game::ResourceNames::Create();
        // Tasks are found through this pointer, and no pads are built while IsReady is false, so
        // both are set before a test calls CreatePads.
        Game::LevelTasks = &list;
        Interface::IsReady = true;
    }
    ~Fixture()
    {
        // The pointer is cleared before list, a member, is destroyed. The store is destroyed for
        // every test, although only the collect test creates one.
        Game::LevelTasks = nullptr;
        Interface::IsReady = false;
        Game::ResourceStore::Destroy();
        Game::ResourceNames::Destroy();
        // The files keep their names in other folders: the demo data's own panel, for one.
        iniFreeCache();
    }

    Task::cLevelTask* Add(const char* section)
    {
        // A section that gives no task fails the test, stays out of the list and returns null.
        // Otherwise the task goes into the list, and tests use the returned pointer to change it
        // without deleting it.
        Task::cLevelTask* task = Task::cLevelTask::Create("task.ini", section);
        EXPECT_NE(task, nullptr) << section;
        if (task) {
            list.Append(task);
        }
        return task;
    }
};

// Five repair tasks of one object, the third hidden until it appears.
std::string RepairTasks(int count, int hiddenIndex)
{
    // The tests pass the section names T0, T1 and so on to Add. A hiddenIndex of -1 matches no
    // task, so none is hidden.
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += "[T" + std::to_string(i) + "]\ntype=repair\nobjectsMax=1\norder=" + std::to_string(i) + "\n";
        if (i == hiddenIndex) {
            text += "isHidden=1\n";
        }
    }
    return text;
}

UIWnd* Column(Interface::UITaskInterface& panel, int index)
{
    // All column backgrounds are named Pad, so child order tells them apart, index 0 being the
    // rightmost. seen goes up on a matching name alone, since && skips it otherwise. Past the last
    // column the result is null, which ends the loop in ColumnCount.
    int seen = 0;
    for (int i = 0; i < panel.GetChildCount(); ++i) {
        UIWnd* child = panel.GetChild(i);
        if (std::string(child->GetName()) == "Pad" && seen++ == index) {
            return child;
        }
    }
    return nullptr;
}

std::pair<int, int> PadAt(Interface::UITaskInterface& panel, int index)
{
    return {panel.Pad(index)->x, panel.Pad(index)->y};
}

int ColumnCount(Interface::UITaskInterface& panel)
{
    int n = 0;
    while (Column(panel, n)) {
        ++n;
    }
    return n;
}

// ---- the panel's columns ------------------------------------------------------------------------

TEST(TaskPanel, FourRowsFiveTasksOneHiddenThenTheHiddenOneAppears)
{
    Fixture f("rows=4\n", RepairTasks(5, 2));
    for (int i = 0; i < 5; ++i) {
        f.Add(("T" + std::to_string(i)).c_str());
    }
    Interface::UITaskInterface panel;
    panel.Load("data/interface/taskInterface.ini", "TaskInterface");
    panel.CreatePads();

    // Backgrounds are made for all five tasks, the hidden one included, and at four rows each that
    // takes two. The four visible tasks fit into one, so the second column waits hidden.
    ASSERT_EQ(panel.PadCount(), 5);
    ASSERT_EQ(ColumnCount(panel), 2);
    UIWnd* first = Column(panel, 0);
    UIWnd* second = Column(panel, 1);
    EXPECT_EQ(first->x, 924);
    EXPECT_FALSE(first->IsHidden());
    EXPECT_EQ(second->x, 924 - 99);
    EXPECT_TRUE(second->IsHidden());
    UIWnd* head = panel.FindChild("PadHead");
    ASSERT_NE(head, nullptr);
    // The header sits left of the shown columns and shares one pixel with them: 924 - 30 + 1 =
    // 895.
    EXPECT_EQ(head->x, 924 - 30 + 1);
    EXPECT_FALSE(head->IsHidden());
    // Header 30 + two columns of 99 + the closing pixel, flush with the right edge.
    EXPECT_EQ(panel.xs, 30 + 2 * 99 + 1);
    EXPECT_EQ(panel.x, 1024 - 229);
    EXPECT_EQ(panel.ShownColumns(), 1);
    EXPECT_TRUE(panel.Pad(2)->IsHidden());

    // The table starts at the panel's position plus its own; five pads make two columns, the
    // right one first. The hidden pad leaves no gap.
    panel.Update(25);
    // Panel x 795 plus the table's own 30 puts the left column at 825, and one step of 99 puts the
    // right one at 924.
    const int right = 795 + 30 + 99;
    std::vector<std::pair<int, int>> expected
        = {{right, 60}, {right, 100}, {0, 0}, {right, 140}, {right, 180}};
    // Entry 2 of expected is a filler, as that pad is hidden and its position is not compared.
    for (int i : {0, 1, 3, 4}) {
        EXPECT_EQ(PadAt(panel, i), expected[i]) << i;
    }

    // Appear changes the task, the event makes the panel show the second column and move the
    // header from 895 to 796, and the Update further down places the pads again.
    f.list.At(2)->Appear();
    panel.OnEvent(Game::EventRecord(Game::EV_TASK_APPEARED));
    EXPECT_FALSE(second->IsHidden());
    EXPECT_EQ(head->x, 895 + 1 - 100) << "moved left by one column width less one pixel";
    EXPECT_EQ(panel.ShownColumns(), 2);

    panel.Update(25);
    EXPECT_FALSE(panel.Pad(2)->IsHidden());
    // T2 takes the third row and pushes T3 to the fourth, so T4 moves to the top of the left
    // column at 825.
    expected = {{right, 60}, {right, 100}, {right, 140}, {right, 180}, {right - 99, 60}};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(PadAt(panel, i), expected[i]) << i;
    }

    // A second appearance needs no more columns.
    panel.OnEvent(Game::EventRecord(Game::EV_TASK_APPEARED));
    EXPECT_EQ(panel.ShownColumns(), 2);
}

// shownColumns decides the header's place, totalColumns the panel's width. No task is hidden in
// these cases, so the two numbers agree.
struct ColumnCase {
    const char* name;
    const char* rowsLine;
    int tasks;
    int shownColumns;
    int totalColumns;
    bool headHidden;
};

class TaskPanelColumns : public ::testing::TestWithParam<ColumnCase> { };

TEST_P(TaskPanelColumns, WidthAndHeader)
{
    const ColumnCase& c = GetParam();
    Fixture f(c.rowsLine, RepairTasks(c.tasks, -1));
    for (int i = 0; i < c.tasks; ++i) {
        f.Add(("T" + std::to_string(i)).c_str());
    }
    Interface::UITaskInterface panel;
    panel.Load("data/interface/taskInterface.ini", "TaskInterface");
    panel.CreatePads();
    EXPECT_EQ(ColumnCount(panel), c.totalColumns);
    EXPECT_EQ(panel.ShownColumns(), c.shownColumns);
    EXPECT_EQ(panel.xs, 30 + c.totalColumns * 99 + 1);
    EXPECT_EQ(panel.x, 1024 - panel.xs);
    ASSERT_NE(panel.FindChild("PadHead"), nullptr);
    EXPECT_EQ(panel.FindChild("PadHead")->IsHidden(), c.headHidden);
    // Two shown columns give 924 - 99 - 30 + 1 = 796. With three the place is still worked out, as
    // 697, although the header is hidden.
    EXPECT_EQ(panel.FindChild("PadHead")->x, 924 - (c.shownColumns - 1) * 99 - 30 + 1);
}

// A third shown column hides the header, whether a ninth task opens it or each pad has a column to
// itself.
INSTANTIATE_TEST_SUITE_P(Panel, TaskPanelColumns,
    ::testing::Values(ColumnCase{"EightTasksTwoColumns", "rows=4\n", 8, 2, 2, false},
        ColumnCase{"NineTasksThreeColumnsHideTheHeader", "rows=4\n", 9, 3, 3, true},
        // A table without rows would divide by zero: one pad per column instead.
        ColumnCase{"NoRowsKeyOnePadPerColumn", "", 2, 2, 2, false},
        ColumnCase{"ZeroRowsOnePadPerColumn", "rows=0\n", 3, 3, 3, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TaskPanel, NothingIsBuiltWhileTheInterfaceIsNotReady)
{
    Fixture f("rows=4\n", RepairTasks(2, -1));
    f.Add("T0");
    f.Add("T1");
    // The fixture had set this to true. Two tasks are in the list, so it is the flag and not a
    // lack of tasks that stops CreatePads.
    Interface::IsReady = false;
    Interface::UITaskInterface panel;
    panel.Load("data/interface/taskInterface.ini", "TaskInterface");
    panel.CreatePads();
    EXPECT_EQ(panel.PadCount(), 0);
    EXPECT_EQ(panel.GetChildCount(), 0);
}

TEST(TaskPanel, ClearDeletesEveryChild)
{
    Fixture f("rows=4\n", RepairTasks(3, -1));
    for (int i = 0; i < 3; ++i) {
        f.Add(("T" + std::to_string(i)).c_str());
    }
    Interface::UITaskInterface panel;
    panel.Load("data/interface/taskInterface.ini", "TaskInterface");
    panel.CreatePads();
    ASSERT_GT(panel.GetChildCount(), 3);
    // Clear removes the column background and the header along with the pads. CreatePads can run
    // again after it without another Load.
    panel.Clear();
    EXPECT_EQ(panel.GetChildCount(), 0);
    EXPECT_EQ(panel.PadCount(), 0);
    // A new level builds its pads again on the emptied panel.
    panel.CreatePads();
    EXPECT_EQ(panel.PadCount(), 3);
}

// ---- the flight anchor --------------------------------------------------------------------------

TEST(TaskPanel, TaskAnchorOfAKnownTaskAndFailureForAnUnknownOne)
{
    Fixture f("rows=4\n", RepairTasks(1, -1));
    f.Add("T0");
    Interface::UITaskInterface panel;
    panel.Load("data/interface/taskInterface.ini", "TaskInterface");
    panel.CreatePads();
    // Update moves the pad to its table place. One column makes the panel 130 wide, so its x is
    // 894 and the pad lands at 924, 60. The anchor is then measured from there: the dot at 926, 80
    // and the icon at 938, 63.
    panel.Update(25);
    Task::UILevelTask* pad = panel.Pad(0);
    ASSERT_NE(pad, nullptr);

    IntPoint dot{-5, -5}, icon{-5, -5}, size{-5, -5};
    ASSERT_TRUE(panel.GetTaskAnchor(MakeNameKey("T0", 2), dot, icon, size));
    // DotGreen (height 12) at the pad's corner plus (2, 14); RepairObject at plus (14, 3).
    EXPECT_EQ(dot, (IntPoint{pad->x + 2, pad->y + 14 + 6}));
    EXPECT_EQ(icon, (IntPoint{pad->x + 14, pad->y + 3}));
    // The size is the pad's 90 by 40 with 20 taken off the width.
    EXPECT_EQ(size, (IntPoint{90 - 20, 40}));

    IntPoint untouched{-5, -5};
    // For an unknown key the return value tells the caller, and the size passed in must keep its
    // contents.
    EXPECT_FALSE(panel.GetTaskAnchor(MakeNameKey("Other", 5), dot, icon, untouched));
    EXPECT_EQ(untouched, (IntPoint{-5, -5}));
}

// ---- pads ---------------------------------------------------------------------------------------

TEST(TaskPad, RepairOfSeveralObjectsCountsDownAndHidesTheAmount)
{
    Fixture f("rows=4\n", "[Fix]\ntype=repair\nobjectsMax=3\nobjectsName=#OBJ_BRIDGE\n",
        "#OBJ_BRIDGE=bridges\n#OBJ_BRIDGE_CASE=Bridges!\n");
    Task::cLevelTask* task = f.Add("Fix");
    // false picks the panel's layout, data/interface/task.ini. The caller owns the pad, hence the
    // unique_ptr, while the task stays with the list.
    std::unique_ptr<Task::UILevelTask> pad(Task::CreateTaskPad(task, false));
    ASSERT_NE(pad, nullptr);
    EXPECT_STREQ(pad->GetName(), "repair");
    ASSERT_NE(pad->FindChild("RepairObjectNames"), nullptr);
    EXPECT_EQ(std::u16string(pad->FindChild("RepairObjectNames")->text), u"bridges")
        << "several objects use the plain text";
    EXPECT_EQ(pad->FindChild("RepairObjectName"), nullptr);
    UIWnd* amount = pad->FindChild("RepairObjectAmount");
    ASSERT_NE(amount, nullptr);
    EXPECT_EQ(std::u16string(amount->text), u"3");

    // The pad shows objectsMax less count, here 3 - 1 = 2, and takes it up on Refresh. At 3 - 3
    // nothing is left and the text is hidden.
    task->count = 1;
    pad->Refresh(task);
    EXPECT_EQ(std::u16string(amount->text), u"2");
    EXPECT_FALSE(amount->IsHidden());
    task->count = 3;
    pad->Refresh(task);
    EXPECT_TRUE(amount->IsHidden());
}

TEST(TaskPad, RepairOfOneObjectShowsTheCaseTranslationAndNoAmount)
{
    Fixture f("rows=4\n", "[Fix]\ntype=repair\nobjectsMax=1\nobjectsName=#OBJ_BRIDGE\n",
        "#OBJ_BRIDGE=bridge\n#OBJ_BRIDGE_CASE=the bridge\n");
    Task::cLevelTask* task = f.Add("Fix");
    std::unique_ptr<Task::UILevelTask> pad(Task::CreateTaskPad(task, false));
    ASSERT_NE(pad, nullptr);
    // One object uses a different child, RepairObjectName, filled from the key with _CASE added.
    // The two children for several objects are not created.
    EXPECT_EQ(pad->FindChild("RepairObjectAmount"), nullptr);
    EXPECT_EQ(pad->FindChild("RepairObjectNames"), nullptr);
    ASSERT_NE(pad->FindChild("RepairObjectName"), nullptr);
    EXPECT_EQ(std::u16string(pad->FindChild("RepairObjectName")->text), u"the bridge");
}

TEST(TaskPad, AnOverLongObjectNameSkipsTheCaseLookup)
{
    // 96 characters: with "_CASE" the key would not fit, and cut to 99 it would read this decoy.
    const std::string key = "#" + std::string(95, 'K');
    Fixture f("rows=4\n", "[Fix]\ntype=repair\nobjectsMax=1\nobjectsName=" + key + "\n",
        key + "=plain\n" + key + "_CA=decoy\n");
    Task::cLevelTask* task = f.Add("Fix");
    // A name already cut short when the task was read would miss the case under test, so its
    // length is checked first.
    ASSERT_EQ(task->objectsName.Length(), 96);
    std::unique_ptr<Task::UILevelTask> pad(Task::CreateTaskPad(task, false));
    ASSERT_NE(pad->FindChild("RepairObjectName"), nullptr);
    EXPECT_EQ(std::u16string(pad->FindChild("RepairObjectName")->text), u"plain");
}

TEST(TaskPad, CollectShowsTheShortfallAndEmptiesItWhileTheStockCovers)
{
    Fixture f("rows=4\n", "[Wood]\ntype=collectResource\nresource=Wood\nresourceValue=15\n");
    Task::cLevelTask* task = f.Add("Wood");
    std::unique_ptr<Task::UILevelTask> pad(Task::CreateTaskPad(task, false));
    ASSERT_NE(pad, nullptr);
    ASSERT_NE(pad->FindChild("CollectResource"), nullptr);
    ASSERT_NE(pad->FindChild("Wood"), nullptr) << "the resource's own section";
    UIWnd* value = pad->FindChild("ResourceValue");
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(std::u16string(value->text), u"15");

    // Up to here there was no store and the pad showed the full 15. A stock of 4 leaves 11
    // missing, 4 + 11 covers the 15 and empties the text, and spending 3 leaves 12, so 3 are asked
    // for again.
    Game::ResourceStore::Create();
    Game::ResourceStore::Instance()->Add(Game::RES_WOOD, 4, false, {});
    pad->Refresh(task);
    EXPECT_EQ(std::u16string(value->text), u"11");
    Game::ResourceStore::Instance()->Add(Game::RES_WOOD, 11, false, {});
    pad->Refresh(task);
    EXPECT_EQ(std::u16string(value->text), u"");
    Game::ResourceStore::Instance()->Spend(Game::RES_WOOD, 3);
    pad->Refresh(task);
    EXPECT_EQ(std::u16string(value->text), u"3");
}

TEST(TaskPad, ShipPartsShowMadeOfAllTwentyPixelsLeft)
{
    Fixture f("rows=4\n", "[Ship]\ntype=ship\nparts=3\n");
    Task::cLevelTask* task = f.Add("Ship");
    std::unique_ptr<Task::UILevelTask> pad(Task::CreateTaskPad(task, false));
    ASSERT_NE(pad, nullptr);
    UIWnd* parts = pad->FindChild("Parts");
    ASSERT_NE(parts, nullptr);
    // The layout puts Parts at x 60; the ship's pad moves it 20 to the left and keeps its y.
    EXPECT_EQ(parts->x, 60 - 20);
    EXPECT_EQ(parts->y, 20);
    task->PostProgress({});
    pad->Refresh(task);
    EXPECT_EQ(std::u16string(parts->text), u"1/3");
}

TEST(TaskPad, DotsFollowTheDoneFlagAndTheTintIsAppliedOnce)
{
    Fixture f("rows=4\n", "[Build]\ntype=build\nbuilding=sawMill\nobjectsMax=1\n");
    Task::cLevelTask* task = f.Add("Build");
    std::unique_ptr<Task::UILevelTask> pad(Task::CreateTaskPad(task, false));
    ASSERT_NE(pad, nullptr);
    UIWnd* red = pad->FindChild("DotRed");
    UIWnd* green = pad->FindChild("DotGreen");
    UIWnd* name = pad->FindChild("BuildName");
    UIWnd* amount = pad->FindChild("BuildAmount");
    ASSERT_TRUE(red && green && name && amount);
    EXPECT_FALSE(red->IsHidden());
    EXPECT_TRUE(green->IsHidden());

    pad->Refresh(task);
    EXPECT_FALSE(red->IsHidden());
    EXPECT_TRUE(green->IsHidden());
    EXPECT_FALSE(pad->recoloured);

    task->done = 1;
    pad->Refresh(task);
    EXPECT_TRUE(red->IsHidden());
    EXPECT_FALSE(green->IsHidden());
    // 0xFF0AC81E is alpha 255, red 10, green 200 and blue 30, the values of [TaskCompletedColor].
    // BuildName is a colorText and takes them; BuildAmount is a plain text and the dot a sprite,
    // so both stay white.
    EXPECT_EQ(name->color.Argb(), 0xFF0AC81Eu) << "colour texts take the completed colour";
    EXPECT_EQ(amount->color.Argb(), 0xFFFFFFFFu) << "a plain text keeps its colour";
    EXPECT_EQ(red->color.Argb(), 0xFFFFFFFFu);

    // Once tinted the pad is left alone, even when another colour was set meanwhile.
    name->SetColor(PackedColor::FromArgb(0xFF123456u));
    pad->Refresh(task);
    EXPECT_EQ(name->color.Argb(), 0xFF123456u);
}

TEST(TaskPad, HiddenTaskGivesAHiddenPadThatShowsOnceTheTaskAppears)
{
    Fixture f("rows=4\n", "[Fire]\ntype=fire\nobjectsMax=4\nisHidden=1\n");
    Task::cLevelTask* task = f.Add("Fire");
    std::unique_ptr<Task::UILevelTask> pad(Task::CreateTaskPad(task, false));
    ASSERT_NE(pad, nullptr);
    EXPECT_TRUE(pad->IsHidden());
    f.fakes.spriteDraws.clear();
    pad->Draw();
    EXPECT_TRUE(f.fakes.spriteDraws.empty() && f.fakes.textDraws.empty()) << "a hidden pad draws nothing";
    task->Appear();
    task->count = 1;
    pad->Refresh(task);
    EXPECT_FALSE(pad->IsHidden());
    // DotRed is the one section of the pad layout that names an image, so a visible pad gives a
    // single sprite draw. With count 1 of 4, BurnValue reads 3.
    pad->Draw();
    EXPECT_EQ(f.fakes.spriteDraws.size(), 1u) << "the red dot";
    ASSERT_NE(pad->FindChild("BurnValue"), nullptr);
    EXPECT_EQ(std::u16string(pad->FindChild("BurnValue")->text), u"3");
}

TEST(TaskPad, FactoryKnowsTheNineKeywordsWithoutCase)
{
    Fixture f("rows=4\n",
        "[A]\ntype=COLLECTRESOURCE\nresource=Wood\n[B]\ntype=Repair\n[C]\ntype=build\n[D]\ntype=pick\n"
        "[E]\ntype=fire\n[F]\ntype=baloon\n[G]\ntype=sledge\n[H]\ntype=warmPersons\n[I]\ntype=ship\n");
    const char* expected[]
        = {"collectResource", "repair", "build", "pick", "fire", "baloon", "sledge", "warmPersons", "ship"};
    // Paired by position with expected: section A says COLLECTRESOURCE and its pad must be named
    // collectResource, so the name has the factory's spelling and not the file's.
    const char* sections[] = {"A", "B", "C", "D", "E", "F", "G", "H", "I"};
    for (int i = 0; i < 9; ++i) {
        Task::cLevelTask* task = f.Add(sections[i]);
        std::unique_ptr<Task::UILevelTask> pad(Task::CreateTaskPad(task, false));
        ASSERT_NE(pad, nullptr) << sections[i];
        EXPECT_STREQ(pad->GetName(), expected[i]);
        EXPECT_EQ(pad->taskKey, task->nameKey);
    }
    EXPECT_EQ(Task::CreateTaskPad(nullptr, false), nullptr);
}

TEST(TaskPad, AMissingLayoutFileLeavesAnEmptyPad)
{
    Fixture f("rows=4\n", "[Fix]\ntype=repair\nobjectsMax=2\n");
    Task::cLevelTask* task = f.Add("Fix");
    // The loading screen's layout is not part of this fixture.
    std::unique_ptr<Task::UILevelTask> pad(Task::CreateTaskPad(task, true));
    // Even without its file the factory returns a pad and not null. It has no children, and its
    // key is -1 instead of the task's own.
    ASSERT_NE(pad, nullptr);
    EXPECT_EQ(pad->GetChildCount(), 0);
    EXPECT_EQ(pad->taskKey, static_cast<NameKey>(-1));
}

// ---- the loading screen's pads ------------------------------------------------------------------

TEST(LoadingTaskPads, OnePadPerVisibleTaskOwnedByTheScreenAndArrangedByItsBox)
{
    // T1 is the hidden task. The 19 characters replaced below are the [Task] header with its xs
    // and ys lines, so the start of kPadLayout must keep that length. A height of 60 instead of 40
    // tells which file a pad was built from.
    Fixture f("rows=4\n", RepairTasks(3, 1));
    // The loading screen's own layout: the same sections, a taller pad.
    WriteWholeFile(
        "data/menu/loadingTasks.ini", std::string(kPadLayout).replace(0, 19, "[Task]\nxs=90\nys=60\n"));
    for (int i = 0; i < 3; ++i) {
        f.Add(("T" + std::to_string(i)).c_str());
    }
    UIWnd screen;
    auto* box = new Core::UIBoxLayout();
    box->orient = Core::UIBoxLayout::kVertical;
    box->layout = 1;
    screen.AddChild(box);
    Task::AddLoadingTaskPads(&screen, box);

    ASSERT_EQ(screen.GetChildCount(), 3) << "the box and the two visible tasks' pads";
    // The pads are children of both parents: the screen has the box at index 0 and the pads after
    // it, and the box has the same pads in order to arrange them. T1 gets none, so the second pad
    // is T2's.
    ASSERT_EQ(box->GetChildCount(), 2);
    auto* first = dynamic_cast<Task::UILevelTask*>(box->GetChild(0));
    auto* second = dynamic_cast<Task::UILevelTask*>(box->GetChild(1));
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->taskKey, MakeNameKey("T0", 2));
    EXPECT_EQ(second->taskKey, MakeNameKey("T2", 2));
    EXPECT_EQ(first->ys, 60) << "built from the loading screen's layout";
    // The box stacks downwards, so the second pad starts at the first one's height.
    EXPECT_EQ(second->y, 60);
    EXPECT_EQ(screen.IndexOfChild(first), 1);

    // The three tasks are still in the list, but with the flag off no pad is added.
    Interface::IsReady = false;
    UIWnd later;
    Core::UIBoxLayout laterBox;
    Task::AddLoadingTaskPads(&later, &laterBox);
    EXPECT_EQ(later.GetChildCount(), 0);
}

} // namespace
