/*
 * Edits the sound, music, tips and full-screen settings of a player record in place. Load fills
 * the widgets from the record and keeps a copy of the opening values. Each widget command then
 * changes the record at once, and a volume change also goes straight to its sound channel. OK
 * applies the record as it stands, while Cancel first writes the opening values back.
 */
#include "menu/Options.h"

#include "engine/sound/Sound.h"
#include "engine/util/StringUtil.h"
#include "menu/PlayerRecord.h"

namespace Menu {

namespace {

constexpr int kSoundChannel = 0;
constexpr int kMusicChannel = 1;

// Makes the ends of a slider reachable: a value within kSnap of an end becomes exactly 0 or 1. The
// exact 0 matters, as a channel is switched off just when its volume is not above 0.
float Snapped(float value)
{
    if (value < UIOptions::kSnap) {
        return 0.0f;
    }
    if (value > 1.0f - UIOptions::kSnap) {
        return 1.0f;
    }
    return value;
}

} // namespace

// A switch keeps its state as the index of its focused child. A missing switch or a negative focus
// reads as 0.
int SwitchState(const UIWnd* sw)
{
    return sw && sw->focus > 0 ? sw->focus : 0;
}

void SetSwitchState(UIWnd* sw, int stateIndex)
{
    // An index without a matching child is ignored: a switch with two children accepts 0 and 1.
    if (sw && stateIndex >= 0 && stateIndex < sw->GetChildCount()) {
        sw->focus = static_cast<int8_t>(stateIndex);
    }
}

UIOptions* UIOptions::Create(PlayerRecord* record, UIWnd* opener)
{
    auto* dialog = new UIOptions();
    dialog->parent = opener;
    // Must be set before Load, which reads the settings from it.
    dialog->record = record;
    dialog->Load(kIniPath, "Main");
    return dialog;
}

void UIOptions::Load(const char* file, const char* section)
{
    UIWnd::Load(file, section);
    LoadDialogButtons(file);
    for (const char* child : {"Frame", "Options", "OptionsOk", "OptionsCancel", "MusicStr", "MusicPad",
             "Music", "SoundStr", "SoundPad", "Sound", "TipsBox", "Tips", "TipsStr", "FullscreenBox",
             "Fullscreen", "FullscreenStr"}) {
        AddDialogChild(this, file, child);
    }
    // Without a record the widgets keep what the file gave them, and OnCommand changes nothing.
    if (!record) {
        return;
    }
    if (UIWnd* sound = FindChild("Sound")) {
        sound->SetValue(record->soundVolume);
    }
    if (UIWnd* music = FindChild("Music")) {
        music->SetValue(record->musicVolume);
    }
    SetSwitchState(FindChild("Tips"), record->tips ? 1 : 0);
    SetSwitchState(FindChild("Fullscreen"), record->fullscreen ? 1 : 0);
    openSoundVolume = record->soundVolume;
    openMusicVolume = record->musicVolume;
    openTips = record->tips;
    openFullscreen = record->fullscreen;
    openIsSound = record->isSound;
    openIsMusic = record->isMusic;
}

int UIOptions::Draw()
{
    UIWndPass pass;
    UIDialog::Draw();
    // The dialog's pieces overlap; drawn again in list order, the last child ends on top.
    for (int i = 0; i < GetChildCount(); ++i) {
        GetChild(i)->Draw();
    }
    return 0;
}

void UIOptions::SetMusicVolume(float value)
{
    sndSetChannelVolume(value, kMusicChannel);
    record->musicVolume = value;
    record->SetMusicOn(value > 0.0f);
}

void UIOptions::SetSoundVolume(float value)
{
    sndSetChannelVolume(value, kSoundChannel);
    record->soundVolume = value;
    record->SetSoundOn(value > 0.0f);
}

void UIOptions::Restore()
{
    // The channels are set back along with the record, because slider changes have already reached
    // them.
    sndSetChannelVolume(openSoundVolume, kSoundChannel);
    record->soundVolume = openSoundVolume;
    sndSetChannelVolume(openMusicVolume, kMusicChannel);
    record->musicVolume = openMusicVolume;
    record->tips = openTips;
    record->fullscreen = openFullscreen;
    // A slider taken to 0 switched its channel off; left off, the next Apply would silence the
    // volume just restored.
    record->isSound = openIsSound;
    record->isMusic = openIsMusic;
}

int UIOptions::OnCommand(UIWnd* source)
{
    UIWndPass pass;
    if (record && source) {
        if (Named(source, "Music")) {
            SetMusicVolume(Snapped(source->GetValue()));
        } else if (Named(source, "Sound")) {
            SetSoundVolume(Snapped(source->GetValue()));
        } else if (Named(source, "Tips")) {
            record->tips = SwitchState(source) != 0 ? 1 : 0;
        } else if (Named(source, "FullScreen")) {
            record->fullscreen = SwitchState(source) != 0 ? 1 : 0;
        } else if (Named(source, "OptionsOk")) {
            record->Apply();
            StartClosing(source);
        } else if (Named(source, "OptionsCancel")) {
            Restore();
            StartClosing(source);
        }
    }
    return UIDialog::OnCommand(source);
}

} // namespace Menu
