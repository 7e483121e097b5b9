#include "game/Achievements.h"
#include "core/anim/AnimationManager.h"
#include "engine/ini/Ini.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "game/HintWnd.h"
#include "support/ImageFixtures.h"
#include "support/RenderHarness.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

using Game::cAchievements;

namespace {

// Records the medals the achievements hand to the panel.
class RecordingLinks : public Game::cAchievementLinks {
public:
    const int32_t* PlayerCounters() override { return counters; }
    void ShowAchievement(const Game::MedalIcon& medal, const char16_t* text, IntPoint start) override
    {
        shown.push_back({text ? text : u"", start, medal.earned != 0});
    }

    struct Shown {
        std::u16string text;
        IntPoint start;
        bool earned;
    };
    std::vector<Shown> shown;
    const int32_t* counters = nullptr;
};

// Every achievement has the thresholds 10, 50, 100 except achievement 5 (3, 4, 5); the titles and
// descriptions read as the halves of a sentence around the threshold.
class AchievementsTest : public ::testing::Test {
protected:
    AchievementsTest()
        : cwd_(dir_.Path())
    {
        std::filesystem::create_directories(dir_.Path() / "data" / "interface");
        std::string layout;
        std::string counters;
        std::string translation;
        for (int a = 0; a < Game::kAchievementCount; ++a) {
            const std::string n = std::to_string(a);
            layout += "[Icon" + n + "]\nanim=Icon" + n + "\ntype=#T" + n + "\nname=#D" + n + "\n";
            const bool small = a == 5;
            counters += "[ach" + n + "]\n0=" + (small ? "3" : "10") + "\n1=" + (small ? "4" : "50")
                + "\n2=" + (small ? "5" : "100") + "\n";
            translation += "#T" + n + "=Title " + n + " \n#D" + n + "=things\n";
        }
        layout
            += "[Book]\nrowsCount=3\ncolsCount=2\npadX=10\npadY=20\ndeltaX=200\ndeltaY=100\ndeltaMedal=50\n"
               "medalOffsetX=5\nmedalOffsetY=7\n";
        layout += "[HintFrame]\nx=30\ny=-40\nxs=100\nys=50\n[MedalKind]\ntype=text\nx=2\ny=3\nxs=90\nys=10\n"
                  "[MedalInfo]\ntype=text\nx=2\ny=20\nxs=90\nys=20\n";
        translation += "#MEDAL_BRONZE=Bronze\n#MEDAL_SILVER=Silver\n#MEDAL_GOLD=Gold\n";
        testing_support::WriteWholeFile(dir_.File("data/interface/achievements.ini"), layout);
        testing_support::WriteWholeFile(dir_.File("data/interface/ach_counters.ini"), counters);
        testing_support::WriteWholeFile(dir_.File("data/translation.ini"), translation);
        iniFreeCache();
        Game::SetAchievementLinks(&links);
        model.Load();
    }
    ~AchievementsTest() override
    {
        Game::SetAchievementLinks(nullptr);
        iniFreeCache();
    }

    testing_support::TempDir dir_;
    testing_support::ScopedCwd cwd_;
    RecordingLinks links;
    cAchievements model;
};

TEST_F(AchievementsTest, MedalLevelsAtAndAroundEachThreshold)
{
    const struct {
        int32_t value;
        int level;
    } cases[] = {{-1, 0}, {0, 0}, {9, 0}, {10, 1}, {11, 1}, {49, 1}, {50, 2}, {51, 2}, {99, 2}, {100, 3},
        {101, 3}, {1000000, 3}};
    for (const auto& c : cases) {
        EXPECT_EQ(model.MedalLevel(0, c.value), c.level) << c.value;
        EXPECT_EQ(model.MedalLevel(22, c.value), c.level) << c.value;
    }
    EXPECT_EQ(model.MedalLevel(5, 4), 2);
    // Outside the 23 achievements nothing is earned.
    EXPECT_EQ(model.MedalLevel(23, 1000), 0);
    EXPECT_EQ(model.MedalLevel(-1, 1000), 0);
}

TEST_F(AchievementsTest, ComputedLevelsComeFromThePlayersCounters)
{
    int32_t counters[Game::kAchievementCount] = {};
    counters[0] = 49;
    counters[1] = 50;
    counters[2] = 100;
    counters[5] = 4;
    model.ComputeMedalLevels(counters);
    EXPECT_EQ(model.Level(0), 1);
    EXPECT_EQ(model.Level(1), 2);
    EXPECT_EQ(model.Level(2), 3);
    EXPECT_EQ(model.Level(3), 0);
    EXPECT_EQ(model.Level(5), 2);
    model.ComputeMedalLevels(nullptr);
    EXPECT_EQ(model.Level(2), 0);

    // The level's loading takes the current player's counters through the links.
    links.counters = counters;
    Game::Achievements = &model;
    Game::BeginAchievementsLevel(1);
    Game::Achievements = nullptr;
    EXPECT_EQ(model.Level(1), 2);
}

TEST_F(AchievementsTest, AStepFromNineToTwelveShowsTheBronzeMedalOnce)
{
    model.ComputeMedalLevels(nullptr);
    model.AddProgress(12, 3, IntPoint{300, 200});
    model.AddProgress(13, 3, IntPoint{300, 200});
    ASSERT_EQ(links.shown.size(), 1u);
    EXPECT_EQ(links.shown[0].text, u"Title 3 10 things");
    EXPECT_EQ(links.shown[0].start, (IntPoint{300, 200}));
    EXPECT_TRUE(links.shown[0].earned);
    EXPECT_EQ(model.Level(3), 1);
}

TEST_F(AchievementsTest, AStepAcrossTwoThresholdsRaisesOneLevelAndShowsTheHigherMedal)
{
    model.ComputeMedalLevels(nullptr);
    // From 9 to 60: past bronze (10) and silver (50).
    EXPECT_TRUE(model.IsNextMedalReached(7, 60));
    model.AddProgress(60, 7, IntPoint{});
    EXPECT_EQ(model.Level(7), 1);
    ASSERT_EQ(links.shown.size(), 1u);
    EXPECT_EQ(links.shown[0].text, u"Title 7 50 things");
    // The next step still finds the silver threshold reached: the level catches up.
    EXPECT_TRUE(model.IsNextMedalReached(7, 61));
    model.AddProgress(61, 7, IntPoint{});
    EXPECT_EQ(model.Level(7), 2);
    ASSERT_EQ(links.shown.size(), 2u);
    EXPECT_EQ(links.shown[1].text, u"Title 7 50 things");
    EXPECT_FALSE(model.IsNextMedalReached(7, 62));
}

TEST_F(AchievementsTest, AGoldAchievementShowsNoFurtherMedals)
{
    int32_t counters[Game::kAchievementCount] = {};
    counters[4] = 100;
    model.ComputeMedalLevels(counters);
    EXPECT_FALSE(model.IsNextMedalReached(4, 100000));
    model.AddProgress(100000, 4, IntPoint{});
    EXPECT_TRUE(links.shown.empty());
    EXPECT_EQ(model.Level(4), 3);
    // No achievement 23.
    EXPECT_FALSE(model.IsNextMedalReached(23, 100000));
}

TEST_F(AchievementsTest, TheModelsCounterStepReachesTheModelThroughTheGameWideCall)
{
    int32_t counters[Game::kAchievementCount] = {};
    counters[2] = 15;
    Game::Achievements = &model;
    Game::AddAchievementProgress(counters, 2, IntPoint{40, 50});
    Game::AddAchievementProgress(counters, 23, IntPoint{40, 50});
    Game::AddAchievementProgress(nullptr, 2, IntPoint{40, 50});
    Game::Achievements = nullptr;
    ASSERT_EQ(links.shown.size(), 1u);
    EXPECT_EQ(links.shown[0].text, u"Title 2 10 things");
}

TEST_F(AchievementsTest, BookPagesFillColumnByColumn)
{
    // 2 columns of 3 rows: page 0 holds 0..5, column 1 starting with 3.
    EXPECT_EQ(model.CellAchievement(0, 0, 0), 0);
    EXPECT_EQ(model.CellAchievement(0, 0, 2), 2);
    EXPECT_EQ(model.CellAchievement(0, 1, 0), 3);
    EXPECT_EQ(model.CellAchievement(1, 0, 0), 6);
    // Page 3 shows 18 to 22 and one empty cell.
    std::vector<int> page3;
    for (int c = 0; c < 2; ++c) {
        for (int r = 0; r < 3; ++r) {
            page3.push_back(model.CellAchievement(3, c, r));
        }
    }
    EXPECT_EQ(page3, (std::vector<int>{18, 19, 20, 21, 22, -1}));
    // Medal points: x = padX + medalOffsetX + c * deltaX (+ deltaMedal per medal), y likewise.
    EXPECT_EQ(model.MedalPoint(0, 0, 0), (IntPoint{15, 27}));
    EXPECT_EQ(model.MedalPoint(1, 2, 2), (IntPoint{10 + 5 + 200 + 100, 20 + 7 + 200}));
}

TEST_F(AchievementsTest, TheHintStartsHiddenAndFarFromItsBase)
{
    const Game::cHintWnd* hint = model.Hint();
    ASSERT_NE(hint, nullptr);
    EXPECT_TRUE(hint->IsHidden());
    EXPECT_EQ(hint->baseX, 30);
    EXPECT_EQ(hint->baseY, -40);
    EXPECT_EQ(hint->x, 1030);
    EXPECT_EQ(hint->y, 960);
    EXPECT_EQ(hint->color.alpha, 0);
    EXPECT_EQ(model.HoveredMedal(), -1);
}

TEST_F(AchievementsTest, TheHintFadesInTwentyAStep)
{
    Game::cHintWnd hint;
    hint.Load(cAchievements::kLayout, "HintFrame");
    const int expected[] = {20, 40, 60};
    for (int alpha : expected) {
        hint.Update(25);
        EXPECT_EQ(hint.alpha, alpha);
        EXPECT_EQ(hint.color.alpha, alpha);
    }
    for (int i = 0; i < 20; ++i) {
        hint.Update(25);
    }
    EXPECT_EQ(hint.alpha, 255);
    // Its children came with it, moved by its position.
    ASSERT_NE(hint.FindChild("MedalInfo"), nullptr);
    EXPECT_EQ(hint.FindChild("MedalInfo")->x, 32);
    EXPECT_EQ(hint.FindChild("MedalInfo")->color.alpha, 255);
}

// The book's medals as sprites over the recording renderer: 40 x 40 medals (a hit radius of 20)
// and 10 x 10 icons; achievement 0 holds 50, its bronze and silver earned.
class AchievementsBookTest : public AchievementsTest {
protected:
    AchievementsBookTest()
    {
        grSetSpriteMessageBox([](const char*, const char*) {});
        testing_support::WriteWholeFile(dir_.File("data/interface/medal.tga"),
            testing_support::AsString(testing_support::PatternTga(40, 40, 32, &Opaque)));
        testing_support::WriteWholeFile(dir_.File("data/interface/icon.tga"),
            testing_support::AsString(testing_support::PatternTga(10, 10, 32, &Opaque)));
        std::string xml = "<Animations>\n";
        for (const char* medal : {"Medal_Bronze", "Medal_Silver", "Medal_Gold"}) {
            xml += std::string("<Animation id=\"") + medal
                + "\" group=\"book\" path=\"data/interface/medal.tga\" frames=\"1\" period=\"100\" "
                  "isLoop=\"1\"/>\n";
        }
        for (int a = 0; a < Game::kAchievementCount; ++a) {
            xml += "<Animation id=\"Icon" + std::to_string(a)
                + "\" group=\"book\" path=\"data/interface/icon.tga\" frames=\"1\" period=\"100\" "
                  "isLoop=\"1\"/>\n";
        }
        Core::AnimationManager().LoadFromText((xml + "</Animations>").c_str());
        Core::AnimationManager().LoadGroup("book");
        model.Load();
        counters_[0] = 50;
        model.BuildBookMedals(counters_);
        grBeginScene();
    }
    ~AchievementsBookTest() override
    {
        grEndScene();
        Core::AnimationManager().LoadFromText("<Animations></Animations>");
        grSetSpriteMessageBox(nullptr);
    }
    static uint32_t Opaque(int, int) { return 0xFF808080u; }
    void HoverAt(IntPoint point)
    {
        model.SetMousePosition(point);
        model.UpdateBookPage(0, 25);
    }
    std::u16string HintText(const char* child) const { return model.Hint()->FindChild(child)->text; }
    // The quads a page draw makes: (left, top, width, alpha) of each.
    struct Quad {
        int x, y, w, alpha;
        bool operator==(const Quad&) const = default;
    };
    std::vector<Quad> DrawPage()
    {
        const size_t mark = harness_.log->calls.size();
        model.DrawBookPage(0);
        std::vector<Quad> quads;
        for (size_t i = mark; i < harness_.log->calls.size(); ++i) {
            const gfx::RecordedCall& call = harness_.log->calls[i];
            if (call.kind == gfx::RecordedCall::DrawPrimitive && call.vertices.size() == 4) {
                const auto& v = call.vertices;
                quads.push_back({static_cast<int>(std::lround(v[0].x + 0.5f)),
                    static_cast<int>(std::lround(v[0].y + 0.5f)),
                    static_cast<int>(std::lround(v[2].x - v[0].x)), static_cast<int>(v[0].diffuse >> 24)});
            }
        }
        return quads;
    }

    testing_support::RenderHarness harness_;
    int32_t counters_[Game::kAchievementCount] = {};
};

TEST_F(AchievementsBookTest, HoveringAnEarnedMedalRaisesItAndNamesItInTheHint)
{
    // Achievement 0's silver medal stands at (65, 27); 20 pixels off is still on it.
    HoverAt(IntPoint{65 + 12, 27 + 16});
    EXPECT_EQ(model.HoveredMedal(), 1);
    const Game::cHintWnd* hint = model.Hint();
    EXPECT_FALSE(hint->IsHidden());
    EXPECT_EQ(HintText("MedalKind"), u"Silver");
    EXPECT_EQ(HintText("MedalInfo"), u"Title 0 50 things");
    EXPECT_EQ(hint->x, 30 + 65);
    EXPECT_EQ(hint->y, -40 + 27);
    EXPECT_EQ(hint->alpha, 20);
    // Held there, the hint goes on fading in.
    HoverAt(IntPoint{65, 27});
    EXPECT_EQ(model.HoveredMedal(), 1);
    EXPECT_EQ(hint->alpha, 40);

    const std::vector<Quad> quads = DrawPage();
    // Six cells of three medals, each a medal and its icon.
    ASSERT_GE(quads.size(), 36u);
    // Cell 0: bronze, then gold (not earned: faint), then the raised silver last, over both.
    const int size = static_cast<int>(std::lround(40 * 1.1f));
    const std::vector<Quad> cell0(quads.begin(), quads.begin() + 6);
    // The bronze at (15, 27) spans -5..35, cut at the screen's left edge.
    EXPECT_EQ(cell0[0], (Quad{0, 27 - 20, 35, 255}));
    EXPECT_EQ(cell0[2], (Quad{115 - 20, 27 - 20, 40, 50}));
    EXPECT_EQ(cell0[4].w, size);
    EXPECT_EQ(cell0[4].alpha, 255);
    EXPECT_EQ(cell0[4].x, 65 - size / 2);
    // An unearned cell (achievement 1, one row down) draws all three faint.
    EXPECT_EQ(quads[6].alpha, 50);
    EXPECT_EQ(quads[8].alpha, 50);
    EXPECT_EQ(quads[10].alpha, 50);
    EXPECT_EQ(quads[6].y, 127 - 20);
}

TEST_F(AchievementsBookTest, AnUnearnedMedalShowsItsHintButStaysSmallAndFaintAndLeavingHidesTheHint)
{
    HoverAt(IntPoint{115, 27});
    EXPECT_EQ(model.HoveredMedal(), 2);
    EXPECT_EQ(HintText("MedalKind"), u"Gold");
    EXPECT_EQ(HintText("MedalInfo"), u"Title 0 100 things");
    const std::vector<Quad> quads = DrawPage();
    ASSERT_GE(quads.size(), 6u);
    // Drawn in its place among the others, at its normal size.
    EXPECT_EQ(quads[4], (Quad{115 - 20, 27 - 20, 40, 50}));

    // From one medal straight to the next: the hint follows.
    HoverAt(IntPoint{15, 27});
    EXPECT_EQ(model.HoveredMedal(), 0);
    EXPECT_EQ(HintText("MedalKind"), u"Bronze");
    EXPECT_EQ(model.Hint()->x, 30 + 15);

    // Between the medals (25 pixels from both) nothing is hovered.
    HoverAt(IntPoint{40, 27});
    EXPECT_EQ(model.HoveredMedal(), -1);
    EXPECT_TRUE(model.Hint()->IsHidden());
    EXPECT_EQ(model.Hint()->x, 30);
    EXPECT_EQ(model.Hint()->y, -40);
    EXPECT_EQ(model.Hint()->alpha, 0);
    // The bronze is back to its size and its place in the order (cut at the left edge).
    const std::vector<Quad> after = DrawPage();
    ASSERT_GE(after.size(), 6u);
    EXPECT_EQ(after[0], (Quad{0, 27 - 20, 35, 255}));
}

} // namespace
