#pragma once

#include "core/ui/MenuWithFade.h"

#include <cstdint>

namespace Map {
class cMap;
class cPathFinder;
} // namespace Map

namespace Menu {

// One of the three main-menu maps in a window of its own, behind the main menu. The map belongs to
// the map core; the window only runs and draws it.
class UIMapForMainMenu : public UIWnd {
public:
    UIMapForMainMenu() { SetName("MenuMap"); }

    int Update(int ms) override;
    int Draw() override;

    // Nothing when either is missing; otherwise the window runs that map with its sounds on.
    void Attach(Map::cMap* map, Map::cPathFinder* pathFinder);
    // Shows the menu buildings that stand for level shownLevel or an earlier one, hides the rest.
    void ApplyShownLevel(int shownLevel);

    Map::cMap* map = nullptr;
};

// The main menu: greets the current player, starts the game, opens the options, the players, the
// high scores and the medals book as modal dialogs on top of itself, shows the version and asks
// before quitting. The first start, without players, asks for a name at once.
class UIMainMenu : public Core::UIMenuWithFade {
public:
    static constexpr const char* kIniPath = "data/menu/mainMenu.ini";
    static constexpr const char* kVersionIni = "data/version.ini";
    enum DialogKind { kNoDialog = 0, kExitQuestion = 1, kPlayers = 2, kOptions = 3, kScores = 4, kBook = 5 };

    static UIWnd* Create();
    ~UIMainMenu() override;

    void Load(const char* file, const char* section) override;
    int OnKeyDown(int key, int lparam) override;
    int OnKeyUp(int key, int lparam) override;
    int OnChar(int character, int lparam) override;
    int OnMouseMove(int keys, int lparam) override;
    int Update(int ms) override;
    int Draw() override;
    int OnCommand(UIWnd* source) override;

    // The greeting and the name stand 8 pixels right of their configured place for each character
    // the name is short of 9.
    void ShowPlayerName();

    int32_t dialogKind = kNoDialog;
    UIWnd* dialog = nullptr;
    int32_t helloX = 0;
    int32_t nameX = 0;
    uint8_t quit = 0;

private:
    void Open(UIWnd* newDialog, int kind);
    void Close();
};

// The map behind the menu: index 0..2 of the main-menu maps and the level whose buildings show.
struct MenuMapChoice {
    int mapIndex = 0;
    int shownLevel = 0;
};
// From the map test switch when it is not 0, else from the player's highest opened level (none:
// map 0, level 0).
MenuMapChoice ChooseMenuMap(int mapSwitch, bool hasPlayer, int levelMax);

} // namespace Menu
