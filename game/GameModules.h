#pragma once

namespace Game {

// Hands the screen flow, the game model and the game screen what each module of the game layer
// provides: the game core, the map core, the in-level interface, the model's parts and the screen's
// links. Called once before the shell starts; tests that run the real flow call it too, so they
// wire the game exactly as the program does.
void RegisterGameModules();

} // namespace Game
