#pragma once

#include "engine/util/Point.h"

#include <cstdint>

class UIWnd;

namespace Game {

struct BuildingSettings;
struct EventRecord;
struct LevelStatistics;

// What the game screen asks of the layers built above it: the in-level interface (its flags,
// panels and cursor set) and the screen flow with the current player. app/
// implements it over those layers and hands it down at start-up (SetGameScreenLinks).
class cGameScreenLinks {
public:
    virtual ~cGameScreenLinks() = default;

    // The in-level interface root (it lives from start-up to shutdown); null while absent.
    virtual UIWnd* InterfaceRoot() = 0;
    virtual bool InterfaceModal() = 0;
    virtual bool GameMenuOpen() = 0;
    // The statistics window is open (cleared when the player confirms it).
    virtual bool StatisticsShown() = 0;
    virtual void OpenGameMenu() = 0;
    virtual void OpenQuest(int quest) = 0;
    // The "BuildBuilding" window: its offers (sorted) and place, shown or hidden (modal while shown).
    virtual void SetBuildOffers(const BuildingSettings* offers, int count, int placeId) = 0;
    virtual void ShowBuildBuilding(bool show) = 0;
    // The kind the build window's player chose and its place; false when there is none.
    virtual bool BuildChoice(const char** kindName, int* placeId) = 0;
    // Closes the build window: modal cleared, the "Fade" child faded out, the cursor kind restored.
    virtual void CloseBuildWindow() = 0;
    virtual void ShowStatistics(int level, const char16_t* playerName, const LevelStatistics& statistics) = 0;
    // Where a task's pad sits, for the task flights; false (no flight) when no pad shows the task.
    virtual bool TaskAnchor(uint32_t taskNameKey, IntPoint* dotPoint) = 0;
    // The in-game cursor set.
    virtual void SetCursorKind(int kind) = 0;
    virtual IntPoint CursorMouse() = 0;

    // The current player: the tips switch of the record, its name, and the level's result put
    // into its record (the totals before and after are written into the statistics).
    virtual bool PlayerWantsTips() = 0;
    virtual void TurnPlayerTipsOff() = 0;
    // The player's tips of that level (1 to 30) were shown in a won game of it; false outside.
    virtual bool PlayerTipsShown(int level) = 0;
    virtual const char16_t* PlayerName() = 0;
    virtual void RecordLevelResult(int level, LevelStatistics& statistics) = 0;

    // The screen flow after the statistics window was confirmed.
    virtual void RestartLevel() = 0;
    virtual void LevelWon() = 0;
};

// Null takes them back: until they are handed down the screen runs without the layers above it
// (logged once).
void SetGameScreenLinks(cGameScreenLinks* links);

} // namespace Game
