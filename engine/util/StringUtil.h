#pragma once

#include <cstddef>

// Narrow and UTF-16 string helpers shared by the engine and the game.
//
// Every routine that writes takes the capacity of its destination in elements (the terminating
// zero included) and never writes past it; a destination of size 0 is left untouched. Results
// that do not fit are cut and still zero-terminated; the routines with a result report whether
// everything fit.

// Copies at most size - 1 characters of src and a terminating zero into dst. Returns the position
// in src just after the copied part (src itself when dst or src is null, nothing being copied).
const char* strCopyN(char* dst, const char* src, size_t size);

// Appends src to the text already in dst (size is the capacity of all of dst). Nothing happens
// when either is null. False when src had to be cut.
bool strAppend(char* dst, const char* src, size_t size);

// Length of a narrow text; 0 for null.
size_t strLen(const char* text);

// The part of path after the last '/' or '\'; the whole path when there is no separator. Null for
// a null or empty path and for one that ends in a separator.
const char* strFileName(const char* path);

// Copies the part of path before its last separator (without it) into out; empty when there is no
// separator. Returns out, or null (out then empty) for a null or empty path, for one that ends in a
// separator and when the folder does not fit into out.
char* strDirName(const char* path, char* out, size_t outSize);

// Copies path to out with its extension replaced: when the last '.' comes after the last separator
// the text after that dot becomes extension (an empty extension leaves the path ending in '.');
// otherwise "." and the extension are appended. False when the result had to be cut. out may be
// the same buffer as path.
bool strChangeExt(const char* path, const char* extension, char* out, size_t outSize);

// 0 when the two paths are equal with ASCII letters compared without case and '/' equal to '\';
// 1 when they differ or either is null.
int strEqualPath(const char* a, const char* b);

// Compares with ASCII letters taken in upper case (so "a" sorts before "_"): 0 when equal, -1 when a
// sorts first, 1 when b does or when either is null.
int strCompareNoCase(const char* a, const char* b);

// Copies a zero-terminated UTF-16 text (at most size - 1 code units and a zero). Nothing happens
// when either is null. False when src had to be cut.
bool strCopyW(char16_t* dst, const char16_t* src, size_t size);

// Length of a UTF-16 text in code units; 0 for null.
size_t strLenW(const char16_t* text);

// Widens byte by byte: each byte (0..255) becomes one code unit; zero-terminated. Nothing happens
// when either is null. False when src had to be cut.
bool strAnsiToWide(const char* src, char16_t* dst, size_t size);

// Narrows unit by unit, keeping the low byte of each (so U+0141 becomes 0x41); zero-terminated.
// Nothing happens when either is null. False when src had to be cut.
bool strWideToAnsi(const char16_t* src, char* dst, size_t size);
// The same into a buffer of 256 bytes per thread, overwritten by the next call; "" for null.
const char* strWideToAnsiTemp(const char16_t* src);
