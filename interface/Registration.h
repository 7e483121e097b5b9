#pragma once

namespace Interface {

// Installs the interface's entries in the tables of the modules that call it: the widget
// factory's "resourceValue" and the level lifecycle's interface part. Called once at start-up.
void RegisterInterface();

} // namespace Interface
