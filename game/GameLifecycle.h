#pragma once

#include <cstdint>

namespace Game {

// Present from InitGame(1) to DoneGame: says that the game-wide records exist.
extern uint8_t* GameDataReady;
// The running level's 0-based workers skin: "iWorkersSkin" at level load, 1 after the clothes
// ending. Workers use person section "Worker" + (skin + 1); buildings pick their scripts by it.
extern int32_t CurrentWorkersSkin;
// The skin whose animation group is loaded; -1 before the first level. Survives level unloads.
extern int32_t LoadedWorkersSkin;
// Set when the school quest page of that index (quest types 10, 11, 12) was shown on this level.
extern uint8_t SchoolPageShown[3];

// Game-wide start-up: part 0 the animation catalogue, part 1 the game-wide records. Other parts
// do nothing.
void InitGame(int part);
// Game-wide shutdown; each step skips an object that is absent.
void DoneGame();
// The six game-core phases of loading a level, 0 to 5.
void LoadLevelPhase(int level, int phase);
void StartLevel(int level, bool expert);
// Deletes the level's objects; the game screen is detached and the map released before.
void UnloadLevel();
// Replaces the task list by the level's tasks; before the level's loading begins.
void LoadLevelTasks(int level);

// The events each phase-5 subscriber takes, in subscription order (the order is behaviour:
// observers are called in the order they subscribed).
struct SubscriptionBlock {
    const int* events;
    int count;
};
SubscriptionBlock ModelSubscriptions();

} // namespace Game
