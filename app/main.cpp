// Entry point: the platform shell runs the game through the four hooks of app/AppHooks. The
// modules are joined first.
#include "app/AppHooks.h"
#include "app/Wiring.h"
#include "engine/shell/Shell.h"

int main(int, char**)
{
    WireModules();
    RegisterAppHooks();
    return appMain();
}
