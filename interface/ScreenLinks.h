#pragma once

#include "game/GameScreenLinks.h"

namespace Interface {

// The game screen's links to the in-level interface: its flags, its modal windows (build window,
// statistics, quest, game menu), the task anchors and the cursor set, from the interface root and
// its children.
// The current player and the screen flow belong to the menu layer, so app/ completes the class.
class cInterfaceScreenLinks : public Game::cGameScreenLinks {
public:
    UIWnd* InterfaceRoot() override;
    bool InterfaceModal() override;
    bool GameMenuOpen() override;
    bool StatisticsShown() override;
    void OpenGameMenu() override;
    void OpenQuest(int quest) override;
    void SetBuildOffers(const Game::BuildingSettings* offers, int count, int placeId) override;
    void ShowBuildBuilding(bool show) override;
    bool BuildChoice(const char** kindName, int* placeId) override;
    void CloseBuildWindow() override;
    void ShowStatistics(
        int level, const char16_t* playerName, const Game::LevelStatistics& statistics) override;
    bool TaskAnchor(uint32_t taskNameKey, IntPoint* dotPoint) override;
    void SetCursorKind(int kind) override;
    IntPoint CursorMouse() override;
};

} // namespace Interface
