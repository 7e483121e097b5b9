/*
 * Runs the platform services against the real system: lock files and sockets on disk, the process
 * clock, message boxes without a display, and SDL windows. An instance lock is acquired first,
 * then told to listen, and from then on another caller can knock on it by folder and name until it
 * is released. The clock mode and SDL are shared by the process, so the tests that touch them end
 * by going back to the real clock or by shutting SDL down.
 */
#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "platform/SingleInstance.h"
#include "platform/Window.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace plat;
using testing_support::ScopedEnv;

TEST(InstanceLock, SecondHolderOfTheSameNameIsBusyOtherNamesAreNot)
{
    testing_support::TempDir dir;
    InstanceLock first;
    InstanceLock second;
    InstanceLock other;
    ASSERT_EQ(first.Acquire(dir.Path().string(), "Village Time"), InstanceLock::Result::Acquired);
    EXPECT_EQ(second.Acquire(dir.Path().string(), "Village Time"), InstanceLock::Result::Busy);
    EXPECT_EQ(other.Acquire(dir.Path().string(), "Village Time 2"), InstanceLock::Result::Acquired);
    // Only the release lets the second holder in: the same call that was Busy above now succeeds.
    first.Release();
    EXPECT_EQ(second.Acquire(dir.Path().string(), "Village Time"), InstanceLock::Result::Acquired);
}

TEST(InstanceLock, NameCannotLeaveTheFolder)
{
    // The two dots and the slash each become an underscore, which gives the three in front of x,
    // so no part of the name can act as a path.
    EXPECT_EQ(InstanceLock::FileName("../x/y"), "game-___x_y.lock");
    testing_support::TempDir dir;
    InstanceLock lock;
    // A folder that does not exist gives Unavailable, not Busy: callers can tell a lock that
    // cannot be made from one held by another copy.
    EXPECT_EQ(lock.Acquire((dir.Path() / "missing").string(), "a"), InstanceLock::Result::Unavailable);
}

TEST(InstanceLock, SharedTmpFolderKeepsUsersApart)
{
    // The process id keeps two runs of the tests at the same time from meeting on one lock in the
    // shared folder.
    const std::string name = "Lock Test " + std::to_string(getpid());
    const std::string uid = std::to_string(getuid());
    {
        // With no folder given and the variable unset, the path falls back to /tmp, where the user
        // id has to be part of the name.
        ScopedEnv unset("XDG_RUNTIME_DIR", nullptr);
        std::string path = InstanceLock::LockPath("", name);
        EXPECT_EQ(path, "/tmp/game-" + uid + "-Lock_Test_" + std::to_string(getpid()) + ".lock");
        InstanceLock lock;
        ASSERT_EQ(lock.Acquire("", name), InstanceLock::Result::Acquired);
        EXPECT_TRUE(std::filesystem::exists(path));
        // The socket beside it carries the user id too: the knock finds it.
        ASSERT_TRUE(lock.Listen(nullptr));
        EXPECT_TRUE(
            std::filesystem::exists("/tmp/game-" + uid + "-Lock_Test_" + std::to_string(getpid()) + ".sock"));
        EXPECT_TRUE(InstanceLock::Knock("", name));
        lock.Release();
        // The path lies outside any TempDir, so the test removes the file itself.
        std::filesystem::remove(path);
    }
    testing_support::TempDir runtime;
    ScopedEnv set("XDG_RUNTIME_DIR", runtime.Path().c_str());
    // The runtime folder belongs to one user already, so the plain file name without the user id
    // is enough there.
    EXPECT_EQ(InstanceLock::LockPath("", name), runtime.Path().string() + "/" + InstanceLock::FileName(name));
    // A folder given by the caller wins over the variable, which is still set here.
    EXPECT_EQ(InstanceLock::LockPath("/some/folder", "a"), "/some/folder/game-a.lock");
}

TEST(Clock, SettableClockMovesOnlyWhenTold)
{
    ClockSetManual(500);
    EXPECT_EQ(ClockMs(), 500u);
    // On the manual clock a sleep moves the time itself: 500 and 100 give 600, and the frame step
    // of 25 then gives 625.
    SleepMs(100);
    EXPECT_EQ(ClockMs(), 600u);
    ClockSetFrameStep(25);
    ClockOnFrame();
    EXPECT_EQ(ClockMs(), 625u);
    ClockSetReal();
    ClockOnFrame();
    uint32_t a = ClockMs();
    SleepMs(5);
    // The unsigned difference stays right even if the counter wraps between the two readings, and
    // a sleep may run longer than asked.
    EXPECT_GE(ClockMs() - a, 5u);
}

TEST(MessageBoxHeadless, AnswersWithTheFirstButtonWithoutWaiting)
{
    ASSERT_TRUE(IsHeadless()); // the tests run with the dummy video driver
    testing::internal::CaptureStderr();
    EXPECT_EQ(ShowMessageBox("Window not created", "Error", MB_OK), ID_OK);
    EXPECT_EQ(ShowMessageBox("Sure?", "Question", MB_YESNO), ID_YES);
    std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_NE(printed.find("Error: Window not created"), std::string::npos);
}

TEST(Window, LetterboxKeepsTheAspect)
{
    std::string error;
    std::unique_ptr<Window> window = Window::Create({"test", 0, 0, 1024, 768, false}, &error);
    ASSERT_TRUE(window) << error;
    EXPECT_EQ(window->LetterboxRect(1920, 1080).w, 1920); // no picture size given: the whole output
    window->SetLogicalSize(1024, 768);
    // The picture is 4:3. At 1920x1080 the height decides: 1080 * 4 / 3 = 1440 wide, and the 480
    // columns left over split into 240 on each side. At 1280x1024 the width decides: 960 high,
    // with 32 rows above and 32 below.
    struct {
        int outW, outH;
        SDL_Rect expected;
    } cases[] = {
        {1024, 768, {0, 0, 1024, 768}},
        {1920, 1080, {240, 0, 1440, 1080}},
        {1280, 1024, {0, 32, 1280, 960}},
        {2048, 1536, {0, 0, 2048, 1536}},
    };
    for (const auto& c : cases) {
        SDL_Rect r = window->LetterboxRect(c.outW, c.outH);
        EXPECT_EQ(r.x, c.expected.x) << c.outW << "x" << c.outH;
        EXPECT_EQ(r.y, c.expected.y) << c.outW << "x" << c.outH;
        EXPECT_EQ(r.w, c.expected.w) << c.outW << "x" << c.outH;
        EXPECT_EQ(r.h, c.expected.h) << c.outW << "x" << c.outH;
    }
    SDL_Quit();
}

// A window manager frames the window again only after it has left full screen, and takes a place
// set before that as its frame's: the window lands lower by the title bar and right by the border.
// Each move the system reports sets the windowed place again, until the window is there; a move
// once it is there is the player's, and a manager that never gives the place is asked three times.
TEST(Window, LeavingFullScreenPutsTheWindowBackWhereverTheManagerFirstPutsIt)
{
    std::string error;
    std::unique_ptr<Window> window = Window::Create({"test", 200, 150, 640, 480, false}, &error);
    ASSERT_TRUE(window) << error;
    int x = 0, y = 0;
    // Plays the window manager: it really moves the window, hands the matching event straight to
    // the window, and reads the position back afterwards, so x and y show any correction made in
    // reply.
    auto moved = [&](int toX, int toY) {
        SDL_SetWindowPosition(window->Handle(), toX, toY);
        SDL_WindowEvent event{};
        event.type = SDL_WINDOWEVENT;
        event.event = SDL_WINDOWEVENT_MOVED;
        event.windowID = window->Id();
        window->OnWindowEvent(event);
        window->GetPosition(x, y);
    };
    ASSERT_TRUE(window->SetFullScreen(true));
    ASSERT_TRUE(window->SetFullScreen(false));
    // One to the right of and 20 below the wanted place, as a frame would push it, so it has to be
    // set back.
    moved(201, 170);
    EXPECT_EQ(x, 200);
    EXPECT_EQ(y, 150);
    // A report from the wanted place ends the correcting; without it the next move would be pulled
    // back as well.
    moved(200, 150);
    moved(420, 300);
    EXPECT_EQ(x, 420) << "the player's own move after the window was back";
    EXPECT_EQ(y, 300);

    ASSERT_TRUE(window->SetFullScreen(true));
    ASSERT_TRUE(window->SetFullScreen(false));
    // The windowed place is now 420, 300, taken from the player's move above, and each of three
    // wrong reports is answered by going back to it.
    for (int i = 0; i < 3; ++i) {
        moved(421, 320);
        EXPECT_EQ(y, 300) << "try " << i + 1;
    }
    moved(421, 320);
    EXPECT_EQ(y, 320) << "asked a fourth time";
    SDL_Quit();
}

namespace {
// The callback captures nothing, so its count lives outside the test; it is atomic so that the
// polling loop can read it while another thread adds to it.
std::atomic<int> g_wakes{0};
}

TEST(InstanceLock, SecondCopyKnocksAndTheHolderIsWoken)
{
    g_wakes = 0; // a repeated run of this test finds the last run's wake
    testing_support::TempDir dir;
    InstanceLock holder;
    ASSERT_EQ(holder.Acquire(dir.Path().string(), "Knock"), InstanceLock::Result::Acquired);
    EXPECT_FALSE(InstanceLock::Knock(dir.Path().string(), "Knock")); // not listening yet
    ASSERT_TRUE(holder.Listen([] { ++g_wakes; }));
    EXPECT_FALSE(holder.TakeKnock());
    EXPECT_TRUE(InstanceLock::Knock(dir.Path().string(), "Knock"));
    // The wake may come after Knock has returned, so the loop waits for it, for 500 rounds of 2 ms
    // or about a second at the least before giving up.
    for (int i = 0; i < 500 && g_wakes.load() == 0; ++i) {
        SleepMs(2);
    }
    EXPECT_EQ(g_wakes.load(), 1);
    // Taking a knock uses it up, so one knock answers true once and false after that.
    EXPECT_TRUE(holder.TakeKnock());
    EXPECT_FALSE(holder.TakeKnock());
    EXPECT_FALSE(InstanceLock::Knock(dir.Path().string(), "Other"));
    holder.Release();
    // Release ends the listening and removes the socket, so a later knock fails at once and finds
    // no leftover.
    EXPECT_FALSE(InstanceLock::Knock(dir.Path().string(), "Knock"));
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "game-Knock.sock"));
}
