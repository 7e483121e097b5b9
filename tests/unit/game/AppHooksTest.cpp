/*
 * Drives the application's frame and message hooks by hand against a small window tree and checks
 * what reaches it. Messages enter through DispatchAppMessage or OnAppMessage and frame times
 * through OnAppFrameWith, while a counting screen under a counting root logs the steps, keys,
 * moves and draws that result. The step accumulator, frame counter, full screen request, root
 * window and test flags are globals, so the fixture resets them around each test. The clock is
 * made manual before the timer starts, so time moves only when a test advances it.
 */
#include "app/AppHooks.h"

#include "core/debug/TestFlags.h"
#include "core/ui/ScreenHooks.h"
#include "engine/shell/Timer.h"
#include "engine/ui/Wnd.h"
#include "game/FullScreenRequest.h"
#include "interface/CursorSet.h"
#include "interface/Interface.h"
#include "menu/ScreenFlow.h"
#include "platform/Clock.h"
#include "platform/Messages.h"
#include "support/RenderHarness.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// A screen that counts its steps and remembers the keys it was given.
class CountingScreen : public UIWnd {
public:
    int Update(int ms) override
    {
        ++steps;
        lastStepMs = ms;
        // Zero means no quit. The count is raised first, so quitOnStep = 2 quits inside the second
        // step.
        if (quitOnStep && steps == quitOnStep) {
            QuitApplication();
        }
        return UIWnd::Update(ms);
    }
    int OnKeyDown(int key, int lparam) override
    {
        keys.push_back(key);
        events.push_back("key " + std::to_string(key));
        return UIWnd::OnKeyDown(key, lparam);
    }
    int OnMouseMove(int, int lparam) override
    {
        moves.push_back(lparam);
        // The low half prints unsigned and the high half signed: x = -12, y = -5 would read "move
        // 65524,-5".
        events.push_back("move " + std::to_string(lparam & 0xFFFF) + "," + std::to_string(lparam >> 16));
        return 1;
    }
    int steps = 0;
    int lastStepMs = 0;
    int quitOnStep = 0;
    std::vector<int> keys;
    std::vector<int> moves;
    std::vector<std::string> events; // keys and moves in the order they came
};

// The root of the tests: counts the frames drawn (the count outlives the window).
int g_rootDraws = 0;
class CountingRoot : public UIWnd {
public:
    int Draw() override
    {
        ++g_rootDraws;
        return UIWnd::Draw();
    }
};

class AppHooksTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        plat::ClockSetManual(0);
        tmInit();
        AppStepAccumulator = 0.0f;
        AppFps = FpsCounter();
        Game::FullScreenToggleRequested = false;
        g_rootDraws = 0;
        RootWindow = new CountingRoot();
        screen = new CountingScreen();
        RootWindow->AddChild(screen);
    }
    void TearDown() override
    {
        // Only the root is deleted here; the screen hangs under it as a child and must not be
        // deleted separately.
        delete RootWindow;
        RootWindow = nullptr;
        uiDeletePending();
        // The flags outlive the fixture, so one left set would change the tests that follow.
        for (auto& flag : TestFlags) {
            flag = 0;
        }
        tmDone();
        plat::ClockSetReal();
    }
    // Steps run by each frame of the given frame time.
    std::vector<int> StepsPerFrame(float frameMs, int frames)
    {
        std::vector<int> out;
        for (int i = 0; i < frames; ++i) {
            const int before = screen->steps;
            // 0 means the application goes on; a frame in which it quits returns 1.
            EXPECT_EQ(OnAppFrameWith(frameMs), 0);
            out.push_back(screen->steps - before);
        }
        return out;
    }

    testing_support::RenderHarness render;
    CountingScreen* screen = nullptr;
};

// The frame time counts for at most 300 ms, and 25 ms steps run until the accumulator falls below
// zero. From 0, a frame of 299 ms gives 12 steps and leaves 299 - 12 * 25 = -1.
TEST_F(AppHooksTest, StallIsCappedAtThirteenSteps)
{
    struct Case {
        float frameMs;
        int steps;
        float left;
    };
    const Case cases[] = {
        {5000.0f, 13, -25.0f}, // 300 / 25 + 1
        {300.0f, 13, -25.0f}, {299.0f, 12, -1.0f},
        {0.0f, 1, -25.0f}, // a zero accumulator still runs one step
    };
    for (const Case& c : cases) {
        // The remainder carries over between frames: starting from the -25 of the first case, the
        // 300 ms frame would reach only 275 and run 12 steps instead of 13.
        AppStepAccumulator = 0.0f;
        EXPECT_EQ(StepsPerFrame(c.frameMs, 1)[0], c.steps) << c.frameMs;
        EXPECT_FLOAT_EQ(AppStepAccumulator, c.left) << c.frameMs;
        EXPECT_EQ(screen->lastStepMs, 25);
    }
}

// The accumulator runs 10 to -15 (step), -5, 5 to -20 (step), -10, 0 to -25 (step). From -25 the
// pattern repeats every five frames with two steps, so 25 frames give 3 + 4 * 2 = 11.
TEST_F(AppHooksTest, TenMillisecondFramesStepInTheFixedPattern)
{
    const std::vector<int> steps = StepsPerFrame(10.0f, 25);
    const std::vector<int> expectedStart = {1, 0, 1, 0, 1, 0, 0, 1, 0, 1, 0, 0};
    EXPECT_EQ(std::vector<int>(steps.begin(), steps.begin() + 12), expectedStart);
    int total = 0;
    for (int s : steps) {
        EXPECT_LE(s, 1);
        total += s;
    }
    EXPECT_EQ(total, 11);
}

TEST_F(AppHooksTest, AltEnterRequestsTheSwitchAndNeverReachesTheScreens)
{
    // This message and the next differ only in bit 0x20000000, which marks Alt as held; without it
    // Enter goes to the screen as an ordinary key.
    DispatchAppMessage(plat::MSG_KEYDOWN, 13, 0x20000000 | 0x001C0001);
    EXPECT_TRUE(Game::FullScreenToggleRequested);
    EXPECT_TRUE(screen->keys.empty());

    DispatchAppMessage(plat::MSG_KEYDOWN, 13, 0x001C0001);
    ASSERT_EQ(screen->keys.size(), 1u);
    EXPECT_EQ(screen->keys[0], 13);

    // The next drawn frame switches to full screen and clears the request.
    EXPECT_EQ(grGetFullScreen() & 1, 0);
    EXPECT_EQ(OnAppFrameWith(25.0f), 0);
    EXPECT_FALSE(Game::FullScreenToggleRequested);
    EXPECT_EQ(grGetFullScreen() & 1, 1);
}

TEST_F(AppHooksTest, MouseMoveStoresSignedCursorPosition)
{
    Interface::cCursorSet cursor;
    Interface::Cursor = &cursor;
    // y sits in the high half and x in the low. Narrowing x to 16 bits first keeps its sign bits
    // from overwriting y.
    const int32_t lparam = static_cast<int32_t>(
        (static_cast<uint32_t>(static_cast<uint16_t>(-5)) << 16) | static_cast<uint16_t>(-12));
    DispatchAppMessage(plat::MSG_MOUSEMOVE, 0, lparam);
    // The cursor is a local, so the global pointer is cleared before any check can leave the test.
    Interface::Cursor = nullptr;
    EXPECT_EQ(cursor.mouseX, -12);
    EXPECT_EQ(cursor.mouseY, -5);
    ASSERT_EQ(screen->moves.size(), 1u);
}

// Packs a point as mouse messages carry it. x is not masked, so it must lie in 0..65535 or it
// would spill into y.
int32_t PointAt(int x, int y)
{
    return static_cast<int32_t>((static_cast<uint32_t>(y) << 16) | static_cast<uint32_t>(x));
}

TEST_F(AppHooksTest, AWindowThatOpensUnderAStillPointerIsToldWhereThePointerIsAtTheNextFrame)
{
    DispatchAppMessage(plat::MSG_MOUSEMOVE, 0, PointAt(40, 30));
    EXPECT_EQ(OnAppFrameWith(25.0f), 0);
    ASSERT_EQ(screen->moves.size(), 1u) << "nothing changed: no move is made up";

    auto* dialog = new CountingScreen();
    RootWindow->AddChild(dialog); // takes the focus, so the moves go to it
    EXPECT_EQ(OnAppFrameWith(25.0f), 0);
    ASSERT_EQ(dialog->moves.size(), 1u);
    EXPECT_EQ(dialog->moves[0], PointAt(40, 30));
    EXPECT_EQ(OnAppFrameWith(25.0f), 0);
    EXPECT_EQ(dialog->moves.size(), 1u) << "told once a change";

    // It closes: the window under the pointer again is told too.
    RootWindow->RemoveChild(dialog);
    uiDeletePending();
    EXPECT_EQ(OnAppFrameWith(25.0f), 0);
    EXPECT_EQ(screen->moves.size(), 2u);
}

TEST_F(AppHooksTest, AClickIsPrecededByAMoveWhereThePointerWasNotYetToldThere)
{
    struct Case {
        const char* what;
        uint32_t key;
        std::vector<std::string> events;
    };
    const Case cases[] = {
        {"left button", plat::VK_LBUTTON, {"move 7,9", "key 1", "key 1"}},
        {"right button", plat::VK_RBUTTON, {"move 7,9", "key 2", "key 2"}},
        {"a key is no click", 'A', {"key 65", "key 65"}},
    };
    for (const Case& c : cases) {
        screen->events.clear();
        // Puts the last told position at (1, 1), away from the click at (7, 9), so every case
        // starts alike. The second clear drops this move from the log.
        DispatchAppMessage(plat::MSG_MOUSEMOVE, 0, PointAt(1, 1));
        screen->events.clear();
        DispatchAppMessage(plat::MSG_KEYDOWN, c.key, PointAt(7, 9));
        DispatchAppMessage(plat::MSG_KEYUP, c.key, PointAt(7, 9));
        // The second click at the same place, nothing changed since: no second move.
        DispatchAppMessage(plat::MSG_KEYDOWN, c.key, PointAt(7, 9));
        EXPECT_EQ(screen->events, c.events) << c.what;
    }
}

TEST_F(AppHooksTest, InputWithoutRootIsIgnored)
{
    UIWnd* root = RootWindow;
    RootWindow = nullptr;
    // The same Alt+Enter that raises the request when a root exists.
    OnAppMessage(plat::MSG_KEYDOWN, 13, 0x20000000);
    EXPECT_FALSE(Game::FullScreenToggleRequested);
    // Put back so that TearDown deletes it.
    RootWindow = root;
}

TEST_F(AppHooksTest, FpsShowsZeroUntilTheHundredAndSecondFrame)
{
    TestFlags[Game_Show_Fps] = 1;
    for (int frame = 1; frame <= 101; ++frame) {
        plat::ClockAdvance(10);
        DrawFps();
        EXPECT_EQ(AppFps.shownRate, 0) << frame;
    }
    EXPECT_EQ(AppFps.frames, 101);
    plat::ClockAdvance(10);
    DrawFps(); // at 1020 ms: 101 frames over 102 intervals
    // Integer division gives 99. The call that publishes the rate is not counted itself, and the
    // count restarts at 0.
    EXPECT_EQ(AppFps.shownRate, 101 * 1000 / 1020);
    EXPECT_EQ(AppFps.lastTime, 1020);
    EXPECT_EQ(AppFps.frames, 0);
}

TEST_F(AppHooksTest, FpsCountsNothingWhileTheSwitchIsOff)
{
    for (int i = 0; i < 200; ++i) {
        DrawFps();
    }
    EXPECT_EQ(AppFps.frames, 0);
    EXPECT_EQ(AppFps.shownRate, 0);
}

TEST_F(AppHooksTest, QuitDuringAStepEndsTheFrameWithoutDrawing)
{
    // 300 ms is worth 13 steps, so the quit in the second comes with eleven still due.
    screen->quitOnStep = 2;
    EXPECT_EQ(OnAppFrameWith(300.0f), 1);
    EXPECT_EQ(RootWindow, nullptr);
    EXPECT_FLOAT_EQ(AppStepAccumulator, -25.0f); // the remaining subtractions still ran
    EXPECT_EQ(g_rootDraws, 0);
    RootWindow = new UIWnd(); // for TearDown
    // The screen went with the old root, so the pointer must not be used again.
    screen = nullptr;
}

} // namespace
