// Entry point: the platform shell runs the game through the hooks the game layer registers. Each
// module hands the screen flow, the game model and its callers what it provides before the shell
// starts.
#include "engine/shell/Shell.h"
#include "game/AppHooks.h"
#include "game/GameModules.h"
#include "menu/MenuWidgets.h"

int main(int, char**)
{
    Game::RegisterGameModules();
    Menu::RegisterMenuWidgets();
    RegisterAppHooks();
    return appMain();
}
