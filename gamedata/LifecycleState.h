#pragma once

#include <cstdint>

namespace Game {

// True from InitGame(1) to DoneGame: the game-wide records exist.
extern bool GameDataReady;
// The running level's 0-based workers skin: "iWorkersSkin" at level load, 1 after the clothes
// ending. Workers use person section "Worker" + (skin + 1); buildings pick their scripts by it.
extern int32_t CurrentWorkersSkin;
// The skin whose animation group is loaded; -1 before the first level. Survives level unloads.
extern int32_t LoadedWorkersSkin;
// Set when the school quest page of that index (quest types 10, 11, 12) was shown on this level.
extern uint8_t SchoolPageShown[3];

} // namespace Game
