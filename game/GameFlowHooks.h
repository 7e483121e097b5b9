#pragma once

namespace Game {

// Hands the screen flow the game core's lifecycle: start-up and shutdown, the level's tasks, its
// loading phases, its start and unload, the player's counters and the level's file paths.
void RegisterFlowHooks();

} // namespace Game
