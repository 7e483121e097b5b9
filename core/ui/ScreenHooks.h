#pragma once

class UIWnd;

// The root of every screen, made at the application's start-up (CreateRootWindow); null before and
// once released. Only these two functions set it.
extern UIWnd* RootWindow;
// Makes an empty root (none when there is one already).
void CreateRootWindow();
// Empties the root and takes it out of RootWindow: the application ends once it has no root. The
// window itself goes once no handler of its tree is on the stack.
void ReleaseRootWindow();

// What the framework's screens need from the application layer above it: the switch to the
// application-loading screen. app/Wiring installs the application's at start-up.
class cAppScreens {
public:
    virtual ~cAppScreens() = default;
    virtual void ShowGameLoadingScreen() = 0;
};

// Installs the application's screens (null takes them back) and returns those installed before.
cAppScreens* SetAppScreens(cAppScreens* screens);
// Opens the application-loading screen; false when none is installed (logged once).
bool ShowGameLoadingScreenHook();
