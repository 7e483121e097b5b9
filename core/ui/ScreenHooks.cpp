#include "core/ui/ScreenHooks.h"

#include "engine/debug/ErrorLog.h"
#include "engine/ui/Wnd.h"

UIWnd* RootWindow = nullptr;

namespace {

cAppScreens* appScreens = nullptr;

} // namespace

void CreateRootWindow()
{
    if (!RootWindow) {
        RootWindow = new UIWnd();
    }
}

void ReleaseRootWindow()
{
    if (!RootWindow) {
        return;
    }
    UIWnd* root = RootWindow;
    {
        UIWndPass pass;
        while (root->GetChildCount() > 0) {
            root->RemoveChild(root->GetChild(0));
        }
    }
    RootWindow = nullptr;
    uiDeleteWindow(root);
}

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
