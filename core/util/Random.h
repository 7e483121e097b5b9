#pragma once

#include <cstdint>

// The one game-wide random generator. Recordings store its seed and replay the game from it,
// so every draw while a level runs must happen in the same order with the same arithmetic.
// The sound layer and the effect emitters' particles use generators of their own.
extern int32_t RandomSeed;

// One step: seed = seed * 214013 + 2531011 (mod 2^32); the 15-bit output, bits 16 to 30.
int RandomNext();

// n * output / 32768, truncated toward zero: 0..n-1 for positive n.
int RandomInt(int n);
// An int from a to b, both included (either order).
int RandomRange(int a, int b);
// A float in [0, scale).
float RandomFloat(float scale);
