/*
 * Checks the box and table layouts, which place windows that belong to somebody else. A screen
 * window owns the windows, and a layout is given the same pointers through its own AddChild, which
 * arranges them at once; its settings therefore have to be in place before the first window is
 * added. The parameterised tests compare positions for tables of arrangements. The others cover
 * hiding, moving, extreme gaps, fonts, event routing and destruction in either order.
 */
#include "core/ui/BoxLayout.h"
#include "core/ui/TableLayout.h"
#include "engine/ini/Ini.h"
#include "support/TempDir.h"
#include "support/UiFakes.h"

#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using testing_support::UiFakes;

namespace {

struct Pos {
    int x, y;
    bool operator==(const Pos&) const = default;
};

// Lets a failed comparison print positions as numbers; it has to stay in the namespace of Pos to
// be found by gtest.
std::ostream& operator<<(std::ostream& os, const Pos& p)
{
    return os << "(" << p.x << ", " << p.y << ")";
}

// A screen owning plain windows of the given sizes, all parked far away so every placement shows.
struct Screen {
    UIWnd root;
    // The same windows in the order they were added, for access by index. The pointers do not own:
    // root deletes the windows.
    std::vector<UIWnd*> windows;

    void Add(int w, int h, bool hidden = false)
    {
        // Allocated with new because root takes ownership and deletes it with the screen.
        auto* wnd = new UIWnd();
        wnd->x = 900;
        wnd->y = 700;
        wnd->xs = static_cast<int16_t>(w);
        wnd->ys = static_cast<int16_t>(h);
        wnd->SetHidden(hidden);
        root.AddChild(wnd);
        windows.push_back(wnd);
    }
    std::vector<Pos> Positions() const
    {
        std::vector<Pos> out;
        for (const UIWnd* wnd : windows) {
            out.push_back({wnd->x, wnd->y});
        }
        return out;
    }
};

struct BoxCase {
    const char* name;
    int orient, layout, step;
    // A single number per window is enough: the test uses it for both width and height, and the
    // arrangement reads the one along its axis.
    std::vector<int> sizes; // widths for rows, heights for columns
    std::vector<Pos> expected;
};

class BoxArrangement : public ::testing::TestWithParam<BoxCase> { };

TEST_P(BoxArrangement, PlacesTheVisibleWindows)
{
    const BoxCase& c = GetParam();
    Screen screen;
    for (int size : c.sizes) {
        screen.Add(size, size);
    }
    // This box becomes a child of the screen and is deleted by it, so it must come from new. Tests
    // that keep a layout on the stack do not add it to the screen.
    auto* box = new Core::UIBoxLayout();
    box->x = 0;
    box->y = 20;
    box->xs = 400;
    box->ys = 50;
    box->orient = c.orient;
    box->layout = c.layout;
    box->step = c.step;
    screen.root.AddChild(box);
    // The windows stay children of the screen as well. No Reset follows, so the positions checked
    // below come from AddChild alone.
    for (UIWnd* wnd : screen.windows) {
        box->AddChild(wnd);
    }
    EXPECT_EQ(screen.Positions(), c.expected);
}

// RowFromLeft starts at the box's x 0 and adds width and step: 0 + 100 + 5 = 105, then 105 + 50 +
// 5 = 160. ColumnFromTop does the same downwards from y 20: 20 + 30 + 4 = 54. Cases that place
// nothing expect the parking position.
INSTANTIATE_TEST_SUITE_P(Box, BoxArrangement,
    ::testing::Values(
        // Centred row: width 100 + 10 + 50 = 160 from 200 - 80.
        BoxCase{"CentredRow", 0, 0, 10, {100, 50}, {{120, 20}, {230, 20}}},
        BoxCase{"RowFromLeft", 0, 1, 5, {100, 50, 30}, {{0, 20}, {105, 20}, {160, 20}}},
        BoxCase{"ColumnFromTop", 1, 1, 4, {30, 10}, {{0, 20}, {0, 54}}},
        // Layout 0 with orient 1 and unknown layouts place nothing.
        BoxCase{"CentredColumnPlacesNothing", 1, 0, 4, {30, 10}, {{900, 700}, {900, 700}}},
        BoxCase{"OtherLayoutPlacesNothing", 0, 3, 4, {30}, {{900, 700}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BoxLayout, HidingAWindowAndResettingClosesTheGap)
{
    Screen screen;
    screen.Add(100, 10);
    screen.Add(60, 10);
    screen.Add(40, 10);
    Core::UIBoxLayout box;
    box.layout = 1;
    box.step = 10;
    for (UIWnd* wnd : screen.windows) {
        box.AddChild(wnd);
    }
    // 100 + 10 + 60 + 10 = 180. Once the middle window is hidden, neither its width nor its gap
    // counts, which leaves 100 + 10 = 110.
    ASSERT_EQ(screen.windows[2]->x, 180);
    screen.windows[1]->SetHidden(true);
    box.Reset();
    EXPECT_EQ(screen.windows[2]->x, 110);
    EXPECT_EQ(screen.windows[1]->x, 110) << "a hidden window is not moved";
}

// A gap read from a damaged layout file: the placement sums stay inside an int and the value is
// held to 4096 (windows lie on a 16-bit plane, the demo's gaps are 4 to 6 pixels).
TEST(BoxLayout, AGapFromAFileIsHeldWithinFourScreens)
{
    testing_support::TempDir dir;
    testing_support::ScopedCwd cwd(dir.Path());
    // The two ends of the int range. With three windows of 99 there are two gaps, and twice either
    // value would overflow an int; held to 4096, the row is 297 + 8192 = 8489 wide.
    for (const char* value : {"2147483647", "-2147483648"}) {
        SCOPED_TRACE(value);
        // Both passes write the same file name, so the first value would otherwise still be cached
        // in the second.
        iniFreeCache();
        testing_support::WriteWholeFile("box.ini", std::string("[Box]\nstep=") + value + "\nlayout=0\n");
        Screen screen;
        screen.Add(99, 10);
        screen.Add(99, 10);
        screen.Add(99, 10);
        Core::UIBoxLayout box;
        box.Load("box.ini", "Box");
        // The bound works in both directions, and abs is defined here because the smallest int,
        // which has no positive counterpart, cannot get this far.
        EXPECT_EQ(std::abs(box.step), 4096);
        for (UIWnd* wnd : screen.windows) {
            box.AddChild(wnd);
        }
    }
    iniFreeCache();
}

TEST(BoxLayout, MovingTheBoxMovesTheWindowsWithTheirChildren)
{
    Screen screen;
    screen.Add(100, 10);
    auto* inner = new UIWnd();
    // An offset of (5, 3) from its parent at (900, 700). Coordinates are absolute, so a parent
    // that moves has to shift its children by the same amount to keep that offset.
    inner->x = 905;
    inner->y = 703;
    screen.windows[0]->AddChild(inner);
    Core::UIBoxLayout box;
    box.layout = 1;
    box.AddChild(screen.windows[0]);
    EXPECT_EQ((Pos{inner->x, inner->y}), (Pos{5, 3}));
    // Moves the box and the windows it holds by the same distance, so the child ends at 5 + 40 =
    // 45 and 3 + 30 = 33.
    box.MoveBy(40, 30);
    EXPECT_EQ((Pos{box.x, box.y}), (Pos{40, 30}));
    EXPECT_EQ((Pos{screen.windows[0]->x, screen.windows[0]->y}), (Pos{40, 30}));
    EXPECT_EQ((Pos{inner->x, inner->y}), (Pos{45, 33}));
}

struct TableCase {
    const char* name;
    int layout, rows, count;
    // Indexes of the windows to hide, counted in the order they are added.
    std::vector<int> hidden;
    std::vector<Pos> expected;
};

class TableArrangement : public ::testing::TestWithParam<TableCase> { };

TEST_P(TableArrangement, PlacesTheVisibleWindows)
{
    const TableCase& c = GetParam();
    Screen screen;
    for (int i = 0; i < c.count; ++i) {
        bool hidden = std::find(c.hidden.begin(), c.hidden.end(), i) != c.hidden.end();
        screen.Add(20, 20, hidden);
    }
    Core::UITableLayout table;
    table.x = 0;
    table.y = 10;
    table.stepX = 50;
    table.stepY = 30;
    table.rows = c.rows;
    table.layout = c.layout;
    for (UIWnd* wnd : screen.windows) {
        table.AddChild(wnd);
    }
    EXPECT_EQ(screen.Positions(), c.expected);
}

// Where Screen::Add puts a window; finding it there afterwards means that the layout did not touch
// it.
const Pos kParked{900, 700};

// RightToLeftSkipsHidden: (4 - 1) / 2 = 1 column lies left of the first, which starts at x 50. The
// visible windows 0 and 2 fill it, and window 3 goes on at x 0. In DefaultRows3 indexes 0 and 3
// have the next window below them and the others start a new column, so x runs 0, 0, 50, 100, 100,
// 150.
INSTANTIATE_TEST_SUITE_P(Table, TableArrangement,
    ::testing::Values(
        // Right to left: (7 - 1) / 3 = 2 columns left of the first, which starts at x 100.
        TableCase{"RightToLeftRows3", 2, 3, 7, {},
            {{100, 10}, {100, 40}, {100, 70}, {50, 10}, {50, 40}, {50, 70}, {0, 10}}},
        // Hidden windows count for the first column's place but not for filling a column.
        TableCase{"RightToLeftSkipsHidden", 2, 2, 4, {1}, {{50, 10}, kParked, {50, 40}, {0, 10}}},
        // The default arrangement: an index that is a multiple of rows has the next below it.
        TableCase{"DefaultRows3", 0, 3, 6, {}, {{0, 10}, {0, 40}, {50, 10}, {100, 10}, {100, 40}, {150, 10}}},
        TableCase{"DefaultRows2", 1, 2, 5, {}, {{0, 10}, {0, 40}, {50, 10}, {50, 40}, {100, 10}}},
        TableCase{"DefaultRows1", 0, 1, 3, {}, {{0, 10}, {0, 40}, {0, 70}}},
        // Rows 0 (the key missing) arranges as rows 1 instead of dividing by zero.
        TableCase{"RowsZeroIsOneColumn", 0, 0, 3, {}, {{0, 10}, {0, 40}, {0, 70}}},
        TableCase{"RightToLeftRowsZero", 2, 0, 2, {}, {{50, 10}, {0, 10}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Records its own destruction and whether it was updated.
struct Watched : UIWnd {
    explicit Watched(std::vector<std::string>* journal)
        : journal_(journal)
    {
    }
    ~Watched() override { journal_->push_back("deleted"); }
    int Update(int ms) override
    {
        // Noted before passing on to the base class, so a routed update shows up whatever the base
        // does with it.
        journal_->push_back("updated");
        return UIWnd::Update(ms);
    }
    int OnKeyDown(int, int) override
    {
        journal_->push_back("key");
        return 1;
    }
    // Not owned. The journal must outlive the window, whose destructor still writes to it.
    std::vector<std::string>* journal_;
};

// Runs one check for both layout types. The held window is a child of the screen and of the layout
// at once, and the journal shows whether the layout passes it events or deletes it.
template <typename Layout> void ExpectHeldWindowsLeftAlone()
{
    std::vector<std::string> journal;
    // Held by pointer so that the screen can be destroyed before the journal is checked.
    auto screen = std::make_unique<UIWnd>();
    auto* layout = new Layout();
    screen->AddChild(layout);
    auto* held = new Watched(&journal);
    // Put in the normal state so that an empty journal is not owed to the window being disabled.
    held->state = UI_STATE_NORMAL;
    screen->AddChild(held);
    layout->AddChild(held);

    EXPECT_EQ(layout->Update(25), 0);
    EXPECT_EQ(layout->OnKeyDown(13, 0), 0);
    EXPECT_EQ(layout->OnKeyUp(13, 0), 0);
    EXPECT_EQ(layout->OnMouseMove(0, 0), 0);
    EXPECT_TRUE(journal.empty()) << "the layout routes nothing to the windows it holds";

    // This deletes the layout. The held window must survive as the screen's first child and be
    // deleted once, by the screen itself.
    screen->RemoveChild(layout);
    EXPECT_TRUE(journal.empty()) << "deleting the layout leaves its windows alone";
    EXPECT_EQ(screen->GetChild(0), held);
    screen.reset();
    EXPECT_EQ(journal, std::vector<std::string>{"deleted"});
}

TEST(Layouts, HoldWindowsWithoutOwningOrRoutingToThem)
{
    ExpectHeldWindowsLeftAlone<Core::UIBoxLayout>();
    ExpectHeldWindowsLeftAlone<Core::UITableLayout>();
}

TEST(Layouts, DeletedAfterTheirWindowsForgetThemUntouched)
{
    // The screen deletes the held window first; the layout must not look at it afterwards.
    std::vector<std::string> journal;
    auto* screen = new UIWnd();
    auto* held = new Watched(&journal);
    // Added before the layout, and so deleted before it. The order of these two AddChild calls is
    // what the test depends on.
    screen->AddChild(held);
    auto* layout = new Core::UITableLayout();
    layout->rows = 1;
    screen->AddChild(layout);
    layout->AddChild(held);
    delete screen;
    EXPECT_EQ(journal, std::vector<std::string>{"deleted"});
}

TEST(Layouts, WindowsKeepTheirOwnFont)
{
    UiFakes fakes;
    Screen screen;
    screen.Add(10, 10);
    screen.Add(10, 10);
    screen.windows[1]->font = uiLoadFont("own");
    Core::UIBoxLayout box;
    box.font = uiLoadFont("layout");
    // One reference belongs to the second window and one to the box. The count must be the same
    // after both windows are added.
    ASSERT_EQ(fakes.FontRefs(), 2);
    box.AddChild(screen.windows[0]);
    box.AddChild(screen.windows[1]);
    EXPECT_EQ(screen.windows[0]->font, nullptr);
    EXPECT_NE(screen.windows[1]->font, nullptr);
    EXPECT_EQ(fakes.FontRefs(), 2) << "no reference of the layout's font handed out";
}

TEST(Layouts, ConstructedHiddenAndDisabled)
{
    Core::UIBoxLayout box;
    Core::UITableLayout table;
    EXPECT_TRUE(box.IsHidden());
    EXPECT_TRUE(table.IsHidden());
    EXPECT_EQ(box.state, UI_STATE_IGNORE);
    EXPECT_EQ(table.state, UI_STATE_IGNORE);
    // Layout 1 takes the default arrangement. Rows starts at 0, so a table used without setting it
    // relies on 0 being treated as 1.
    EXPECT_EQ(table.layout, 1);
    EXPECT_EQ(table.rows, 0);
}

} // namespace
