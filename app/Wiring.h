#pragma once

// The one place where the modules are joined. Each lower layer reaches up only through an
// interface class that a higher layer implements; this hands them down: the interface's hint
// popups, the running level's workers controller and operations queue, the map's worker access
// and the flying messages' font to the map, the map's totems to the effects' walking fire, the
// interface part of a level and the game screen's links (interface and screen flow) to the game
// layer, the screen flow's loading screen to the logo, and the widgets of the interface and the
// menus to the window builders. Called once at start-up before the shell runs, and by the tests
// that build a whole level; UnwireModules takes everything back (tests). Nothing else installs
// across the layers, and nothing at static initialisation.

namespace FxManager {
class cEffects;
}

// The particle effects the game plays, alive for the whole program.
FxManager::cEffects& GameEffects();

// The effects installed for the layers below are the game's own, or the stand-in of a test that
// watches what the objects ask of them.
void WireModules(FxManager::cEffects& effects = GameEffects());
void UnwireModules();
