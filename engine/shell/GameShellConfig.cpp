#include "engine/shell/ShellConfig.h"

// The ini and profile layers are not part of the engine yet; without them the shell has no
// settings (no window name, so no window and no loop).
std::unique_ptr<ShellConfig> CreateGameShellConfig()
{
    return nullptr;
}
