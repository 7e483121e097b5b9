#pragma once

// The last 31 characters typed, for the debug words and the game's own typed words.

void appPushTypedChar(unsigned int character);
// True when the typed characters end with word (ASCII letters compared without case); an empty or
// missing word never matches.
int appTypedWord(const char* word);
void appClearTypedChars();
