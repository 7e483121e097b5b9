#include "game/GameModules.h"

#include "game/GameCoreParts.h"
#include "game/GameFlowHooks.h"
#include "game/GameScreenLinks.h"
#include "interface/Registration.h"
#include "map/MapFlowHooks.h"

namespace Game {

void RegisterGameModules()
{
    RegisterFlowHooks();
    Map::RegisterFlowHooks();
    Map::InstallModelHooks();
    Interface::RegisterInterface();
    RegisterGameCoreParts();
    RegisterGameScreenLinks();
}

} // namespace Game
