#pragma once

namespace Game {

// Fills the game screen's table with the in-level interface (its flags, build window, statistics,
// task anchors and cursor set) and the level controllers' building actions with the building base
// class. Called once at start-up, after the interface registered itself.
void RegisterGameScreenLinks();

} // namespace Game
