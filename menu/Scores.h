#pragma once

#include "menu/Dialog.h"
#include "menu/ScoreTable.h"

namespace Menu {

// The high-score table as a dialog. Opening it reads the table, enters the given score (insert
// mode after the last level; the menus pass 0, which enters nothing) and writes the table back.
class UIScores : public UIDialog {
public:
    static constexpr const char* kIniPath = "data/menu/menu_scores.ini";
    static constexpr PackedColor kValueColor = PackedColor(150, 255, 150, 255);

    static UIScores* Create(const char16_t* name, int score, bool insertMode, UIWnd* opener);

    void Load(const char* file, const char* section) override;
    int Draw() override;
    int OnCommand(UIWnd* source) override;

    int32_t insertMode = 0;
    ScoreTable entries;
};

} // namespace Menu
