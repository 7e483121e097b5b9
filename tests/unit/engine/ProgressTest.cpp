/*
 * These tests drive a slider widget and check its value, the commands it sends to its parent and
 * the sprites it draws. A bar is loaded from a section of the layout below and then given key,
 * mouse and update calls directly, with mouse positions packed into the lparam. The bar's state
 * decides what input does, so tests set it by hand between steps. Expected pixels follow from the
 * sprite sizes registered in SetUp and from the track, which is shorter than the bar by the knob's
 * width.
 */
#include "engine/ui/Progress.h"
#include "WidgetTestSupport.h"
#include "platform/Messages.h"

#include <gtest/gtest.h>
#include <string>

using testing_support::UiFakes;
using widget_test::CommandSink;
using widget_test::Layout;
using widget_test::Lparam;

namespace {

// A 200 x 20 slider at 50, 100: empty and filled parts 200 x 10, a 20 x 20 knob. The track runs
// from 50 + 10 over 200 - 20 = 180 pixels.
const char* const kSliderIni
    = "[Bar]\r\nx=50\r\ny=100\r\nnormal=bar.tga\r\n0=Empty\r\n1=Filled\r\n2=Knob\r\n"
      "[Empty]\r\nnormal=e.tga\r\n[Filled]\r\nnormal=f.tga\r\n[Knob]\r\nnormal=k.tga\r\n"
      "[Flat]\r\nxs=200\r\nys=20\r\n0=Empty\r\n1=Filled\r\n2=Wide\r\n"
      "[Wide]\r\nnormal=w.tga\r\n"
      "[Tall]\r\nx=10\r\ny=20\r\nvertical=1\r\n0=VE\r\n1=VF\r\n"
      "[VE]\r\nnormal=ve.tga\r\n[VF]\r\nnormal=vf.tga\r\n";

class ProgressTest : public ::testing::Test {
protected:
    // Sizes are registered before any bar loads because the layout may leave them out: the Tall
    // section gives no height, and its bar comes out 40 high like its parts.
    void SetUp() override
    {
        fakes.AddSprite("bar.tga", 200, 20);
        fakes.AddSprite("e.tga", 200, 10);
        fakes.AddSprite("f.tga", 200, 10);
        fakes.AddSprite("k.tga", 20, 20);
        fakes.AddSprite("w.tga", 200, 20);
        fakes.AddSprite("ve.tga", 10, 40);
        fakes.AddSprite("vf.tga", 10, 40);
    }
    // The bar is made active because keys and clicks are refused in the normal state.
    UIProgress* Make(const char* section)
    {
        auto* bar = static_cast<UIProgress*>(sink.AddChild(new UIProgress));
        bar->Load("w.ini", section);
        bar->state = UI_STATE_ACTIVE;
        return bar;
    }
    // Advances in 25 ms updates, as a frame loop would, so that a repeating key gets its chances
    // to fire. A time that is no multiple of 25 is rounded up.
    void StepFor(UIWnd* wnd, int ms)
    {
        for (int t = 0; t < ms; t += 25) {
            wnd->Update(25);
        }
    }
    // Gives the first recorded draw of a sprite, or null if it was not drawn. The pointer goes
    // into the recorded list, so use it before the next Draw or clear.
    const UiFakes::SpriteDraw* DrawOf(const std::string& sprite) const
    {
        for (const auto& d : fakes.spriteDraws) {
            if (d.sprite == sprite) {
                return &d;
            }
        }
        return nullptr;
    }
    UiFakes fakes;
    Layout layout{kSliderIni};
    CommandSink sink;
};

TEST_F(ProgressTest, SetValueClampsToZeroOne)
{
    UIProgress* bar = Make("Bar");
    const struct {
        float in, out;
    } cases[] = {{0.25f, 0.25f}, {1.5f, 1.0f}, {-0.5f, 0.0f}, {1.0f, 1.0f}};
    for (const auto& c : cases) {
        bar->SetValue(c.in);
        EXPECT_EQ(bar->GetValue(), c.out) << c.in;
    }
}

TEST_F(ProgressTest, AClickSetsTheValueAlongTheTrackAndPresses)
{
    UIProgress* bar = Make("Bar");
    int start = 0, length = 0;
    bar->Track(start, length);
    EXPECT_EQ(start, 60);
    EXPECT_EQ(length, 180);
    // Along the track 150 is (150 - 60) / 180 = 0.5.
    EXPECT_EQ(bar->OnKeyDown(plat::VK_LBUTTON, Lparam(150, 105)), 1);
    EXPECT_FLOAT_EQ(bar->GetValue(), 0.5f);
    EXPECT_EQ(bar->state, UI_STATE_PRESS);
    EXPECT_EQ(sink.sources, (std::vector<UIWnd*>{bar}));

    // Dragging with the left button held follows the mouse while pressed.
    EXPECT_EQ(bar->OnMouseMove(plat::VK_LBUTTON, Lparam(240, 0)), 1);
    EXPECT_FLOAT_EQ(bar->GetValue(), 1.0f);
    EXPECT_EQ(bar->OnMouseMove(plat::VK_LBUTTON, Lparam(0, 0)), 1);
    EXPECT_FLOAT_EQ(bar->GetValue(), 0.0f);
    EXPECT_EQ(sink.sources.size(), 3u);
    // Other buttons: taken without effect. Not pressed: reported, the value stays.
    EXPECT_EQ(bar->OnMouseMove(0, Lparam(150, 0)), 1);
    EXPECT_EQ(bar->OnMouseMove(plat::VK_LBUTTON | plat::VK_RBUTTON, Lparam(150, 0)), 1);
    EXPECT_EQ(sink.sources.size(), 3u);
    bar->state = UI_STATE_ACTIVE;
    bar->OnMouseMove(plat::VK_LBUTTON, Lparam(150, 0));
    EXPECT_FLOAT_EQ(bar->GetValue(), 0.0f);
    EXPECT_EQ(sink.sources.size(), 4u);
    bar->state = UI_STATE_IGNORE;
    bar->OnMouseMove(plat::VK_LBUTTON, Lparam(150, 0));
    EXPECT_EQ(sink.sources.size(), 4u);
}

TEST_F(ProgressTest, HoldingRightRepeatsEvery200MsAfterThePress)
{
    UIProgress* bar = Make("Bar");
    EXPECT_EQ(bar->clock, 0); // pressed before the first update
    EXPECT_EQ(bar->OnKeyDown(plat::VK_RIGHT, 0), 1);
    EXPECT_FLOAT_EQ(bar->GetValue(), 0.1f);
    // The press itself gives 0.1, and steps about every 200 ms add three more by 650 ms, making
    // 0.4. The fourth would be due near 800 ms, so the count does not hang on one update more or
    // less.
    StepFor(bar, 650);
    EXPECT_NEAR(bar->GetValue(), 0.4f, 1e-6);
    EXPECT_EQ(sink.sources.size(), 4u); // the press and three steps
    bar->OnKeyUp(plat::VK_RIGHT, 0);
    const float released = bar->GetValue();
    // Long enough for about five more steps if the release had not ended the repeat.
    StepFor(bar, 1000);
    EXPECT_EQ(bar->GetValue(), released);

    // Left from a later clock, one step after 200 ms.
    bar->state = UI_STATE_ACTIVE;
    EXPECT_EQ(bar->OnKeyDown(plat::VK_LEFT, 0), 1);
    EXPECT_NEAR(bar->GetValue(), 0.3f, 1e-6);
    // 175 ms is short of the first repeat; the next 50 ms reach 225 and pass it once.
    StepFor(bar, 175);
    EXPECT_NEAR(bar->GetValue(), 0.3f, 1e-6);
    StepFor(bar, 50);
    EXPECT_NEAR(bar->GetValue(), 0.2f, 1e-6);
}

TEST_F(ProgressTest, KeysOutsideTheActiveStateDoNothing)
{
    UIProgress* bar = Make("Bar");
    bar->state = UI_STATE_NORMAL;
    EXPECT_EQ(bar->OnKeyDown(plat::VK_RIGHT, 0), 0);
    bar->state = UI_STATE_ACTIVE;
    EXPECT_EQ(bar->OnKeyDown(plat::VK_LBUTTON, Lparam(10, 10)), 0); // outside
    EXPECT_EQ(bar->OnKeyDown(plat::VK_RETURN, 0), 0);
    EXPECT_EQ(bar->GetValue(), 0.0f);
    EXPECT_TRUE(sink.sources.empty());
}

// Half of the 180 pixel track is 90, so the parts meet at 60 + 90 = 150. Each part shows the piece
// of its sprite that lies under it, so the empty one starts at source x 90. The parts are 10 high
// in a bar of 20, hence y = 105, and the knob is centred on the split: 150 - 10 = 140.
TEST_F(ProgressTest, HorizontalDrawSplitsTheTrackAtTheKnob)
{
    UIProgress* bar = Make("Bar");
    bar->state = UI_STATE_NORMAL; // the bar has only a normal sprite of its own
    bar->SetValue(0.5f);
    bar->Draw();
    ASSERT_EQ(fakes.spriteDraws.size(), 4u);
    EXPECT_EQ(fakes.spriteDraws[0].sprite, "bar.tga");
    EXPECT_EQ(fakes.spriteDraws[0].mode, 0x1E010202u);
    const auto* filled = DrawOf("f.tga");
    ASSERT_NE(filled, nullptr);
    EXPECT_EQ(filled->mode, 0x1E010404u);
    EXPECT_EQ(filled->x, 60);
    EXPECT_EQ(filled->y, 105);
    EXPECT_EQ(filled->w, 90);
    EXPECT_EQ(filled->h, 10);
    EXPECT_EQ(filled->sx, 0);
    EXPECT_EQ(filled->sw, 90);
    const auto* empty = DrawOf("e.tga");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->x, 150);
    EXPECT_EQ(empty->w, 90);
    EXPECT_EQ(empty->sx, 90);
    EXPECT_EQ(empty->sw, 90);
    const auto* knob = DrawOf("k.tga");
    ASSERT_NE(knob, nullptr);
    EXPECT_EQ(knob->mode, 0x1E010404u);
    EXPECT_EQ(knob->x, 140);
    EXPECT_EQ(knob->y, 100);
    EXPECT_EQ(knob->w, 20);
}

TEST_F(ProgressTest, AtZeroNoFilledPartAndTheKnobAtTheTrackStart)
{
    UIProgress* bar = Make("Bar");
    bar->Draw();
    EXPECT_EQ(DrawOf("f.tga"), nullptr);
    ASSERT_NE(DrawOf("e.tga"), nullptr);
    EXPECT_EQ(DrawOf("e.tga")->x, 60);
    EXPECT_EQ(DrawOf("e.tga")->w, 180);
    ASSERT_NE(DrawOf("k.tga"), nullptr);
    EXPECT_EQ(DrawOf("k.tga")->x, 50); // centred on 60

    bar->SetHidden(true);
    fakes.spriteDraws.clear();
    bar->Draw();
    EXPECT_TRUE(fakes.spriteDraws.empty());
}

// Track length is 200 - 200 = 0, so a mouse position cannot be divided by it. The click is still
// taken, but the value stays, and Draw has to cope with the same length.
TEST_F(ProgressTest, ATrackOfLengthZeroKeepsTheValue)
{
    UIProgress* bar = Make("Flat"); // the knob is as wide as the parts
    int start = 0, length = 0;
    bar->Track(start, length);
    EXPECT_EQ(length, 0);
    bar->SetValue(0.3f);
    EXPECT_EQ(bar->OnKeyDown(plat::VK_LBUTTON, Lparam(100, 10)), 1);
    EXPECT_FLOAT_EQ(bar->GetValue(), 0.3f);
    bar->OnMouseMove(plat::VK_LBUTTON, Lparam(150, 10));
    EXPECT_FLOAT_EQ(bar->GetValue(), 0.3f);
    bar->Draw();
}

// There is no knob, so the track is the full 40 pixels from y = 20. At 0.25 the filled part is the
// lowest 10 rows, starting at 20 + 30 = 50, and it takes source rows from 30 on, so the picture
// stays in place as the value changes.
TEST_F(ProgressTest, VerticalBarFillsFromTheBottom)
{
    UIProgress* bar = Make("Tall");
    EXPECT_EQ(bar->ys, 40);
    EXPECT_EQ(bar->OnKeyDown(plat::VK_LBUTTON, Lparam(12, 30)), 1);
    EXPECT_FLOAT_EQ(bar->GetValue(), 0.75f); // 1 - (30 - 20) / 40
    bar->SetValue(0.25f);
    bar->Draw();
    const auto* empty = DrawOf("ve.tga");
    const auto* filled = DrawOf("vf.tga");
    ASSERT_NE(empty, nullptr);
    ASSERT_NE(filled, nullptr);
    EXPECT_EQ(empty->y, 20);
    EXPECT_EQ(empty->h, 30);
    EXPECT_EQ(empty->sy, 0);
    EXPECT_EQ(empty->sh, 30);
    EXPECT_EQ(filled->y, 50);
    EXPECT_EQ(filled->h, 10);
    EXPECT_EQ(filled->sy, 30);
    EXPECT_EQ(filled->sh, 10);
}

} // namespace
