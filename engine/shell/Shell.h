#pragma once

#include "engine/shell/ShellConfig.h"
#include "engine/shell/Timer.h"
#include "engine/shell/TypedWords.h"
#include "platform/Joystick.h"
#include "platform/Messages.h"
#include "platform/ScriptedInput.h"
#include "platform/Window.h"

#include <cstdint>
#include <memory>
#include <string>

// The program's entry point and its one window: start-up, the message loop, the window procedure
// and shutdown. The game is reached only through the four hooks.

struct AppHooks {
    void (*onInit)() = nullptr; // start, once before the loop
    int (*onFrame)() = nullptr; // non-zero closes the window
    void (*onMessage)(uint32_t message, uint32_t wparam, int32_t lparam) = nullptr; // input
    void (*onDone)() = nullptr; // shutdown, once after the loop
};

// Registered before appMain runs (the game layer fills them in; test programs bring their own).
void appSetHooks(const AppHooks& hooks);
const AppHooks& appGetHooks();

// Where settings come from; the game's ini and profile layers unless a test sets its own. Taken
// over by the shell.
void appSetConfig(std::unique_ptr<ShellConfig> config);

// The joystick as the shell sees it: the id (-1 none, 0 or 1), the device, the last reading.
struct JoystickState {
    int8_t id = -1;
    std::unique_ptr<plat::JoystickDevice> device;
    plat::JoystickReading last;
    plat::JoystickCaps caps;
};

struct ShellState {
    std::string name;
    std::unique_ptr<plat::Window> window;
    int x = -1;
    int y = -1;
    int xs = 640;
    int ys = 480;
    int fullScreen = 0;
    int alwaysActive = 0;
    int minimize = 0;
    int debug = 0;
    int log = 0;
    std::string memoryMode;
    int heapMemoryTest = 0;
    int memoryLeaks = 0;
    int active = 1;
    bool loopRunning = false;
    int cursorShown = 1;
    int cursorShownOverFrame = 0;
    JoystickState joystick;
    uint64_t frames = 0;
};

// The shell's state, for the renderer's full-screen flag and for tests.
ShellState& appState();

// The entry point: start-up, the hooks, the loop, shutdown; the process's exit status.
int appMain();

// Start-up up to the window; 1 when another instance runs (the program then quits), else 0.
int appCreateWindow();
// The window procedure: every message of the loop and the joystick passes here.
intptr_t appWndProc(uint32_t message, uint32_t wparam, int32_t lparam);
void appShutdown();

int appIsFullScreen();
// The renderer records the mode of each video-mode change here (bit 0: full screen).
void appSetFullScreen(int fullScreen);
int appIsDebugMode();
void appShowCursor(int show);
// The program's icons by resource number (101: the program's own); null for others.
const plat::IconImage* appLoadIcon(int resource);
void appSetIcon(const plat::IconImage* icon, uint32_t which);
// A modal box; narrow texts are taken byte by byte (up to 1023 characters each). Headless it writes
// to stderr and gerr.log and answers at once.
int appMessageBox(const char* text, const char* caption, uint32_t type);
// Shows a fatal start-up error, shuts the platform down and ends the process with status 1.
[[noreturn]] void appFatalExit(const char* text, const char* caption);

int appJoystickInit();
void appJoystickPoll();
// Replaces the joystick device (tests); null leaves no joystick.
void appJoystickAttach(std::unique_ptr<plat::JoystickDevice> device, int id);

// Headless runs: "GAME_INPUT_SCRIPT" names a file of scripted input (see plat::ScriptedInput);
// tests set one directly.
plat::ScriptedInput& appScript();

// Back to the state before start-up (tests run the shell more than once).
void appResetForTest();
