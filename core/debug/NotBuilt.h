#pragma once

// A call into a part of the game that is not built yet. The first call of each name writes one
// line to gerr.log and later ones stay silent, so that a run without the part says once what it
// lacks. The name is kept by pointer: pass a string literal.
void LogNotBuilt(const char* what);
