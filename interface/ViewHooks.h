#pragma once

namespace Interface {

// Fills the game screen's interface entries (flags, modal windows, build window, statistics, task
// anchors, cursor) from the interface root and its children.
void RegisterGameViewHooks();

} // namespace Interface
