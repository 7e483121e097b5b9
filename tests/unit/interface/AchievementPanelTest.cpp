#include "../engine/WidgetTestSupport.h"

#include "engine/debug/ErrorLog.h"
#include "interface/AchievementInterface.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using Interface::UIAchievementInterface;
using Interface::UIAchPad;

namespace {

// Pads of width 200 waiting beyond the right edge, the medal 30 and 40 pixels into the pad.
std::string PanelIni(int padsCount)
{
    std::string ini = "[Main]\nx=0\ny=0\npadsCount=" + std::to_string(padsCount) + "\n"
        + "[Pad]\nx=0\ny=0\nxs=200\nys=80\nmedalX=30\nmedalY=40\ntype=sprite\nignore=pad.png\n"
          "[Message]\ntype=text\nx=60\ny=10\nxs=130\nys=60\n";
    for (int i = 0; i < 40; ++i) {
        ini += "[Pad" + std::to_string(i) + "]\nx=1030\ny=" + std::to_string(100 + 90 * i) + "\n";
    }
    return ini;
}

class AchievementPanelTest : public ::testing::Test {
protected:
    void Build(int padsCount)
    {
        panel.reset();
        layout_.reset();
        layout_ = std::make_unique<widget_test::Layout>(PanelIni(padsCount), "ach.ini");
        fakes.AddSprite("pad.png", 200, 80);
        panel = std::make_unique<UIAchievementInterface>();
        panel->Load("ach.ini", "Main");
    }
    void Steps(int n)
    {
        for (int i = 0; i < n; ++i) {
            panel->Update(25);
        }
    }

    testing_support::UiFakes fakes;
    std::unique_ptr<widget_test::Layout> layout_;
    std::unique_ptr<UIAchievementInterface> panel;
    Game::MedalIcon medal;
};

TEST_F(AchievementPanelTest, PadsWaitAtTheirOwnPositions)
{
    Build(3);
    ASSERT_EQ(panel->PadCount(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(panel->Pad(i).x, 1030);
        EXPECT_EQ(panel->Pad(i).y, 100 + 90 * i);
        EXPECT_EQ(panel->Pad(i).state, UIAchPad::kIdle);
        // Its children moved with it.
        ASSERT_NE(panel->Pad(i).FindChild("Message"), nullptr);
        EXPECT_EQ(panel->Pad(i).FindChild("Message")->x, 1090);
    }
}

TEST_F(AchievementPanelTest, ThePadCountIsCappedAtThirtyTwo)
{
    const struct {
        int count;
        int pads;
    } cases[] = {{-3, 0}, {0, 0}, {32, 32}, {33, 32}, {40, 32}};
    for (const auto& c : cases) {
        Build(c.count);
        EXPECT_EQ(panel->PadCount(), c.pads) << c.count;
    }
}

TEST_F(AchievementPanelTest, APadSlidesInStaysAndSlidesOutOnTime)
{
    Build(1);
    panel->ShowAchievement(medal, u"Carry 10 wood", IntPoint{400, 300});
    UIAchPad& pad = panel->Pad(0);
    EXPECT_EQ(pad.state, UIAchPad::kSlidingIn);
    EXPECT_EQ(pad.FindChild("Message")->text, std::u16string(u"Carry 10 wood"));

    // x = 1024 - trunc(211 * p) after each 25 ms step while the timer runs.
    const struct {
        int steps; // since Start
        int x;
        int state;
    } timeline[] = {
        {1, 1024 - 5, UIAchPad::kSlidingIn}, // 211 * 0.025 = 5.275
        {20, 1024 - 105, UIAchPad::kSlidingIn}, // 211 * 0.5 = 105.5
        {39, 819, UIAchPad::kSlidingIn}, // 211 * 0.975 = 205.725
        {40, 819, UIAchPad::kShown}, // the step that ends the timer does not move it
        {239, 819, UIAchPad::kShown},
        {240, 819, UIAchPad::kSlidingOut},
        {241, 1024 - 205, UIAchPad::kSlidingOut}, // 211 * (1 - 0.025)
        {279, 1024 - 5, UIAchPad::kSlidingOut},
        {280, 1024, UIAchPad::kFinished}, // seven seconds after Start
        {281, 1024, UIAchPad::kIdle},
    };
    int done = 0;
    for (const auto& t : timeline) {
        Steps(t.steps - done);
        done = t.steps;
        EXPECT_EQ(pad.x, t.x) << t.steps;
        EXPECT_EQ(pad.state, t.state) << t.steps;
    }
    EXPECT_EQ(pad.FindChild("Message")->x, 1024 + 60);
    // Idle again, it takes the next medal.
    panel->ShowAchievement(medal, nullptr, IntPoint{});
    EXPECT_EQ(pad.state, UIAchPad::kSlidingIn);
    EXPECT_EQ(pad.FindChild("Message")->text, std::u16string(u"Carry 10 wood"));
}

TEST_F(AchievementPanelTest, HalfwayTheMedalIsOnItsCurveIntoThePad)
{
    Build(1);
    panel->ShowAchievement(medal, nullptr, IntPoint{400, 300});
    UIAchPad& pad = panel->Pad(0);
    Steps(20);
    // p = 0.5 from (400, 300) over (0, 0) to the medal's place in the pad (919 + 30, 100 + 40).
    ASSERT_EQ(pad.x, 919);
    const float endX = 949.0f, endY = 140.0f;
    EXPECT_EQ(pad.medalPoint.x, static_cast<int>(std::lrint(0.25f * 400.0f + 0.25f * endX)));
    EXPECT_EQ(pad.medalPoint.y, static_cast<int>(std::lrint(0.25f * 300.0f + 0.25f * endY)));
    EXPECT_FLOAT_EQ(pad.timer.GetProgress(), 0.5f);
    // Once in, it sits at its place relative to the pad.
    Steps(20);
    EXPECT_EQ(pad.medalPoint, (IntPoint{30, 40}));
}

TEST_F(AchievementPanelTest, AMedalFindingEveryPadBusyIsNotShown)
{
    Build(2);
    panel->ShowAchievement(medal, u"first", IntPoint{});
    Steps(10);
    panel->ShowAchievement(medal, u"second", IntPoint{});
    Steps(10);
    panel->ShowAchievement(medal, u"third", IntPoint{});
    EXPECT_EQ(panel->Pad(0).state, UIAchPad::kSlidingIn);
    EXPECT_EQ(panel->Pad(1).state, UIAchPad::kSlidingIn);
    EXPECT_EQ(panel->Pad(0).FindChild("Message")->text, std::u16string(u"first"));
    EXPECT_EQ(panel->Pad(1).FindChild("Message")->text, std::u16string(u"second"));
    // A busy pad ignores Start.
    const int x = panel->Pad(0).x;
    panel->Pad(0).Start();
    EXPECT_EQ(panel->Pad(0).x, x);
    EXPECT_EQ(panel->Pad(0).timer.value, 500);
}

} // namespace
