#pragma once

#include <cstdint>
#include <string_view>

// Numbers read from data files, held to what the game can afford. A damaged or hand-edited file
// must not make the game hang, run out of memory or overflow: each value is checked once where it
// is read, and one outside its bound gives one gerr.log line naming the file, the key and the value.

// A count, size, index or amount: one outside minimum..maximum is clamped to it and logged as
// "<file>: <key> = <value> is outside <minimum>..<maximum>; <clamped> is used".
int BoundedValue(std::string_view file, std::string_view key, int64_t value, int minimum, int maximum);
// As BoundedValue, for a float that stands for a count or a length in pixels: NaN gives minimum.
float BoundedValue(std::string_view file, std::string_view key, float value, float minimum, float maximum);

// A float that is NaN or infinite gives the fallback, logged as
// "<file>: <key> = <value> is not a finite number; <fallback> is used".
float FiniteValue(std::string_view file, std::string_view key, float value, float fallback);

// A float turned into an int without undefined behaviour: NaN gives 0, values beyond int's range its
// nearest limit, others are truncated towards zero as a plain conversion would.
int SaturatedInt(double value);
// Sums and products of file values that may overflow int: the result is held at int's limits.
int SaturatedAdd(int a, int b);
int SaturatedSub(int a, int b);
int SaturatedMul(int a, int b);
