/*
 * Defines the start values of game-wide state that outlives single levels.
 */
#include "gamedata/LifecycleState.h"

namespace Game {

bool GameDataReady = false;
int32_t CurrentWorkersSkin = 0;
int32_t LoadedWorkersSkin = -1;
uint8_t SchoolPageShown[3] = {};

} // namespace Game
