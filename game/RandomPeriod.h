#pragma once

namespace Game {

// min + the nearest integer (halves to even) to output / 32767 x (max - min), in 32-bit floats: one
// draw of the game's generator. The controllers' random intervals.
int RandomPeriod(int minimum, int maximum);

} // namespace Game
