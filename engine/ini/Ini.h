#pragma once

#include <cstddef>

// Ini files: "[section]" headers and "key=value" lines, 8-bit or UTF-16LE with a byte-order mark
// (UTF-16LE that lost its mark is recognised by the zero second byte, and logged).
// Section and key names match without ASCII case; a value runs to its line end, one leading double
// quote dropped, trailing blanks kept. There is no comment syntax.
//
// The ten most recently opened files stay cached (game.ini [main] "debug" bypasses the cache).
// Values come back in four rotating buffers per thread: a result stays valid for the next three
// calls on the same thread. Every write saves the whole file at once. All calls are thread-safe.
//
// File names are relative to the working folder or absolute; "\" and "/" are both accepted.

const char* iniGetString(const char* file, const char* section, const char* key, const char* def);
// The default only when the key is missing; an empty value gives 0.
int iniGetInt(const char* file, const char* section, const char* key, int def);
float iniGetFloat(const char* file, const char* section, const char* key, float def);
// A null or empty section reads the part of the file before its first header.
const char16_t* iniGetWString(const char* file, const char* section, const char* key, const char16_t* def);
// A key of the part before the first header; empty when absent.
const char16_t* iniGetText(const char* file, const char* key);
// The value; one that begins with "#" is looked up in "data/translation.ini". Empty when absent.
const char16_t* iniGetTranslated(const char* file, const char* section, const char* key);

// Writes return false when the file could not be saved.
bool iniSetString(const char* file, const char* section, const char* key, const char* value);
// Turns the file into UTF-16 first.
bool iniSetWString(const char* file, const char* section, const char* key, const char16_t* value);
bool iniSetInt(const char* file, const char* section, const char* key, int value);
// Six decimals, always with a "." whatever the locale.
bool iniSetFloat(const char* file, const char* section, const char* key, float value);

// Every section name in file order, each ended by a zero byte, then an empty name. Names that do
// not fit into the capacity are left out (logged); the list always ends properly when capacity > 0.
// The number of names written.
int iniGetSectionNames(const char* file, char* buffer, size_t capacity);
// How many sections the file holds, whatever room a reader of their names has.
int iniSectionCount(const char* file);
bool iniDeleteSection(const char* file, const char* section);
// Saves what a save batch still holds, then forgets every file.
void iniFreeCache();

// While a save batch is open (on any thread), writes change the cached files and return true
// without saving; the end of the outermost batch saves each changed file once, with the same bytes
// the single writes would have left. False when a save failed; the failed file keeps its old bytes.
void iniBeginSaveBatch();
bool iniEndSaveBatch();
// Why the last write call of this thread (a set, a section delete, a batch end) could not save:
// the errno of its first failed save; 0 when it saved, or was refused before saving anything.
int iniLastSaveError();

// The cache asks this whether game.ini "debug" is set; the platform shell installs appIsDebugMode.
// Without one the cache is always used.
void iniSetDebugModeQuery(int (*query)());
