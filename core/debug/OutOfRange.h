#pragma once

// An indexed lookup was handed an index outside its range. It goes on answering its shared
// default element, and the first use of each index by each lookup writes one line to gerr.log,
// so that the caller's bug shows. The lookup's name is kept by pointer: pass a string literal.
void LogOutOfRange(const char* lookup, int index);
