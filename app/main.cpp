// Entry point: the platform shell runs the game through the hooks the game layer registers.
#include "engine/shell/Shell.h"
#include "game/GameCoreParts.h"
#include "game/GameScreenLinks.h"
#include "interface/Registration.h"

int main(int, char**)
{
    Interface::RegisterInterface();
    Game::RegisterGameCoreParts();
    Game::RegisterGameScreenLinks();
    return appMain();
}
