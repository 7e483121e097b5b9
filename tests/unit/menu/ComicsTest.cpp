/*
 * Drives the comic, win and last screens through simulated game frames of 25 ms and checks when
 * they fade, wait, react to a key and hand over to what follows. The fixture writes small ini
 * files with known text timings, then a test puts a screen under the root window and counts steps.
 * A switch of screens is queued during a step and carried out after it, so a screen pointer must
 * not be used once the step that switches has run. The last test leaves the flow alone and checks
 * the random flicker of the comic's fire.
 */
#include "menu/Comics.h"
#include "core/ui/TypingText.h"
#include "core/util/Random.h"
#include "core/util/Timer.h"
#include "menu/MainMenu.h"
#include "menu/MenuWidgets.h"
#include "menu/Scores.h"
#include "menu/ScreenFlow.h"
#include "unit/menu/MenuTestSupport.h"

#include <cmath>

using menu_test::MenuFixture;

namespace {

class Interludes : public MenuFixture {
protected:
    void SetUp() override
    {
        MenuFixture::SetUp();
        Menu::RegisterMenuWidgets();
        std::string ini = "[Main]\nx=0\ny=0\n";
        // Five characters 10 ms apart, then 100 ms before the text reports.
        for (int n = 1; n <= 7; ++n) {
            ini += "[Text" + std::to_string(n) + "]\ntype=typingText\nname=abcde\nperiod=10\ntimeout=100\n";
            // Picture 7 alone carries the ignore flag; the tests of comic six expect it hidden
            // until the first text is done.
            ini += "[Back" + std::to_string(n) + "]\ntype=sprite\n" + (n == 7 ? "isIgnore=1\n" : "");
        }
        ini += "[Fire]\ntype=comicsFire\nx=300\ny=200\nignore=fire.png\n";
        WriteData("data/menu/comics.ini", ini);
        WriteData("data/menu/win.ini", "[Main]\nx=0\ny=0\n[Back]\ntype=sprite\n");
        WriteData("data/menu/last.ini", "[Main]\nx=0\ny=0\n[Back]\ntype=sprite\n");
        fakes_.AddSprite("fire.png", 64, 80);
    }
    // One game step of the frame hook: the flow's switches wait until the step has left the tree.
    static void Step()
    {
        {
            // Both scopes must end before RunQueuedFlow. A switch replaces the tree that Update is
            // still walking, so it may run only once the inner block has closed.
            FlowPassScope flow;
            UIWndPass pass;
            RootWindow->Update(25);
        }
        RunQueuedFlow();
    }
    static void Steps(int ms)
    {
        // Stops early when the root window is gone, because a step may end the program. The time
        // is rounded up to whole steps: 975 gives 39, 1000 gives 40.
        for (int t = 0; t < ms && RootWindow; t += 25) {
            Step();
        }
    }
    template <typename T> static T* Screen()
    {
        // Gives nullptr both when no screen is up and when the screen is of another type, so the
        // tests also use it to ask which screen is showing.
        return RootWindow && RootWindow->GetChildCount() > 0 ? dynamic_cast<T*>(RootWindow->GetChild(0))
                                                             : nullptr;
    }
    static void Key() { RootWindow->OnKeyDown(32, 0); }
    static std::u16string Shown(UIWnd* screen, const char* text) { return screen->FindChild(text)->text; }
};

TEST_F(Interludes, AComicClosesThreeSecondsAfterItsTextThenTheFlowGoesOn)
{
    SwitchScreen(Menu::UIComics::Create(2));
    Menu::UIComics* comic = Screen<Menu::UIComics>();
    ASSERT_NE(comic, nullptr);
    // 39 steps leave the 1000 ms opening fade one step short; the fortieth opens the screen.
    Steps(975);
    EXPECT_EQ(comic->screenState, Menu::UIComics::kOpening);
    Steps(25);
    EXPECT_EQ(comic->screenState, Menu::UIComics::kOpen);
    int waited = 0;
    // Polls for the step in which the text reports and the timer starts. The 2000 ms limit makes a
    // comic that never starts its timer fail the assertion below instead of looping forever.
    while (comic->closeTimer.IsStopped() && waited < 2000) {
        Step();
        waited += 25;
    }
    ASSERT_FALSE(comic->closeTimer.IsStopped());
    EXPECT_EQ(Shown(comic, "Text2"), u"abcde");
    // Counted from the start of the timer, 2975 ms must still leave the comic open, and the next
    // 25 ms complete the three seconds.
    Steps(2975);
    EXPECT_EQ(comic->screenState, Menu::UIComics::kOpen);
    Steps(25);
    EXPECT_EQ(comic->screenState, Menu::UIComics::kClosing);
    // The closing fade took its first step with the step that started it.
    Steps(975);
    EXPECT_EQ(comic->closed, 1);
    // The finished comic stays in the tree with closed set for one more step; the step after that
    // replaces it, and the old pointer is not used again.
    EXPECT_EQ(Screen<Menu::UIComics>(), comic);
    Step();
    ASSERT_NE(Screen<Menu::UIComics>(), nullptr);
    EXPECT_EQ(Screen<Menu::UIComics>()->number, 6);
}

TEST_F(Interludes, AFirstKeyCompletesTheTextAndASecondCloses)
{
    SwitchScreen(Menu::UIComics::Create(2));
    Menu::UIComics* comic = Screen<Menu::UIComics>();
    Key(); // still fading in: nothing
    EXPECT_EQ(comic->textDone, 0);
    Steps(1050);
    // The text has begun but is not complete, so the next key has something to finish and does not
    // close the screen yet.
    EXPECT_LT(Shown(comic, "Text2").size(), 5u);
    Key();
    EXPECT_EQ(comic->textDone, 1);
    EXPECT_EQ(Shown(comic, "Text2"), u"abcde");
    EXPECT_EQ(comic->screenState, Menu::UIComics::kOpen);
    Key();
    EXPECT_EQ(comic->screenState, Menu::UIComics::kClosing);
    // The completed text still reports (and ends that step's pass) while the screen fades out.
    Steps(1050);
    ASSERT_NE(Screen<Menu::UIComics>(), nullptr);
    EXPECT_EQ(Screen<Menu::UIComics>()->number, 6);
}

TEST_F(Interludes, ComicSixFadesItsSecondPictureInOverItsFirstText)
{
    SwitchScreen(Menu::UIComics::Create(6));
    Menu::UIComics* comic = Screen<Menu::UIComics>();
    Steps(1025);
    UIWnd* back7 = comic->FindChild("Back7");
    ASSERT_TRUE(back7->IsHidden());
    Key();
    EXPECT_EQ(Shown(comic, "Text6"), u"abcde");
    // The first text is complete, but textDone stays 0 because picture 7 and its text are still to
    // come. A key at this point must not close the comic.
    EXPECT_EQ(comic->textDone, 0);
    Step();
    EXPECT_FALSE(back7->IsHidden());
    EXPECT_EQ(back7->color.alpha, 6); // 0.255 x 25
    // With the step above this makes 975 ms of the picture's fade, just short of the 1000 ms at
    // which 0.255 x 1000 reaches 255. Text 7 must still be empty.
    Steps(950);
    EXPECT_EQ(Shown(comic, "Text7"), u"");
    Steps(50);
    // The picture is in: the second text types.
    EXPECT_EQ(back7->color.alpha, 255);
    EXPECT_FALSE(Shown(comic, "Text7").empty());
    EXPECT_LT(Shown(comic, "Text7").size(), 5u);
    Key();
    EXPECT_EQ(comic->textDone, 1);
    EXPECT_EQ(Shown(comic, "Text7"), u"abcde");
    Key();
    EXPECT_EQ(comic->screenState, Menu::UIComics::kClosing);
}

TEST_F(Interludes, AKeyOnComicSixBeforeThePictureEndsShowsItWhole)
{
    SwitchScreen(Menu::UIComics::Create(6));
    Menu::UIComics* comic = Screen<Menu::UIComics>();
    Steps(1025);
    Key();
    // Ten steps bring the picture to about 0.255 x 250 = 63, well short of whole, so the key below
    // interrupts a running fade.
    Steps(250);
    UIWnd* back7 = comic->FindChild("Back7");
    EXPECT_LT(back7->color.alpha, 255);
    Key();
    EXPECT_EQ(back7->color.Argb(), 0xFFFFFFFFu);
    EXPECT_EQ(Shown(comic, "Text7"), u"abcde");
    // Runs past the time the fade would have needed, to show that it has stopped and does not
    // write a lower alpha over the completed picture.
    Steps(1000);
    EXPECT_EQ(back7->color.Argb(), 0xFFFFFFFFu);
}

TEST_F(Interludes, TheWinScreenIgnoresKeysAndLeadsToTheScoresAfterFiveSeconds)
{
    SwitchScreen(Menu::UIWin::Create());
    Menu::UIWin* win = Screen<Menu::UIWin>();
    Steps(1000);
    EXPECT_EQ(win->screenState, Menu::UIWin::kOpen);
    Key();
    // The key pressed just before must neither close the screen nor shorten the wait: after 4975
    // of the 5000 ms it is still open.
    Steps(4975);
    EXPECT_EQ(win->screenState, Menu::UIWin::kOpen);
    Key();
    Steps(25);
    EXPECT_EQ(win->screenState, Menu::UIWin::kClosing);
    Steps(1025);
    Menu::UIScores* scores = Screen<Menu::UIScores>();
    ASSERT_NE(scores, nullptr);
    // The scores opened from the win screen are in insert mode.
    EXPECT_EQ(scores->insertMode, 1);
}

TEST_F(Interludes, TheLastScreenClosesAtTheFirstKeyAndEndsTheProgram)
{
    SwitchScreen(Menu::UILast::Create());
    Menu::UILast* last = Screen<Menu::UILast>();
    Key(); // fading in
    EXPECT_EQ(last->screenState, Menu::UILast::kOpening);
    Steps(1000);
    Key();
    EXPECT_EQ(last->screenState, Menu::UILast::kClosing);
    // The fade is over but the root window still stands. The next step removes it together with
    // the screen, so only RootWindow is checked after that.
    Steps(1000);
    ASSERT_NE(RootWindow, nullptr);
    Step();
    EXPECT_EQ(RootWindow, nullptr);
}

// Quit in the main menu, Yes to the question: the last screen replaces the menu, and its end
// ends the program (the root window goes).
TEST_F(Interludes, QuitAndYesLeadThroughTheLastScreenToTheEnd)
{
    WriteData("data/menu/mainMenu.ini", "[Main]\nx=0\ny=0\n" + menu_test::Button("Exit"));
    WriteData("data/menu/dialog.ini",
        "[Main]\nx=0\ny=0\n[Exit]\ntype=text\nname=Quit?\n" + menu_test::Button("DialogYes")
            + menu_test::Button("DialogNo", 200));
    Players().Add(u"Anna");
    Players().Select(0);
    SwitchScreen(Menu::UIMainMenu::Create());
    auto* menu = Screen<Menu::UIMainMenu>();
    ASSERT_NE(menu, nullptr);
    menu->OnCommand(menu->FindChild("Exit"));
    ASSERT_NE(menu->dialog, nullptr);
    ASSERT_NE(menu->dialog->FindChild("Exit"), nullptr);
    Steps(400);
    menu->dialog->OnCommand(menu->dialog->FindChild("DialogYes"));
    // The question fades out first; the step its answer arrives brings the last screen.
    Steps(375);
    ASSERT_EQ(Screen<Menu::UIMainMenu>(), menu);
    // The answer arrives inside the pass and queues the switch; RunQueuedFlow at the end of the
    // same Step carries it out, so one step is enough.
    Step();
    Menu::UILast* last = Screen<Menu::UILast>();
    ASSERT_NE(last, nullptr);
    Steps(1000);
    Key();
    EXPECT_EQ(last->screenState, Menu::UILast::kClosing);
    Steps(1000 + 25);
    EXPECT_EQ(RootWindow, nullptr);
}

TEST_F(Interludes, TheLastScreenEndsOnItsOwnAfterFiveSeconds)
{
    SwitchScreen(Menu::UILast::Create());
    // Fade in, wait, fade out, and one more step in which the root window goes.
    Steps(1000 + 5000 + 1000 + 25);
    EXPECT_EQ(RootWindow, nullptr);
}

TEST_F(Interludes, TheFireFlickersFromTwoDrawsEveryHundredMilliseconds)
{
    SwitchScreen(Menu::UIComics::Create(1));
    auto* fire = dynamic_cast<Menu::UIComicsFire*>(Screen<Menu::UIComics>()->FindChild("Fire"));
    ASSERT_NE(fire, nullptr);
    RandomSeed = 12345;
    // Draws the two numbers the fire is going to draw, then winds the seed back so that it gets
    // the same ones. The order counts: the first goes into the scale, the second into the alpha.
    const int32_t seed = RandomSeed;
    const int r1 = RandomNext();
    const int r2 = RandomNext();
    const int32_t afterTwo = RandomSeed;
    RandomSeed = seed;
    Steps(75);
    // An unchanged seed after 75 ms also shows that nothing else on the screen draws random
    // numbers; if something did, the expected values below would not hold.
    EXPECT_EQ(RandomSeed, seed);
    Steps(25);
    EXPECT_EQ(RandomSeed, afterTwo);
    // The scale starts at 0.9 and the alpha at 15.3. A draw of 16384, half of 32768, would give
    // 0.9 + 0.1 = 1.0 and 15.3 + 12.75 = 28.05.
    const float scale = 0.9f + 0.2f * static_cast<float>(r1) / 32768.0f;
    const float alpha = 15.3f + 25.5f * static_cast<float>(r2) / 32768.0f;
    EXPECT_FLOAT_EQ(fire->scale, scale);
    EXPECT_FLOAT_EQ(fire->alpha, alpha);

    fakes_.spriteDraws.clear();
    fire->Draw();
    ASSERT_EQ(fakes_.spriteDraws.size(), 1u);
    const auto& draw = fakes_.spriteDraws[0];
    // Rounded to the nearest whole number, not cut off, or the size could differ by one pixel from
    // what is drawn.
    const int w = static_cast<int>(std::nearbyintf(64 * scale));
    const int h = static_cast<int>(std::nearbyintf(80 * scale));
    const int a = static_cast<int>(std::nearbyintf(alpha));
    EXPECT_EQ(draw.mode, 0x1F010204u);
    EXPECT_EQ(draw.w, w);
    EXPECT_EQ(draw.h, h);
    // The ini position is the centre of the flame. The halving is in whole numbers: a width of 65
    // would put the left edge at 300 - 32 = 268.
    EXPECT_EQ(draw.x, 300 - w / 2);
    EXPECT_EQ(draw.y, 200 - h / 2);
    // The multiplication copies the alpha into all four bytes of the colour, so 28 would become
    // 0x1C1C1C1C.
    EXPECT_EQ(draw.color, static_cast<uint32_t>(a) * 0x01010101u);
}

} // namespace
