#include "core/ui/ScreenHooks.h"

#include "engine/debug/ErrorLog.h"

UIWnd* RootWindow = nullptr;

namespace {

cAppScreens* appScreens = nullptr;

} // namespace

cAppScreens* SetAppScreens(cAppScreens* screens)
{
    cAppScreens* before = appScreens;
    appScreens = screens;
    return before;
}

bool ShowGameLoadingScreenHook()
{
    if (!appScreens) {
        static bool logged = false;
        if (!logged) {
            logged = true;
            dbgPrintf("Screens: no application-loading screen is installed\n");
        }
        return false;
    }
    appScreens->ShowGameLoadingScreen();
    return true;
}
