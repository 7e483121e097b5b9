#pragma once

class UIWnd;

// The root of every screen, made by the application at start-up; null before and once deleted.
extern UIWnd* RootWindow;

// What the framework's screens need from the application layer above it: the root window that
// holds the current screen and the switch to the application-loading screen. The application
// fills the table at start-up; entries left null do nothing (and the root is then unknown).
struct ScreenHooks {
    UIWnd* (*rootWindow)() = nullptr;
    void (*showGameLoadingScreen)() = nullptr;
};

void SetScreenHooks(const ScreenHooks& hooks);
const ScreenHooks& GetScreenHooks();

// The root window, null when none is known.
UIWnd* ScreenRoot();
// Opens the application-loading screen; false when no hook is installed (logged).
bool ShowGameLoadingScreenHook();
