/*
 * Checks the main menu's greeting, version text, expert sign, background map and player dialogs
 * against small layouts written for each test. The menu reads the current player when it is
 * created, so a test sets up Players() before Make(); with no player the menu opens the name
 * dialog by itself. The first fixture gives the dialogs bare layouts, and MainMenuPlayers replaces
 * these with usable ones to follow a choice from click to save file. Dialog fades advance through
 * Run().
 */
#include "menu/MainMenu.h"
#include "core/debug/TestFlags.h"
#include "map/Map.h"
#include "map/objects/BuildingForMenuMap.h"
#include "menu/PlayerName.h"
#include "menu/PlayersMenu.h"
#include "unit/menu/MenuTestSupport.h"

using menu_test::Button;
using menu_test::MenuFixture;

namespace {

class MainMenu : public MenuFixture {
protected:
    void SetUp() override
    {
        MenuFixture::SetUp();
        // Hello at x 100 and PlayerName at x 200 are the starting places from which the tests work
        // out the greeting's shift.
        WriteData("data/menu/mainMenu.ini",
            "[Main]\nx=0\ny=0\n[Hello]\ntype=text\nx=100\ny=20\n[PlayerName]\ntype=text\nx=200\ny=20\n"
            "[Expert]\ntype=text\nisIgnore=1\n"
                + Button("Start") + "[Version]\ntype=text\n");
        WriteData("data/version.ini", "[Main]\nversion=1.2.3\n");
        // The two dialogs get a bare [Main], which is enough to open them and check their type;
        // their controls come with MainMenuPlayers.
        WriteData("data/menu/playerName.ini", "[Main]\nx=0\ny=0\n");
        WriteData("data/menu/players.ini", "[Main]\nx=0\ny=0\n");
    }
    // Deletes the menu of an earlier call, so older pointers to it or its children must not be
    // used afterwards. Call it again to see a changed record or file.
    Menu::UIMainMenu* Make()
    {
        menu_.reset(static_cast<Menu::UIMainMenu*>(Menu::UIMainMenu::Create()));
        return menu_.get();
    }
    // Adds the player and makes it current, so after several calls the last one is current. Names
    // are found again by text, which gives the index that Select() needs.
    void MakePlayer(const char16_t* name)
    {
        Players().Add(name);
        Players().Select(Players().Find(name));
    }

    std::unique_ptr<Menu::UIMainMenu> menu_;
};

// The shift is 8 pixels for each character short of nine: "Anna" has 4, so (9 - 4) * 8 = 40, and
// Hello stands at 140.
TEST_F(MainMenu, TheGreetingMovesRightForEachCharacterTheNameIsShortOfNine)
{
    struct Row {
        const char16_t* name;
        int shift;
    } rows[] = {{u"A", 64}, {u"Anna", 40}, {u"Abcdefg", 16}, {u"Abcdefgh", 8}};
    for (const Row& r : rows) {
        // Starts from an empty list, so each row's player is the only one in it.
        Players() = PlayerList();
        MakePlayer(r.name);
        Menu::UIMainMenu* menu = Make();
        EXPECT_EQ(std::u16string(menu->FindChild("PlayerName")->text), r.name);
        EXPECT_EQ(menu->FindChild("Hello")->x, 100 + r.shift) << r.shift;
        EXPECT_EQ(menu->FindChild("PlayerName")->x, 200 + r.shift) << r.shift;
        EXPECT_EQ(menu->dialog, nullptr);
    }
}

// The shift must start from the layout's x, not from where the text stands now. "Al" gives 7 * 8 =
// 56, so 156; added to the 108 of the eight-letter name it would be 164.
TEST_F(MainMenu, ChoosingAnotherPlayerMovesTheGreetingFromItsConfiguredPlace)
{
    MakePlayer(u"Abcdefgh");
    MakePlayer(u"Al");
    // MakePlayer() left "Al" current, so the first name has to be chosen again before the menu is
    // created.
    Players().Select(0);
    Menu::UIMainMenu* menu = Make();
    EXPECT_EQ(menu->FindChild("Hello")->x, 108);
    Players().Select(1);
    UIWnd select;
    select.SetName("SelectPlayer");
    // On this command the menu reads the current player anew; Select() by itself does not touch
    // the texts.
    menu->OnCommand(&select);
    EXPECT_EQ(menu->FindChild("Hello")->x, 156);
    EXPECT_EQ(std::u16string(menu->FindChild("PlayerName")->text), u"Al");
}

TEST_F(MainMenu, TheFirstStartAsksForANameAtOnce)
{
    Menu::UIMainMenu* menu = Make();
    // The kind is kPlayers although the dialog itself is the name dialog, so code that needs the
    // actual dialog has to look at its type.
    EXPECT_EQ(menu->dialogKind, Menu::UIMainMenu::kPlayers);
    EXPECT_NE(dynamic_cast<Menu::UIPlayerName*>(menu->dialog), nullptr);
    // The name field is empty: keys reach the dialog, not the menu's buttons.
    EXPECT_EQ(std::u16string(menu->FindChild("PlayerName")->text), u"");
}

TEST_F(MainMenu, VersionAndExpertSign)
{
    MakePlayer(u"Anna");
    Players().record.expert = 1;
    Menu::UIMainMenu* menu = Make();
    EXPECT_EQ(std::u16string(menu->FindChild("Version")->text), u"1.2.3");
    EXPECT_FALSE(menu->FindChild("Expert")->IsHidden());
    Players().record.expert = 0;
    // The sign is set while the menu is created, so a changed expert flag needs a new menu.
    menu = Make();
    EXPECT_TRUE(menu->FindChild("Expert")->IsHidden());
    // Without emptying the ini cache the version read before could still be served from memory. A
    // missing file must give an empty text.
    std::filesystem::remove(work_.File("data/version.ini"));
    iniFreeCache();
    menu = Make();
    EXPECT_EQ(std::u16string(menu->FindChild("Version")->text), u"");
}

// Without the switch the map index is levelMax / 10, at most 2, and the shown level is levelMax;
// without a player both are 0. A switch n above 0 overrides the player: index n - 1, again at most
// 2, and shown level n * 10. So switch 4 gives map 2 and level 40.
TEST_F(MainMenu, TheMapFollowsTheFurthestLevelOrTheTestSwitch)
{
    struct Row {
        int mapSwitch;
        bool hasPlayer;
        int levelMax;
        int mapIndex, shownLevel;
    } rows[] = {
        {0, true, 1, 0, 1},
        {0, true, 9, 0, 9},
        {0, true, 10, 1, 10},
        {0, true, 19, 1, 19},
        {0, true, 20, 2, 20},
        {0, true, 29, 2, 29},
        {0, true, 30, 2, 30}, // 30 / 10 = 3 becomes 2
        {0, false, 25, 0, 0}, // no player yet
        {1, true, 25, 0, 10},
        {2, true, 5, 1, 20},
        {3, false, 1, 2, 30},
        {4, true, 1, 2, 40},
    };
    for (const Row& r : rows) {
        const Menu::MenuMapChoice choice = Menu::ChooseMenuMap(r.mapSwitch, r.hasPlayer, r.levelMax);
        EXPECT_EQ(choice.mapIndex, r.mapIndex) << r.mapSwitch << " " << r.levelMax;
        EXPECT_EQ(choice.shownLevel, r.shownLevel) << r.mapSwitch << " " << r.levelMax;
    }
}

// A building is hidden while its level is above the shown one: level 10 is hidden at 9 and visible
// at 10, and level 0 is visible at 0.
TEST_F(MainMenu, BuildingsShowFromTheirLevelOn)
{
    Map::cMap map;
    std::vector<std::unique_ptr<Map::cBuildingForMenuMap>> buildings;
    for (int level : {0, 3, 10}) {
        buildings.push_back(std::make_unique<Map::cBuildingForMenuMap>());
        buildings.back()->level = level;
        // The map gets plain pointers; the buildings vector stays their owner.
        map.AddObject(buildings.back().get());
    }
    Menu::UIMapForMainMenu window;
    EXPECT_STREQ(window.GetName(), "MenuMap");
    window.ApplyShownLevel(3); // no map attached yet: nothing
    EXPECT_FALSE(buildings[2]->HasFlag(Map::Hidden));
    window.map = &map;
    struct Row {
        int shown;
        bool hidden[3];
    } rows[] = {{0, {false, true, true}}, {3, {false, false, true}}, {9, {false, false, true}},
        {10, {false, false, false}}, {2, {false, true, true}}};
    // All rows use the same window and map, so the order counts: the step from 10 down to 2 checks
    // that buildings already shown are hidden again.
    for (const Row& r : rows) {
        window.ApplyShownLevel(r.shown);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(buildings[i]->HasFlag(Map::Hidden), r.hidden[i]) << r.shown << " " << i;
        }
    }
    // Detaches the map before the window is destroyed, since it is a local of this test and not
    // the window's to manage.
    window.map = nullptr;
}

TEST_F(MainMenu, TheButtonsOpenTheirDialogsOneAtATime)
{
    MakePlayer(u"Anna");
    Menu::UIMainMenu* menu = Make();
    UIWnd change;
    change.SetName("ChangePlayer");
    menu->OnCommand(&change);
    EXPECT_EQ(menu->dialogKind, Menu::UIMainMenu::kPlayers);
    EXPECT_NE(dynamic_cast<Menu::UIPlayersMenu*>(menu->dialog), nullptr);
    UIWnd cancel;
    cancel.SetName("Cancel");
    // Cancel must clear both the pointer and the kind, so that the menu counts as having no dialog
    // open.
    menu->OnCommand(&cancel);
    EXPECT_EQ(menu->dialog, nullptr);
    EXPECT_EQ(menu->dialogKind, Menu::UIMainMenu::kNoDialog);
}

// The main menu with the real players and name dialogs: "Player1".. "Player8" 40 pixels apart, the
// players dialog's buttons, and the name dialog's edit field.
class MainMenuPlayers : public MainMenu {
protected:
    // Runs the base SetUp() first, because that writes the bare players.ini and playerName.ini
    // which are replaced here. No menu exists yet, so the first Make() sees the full layouts.
    void SetUp() override
    {
        MainMenu::SetUp();
        std::string players = "[Main]\nx=0\ny=0\n";
        for (int i = 1; i <= 8; ++i) {
            players += Button(("Player" + std::to_string(i)).c_str(), 0, i * 40);
        }
        for (const char* b : {"Create", "SelectPlayer", "Delete", "Cancel"}) {
            players += Button(b);
        }
        WriteData("data/menu/players.ini", players);
        WriteData("data/menu/playerName.ini",
            "[Main]\nx=0\ny=0\n" + Button("EditPlayerOK") + "[Warning]\ntype=text\n"
                + "[EditPlayer]\ntype=editField\nstage=1\nxs=400\nys=30\nstrsize=9\nfont=test\n");
        WriteData("data/menu/dialog.ini", "[Main]\nx=0\ny=0\n" + Button("DialogYes") + Button("WarningOk"));
    }
    // The menu's players dialog, open.
    Menu::UIPlayersMenu* ChangePlayer(Menu::UIMainMenu* menu)
    {
        // Opens the dialog by command and lets 400 pass so that it is ready for clicks. The result
        // is null if another kind of dialog opened, so callers assert on it before use.
        UIWnd change;
        change.SetName("ChangePlayer");
        menu->OnCommand(&change);
        Run(menu, 400);
        return dynamic_cast<Menu::UIPlayersMenu*>(menu->dialog);
    }
    std::u16string Greeted(Menu::UIMainMenu* menu) { return menu->FindChild("PlayerName")->text; }
};

TEST_F(MainMenuPlayers, CreateMakesTheNewPlayerCurrentAndTheMenuGreetsIt)
{
    MakePlayer(u"Anna");
    Menu::UIMainMenu* menu = Make();
    EXPECT_EQ(Greeted(menu), u"Anna");
    Menu::UIPlayersMenu* players = ChangePlayer(menu);
    ASSERT_NE(players, nullptr);
    // The name dialog opens as the players dialog's subDialog, while menu->dialog remains the
    // players dialog.
    players->OnCommand(players->FindChild("Create"));
    ASSERT_NE(dynamic_cast<Menu::UIPlayerName*>(players->subDialog), nullptr);
    Run(menu, 400);
    for (char16_t c : std::u16string(u"Bert")) {
        // Keys go to the menu, as they would in the game, and have to travel down through both
        // dialogs to the edit field.
        menu->OnChar(c, 0);
    }
    Run(menu, 25);
    // 13 is the Enter key, which confirms the name as the OK button would.
    menu->OnKeyDown(13, 0);
    // The name dialog fades out, then the players dialog closes with it.
    Run(menu, 400);
    EXPECT_EQ(menu->dialog, nullptr);
    EXPECT_EQ(menu->dialogKind, Menu::UIMainMenu::kNoDialog);
    ASSERT_EQ(Players().Count(), 2);
    // Bert was added after Anna, at index 1, and has become current without a separate choice in
    // the list.
    EXPECT_EQ(Players().Current(), 1);
    EXPECT_EQ(Greeted(menu), u"Bert");
    // Four characters short of nine: 5 x 8 pixels right of where the greeting stands in the layout.
    EXPECT_EQ(menu->FindChild("Hello")->x, 100 + 40);
    // Anna's record was saved when Bert was selected.
    EXPECT_NE(testing_support::ReadWholeFile(SaveFile("profile.ini")).find("[Anna]"), std::string::npos);
}

TEST_F(MainMenuPlayers, ChooseSelectsTheClickedPlayerSavesTheListAndTheMenuGreetsIt)
{
    MakePlayer(u"Anna");
    MakePlayer(u"Bert");
    // Set after MakePlayer() selected Bert, so it belongs to Bert's record. It is in memory at
    // this point; choosing Anna below must write it out before her record takes its place.
    Players().record.level = 6;
    Menu::UIMainMenu* menu = Make();
    EXPECT_EQ(Greeted(menu), u"Bert");
    Menu::UIPlayersMenu* players = ChangePlayer(menu);
    ASSERT_NE(players, nullptr);
    // A click on a row fills the dialog's selected entry and leaves the current player alone, so
    // Cancel could still drop the pick.
    players->OnCommand(players->FindChild("Player1"));
    EXPECT_EQ(std::u16string(players->selected.text), u"Anna");
    EXPECT_EQ(Players().Current(), 1) << "a click only picks; Choose selects";
    // This commits the pick: index 0 becomes current, the list is saved, and the dialog is gone at
    // once, without a Run() in between.
    players->OnCommand(players->FindChild("SelectPlayer"));
    EXPECT_EQ(menu->dialog, nullptr);
    EXPECT_EQ(Players().Current(), 0);
    EXPECT_EQ(Greeted(menu), u"Anna");
    // Anna and Bert both have four letters, so the shift is (9 - 4) * 8 = 40 for either.
    EXPECT_EQ(menu->FindChild("Hello")->x, 100 + 40);
    // The choice is on the disk, and Bert's progress with it.
    const std::string list = testing_support::ReadWholeFile(SaveFile("profgame.ini"));
    EXPECT_NE(list.find("current=0"), std::string::npos) << list;
    EXPECT_NE(
        testing_support::ReadWholeFile(SaveFile("profile.ini")).find("Bert_level=6"), std::string::npos);
}

} // namespace
