#pragma once

#include "menu/Dialog.h"
#include "menu/PlayerList.h"

#include <vector>

namespace Menu {

// The list of players: choose one, create one (the name dialog), delete one (after a question).
// Its own warnings, question and name dialog open on top of it and take all input while open.
class UIPlayersMenu : public UIDialog {
public:
    static constexpr const char* kIniPath = "data/menu/players.ini";
    static constexpr uint32_t kSelectedColor = 0xFF00FF00;
    enum Confirmation { kNone = 0, kDelete = 1 };

    static UIPlayersMenu* Create(PlayerList* list, UIWnd* opener);
    ~UIPlayersMenu() override;

    void Load(const char* file, const char* section) override;
    int Update(int ms) override;
    int Draw() override;
    int OnKeyDown(int key, int lparam) override;
    int OnKeyUp(int key, int lparam) override;
    int OnChar(int character, int lparam) override;
    int OnMouseMove(int keys, int lparam) override;
    int OnCommand(UIWnd* source) override;

    void FillList();

    PlayerList* list = nullptr;
    UIWnd* subDialog = nullptr;
    WideName10 selected;
    int32_t confirmation = kNone;

private:
    void SetSelected(const char16_t* name);
    void DeleteSelected();
    void OpenSubDialog(UIWnd* dialog);
    void RetireSubDialog();

    std::vector<UIWnd*> retired_;
};

} // namespace Menu
