// Entry point: the platform shell runs the game through the four hooks of app/AppHooks. The
// modules are joined first.
#include "app/AppHooks.h"
#include "app/Wiring.h"
#include "engine/shell/Shell.h"
#include "platform/Termination.h"

namespace {

// SIGTERM and SIGINT are taken as requests to close from the program's first instruction on: the
// start-up before main (the loader, the libraries' and the program's constructors) takes a large
// part of a second, in which their default action would end the game with no word in gerr.log.
void InstallTerminationHandlersFirst(int, char**, char**)
{
    plat::InstallTerminationHandlers();
}

[[gnu::used, gnu::section(".preinit_array")]] void (*const g_installFirst)(int, char**, char**)
    = InstallTerminationHandlersFirst;

} // namespace

int main(int, char**)
{
    WireModules();
    RegisterAppHooks();
    return appMain();
}
