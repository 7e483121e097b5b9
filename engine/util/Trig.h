#pragma once

#include <cstdint>

// Fixed-point trigonometry: entry i holds f(a) x 4096 truncated toward zero, with the angle
// a = 2i x 3.14159 / 1024 radians. Zero until tmInitTrigTables runs at start-up.
inline constexpr int kTrigTableSize = 1024;
inline constexpr int kTrigOne = 4096;

// The turns the animations' phases and the sprites' angles use, as the game has always written them.
inline constexpr float kFullTurn = 6.28f;
inline constexpr float kQuarterTurn = 1.57f;

extern int32_t SinTable[kTrigTableSize];
extern int32_t CosTable[kTrigTableSize];
// The arc tangent of the angle value itself (0 .. about 6.28), not an inverse lookup.
extern int32_t AtanTable[kTrigTableSize];

void tmInitTrigTables();
