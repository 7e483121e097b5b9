/*
 * Holds the root window and the pointer through which screens reach the application layer; the
 * root is emptied before its release, and the application's screens are only borrowed, never
 * deleted here.
 */
#include "core/ui/ScreenHooks.h"

#include "core/debug/NotBuilt.h"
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
    // Cleared before the delete, so code run by it does not find a root that is going away.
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
        LogNotBuilt("The application-loading screen (not handed down)");
        return false;
    }
    appScreens->ShowGameLoadingScreen();
    return true;
}
