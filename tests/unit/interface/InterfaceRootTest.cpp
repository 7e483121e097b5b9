/*
 * Tests the root of the in-game interface against the small layout of LayoutFolder: the stacking
 * order and rectangles of its children, hit testing, the windows that block the map, event
 * forwarding, and the global start and shutdown. The folder installs child classes that open
 * nothing, and a test that needs working windows swaps that table before Build(), because the root
 * fills its slots while it is created. Clicks are played by Command(), and results are read from
 * the root's flags, its children and a local cursor set. Interface::Root and Interface::Cursor are
 * globals, so a test that points them at its own objects sets them back to null before it ends.
 */
#include "InterfaceLayout.h"

#include "core/events/EventIds.h"
#include "core/ui/Fade.h"
#include "engine/shell/Shell.h"
#include "game/LevelStatistics.h"
#include "gamedata/BuildingSettings.h"
#include "gamedata/ResourceNames.h"
#include "interface/BuildBuildingWnd.h"
#include "interface/CursorSet.h"
#include "interface/Interface.h"
#include "interface/InterfaceRoot.h"
#include "interface/ResourceValue.h"
#include "interface/ScreenLinks.h"
#include "interface/TaskInterface.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using Interface::UIInterface;
using interface_test::LayoutFolder;

namespace {

// Stands in for a later class that is also an observer (the task panel).
class FakeTaskPanel : public UIWnd, public Game::cObserver {
public:
    // Only notes the call and leaves the base Load out, so the rectangle already taken from the
    // main layout stays as it was.
    void Load(const char* file, const char* section) override
    {
        loads.push_back(std::string(file) + " " + section);
    }
    void OnEvent(const Game::EventRecord& event) override { events.push_back(event.type); }

    std::vector<std::string> loads;
    std::vector<int> events;
};

// Stands in for a game menu: Reset shows it, as the real one does.
class FakeGameMenu : public UIWnd {
public:
    // The name is set after the base Load, so the window ends up as GameMenu whatever that call
    // does; the tests find it by this name.
    void Load(const char* file, const char* section) override
    {
        UIWnd::Load(file, section);
        SetName("GameMenu");
    }
    void Reset() override
    {
        SetHidden(false);
        ++resets;
    }
    // Tells a menu that was opened again from one whose second opening was ignored, which the
    // hidden flag alone could not show.
    int resets = 0;
};

// A borrowed pointer to the panel made last, so that a test can look inside it. TearDown clears it
// once the root is gone.
FakeTaskPanel* g_taskPanel = nullptr;
UIWnd* MakeTaskPanel()
{
    g_taskPanel = new FakeTaskPanel();
    return g_taskPanel;
}

UIWnd* MakeGameMenu()
{
    return new FakeGameMenu();
}

// The modal windows' classes: each operation shows its window.
class ModalClasses : public interface_test::PlainChildClasses {
public:
    UIWnd* CreateGameMenu() override { return MakeGameMenu(); }
    // The window is the plain one in the root's slot, since CreateStatistics still returns null
    // here. Returning true reports that it opened; with the base class's false the root must leave
    // its state alone.
    bool ShowStatistics(UIWnd* window, int, const char16_t*, const Game::LevelStatistics&) override
    {
        window->SetHidden(false);
        return true;
    }
    bool PlaceQuest(UIWnd* window, int) override
    {
        window->SetHidden(false);
        return true;
    }
    bool PrepareBuildBuilding(UIWnd* window) override
    {
        window->SetHidden(false);
        return true;
    }
};

class TaskPanelClasses : public interface_test::PlainChildClasses {
public:
    UIWnd* CreateTaskInterface() override { return MakeTaskPanel(); }
};

// The game screen's links with the player and the screen flow left out.
class InterfaceLinks : public Interface::cInterfaceScreenLinks {
public:
    // These overrides only give neutral answers. What the link test calls, such as SetBuildOffers
    // or BuildChoice, is the inherited code.
    bool PlayerWantsTips() override { return false; }
    void TurnPlayerTipsOff() override { }
    bool PlayerTipsShown(int) override { return false; }
    const char16_t* PlayerName() override { return u""; }
    void RecordLevelResult(int, Game::LevelStatistics&) override { }
    void RestartLevel() override { }
    void LevelWon() override { }
};

class InterfaceRootTest : public ::testing::Test {
protected:
    // Both calls come before any Build(): the resource layout holds twelve counter sections of
    // type resourceValue, and that type has to be known when the root reads them.
    void SetUp() override
    {
        Game::ResourceNames::Create();
        Interface::RegisterResourceValueWidget();
    }
    // The root goes first, while the resource names, the test folder and the member table of child
    // classes still exist.
    void TearDown() override
    {
        root.reset();
        Game::ResourceNames::Destroy();
        g_taskPanel = nullptr;
    }
    // The fixture owns the root. Files and child classes must be in place before this call, as
    // later changes would not reach slots already filled.
    UIInterface& Build()
    {
        root.reset(UIInterface::Create());
        return *root;
    }
    // The table is a fixture member, so it outlives the root, which TearDown destroys.
    void RegisterModalClasses() { Interface::SetChildClasses(&modalClasses); }
    // A command from a window of that name, as a child would send it.
    int Command(const char* name)
    {
        // The sender is a loose window that never joins the root, so the root can only go by its
        // name. That is why "StatisticsOK" works although the layout has no such child. Build()
        // must have run, as the call goes through root.
        UIWnd source;
        source.SetName(name);
        return root->OnCommand(&source);
    }
    // Null when the child is missing or is not a UIFade.
    Core::UIFade* Fade() const { return dynamic_cast<Core::UIFade*>(root->FindChild("Fade")); }

    // Declared first, so it is destroyed last; its destructor also takes the child class table out
    // of use.
    LayoutFolder folder;
    ModalClasses modalClasses;
    std::unique_ptr<UIInterface> root;
};

TEST_F(InterfaceRootTest, ChildrenStackInTheirFixedOrderWithTheModalWindowsHidden)
{
    UIInterface& ui = Build();
    struct Expected {
        const char* name;
        bool hidden;
    };
    // The index is the stacking position, so the order of these rows is part of the check: five
    // windows, then six panels and controls with Fade among them, then eight edges, 19 in all.
    // Slot 1 goes by the name Main, and the Achievements() check below ties it to its role.
    const Expected expected[] = {{"Statistics", true}, {"Main", false}, {"GameMenu", true},
        {"BuildBuilding", true}, {"QuestWnd", true}, {"ResourceInterface", false}, {"Fade", false},
        {"TaskInterface", false}, {"TimeInterface", false}, {"Message", false}, {"Menu", false},
        {"LeftUpEdge", false}, {"LeftEdge", false}, {"RightEdge", false}, {"UpEdge", false},
        {"DownEdge", false}, {"LeftDownEdge", false}, {"RightUpEdge", false}, {"RightDownEdge", false}};
    ASSERT_EQ(ui.GetChildCount(), 19);
    for (int i = 0; i < 19; ++i) {
        SCOPED_TRACE(i);
        EXPECT_STREQ(ui.GetChild(i)->GetName(), expected[i].name);
        EXPECT_EQ(ui.GetChild(i)->IsHidden(), expected[i].hidden);
    }
    EXPECT_EQ(ui.Achievements(), ui.GetChild(1));
    EXPECT_EQ(ui.xs, 1024);
    EXPECT_EQ(ui.ys, 768);
}

TEST_F(InterfaceRootTest, PanelsTakeTheirRectangleFromTheMainLayout)
{
    UIInterface& ui = Build();
    const UIWnd* resources = ui.FindChild("ResourceInterface");
    // No task panel class is registered, so this is a plain window; it takes its rectangle from
    // main.ini all the same.
    const UIWnd* tasks = ui.FindChild("TaskInterface");
    ASSERT_NE(resources, nullptr);
    ASSERT_NE(tasks, nullptr);
    EXPECT_EQ(resources->x, 300);
    EXPECT_EQ(resources->xs, 400);
    EXPECT_EQ(tasks->x, 900);
    EXPECT_EQ(tasks->ys, 300);
}

TEST_F(InterfaceRootTest, RegisteredTaskPanelIsLoadedTwiceAndHearsEventsAfterTheResourcePanel)
{
    TaskPanelClasses classes;
    Interface::SetChildClasses(&classes);
    UIInterface& ui = Build();
    ASSERT_NE(g_taskPanel, nullptr);
    EXPECT_EQ(ui.FindChild("TaskInterface"), g_taskPanel);
    EXPECT_EQ(g_taskPanel->x, 900); // from the main layout
    // The load from main.ini reached the base class without passing through the fake's override,
    // so only the second load is recorded.
    ASSERT_EQ(g_taskPanel->loads.size(), 1u);
    EXPECT_EQ(g_taskPanel->loads[0], "data/interface/taskInterface.ini TaskInterface");

    ASSERT_EQ(ui.ChildObserverCount(), 2);
    // Observers are compared as cObserver pointers. In a class with two bases that part may lie at
    // another address than the UIWnd part, so the window found by name has to be cast across
    // first.
    EXPECT_EQ(ui.ChildObserver(0), dynamic_cast<Game::cObserver*>(ui.FindChild("ResourceInterface")));
    EXPECT_EQ(ui.ChildObserver(1), static_cast<Game::cObserver*>(g_taskPanel));
    // The event goes to the root alone; finding it once in the panel proves that it was passed on,
    // and not twice.
    ui.OnEvent(Game::EventRecord(Game::EV_TASK_APPEARED));
    EXPECT_EQ(g_taskPanel->events, std::vector<int>{Game::EV_TASK_APPEARED});
}

TEST_F(InterfaceRootTest, HitTestSeparatesInterfaceClicksFromMapClicks)
{
    UIInterface& ui = Build();
    UIWnd* build = ui.FindChild("BuildBuilding");
    ASSERT_NE(build, nullptr);
    build->x = 300;
    build->y = 200;
    build->xs = 400;
    build->ys = 300;

    struct Case {
        int x, y;
        bool hit;
        const char* what;
    };
    // Far edges are exclusive. The Menu picture is 80 x 50 at 0, 700, so its last pixel is 79, 749
    // and x 80 is already map; the task panel starts at y 100 with height 300, so 399 hits and 400
    // misses. Fade covers the whole screen yet must not count, or the open map could never be
    // clicked.
    const Case cases[] = {
        {10, 710, true, "Menu button"},
        {79, 749, true, "Menu button, last pixel inside"},
        {80, 710, false, "right of the Menu button (exclusive)"},
        {50, 30, true, "clock panel"},
        {699, 59, true, "resource panel, bottom-right pixel"},
        {700, 30, false, "right of the resource panel"},
        {1000, 399, true, "task panel"},
        {1000, 400, false, "below the task panel"},
        {500, 300, false, "hidden build window over the map"},
        {500, 600, false, "open map"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ui.HitTest(c.x, c.y) != 0, c.hit) << c.what;
    }

    build->SetHidden(false);
    EXPECT_TRUE(ui.HitTest(500, 300)) << "open build window";
    EXPECT_FALSE(ui.HitTest(500, 600));
}

TEST_F(InterfaceRootTest, WhileModalEveryPointHitsTheInterface)
{
    UIInterface& ui = Build();
    // Each flag is tried alone, with both cleared first, so neither can hide a failure of the
    // other. The points include 500, 600, which is open map when nothing is modal.
    for (auto flag : {&UIInterface::modal, &UIInterface::gameMenuOpen}) {
        ui.modal = 0;
        ui.gameMenuOpen = 0;
        ui.*flag = 1;
        for (int x : {0, 500, 1023}) {
            for (int y : {0, 600, 767}) {
                EXPECT_TRUE(ui.HitTest(x, y)) << x << "," << y;
            }
        }
    }
}

TEST_F(InterfaceRootTest, HitTestIsFalseWhenAnAskedChildIsMissing)
{
    // The Menu button's type is unknown: the root has no Menu child.
    std::string layout = interface_test::kMainIni;
    // The search text runs on into stage=1 because only the Menu section has that pair. Just its
    // first 11 characters, "type=sprite", are replaced, so the stage line stays.
    layout.replace(layout.find("type=sprite\nstage=1"), 11, "type=nothing");
    folder.Write("data/interface/main.ini", layout);
    UIInterface& ui = Build();
    ASSERT_EQ(ui.FindChild("Menu"), nullptr);
    ASSERT_EQ(ui.GetChildCount(), 18);

    // Both points lie on panels that exist and would hit in the full layout; one missing child
    // makes the whole test answer no.
    EXPECT_FALSE(ui.HitTest(50, 30)) << "clock panel";
    EXPECT_FALSE(ui.HitTest(1000, 200)) << "task panel";
    // The modal flag decides before the children matter, so even open map hits here.
    ui.modal = 1;
    EXPECT_TRUE(ui.HitTest(500, 600));
}

TEST_F(InterfaceRootTest, GameMenuOpensModalWithTheDimmerAndTheDefaultCursor)
{
    RegisterModalClasses();
    Interface::cCursorSet cursor;
    Interface::Cursor = &cursor;
    UIInterface& ui = Build();
    // A kind other than 0, so that the change to the default cursor and the return to 3 can both
    // be seen.
    cursor.currentKind = 3;

    Command("Menu");
    EXPECT_EQ(ui.gameMenuOpen, 1);
    EXPECT_EQ(ui.modal, 1);
    EXPECT_FALSE(ui.FindChild("GameMenu")->IsHidden());
    ASSERT_NE(Fade(), nullptr);
    EXPECT_TRUE(Fade()->IsRunning());
    EXPECT_EQ(Fade()->freeze, 1);
    EXPECT_EQ(cursor.currentKind, 0);
    EXPECT_EQ(cursor.savedKind, 3);

    // A second Menu click while it is up opens nothing again.
    Command("Menu");
    EXPECT_EQ(dynamic_cast<FakeGameMenu*>(ui.FindChild("GameMenu"))->resets, 1);

    // The menu reports its closing under its own name, and the root then undoes each part of the
    // opening.
    Command("GameMenu");
    EXPECT_EQ(ui.gameMenuOpen, 0);
    EXPECT_EQ(ui.modal, 0);
    EXPECT_EQ(Fade()->freeze, 0);
    EXPECT_EQ(cursor.currentKind, 3);
    // The cursor set is local and dies before TearDown destroys the root, so the global must not
    // keep pointing at it.
    Interface::Cursor = nullptr;
}

TEST_F(InterfaceRootTest, MenuDoesNothingWhileAQuestIsUp)
{
    RegisterModalClasses();
    UIInterface& ui = Build();
    ui.OpenQuest(2);
    EXPECT_EQ(ui.modal, 1);
    EXPECT_FALSE(ui.FindChild("QuestWnd")->IsHidden());
    // The quest has already set modal, so the click must not even reach the menu's Reset. The same
    // click works once the quest has reported its closing.
    Command("Menu");
    EXPECT_EQ(ui.gameMenuOpen, 0);
    EXPECT_EQ(dynamic_cast<FakeGameMenu*>(ui.FindChild("GameMenu"))->resets, 0);

    Command("QuestWnd");
    EXPECT_EQ(ui.modal, 0);
    Command("Menu");
    EXPECT_EQ(ui.gameMenuOpen, 1);
}

TEST_F(InterfaceRootTest, AQuestClosedOverTheBuildWindowLeavesTheMapClosed)
{
    RegisterModalClasses();
    Interface::cCursorSet cursor;
    Interface::Cursor = &cursor;
    UIInterface& ui = Build();
    // Traces one saved cursor through two windows: the build window turns 4 into 0, the quest
    // opens when it is already 0, and 4 must still come back at the end. Saving again for the
    // quest would lose it.
    cursor.currentKind = 4;
    ui.ShowBuildBuilding(true);
    ASSERT_FALSE(ui.FindChild("BuildBuilding")->IsHidden());
    ui.OpenQuest(2);
    Command("QuestWnd");
    // The build window is still up: map clicks stay off, the dimmer and its cursor stay.
    EXPECT_EQ(ui.modal, 1);
    EXPECT_EQ(cursor.currentKind, 0);
    // Here the window is hidden before the root is told.
    // BuildWindowGoesModalAndTheGameScreenClosesIt makes the same call with the window still
    // showing, and modal must drop in both cases.
    ui.FindChild("BuildBuilding")->SetHidden(true);
    ui.ShowBuildBuilding(false);
    EXPECT_EQ(ui.modal, 0);
    EXPECT_EQ(cursor.currentKind, 4);
    Interface::Cursor = nullptr;
}

TEST_F(InterfaceRootTest, StatisticsBlockTheGameMenuUntilConfirmed)
{
    RegisterModalClasses();
    UIInterface& ui = Build();
    Game::LevelStatistics statistics;
    ui.ShowStatistics(4, u"Anna", statistics);
    EXPECT_EQ(ui.statisticsShown, 1);
    // Statistics have a flag of their own and leave modal at 0, so opening the menu has to look at
    // statisticsShown as well.
    EXPECT_EQ(ui.modal, 0);
    EXPECT_TRUE(Fade()->IsRunning());

    ui.OpenGameMenu(); // the Escape key
    EXPECT_EQ(ui.gameMenuOpen, 0);

    Command("StatisticsOK");
    EXPECT_EQ(ui.statisticsShown, 0);
    ui.OpenGameMenu();
    EXPECT_EQ(ui.gameMenuOpen, 1);
    EXPECT_EQ(ui.modal, 1);
}

TEST_F(InterfaceRootTest, PlainStandInsOpenNothing)
{
    // No class registered: the slots hold plain windows that could never report their closing.
    Interface::cCursorSet cursor;
    Interface::Cursor = &cursor;
    UIInterface& ui = Build();
    cursor.currentKind = 2;
    // The three opening calls of the table return false here, and the root must then change
    // neither flags nor cursor. A modal flag set for a window that cannot report back would never
    // be cleared.
    ui.OpenGameMenu();
    ui.OpenQuest(1);
    ui.ShowBuildBuilding(true);
    ui.ShowStatistics(1, u"Anna", Game::LevelStatistics{});
    EXPECT_EQ(ui.gameMenuOpen, 0);
    EXPECT_EQ(ui.modal, 0);
    EXPECT_EQ(ui.statisticsShown, 0);
    EXPECT_EQ(cursor.currentKind, 2);
    EXPECT_TRUE(ui.FindChild("GameMenu")->IsHidden());
    Interface::Cursor = nullptr;
}

TEST_F(InterfaceRootTest, BuildWindowGoesModalAndTheGameScreenClosesIt)
{
    RegisterModalClasses();
    Interface::cCursorSet cursor;
    Interface::Cursor = &cursor;
    UIInterface& ui = Build();
    cursor.currentKind = 4;
    ui.ShowBuildBuilding(true);
    EXPECT_EQ(ui.modal, 1);
    EXPECT_FALSE(ui.FindChild("BuildBuilding")->IsHidden());
    EXPECT_EQ(cursor.currentKind, 0);
    ui.ShowBuildBuilding(false);
    EXPECT_EQ(ui.modal, 0);
    EXPECT_EQ(cursor.currentKind, 4);
    EXPECT_EQ(Fade()->freeze, 0);
    Interface::Cursor = nullptr;
}

TEST_F(InterfaceRootTest, ResourceCountersStayAboveTheDimmer)
{
    // Children draw from the last added to the first: everything added before Fade lies above it.
    UIInterface& ui = Build();
    // A smaller index is nearer the viewer. Fade sits at 6, so ResourceInterface at 5 stays bright
    // while TaskInterface at 7 is dimmed.
    const int fade = ui.IndexOfChild(ui.FindChild("Fade"));
    for (const char* above : {"Statistics", "GameMenu", "BuildBuilding", "QuestWnd", "ResourceInterface"}) {
        EXPECT_LT(ui.IndexOfChild(ui.FindChild(above)), fade) << above;
    }
    for (const char* below : {"TaskInterface", "TimeInterface", "Message", "Menu", "RightDownEdge"}) {
        EXPECT_GT(ui.IndexOfChild(ui.FindChild(below)), fade) << below;
    }
}

TEST_F(InterfaceRootTest, LevelStartHidesTheStartMessage)
{
    UIInterface& ui = Build();
    UIWnd* message = ui.FindChild("Message");
    ASSERT_NE(message, nullptr);
    // Preparing the level must leave the message up; only the start event hides it.
    ui.OnEvent(Game::EventRecord(Game::EV_LEVEL_INIT));
    EXPECT_FALSE(message->IsHidden());
    ui.OnEvent(Game::EventRecord(Game::EV_LEVEL_STARTED));
    EXPECT_TRUE(message->IsHidden());
}

TEST_F(InterfaceRootTest, TheInterfacesOwnClassesPutTheTaskPanelAndTheBuildWindowInTheirSlots)
{
    // Null replaces the folder's plain table, and the root falls back on the interface's own
    // classes.
    Interface::SetChildClasses(nullptr);
    UIInterface& ui = Build();
    auto* tasks = dynamic_cast<Interface::UITaskInterface*>(ui.FindChild("TaskInterface"));
    ASSERT_NE(tasks, nullptr);
    // The test folder has no taskInterface.ini, so the position from main.ini must survive the
    // panel's own load.
    EXPECT_EQ(tasks->x, 900);
    EXPECT_EQ(ui.ChildObserver(1), static_cast<Game::cObserver*>(tasks));
    auto* build = dynamic_cast<Interface::UIBuildBuildingWnd*>(ui.FindChild("BuildBuilding"));
    ASSERT_NE(build, nullptr);
    EXPECT_EQ(ui.IndexOfChild(build), 3);

    // No offers have been set, and the window opens all the same.
    ui.ShowBuildBuilding(true);
    EXPECT_EQ(ui.modal, 1);
    EXPECT_FALSE(build->IsHidden());
}

TEST_F(InterfaceRootTest, GameScreenReachesTheInterfaceThroughItsLinks)
{
    Interface::SetChildClasses(nullptr);
    UIInterface& ui = Build();
    Interface::cCursorSet cursor;
    // The links find the interface through these globals, not through a parameter, so they are set
    // before the first call.
    Interface::Root = &ui;
    Interface::Cursor = &cursor;
    InterfaceLinks links;
    EXPECT_EQ(links.InterfaceRoot(), &ui);

    // No pad shows the task: no anchor, so no flight.
    IntPoint anchor{-5, -5};
    EXPECT_FALSE(links.TaskAnchor(NameKeyOf("collectWood"), &anchor));

    Game::BuildingSettings offers[2];
    // Two offers for place 7; the place is kept with the window and comes back in BuildChoice
    // below.
    links.SetBuildOffers(offers, 2, 7);
    auto* build = dynamic_cast<Interface::UIBuildBuildingWnd*>(ui.FindChild("BuildBuilding"));
    ASSERT_NE(build, nullptr);
    EXPECT_EQ(build->offers.Count(), 2);
    EXPECT_EQ(build->placeId, 7);
    links.ShowBuildBuilding(true);
    EXPECT_TRUE(links.InterfaceModal());
    const char* kind = nullptr;
    int place = -1;
    EXPECT_FALSE(links.BuildChoice(&kind, &place)) << "nothing bought yet";
    // Written directly in place of a purchase. BuildChoice answers false while this is empty, then
    // gives "sawMill" together with place 7.
    build->chosenKind.Set("sawMill");
    ASSERT_TRUE(links.BuildChoice(&kind, &place));
    EXPECT_STREQ(kind, "sawMill");
    EXPECT_EQ(place, 7);
    links.CloseBuildWindow();
    EXPECT_FALSE(links.InterfaceModal());

    links.SetCursorKind(3);
    EXPECT_EQ(cursor.currentKind, 3);
    cursor.mouseX = 40;
    cursor.mouseY = 60;
    EXPECT_EQ(links.CursorMouse(), (IntPoint{40, 60}));
    Interface::Root = nullptr;
    Interface::Cursor = nullptr;
}

TEST_F(InterfaceRootTest, InitHidesTheSystemCursorAndShutdownShowsIt)
{
    // Build() is not used here: Init makes its own root and cursor, and Shutdown must take both
    // away again.
    Interface::Init();
    EXPECT_TRUE(Interface::IsReady);
    ASSERT_NE(Interface::Root, nullptr);
    ASSERT_NE(Interface::Cursor, nullptr);
    EXPECT_EQ(Interface::Cursor->hidden, 0);
    EXPECT_EQ(appState().cursorShown, 0);
    EXPECT_EQ(Interface::Root->GetChildCount(), 19);

    // A game screen still holding the root at shutdown.
    UIWnd screen;
    // Shutdown has to take the root out of its parent, or the screen would keep a pointer to a
    // window that no longer exists.
    screen.AddChild(Interface::Root);
    Interface::Shutdown();
    EXPECT_FALSE(Interface::IsReady);
    EXPECT_EQ(Interface::Root, nullptr);
    EXPECT_EQ(Interface::Cursor, nullptr);
    EXPECT_EQ(appState().cursorShown, 1);
    EXPECT_EQ(screen.GetChildCount(), 0);
}

} // namespace
