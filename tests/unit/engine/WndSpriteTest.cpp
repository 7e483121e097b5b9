/*
 * Tests widget creation by keyword, and the drawing and click behaviour of sprite windows, prompt
 * buttons and capped buttons. Drawing tests load a layout section, draw, and compare the calls
 * recorded by UiFakes in order. Click tests set a window's state, send a key down and a key up,
 * and watch the command climb to its parent, which is a CommandSink or a screen that removes
 * itself. Edit mode and bounds display are global switches, so a test that changes one puts it
 * back before it ends.
 */
#include "WidgetTestSupport.h"
#include "engine/shell/ShellServices.h"
#include "engine/ui/AnimWnd.h"
#include "engine/ui/EditField.h"
#include "engine/ui/Progress.h"
#include "engine/ui/SwitchSelect.h"
#include "engine/ui/TextStatic.h"
#include "engine/ui/WndButtonCapped.h"
#include "engine/ui/WndFactory.h"
#include "engine/util/StringUtil.h"
#include "platform/Messages.h"

#include <gtest/gtest.h>
#include <memory>
#include <typeinfo>

using testing_support::UiFakes;
using widget_test::CommandSink;
using widget_test::Layout;
using widget_test::Lparam;

namespace {

struct FactoryCase {
    const char* keyword;
    const std::type_info* type; // null: nothing created
};

TEST(WndFactory, KeywordsIgnoreCaseAndUnknownGivesNull)
{
    // Keywords must match in full: "sprites" is longer than a known one and "anim" shorter, and
    // both give null.
    const FactoryCase cases[] = {
        {"sprite", &typeid(UIWndSprite)},
        {"SPRITE", &typeid(UIWndSprite)},
        {"cappedButton", &typeid(UIWndButtonCapped)},
        {"cappedbutton", &typeid(UIWndButtonCapped)},
        {"text", &typeid(UITextStatic)},
        {"switch", &typeid(UISwitch)},
        {"progress", &typeid(UIProgress)},
        {"switchselect", &typeid(UISwitchSelect)},
        {"SwitchSelect", &typeid(UISwitchSelect)},
        {"editField", &typeid(UIEditField)},
        {"EDITFIELD", &typeid(UIEditField)},
        {"AnimWnd", &typeid(UIAnimWnd)},
        {"animwnd", &typeid(UIAnimWnd)},
        {"button", nullptr},
        {"sprites", nullptr},
        {"anim", nullptr},
        {"", nullptr},
    };
    for (const FactoryCase& c : cases) {
        std::unique_ptr<UIWnd> wnd(uiCreateWnd(c.keyword));
        if (!c.type) {
            EXPECT_EQ(wnd, nullptr) << c.keyword;
            continue;
        }
        ASSERT_NE(wnd, nullptr) << c.keyword;
        // typeid on the dereferenced pointer yields the dynamic type, so a class derived from the
        // expected one would fail too.
        EXPECT_EQ(typeid(*wnd), *c.type) << c.keyword;
    }
    EXPECT_EQ(uiCreateWnd(nullptr), nullptr);
}

TEST(WndFactory, TheShellTogglesTheToolkitSwitches)
{
    ASSERT_EQ(appServices().toggleBoundsDisplay, &uiToggleBoundsDisplay);
    ASSERT_EQ(appServices().toggleEditMode, &uiToggleEditMode);
    const bool bounds = uiBoundsDisplay();
    // Two toggles restore the value found at the start, and EXPECT_NE lets the second one run even
    // when it fails.
    appServices().toggleBoundsDisplay();
    EXPECT_NE(uiBoundsDisplay(), bounds);
    appServices().toggleBoundsDisplay();
    const bool edit = uiEditMode();
    appServices().toggleEditMode();
    EXPECT_NE(uiEditMode(), edit);
    appServices().toggleEditMode();
}

// One layout variation: keys is appended to section [B], and the numbers are the expected target
// rectangle, mirrored where w or h is negative.
struct SpriteDrawCase {
    const char* name;
    const char* keys;
    int x, y, w, h;
};

class SpriteDraw : public ::testing::TestWithParam<SpriteDrawCase> { };

// Window 10, 20, 100 x 50; the normal sprite is 40 x 20.
TEST_P(SpriteDraw, PlacesTheStateSpriteByAlignmentSizeAndFlip)
{
    UiFakes fakes;
    fakes.AddSprite("n.tga", 40, 20);
    Layout layout(
        std::string("[B]\r\nx=10\r\ny=20\r\nxs=100\r\nys=50\r\nnormal=n.tga\r\n") + GetParam().keys);
    UIWndSprite wnd;
    wnd.Load("w.ini", "B");
    wnd.Draw();
    ASSERT_EQ(fakes.spriteDraws.size(), 1u);
    const auto& d = fakes.spriteDraws[0];
    EXPECT_EQ(d.x, GetParam().x);
    EXPECT_EQ(d.y, GetParam().y);
    EXPECT_EQ(d.w, GetParam().w);
    EXPECT_EQ(d.h, GetParam().h);
    EXPECT_EQ(d.sx, 0);
    EXPECT_EQ(d.sy, 0);
    EXPECT_EQ(d.sw, 40);
    EXPECT_EQ(d.sh, 20);
    EXPECT_EQ(d.mode, 0x1E010202u);
}

// Centring gives 10 + (100 - 40) / 2 = 40 and 20 + (50 - 20) / 2 = 35. With a drawn size of 60 x
// 10, x becomes 10 + (100 - 60) / 2 = 30 and y stays 20. A flip negates the size and leaves the
// position alone.
const SpriteDrawCase kSpriteDrawCases[] = {
    {"DefaultAtTopLeft", "", 10, 20, 40, 20},
    {"Centred", "xalignSpr=0\r\nyalignSpr=0\r\n", 40, 35, 40, 20},
    {"RightBottom", "xalignSpr=1\r\nyalignSpr=1\r\n", 70, 50, 40, 20},
    {"OwnDrawnSize", "xsSpr=60\r\nysSpr=10\r\nxalignSpr=0\r\n", 30, 20, 60, 10},
    {"FlippedBothWays", "normal_flip_x=1\r\nnormal_flip_y=1\r\nxalignSpr=0\r\n", 40, 20, -40, -20},
};

INSTANTIATE_TEST_SUITE_P(Cases, SpriteDraw, ::testing::ValuesIn(kSpriteDrawCases),
    [](const ::testing::TestParamInfo<SpriteDrawCase>& info) { return std::string(info.param.name); });

TEST(WndSprite, TintedWindowsModulateAndHiddenOnesDrawNothing)
{
    UiFakes fakes;
    fakes.AddSprite("n.tga", 40, 20);
    Layout layout("[B]\r\nnormal=n.tga\r\n");
    UIWndSprite wnd;
    wnd.Load("w.ini", "B");
    wnd.SetColor(PackedColor::FromArgb(0x80FF0000));
    wnd.Draw();
    ASSERT_EQ(fakes.spriteDraws.size(), 1u);
    EXPECT_EQ(fakes.spriteDraws[0].mode, 0x1E010404u);
    EXPECT_EQ(fakes.spriteDraws[0].color, 0x80FF0000u);

    // The child has a sprite of its own, so an empty list shows that hiding a window also stops
    // its children.
    wnd.AddChild(new UIWndSprite)->Load("w.ini", "B");
    wnd.SetHidden(true);
    fakes.spriteDraws.clear();
    EXPECT_EQ(wnd.Draw(), 0);
    EXPECT_TRUE(fakes.spriteDraws.empty());
}

TEST(WndSprite, DrawsChildrenInListOrderUnlikeTheBase)
{
    UiFakes fakes;
    fakes.AddSprite("a.tga", 1, 1);
    fakes.AddSprite("b.tga", 1, 1);
    fakes.AddSprite("c.tga", 1, 1);
    Layout layout("[A]\r\nnormal=a.tga\r\n[B]\r\nnormal=b.tga\r\n[C]\r\nnormal=c.tga\r\n");
    // Fills the holder with A, B and C and returns the first letters of the sprites in the order
    // drawn. The holder has no sprite itself, so only the children show up.
    auto drawnOrder = [&](UIWnd& holder) {
        for (const char* section : {"A", "B", "C"}) {
            holder.AddChild(new UIWndSprite)->Load("w.ini", section);
        }
        fakes.spriteDraws.clear();
        holder.Draw();
        std::string order;
        for (const auto& d : fakes.spriteDraws) {
            order += d.sprite.substr(0, 1);
        }
        return order;
    };
    UIWndSprite sprite;
    EXPECT_EQ(drawnOrder(sprite), "abc");
    UIWnd base;
    EXPECT_EQ(drawnOrder(base), "cba");
}

TEST(WndSprite, TextLinesAtTheAlignedPointTwoLineHeightsApart)
{
    UiFakes fakes;
    // The negative width counts as 100. The closing break mark adds a third, empty line, which is
    // drawn like the others.
    Layout layout("[B]\r\nx=10\r\ny=20\r\nxs=-100\r\nys=40\r\nname=ab<>cd<>\r\nfont=f\r\nselect=3\r\n"
                  "xalign=1\r\n");
    UIWndSprite wnd;
    wnd.Load("w.ini", "B");
    wnd.state = UI_STATE_ACTIVE;
    wnd.Draw();
    ASSERT_EQ(fakes.textDraws.size(), 3u);
    EXPECT_EQ(fakes.textDraws[0].text, u"ab");
    EXPECT_EQ(fakes.textDraws[1].text, u"cd");
    EXPECT_EQ(fakes.textDraws[2].text, u"");
    EXPECT_EQ(fakes.textDraws[0].x, 110); // x + abs(xs)
    EXPECT_EQ(fakes.textDraws[0].y, 40); // centred: y + abs(ys) / 2
    // The first line keeps the centred point and later ones go 20 below each other, so the block
    // as a whole is not centred.
    EXPECT_EQ(fakes.textDraws[1].y, 60);
    EXPECT_EQ(fakes.textDraws[2].y, 80);
    EXPECT_EQ(fakes.textDraws[0].variant, 1); // (2 + 3) % 4
    EXPECT_EQ(fakes.textDraws[0].xAlign, 1);
    EXPECT_EQ(fakes.textDraws[0].yAlign, 0);

    UIWndSprite silent;
    silent.SetTextA("no font");
    fakes.textDraws.clear();
    silent.Draw();
    EXPECT_TRUE(fakes.textDraws.empty());
}

// Gives each test a button owned by the sink, covering 10 to 29 on both axes. The sink deletes it,
// so the fixture must not; fakes comes first so that it is destroyed last.
class ButtonClicks : public ::testing::Test {
protected:
    void SetUp() override
    {
        button = static_cast<UIWndSprite*>(sink.AddChild(new UIWndSprite));
        button->x = 10;
        button->y = 10;
        button->xs = 20;
        button->ys = 20;
        strCopyN(button->sndActivePress, "click", sizeof button->sndActivePress);
    }
    UiFakes fakes;
    CommandSink sink;
    UIWndSprite* button = nullptr;
};

TEST_F(ButtonClicks, PressInActiveReleaseReportsToTheParent)
{
    button->state = UI_STATE_ACTIVE;
    EXPECT_EQ(button->OnKeyDown(plat::VK_LBUTTON, Lparam(15, 15)), 1);
    EXPECT_EQ(button->state, UI_STATE_PRESS);
    ASSERT_EQ(fakes.sounds.size(), 1u);
    EXPECT_EQ(fakes.sounds[0].name, "click");
    EXPECT_EQ(fakes.sounds[0].channel, 0);

    EXPECT_EQ(button->OnKeyUp(plat::VK_LBUTTON, Lparam(15, 15)), 7); // the parent's result
    EXPECT_EQ(button->state, UI_STATE_ACTIVE);
    EXPECT_EQ(sink.sources, (std::vector<UIWnd*>{button}));

    // Return carries no position: lparam 0 would be the point 0, 0 outside the button, yet the
    // press is taken.
    EXPECT_EQ(button->OnKeyDown(plat::VK_RETURN, 0), 1);
    EXPECT_EQ(button->OnKeyUp(plat::VK_RETURN, 0), 7);
    EXPECT_EQ(sink.sources.size(), 2u);
}

TEST_F(ButtonClicks, ReleaseOutsideLeavesItPressedAndOtherStatesIgnoreKeys)
{
    button->state = UI_STATE_ACTIVE;
    button->OnKeyDown(plat::VK_LBUTTON, Lparam(15, 15));
    // A release outside the button returns 0, sends no command and keeps the press state, so the
    // container has to undo it.
    EXPECT_EQ(button->OnKeyUp(plat::VK_LBUTTON, Lparam(50, 50)), 0);
    EXPECT_EQ(button->state, UI_STATE_PRESS);
    EXPECT_TRUE(sink.sources.empty());
    // The container's hover handling returns it to active when the mouse has left.
    sink.FocusChildAt(Lparam(50, 50));
    EXPECT_EQ(button->state, UI_STATE_ACTIVE);

    button->state = UI_STATE_NORMAL;
    EXPECT_EQ(button->OnKeyDown(plat::VK_RETURN, 0), 0);
    EXPECT_EQ(button->state, UI_STATE_NORMAL);
    button->state = UI_STATE_IGNORE;
    EXPECT_EQ(button->OnKeyDown(plat::VK_RETURN, 0), 0);
    button->state = UI_STATE_ACTIVE;
    EXPECT_EQ(button->OnKeyDown(plat::VK_LBUTTON, Lparam(5, 5)), 0); // outside
    EXPECT_EQ(button->OnKeyDown('A', 0), 0);

    // Edit mode blocks the press even in the active state.
    uiSetEditMode(true);
    EXPECT_EQ(button->OnKeyDown(plat::VK_RETURN, 0), 0);
    uiSetEditMode(false);
    EXPECT_EQ(button->state, UI_STATE_ACTIVE);
}

TEST_F(ButtonClicks, EditModeKeyUpOffersTheChildrenFirstThenTheWindow)
{
    auto* inner = static_cast<UIWndSprite*>(button->AddChild(new UIWndSprite));
    // Window coordinates are absolute: the child covers 12 to 15 on the screen, within the
    // button's 10 to 29, and not a spot offset from the button's corner.
    inner->x = 12;
    inner->y = 12;
    inner->xs = inner->ys = 4;
    uiSetEditMode(true);
    EXPECT_EQ(button->OnKeyUp(plat::VK_LBUTTON, Lparam(25, 25)), 1);
    EXPECT_TRUE(button->flags & UI_FLAG_EDIT_SELECTED);
    EXPECT_FALSE(inner->flags & UI_FLAG_EDIT_SELECTED);
    // The child takes the click on it before the window sees it.
    EXPECT_EQ(button->OnKeyUp(plat::VK_LBUTTON, Lparam(13, 13)), 1);
    EXPECT_TRUE(inner->flags & UI_FLAG_EDIT_SELECTED);
    // Still set from the first click: selecting the child does not deselect its parent.
    EXPECT_TRUE(button->flags & UI_FLAG_EDIT_SELECTED);
    uiSetEditMode(false);
    EXPECT_TRUE(sink.sources.empty());
}

// A screen that closes itself when its button reports: the button's own handler is still running.
class ClosingScreen : public UIWnd {
public:
    // Removes the screen while its button's OnKeyUp is still on the call stack. This works because
    // the root's key handling holds a pass open, which delays the deletion; nothing may use the
    // screen after the outermost handler returns.
    int OnCommand(UIWnd* source) override
    {
        if (strCompareNoCase(source->GetName(), "Back") == 0) {
            parent->RemoveChild(this);
            return 1;
        }
        return UIWnd::OnCommand(source);
    }
};

TEST(WndSprite, AButtonMayCloseItsScreenFromItsOwnRelease)
{
    UiFakes fakes;
    UIWnd root;
    UIWnd* screen = root.AddChild(new ClosingScreen);
    auto* back = static_cast<UIWndSprite*>(screen->AddChild(new UIWndSprite));
    back->SetName("back");
    back->xs = back->ys = 10;
    back->state = UI_STATE_ACTIVE;
    EXPECT_EQ(root.OnKeyDown(plat::VK_RETURN, 0), 1);
    EXPECT_EQ(root.OnKeyUp(plat::VK_RETURN, 0), 1);
    // The screen left the list at once, and its deletion, postponed during the release, has been
    // done by the time OnKeyUp returns.
    EXPECT_EQ(root.GetChildCount(), 0);
    EXPECT_EQ(uiPendingDeleteCount(), 0);
}

TEST(WndButtonPrompt, LoadsItsPromptDisabledWithTheButtonsFont)
{
    UiFakes fakes;
    fakes.AddSprite("p.tga", 30, 12);
    // The prompt names its own font, which must give way to the button's.
    Layout layout("[Play]\r\nfont=big\r\nprompt=PlayHint\r\nxs=10\r\nys=10\r\n"
                  "[PlayHint]\r\nfont=small\r\nnormal=p.tga\r\nignore=p.tga\r\nname=Start\r\nx=100\r\n");
    UIWndButtonPrompt button;
    button.Load("w.ini", "Play");
    UIWndButtonCapped* prompt = button.Prompt();
    ASSERT_NE(prompt, nullptr);
    EXPECT_STREQ(prompt->GetName(), "PlayHint");
    EXPECT_EQ(prompt->state, UI_STATE_IGNORE);
    EXPECT_EQ(prompt->font, button.font);
    EXPECT_EQ(fakes.FontRefs(), 2); // the button's and the prompt's reference on it; "small" released
    EXPECT_EQ(std::u16string(prompt->text), u"Start");

    // Hidden unless the button is active or pressed, on every focus change.
    button.state = UI_STATE_NORMAL;
    button.OnFocusChanged();
    EXPECT_TRUE(prompt->IsHidden());
    button.state = UI_STATE_PRESS;
    button.OnFocusChanged();
    EXPECT_FALSE(prompt->IsHidden());

    // The prompt first, then the button.
    fakes.textDraws.clear();
    // The prompt is still shown from the pressed state above; hidden, it would leave one draw
    // instead of two.
    button.SetTextA("Play");
    button.Draw();
    ASSERT_EQ(fakes.textDraws.size(), 2u);
    EXPECT_EQ(fakes.textDraws[0].text, u"Start");
    EXPECT_EQ(fakes.textDraws[1].text, u"Play");
}

TEST(WndButtonPrompt, APromptNamingAPromptOrItselfDoesNotRecurse)
{
    UiFakes fakes;
    // Self refers to itself, while A and B refer to each other. Loading follows one link only: A
    // creates B as its prompt, and B's own prompt key is not followed, which ends both loops.
    Layout layout("[Self]\r\nprompt=Self\r\n[A]\r\nprompt=B\r\n[B]\r\nprompt=A\r\n");
    UIWndButtonPrompt self;
    self.Load("w.ini", "Self");
    ASSERT_NE(self.Prompt(), nullptr);
    EXPECT_EQ(self.Prompt()->Prompt(), nullptr);

    UIWndButtonCapped chain;
    chain.Load("w.ini", "A");
    ASSERT_NE(chain.Prompt(), nullptr);
    EXPECT_STREQ(chain.Prompt()->GetName(), "B");
    EXPECT_EQ(chain.Prompt()->Prompt(), nullptr);
}

TEST(WndButtonCapped, StretchesTheMiddleBetweenTheCaps)
{
    UiFakes fakes;
    fakes.AddSprite("m.tga", 5, 20);
    fakes.AddSprite("l.tga", 10, 18);
    fakes.AddSprite("r.tga", 12, 16);
    fakes.AddSprite("la.tga", 6, 18);
    fakes.AddSprite("child.tga", 1, 1);
    // The active state has a left cap of 6 instead of 10 and a mirrored middle, so the layout must
    // be worked out anew from the current state's sprites.
    Layout layout("[C]\r\nx=100\r\ny=50\r\nxs=100\r\nnormal=m.tga\r\nactive=m.tga\r\nactive_flip_x=1\r\n"
                  "leftnormal=l.tga\r\nrightnormal=r.tga\r\nleftactive=la.tga\r\nrightactive=r.tga\r\n"
                  "[Child]\r\nnormal=child.tga\r\n");
    UIWndButtonCapped button;
    button.Load("w.ini", "C");
    button.AddChild(new UIWndSprite)->Load("w.ini", "Child");
    button.state = UI_STATE_NORMAL;
    button.Draw();
    ASSERT_EQ(fakes.spriteDraws.size(), 3u); // children are not drawn
    const auto& middle = fakes.spriteDraws[0];
    EXPECT_EQ(middle.sprite, "m.tga");
    EXPECT_EQ(middle.x, 110);
    EXPECT_EQ(middle.y, 50);
    EXPECT_EQ(middle.w, 78); // 100 - 10 - 12
    EXPECT_EQ(middle.h, 20);
    EXPECT_EQ(middle.sw, 5);
    EXPECT_EQ(fakes.spriteDraws[1].sprite, "l.tga");
    EXPECT_EQ(fakes.spriteDraws[1].x, 100);
    EXPECT_EQ(fakes.spriteDraws[1].w, 10);
    EXPECT_EQ(fakes.spriteDraws[1].h, 18);
    EXPECT_EQ(fakes.spriteDraws[2].sprite, "r.tga");
    // 100 + 100 - 12: the right cap ends at the window's right edge.
    EXPECT_EQ(fakes.spriteDraws[2].x, 188);
    EXPECT_EQ(fakes.spriteDraws[2].w, 12);

    fakes.spriteDraws.clear();
    button.state = UI_STATE_ACTIVE;
    button.Draw();
    ASSERT_EQ(fakes.spriteDraws.size(), 3u);
    // 100 + 6, and 100 - 6 - 12 leaves 82 for the middle; the start point does not move when
    // mirrored.
    EXPECT_EQ(fakes.spriteDraws[0].x, 106);
    EXPECT_EQ(fakes.spriteDraws[0].w, -82); // mirrored by the state's flip bit
    EXPECT_EQ(fakes.spriteDraws[1].sprite, "la.tga");

    // Narrower than its caps: only the caps, never a middle mirrored over them.
    fakes.spriteDraws.clear();
    // 15 - 6 - 12 is -3, and a negative width would mean a mirrored middle. The right cap stays at
    // 100 + 15 - 12 = 103, overlapping the left one, which reaches 105.
    button.xs = 15;
    button.Draw();
    ASSERT_EQ(fakes.spriteDraws.size(), 2u);
    EXPECT_EQ(fakes.spriteDraws[0].sprite, "la.tga");
    EXPECT_EQ(fakes.spriteDraws[1].x, 103);
}

} // namespace
