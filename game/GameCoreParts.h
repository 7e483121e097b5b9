#pragma once

namespace Game {

// Installs the level parts this module builds (the recording, the game screen, the all-tasks-
// completed, storm, score bonus and sounds controllers, the achievements) into the level's lifecycle, and the
// departed-vehicles query and the achievement progress of the model. Called once at start-up, before the game-wide data.
void RegisterGameCoreParts();

} // namespace Game
