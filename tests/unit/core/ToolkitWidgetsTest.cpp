/*
 * Loads the toolkit's widgets from ini sections and checks what they do over time and what they
 * draw. Most tests share a fixture that writes one ini file in a temporary directory and puts
 * fakes in place of sprites, fonts and drawing, so positions, colours and modes can be read from
 * recorded calls. Time moves only through the milliseconds passed to Update. The animation window
 * is tested on its own with the render harness and a real image file, because there the primitives
 * sent to the device are counted.
 */
#include "core/anim/AnimationManager.h"
#include "core/ui/AnimWnd.h"
#include "core/ui/ColorText.h"
#include "core/ui/FloatingButton.h"
#include "core/ui/IconWithNumber.h"
#include "core/ui/TypingText.h"
#include "engine/ini/Ini.h"
#include "support/ImageFixtures.h"
#include "support/RenderHarness.h"
#include "support/TempDir.h"
#include "support/UiFakes.h"

#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using testing_support::RenderHarness;
using testing_support::ScopedCwd;
using testing_support::TempDir;
using testing_support::UiFakes;
using testing_support::WriteWholeFile;

namespace {

// Keeps the sender of each command in order of arrival, so a test can check both how many commands
// came and from whom.
struct CommandCounter : UIWnd {
    int OnCommand(UIWnd* source) override
    {
        sources.push_back(source);
        return 0;
    }
    std::vector<UIWnd*> sources;
};

class WidgetFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The relative name lands in the temporary directory, because the fixture's members, the
        // changed current directory among them, are constructed before SetUp runs.
        WriteWholeFile("w.ini",
            "[Typing]\nxs=400\nys=40\nname=abcdefghij\nperiod=50\ntimeout=100\n"
            "[Black]\nxs=400\nys=40\nname=a b\n"
            "[Red]\nxs=400\nys=40\nname=red text\nr=255\nspacing=2\n"
            "[RedMul]\nr=255\ng=10\nisMul=1\n"
            "[White]\nr=255\ng=255\nb=255\n"
            "[FloatV]\nx=10\ny=20\nxs=100\nys=40\nignore=still.tga\nnormal=n.tga\nleftnormal=cap.tga\n"
            "period=1000\n"
            "[FloatH]\nx=10\ny=20\nxs=100\nys=40\nignore=still.tga\nnormal=n.tga\nisDeltaX=1\ndelta=12\n"
            "period=-1000\n"
            "[NoFloat]\nx=10\ny=20\nxs=100\nys=40\nnormal=n.tga\nperiod=1000\n"
            "[Icon]\nx=10\ny=20\nxs=60\nys=40\nnormal=n.tga\nname=42\nnumberX=5\nnumberY=-3\n");
        // Each test writes its own w.ini under the same name. Dropping the cached files makes the
        // loads that follow read this one.
        iniFreeCache();
        // The expected positions depend on these sizes: 20 x 10 is used for centring, and the
        // cap's width of 6 is the sideways shift of the vertical button.
        fakes.AddSprite("still.tga", 20, 10);
        fakes.AddSprite("n.tga", 20, 10);
        fakes.AddSprite("cap.tga", 6, 10);
    }
    TempDir dir;
    ScopedCwd cwd{dir.Path()};
    UiFakes fakes;
};

// ---- typing text -------------------------------------------------------------------------

TEST_F(WidgetFiles, TypingTextTypesOneCharacterPerPeriodThenTimesOut)
{
    CommandCounter parent;
    auto* typing = new Core::UITypingText();
    // The parent takes over the widget, which is why the test has no delete for it.
    parent.AddChild(typing);
    typing->Load("w.ini", "Typing");
    EXPECT_EQ(typing->text[0], u'\0') << "nothing shown before Reset";
    EXPECT_EQ(typing->wholeLength, 10);
    // 250 ms are five periods, enough for five characters if the timer were already running.
    for (int i = 0; i < 10; ++i) {
        typing->Update(25);
    }
    EXPECT_EQ(typing->position, 0) << "the character timer waits for Reset";

    typing->Reset();
    int ms = 0;
    int reportedAt = -1;
    // The limit of 1000 ms ends the loop when no report comes. reportedAt then stays -1 and the
    // check after the loop fails instead of the test hanging.
    while (ms < 1000 && reportedAt < 0) {
        ms += 25;
        if (typing->Update(25)) {
            reportedAt = ms;
        }
        // At 475 ms nine periods of 50 are complete and the tenth ends at 500, so exactly one
        // character is still missing.
        if (ms == 475) {
            EXPECT_EQ(std::u16string(typing->text), u"abcdefghi");
        }
        if (ms == 500) {
            EXPECT_EQ(std::u16string(typing->text), u"abcdefghij") << "ten characters 500 ms after Reset";
            EXPECT_TRUE(typing->timeout.IsStopped());
        }
        if (ms == 550) {
            EXPECT_FALSE(typing->timeout.IsStopped()) << "the timeout starts one period later";
        }
    }
    // Started at 550, the 100 ms timeout ends at 650.
    EXPECT_EQ(reportedAt, 650);
    // The end of the timeout reaches the parent as one command, with the widget itself as the
    // source.
    ASSERT_EQ(parent.sources.size(), 1u);
    EXPECT_EQ(parent.sources[0], typing);
}

TEST_F(WidgetFiles, TypingTextShowAllRevealsTheRestAtOnce)
{
    Core::UITypingText typing;
    typing.Load("w.ini", "Typing");
    // Hidden beforehand, so that the next check proves that Reset shows the window again.
    typing.SetHidden(true);
    typing.Reset();
    EXPECT_FALSE(typing.IsHidden());
    typing.Update(50);
    EXPECT_EQ(std::u16string(typing.text), u"a");
    // A trigger during typing reveals the whole text and returns 1. It does not start the timeout;
    // that waits for the next character period.
    EXPECT_EQ(typing.Trigger(0, 0, 0), 1);
    EXPECT_EQ(std::u16string(typing.text), u"abcdefghij");
    typing.Update(50);
    EXPECT_FALSE(typing.timeout.IsStopped())
        << "the next character step finds nothing and starts the timeout";
    EXPECT_EQ(std::u16string(typing.text), u"abcdefghij");
}

TEST_F(WidgetFiles, TypingTextOfFullLengthStaysInItsBuffer)
{
    // 50 characters more than the buffer has room for. The length kept is at most UI_TEXT_SIZE -
    // 1, which leaves one place for the terminating zero.
    std::string longText(UI_TEXT_SIZE + 50, 'x');
    WriteWholeFile("long.ini", "[Long]\nname=" + longText + "\nperiod=0\n");
    iniFreeCache();
    Core::UITypingText typing;
    typing.Load("long.ini", "Long");
    EXPECT_LE(typing.wholeLength, UI_TEXT_SIZE - 1);
    typing.Reset();
    typing.ShowAll();
    EXPECT_EQ(static_cast<int>(std::u16string(typing.text).size()), typing.wholeLength);
    // The text is already complete and the period is 0, so these updates exercise the steps past
    // the last character.
    for (int i = 0; i < 5; ++i) {
        typing.Update(25);
    }
}

// ---- coloured text -----------------------------------------------------------------------

TEST_F(WidgetFiles, ColorTextModesFollowTheColour)
{
    struct Case {
        const char* section;
        uint32_t color;
        RenderMode mode;
    };
    // A channel missing beside others counts as 0, as in "Red", and with all three missing the
    // text is opaque black. Black and white share one mode, other colours get a second, and isMul
    // selects a third. The 0A in the last colour is the section's g=10.
    const Case cases[] = {
        {"Black", 0xFF000000u, 0x1E010202u}, // no "r", "g", "b"
        {"White", 0xFFFFFFFFu, 0x1E010202u},
        {"Red", 0xFFFF0000u, 0x1E010304u},
        {"RedMul", 0xFFFF0A00u, 0x1E010404u},
    };
    for (const Case& c : cases) {
        Core::UIColorText text;
        text.Load("w.ini", c.section);
        EXPECT_EQ(text.color.Argb(), c.color) << c.section;
        EXPECT_EQ(text.TextMode(), c.mode) << c.section;
    }
}

TEST_F(WidgetFiles, ColorTextLinesStandOneFontHeightApart)
{
    Core::UIColorText text;
    text.Load("w.ini", "Red");
    text.font = uiLoadFont("f");
    text.xs = 50; // "red text" is 60 wide: two lines
    // A sprite is given for state 1 on purpose: the empty sprite list below then shows that this
    // widget draws text only.
    text.sprites[1] = uiLoadSprite("n.tga");
    text.Draw();
    ASSERT_EQ(fakes.textDraws.size(), 2u);
    EXPECT_EQ(fakes.textDraws[0].text, u"red");
    EXPECT_EQ(fakes.textDraws[1].text, u"text");
    // The section has spacing=2, yet the lines stand exactly one font height of 10 apart.
    EXPECT_EQ(fakes.textDraws[1].y - fakes.textDraws[0].y, 10) << "no spacing factor";
    EXPECT_EQ(fakes.textDraws[0].color, 0xFFFF0000u);
    EXPECT_TRUE(fakes.spriteDraws.empty()) << "no state sprite";
}

// ---- floating button ---------------------------------------------------------------------

TEST_F(WidgetFiles, FloatingButtonBobsAlongItsAxis)
{
    Core::UIFloatingButton v;
    v.Load("w.ini", "FloatV");
    v.state = UI_STATE_NORMAL;
    // Vertical, "delta" 0: amplitude 40 - 10; phase 0: cos 1. Moved right by the 6-pixel cap.
    EXPECT_FLOAT_EQ(v.amplitude, 30.0f);
    EXPECT_EQ(v.SpritePosition(), (IntPoint{16, 50}));
    // A phase of 6.28 per 1000 ms gives 3.14 after 500. The expected value repeats the same float
    // sum because of the cast: about -9.99996 is cut to -9, where a rounded -10 would not match.
    v.Update(500); // phase 3.14
    EXPECT_EQ(v.SpritePosition(), (IntPoint{16, static_cast<int>(20.0f + std::cos(3.14f) * 30.0f)}));
    v.Draw();
    ASSERT_EQ(fakes.spriteDraws.size(), 1u);
    EXPECT_EQ(fakes.spriteDraws[0].sprite, "n.tga");
    EXPECT_EQ(fakes.spriteDraws[0].mode, 0x1E010202u);
    EXPECT_EQ(fakes.spriteDraws[0].w, 20);

    // State 0 stands still in the window's centre.
    v.state = UI_STATE_IGNORE;
    // 10 + (100 - 20) / 2 = 50 and 20 + (40 - 10) / 2 = 35. The cap's shift of 6 is not added in
    // this state.
    EXPECT_EQ(v.SpritePosition(), (IntPoint{50, 35}));

    // Horizontal, amplitude 12, a negative period runs the phase from 6.28 down.
    Core::UIFloatingButton h;
    h.Load("w.ini", "FloatH");
    h.state = UI_STATE_NORMAL;
    EXPECT_FLOAT_EQ(h.amplitude, 12.0f);
    // The swing is added to the centred x of 50. cos(6.28) is slightly below 1, so about 61.99994
    // is cut to 61. This section has no cap, hence no shift, and y stays centred.
    EXPECT_EQ(h.SpritePosition(), (IntPoint{static_cast<int>(10 + 50 - 10 + std::cos(6.28f) * 12.0f), 35}));
}

TEST_F(WidgetFiles, FloatingButtonWithoutIgnoreSpriteStaysPut)
{
    Core::UIFloatingButton b;
    b.Load("w.ini", "NoFloat");
    b.state = UI_STATE_NORMAL;
    // The section has a period but no "ignore" sprite. The button then neither bobs nor centres
    // its sprite; it stays at the window's corner, 10, 20.
    const IntPoint before = b.SpritePosition();
    for (int i = 0; i < 10; ++i) {
        b.Update(25);
        EXPECT_EQ(b.SpritePosition(), before);
    }
    EXPECT_EQ(before, (IntPoint{10, 20}));
}

// ---- icon with number --------------------------------------------------------------------

TEST_F(WidgetFiles, IconNumberRightAlignedBesideTheCentre)
{
    Core::UIIconWithNumber icon;
    icon.Load("w.ini", "Icon");
    icon.font = uiLoadFont("f");
    icon.SetColor(PackedColor::FromArgb(0xFF00FF00));
    icon.Draw();
    ASSERT_EQ(fakes.textDraws.size(), 1u) << "the sprite window's own text is not drawn";
    const auto& t = fakes.textDraws[0];
    EXPECT_EQ(t.text, u"42");
    // The anchor is the middle of the window plus the offsets from the file: half of 60 and
    // numberX=5 give 45, half of 40 and numberY=-3 give y 37. The text is right-aligned to that
    // point.
    EXPECT_EQ(t.x, 10 + 30 + 5);
    EXPECT_EQ(t.y, 20 + 20 - 3);
    EXPECT_EQ(t.xAlign, 1);
    EXPECT_EQ(t.yAlign, 0);
    EXPECT_EQ(t.variant, 0);
    EXPECT_EQ(t.xScale, 1.0f);
    EXPECT_EQ(t.color, 0xFF00FF00u);
    EXPECT_EQ(fakes.spriteDraws.size(), 1u);
    // The count below stays at the 1 from the first draw, so hiding the icon also silences its
    // number.
    icon.SetHidden(true);
    icon.Draw();
    EXPECT_EQ(fakes.textDraws.size(), 1u);
}

// ---- animation window --------------------------------------------------------------------

uint32_t Opaque(int, int)
{
    return 0xFFFFFFFFu;
}

// The window's lifetime is one period of its animation, whether or not the animation loops. Both
// animations use the same image; they differ in period and in isLoop, which decides if the clock
// goes on after the window has hidden itself.
TEST(AnimWnd, HidesWhenItsAnimationRunsOutAndKeepsCycling)
{
    RenderHarness h;
    TempDir dir;
    ScopedCwd cwd(dir.Path());
    std::filesystem::create_directories(dir.Path() / "data");
    WriteWholeFile("data/a.tga", testing_support::AsString(testing_support::PatternTga(8, 32, 32, Opaque)));
    Core::AnimationManager().LoadFromText("<?xml version=\"1.0\"?>\n<Root>\n"
                                          "  <Animation id=\"Spin\" path=\"data/a.tga\" frames=\"4\" "
                                          "period=\"1000\" isLoop=\"1\"/>\n"
                                          "  <Animation id=\"Once\" path=\"data/a.tga\" frames=\"4\" "
                                          "period=\"500\"/>\n</Root>\n");
    WriteWholeFile("w.ini", "[Spin]\nx=10\ny=20\nanim=Spin\nxsSpr=16\n[Once]\nanim=Once\n");
    iniFreeCache();
    {
        Core::UIAnimWnd wnd;
        wnd.Load("w.ini", "Spin");
        ASSERT_TRUE(wnd.animation.HoldsReference());
        wnd.Reset();
        // 39 steps of 25 ms make 975, one step short of the period of 1000.
        for (int t = 0; t < 975; t += 25) {
            wnd.Update(25);
        }
        EXPECT_FALSE(wnd.IsHidden());
        grBeginFrame();
        // Clearing the log after the frame has begun leaves only the window's own calls to count.
        h.log->Clear();
        wnd.Draw();
        EXPECT_EQ(h.log->Count(gfx::RecordedCall::DrawPrimitive), 1);
        wnd.Update(25);
        EXPECT_TRUE(wnd.IsHidden()) << "hidden after 1000 ms";
        EXPECT_FALSE(wnd.animation.clock.IsStopped()) << "a looping clock keeps cycling";
        h.log->Clear();
        wnd.Draw();
        EXPECT_EQ(h.log->Count(gfx::RecordedCall::DrawPrimitive), 0);

        Core::UIAnimWnd once;
        once.Load("w.ini", "Once");
        once.Reset();
        // One step of 500 ms reaches the end exactly. Without isLoop the clock stops at the same
        // moment as the window hides.
        once.Update(500);
        EXPECT_TRUE(once.IsHidden());
        EXPECT_TRUE(once.animation.clock.IsStopped());
    }
}

} // namespace
