#pragma once

namespace Interface {

// Installs the interface's entries in the tables of the modules that call it: the widget
// factory's "resourceValue", the root's child classes, the level lifecycle's interface part and
// the game screen's interface entries. Called once at start-up.
void RegisterInterface();

} // namespace Interface
