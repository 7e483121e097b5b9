/*
 * Packs the creation, deletion, updating and event observing of several level objects into hook
 * sets, so that a level can drive them through one common interface. Each builder fills the hooks
 * its part needs and leaves the others as LevelPartHooks makes them. The hooks capture nothing:
 * they look up the global pointers at the moment of the call, so they stay valid while levels come
 * and go. RegisterGameCoreParts files the sets by part, then adds two entries to the model's
 * hooks.
 */
#include "game/GameCoreParts.h"

#include "game/Achievements.h"
#include "game/AllTaskCompletedController.h"
#include "game/CommandRecording.h"
#include "game/GameView.h"
#include "game/LevelBalance.h"
#include "game/LevelParts.h"
#include "game/LevelPaths.h"
#include "game/ModelHooks.h"
#include "game/ScoreBonusSpawner.h"
#include "game/SoundsController.h"
#include "game/ThunderController.h"

namespace Game {

namespace {

// Takes the pointer by reference so that the global itself becomes null; the null checks in the
// hooks rely on that, and a second deletion does nothing.
template <typename T> void DeleteGlobal(T*& global)
{
    delete global;
    global = nullptr;
}

LevelPartHooks RecordingPart()
{
    LevelPartHooks hooks;
    hooks.create = [](int) { CreateRecording(); };
    hooks.destroy = [] { DestroyRecording(); };
    return hooks;
}

LevelPartHooks GameViewPart()
{
    LevelPartHooks hooks;
    hooks.create = [](int) { CreateGameView(); };
    hooks.destroy = [] { DestroyGameView(); };
    hooks.afterModelStart = [](int, bool) {
        if (GameView) {
            GameView->ReadFirstRecordedCommand();
        }
    };
    // The stated return type turns the screen's pointer into its observer base. It is read at each
    // call, so the result is the current screen, or null without one.
    hooks.observer = []() -> cObserver* { return GameView; };
    return hooks;
}

LevelPartHooks AllTasksPart()
{
    LevelPartHooks hooks;
    hooks.create = [](int) {
        // Deleting first keeps a second create, without a destroy in between, from leaking the old
        // controller.
        DeleteGlobal(AllTaskCompletedController);
        AllTaskCompletedController = new cAllTaskCompletedController();
    };
    hooks.destroy = [] { DeleteGlobal(AllTaskCompletedController); };
    hooks.update = [](int ms) {
        if (AllTaskCompletedController) {
            AllTaskCompletedController->Update(ms);
        }
    };
    hooks.observer = []() -> cObserver* { return AllTaskCompletedController; };
    // A missing controller counts as ready, so its absence cannot hold up whoever waits for it.
    hooks.isReady = [] { return !AllTaskCompletedController || AllTaskCompletedController->IsReady(); };
    return hooks;
}

LevelPartHooks ThunderPart()
{
    LevelPartHooks hooks;
    hooks.create = [](int) {
        DeleteGlobal(ThunderController);
        ThunderController = new cThunderController();
        if (const LevelBalance* balance = LevelBalance::Instance()) {
            // The order fixes the index: weights[0] is strikeWeight1 and weights[4] is
            // strikeWeight5. Without a balance the controller keeps the weights it was made with.
            const int32_t weights[5] = {balance->strikeWeight1, balance->strikeWeight2,
                balance->strikeWeight3, balance->strikeWeight4, balance->strikeWeight5};
            ThunderController->SetStrikeWeights(weights);
        }
    };
    hooks.destroy = [] { DeleteGlobal(ThunderController); };
    hooks.update = [](int ms) {
        if (ThunderController) {
            ThunderController->Update(ms);
        }
    };
    hooks.observer = []() -> cObserver* { return ThunderController; };
    return hooks;
}

LevelPartHooks ScoreBonusPart()
{
    LevelPartHooks hooks;
    hooks.create = [](int) {
        DeleteGlobal(ScoreBonus);
        ScoreBonus = new ScoreBonusSpawner();
    };
    hooks.destroy = [] { DeleteGlobal(ScoreBonus); };
    hooks.beginLevel = [](int) {
        if (!ScoreBonus) {
            return;
        }
        // Without a balance the periods are 0: a level never inherits the last level's bonus.
        const LevelBalance* balance = LevelBalance::Instance();
        ScoreBonus->periodMin = balance ? balance->scoreBonusPeriodMin : 0;
        ScoreBonus->periodMax = balance ? balance->scoreBonusPeriodMax : 0;
        // Arming comes after both periods are set, so it never works with those of the level
        // before.
        ScoreBonus->Arm();
    };
    hooks.update = [](int ms) {
        if (ScoreBonus) {
            ScoreBonus->Update(ms);
        }
    };
    return hooks;
}

LevelPartHooks SoundsPart()
{
    LevelPartHooks hooks;
    // The only create hook here that uses the level number, because the sound list is chosen by
    // level.
    hooks.create = [](int level) {
        DeleteGlobal(SoundsController);
        SoundsController = new cSoundsController();
        SoundsController->LoadLevelSounds(GetLevelSoundsPath(level));
    };
    hooks.destroy = [] { DeleteGlobal(SoundsController); };
    hooks.update = [](int ms) {
        if (SoundsController) {
            SoundsController->Update(ms);
        }
    };
    hooks.observer = []() -> cObserver* { return SoundsController; };
    return hooks;
}

LevelPartHooks AchievementsPart()
{
    LevelPartHooks hooks;
    hooks.create = [](int) { CreateAchievements(); };
    hooks.destroy = [] { DestroyAchievements(); };
    hooks.beginLevel = BeginAchievementsLevel;
    return hooks;
}

} // namespace

void RegisterGameCoreParts()
{
    SetLevelPartHooks(LevelPart::Recording, RecordingPart());
    SetLevelPartHooks(LevelPart::GameView, GameViewPart());
    SetLevelPartHooks(LevelPart::AllTasksCompleted, AllTasksPart());
    SetLevelPartHooks(LevelPart::Thunder, ThunderPart());
    SetLevelPartHooks(LevelPart::ScoreBonus, ScoreBonusPart());
    SetLevelPartHooks(LevelPart::Sounds, SoundsPart());
    SetLevelPartHooks(LevelPart::Achievements, AchievementsPart());
    // The current hooks are fetched, changed and stored back, so entries set elsewhere survive;
    // storing a fresh set would lose them.
    GameModelHooks model = GetGameModelHooks();
    model.departedVehicles
        = [] { return AllTaskCompletedController ? AllTaskCompletedController->DepartedVehicles() : 0; };
    model.addAchievementProgress = AddAchievementProgress;
    SetGameModelHooks(model);
}

} // namespace Game
