/*
 * Tests a window that moves along timed keys read from an ini file: loading fills the key list,
 * and each update finds the pair of keys around the clock, places the window between them and then
 * advances the clock. The clock wraps at the last key's time. Tests set the clock directly, so a
 * case doesn't depend on earlier updates.
 */
#include "engine/ui/AnimWnd.h"
#include "WidgetTestSupport.h"

#include <gtest/gtest.h>
#include <string>

using testing_support::UiFakes;
using widget_test::Layout;

namespace {

// The window's position for the clock value c: Update places it by the clock it had before the step.
void UpdateAt(UIAnimWnd& wnd, int c)
{
    wnd.clock = c;
    wnd.Update(25);
}

TEST(AnimWnd, InterpolatesBetweenKeysAndLoopsOverTheLastTime)
{
    UiFakes fakes;
    Layout layout("[A]\r\nanimkey=keys.ini\r\nx=7\r\n");
    layout.Write("keys.ini",
        "[0]\r\ntime=0\r\nx=0\r\ny=10\r\nvisible=1\r\n[1]\r\ntime=1000\r\nx=100\r\ny=-10\r\n"
        "[2]\r\ntime=2000\r\nx=0\r\ny=10\r\nvisible=1\r\n[3]\r\ntime=0\r\nx=99\r\n[4]\r\ntime=3000\r\n");
    UIAnimWnd wnd;
    wnd.Load("w.ini", "A");
    ASSERT_EQ(wnd.keyCount, 3); // section "3" with time 0 ends the list
    EXPECT_EQ(wnd.keys[1].time, 1000);
    EXPECT_EQ(wnd.keys[1].x, 100);
    // Section "1" has no visible entry, so a key counts as not visible unless the file says
    // otherwise.
    EXPECT_EQ(wnd.keys[1].visible, 0);

    const struct {
        int clock;
        int x, y;
        bool hidden;
    } cases[] = {
        {500, 50, 0, false},
        {2500, 50, 0, false},
        {250, 25, 5, false},
        {1000, 100, -10, false}, // the first pair that encloses it
        {1500, 50, 0, true}, // the earlier key is not visible
        {1999, 1, 9, true}, // 999 * 4096 / 1000 = 4091; -100 * 4091 / 4096 = -99 (toward zero)
        {4000, 0, 10, false},
    };
    // The clock is taken modulo 2000, the last time: 2500 acts as 500 and 4000 as 0. Visibility
    // comes from the earlier key of the pair, so 1000 still shows the window while 1500 hides it.
    for (const auto& c : cases) {
        UpdateAt(wnd, c.clock);
        EXPECT_EQ(wnd.x, c.x) << c.clock;
        EXPECT_EQ(wnd.y, c.y) << c.clock;
        EXPECT_EQ(wnd.IsHidden(), c.hidden) << c.clock;
        EXPECT_EQ(wnd.clock, c.clock + 25);
    }
}

TEST(AnimWnd, ChildrenAreNotMoved)
{
    UiFakes fakes;
    Layout layout("[A]\r\nanimkey=keys.ini\r\n");
    layout.Write("keys.ini", "[0]\r\ntime=0\r\nvisible=1\r\n[1]\r\ntime=1000\r\nx=100\r\nvisible=1\r\n");
    UIAnimWnd wnd;
    wnd.Load("w.ini", "A");
    UIWnd* child = wnd.AddChild(new UIWnd);
    // A child keeps its own x while the parent moves from 0 to 50.
    child->x = 3;
    UpdateAt(wnd, 500);
    EXPECT_EQ(wnd.x, 50);
    EXPECT_EQ(child->x, 3);
}

struct DegenerateCase {
    const char* name;
    const char* keys;
    int clock;
    int x;
};

class AnimWndDegenerate : public ::testing::TestWithParam<DegenerateCase> { };

// The window starts at x 7; no case divides by zero.
TEST_P(AnimWndDegenerate, NeverDividesByZero)
{
    UiFakes fakes;
    Layout layout("[A]\r\nanimkey=keys.ini\r\nx=7\r\n");
    layout.Write("keys.ini", GetParam().keys);
    UIAnimWnd wnd;
    wnd.Load("w.ini", "A");
    UpdateAt(wnd, GetParam().clock);
    EXPECT_EQ(wnd.x, GetParam().x);
}

// Two keys at time 500 have no span to divide by, so the earlier key's x, 10, is used. The other
// cases have no usable loop time or no pair around the clock, and the window keeps the 7 from its
// layout.
const DegenerateCase kDegenerateCases[] = {
    {"EqualNeighbourTimes",
        "[0]\r\ntime=500\r\nx=10\r\n[1]\r\ntime=500\r\nx=20\r\n[2]\r\ntime=1000\r\nx=30\r\n", 500, 10},
    {"NegativeLastTime", "[0]\r\ntime=0\r\nx=10\r\n[1]\r\ntime=-100\r\nx=20\r\n", 300, 7},
    {"OneKeyOnly", "[0]\r\ntime=0\r\nx=10\r\n", 300, 7},
    {"EmptyFile", "", 300, 7},
    {"TimeBeforeTheFirstKey", "[0]\r\ntime=500\r\nx=10\r\n[1]\r\ntime=1000\r\nx=20\r\n", 200, 7},
};

// The case names become part of the test names, so they must be unique and hold only letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, AnimWndDegenerate, ::testing::ValuesIn(kDegenerateCases),
    [](const ::testing::TestParamInfo<DegenerateCase>& info) { return std::string(info.param.name); });

} // namespace
