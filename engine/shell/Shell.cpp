/*
 * Runs a program from start-up to exit around one window, with the game plugged in as hooks.
 * appMain has appCreateWindow read the settings, take the instance lock and open the window, then
 * loops: queued messages go through appWndProc first, and a frame runs only once the queue is
 * empty and FrameIsDue agrees. Keys, mouse buttons and joystick changes reach the game as messages
 * through the same hook. Closing ends in DestroyWindow, which posts the quit that stops the loop;
 * appShutdown then writes the settings back. The functions share the file-level globals, which
 * appResetForTest puts back for another run.
 */
#include "engine/shell/Shell.h"

#include "engine/debug/CrashDump.h"
#include "engine/debug/ErrorLog.h"
#include "engine/ini/Ini.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screenshot.h"
#include "engine/shell/ShellServices.h"
#include "engine/util/Trig.h"
#include "platform/Clock.h"
#include "platform/FramePacing.h"
#include "platform/HeapPages.h"
#include "platform/MessageBox.h"
#include "platform/MessageQueue.h"
#include "platform/SingleInstance.h"
#include "platform/Termination.h"
#include "platform/gfx/KernelWidthSwitch.h"
#include "platform/gfx/Presenter.h"
#include "platform/gfx/SdlMemory.h"

#include <SDL.h>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <malloc.h>

namespace {

AppHooks g_hooks;
ShellState g_state;
ShellServices g_services;
std::unique_ptr<ShellConfig> g_config;
plat::InstanceLock g_instanceLock;
plat::ScriptedInput g_script;
// A screenshot the script asked for, taken after the next frame the game draws.
std::string g_screenshotPath;

// Creates the game's settings source on first use, so one set earlier through appSetConfig wins.
// Setting null brings the default back at the next call. The shell keeps ownership: the pointer
// lasts until the source is replaced.
ShellConfig* Config()
{
    if (!g_config) {
        g_config = CreateGameShellConfig();
    }
    return g_config.get();
}

std::string GameString(const char* key)
{
    return Config() ? Config()->GameString(key) : std::string();
}
int GameInt(const char* key)
{
    return Config() ? Config()->GameInt(key) : 0;
}
int ProfileGameInt(const char* key)
{
    return Config() ? Config()->ProfileGameInt(key) : 0;
}

// The game's own window, for a size neither settings file gives in a form the display can show.
constexpr int kDefaultWindowWidth = 1024;
constexpr int kDefaultWindowHeight = 768;

// A window larger than the display (or than the game's own, on a smaller one) or of a negative
// size is refused by the windowing system at every start, as the size is written back at the end:
// such a size falls back to game.ini's, then to the game's own, and is named.
void FitWindowSize(const plat::ScreenSize& screen)
{
    // The limit on each side is the larger of display and default: on a 1920 x 1080 display 2560 x
    // 1440 is refused, while on 800 x 600 a 1024 x 768 window still passes. One bad side replaces
    // both, so width and height come from the same source.
    const int widest = std::max(screen.width, kDefaultWindowWidth);
    const int highest = std::max(screen.height, kDefaultWindowHeight);
    auto fits = [&](int w, int h) { return w >= 0 && h >= 0 && w <= widest && h <= highest; };
    if (fits(g_state.xs, g_state.ys)) {
        return;
    }
    int w = GameInt("xs");
    int h = GameInt("ys");
    if (!fits(w, h)) {
        w = kDefaultWindowWidth;
        h = kDefaultWindowHeight;
    }
    dbgPrintf("profgame.ini: [main] xs, ys = %d x %d: a window the display (%d x %d) cannot show; %d x %d "
              "is used\n",
        g_state.xs, g_state.ys, screen.width, screen.height, w, h);
    g_state.xs = w;
    g_state.ys = h;
}

// The game gets messages only while appMain has loopRunning set; those handled during start-up,
// onInit, onDone or shutdown can change the shell's state but are not passed on.
void CallMessageHook(uint32_t message, uint32_t wparam, int32_t lparam)
{
    if (g_state.loopRunning && g_hooks.onMessage) {
        g_hooks.onMessage(message, wparam, lparam);
    }
}

void SetSystemCursor(int show)
{
    SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
    g_state.cursorShown = show;
}

// The sign of minimize carries the state: positive means minimise on deactivation, negative means
// that has been done, 0 leaves the window alone. With 1, deactivation makes it -1 and activation 1
// again; a larger setting also comes back as 1.
void SetActive(bool active)
{
    if (active) {
        g_state.active = 1;
        if (g_state.minimize < 0) {
            g_state.minimize = 1;
        }
    } else {
        g_state.active = 0;
        if (g_state.minimize > 0) {
            // Held at -1 so the minimising this causes does not minimise again.
            g_state.minimize = -1;
            if (g_state.window) {
                g_state.window->Minimize();
            }
        }
    }
    if (g_services.soundSetActive) {
        g_services.soundSetActive(g_state.active != 0);
    }
}

// The debug words, tested in this order; the first that the typed characters end with acts.
bool HandleDebugWord()
{
    // A true result keeps the character that completes a word from the game; the letters before it
    // have already been passed on, since no word had ended then.
    if (appTypedWord("grdbgout")) {
        grDBGOut();
    } else if (appTypedWord("snddbgout")) {
        if (g_services.soundDebugOut) {
            g_services.soundDebugOut();
        }
    } else if (appTypedWord("filedbgout")) {
        // Recognised; it has nothing to show.
    } else if (appTypedWord("uibound")) {
        if (g_services.toggleBoundsDisplay) {
            g_services.toggleBoundsDisplay();
        }
    } else if (appTypedWord("uiedit")) {
        if (g_services.toggleEditMode) {
            g_services.toggleEditMode();
        }
        if (g_services.toggleBoundsDisplay) {
            g_services.toggleBoundsDisplay();
        }
    } else if (appTypedWord("showcursor")) {
        appShowCursor(!g_state.cursorShown);
    } else if (appTypedWord("exception")) {
        // Reserved for the crash-dump path; a running game is not crashed on purpose.
    } else {
        return false;
    }
    return true;
}

// MSG_DESTROY goes first, while the window still exists, so that its position can be read. The
// platform's pointer is cleared before the window is deleted, so plat::GameWindow() does not hand
// out a dead one.
void DestroyWindow()
{
    appWndProc(plat::MSG_DESTROY, 0, 0);
    if (g_state.window) {
        plat::SetGameWindow(nullptr);
        g_state.window.reset();
    }
}

intptr_t DefaultWindowProc(uint32_t message, uint32_t, int32_t)
{
    if (message == plat::MSG_CLOSE) {
        // Also without a window: a close must end the loop, or a shell whose window could not be
        // made would never quit.
        DestroyWindow();
    }
    return 0;
}

// Latin-1 bytes (the narrow texts widened byte by byte) as UTF-8, at most 1023 of them.
std::string WidenBytes(const char* text)
{
    std::string out;
    if (!text) {
        return out;
    }
    for (size_t i = 0; i < 1023 && text[i]; ++i) {
        // 0xE9 becomes 0xC3 0xA9: the top two bits go into the first byte, the low six into the
        // second. As a signed char it would be negative and pass the test for ASCII. The limit
        // counts input bytes, so the result can be up to 2046 long.
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

bool VideoDriverNamed()
{
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    return driver && *driver;
}

// A video driver that shows windows to someone started; the offscreen and dummy drivers show none.
bool HasDisplay()
{
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        return false;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0;
}

void ReadMemoryDebugSettings()
{
    g_state.memoryMode = GameString("dbgMemoryMode");
    if (g_state.memoryMode == "crtdbg") {
        g_state.heapMemoryTest = GameInt("dbgHeapMemoryTest");
        g_state.memoryLeaks = GameInt("dbgMemoryLeaks");
    }
}

// The path is cleared on failure too; otherwise the loop would try the same screenshot again after
// the next frame.
void TakeScreenshot()
{
    if (!grSaveScreenshot(g_screenshotPath.c_str())) {
        dbgPrintf("Screenshot not written: %s\n", g_screenshotPath.c_str());
    }
    g_screenshotPath.clear();
}

void LoadScriptFromEnvironment()
{
    const char* path = std::getenv("GAME_INPUT_SCRIPT");
    if (!path || !*path) {
        return;
    }
    std::string error;
    if (!g_script.LoadFile(path, &error)) {
        dbgPrintf("Scripted input not loaded: %s\n", error.c_str());
        std::fprintf(stderr, "Scripted input not loaded: %s\n", error.c_str());
    }
}

void CapKernelWidthFromEnvironment()
{
    if (gfx::soft::ApplyKernelWidthFromEnvironment() != gfx::soft::KernelWidthSwitch::Invalid) {
        return;
    }
    const char* value = std::getenv(gfx::soft::kKernelWidthVariable);
    dbgPrintf(
        "%s=%.32s ignored: the widths are sse2, avx2 and avx512\n", gfx::soft::kKernelWidthVariable, value);
    std::fprintf(stderr, "%s=%.32s ignored: the widths are sse2, avx2 and avx512\n",
        gfx::soft::kKernelWidthVariable, value);
}

// Holds the next frame back until the display's next refresh is due, where the present does not wait
// for it itself. The messages that come meanwhile are taken as they come: false while the frame
// must still wait (the loop takes them first), true when it may run.
bool FrameIsDue(plat::MessageQueue& queue, plat::RefreshDeadlines& deadlines)
{
    const plat::Window* window = plat::GameWindow();
    const bool vsync = window && gfx::Presenter::WaitsForVsync(window->Handle());
    // Where sleeping is not the chosen pacing, the frame runs at once and the deadlines are reset,
    // so that old ones do not count if sleeping is chosen later.
    if (plat::ChoosePacing(plat::IsHeadless(), plat::ClockIsManual(), vsync) != plat::Pacing::Sleep) {
        deadlines.Reset();
        return true;
    }
    const auto period = plat::RefreshPeriod(window ? window->RefreshRate() : 0);
    const auto now = plat::RefreshDeadlines::Clock::now();
    // With 5.2 ms remaining, the queue is waited on for up to 6 ms and the caller gets false; its
    // loop takes any messages and asks again. Only a frame that runs reaches FrameStarted, so a
    // refused one is not counted as started.
    const auto remaining = deadlines.Remaining(now, period);
    if (remaining > remaining.zero()) {
        // Rounded up: a wait that ended a little early would only come back for the rest.
        queue.WaitFor(static_cast<uint32_t>(std::chrono::ceil<std::chrono::milliseconds>(remaining).count()));
        return false;
    }
    deadlines.FrameStarted(now, period);
    return true;
}

// The renderer presents into the shell's window and keeps the shell's full-screen flag.
void appConnectRenderer()
{
    // The hooks that need the window ask for plat::GameWindow() when called instead of holding a
    // pointer, as the window can be destroyed while the renderer still has the hooks. A handle
    // passed in is treated as the shell's window only if it matches.
    GrShellHooks hooks;
    hooks.gameWindow = [] {
        plat::Window* window = plat::GameWindow();
        return window ? window->Handle() : nullptr;
    };
    hooks.headless = [] { return plat::IsHeadless(); };
    hooks.gameWindowHasFocus = [] {
        plat::Window* window = plat::GameWindow();
        return (window && window->HasKeyboardFocus()) || plat::IsHeadless();
    };
    hooks.messageBox = [](const char* text, const char* caption) {
        appMessageBox(text, caption, plat::MB_OK | plat::MB_ICONERROR);
    };
    hooks.setFullScreenSetting = appSetFullScreen;
    hooks.setWindowFullScreen = [](SDL_Window* handle, bool fullScreen) {
        plat::Window* window = plat::GameWindow();
        if (window && window->Handle() == handle) {
            window->SetFullScreen(fullScreen);
        }
    };
    // Full-screen windows are left alone. Others are resized and then centred by the same size:
    // 800 x 600 on a 1920 x 1080 desktop lands at 560, 240.
    hooks.fitWindow = [](SDL_Window* handle, int width, int height, bool fullScreen) {
        plat::Window* window = plat::GameWindow();
        if (!window || window->Handle() != handle || fullScreen) {
            return;
        }
        window->SetClientSize(width, height);
        plat::ScreenSize screen = plat::DesktopSize();
        window->Move((screen.width - width) / 2, (screen.height - height) / 2);
        SDL_SetWindowAlwaysOnTop(handle, SDL_FALSE);
    };
    hooks.clientSize = [](SDL_Window* handle, int* width, int* height) {
        plat::Window* window = plat::GameWindow();
        *width = 0;
        *height = 0;
        if (window && window->Handle() == handle) {
            window->GetClientSize(*width, *height);
        } else if (handle) {
            SDL_GetWindowSize(handle, width, height);
        }
    };
    grSetShellHooks(hooks);
}

} // namespace

ShellServices& appServices()
{
    return g_services;
}

void appSetHooks(const AppHooks& hooks)
{
    g_hooks = hooks;
}
const AppHooks& appGetHooks()
{
    return g_hooks;
}
void appSetConfig(std::unique_ptr<ShellConfig> config)
{
    g_config = std::move(config);
}
ShellState& appState()
{
    return g_state;
}
plat::ScriptedInput& appScript()
{
    return g_script;
}

int appIsFullScreen()
{
    return g_state.fullScreen;
}
void appSetFullScreen(int fullScreen)
{
    g_state.fullScreen = fullScreen;
}
int appIsDebugMode()
{
    return g_state.debug;
}

// Any non-zero value becomes 1 first, because cursorShown is compared as a number: otherwise 2
// with the cursor already shown would look like a change.
void appShowCursor(int show)
{
    show = show ? 1 : 0;
    if (show != g_state.cursorShown) {
        SetSystemCursor(show);
    }
}

void appSetIcon(const plat::IconImage* icon, uint32_t which)
{
    // The window has one icon; the big one is the one shown.
    if (icon && g_state.window && which == plat::ICON_BIG) {
        g_state.window->SetIcon(*icon);
    }
}

int appMessageBox(const char* text, const char* caption, uint32_t type)
{
    std::string wideText = WidenBytes(text);
    std::string wideCaption = WidenBytes(caption);
    // Logged in every run, not only headless ones: a box the player closed leaves its text behind.
    dbgPrintf("%s: %s\n", wideCaption.c_str(), wideText.c_str());
    return plat::ShowMessageBox(wideText, wideCaption, type);
}

// appShutdown is not run on this path, so the profile keeps the settings it had.
void appFatalExit(const char* text, const char* caption)
{
    appMessageBox(text, caption, plat::MB_OK | plat::MB_ICONERROR);
    g_state.window.reset();
    plat::SetGameWindow(nullptr);
    SDL_Quit();
    std::exit(1);
}

int appCreateWindow()
{
    iniSetDebugModeQuery(appIsDebugMode);
    ReadMemoryDebugSettings();
    if (Config()) {
        Config()->OpenPack();
    }
    tmInit();
    tmInitTrigTables();
    if (Config()) {
        Config()->InitSaveFolder();
    }
    dbgInitCrashDump("dump", "", "0.0", GameInt("crash"));

    // An empty name means no window and no loop: appMain still calls onInit and onDone, and
    // appShutdown then writes no settings. The name is also the window title and what the instance
    // lock is taken under, so a second program of the same name counts as another copy.
    g_state.name = GameString("name").substr(0, 255);
    if (g_state.name.empty()) {
        return 0;
    }
    g_state.xs = ProfileGameInt("xs");
    g_state.ys = ProfileGameInt("ys");
    g_state.x = ProfileGameInt("x");
    g_state.y = ProfileGameInt("y");
    g_state.fullScreen = ProfileGameInt("FullScreen");
    g_state.log = GameInt("log");
    g_state.alwaysActive = GameInt("AlwaysActive");
    g_state.minimize = GameInt("Minimize");
    g_state.debug = GameInt("debug");

    gfx::UseHugePagesForSdl();
    // A failure is only logged here. Without a named driver the next test then ends the process;
    // with one the run goes on to the window's creation.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        dbgPrintf("Video system not started: %s\n", SDL_GetError());
    }
    if (!VideoDriverNamed() && !HasDisplay()) {
        // SDL would fall back to its offscreen driver: a game nobody sees, with no way to close it.
        appFatalExit(
            "No display found: set DISPLAY, or SDL_VIDEODRIVER=dummy for a headless run", "No display");
    }
    plat::ScreenSize screen = plat::DesktopSize();
    FitWindowSize(screen);
    // Done after FitWindowSize because the final size enters the sum: a stored position of -1, -1
    // with a 1024 x 768 window on a 1920 x 1080 display gives 448, 156. The two are tested apart,
    // so one can be kept while the other is centred.
    if (g_state.x < 0 || g_state.x >= screen.width) {
        g_state.x = (screen.width - g_state.xs) / 2;
    }
    if (g_state.y < 0 || g_state.y >= screen.height) {
        g_state.y = (screen.height - g_state.ys) / 2;
    }

    // Taken before the window is made, so a second copy never shows one. Returning 1 makes appMain
    // leave without appShutdown, which would write this copy's settings over those of the running
    // one.
    if (g_instanceLock.Acquire(std::string(), g_state.name) == plat::InstanceLock::Result::Busy) {
        // The running copy minimises and restores its window, which brings it forward.
        plat::InstanceLock::Knock(std::string(), g_state.name);
        return 1;
    }

    plat::WindowDesc desc;
    desc.title = WidenBytes(g_state.name.c_str());
    desc.x = g_state.x;
    desc.y = g_state.y;
    desc.clientW = g_state.xs;
    desc.clientH = g_state.ys;
    desc.fullScreen = (g_state.fullScreen & 1) != 0;
    std::string error;
    g_state.window = plat::Window::Create(desc, &error);
    if (!g_state.window) {
        // The renderer reports the missing window when it starts.
        dbgPrintf("Window not created: %s\n", error.c_str());
        std::fprintf(stderr, "Window not created: %s\n", error.c_str());
    } else {
        plat::SetGameWindow(g_state.window.get());
        g_state.window->Show();
        SDL_SetCursor(SDL_GetDefaultCursor());
        SDL_StartTextInput();
        // A knock from a second copy wakes the queue, so a loop blocked in Wait comes round to
        // TakeKnock.
        g_instanceLock.Listen(plat::WakeMainQueue);
    }
    appJoystickInit();
    return 0;
}

// Cases that break go on to DefaultWindowProc, which acts only on MSG_CLOSE and returns 0; those
// that return early skip it. Calls can nest: a close runs DestroyWindow, which calls this again
// with MSG_DESTROY before the first call is over.
intptr_t appWndProc(uint32_t message, uint32_t wparam, int32_t lparam)
{
    using namespace plat;
    switch (message) {
    case MSG_DESTROY:
        // In full screen x and y keep their earlier values, so the windowed position is what
        // appShutdown writes back.
        if ((g_state.fullScreen & 1) == 0 && g_state.window) {
            g_state.window->GetPosition(g_state.x, g_state.y);
        }
        MainQueue().PostQuit(0);
        break;
    case MSG_SIZE:
        SetActive(!(wparam == SIZE_MINIMIZED || wparam == SIZE_MAXHIDE));
        break;
    case MSG_ACTIVATE: {
        uint32_t kind = wparam & 0xFFFF;
        SetActive(kind == ACTIVATE_ACTIVE || kind == ACTIVATE_CLICKACTIVE);
        CallMessageHook(message, wparam, lparam);
        return 0;
    }
    case MSG_ERASEBKGND:
        return 0;
    case MSG_NCHITTEST:
        // Undoes MSG_NCMOUSEMOVE, which shows a hidden cursor and notes that in
        // cursorShownOverFrame. Only a cursor shown that way is hidden again; one that was already
        // visible stays so.
        if (g_state.cursorShownOverFrame) {
            SetSystemCursor(0);
            g_state.cursorShownOverFrame = 0;
        }
        CallMessageHook(0, 3, 1);
        break;
    case MSG_NCMOUSEMOVE:
        if (!g_state.cursorShown) {
            SetSystemCursor(1);
            g_state.cursorShownOverFrame = 1;
        }
        CallMessageHook(0, 3, 0);
        break;
    case MSG_KEYDOWN:
    case MSG_SYSKEYDOWN:
        CallMessageHook(MSG_KEYDOWN, wparam, lparam);
        if (message == MSG_SYSKEYDOWN && wparam == VK_MENU) {
            return 0;
        }
        break;
    case MSG_KEYUP:
    case MSG_SYSKEYUP:
        CallMessageHook(MSG_KEYUP, wparam, lparam);
        break;
    case MSG_CHAR:
        if (wparam == 0xFFFF) {
            return 1;
        }
        // Pushed before the test, since a word counts only once its last letter is in the buffer.
        // Characters from MSG_IME_CHAR skip both steps and go straight to the game.
        appPushTypedChar(wparam);
        if (!HandleDebugWord()) {
            CallMessageHook(MSG_CHAR, wparam, lparam);
        }
        break;
    case MSG_IME_CHAR:
        CallMessageHook(MSG_CHAR, wparam, lparam);
        break;
    case MSG_MOUSEMOVE:
        CallMessageHook(MSG_MOUSEMOVE, wparam, lparam);
        break;
    case MSG_LBUTTONDOWN:
    case MSG_LBUTTONDBLCLK:
        // Mouse buttons travel as key messages with the VK code in wparam. A double click counts
        // as one more press, so fast clicking loses none.
        CallMessageHook(MSG_KEYDOWN, VK_LBUTTON, lparam);
        break;
    case MSG_LBUTTONUP:
        CallMessageHook(MSG_KEYUP, VK_LBUTTON, lparam);
        break;
    case MSG_RBUTTONDOWN:
    case MSG_RBUTTONDBLCLK:
        CallMessageHook(MSG_KEYDOWN, VK_RBUTTON, lparam);
        break;
    case MSG_RBUTTONUP:
        CallMessageHook(MSG_KEYUP, VK_RBUTTON, lparam);
        break;
    case MSG_MBUTTONDOWN:
    case MSG_MBUTTONDBLCLK:
        CallMessageHook(MSG_KEYDOWN, VK_MBUTTON, lparam);
        break;
    case MSG_MBUTTONUP:
        CallMessageHook(MSG_KEYUP, VK_MBUTTON, lparam);
        break;
    case MSG_MOUSEWHEEL:
        CallMessageHook(MSG_MOUSEWHEEL, wparam, lparam);
        break;
    case MSG_SCRIPT_SCREENSHOT:
        // wparam picks one of the script's texts; if there is none, nothing is requested. Only one
        // path is held: a second request before the next frame replaces the first.
        if (const std::string* path = g_script.Text(wparam)) {
            g_screenshotPath = *path;
        }
        return 0;
    default:
        break;
    }
    return DefaultWindowProc(message, wparam, lparam);
}

int appMain()
{
    // Start-up decodes a few hundred images into buffers of up to several megabytes, one after the
    // other. By default each buffer past glibc's mapping threshold is a mapping of its own, returned at
    // its release, so every image paid page faults for all of its memory again; kept in the heap, the
    // next image reuses the pages the last one touched.
    mallopt(M_MMAP_THRESHOLD, 64 << 20);
    mallopt(M_TRIM_THRESHOLD, 128 << 20);
    plat::GrowHeapInHugePages(size_t(64) << 20);
    plat::InstallTerminationHandlers();
    plat::ClockConfigureFromEnvironment();
    CapKernelWidthFromEnvironment();
    if (appCreateWindow() == 1) {
        // Another copy runs: leave at once, touching none of its settings.
        SDL_Quit();
        return 0;
    }
    plat::MessageQueue& queue = plat::MainQueue();
    // A script already set through appScript() wins over the environment variable. Its start time
    // is taken below, after the window's creation.
    if (g_script.Empty()) {
        LoadScriptFromEnvironment();
    }
    g_script.Start(plat::ClockMs());
    queue.SetScript(&g_script);
    queue.SetFrameCount(g_state.frames);

    appConnectRenderer();
    if (g_hooks.onInit) {
        g_hooks.onInit();
    }
    g_state.loopRunning = true;
    if (!g_state.name.empty()) {
        plat::RefreshDeadlines deadlines;
        for (;;) {
            if (g_instanceLock.TakeKnock() && g_state.window) {
                g_state.window->Minimize();
                g_state.window->Restore();
                g_state.window->Raise();
            }
            plat::Message message;
            if (queue.Peek(message)) {
                // The only way out of the loop. A close asked for by onFrame gets here by way of
                // MSG_CLOSE, DestroyWindow and PostQuit.
                if (message.msg == plat::MSG_QUIT) {
                    break;
                }
                appWndProc(message.msg, message.wparam, message.lparam);
                continue;
            }
            // Without alwaysActive an inactive program blocks in the queue and draws nothing. With
            // it, each pass that gets here sleeps 100 ms first, which keeps it to about 10 frames
            // a second at most.
            if (!g_state.active) {
                if (!g_state.alwaysActive) {
                    queue.Wait();
                    continue;
                }
                plat::SleepMs(100);
            }
            if (!FrameIsDue(queue, deadlines)) {
                continue;
            }
            plat::ClockOnFrame();
            appJoystickPoll();
            if (g_services.soundUpdate) {
                g_services.soundUpdate(false);
            }
            int close = 0;
            if (g_hooks.onFrame) {
                close = g_hooks.onFrame();
            } else {
                plat::SleepMs(10); // no game: do not spin
            }
            queue.SetFrameCount(++g_state.frames);
            if (!close && !g_screenshotPath.empty()) {
                TakeScreenshot();
            }
            if (close) {
                appWndProc(plat::MSG_CLOSE, 0, 0);
            }
        }
    }
    g_state.loopRunning = false;
    if (g_hooks.onDone) {
        g_hooks.onDone();
    }
    appShutdown();
    queue.SetScript(nullptr);
    SDL_Quit();
    return 0;
}

void appShutdown()
{
    // This runs after onDone, so sound or graphics still up here were not closed by the game; the
    // boxes say so and shutdown goes on.
    if (g_services.soundIsInited && g_services.soundIsInited()) {
        appMessageBox(
            "Program inited sound with sndInit()", "Program must deinited sound with sndDone()", plat::MB_OK);
    }
    if (grIsInited()) {
        appMessageBox("Program inited graphics with grInit()", "Program must deinited graphics with grDone()",
            plat::MB_OK);
    }
    // With an empty name appCreateWindow returned before reading the profile values; writing now
    // would replace the stored ones with the defaults of ShellState.
    if (!g_state.name.empty()) {
        g_state.joystick.id = -1;
        g_state.joystick.device.reset();
        if (Config()) {
            Config()->SetProfileGameInt("FullScreen", g_state.fullScreen);
            Config()->SetProfileGameInt("x", g_state.x);
            Config()->SetProfileGameInt("y", g_state.y);
            Config()->SetProfileGameInt("xs", g_state.xs);
            Config()->SetProfileGameInt("ys", g_state.ys);
        }
        if (g_state.window) {
            plat::SetGameWindow(nullptr);
            g_state.window.reset();
        }
    }
    g_instanceLock.Release();
    tmDone();
    if (Config()) {
        Config()->ClosePacks();
        Config()->FreeIniCache();
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_JOYSTICK);
}

// Only ids 0 and 1 are tried, and the first that opens is kept. When none opens the result is 0
// and g_state.joystick stays as it was.
int appJoystickInit()
{
    JoystickState& joystick = g_state.joystick;
    if (plat::JoystickCount() <= 0) {
        return 0;
    }
    for (int id = 0; id < 2; ++id) {
        std::unique_ptr<plat::JoystickDevice> device = plat::OpenJoystick(id);
        if (device) {
            joystick.caps = device->Caps();
            joystick.device = std::move(device);
            joystick.id = static_cast<int8_t>(id);
            return 1;
        }
    }
    return 0;
}

// The last reading is cleared with the device: if kept, the next poll would compare the new device
// with the old one's buttons and axes. A null device sets the id to -1 whatever id is passed, and
// polling then does nothing.
void appJoystickAttach(std::unique_ptr<plat::JoystickDevice> device, int id)
{
    JoystickState& joystick = g_state.joystick;
    joystick.device = std::move(device);
    joystick.id = joystick.device ? static_cast<int8_t>(id) : -1;
    joystick.last = plat::JoystickReading();
    joystick.caps = joystick.device ? joystick.device->Caps() : plat::JoystickCaps();
}

// Turns the difference between two readings into key messages, so a held button sends one press
// and no repeats. A failed read leaves the last reading alone, and the next good one is compared
// with it.
void appJoystickPoll()
{
    JoystickState& joystick = g_state.joystick;
    if (joystick.id == -1 || !joystick.device) {
        return;
    }
    plat::JoystickReading now;
    if (!joystick.device->Read(now)) {
        return;
    }
    auto send = [](uint32_t message, uint32_t key, int32_t lparam) { appWndProc(message, key, lparam); };
    static const struct {
        uint32_t bit;
        uint32_t key;
    } kButtons[] = {{1, 10}, {2, 11}, {4, 14}, {8, 15}};
    // Buttons going from 1 to 2 send MSG_KEYUP for key 10, then MSG_KEYDOWN for key 11. Bits
    // outside the table are ignored.
    for (const auto& button : kButtons) {
        bool was = (joystick.last.buttons & button.bit) != 0;
        bool is = (now.buttons & button.bit) != 0;
        if (is && !was) {
            send(plat::MSG_KEYDOWN, button.key, 15);
        } else if (!is && was) {
            send(plat::MSG_KEYUP, button.key, 15);
        }
    }
    // One centre for both axes, from the x range.
    int32_t centre = static_cast<int32_t>((joystick.caps.xMax - joystick.caps.xMin) / 2);
    // With a range of 0 to 65535 the centre is 32767: positions 32767 to 32798 give 0 and 32799
    // gives 1. Only the sign of the result matters below.
    auto axis = [centre](uint32_t position) { return (static_cast<int32_t>(position) - centre) >> 5; };
    // Releases go before presses, so the two keys of an axis are not held together: a jump from 5
    // to -3 sends MSG_KEYUP for the positive key, then MSG_KEYDOWN for the negative one. A move
    // from 5 to 9 sends nothing.
    auto sendAxis = [&send](int32_t before, int32_t after, uint32_t negativeKey, uint32_t positiveKey) {
        if (before > 0 && after <= 0) {
            send(plat::MSG_KEYUP, positiveKey, 0);
        }
        if (before < 0 && after >= 0) {
            send(plat::MSG_KEYUP, negativeKey, 0);
        }
        if (before >= 0 && after < 0) {
            send(plat::MSG_KEYDOWN, negativeKey, 15);
        }
        if (before <= 0 && after > 0) {
            send(plat::MSG_KEYDOWN, positiveKey, 15);
        }
    };
    sendAxis(axis(joystick.last.x), axis(now.x), 59, 58);
    sendAxis(axis(joystick.last.y), axis(now.y), 60, 61);
    // Stored last, since the buttons and both axes are compared with the old reading.
    joystick.last = now;
}

// Does not go through appShutdown: no settings are written and SDL is not shut down. The queue and
// the typed characters are kept outside g_state, so they are cleared separately.
void appResetForTest()
{
    g_state.window.reset();
    plat::SetGameWindow(nullptr);
    g_state = ShellState();
    g_hooks = AppHooks();
    g_services = ShellServices();
    g_config.reset();
    g_instanceLock.Release();
    g_script.Clear();
    g_screenshotPath.clear();
    plat::MainQueue().Clear();
    plat::MainQueue().SetScript(nullptr);
    appClearTypedChars();
}
