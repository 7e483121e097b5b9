#include "core/ui/ScreenHooks.h"

#include "engine/debug/ErrorLog.h"

UIWnd* RootWindow = nullptr;

namespace {

ScreenHooks& Table()
{
    static ScreenHooks hooks;
    return hooks;
}

} // namespace

void SetScreenHooks(const ScreenHooks& hooks)
{
    Table() = hooks;
}

const ScreenHooks& GetScreenHooks()
{
    return Table();
}

UIWnd* ScreenRoot()
{
    return Table().rootWindow ? Table().rootWindow() : nullptr;
}

bool ShowGameLoadingScreenHook()
{
    if (!Table().showGameLoadingScreen) {
        static bool logged = false;
        if (!logged) {
            logged = true;
            dbgPrintf("Screens: no application-loading screen is installed\n");
        }
        return false;
    }
    Table().showGameLoadingScreen();
    return true;
}
