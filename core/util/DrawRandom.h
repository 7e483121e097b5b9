#pragma once

#include <cstdint>

// The generator of what is drawn and nothing else: screen and building shakes, flickers, the
// jitter of seals. A frame may be drawn any number of times per game step, so a draw that took
// numbers from the game's generator would make a recording's replay depend on the frame rate.
// Same arithmetic as the game's generator, its own state.
extern uint32_t DrawRandomSeed;

// The 15-bit output (bits 16 to 30 of the next state).
int DrawRandomNext();
// n * output / 32768, truncated toward zero: 0..n-1 for positive n.
int DrawRandomInt(int n);
