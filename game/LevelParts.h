#pragma once

namespace Game {

class cObserver;

// The level's objects beside the model: the controllers, the score bonus and the in-level
// interface. The level's lifecycle creates, starts, steps, subscribes and deletes them at the
// fixed points of a level. The game layer's own are made here; the interface is built above it
// and handed down by app/ at start-up.

// Game::cAllTaskCompletedController, per level.
void CreateAllTasksController();
void DestroyAllTasksController();
void UpdateAllTasksController(int ms);

// Game::cThunderController with the balance's strike weights, per level.
void CreateThunderController();
void DestroyThunderController();
void UpdateThunderController(int ms);

// The score bonus spawner: game-wide (made by InitGame), armed per level with the balance.
void CreateScoreBonus();
void DestroyScoreBonus();
void ArmScoreBonus();
void UpdateScoreBonus(int ms);

// Game::cSoundsController with the level's sounds, per level.
void CreateSoundsController(int level);
void DestroySoundsController();
void UpdateSoundsController(int ms);

// The in-level interface (Interface::UIInterface, from start-up to shutdown) as the lifecycle
// sees it.
class cLevelInterface {
public:
    virtual ~cLevelInterface() = default;

    // The interface root's observer part; null while it does not exist.
    virtual cObserver* Observer() = 0;
    // At the level's start, before the model starts.
    virtual void BeforeModelStart(int level, bool expert) = 0;
};

// Null takes it back: until it is handed down the level has no interface (logged once).
void SetLevelInterface(cLevelInterface* levelInterface);
cLevelInterface* LevelInterface();

} // namespace Game
