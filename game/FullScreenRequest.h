#pragma once

namespace Game {

// Asks the next drawn frame to switch between windowed and full screen. Set by the Alt+Enter toggle
// and by applying a player's settings; the render step clears it once it has switched. Main thread.
extern bool FullScreenToggleRequested;

} // namespace Game
