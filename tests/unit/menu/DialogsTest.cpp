/*
 * Checks the menu's dialogs: question, warning, options, player name and player list. A test hands
 * a dialog an opener that records the names it hears, sends commands or keys, and runs 400 ms
 * wherever a fade has to finish. The difference that matters is when a name reaches the opener: an
 * answer that closes a question waits for the closing fade, while other names pass on at once.
 * Settings and players are written to the record or list straight away, without waiting for the
 * fade. The tests with a main menu or player list also check that the owner drops its dialog after
 * the answer.
 */
#include "game/FullScreenRequest.h"
#include "menu/Comics.h"
#include "menu/Dialog.h"
#include "menu/MainMenu.h"
#include "menu/Options.h"
#include "menu/PlayerName.h"
#include "menu/PlayerRecord.h"
#include "menu/PlayersMenu.h"
#include "menu/ScreenFlow.h"
#include "unit/menu/MenuTestSupport.h"

using menu_test::Button;
using menu_test::MenuFixture;
using menu_test::Opener;

namespace {

// Both the question and the warning find their buttons in this one dialog.ini, which is why it
// holds Yes, No and WarningOk together.
class Dialogs : public MenuFixture {
protected:
    void SetUp() override
    {
        MenuFixture::SetUp();
        WriteData("data/menu/dialog.ini",
            "[Main]\nx=0\ny=0\nxs=1024\nys=768\n[Exit]\ntype=text\nname=Quit?\n" + Button("DialogYes")
                + Button("DialogNo", 200) + Button("WarningOk") + "[Back]\ntype=sprite\n");
    }
};

TEST_F(Dialogs, TheAnswerReachesTheOpenerOnlyAfterTheClosingFade)
{
    Opener opener;
    std::unique_ptr<Menu::UIDialog> dialog(Menu::UIDialog::Create("Exit", &opener));
    ASSERT_NE(dialog->FindChild("Exit"), nullptr);
    // The opening fade takes the same 400 ms as the closing one, and the backdrop ends it at 150,
    // not at full black.
    Run(dialog.get(), 400);
    EXPECT_EQ(dialog->dialogState, Menu::UIDialog::kOpen);
    EXPECT_EQ(dialog->BackdropAlpha(), 150);

    dialog->OnCommand(dialog->FindChild("DialogYes"));
    EXPECT_EQ(dialog->dialogState, Menu::UIDialog::kClosing);
    Run(dialog.get(), 200);
    EXPECT_TRUE(opener.heard.empty());
    // Half of the 400 ms fade leaves half of the backdrop: 150 x 200 / 400 = 75.
    EXPECT_EQ(dialog->BackdropAlpha(), 75);
    // The windows fade with the backdrop: half way at 255 - 0.6375 x 200.
    EXPECT_EQ(dialog->FindChild("DialogNo")->color.alpha, 128);
    // 375 ms in all: the opener must hear nothing until the very last step of the fade.
    Run(dialog.get(), 175);
    EXPECT_TRUE(opener.heard.empty());
    Run(dialog.get(), 25);
    EXPECT_EQ(opener.heard, std::vector<std::string>{"DialogYes"});
}

TEST_F(Dialogs, TheWarningClosesOnItsButtonAndOtherNamesGoToTheOpenerAtOnce)
{
    Opener opener;
    std::unique_ptr<Menu::UIWarning> warning(Menu::UIWarning::Create("YouCantDelete", &opener));
    // A loose window with a name will do as sender, because the dialog goes by the name of the
    // window that sends the command.
    UIWnd other;
    other.SetName("Somewhere");
    // Sent while the warning is still fading in: a name that is not its own button is passed on
    // without a wait and does not close it.
    warning->OnCommand(&other);
    EXPECT_EQ(opener.heard, std::vector<std::string>{"Somewhere"});
    warning->OnCommand(warning->FindChild("WarningOk"));
    Run(warning.get(), 400);
    // The whole list is compared, so a name reported twice or in the wrong order fails as well.
    EXPECT_EQ(opener.heard, (std::vector<std::string>{"Somewhere", "WarningOk"}));
}

TEST_F(Dialogs, TheExitQuestionQuitsFourHundredMillisecondsAfterYes)
{
    WriteData("data/menu/mainMenu.ini", "[Main]\nx=0\ny=0\n" + Button("Exit"));
    Players().Add(u"Anna");
    Players().Select(0);
    // The last screen replaces the menu once the test has looked at it.
    FlowPassScope flow;
    SwitchScreen(Menu::UIMainMenu::Create());
    auto* menu = dynamic_cast<Menu::UIMainMenu*>(RootWindow->GetChild(0));
    ASSERT_NE(menu, nullptr);
    menu->OnCommand(menu->FindChild("Exit"));
    ASSERT_EQ(menu->dialogKind, Menu::UIMainMenu::kExitQuestion);
    menu->dialog->OnCommand(menu->dialog->FindChild("DialogYes"));
    // The menu is run, not the dialog: it passes the time on to its dialog and takes the answer
    // when the fade ends. 375 ms is one step too early.
    Run(menu, 375);
    EXPECT_EQ(menu->quit, 0);
    Run(menu, 25);
    EXPECT_EQ(menu->quit, 1);
    // The menu has let go of the answered question in the same step in which it sets quit.
    EXPECT_EQ(menu->dialog, nullptr);
}

TEST_F(Dialogs, YesToAnotherQuestionOnlyClosesIt)
{
    WriteData("data/menu/mainMenu.ini", "[Main]\nx=0\ny=0\n");
    // Gives the options dialog a button named like the Yes of the exit question. Quitting must
    // therefore depend on which dialog is open and not on the button's name alone.
    WriteData("data/menu/options.ini", "[Main]\nx=0\ny=0\n" + Button("DialogYes"));
    Players().Add(u"Anna");
    Players().Select(0);
    // Here the test owns the menu and no root window is involved, since no change of screen is
    // expected.
    std::unique_ptr<UIWnd> screen(Menu::UIMainMenu::Create());
    auto* menu = static_cast<Menu::UIMainMenu*>(screen.get());
    // The menu's ini has no buttons at all, so a window named like the missing one sends the
    // command.
    UIWnd options;
    options.SetName("Options");
    menu->OnCommand(&options);
    ASSERT_EQ(menu->dialogKind, Menu::UIMainMenu::kOptions);
    menu->dialog->OnCommand(menu->dialog->FindChild("DialogYes"));
    Run(menu, 400);
    EXPECT_EQ(menu->dialog, nullptr);
    EXPECT_EQ(menu->quit, 0);
}

// Builds an options dialog with two sliders and two switches, the four settings that OK keeps and
// Cancel takes back.
class Options : public MenuFixture {
protected:
    void SetUp() override
    {
        MenuFixture::SetUp();
        std::string ini = "[Main]\nx=0\ny=0\n";
        for (const char* slider : {"Music", "Sound"}) {
            ini += std::string("[") + slider + "]\ntype=progress\nstage=1\nxs=200\nys=20\n";
        }
        for (const char* sw : {"Tips", "Fullscreen"}) {
            ini += std::string("[") + sw + "]\ntype=switch\nstage=1\n0=Off\n1=On\n";
        }
        // The switches above name these two sections as their pictures for state 0 and state 1.
        ini += "[Off]\nxs=10\nys=10\n[On]\nxs=10\nys=10\n" + Button("OptionsOk") + Button("OptionsCancel");
        WriteData("data/menu/options.ini", ini);
    }
    static void Slide(Menu::UIOptions& options, const char* slider, float value)
    {
        UIWnd* window = options.FindChild(slider);
        // Setting the value moves the slider's window; the command that follows is what makes the
        // dialog read it and change the record and the channel.
        window->SetValue(value);
        options.OnCommand(window);
    }
};

TEST_F(Options, SlidersSnapAtTheirEndsAndSwitchTheChannel)
{
    // The rows form a sequence and cannot be reordered: the second gives 0.7 only because the
    // first has just switched the channel off. They also fix the snapping ends: 0.02 becomes 0 but
    // 0.03 stays, and 0.97 stays but 0.98 becomes 1.
    struct Row {
        float slid;
        float volume;
        uint8_t on;
    } rows[] = {
        {0.02f, 0.0f, 0},
        {0.5f, 0.7f, 1}, // up from off: the default volume first
        {0.5f, 0.5f, 1},
        {0.98f, 1.0f, 1},
        {0.03f, 0.03f, 1},
        {0.97f, 0.97f, 1},
    };
    PlayerRecord record;
    Opener opener;
    std::unique_ptr<Menu::UIOptions> options(Menu::UIOptions::Create(&record, &opener));
    for (const Row& r : rows) {
        Slide(*options, "Music", r.slid);
        EXPECT_FLOAT_EQ(record.musicVolume, r.volume) << r.slid;
        // Channel 1 carries the music and channel 0 the sound. The volume is heard while the
        // slider moves, before OK is pressed.
        EXPECT_FLOAT_EQ(sndGetChannelVolume(1), r.volume) << r.slid;
        EXPECT_EQ(record.isMusic, r.on) << r.slid;
    }
    // The sound slider has the same low end: 0.01 snaps to 0 and clears its flag.
    Slide(*options, "Sound", 0.01f);
    EXPECT_EQ(record.soundVolume, 0.0f);
    EXPECT_EQ(record.isSound, 0);
}

TEST_F(Options, CancelBringsBackWhatTheDialogFound)
{
    PlayerRecord record;
    record.musicVolume = 0.4f;
    record.soundVolume = 0.8f;
    record.tips = 1;
    record.fullscreen = 0;
    Opener opener;
    std::unique_ptr<Menu::UIOptions> options(Menu::UIOptions::Create(&record, &opener));
    // The dialog must show the record's values when it opens, or a later OK would store settings
    // the player never chose.
    EXPECT_FLOAT_EQ(options->FindChild("Music")->GetValue(), 0.4f);
    EXPECT_EQ(Menu::SwitchState(options->FindChild("Tips")), 1);
    EXPECT_EQ(Menu::SwitchState(options->FindChild("Fullscreen")), 0);

    // Sliding to 0 also switches the music off, so Cancel has both a volume and a flag to bring
    // back.
    Slide(*options, "Music", 0.0f);
    Slide(*options, "Sound", 0.3f);
    UIWnd* tips = options->FindChild("Tips");
    // This changes only what the switch shows; the command on the next line carries the state into
    // the record.
    Menu::SetSwitchState(tips, 0);
    options->OnCommand(tips);
    UIWnd* full = options->FindChild("Fullscreen");
    Menu::SetSwitchState(full, 1);
    options->OnCommand(full);
    EXPECT_EQ(record.tips, 0);
    EXPECT_EQ(record.fullscreen, 1);
    EXPECT_EQ(record.isMusic, 0);

    options->OnCommand(options->FindChild("OptionsCancel"));
    // Checked without running the closing fade: Cancel restores the record and the channels at
    // once.
    EXPECT_FLOAT_EQ(record.musicVolume, 0.4f);
    EXPECT_FLOAT_EQ(record.soundVolume, 0.8f);
    EXPECT_FLOAT_EQ(sndGetChannelVolume(1), 0.4f);
    EXPECT_FLOAT_EQ(sndGetChannelVolume(0), 0.8f);
    EXPECT_EQ(record.tips, 1);
    EXPECT_EQ(record.fullscreen, 0);
    // Music was on when the dialog opened: Cancel leaves it on, so the restored volume is heard.
    EXPECT_EQ(record.isMusic, 1);
    EXPECT_EQ(options->dialogState, Menu::UIDialog::kClosing);
    // Every name but the dialog's own yes and no goes on to the opener at once.
    EXPECT_EQ(
        opener.heard, (std::vector<std::string>{"Music", "Sound", "Tips", "Fullscreen", "OptionsCancel"}));
}

// OK puts every setting into effect: both channels at their new volumes, the tips flag kept, and
// a full-screen choice that differs from the screen asks for the switch and is remembered.
TEST_F(Options, OkAppliesEverySettingFullScreenIncluded)
{
    // The flag is global to the program, so it is cleared before the test and again at its end;
    // otherwise a request left by one test could be seen by another.
    Game::FullScreenToggleRequested = false;
    PlayerRecord record;
    record.musicVolume = 0.4f;
    record.soundVolume = 0.8f;
    record.tips = 1;
    record.fullscreen = 0;
    record.Apply();
    Opener opener;
    std::unique_ptr<Menu::UIOptions> options(Menu::UIOptions::Create(&record, &opener));
    Run(options.get(), 400);
    // Off, then on again at 0.7, then the slider's value.
    Slide(*options, "Music", 0.0f);
    Slide(*options, "Music", 0.5f);
    EXPECT_FLOAT_EQ(record.musicVolume, 0.7f);
    // The same position a second time: the first slide up from off was replaced by the default
    // 0.7, and only now does 0.5 count.
    Slide(*options, "Music", 0.5f);
    Slide(*options, "Sound", 0.25f);
    UIWnd* tips = options->FindChild("Tips");
    Menu::SetSwitchState(tips, 0);
    options->OnCommand(tips);
    UIWnd* full = options->FindChild("Fullscreen");
    Menu::SetSwitchState(full, 1);
    options->OnCommand(full);
    EXPECT_FALSE(Game::FullScreenToggleRequested) << "the switch alone changes nothing yet";

    options->OnCommand(options->FindChild("OptionsOk"));
    EXPECT_FLOAT_EQ(record.musicVolume, 0.5f);
    EXPECT_FLOAT_EQ(sndGetChannelVolume(1), 0.5f);
    EXPECT_EQ(record.isMusic, 1);
    EXPECT_FLOAT_EQ(record.soundVolume, 0.25f);
    EXPECT_FLOAT_EQ(sndGetChannelVolume(0), 0.25f);
    EXPECT_EQ(record.isSound, 1);
    EXPECT_EQ(record.tips, 0);
    EXPECT_EQ(record.fullscreen, 1);
    EXPECT_TRUE(Game::FullScreenToggleRequested);
    int saved = 0;
    // Read back from the profile into a variable that starts at 0, so a 1 can only come from a
    // stored value.
    profGetGameInt("main", "fullscreen", &saved);
    EXPECT_EQ(saved, 1);
    EXPECT_EQ(options->dialogState, Menu::UIDialog::kClosing);
    // No time has run since the command, so the opener hears OptionsOk before the closing fade.
    EXPECT_EQ(opener.heard.back(), "OptionsOk");
    Game::FullScreenToggleRequested = false;
}

class PlayerName : public MenuFixture {
protected:
    void SetUp() override
    {
        MenuFixture::SetUp();
        // The edit field's limit of nine is kept small so that a test can reach it with a few
        // letters.
        WriteData("data/menu/playerName.ini",
            "[Main]\nx=0\ny=0\n" + Button("EditPlayerOK") + "[Warning]\ntype=text\n"
                + "[EditPlayer]\ntype=editField\nstage=1\nxs=400\nys=30\nstrsize=9\nfont=test\n");
    }
    Menu::UIPlayerName* Open(PlayerList& list)
    {
        // The new dialog is built before reset deletes the one from an earlier call. The fixture
        // keeps ownership, so a test must not delete the pointer it gets.
        dialog_.reset(Menu::UIPlayerName::Create(&list, &opener_));
        Run(dialog_.get(), 400);
        return dialog_.get();
    }
    static void Type(UIWnd* dialog, const std::u16string& text)
    {
        for (char16_t c : text) {
            // Characters go in through the dialog, the way typing does, so its filter sees them
            // before the edit field.
            dialog->OnChar(c, 0);
        }
    }
    static std::u16string Typed(UIWnd* dialog) { return dialog->FindChild("EditPlayer")->text; }

    // Declared before the dialog so that it is destroyed after it, since the dialog was given its
    // address.
    Opener opener_;
    std::unique_ptr<Menu::UIPlayerName> dialog_;
};

TEST_F(PlayerName, TheFilterRefusesTheListedCharactersAndCodesOutsideOneByte)
{
    const std::u16string refused = u" @#$%^&*()_+=\\|/'\"[]{}:;~`<>.,?";
    // Guards the list itself: a wrong escape in the literal would change its length and quietly
    // leave a character untested.
    EXPECT_EQ(refused.size(), 31u);
    for (char16_t c : refused) {
        EXPECT_FALSE(Menu::IsPlayerNameCharacter(c)) << static_cast<int>(c);
    }
    // Control codes are refused, and so is 256, the first code that does not fit in one byte.
    // 0x410 is a Cyrillic letter.
    for (int c : {0, 13, 31, 256, 0x410}) {
        EXPECT_FALSE(Menu::IsPlayerNameCharacter(c)) << c;
    }
    // Upper codes up to 0xFF are accepted, and so are the hyphen and the exclamation mark, which
    // are easily taken for listed ones.
    for (int c : {int('A'), int('z'), int('0'), int('9'), int('-'), int('!'), 0xE9, 0xFF}) {
        EXPECT_TRUE(Menu::IsPlayerNameCharacter(c)) << c;
    }

    PlayerList list;
    UIWnd* dialog = Open(list);
    // The space, the dot and the at sign are dropped one by one while the letters around them
    // still go in.
    Type(dialog, u"a b.c@d");
    EXPECT_EQ(Typed(dialog), u"abcd");
    // The field holds "strsize" - 1 characters.
    Type(dialog, u"efghijkl");
    EXPECT_EQ(Typed(dialog), u"abcdefgh");
}

TEST_F(PlayerName, AcceptedNamesShowTheButtonAndEnterAddsAndSelects)
{
    PlayerList list;
    Menu::UIPlayerName* dialog = Open(list);
    UIWnd* ok = dialog->FindChild("EditPlayerOK");
    Run(dialog, 25);
    EXPECT_TRUE(ok->IsHidden()); // empty
    Type(dialog, u"Anna");
    // The button and the warning follow the typed text in the dialog's update, so a step has to
    // run before they are checked.
    Run(dialog, 25);
    EXPECT_FALSE(ok->IsHidden());
    EXPECT_EQ(ok->state, UI_STATE_NORMAL);
    EXPECT_TRUE(dialog->FindChild("Warning")->IsHidden());
    // Key 13 is Enter. It does the work of the button, and the opener later hears the button's
    // name, not a name of its own.
    dialog->OnKeyDown(13, 0);
    // The player is added and selected at the key press; only the report to the opener waits for
    // the fade.
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.Current(), 0);
    EXPECT_EQ(dialog->dialogState, Menu::UIDialog::kClosing);
    Run(dialog, 400);
    EXPECT_EQ(opener_.heard, std::vector<std::string>{"EditPlayerOK"});
}

TEST_F(PlayerName, AnExistingNameWarnsAndEnterSelectsThatPlayer)
{
    PlayerList list;
    list.Add(u"Anna");
    list.Add(u"Bert");
    list.Select(0);
    Menu::UIPlayerName* dialog = Open(list);
    Type(dialog, u"Bert");
    Run(dialog, 25);
    EXPECT_TRUE(dialog->FindChild("EditPlayerOK")->IsHidden());
    EXPECT_FALSE(dialog->FindChild("Warning")->IsHidden());
    // The warning hides the button but does not block Enter: an exact match selects the existing
    // player and adds no second one.
    dialog->OnKeyDown(13, 0);
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Current(), 1);
    EXPECT_EQ(dialog->dialogState, Menu::UIDialog::kClosing);
}

TEST_F(PlayerName, NamesTheProfileCouldNotTellApartAreRefused)
{
    // A null existing name stands for an empty list. Names that differ only in case are refused,
    // unlike an exact match, which selects the player.
    struct Row {
        const char16_t* existing;
        const char16_t* typed;
    } rows[] = {
        {u"Anna", u"anna"}, {u"Anna", u"ANNA"}, {nullptr, u""}, // the first player needs a name
    };
    for (const Row& r : rows) {
        PlayerList list;
        if (r.existing) {
            list.Add(r.existing);
            list.Select(0);
        }
        Menu::UIPlayerName* dialog = Open(list);
        Type(dialog, r.typed);
        // Enter comes before any update has judged the name, so the refusal cannot rest on the
        // button being hidden already.
        dialog->OnKeyDown(13, 0);
        Run(dialog, 25);
        EXPECT_EQ(list.Count(), r.existing ? 1 : 0);
        EXPECT_EQ(dialog->dialogState, Menu::UIDialog::kOpen);
        EXPECT_FALSE(dialog->FindChild("Warning")->IsHidden());
        EXPECT_TRUE(dialog->FindChild("EditPlayerOK")->IsHidden());
    }
}

TEST_F(PlayerName, AnEmptyNameWithPlayersClosesWithoutAdding)
{
    PlayerList list;
    list.Add(u"Anna");
    list.Select(0);
    Menu::UIPlayerName* dialog = Open(list);
    // With a player in the list, an empty name simply closes the dialog; with an empty list the
    // same key is refused, as the test above shows.
    dialog->OnKeyDown(13, 0);
    EXPECT_EQ(list.Count(), 1);
    EXPECT_EQ(dialog->dialogState, Menu::UIDialog::kClosing);
}

class PlayersMenu : public MenuFixture {
protected:
    void SetUp() override
    {
        MenuFixture::SetUp();
        std::string ini = "[Main]\nx=0\ny=0\n";
        // Eight name buttons, one for each player the list screen can show; this is also the limit
        // at which Create refuses.
        for (int i = 1; i <= 8; ++i) {
            ini += Button(("Player" + std::to_string(i)).c_str(), 0, i * 40);
        }
        for (const char* b : {"Create", "SelectPlayer", "Delete", "Cancel"}) {
            ini += Button(b);
        }
        WriteData("data/menu/players.ini", ini);
        WriteData("data/menu/playerName.ini", "[Main]\nx=0\ny=0\n");
        WriteData("data/menu/dialog.ini", "[Main]\nx=0\ny=0\n" + Button("DialogYes") + Button("WarningOk"));
    }
    static void Press(Menu::UIPlayersMenu& menu, const char* child) { menu.OnCommand(menu.FindChild(child)); }
    // The open sub-dialog answers after its fade.
    static void Answer(Menu::UIPlayersMenu& menu, const char* button)
    {
        // A failed assertion here leaves only this helper, not the test that called it.
        ASSERT_NE(menu.subDialog, nullptr);
        menu.subDialog->OnCommand(menu.subDialog->FindChild(button));
        // Runs the menu and not the sub-dialog, because the menu has to receive the answer and
        // drop the dialog at the end of the fade.
        Run(&menu, 400);
    }
};

TEST_F(PlayersMenu, TheCurrentPlayerCannotBeDeletedAndTheLastOtherOneCan)
{
    PlayerList list;
    list.Add(u"Anna");
    list.Add(u"Bert");
    list.Select(0);
    Opener opener;
    std::unique_ptr<Menu::UIPlayersMenu> menu(Menu::UIPlayersMenu::Create(&list, &opener));
    Run(menu.get(), 400);
    EXPECT_EQ(menu->FindChild("Player1")->color.Argb(), Menu::UIPlayersMenu::kSelectedColor);
    // Buttons beyond the number of players are hidden, so with two players the third one is the
    // first to go.
    EXPECT_TRUE(menu->FindChild("Player3")->IsHidden());

    // Anna is both highlighted and current, so Delete brings a warning with nothing to confirm in
    // place of the question.
    Press(*menu, "Delete");
    ASSERT_NE(dynamic_cast<Menu::UIWarning*>(menu->subDialog), nullptr);
    Answer(*menu, "WarningOk");
    EXPECT_EQ(menu->subDialog, nullptr);
    EXPECT_EQ(list.Count(), 2);

    // Pressing a name moves only the menu's selection. Anna remains the current player, and so
    // Bert may be deleted.
    Press(*menu, "Player2");
    EXPECT_EQ(std::u16string(menu->selected.text), u"Bert");
    Press(*menu, "Delete");
    EXPECT_EQ(menu->confirmation, Menu::UIPlayersMenu::kDelete);
    Answer(*menu, "DialogYes");
    ASSERT_EQ(list.Count(), 1);
    // The deleted player was the selected one, so the selection falls back to the player who is
    // left, and the menu stays open.
    EXPECT_EQ(std::u16string(menu->selected.text), u"Anna");
    EXPECT_EQ(menu->FindChild("Player1")->color.Argb(), Menu::UIPlayersMenu::kSelectedColor);
    EXPECT_TRUE(menu->FindChild("Player2")->IsHidden());
    EXPECT_EQ(menu->dialogState, Menu::UIDialog::kOpen);
}

TEST_F(PlayersMenu, ANinthPlayerIsRefusedWithAWarning)
{
    PlayerList list;
    for (const char16_t* name : {u"A", u"B", u"C", u"D", u"E", u"F", u"G", u"H"}) {
        list.Add(name);
    }
    list.Select(0);
    Opener opener;
    std::unique_ptr<Menu::UIPlayersMenu> menu(Menu::UIPlayersMenu::Create(&list, &opener));
    Press(*menu, "Create");
    EXPECT_NE(dynamic_cast<Menu::UIWarning*>(menu->subDialog), nullptr);
    // Index 7 is the eighth player. Taking it out behind the menu's back shows that Create looks
    // at the list when pressed and keeps no earlier count.
    list.Remove(7);
    // The warning has to be answered first, so that the next Create opens a dialog of its own.
    Answer(*menu, "WarningOk");
    Press(*menu, "Create");
    EXPECT_NE(dynamic_cast<Menu::UIPlayerName*>(menu->subDialog), nullptr);
}

} // namespace
