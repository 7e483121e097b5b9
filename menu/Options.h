#pragma once

#include "menu/Dialog.h"

struct PlayerRecord;

namespace Menu {

// The player's sound and music volumes, tips and full-screen choice. Every change takes effect at
// once; Cancel puts back what the dialog found when it opened.
class UIOptions : public UIDialog {
public:
    static constexpr const char* kIniPath = "data/menu/options.ini";
    // A slider this close to an end snaps to it.
    static constexpr float kSnap = 0.03f;

    static UIOptions* Create(PlayerRecord* record, UIWnd* opener);

    void Load(const char* file, const char* section) override;
    int Draw() override;
    int OnCommand(UIWnd* source) override;

    PlayerRecord* record = nullptr;
    float openSoundVolume = 1.0f;
    float openMusicVolume = 1.0f;
    uint8_t openTips = 1;
    uint8_t openFullscreen = 1;
    uint8_t openIsSound = 1;
    uint8_t openIsMusic = 1;

private:
    void SetMusicVolume(float value);
    void SetSoundVolume(float value);
    void Restore();
};

// The state of a multi-state switch is its current state window (its focus index).
int SwitchState(const UIWnd* sw);
void SetSwitchState(UIWnd* sw, int stateIndex);

} // namespace Menu
