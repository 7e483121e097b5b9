#pragma once

// Makes the named player current in the profile store. A player whose stored "version" is not 0
// was saved by another version of the game: that player's section is wiped and begun anew. The
// version is then written as 0. False for an empty name or when the store refuses the player.
bool SelectPlayerProfile(const char* name);
