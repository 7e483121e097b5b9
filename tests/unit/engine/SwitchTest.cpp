/*
 * Drives the two switch widgets through loading, key and mouse messages, drawing and updating,
 * against fakes that record sprites, sounds and texts. The layout text feeds Load, and the widget
 * hangs under a sink that collects the source of each command. A step takes two calls: OnKeyDown
 * enters the press state, then OnKeyUp moves focus, notifies the sink and returns 7. A release
 * that does not step returns 0. Sprites must be registered before Load, because sizes come from
 * them.
 */
#include "WidgetTestSupport.h"
#include "engine/ui/SwitchSelect.h"
#include "engine/util/StringUtil.h"
#include "platform/Messages.h"

#include <gtest/gtest.h>
#include <string>

using testing_support::UiFakes;
using widget_test::CommandSink;
using widget_test::Layout;
using widget_test::Lparam;

namespace {

// A switch at 100, 50 with states "0", "1", "2" and no "3"; the states have sprites of 40 x 20
// except the sized state S2.
const char* const kSwitchIni
    = "[Sw]\r\nx=100\r\ny=50\r\nsndActivePress=press\r\n0=S0\r\n1=S1\r\n2=S2\r\n4=S4\r\n"
      "[S0]\r\nnormal=s0.tga\r\nactive=s0.tga\r\npress=s0.tga\r\n"
      "[S1]\r\nx=5\r\nnormal=s1.tga\r\nactive=s1.tga\r\n"
      "[S2]\r\nxs=30\r\nnormal=s2.tga\r\n"
      "[S4]\r\nnormal=s4.tga\r\n";

// Members are destroyed in reverse order, so the sink goes before the layout and the fakes. sw is
// a plain pointer to the child held by the sink.
class SwitchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* s : {"s0.tga", "s1.tga", "s2.tga", "s4.tga"}) {
            fakes.AddSprite(s, 40, 20);
        }
        sw = static_cast<UISwitch*>(sink.AddChild(new UISwitch));
        sw->Load("w.ini", "Sw");
    }
    UiFakes fakes;
    Layout layout{kSwitchIni};
    CommandSink sink;
    UISwitch* sw = nullptr;
};

TEST_F(SwitchTest, LoadsStateWindowsUpToTheFirstMissingKey)
{
    // Loading counts keys up from 0 and stops at the missing 3, so the section named by key 4 is
    // not loaded. The assertion guards the GetChild calls below.
    ASSERT_EQ(sw->GetChildCount(), 3);
    // The switch had no size: it takes the first state's; the states are moved by its position.
    EXPECT_EQ(sw->xs, 40);
    EXPECT_EQ(sw->ys, 20);
    // 105 is the state's own x of 5 plus the switch's 100.
    EXPECT_EQ(sw->GetChild(1)->x, 105);
    EXPECT_EQ(sw->GetChild(1)->y, 50);
    // The xs=30 in the section wins over the sprite width of 40.
    EXPECT_EQ(sw->GetChild(2)->xs, 30);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(sw->GetChild(i)->state, UI_STATE_NORMAL);
    }
}

TEST_F(SwitchTest, RightFromTheLastWrapsToTheFirstAndLeftBack)
{
    sw->focus = 2;
    sw->state = UI_STATE_ACTIVE;
    // Pressing marks both the switch and its current state window and plays the sound; the new
    // focus is checked after the release.
    EXPECT_EQ(sw->OnKeyDown(plat::VK_RIGHT, 0), 1);
    EXPECT_EQ(sw->state, UI_STATE_PRESS);
    EXPECT_EQ(sw->GetChild(2)->state, UI_STATE_PRESS);
    ASSERT_EQ(fakes.sounds.size(), 1u);
    EXPECT_EQ(fakes.sounds[0].name, "press");

    EXPECT_EQ(sw->OnKeyUp(plat::VK_RIGHT, 0), 7);
    EXPECT_EQ(sw->focus, 0);
    EXPECT_EQ(sw->state, UI_STATE_ACTIVE);
    EXPECT_EQ(sw->GetChild(0)->state, UI_STATE_ACTIVE);
    // The command arrives once, with the switch itself as its source.
    EXPECT_EQ(sink.sources, (std::vector<UIWnd*>{sw}));

    sw->OnKeyDown(plat::VK_LEFT, 0);
    EXPECT_EQ(sw->OnKeyUp(plat::VK_LEFT, 0), 7);
    EXPECT_EQ(sw->focus, 2);

    // Enter and a click inside step forward as Right does.
    sw->OnKeyDown(plat::VK_RETURN, 0);
    sw->OnKeyUp(plat::VK_RETURN, 0);
    EXPECT_EQ(sw->focus, 0);
    // The point lies inside the switch, which covers 40 x 20 from 100, 50.
    sw->OnKeyDown(plat::VK_LBUTTON, Lparam(110, 55));
    sw->OnKeyUp(plat::VK_LBUTTON, Lparam(110, 55));
    EXPECT_EQ(sw->focus, 1);
    // One command for each completed step: Right, Left, Enter and the click.
    EXPECT_EQ(sink.sources.size(), 4u);
}

TEST_F(SwitchTest, OtherReleasesOnlyReturnToActive)
{
    sw->focus = 1;
    sw->state = UI_STATE_ACTIVE;
    sw->OnKeyDown(plat::VK_LBUTTON, Lparam(110, 55));
    EXPECT_EQ(sw->OnKeyUp(plat::VK_LBUTTON, Lparam(10, 10)), 0); // released outside
    EXPECT_EQ(sw->state, UI_STATE_ACTIVE);
    EXPECT_EQ(sw->focus, 1);
    // Letting go of a different key than the one pressed also cancels the press without a step.
    sw->OnKeyDown(plat::VK_RETURN, 0);
    EXPECT_EQ(sw->OnKeyUp(plat::VK_ESCAPE, 0), 0);
    EXPECT_EQ(sw->state, UI_STATE_ACTIVE);
    EXPECT_EQ(sw->focus, 1);
    EXPECT_TRUE(sink.sources.empty());

    // Not active: nothing is pressed; a click outside presses nothing either.
    sw->state = UI_STATE_NORMAL;
    EXPECT_EQ(sw->OnKeyDown(plat::VK_RETURN, 0), 0);
    sw->state = UI_STATE_ACTIVE;
    EXPECT_EQ(sw->OnKeyDown(plat::VK_LBUTTON, Lparam(10, 10)), 0);
    EXPECT_EQ(sw->OnKeyDown(plat::VK_UP, 0), 0);
    EXPECT_EQ(sw->state, UI_STATE_ACTIVE);
}

TEST_F(SwitchTest, UpdatesAndDrawsOnlyTheCurrentState)
{
    sw->focus = 1;
    sw->Draw();
    ASSERT_EQ(fakes.spriteDraws.size(), 1u);
    EXPECT_EQ(fakes.spriteDraws[0].sprite, "s1.tga");
    // Time reaches the switch and its current state only, so the clocks of the other states stand
    // still.
    sw->Update(25);
    EXPECT_EQ(sw->clock, 25);
    EXPECT_EQ(sw->GetChild(1)->clock, 25);
    EXPECT_EQ(sw->GetChild(0)->clock, 0);
    EXPECT_EQ(sw->GetChild(2)->clock, 0);

    sw->SetHidden(true);
    fakes.spriteDraws.clear();
    sw->Draw();
    sw->Update(25);
    EXPECT_TRUE(fakes.spriteDraws.empty());
    // Still 25, not 50: a hidden switch ignores the second Update.
    EXPECT_EQ(sw->clock, 25);
}

// The suite has its own name because GoogleTest does not allow TEST and TEST_F to share one.
TEST(Switch, WithoutStateWindowsDrawsUpdatesAndStepsNothing)
{
    UiFakes fakes;
    Layout layout("[Sw]\r\nxs=10\r\nys=10\r\n");
    CommandSink sink;
    auto* sw = static_cast<UISwitch*>(sink.AddChild(new UISwitch));
    sw->Load("w.ini", "Sw");
    EXPECT_EQ(sw->CurrentState(), nullptr);
    EXPECT_EQ(sw->Draw(), 0);
    EXPECT_EQ(sw->Update(25), 0);
    sw->state = UI_STATE_ACTIVE;
    // The key protocol keeps its return values with no states, but there is nothing to wrap
    // around, so focus stays at -1.
    EXPECT_EQ(sw->OnKeyDown(plat::VK_RIGHT, 0), 1);
    EXPECT_EQ(sw->OnKeyUp(plat::VK_RIGHT, 0), 7);
    EXPECT_EQ(sw->focus, -1);
}

// A 200 x 30 switch at 100, 50 with 20-pixel arrows; the arrow sections add their own offsets.
const char* const kSelectIni = "[Sel]\r\nx=100\r\ny=50\r\nxs=200\r\nys=30\r\nfont=f\r\nname=Sel\r\n"
                               "normal=mid.tga\r\nleftnormal=cap.tga\r\nrightnormal=cap.tga\r\n0=A\r\n1=B\r\n"
                               "[left]\r\nnormal=l.tga\r\nactive=l.tga\r\npress=l.tga\r\n"
                               "[right]\r\ny=2\r\nnormal=r.tga\r\nactive=r.tga\r\npress=r.tga\r\n"
                               "[A]\r\nx=3\r\nnormal=a.tga\r\nactive=a.tga\r\n"
                               "[B]\r\nnormal=b.tga\r\nactive=b.tga\r\n";

class SwitchSelectTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The expected positions rest on these sizes: two arrows of 20 leave 160 of the 200 pixels
        // for the states.
        fakes.AddSprite("mid.tga", 4, 30);
        fakes.AddSprite("cap.tga", 6, 30);
        fakes.AddSprite("l.tga", 20, 30);
        fakes.AddSprite("r.tga", 20, 30);
        fakes.AddSprite("a.tga", 50, 10);
        fakes.AddSprite("b.tga", 50, 10);
        sel = static_cast<UISwitchSelect*>(sink.AddChild(new UISwitchSelect));
        sel->Load("w.ini", "Sel");
    }
    UiFakes fakes;
    Layout layout{kSelectIni};
    CommandSink sink;
    UISwitchSelect* sel = nullptr;
};

TEST_F(SwitchSelectTest, PlacesTheArrowsAtTheEndsAndTheStatesBetween)
{
    EXPECT_EQ(sel->left.x, 100);
    EXPECT_EQ(sel->left.y, 50);
    EXPECT_EQ(sel->right.x, 280); // 100 + 200 - 20
    EXPECT_EQ(sel->right.y, 52);
    // The arrows are members and not in the child list, which holds just the two states, so their
    // parent, state and font need checks of their own.
    EXPECT_EQ(sel->left.parent, sel);
    EXPECT_EQ(sel->left.state, UI_STATE_NORMAL);
    EXPECT_EQ(sel->left.font, sel->font);
    ASSERT_EQ(sel->GetChildCount(), 2);
    const UIWnd* a = sel->GetChild(0);
    EXPECT_EQ(a->x, 123); // 3 + 100 + 20
    EXPECT_EQ(a->y, 50);
    // A state is stretched to the gap, 200 - 20 - 20, and to the switch's height, instead of
    // keeping its 50 x 10 sprite size.
    EXPECT_EQ(a->xs, 160);
    EXPECT_EQ(a->ys, 30);
    EXPECT_EQ(a->font, sel->font);
    EXPECT_EQ(a->state, UI_STATE_NORMAL);

    // Moving has to carry the arrows along with the children: 100 + 10, 52 + 1 and 123 + 10.
    sel->MoveBy(10, 1);
    EXPECT_EQ(sel->left.x, 110);
    EXPECT_EQ(sel->right.y, 53);
    EXPECT_EQ(a->x, 133);
}

TEST_F(SwitchSelectTest, ClicksOnTheArrowsStepBothWays)
{
    // Focus is set first, so that the active state passed down by the sink finds a current window.
    sel->focus = 0;
    sink.SetFocusChild(0, 1); // the state reaches the current window and both arrows
    EXPECT_EQ(sel->state, UI_STATE_ACTIVE);
    EXPECT_EQ(sel->left.state, UI_STATE_ACTIVE);
    EXPECT_EQ(sel->right.state, UI_STATE_ACTIVE);
    EXPECT_EQ(sel->GetChild(0)->state, UI_STATE_ACTIVE);

    // x 105 falls on the left arrow, which spans 100 to 120. Only that arrow and the switch show
    // the press.
    EXPECT_EQ(sel->OnKeyDown(plat::VK_LBUTTON, Lparam(105, 60)), 1);
    EXPECT_EQ(sel->left.state, UI_STATE_PRESS);
    EXPECT_EQ(sel->right.state, UI_STATE_ACTIVE);
    EXPECT_EQ(sel->state, UI_STATE_PRESS);
    EXPECT_EQ(sel->OnKeyUp(plat::VK_LBUTTON, Lparam(105, 60)), 7);
    EXPECT_EQ(sel->focus, 1); // back from the first: the last
    EXPECT_EQ(sel->left.state, UI_STATE_ACTIVE);

    // x 290 falls on the right arrow, which starts at 280. Going forward from 1, the last, wraps
    // to 0.
    sel->OnKeyDown(plat::VK_LBUTTON, Lparam(290, 60));
    EXPECT_EQ(sel->right.state, UI_STATE_PRESS);
    EXPECT_EQ(sel->left.state, UI_STATE_ACTIVE);
    sel->OnKeyUp(plat::VK_LBUTTON, Lparam(290, 60));
    EXPECT_EQ(sel->focus, 0);
    EXPECT_EQ(sel->right.state, UI_STATE_ACTIVE);

    // The Left key presses the matching arrow just as a click on it does.
    sel->OnKeyDown(plat::VK_LEFT, 0);
    EXPECT_EQ(sel->left.state, UI_STATE_PRESS);
    sel->OnKeyUp(plat::VK_LEFT, 0);
    EXPECT_EQ(sel->focus, 1);
    // A click between the arrows steps forward as the switch does.
    sel->OnKeyDown(plat::VK_LBUTTON, Lparam(200, 60));
    sel->OnKeyUp(plat::VK_LBUTTON, Lparam(200, 60));
    EXPECT_EQ(sel->focus, 0);
    EXPECT_EQ(sink.sources.size(), 4u);
}

TEST_F(SwitchSelectTest, DrawsCapsArrowsPromptThenTheCurrentState)
{
    sel->focus = 1;
    // The colour must reach the arrows and the state window too, since each recorded sprite is
    // checked for it.
    sel->SetColor(PackedColor::FromArgb(0xFF102030));
    sel->Draw();
    std::string order;
    for (const auto& d : fakes.spriteDraws) {
        order += d.sprite + " ";
        EXPECT_EQ(d.color, 0xFF102030u);
    }
    // The order decides what covers what. The cap sprite appears twice, once for each end, and
    // b.tga comes last because focus is 1. Texts are recorded in a separate list, so this string
    // does not show where the prompt falls.
    EXPECT_EQ(order, "mid.tga cap.tga cap.tga l.tga r.tga b.tga ");
    ASSERT_EQ(fakes.textDraws.size(), 1u);
    EXPECT_EQ(fakes.textDraws[0].text, u"Sel");
}

TEST_F(SwitchSelectTest, TheArrowsDieWithTheSwitch)
{
    // The left arrow holds one reference for each of its normal, active and press sprites, which
    // all name the same file.
    EXPECT_EQ(fakes.SpriteRefs("l.tga"), 3);
    // Removal destroys the widget, so sel must not be used after this line. The counts show that
    // the arrows, the states and the font were released with it.
    sink.RemoveChild(sel);
    EXPECT_EQ(fakes.SpriteRefs("l.tga"), 0);
    EXPECT_EQ(fakes.SpriteRefs("a.tga"), 0);
    EXPECT_EQ(fakes.FontRefs(), 0);
}

} // namespace
