#pragma once

// An indexed lookup was handed an index outside its range and refuses it: it answers nullptr, and
// its caller skips the read, the write or the draw it meant to make. The first use of each index
// by each lookup writes one line to gerr.log, so that the bug behind the index shows. The
// lookup's name is kept by pointer: pass a string literal.
void LogOutOfRange(const char* lookup, int index);
