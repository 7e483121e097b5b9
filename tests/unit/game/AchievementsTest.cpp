#include "game/Achievements.h"
#include "engine/ini/Ini.h"
#include "game/HintWnd.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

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

} // namespace
