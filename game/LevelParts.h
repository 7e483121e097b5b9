#pragma once

namespace Game {

class cObserver;

// The level's objects that other modules build: the controllers, the game screen, the in-level
// interface and the map layers. The level's lifecycle creates, starts, steps, subscribes and
// deletes them at the fixed points of a level through these entries, which each module installs
// when it starts. A null entry is skipped, as for an absent object.
enum class LevelPart : int {
    AllTasksCompleted, // Game::cAllTaskCompletedController
    Thunder, // Game::cThunderController
    ScoreBonus, // ScoreBonusSpawner (game-wide: created by InitGame, armed per level)
    Sounds, // Game::cSoundsController
    GameView, // Game::cGameView with the recording
    Interface, // Interface::UIInterface (lives from start-up to shutdown)
    Fog, // Map::cFog
    Darkness, // Map::cDark
    Recording, // the command recording or playback stream
    Achievements, // Game::cAchievements (game-wide; beginLevel computes the medal levels)
    Count,
};

struct LevelPartHooks {
    // Creates the object in its loading phase (level-wide parts) or at start-up (ScoreBonus:
    // called with level -1 by InitGame; its per-level arming is beginLevel).
    void (*create)(int level) = nullptr;
    // Deletes it; the global becomes null.
    void (*destroy)() = nullptr;
    // The per-level set-up of a part that outlives levels (ScoreBonus: arm with the balance).
    void (*beginLevel)(int level) = nullptr;
    // At the level's start, before and after the model starts.
    void (*beforeModelStart)(int level, bool expert) = nullptr;
    void (*afterModelStart)(int level, bool expert) = nullptr;
    // One game step.
    void (*update)(int ms) = nullptr;
    // The object's observer part, null while it does not exist.
    cObserver* (*observer)() = nullptr;
    // All-tasks-completed controller: whether the model may leave its end delay.
    bool (*isReady)() = nullptr;
};

void SetLevelPartHooks(LevelPart part, const LevelPartHooks& hooks);
const LevelPartHooks& GetLevelPartHooks(LevelPart part);

// Convenience calls that test the entries.
bool LevelPartExists(LevelPart part);
void UpdateLevelPart(LevelPart part, int ms);
cObserver* LevelPartObserver(LevelPart part);

} // namespace Game
