/*
 * Drives the shell with recording hooks, an in-memory config and a settable clock, then compares
 * what it called, in which order and at what time. Tests of a whole run call appMain() and end it
 * either with a nonzero frame result or with a scripted MSG_CLOSE. Others skip the loop: they set
 * appState().loopRunning by hand and feed appWndProc() or the joystick poll directly, because the
 * hook gets messages only while that flag is set. The recordings are globals, cleared in SetUp(),
 * and the shell state is reset on both sides of each fixture test.
 */
#include "engine/shell/Shell.h"
#include "engine/debug/ErrorLog.h"
#include "engine/image/PNGImage.h"
#include "engine/render/Renderer.h"
#include "engine/shell/ShellServices.h"
#include "platform/Clock.h"
#include "platform/MessageQueue.h"
#include "platform/SingleInstance.h"
#include "platform/gfx/SoftSimd.h"
#include "support/ErrorLog.h"
#include "support/RenderHarness.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

#include <chrono>
#include <cstdlib>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <thread>
#include <vector>

using namespace plat;
using testing_support::ClearErrorLog;
using testing_support::ErrorLogText;
using testing_support::ScopedCwd;
using testing_support::ScopedEnv;
using testing_support::TempDir;

namespace {

struct Call {
    std::string what;
    uint32_t message = 0;
    uint32_t wparam = 0;
    int32_t lparam = 0;
    float time = 0;
    // Leaves out time, so expected lists can be written without clock values; tests that care
    // about timing read it through FrameTimes().
    bool operator==(const Call& other) const
    {
        return what == other.what && message == other.message && wparam == other.wparam
            && lparam == other.lparam;
    }
};

std::vector<Call> g_calls;
// A plain function pointer, so a test's lambda cannot capture anything and has to pass its results
// out through globals.
int (*g_frameBody)(int frame) = nullptr;
int g_frames = 0;

void RecordInit()
{
    g_calls.push_back({"init"});
}
// Counts before calling the body, so the first frame is number 1. Without a body it returns 0 and
// the loop goes on, which means the test must close the window through the script.
int RecordFrame()
{
    ++g_frames;
    g_calls.push_back({"frame", 0, 0, 0, tmGetTime()});
    return g_frameBody ? g_frameBody(g_frames) : 0;
}
void RecordMessage(uint32_t message, uint32_t wparam, int32_t lparam)
{
    g_calls.push_back({"message", message, wparam, lparam});
}
void RecordDone()
{
    g_calls.push_back({"done"});
}

// Answers from two maps. A missing game key reads as an empty string or 0, and a missing profile
// key falls back to the game map. The find-by-count test before game[key] keeps a lookup from
// adding an empty entry.
class FakeConfig : public ShellConfig {
public:
    std::map<std::string, std::string> game;
    std::map<std::string, int> profile;
    // Both vectors belong to the fixture, so they can still be read after the shell has taken
    // ownership of the config.
    std::vector<std::pair<std::string, int>>* written;
    std::vector<std::string>* services;

    FakeConfig(std::vector<std::pair<std::string, int>>* w, std::vector<std::string>* s)
        : written(w)
        , services(s)
    {
    }
    std::string GameString(const char* key) override { return game.count(key) ? game[key] : ""; }
    int GameInt(const char* key) override { return game.count(key) ? std::atoi(game[key].c_str()) : 0; }
    int ProfileGameInt(const char* key) override { return profile.count(key) ? profile[key] : GameInt(key); }
    // Only records the write: the profile map stays as it was, so a later read does not see the
    // saved value.
    void SetProfileGameInt(const char* key, int value) override { written->push_back({key, value}); }
    void OpenPack() override { services->push_back("OpenPack"); }
    void InitSaveFolder() override { services->push_back("InitSaveFolder"); }
    void ClosePacks() override { services->push_back("ClosePacks"); }
    void FreeIniCache() override { services->push_back("FreeIniCache"); }
};

class ShellTest : public testing::Test {
protected:
    void SetUp() override
    {
        appResetForTest();
        g_calls.clear();
        g_frames = 0;
        g_frameBody = nullptr;
        AppHooks hooks;
        hooks.onInit = RecordInit;
        hooks.onFrame = RecordFrame;
        hooks.onMessage = RecordMessage;
        hooks.onDone = RecordDone;
        appSetHooks(hooks);
        auto config = std::make_unique<FakeConfig>(&written_, &services_);
        // The raw pointer is taken before ownership moves to the shell, so that a test can still
        // change keys ahead of appMain(). Treat it as gone once the test resets the shell or
        // installs another config.
        config_ = config.get();
        config_->game["name"] = "Shell Test";
        config_->game["xs"] = "800";
        config_->game["ys"] = "600";
        appSetConfig(std::move(config));
        ClockSetManual(1000);
    }
    void TearDown() override
    {
        appResetForTest();
        // The reset empties the table; the modules linked in had filled it before the test.
        appServices() = linkedServices_;
        ClockSetReal();
        dbgCloseLog();
    }

    std::vector<Call> Messages() const
    {
        std::vector<Call> messages;
        for (const Call& call : g_calls) {
            if (call.what == "message") {
                messages.push_back(call);
            }
        }
        return messages;
    }

    TempDir dir_;
    ScopedCwd cwd_{dir_.Path()};
    // The single-instance test takes its lock in this same directory; that is how its lock and the
    // shell's come to meet.
    ScopedEnv runtimeDir_{"XDG_RUNTIME_DIR", dir_.Path().c_str()};
    const ShellServices linkedServices_ = appServices();
    FakeConfig* config_ = nullptr;
    std::vector<std::pair<std::string, int>> written_;
    std::vector<std::string> services_;
};

} // namespace

TEST_F(ShellTest, RunsHooksInOrderAndWritesTheWindowBackAtShutdown)
{
    config_->game["x"] = "10";
    config_->game["y"] = "20";
    config_->profile["FullScreen"] = 0;
    g_frameBody = [](int frame) { return frame == 3 ? 1 : 0; };
    EXPECT_EQ(appMain(), 0);

    // Init, three frames and done make five. Window messages may be recorded among them, so this
    // is a lower bound.
    ASSERT_GE(g_calls.size(), 5u);
    EXPECT_EQ(g_calls.front().what, "init");
    EXPECT_EQ(g_calls.back().what, "done");
    EXPECT_EQ(g_frames, 3);
    // The order matters as well as the values, since the vector keeps the writes as they came. A
    // real ini file's layout depends on it.
    std::vector<std::pair<std::string, int>> expected
        = {{"FullScreen", 0}, {"x", 10}, {"y", 20}, {"xs", 800}, {"ys", 600}};
    EXPECT_EQ(written_, expected);
    std::vector<std::string> order = {"OpenPack", "InitSaveFolder", "ClosePacks", "FreeIniCache"};
    EXPECT_EQ(services_, order);
}

TEST_F(ShellTest, CentresAPositionOffTheScreen)
{
    // The dummy video driver's desktop is 1024 x 768.
    struct {
        // A null size leaves the keys out of the config altogether, which reads as 0.
        const char* x;
        const char* y;
        const char* xs;
        const char* ys;
        // Each axis is judged on its own: x=1023 is the last column on the screen and is kept,
        // while y=5000 in the same row is centred. For 800 x 600 the centre is (1024 - 800) / 2 =
        // 112 and (768 - 600) / 2 = 84. Zero is a valid position, and 1024 is already one past the
        // edge.
        int expectedX, expectedY;
    } cases[] = {
        {"-1", "-1", "800", "600", 112, 84}, {"0", "0", "800", "600", 0, 0},
        {"1024", "768", "800", "600", 112, 84}, {"1023", "5000", "800", "600", 1023, 84},
        {"-1", "-1", nullptr, nullptr, 512, 384}, // no size anywhere: 0 x 0
    };
    for (const auto& c : cases) {
        appResetForTest();
        auto config = std::make_unique<FakeConfig>(&written_, &services_);
        config->game["name"] = "Centre";
        config->game["x"] = c.x;
        config->game["y"] = c.y;
        if (c.xs) {
            config->game["xs"] = c.xs;
            config->game["ys"] = c.ys;
        }
        appSetConfig(std::move(config));
        ASSERT_EQ(appCreateWindow(), 0);
        EXPECT_EQ(appState().x, c.expectedX) << c.x << "," << c.y;
        EXPECT_EQ(appState().y, c.expectedY) << c.x << "," << c.y;
        EXPECT_EQ(appState().xs, c.xs ? 800 : 0);
        appShutdown();
    }
}

TEST_F(ShellTest, SecondInstanceExitsWithZeroWithoutAnyHook)
{
    InstanceLock first;
    ASSERT_EQ(first.Acquire(dir_.Path().string(), "Shell Test"), InstanceLock::Result::Acquired);
    // The first copy has to be listening before appMain() runs, or the second would have nobody to
    // knock at.
    ASSERT_TRUE(first.Listen(nullptr));
    EXPECT_EQ(appMain(), 0);
    EXPECT_TRUE(g_calls.empty());
    EXPECT_TRUE(written_.empty());
    // It asked the first copy to come forward.
    bool knocked = false;
    // The knock may arrive a little after appMain() returns, so it is polled for, with at most
    // about a second of sleep in total.
    for (int i = 0; i < 500 && !knocked; ++i) {
        knocked = first.TakeKnock();
        if (!knocked) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2)); // the clock here is the settable one
        }
    }
    EXPECT_TRUE(knocked);
}

TEST_F(ShellTest, WithoutANameNoWindowAndNoLoop)
{
    config_->game.erase("name");
    EXPECT_EQ(appMain(), 0);
    // The init and done hooks still run as a pair when there is no name; only the window, the
    // frames and the saving of settings are left out.
    ASSERT_EQ(g_calls.size(), 2u);
    EXPECT_EQ(g_calls[0].what, "init");
    EXPECT_EQ(g_calls[1].what, "done");
    EXPECT_TRUE(written_.empty());
    EXPECT_EQ(GameWindow(), nullptr);
}

TEST_F(ShellTest, WindowProcedureHandsTheHookItsMessages)
{
    ASSERT_EQ(appCreateWindow(), 0);
    appWndProc(MSG_KEYDOWN, 'A', 0x001E0001); // before the loop runs: not passed
    appState().loopRunning = true;
    // Mouse buttons arrive at the hook as key presses (0x100) and releases (0x101) with the codes
    // 1, 2 and 4. A release gets its code from the kind of message, as wparam is 0 by then. A
    // double click counts as an ordinary press, and system keys are passed on as plain ones.
    // 0x0014000A packs y = 20 and x = 10 and goes through untouched. Character 0xFFFF is withheld
    // with result 1, and a size message is handled without telling the hook.
    struct {
        Message sent;
        std::vector<Call> expected;
        intptr_t result;
    } cases[] = {
        {{MSG_LBUTTONDOWN, MK_LBUTTON, 0x0014000A}, {{"message", 0x100, 1, 0x0014000A}}, 0},
        {{MSG_LBUTTONDBLCLK, MK_LBUTTON, 0x0014000A}, {{"message", 0x100, 1, 0x0014000A}}, 0},
        {{MSG_LBUTTONUP, 0, 0x0014000A}, {{"message", 0x101, 1, 0x0014000A}}, 0},
        {{MSG_RBUTTONDOWN, MK_RBUTTON, 5}, {{"message", 0x100, 2, 5}}, 0},
        {{MSG_RBUTTONUP, 0, 5}, {{"message", 0x101, 2, 5}}, 0},
        {{MSG_MBUTTONDBLCLK, MK_MBUTTON, 6}, {{"message", 0x100, 4, 6}}, 0},
        {{MSG_MBUTTONUP, 0, 6}, {{"message", 0x101, 4, 6}}, 0},
        {{MSG_SYSKEYDOWN, VK_MENU, 0x20380001}, {{"message", 0x100, VK_MENU, 0x20380001}}, 0},
        {{MSG_SYSKEYDOWN, VK_RETURN, 0x201C0001}, {{"message", 0x100, VK_RETURN, 0x201C0001}}, 0},
        {{MSG_SYSKEYUP, VK_RETURN, static_cast<int32_t>(0xE01C0001)},
            {{"message", 0x101, VK_RETURN, static_cast<int32_t>(0xE01C0001)}}, 0},
        {{MSG_MOUSEMOVE, MK_LBUTTON, 0x00070005}, {{"message", 0x200, MK_LBUTTON, 0x00070005}}, 0},
        {{MSG_MOUSEWHEEL, 0x00780000, 0x00070005}, {{"message", 0x20A, 0x00780000, 0x00070005}}, 0},
        {{MSG_NCHITTEST, 0, 0}, {{"message", 0, 3, 1}}, 0},
        {{MSG_IME_CHAR, 0x4E2D, 0}, {{"message", 0x102, 0x4E2D, 0}}, 0},
        {{MSG_CHAR, 0xFFFF, 0}, {}, 1},
        {{MSG_ACTIVATE, ACTIVATE_CLICKACTIVE, 0}, {{"message", MSG_ACTIVATE, ACTIVATE_CLICKACTIVE, 0}}, 0},
        {{MSG_SIZE, SIZE_RESTORED, 0}, {}, 0},
    };
    for (const auto& c : cases) {
        g_calls.clear();
        intptr_t result = appWndProc(c.sent.msg, c.sent.wparam, c.sent.lparam);
        EXPECT_EQ(Messages(), c.expected) << "message 0x" << std::hex << c.sent.msg;
        EXPECT_EQ(result, c.result) << "message 0x" << std::hex << c.sent.msg;
    }
    appShutdown();
}

TEST_F(ShellTest, CursorShownOverTheFrameIsHiddenAgainInside)
{
    ASSERT_EQ(appCreateWindow(), 0);
    appState().loopRunning = true;
    appShowCursor(0);
    // Over the frame a hidden cursor is shown and the flag remembers that the shell did it; the
    // next hit test inside hides it again and clears the flag. The hook is told of both with
    // message 0 and wparam 3, where lparam is 0 over the frame and 1 inside.
    appWndProc(MSG_NCMOUSEMOVE, 0, 0);
    EXPECT_EQ(appState().cursorShown, 1);
    EXPECT_EQ(appState().cursorShownOverFrame, 1);
    appWndProc(MSG_NCHITTEST, 0, 0);
    EXPECT_EQ(appState().cursorShown, 0);
    EXPECT_EQ(appState().cursorShownOverFrame, 0);
    // Shown by the game: leaving over the frame changes nothing.
    appShowCursor(1);
    appWndProc(MSG_NCMOUSEMOVE, 0, 0);
    // The flag was not set this time, so the hit test has nothing to undo and the cursor stays
    // visible.
    appWndProc(MSG_NCHITTEST, 0, 0);
    EXPECT_EQ(appState().cursorShown, 1);
    std::vector<Call> expected
        = {{"message", 0, 3, 0}, {"message", 0, 3, 1}, {"message", 0, 3, 0}, {"message", 0, 3, 1}};
    EXPECT_EQ(Messages(), expected);
    appShutdown();
}

namespace {
int g_editToggles = 0;
int g_boundsToggles = 0;
} // namespace

TEST_F(ShellTest, TypedDebugWordsActOnTheirLastLetterWhichTheHookDoesNotGet)
{
    appServices().toggleEditMode = [] { ++g_editToggles; };
    appServices().toggleBoundsDisplay = [] { ++g_boundsToggles; };
    appState().loopRunning = true;
    struct {
        // Only the end of what was typed is compared, without regard to case, so a leading x does
        // no harm and a later z is passed on as usual. "uiedit" switches both displays, "uibound"
        // just the second. Typed twice in a row, a word acts twice.
        const char* typed;
        int edit, bounds, graphicsDump;
        std::string reachesHook;
    } cases[] = {
        {"uiedit", 1, 1, 0, "uiedi"},
        {"UIEDITz", 1, 1, 0, "UIEDIz"},
        {"xuibound", 0, 1, 0, "xuiboun"},
        {"grdbgout", 0, 0, 1, "grdbgou"},
        {"uiedituiedit", 2, 2, 0, "uiediuiedi"},
        {"uied", 0, 0, 0, "uied"},
    };
    for (const auto& c : cases) {
        // The buffer outlives a row, so without this the end of one word could combine with the
        // start of the next.
        appClearTypedChars();
        g_editToggles = g_boundsToggles = 0;
        g_calls.clear();
        // The statistics dumped by the "grdbgout" row would otherwise still be in the log for the
        // rows after it.
        ClearErrorLog(dir_.Path());
        for (const char* p = c.typed; *p; ++p) {
            appWndProc(MSG_CHAR, static_cast<unsigned char>(*p), 0);
        }
        std::string passed;
        for (const Call& call : Messages()) {
            // Puts the characters the hook did get back into a string; the letter that completed a
            // word is missing from it.
            passed += static_cast<char>(call.wparam);
        }
        EXPECT_EQ(g_editToggles, c.edit) << c.typed;
        EXPECT_EQ(g_boundsToggles, c.bounds) << c.typed;
        bool dumped = ErrorLogText(dir_.Path()).find("STATISTICS:") != std::string::npos;
        EXPECT_EQ(dumped, c.graphicsDump != 0) << c.typed;
        EXPECT_EQ(passed, c.reachesHook) << c.typed;
    }
}

TEST_F(ShellTest, ShowCursorWordTogglesTheCursor)
{
    appState().loopRunning = true;
    appShowCursor(0);
    for (const char* p = "showcursor"; *p; ++p) {
        appWndProc(MSG_CHAR, static_cast<unsigned char>(*p), 0);
    }
    EXPECT_EQ(appState().cursorShown, 1);
}

TEST(TypedWords, BufferHoldsTheLast31Characters)
{
    // The buffer is shared by the whole process and this test has no fixture to reset it.
    appClearTypedChars();
    EXPECT_FALSE(appTypedWord(""));
    EXPECT_FALSE(appTypedWord(nullptr));
    for (const char* p = "tqgwwv"; *p; ++p) {
        appPushTypedChar(static_cast<unsigned char>(*p));
    }
    EXPECT_TRUE(appTypedWord("tqgwwv"));
    EXPECT_TRUE(appTypedWord("TQGwwV"));
    EXPECT_TRUE(appTypedWord("v"));
    // A word matches only at the end of the buffer, so one that stops before the last v fails
    // although all its letters are there.
    EXPECT_FALSE(appTypedWord("tqgww"));
    // 31 characters fit; the 32nd typed pushes the first out.
    std::string word = "abcdefghijklmnopqrstuvwxyz01234"; // 31
    for (char c : word) {
        appPushTypedChar(static_cast<unsigned char>(c));
    }
    EXPECT_TRUE(appTypedWord(word.c_str()));
    appPushTypedChar('5');
    EXPECT_FALSE(appTypedWord(word.c_str()));
    // The buffer now runs from b to the new 5, again 31 characters. Putting the lost a back in
    // front makes 32, more than it can hold.
    EXPECT_TRUE(appTypedWord(word.substr(1).append("5").c_str()));
    EXPECT_FALSE(appTypedWord(("a" + word.substr(1) + "5").c_str())); // 32: never
    // Only the low 8 bits are kept.
    appPushTypedChar(0x141);
    // 0x141 & 0xFF is 0x41, the letter A.
    EXPECT_TRUE(appTypedWord("A"));
}

namespace {

// Plays back a list of readings, one for each poll, and reports failure once the list is used up.
// It keeps a pointer to the list, so the list must outlive the polling.
class FakeJoystick : public JoystickDevice {
public:
    std::vector<JoystickReading>* readings;
    size_t next = 0;
    explicit FakeJoystick(std::vector<JoystickReading>* r)
        : readings(r)
    {
    }
    bool Read(JoystickReading& reading) override
    {
        if (next >= readings->size()) {
            return false;
        }
        reading = (*readings)[next++];
        return true;
    }
    JoystickCaps Caps() const override { return {0, 65535}; }
};

} // namespace

TEST_F(ShellTest, JoystickReadingsBecomeKeys)
{
    appState().loopRunning = true;
    const uint32_t centre = 32767; // (65535 - 0) / 2
    struct {
        const char* name;
        // Axis x, axis y, an unused third value and the button bits. The centre zone is lopsided:
        // 32767 to 32798 counts as centred, 32766 is already left and 32799 right.
        JoystickReading reading;
        // 58 to 61 stand for right, left, up and down; button bits 1, 2, 4 and 8 give 10, 11, 14
        // and 15. When a direction changes, the old key is released before the new one is pressed,
        // while buttons are reported in the order of their bits. A direction's release carries
        // lparam 0, a button's release 15 like its press.
        std::vector<Call> expected;
    } steps[] = {
        {"rests at the centre", {centre, centre, 0, 0}, {}},
        {"31 above the centre is still centred", {centre + 31, centre + 31, 0, 0}, {}},
        {"one below the centre is pushed left", {centre - 1, centre, 0, 0}, {{"message", 0x100, 59, 15}}},
        {"left to right: left up, right down", {centre + 32, centre, 0, 0},
            {{"message", 0x101, 59, 0}, {"message", 0x100, 58, 15}}},
        {"back to the centre", {centre, centre, 0, 0}, {{"message", 0x101, 58, 0}}},
        {"up and down on y", {centre, 0, 0, 0}, {{"message", 0x100, 60, 15}}},
        {"", {centre, 65535, 0, 0}, {{"message", 0x101, 60, 0}, {"message", 0x100, 61, 15}}},
        {"buttons 1 and 4", {centre, 65535, 0, 1 | 8},
            {{"message", 0x100, 10, 15}, {"message", 0x100, 15, 15}}},
        {"buttons 2 and 3 instead", {centre, 65535, 0, 2 | 4},
            {{"message", 0x101, 10, 15}, {"message", 0x100, 11, 15}, {"message", 0x100, 14, 15},
                {"message", 0x101, 15, 15}}},
    };
    std::vector<JoystickReading> readings;
    for (const auto& step : steps) {
        readings.push_back(step.reading);
    }
    appJoystickAttach(std::make_unique<FakeJoystick>(&readings), 0);
    appJoystickPoll(); // the first reading replaces the empty record
    // Starts at 1 because the poll above has used up the first reading.
    for (size_t i = 1; i < std::size(steps); ++i) {
        g_calls.clear();
        appJoystickPoll();
        EXPECT_EQ(Messages(), steps[i].expected) << steps[i].name;
    }
    // A device that stops answering sends nothing.
    g_calls.clear();
    appJoystickPoll();
    EXPECT_TRUE(Messages().empty());
}

namespace {

std::vector<float> FrameTimes()
{
    std::vector<float> times;
    for (const Call& call : g_calls) {
        if (call.what == "frame") {
            times.push_back(call.time);
        }
    }
    return times;
}

} // namespace

TEST_F(ShellTest, InactiveWithoutAlwaysActiveRunsNoFramesUntilActiveAgain)
{
    // The clock moves 10 ms for each frame, which is why the first frame is seen at 10 and not at
    // 0.
    ClockSetFrameStep(10);
    // A Frame entry is delivered once that many frames have run, so this one comes after the
    // second frame and before the third.
    appScript().Add(ScriptedInput::When::Frame, 2, {MSG_SIZE, SIZE_MINIMIZED, 0});
    appScript().Add(ScriptedInput::When::Time, 5000, {MSG_SIZE, SIZE_RESTORED, 0});
    appScript().Add(ScriptedInput::When::Frame, 4, {MSG_CLOSE, 0, 0});
    EXPECT_EQ(appMain(), 0);
    // Two frames, then nothing until the restore at 5000 ms, then two more.
    std::vector<float> expected = {10, 20, 5010, 5020};
    EXPECT_EQ(FrameTimes(), expected);
}

TEST_F(ShellTest, InactiveWithAlwaysActiveRunsAFrameEvery100Ms)
{
    config_->game["AlwaysActive"] = "1";
    appScript().Add(ScriptedInput::When::Frame, 1, {MSG_ACTIVATE, ACTIVATE_INACTIVE, 0});
    appScript().Add(ScriptedInput::When::Frame, 4, {MSG_ACTIVATE, ACTIVATE_ACTIVE, 0});
    appScript().Add(ScriptedInput::When::Frame, 6, {MSG_CLOSE, 0, 0});
    EXPECT_EQ(appMain(), 0);
    // No frame step is set, so the clock stands still while the window is active. The first frame
    // runs at 0, the three inactive ones 100 ms apart, and the last two, active again, both at
    // 300.
    std::vector<float> expected = {0, 100, 200, 300, 300, 300};
    EXPECT_EQ(FrameTimes(), expected);
    // The hook saw both activations.
    std::vector<Call> activations;
    for (const Call& call : Messages()) {
        if (call.message == MSG_ACTIVATE) {
            activations.push_back(call);
        }
    }
    std::vector<Call> expectedActivations
        = {{"message", MSG_ACTIVATE, 0, 0}, {"message", MSG_ACTIVATE, 1, 0}};
    EXPECT_EQ(activations, expectedActivations);
}

TEST_F(ShellTest, MinimizeLatchMinimisesOnceAndRearmsOnActivation)
{
    config_->game["Minimize"] = "1";
    ASSERT_EQ(appCreateWindow(), 0);
    EXPECT_EQ(appState().minimize, 1);
    appWndProc(MSG_ACTIVATE, ACTIVATE_INACTIVE, 0);
    EXPECT_EQ(appState().active, 0);
    // 1 means armed and -1 already used. The size message that follows from the minimising must
    // leave it at -1, and only activation sets it back to 1.
    EXPECT_EQ(appState().minimize, -1);
    appWndProc(MSG_SIZE, SIZE_MINIMIZED, 0); // the minimising it caused
    EXPECT_EQ(appState().minimize, -1);
    appWndProc(MSG_ACTIVATE, ACTIVATE_ACTIVE, 0);
    EXPECT_EQ(appState().active, 1);
    EXPECT_EQ(appState().minimize, 1);
    appShutdown();
}

TEST_F(ShellTest, LeftOverSoundAndGraphicsAreReportedAtShutdownWithoutWaiting)
{
    // Shutdown asks this service whether sound is still running, so the test needs no real sound
    // device.
    appServices().soundIsInited = [] { return true; };
    g_frameBody = [](int) {
        grInit(1024, 768, 32, 0); // and never grDone
        return 1;
    };
    // The message boxes are printed to stderr here, so it is captured for the whole run.
    testing::internal::CaptureStderr();
    EXPECT_EQ(appMain(), 0);
    grDone(); // a renderer left running at exit is the renderer's own problem
    std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_NE(printed.find("Program must deinited sound with sndDone(): Program inited sound with sndInit()"),
        std::string::npos)
        << printed;
    EXPECT_NE(
        printed.find("Program must deinited graphics with grDone(): Program inited graphics with grInit()"),
        std::string::npos);
    std::string log = ErrorLogText(dir_.Path());
    EXPECT_NE(log.find("Program inited sound with sndInit()"), std::string::npos);
    EXPECT_EQ(written_.size(), 5u); // shutdown went on after the boxes
}

TEST_F(ShellTest, NoWindowStillRunsAndEndsWithoutACrash)
{
    // With no such video driver the window cannot be created. Unlike a missing name, this does not
    // stop the loop: both frames run and the done hook is still called.
    ScopedEnv noVideo("SDL_VIDEODRIVER", "nosuchdriver");
    g_frameBody = [](int frame) { return frame == 2 ? 1 : 0; };
    EXPECT_EQ(appMain(), 0);
    EXPECT_EQ(g_frames, 2);
    EXPECT_EQ(g_calls.back().what, "done");
    EXPECT_NE(ErrorLogText(dir_.Path()).find("Window not created"), std::string::npos);
}

#if defined(GFX_SOFT_AVX2)
int g_kernelLimitSeen = -1;

// The kernel width the frames of a run with GAME_KERNEL_WIDTH=value ran at, and its gerr.log.
class KernelWidthShellTest : public ShellTest {
protected:
    void RunWith(const char* value)
    {
        // -1 is no kernel width, so it would show that no frame had run.
        g_kernelLimitSeen = -1;
        g_frameBody = [](int) {
            // Read from inside a frame, because the shell applies the variable during appMain().
            g_kernelLimitSeen = gfx::soft::KernelWidthLimit().load();
            return 1;
        };
        ScopedEnv width("GAME_KERNEL_WIDTH", value);
        testing::internal::CaptureStderr();
        EXPECT_EQ(appMain(), 0);
        printed_ = testing::internal::GetCapturedStderr();
        log_ = ErrorLogText(dir_.Path());
    }
    void TearDown() override
    {
        // The limit belongs to the whole process, so the cap is lifted before the next test runs.
        gfx::soft::LimitKernelWidth(gfx::soft::KernelWidth::Avx512);
        ShellTest::TearDown();
    }
    std::string printed_;
    std::string log_;
};

TEST_F(KernelWidthShellTest, TheSwitchCapsTheKernelsOfTheWholeRun)
{
    RunWith("sse2");
    EXPECT_EQ(g_kernelLimitSeen, static_cast<int>(gfx::soft::KernelWidth::Sse2));
    EXPECT_EQ(log_.find("GAME_KERNEL_WIDTH"), std::string::npos) << log_;
}

TEST_F(KernelWidthShellTest, ABadValueIsReportedAndTheKernelsKeepTheirWidth)
{
    RunWith("avx1024");
    // Avx512 is the highest width, the one TearDown() also puts back, so seeing it here means that
    // no cap was applied.
    EXPECT_EQ(g_kernelLimitSeen, static_cast<int>(gfx::soft::KernelWidth::Avx512));
    const std::string line = "GAME_KERNEL_WIDTH=avx1024 ignored: the widths are sse2, avx2 and avx512";
    EXPECT_NE(log_.find(line), std::string::npos) << log_;
    EXPECT_NE(printed_.find(line), std::string::npos) << printed_;
}
#endif

// Frame n fills the screen with a colour of its own, so the picture tells which frame it shows.
uint32_t FrameColour(int frame)
{
    // The frame number goes into red: frame 3 gives 0x60, so the colour is 0xFF600040. The colours
    // differ up to frame 7; at 8 the product is 0x100 and no longer fits in the red byte.
    return 0xFF000000u | static_cast<uint32_t>(frame * 0x20) << 16 | 0x40u;
}

TEST_F(ShellTest, ScreenshotEntryWritesTheNextFrameShownAsPng)
{
    testing_support::RenderHarness render(false);
    const std::string shot = dir_.File("shot.png");
    ASSERT_TRUE(appScript().Parse("frame 2 screenshot " + shot + "\n", nullptr));
    // Starts from the fixture's hooks so that frames and messages are still recorded, and replaces
    // only the two that must start and stop the renderer.
    AppHooks hooks = appGetHooks();
    hooks.onInit = [] { grInit(1024, 768, 32, 0); };
    hooks.onDone = [] { grDone(); };
    appSetHooks(hooks);
    g_frameBody = [](int frame) {
        grBeginFrame();
        grFillRect(0, 0, 1024, 768, PackedColor::FromArgb(FrameColour(frame)));
        grFlip();
        // Runs on to frame 5, so a picture taken too late would show a different red and fail the
        // test.
        return frame == 5 ? 1 : 0;
    };
    EXPECT_EQ(appMain(), 0);
    EXPECT_TRUE(Messages().empty()); // the entry is the shell's, not the game's

    const std::string bytes = testing_support::ReadWholeFile(shot);
    cPNGImage image;
    ASSERT_EQ(image.LoadFromMemory(bytes.data(), bytes.size()), 0);
    ASSERT_EQ(image.Width(), 1024);
    ASSERT_EQ(image.Height(), 768);
    // Delivered once two frames have run: the third frame is the one saved.
    const uint32_t expected = FrameColour(3);
    // Column 100 of row 100. The rows are Pitch() bytes apart and a pixel takes three bytes, in
    // the order red, green, blue.
    const uint8_t* pixel = image.Pixels() + 100 * image.Pitch() + 3 * 100;
    EXPECT_EQ(pixel[0], (expected >> 16) & 0xFF);
    EXPECT_EQ(pixel[1], (expected >> 8) & 0xFF);
    EXPECT_EQ(pixel[2], expected & 0xFF);
}

TEST(Timer, GetTimeAndDeltaFollowTheClock)
{
    ClockSetManual(7000);
    tmInit();
    EXPECT_EQ(tmGetTime(), 0.0f);
    ClockAdvance(40);
    EXPECT_EQ(tmGetDelta(), 40.0f);
    ClockAdvance(25);
    EXPECT_EQ(tmGetTime(), 65.0f);
    // The delta counts from the previous tmGetDelta(), and tmGetTime() in between does not restart
    // it. Asking again with the clock unmoved gives 0.
    EXPECT_EQ(tmGetDelta(), 25.0f);
    EXPECT_EQ(tmGetDelta(), 0.0f);
    ClockSetReal();
}
