/*
 * Follows the menu opened inside a level as it slides in, asks its questions, slides out and
 * leaves or restarts the level. The menu hangs under a recording opener that hears its reports,
 * and a second recorder takes the place of the flow's modules and notes what is unloaded and
 * loaded. The order is the point: an answer first closes the dialog, then the menu slides out, and
 * only then is the exit queued and run outside the window pass. Time passes in steps of 25 ms, and
 * each step of a slide moves the menu 8 pixels.
 */
#include "menu/GameMenu.h"

#include "menu/Dialog.h"
#include "menu/FlowModules.h"
#include "menu/Options.h"
#include "menu/ScreenFlow.h"
#include "support/QuietFlowModules.h"
#include "unit/menu/MenuTestSupport.h"

#include <memory>
#include <string>
#include <vector>

using menu_test::Button;
using menu_test::MenuFixture;
using menu_test::Opener;

namespace {

// What the level exits ask of the flow, in order.
class WatchedModules : public testing_support::QuietFlowModules {
public:
    void UnloadLevel() override { calls.push_back("unload"); }
    void LoadLevelTasks(int level) override { calls.push_back("load " + std::to_string(level)); }
    std::vector<std::string> calls;
};

// The in-level interface as the menu sees it: it hears the menu's report.
class GameMenu : public MenuFixture {
protected:
    void SetUp() override
    {
        MenuFixture::SetUp();
        WriteData("data/menu/gameMenu.ini",
            "[Main]\nx=0\ny=0\nxs=1024\nys=768\n" + Button("Continue", 760, 230) + Button("Restart", 760, 296)
                + Button("Options", 760, 362) + Button("Scores", 760, 428) + Button("Exit", 760, 494)
                + "[ButtonsPad]\ntype=sprite\nx=700\ny=200\nxs=300\nys=500\n");
        WriteData("data/menu/dialog.ini",
            "[Main]\nx=0\ny=0\nxs=1024\nys=768\n[Exit]\ntype=text\n[Restart]\ntype=text\n"
                + Button("DialogYes", 280, 400) + Button("DialogNo", 520, 400));
        WriteData("data/menu/options.ini", "[Main]\nx=0\ny=0\n" + Button("OptionsOk", 280, 400));
        Players().Add(u"Anna");
        Players().Select(0);
        // The level number that a restart has to load again; it appears as "load 4" in the
        // recorded calls.
        Players().record.level = 4;
        // Set before the menu is used, so that a level exit reaches the recorder.
        SetFlowModules(&modules_);
        menu_ = new Menu::UIGameMenu();
        // The menu is hung under the opener, which is how its closing report gets there.
        interface_.AddChild(menu_);
        menu_->Load(Menu::UIGameMenu::kIniPath, "Main");
        menu_->SetHidden(true);
    }
    void TearDown() override
    {
        // An exit still queued must run while the recorder is in place. The pointer is cleared
        // afterwards because the recorder dies with the fixture.
        RunQueuedFlow();
        SetFlowModules(nullptr);
        MenuFixture::TearDown();
    }
    // The pad stands for the whole menu: its x gives the slide's distance, and the buttons move
    // along with it.
    int PadX() const { return menu_->FindChild("ButtonsPad")->x; }
    // The menu opened and slid in: 41 steps of 8 pixels, and one more step to see it is in.
    void Open()
    {
        menu_->Reset();
        Run(menu_, 42 * 25);
        ASSERT_EQ(menu_->menuState, Menu::UIGameMenu::kOpen);
    }
    void Press(const char* button)
    {
        // Takes the real button, so a missing one fails with its name and no command is sent with
        // a null window.
        UIWnd* window = menu_->FindChild(button);
        ASSERT_NE(window, nullptr) << button;
        menu_->OnCommand(window);
    }
    // The open dialog's button, and its closing fade to the end.
    void Answer(const char* button)
    {
        ASSERT_NE(menu_->dialog, nullptr);
        UIWnd* window = menu_->dialog->FindChild(button);
        ASSERT_NE(window, nullptr) << button;
        menu_->dialog->OnCommand(window);
        Run(menu_, Menu::UIDialog::kFadeTime);
    }

    WatchedModules modules_;
    Opener interface_;
    Menu::UIGameMenu* menu_ = nullptr;
};

TEST_F(GameMenu, SlidesInFromOffTheRightEdgeEightPixelsEveryStep)
{
    // The pad at 700: 1024 - 700 = 324, cut to 320, plus 8.
    EXPECT_EQ(menu_->distance, 328);
    EXPECT_EQ(PadX(), 700 + 328);
    EXPECT_EQ(menu_->FindChild("Continue")->x, 760 + 328);
    EXPECT_EQ(std::string(menu_->GetName()), "GameMenu");

    menu_->Reset();
    EXPECT_FALSE(menu_->IsHidden());
    // The times count from the opening, so the loop runs only the difference to the row before.
    // After 25 ms the pad is at 1028 - 8 = 1020, and after 20 steps at 1028 - 160 = 868. After 41
    // steps it is in place, but the state changes one step later.
    struct Row {
        int ms; // since the opening
        int padX;
        int state;
    } rows[] = {
        {25, 1020, Menu::UIGameMenu::kSlidingIn},
        {500, 700 + 328 - 8 * 20, Menu::UIGameMenu::kSlidingIn},
        {1025, 700, Menu::UIGameMenu::kSlidingIn},
        {1050, 700, Menu::UIGameMenu::kOpen},
        {2000, 700, Menu::UIGameMenu::kOpen},
    };
    int elapsed = 0;
    for (const Row& row : rows) {
        Run(menu_, row.ms - elapsed);
        elapsed = row.ms;
        EXPECT_EQ(PadX(), row.padX) << row.ms;
        EXPECT_EQ(menu_->menuState, row.state) << row.ms;
    }
    EXPECT_EQ(menu_->FindChild("Exit")->x, 760);
}

TEST_F(GameMenu, ContinueSlidesOutAndReportsTheMenuClosedWithoutLeavingTheLevel)
{
    Open();
    Press("Continue");
    EXPECT_EQ(menu_->menuState, Menu::UIGameMenu::kSlidingOut);
    // 41 steps take the menu out by the full 328 pixels. It is hidden and reports itself closed
    // only in the step after that.
    Run(menu_, 41 * 25);
    EXPECT_EQ(PadX(), 700 + 328);
    EXPECT_FALSE(menu_->IsHidden());
    Run(menu_, 25);
    EXPECT_TRUE(menu_->IsHidden());
    // The button's name is passed on when pressed, and the menu's own name follows once it is
    // hidden.
    EXPECT_EQ(interface_.heard, (std::vector<std::string>{"Continue", "GameMenu"}));
    // Runs whatever might be queued, so that the empty list of calls proves no exit was asked for.
    RunQueuedFlow();
    EXPECT_TRUE(modules_.calls.empty());

    // Opened again, it comes back from its place off the screen.
    Open();
    EXPECT_EQ(PadX(), 700);
}

TEST_F(GameMenu, RestartAsksAndRestartsOnlyOnceTheMenuHasSlidOut)
{
    Open();
    Press("Restart");
    ASSERT_NE(menu_->dialog, nullptr);
    EXPECT_EQ(menu_->action, Menu::UIGameMenu::kRestart);
    // Yes only starts the slide; the level must stay untouched until the menu is out.
    Answer("DialogYes");
    EXPECT_EQ(menu_->dialog, nullptr);
    EXPECT_EQ(menu_->menuState, Menu::UIGameMenu::kSlidingOut);
    RunQueuedFlow();
    EXPECT_TRUE(modules_.calls.empty());

    Run(menu_, 41 * 25);
    EXPECT_TRUE(modules_.calls.empty());
    {
        // The last step runs inside the frame's pass: the restart waits until the pass has left
        // the window tree, since it releases the game screen the menu hangs in.
        FlowPassScope frame;
        Run(menu_, 25);
        EXPECT_TRUE(menu_->IsHidden());
        EXPECT_TRUE(modules_.calls.empty());
    }
    RunQueuedFlow();
    // The level is released before it is loaded again, and the number comes from the player's
    // record.
    EXPECT_EQ(modules_.calls, (std::vector<std::string>{"unload", "load 4"}));
    EXPECT_EQ(interface_.heard.back(), "GameMenu");
}

TEST_F(GameMenu, ExitAnsweredNoKeepsTheMenuOpenAndTheLevelRunning)
{
    Open();
    Press("Exit");
    EXPECT_EQ(menu_->action, Menu::UIGameMenu::kExit);
    Answer("DialogNo");
    EXPECT_EQ(menu_->dialog, nullptr);
    EXPECT_EQ(menu_->action, Menu::UIGameMenu::kNone);
    EXPECT_EQ(menu_->menuState, Menu::UIGameMenu::kOpen);
    // Far longer than a slide out needs, so an exit that was merely delayed would show up here.
    Run(menu_, 2000);
    RunQueuedFlow();
    EXPECT_TRUE(modules_.calls.empty());
    EXPECT_FALSE(menu_->IsHidden());
}

TEST_F(GameMenu, ASecondQuestionIsNotTakenAsAnsweredByTheFirstAnswer)
{
    Open();
    Press("Restart");
    Answer("DialogYes");
    Run(menu_, 42 * 25);
    RunQueuedFlow();
    // Drops the calls of the restart, so that the last check sees only those of the exit.
    modules_.calls.clear();

    // The level restarted; the player opens the menu again and asks to leave.
    Open();
    Press("Exit");
    ASSERT_NE(menu_->dialog, nullptr);
    // The Yes given to the restart must not linger: were it still set, the new question would
    // count as answered and the level would be left without asking.
    EXPECT_EQ(menu_->answered, 0);
    {
        // Update is called directly, inside a pass of its own, to look at the value it returns for
        // an open, unanswered question.
        UIWndPass pass;
        EXPECT_EQ(menu_->Update(25), 0);
    }
    Run(menu_, 2000);
    ASSERT_NE(menu_->dialog, nullptr);
    EXPECT_EQ(menu_->menuState, Menu::UIGameMenu::kOpen);

    Answer("DialogYes");
    Run(menu_, 42 * 25);
    RunQueuedFlow();
    // Leaving: the level is released and the main menu shown, no level loaded again.
    EXPECT_EQ(modules_.calls, std::vector<std::string>{"unload"});
}

TEST_F(GameMenu, OptionsOpenOverTheMenuAndCloseWithoutAnAction)
{
    Open();
    Press("Options");
    EXPECT_NE(dynamic_cast<Menu::UIOptions*>(menu_->dialog), nullptr);
    EXPECT_EQ(menu_->action, Menu::UIGameMenu::kOptions);
    // Sends the name the options dialog passes on to its opener. The menu drops the dialog at
    // once, without a fade to run.
    UIWnd ok;
    ok.SetName("OptionsOk");
    menu_->OnCommand(&ok);
    EXPECT_EQ(menu_->dialog, nullptr);
    EXPECT_EQ(menu_->action, Menu::UIGameMenu::kNone);
    EXPECT_EQ(menu_->menuState, Menu::UIGameMenu::kOpen);
}

TEST_F(GameMenu, ButtonsDoNothingWhileTheMenuSlides)
{
    menu_->Reset();
    // Ten steps move the menu 80 of its 328 pixels, so both buttons are pressed in the middle of
    // the slide. Neither a question nor a slide out may start from there.
    Run(menu_, 250);
    Press("Exit");
    Press("Continue");
    EXPECT_EQ(menu_->dialog, nullptr);
    EXPECT_EQ(menu_->menuState, Menu::UIGameMenu::kSlidingIn);
}

} // namespace
