#pragma once

#include "gamedata/LifecycleState.h"

namespace Game {

// Game-wide start-up: part 0 the animation catalogue, part 1 the game-wide
// records. Other parts do nothing.
void InitGame(int part);
// Game-wide shutdown; each step skips an object that is absent.
void DoneGame();
// The six game-core phases of loading a level, 0 to 5.
void LoadLevelPhase(int level, int phase);
void StartLevel(int level, bool expert);
// Deletes the level's objects; the game screen is detached and the map released
// before.
void UnloadLevel();
// Replaces the task list by the level's tasks; before the level's loading
// begins.
void LoadLevelTasks(int level);

// The events each subscriber of the last phase takes, in subscription order (the order is
// behaviour: observers are called in the order they subscribed).
struct SubscriptionBlock {
    const int* events;
    int count;
};
SubscriptionBlock ModelSubscriptions();

} // namespace Game
