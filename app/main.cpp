// Entry point: the platform shell runs the game through the hooks the game layer registers. Each
// module hands the screen flow, the game model and its callers what it provides before the shell
// starts.
#include "engine/shell/Shell.h"
#include "game/AppHooks.h"
#include "game/GameCoreParts.h"
#include "game/GameFlowHooks.h"
#include "game/GameScreenLinks.h"
#include "interface/Registration.h"
#include "map/MapFlowHooks.h"

int main(int, char**)
{
    Game::RegisterFlowHooks();
    Map::RegisterFlowHooks();
    Map::InstallModelHooks();
    Interface::RegisterInterface();
    Game::RegisterGameCoreParts();
    Game::RegisterGameScreenLinks();
    RegisterAppHooks();
    return appMain();
}
