#pragma once

#include "core/events/Observer.h"
#include "engine/ui/Wnd.h"
#include "game/CommandRecording.h"
#include "game/PlayerCommand.h"
#include "game/Tips.h"

#include <cstdint>

namespace Game {

class cGameModel;
struct BuildingSettings;

// The window that hosts a running level: it steps the model and the recorded-command playback,
// draws the map, the effects, the tips and the interface, turns keys, clicks and mouse moves into
// player commands, opens the build window of a building place and stores the level's result.
//
// Commands are stamped with model time: the milliseconds the model has been stepped, which stand
// still while the interface pauses the model (build window, quest window, game menu). A recording
// therefore replays on the same model steps whatever was open when it was made.
class cGameView : public UIWnd, public cObserver {
public:
    static constexpr const char* kCheatWord = "tqgwwv";
    static constexpr int kStepMs = 25;
    static constexpr int kMaxOffers = 32;

    cGameView();
    ~cGameView() override;

    int OnKeyDown(int key, int lparam) override;
    int OnKeyUp(int key, int lparam) override;
    int OnMouseMove(int keys, int lparam) override;
    int OnCommand(UIWnd* source) override;
    int Update(int ms) override;
    int Draw() override;
    void OnEvent(const EventRecord& event) override;

    // Stamps the command with the model time, applies it and, in live play with Game_Save, records
    // it. Nothing without a model.
    void IssueCommand(PlayerCommand command);
    void IssueBuildCommand(const char* kindName, int placeId);
    // At the level's start in playback: the first recorded command becomes the pending one; none
    // ends playback.
    void ReadFirstRecordedCommand();
    // Applies every pending command whose tick is at or before the model time, in file order.
    void PlayRecordedCommands();
    // Replays in one frame up to Game_Playback_Time seconds (all of it for 0), then goes on as
    // visible playback. Every state update and generator draw of a normal step runs; only drawing
    // and audio output are left out.
    void RunFastPlayback();
    void OpenBuildWindow(int placeId);
    void ShowLevelResult();
    // At the level's start: the level's tips run when the player has tips on and has not yet
    // been shown this level's tips.
    void ArmTips(int level);

    void SetInterface(UIWnd* root);
    void DetachInterface();
    void SetModel(cGameModel* gameModel) { model = gameModel; }
    void SetRecording(CommandRecording* stream, int32_t mode)
    {
        recording = stream;
        playbackMode = mode;
    }
    int32_t ModelTime() const { return modelTime; }
    bool InPlayback() const { return playbackMode == PLAYBACK_VISIBLE || playbackMode == PLAYBACK_FAST; }

    cGameModel* model = nullptr;
    UIWnd* interface = nullptr;
    int32_t playbackMode = PLAYBACK_LIVE;
    CommandRecording* recording = nullptr;
    PlayerCommand pending;
    uint8_t hasPending = 0;
    int32_t hoveredId = -1;
    cTips tips;
    uint8_t levelStarted = 0;
    uint8_t resultShown = 0;
    int32_t modelTime = 0;

private:
    bool ModelPaused() const;
    // One model step; its result.
    int StepModel(int ms);
    int ClickAt(int key, int lparam);
    void CloseBuildWindow();
};

// The order of the build window's offers: enabled kinds first; among them those below their limit;
// among those the affordable ones by list position. Any other pair counts as equal.
bool CompareBuildingSettings(const BuildingSettings& a, const BuildingSettings& b);
// Sorts the offers by CompareBuildingSettings, keeping the order of equal ones.
void SortBuildOffers(BuildingSettings* offers, int count);

// The running level's game screen; null between levels.
extern cGameView* GameView;

// The level part: creates the screen (1024 by 768, the interface as its child, the model, the
// recording and its mode) and deletes it.
void CreateGameView();
void DestroyGameView();

} // namespace Game
