#pragma once

#include "engine/util/PackedColor.h"
#include "engine/util/Point.h"

// Ini keys composed of a prefix and a suffix ("Left" + "x"), points and colours. A composed key
// of 255 characters or more is never looked up or written (logged): reads give the default 0,
// writes report false.

// The integer keys keyX and keyY of the section, default 0.
void IniReadPoint(const char* keyX, const char* ini, IntPoint& out, const char* section, const char* keyY);
int IniReadIntKeyed(const char* prefix, const char* ini, const char* section, const char* suffix);
float IniReadFloatKeyed(const char* prefix, const char* ini, const char* section, const char* suffix);
bool IniWriteIntKeyed(
    const char* prefix, const char* ini, const char* section, const char* suffix, int value);
bool IniWriteFloatKeyed(
    const char* prefix, const char* ini, const char* section, const char* suffix, float value);
// The integer keys prefix + "x" and prefix + "y".
bool IniWritePoint(const char* prefix, const char* ini, const char* section, IntPoint point);
// The integer keys "r", "g", "b" and "a" from the colour's bytes.
bool IniWriteColor(const char* section, const char* ini, PackedColor color);
