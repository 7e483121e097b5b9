// Entry point: the platform shell runs the game through the hooks the game layer registers.
#include "engine/shell/Shell.h"
#include "game/AppHooks.h"

int main(int, char**)
{
    RegisterAppHooks();
    return appMain();
}
