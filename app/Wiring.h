#pragma once

// The one place where the modules are joined. Each lower layer reaches up only through an
// interface class that a higher layer implements; this hands them down: the interface's hint
// popups to the map, the interface part of a level and the game screen's links (interface and
// screen flow) to the game layer, and the widgets of the interface and the menus to the window
// builders. Called once at start-up before the shell runs, and by the tests that build a whole
// level; UnwireModules takes everything back (tests).

namespace FxManager {
class cEffects;
}

// The particle effects the game plays, alive for the whole program.
FxManager::cEffects& GameEffects();

// The effects installed for the layers below are the game's own, or the stand-in of a test that
// watches what the objects ask of them.
void WireModules(FxManager::cEffects& effects = GameEffects());
void UnwireModules();
