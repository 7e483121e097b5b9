#include "../engine/WidgetTestSupport.h"

#include "core/util/DrawRandom.h"
#include "core/util/Random.h"
#include "effects/ParticleEffects.h"
#include "effects/SimpleEffect.h"
#include "effects/SpreadEffect.h"
#include "engine/debug/ErrorLog.h"
#include "interface/AchievementInterface.h"
#include "unit/effects/EffectsTestSupport.h"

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

// The game's effects in place: each pad owns a copy of "medalFly" (a 40 x 30 box over a steady
// emitter), fired where the medal starts and following it into the pad.
class MedalTrailTest : public AchievementPanelTest {
protected:
    MedalTrailTest() { FxManager::SetEffects(&effects); }
    ~MedalTrailTest() override
    {
        panel.reset();
        FxManager::Effects().DestroyEffects();
        FxManager::SetEffects(nullptr);
        RandomSeed = 0;
        DrawRandomSeed = 0;
    }
    void BuildWithTrail(int padsCount)
    {
        Build(padsCount);
        layout_->Write("data/fx/trail.psi", effects_test::InfoBytes::Steady(25, -1).bytes);
        layout_->Write("data/fx/effects.ini", "[medalFly]\npath=data/fx/trail.psi\nspreadX=40\nspreadY=30\n");
        FxManager::Effects().CreateEffects();
        // The pads copy the trail when they load.
        panel->Load("ach.ini", "Main");
    }

    FxManager::cParticleEffects effects;
};

TEST_F(MedalTrailTest, EachPadOwnsATrailThatFollowsTheMedalWithoutTouchingTheGamesGenerator)
{
    BuildWithTrail(2);
    FxManager::cSimpleEffect* first = panel->Pad(0).effect.Effect();
    FxManager::cSimpleEffect* second = panel->Pad(1).effect.Effect();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    auto* spread = dynamic_cast<FxManager::cSpreadEffect*>(first);
    ASSERT_NE(spread, nullptr);
    EXPECT_TRUE(spread->UsesDrawGenerator());
    EXPECT_TRUE(first->Emitter()->IsStopped());

    panel->ShowAchievement(medal, nullptr, IntPoint{400, 300});
    EXPECT_FALSE(first->Emitter()->IsStopped());
    EXPECT_TRUE(second->Emitter()->IsStopped());

    // The panel updates while the model is paused too: its trails must leave the game's numbers be.
    RandomSeed = 1234;
    Steps(20);
    EXPECT_EQ(RandomSeed, 1234);
    UIAchPad& pad = panel->Pad(0);
    // The emitter jumps within the box right of and below the medal.
    const float ex = first->Emitter()->x;
    const float ey = first->Emitter()->y;
    EXPECT_GE(ex, static_cast<float>(pad.medalPoint.x));
    EXPECT_LT(ex, static_cast<float>(pad.medalPoint.x) + 40.0f);
    EXPECT_GE(ey, static_cast<float>(pad.medalPoint.y));
    EXPECT_LT(ey, static_cast<float>(pad.medalPoint.y) + 30.0f);
    // 25 a second over half a second.
    EXPECT_GE(first->Emitter()->liveCount, 12);
}

TEST_F(AchievementPanelTest, WithoutTheEffectsAPadHasNoTrailAndStillSlidesIn)
{
    Build(1);
    EXPECT_EQ(panel->Pad(0).effect.Effect(), nullptr);
    panel->ShowAchievement(medal, nullptr, IntPoint{400, 300});
    Steps(40);
    EXPECT_EQ(panel->Pad(0).state, UIAchPad::kShown);
}

} // namespace
