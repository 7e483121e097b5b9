// Entry point: the platform shell runs the game through the hooks the game layer registers.
#include "engine/shell/Shell.h"
#include "interface/Registration.h"

int main(int, char**)
{
    Interface::RegisterInterface();
    return appMain();
}
