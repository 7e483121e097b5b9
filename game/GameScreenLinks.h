#pragma once

namespace Game {

// Fills the game screen's building-place offers (the interface fills its own entries) and the level
// controllers' building actions with the building classes. Called once at start-up, after the
// interface registered itself.
void RegisterGameScreenLinks();

} // namespace Game
