#pragma once

class UIWnd;

// The root of every screen, made by the application at start-up; null before and once deleted.
extern UIWnd* RootWindow;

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
