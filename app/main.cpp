// Entry point: the platform shell runs the game through the hooks the game layer registers.
#include "engine/shell/Shell.h"

int main(int, char**)
{
    return appMain();
}
