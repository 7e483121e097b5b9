/*
 * Makes, steps and deletes the level's side objects, each held in one global pointer. The create
 * functions replace whatever object is already there, and the update functions pass the elapsed ms
 * on or do nothing while the pointer is null. The interface pointer is different: it is only
 * stored and handed out here, never created or deleted.
 */
#include "game/LevelParts.h"

#include "core/debug/NotBuilt.h"
#include "game/AllTaskCompletedController.h"
#include "game/LevelPaths.h"
#include "game/ScoreBonusSpawner.h"
#include "game/SoundsController.h"
#include "game/ThunderController.h"
#include "gamedata/LevelBalance.h"

namespace Game {

namespace {

cLevelInterface* levelInterface = nullptr;

// Takes the pointer by reference so that the caller's global itself becomes null, which the null
// tests in the update functions rely on. A null global is fine, since delete ignores it.
template <typename T> void DeleteGlobal(T*& global)
{
    delete global;
    global = nullptr;
}

} // namespace

void CreateAllTasksController()
{
    DeleteGlobal(AllTaskCompletedController);
    AllTaskCompletedController = new cAllTaskCompletedController();
}

void DestroyAllTasksController()
{
    DeleteGlobal(AllTaskCompletedController);
}

void UpdateAllTasksController(int ms)
{
    if (AllTaskCompletedController) {
        AllTaskCompletedController->Update(ms);
    }
}

void CreateThunderController()
{
    DeleteGlobal(ThunderController);
    ThunderController = new cThunderController();
    // With no balance loaded the controller keeps the weights it was constructed with.
    if (const LevelBalance* balance = LevelBalance::Instance()) {
        const int32_t weights[5] = {balance->strikeWeight1, balance->strikeWeight2, balance->strikeWeight3,
            balance->strikeWeight4, balance->strikeWeight5};
        ThunderController->SetStrikeWeights(weights);
    }
}

void DestroyThunderController()
{
    DeleteGlobal(ThunderController);
}

void UpdateThunderController(int ms)
{
    if (ThunderController) {
        ThunderController->Update(ms);
    }
}

void CreateScoreBonus()
{
    DeleteGlobal(ScoreBonus);
    ScoreBonus = new ScoreBonusSpawner();
}

void DestroyScoreBonus()
{
    DeleteGlobal(ScoreBonus);
}

void ArmScoreBonus()
{
    if (!ScoreBonus) {
        return;
    }
    // Without a balance the periods are 0: a level never inherits the last level's bonus.
    const LevelBalance* balance = LevelBalance::Instance();
    ScoreBonus->periodMin = balance ? balance->scoreBonusPeriodMin : 0;
    ScoreBonus->periodMax = balance ? balance->scoreBonusPeriodMax : 0;
    // Armed last, so that both periods already hold this level's values.
    ScoreBonus->Arm();
}

void UpdateScoreBonus(int ms)
{
    if (ScoreBonus) {
        ScoreBonus->Update(ms);
    }
}

void CreateSoundsController(int level)
{
    DeleteGlobal(SoundsController);
    SoundsController = new cSoundsController();
    SoundsController->LoadLevelSounds(GetLevelSoundsPath(level));
}

void DestroySoundsController()
{
    DeleteGlobal(SoundsController);
}

void UpdateSoundsController(int ms)
{
    if (SoundsController) {
        SoundsController->Update(ms);
    }
}

void SetLevelInterface(cLevelInterface* part)
{
    // The previous pointer is dropped without a delete; its owner stays responsible for it.
    levelInterface = part;
}

cLevelInterface* LevelInterface()
{
    // Null is still returned after the log call, so callers must test the result.
    if (!levelInterface) {
        LogNotBuilt("The in-level interface (not handed down)");
    }
    return levelInterface;
}

} // namespace Game
