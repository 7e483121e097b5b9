/*
 * Builds the main menu over a running map and shares input between the menu and one dialog at a
 * time. Load creates the widgets, chooses the map from the test switch or the player's progress,
 * and asks for a name when there are no players. Buttons and dialogs report to OnCommand, which
 * opens or closes the dialog and refreshes what depends on the current player. Leaving the game
 * takes two stages: a confirmed exit question raises quit, and the next check in Update shows the
 * last screen.
 */
#include "menu/MainMenu.h"

#include "core/debug/GameLog.h"
#include "core/debug/TestFlags.h"
#include "core/ui/WindowBuilders.h"
#include "engine/debug/ErrorLog.h"
#include "engine/ini/Ini.h"
#include "engine/util/StringUtil.h"
#include "map/Map.h"
#include "map/MapGlobals.h"
#include "map/objects/BuildingForMenuMap.h"
#include "map/objects/PersonForMenuMap.h"
#include "menu/Dialog.h"
#include "menu/Options.h"
#include "menu/PlayerList.h"
#include "menu/PlayerName.h"
#include "menu/PlayersMenu.h"
#include "menu/Scores.h"
#include "menu/ScreenFlow.h"

namespace Menu {

namespace {

constexpr int kNameWidthStep = 8;
constexpr int kFullNameLength = 9;

bool HasPlayers()
{
    return Players().Count() > 0;
}

} // namespace

// Ten levels share a map. Switch 2 gives map 1 with level 20 shown; without the switch, a highest
// level of 17 gives map 1 with level 17. A level of 35 would give index 3, which is cut to the
// last map, while the shown level stays 35.
MenuMapChoice ChooseMenuMap(int mapSwitch, bool hasPlayer, int levelMax)
{
    MenuMapChoice choice;
    if (mapSwitch != 0) {
        choice.mapIndex = mapSwitch - 1;
        choice.shownLevel = mapSwitch * 10;
    } else if (hasPlayer) {
        choice.mapIndex = levelMax / 10;
        choice.shownLevel = levelMax;
    }
    if (choice.mapIndex > Map::kMenuMapCount - 1) {
        choice.mapIndex = Map::kMenuMapCount - 1;
    }
    return choice;
}

int UIMapForMainMenu::Update(int ms)
{
    UIWndPass pass;
    // The pointer stays null until Attach receives both a map and a path finder, so the window
    // also has to run without a map.
    if (map) {
        map->UpdateAnimations(ms);
        map->Update(ms);
    }
    return UIWnd::Update(ms);
}

int UIMapForMainMenu::Draw()
{
    UIWndPass pass;
    UIWnd::Draw();
    if (map) {
        map->Draw();
    }
    return 0;
}

void UIMapForMainMenu::Attach(Map::cMap* newMap, Map::cPathFinder* pathFinder)
{
    if (!newMap || !pathFinder) {
        return;
    }
    map = newMap;
    for (int i = 0; i < map->Count(); ++i) {
        if (auto* person = dynamic_cast<Map::cPersonForMenuMap*>(map->At(i))) {
            person->Attach(map, pathFinder);
        }
    }
    map->SetSoundsEnabled(true);
}

// Needs Attach first, since without a map it does nothing. It can be called again for another
// player: each call sets the hidden state both ways, so objects come back as well as disappear.
void UIMapForMainMenu::ApplyShownLevel(int shownLevel)
{
    if (!map) {
        return;
    }
    for (int i = 0; i < map->Count(); ++i) {
        if (auto* building = dynamic_cast<Map::cBuildingForMenuMap*>(map->At(i))) {
            // An object of level 12 is hidden at shown level 11 and appears at 12.
            building->SetHidden(shownLevel < building->level);
        } else if (auto* person = dynamic_cast<Map::cPersonForMenuMap*>(map->At(i))) {
            bool hidden = shownLevel < person->level;
            person->SetHidden(hidden);
            // Persons are also made inactive while hidden; buildings are just hidden.
            person->SetInactive(hidden);
        }
    }
}

UIWnd* UIMainMenu::Create()
{
    auto* menu = new UIMainMenu();
    menu->Load(kIniPath, "Main");
    return menu;
}

UIMainMenu::~UIMainMenu()
{
    // The dialog is kept apart from the child widgets, which is why Update and Draw call it
    // separately and the menu deletes it here.
    delete dialog;
}

void UIMainMenu::Load(const char* file, const char* section)
{
    Core::UIMenuWithFade::Load(file, section);
    for (const char* child : {"Hello", "PlayerName", "ChangePlayer"}) {
        CreateChildWidget(file, child, this, false);
    }
    // The configured positions are kept because ShowPlayerName runs again after each player
    // change; shifting from the current position would add up. They must be read before its first
    // call below.
    helloX = iniGetInt(file, "Hello", "x", 0);
    nameX = iniGetInt(file, "PlayerName", "x", 0);
    CreateChildWidget(file, "Expert", this, true);
    ShowPlayerName();
    for (const char* child : {"Start", "Options", "Scores", "Book", "Exit", "Version"}) {
        CreateChildWidget(file, child, this, false);
    }
    if (UIWnd* version = FindChild("Version")) {
        // Passed as an argument and not as the format, so a percent sign in the version text is
        // printed as it stands.
        version->SetTextF("%s", iniGetString(kVersionIni, "Main", "version", ""));
    }
    for (const char* child :
        {"Left", "Up", "Down", "LeftUp", "LeftDown", "LogoPad", "LogoPiece", "ButtonsPad", "Logo", "Back"}) {
        CreateChildWidget(file, child, this, false);
    }

    const PlayerList& players = Players();
    const MenuMapChoice choice
        = ChooseMenuMap(GetTestFlag(Game_Map_Menu), HasPlayers(), players.record.levelMax);
    if (TestFlags[Game_Log_On_Playback]) {
        // Runs that replay levels in a row tell from the log which settlement the menu showed.
        LogPrintf("[Screen] main menu, menu map %d", choice.mapIndex);
    }
    auto* mapWindow = new UIMapForMainMenu();
    const Map::MenuMap& menuMap = Map::GetMenuMap(choice.mapIndex);
    mapWindow->Attach(menuMap.map, menuMap.pathFinder);
    mapWindow->ApplyShownLevel(choice.shownLevel);
    // Deleting a refused window leaves the map alone, since the window does not own it.
    if (!AddChild(mapWindow)) {
        delete mapWindow;
    }

    if (HasPlayers()) {
        if (UIWnd* expert = FindChild("Expert")) {
            expert->SetHidden(players.record.expert == 0);
        }
    } else {
        Open(UIPlayerName::Create(&Players(), this), kPlayers);
    }
}

void UIMainMenu::ShowPlayerName()
{
    UIWnd* name = FindChild("PlayerName");
    if (!name || !HasPlayers()) {
        return;
    }
    const PlayerList& players = Players();
    const char16_t* playerName = players.GetName(players.Current());
    name->SetText(playerName);
    UIWnd* hello = FindChild("Hello");
    if (!hello) {
        return;
    }
    // A name of 5 characters moves both windows right by 8 * (9 - 5) = 32 pixels; one of 12
    // characters gives -24 and moves them left.
    const int shift = kNameWidthStep * (kFullNameLength - static_cast<int>(strLenW(playerName)));
    MoveWindowTo(hello, {static_cast<int16_t>(helloX + shift), hello->y});
    MoveWindowTo(name, {static_cast<int16_t>(nameX + shift), name->y});
}

void UIMainMenu::Open(UIWnd* newDialog, int kind)
{
    if (newDialog) {
        // CreateMedalsBook is given no opener, so the book gets its parent here; the other dialogs
        // receive the menu when they are created.
        newDialog->parent = this;
    }
    OpenDialog(this, dialog, newDialog);
    // Taken from the dialog now held and not from the one asked for, so the kind stays kNoDialog
    // when none is open.
    dialogKind = dialog ? kind : kNoDialog;
}

void UIMainMenu::Close()
{
    CloseDialog(this, dialog);
    dialogKind = kNoDialog;
}

int UIMainMenu::OnKeyDown(int key, int lparam)
{
    UIWndPass pass;
    // The routed result is dropped and 0 returned, whereas OnChar passes its result on.
    RouteToDialog(
        dialog, &UIWnd::OnKeyDown, key, lparam, [&] { return Core::UIMenuWithFade::OnKeyDown(key, lparam); });
    return 0;
}

int UIMainMenu::OnKeyUp(int key, int lparam)
{
    UIWndPass pass;
    RouteToDialog(
        dialog, &UIWnd::OnKeyUp, key, lparam, [&] { return Core::UIMenuWithFade::OnKeyUp(key, lparam); });
    return 0;
}

int UIMainMenu::OnChar(int character, int lparam)
{
    UIWndPass pass;
    return RouteToDialog(dialog, &UIWnd::OnChar, character, lparam,
        [&] { return Core::UIMenuWithFade::OnChar(character, lparam); });
}

int UIMainMenu::OnMouseMove(int keys, int lparam)
{
    UIWndPass pass;
    RouteToDialog(dialog, &UIWnd::OnMouseMove, keys, lparam, [&] {
        FocusAndPassMove(*this, keys, lparam);
        return Core::UIMenuWithFade::OnMouseMove(keys, lparam);
    });
    return 0;
}

int UIMainMenu::Update(int ms)
{
    UIWndPass pass;
    if (dialog) {
        dialog->Update(ms);
    }
    Core::UIMenuWithFade::Update(ms);
    // Tested after the dialog and the menu have been updated, so the change of screen does not
    // happen inside the command that asked for it.
    if (quit) {
        ShowLastScreen();
        return 1;
    }
    return 0;
}

int UIMainMenu::Draw()
{
    UIWndPass pass;
    Core::UIMenuWithFade::Draw();
    // Drawn after the menu so that it lies on top.
    if (dialog) {
        dialog->Draw();
    }
    return 0;
}

int UIMainMenu::OnCommand(UIWnd* source)
{
    UIWndPass pass;
    if (Named(source, "Start")) {
        StartGame();
        return 1;
    }
    if (Named(source, "Exit")) {
        Open(UIDialog::Create("Exit", this), kExitQuestion);
    } else if (Named(source, "EditPlayerOk")) {
        // The player may have changed, so the greeting and the objects shown are brought up to
        // date. The map itself stays the one chosen in Load.
        Close();
        ShowPlayerName();
        if (auto* mapWindow = dynamic_cast<UIMapForMainMenu*>(FindChild("MenuMap"))) {
            mapWindow->ApplyShownLevel(HasPlayers() ? Players().record.levelMax : 0);
        }
        return 0;
    } else if (Named(source, "DialogNo") || Named(source, "OptionsOk") || Named(source, "OptionsCancel")
        || Named(source, "ScoresOk") || Named(source, "BookClose")) {
        Close();
        return 0;
    } else if (Named(source, "DialogYes")) {
        // Read before Close, which resets dialogKind; afterwards a yes to the exit question could
        // not be told from any other.
        const bool exitQuestion = dialogKind == kExitQuestion;
        Close();
        if (exitQuestion) {
            quit = 1;
        }
        return 1;
    } else if (Named(source, "SelectPlayer") || Named(source, "Cancel")) {
        Close();
        ShowPlayerName();
        return 0;
    } else if (Named(source, "Options")) {
        Open(UIOptions::Create(&Players().record, this), kOptions);
    } else if (Named(source, "ChangePlayer")) {
        Open(UIPlayersMenu::Create(&Players(), this), kPlayers);
    } else if (Named(source, "Scores")) {
        const PlayerList& players = Players();
        Open(UIScores::Create(players.GetName(players.Current()), 0, false, this), kScores);
    } else if (Named(source, "Book")) {
        Open(CreateMedalsBook(0), kBook);
    }
    // Commands that have just opened a dialog reach the base too, as do names not handled above.
    return Core::UIMenuWithFade::OnCommand(source);
}

} // namespace Menu
