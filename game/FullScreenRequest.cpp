/*
 * Holds the one shared flag that requests a full-screen switch.
 */
#include "game/FullScreenRequest.h"

namespace Game {

bool FullScreenToggleRequested = false;

} // namespace Game
