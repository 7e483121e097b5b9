/*
 * Drives the level statistics window through its stages with fake sprites and an in-memory ini
 * layout, and checks what appears at each one. The fixture loads one window, Show hands it a
 * record, and Update in 25 ms steps takes it from the fade-in through six score counts to the
 * finished state, with a seal before that for a won level. StepsToLeave measures the progress in
 * updates, so timing is tested without a clock. A key press or the OK button cuts the sequence
 * short. The last two tests set the seal going directly.
 */
#include "../engine/WidgetTestSupport.h"

#include "core/util/DrawRandom.h"
#include "core/util/Random.h"
#include "game/LevelStatistics.h"
#include "gamedata/ResourceNames.h"
#include "interface/StatisticsWnd.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using Interface::StatisticsSeal;
using Interface::UILevelStatistics;
using widget_test::CommandSink;

namespace {

// Every child a text (the stars, kinds and plates sprites), the box a row from the left.
std::string StatisticsIni()
{
    // The tests expect these numbers: the seal flies from startX, startY at (100, -50) to x, y at
    // (600, 500).
    std::string ini = "[Main]\nx=0\ny=0\nxs=1024\nys=768\n"
                      "[GoldSeal]\nignore=gold.png\n[SilverSeal]\nignore=silver.png\n"
                      "[Seal]\nstartX=100\nstartY=-50\nx=600\ny=500\n"
                      "[GoldSealStar]\ntype=sprite\nx=550\ny=450\nignore=star.png\n"
                      "[SilverSealStar]\ntype=sprite\nx=550\ny=450\nignore=star.png\n"
                      "[ResourcesBox]\ntype=box\nlayout=1\nx=300\ny=300\nxs=400\nys=40\nstep=10\n";
    // Stone is at index 3 of this list, the same index Record sets in kindsShown. The sprites
    // start at 0, 0, so a kind found elsewhere was placed by the box.
    for (const char* kind : {"Worker", "Water", "Wood", "Stone", "Grain", "Cotton", "CowMilk", "Honey",
             "MagicCrystals", "Herbs", "Clothes", "Fur"}) {
        ini += std::string("[") + kind + "]\ntype=sprite\nx=0\ny=0\nignore=kind.png\n";
    }
    for (const char* name :
        {"ResourcesScoreNum", "MileageScore", "MileageScoreNum", "TasksScore", "TasksScoreNum", "TimeScore",
            "TimeScoreNum", "LevelScore", "LevelScoreNum", "TotalScore", "TotalScoreNum", "Level", "LevelNum",
            "Level2", "LevelNum2", "Completed", "PlayerName", "PlayerNamePad", "Title", "NamePad", "Back"}) {
        ini += std::string("[") + name + "]\ntype=text\nx=10\ny=10\nxs=100\nys=20\nname=old\n";
    }
    ini += "[StatisticsOK]\ntype=sprite\nstage=1\nx=400\ny=700\nxs=100\nys=40\nnormal=ok.png\n";
    return ini;
}

// Every score has a different value, so a number written into the wrong child shows up.
Game::LevelStatistics Record(bool won, bool perfect)
{
    Game::LevelStatistics s;
    s.won = won ? 1 : 0;
    s.perfect = perfect ? 1 : 0;
    s.tasksScore = 1000;
    s.resourcesScore = 40;
    s.walkScore = 100;
    s.timeScore = 400;
    s.levelScore = 2000;
    s.previousTotal = 5000;
    s.newTotal = 7540;
    s.kindsShown[3] = 1; // Stone, besides Water and Wood
    return s;
}

class StatisticsWindowTest : public ::testing::Test {
protected:
    // Sprites, layout and resource names are in place before Load runs. The window becomes a child
    // of the sink, where the commands it lets through arrive, and the fixture does not delete it
    // itself. It begins hidden and Show brings it up.
    StatisticsWindowTest()
        : layout_(StatisticsIni(), "statistics.ini")
    {
        fakes.AddSprite("gold.png", 100, 80);
        fakes.AddSprite("silver.png", 90, 70);
        fakes.AddSprite("star.png", 20, 20);
        fakes.AddSprite("kind.png", 30, 30);
        fakes.AddSprite("ok.png", 100, 40);
        Game::ResourceNames::Create();
        window = new UILevelStatistics();
        sink.AddChild(window);
        window->Load("statistics.ini", "Main");
        window->SetHidden(true);
    }
    // This body runs before the members are destroyed: the resource names go first, then the sink,
    // the layout and the fakes, in reverse order of declaration.
    ~StatisticsWindowTest() override { Game::ResourceNames::Destroy(); }

    void Steps(int n)
    {
        for (int i = 0; i < n; ++i) {
            window->Update(25);
        }
    }
    // Updates until the stage changes; how many it took.
    int StepsToLeave(int stage)
    {
        // The result is 0 when the window is not in the given stage, so callers can walk through
        // stages a record skips. The bound of 1000 keeps a stage that does not change from hanging
        // the test run.
        int n = 0;
        while (window->stage == stage && n < 1000) {
            window->Update(25);
            ++n;
        }
        return n;
    }
    std::u16string Text(const char* child) const { return window->FindChild(child)->text; }
    bool Shown(const char* child) const { return !window->FindChild(child)->IsHidden(); }
    void Show(const Game::LevelStatistics& record) { window->Show(record, 4, u"Ann"); }
    int Ok() { return window->OnCommand(window->FindChild("StatisticsOK")); }

    testing_support::UiFakes fakes;
    widget_test::Layout layout_;
    CommandSink sink;
    UILevelStatistics* window = nullptr;
};

TEST_F(StatisticsWindowTest, AWonPerfectLevelCountsEveryFigureAndEndsWithTheGoldSeal)
{
    Show(Record(true, true));
    EXPECT_EQ(window->GetName(), std::string("Statistics"));
    EXPECT_EQ(Text("LevelNum"), u"4");
    EXPECT_EQ(Text("PlayerName"), u"Ann");
    // A won level uses Level, LevelNum and Completed; Level2 and LevelNum2 belong to a lost one.
    // The scores stay hidden until the fade-in ends.
    EXPECT_TRUE(Shown("Level") && Shown("LevelNum") && Shown("Completed") && Shown("Back"));
    EXPECT_FALSE(Shown("Level2") || Shown("LevelNum2") || Shown("TasksScore"));

    // A second of fading in.
    EXPECT_EQ(StepsToLeave(UILevelStatistics::kFadingIn), 40);
    EXPECT_EQ(window->FindChild("Back")->color.alpha, 255);
    EXPECT_TRUE(Shown("TasksScore") && Shown("TasksScoreNum"));

    // Stage by stage: the updates each figure takes, its final text, what the next stage showed.
    const struct {
        int stage;
        int updates;
        const char* number;
        const char16_t* text;
        const char* next;
    } stages[] = {
        {UILevelStatistics::kTasks, 40, "TasksScoreNum", u"1000", "ResourcesScoreNum"},
        {UILevelStatistics::kResources, 40, "ResourcesScoreNum", u"40", "MileageScore"},
        {UILevelStatistics::kMileage, 40, "MileageScoreNum", u"100", "TimeScore"},
        {UILevelStatistics::kTime, 40, "TimeScoreNum", u"400", "LevelScore"},
        {UILevelStatistics::kLevelScore, 40, "LevelScoreNum", u"2000", "TotalScore"},
        {UILevelStatistics::kTotal, 40, "TotalScoreNum", u"7540", "NamePad"},
    };
    for (const auto& s : stages) {
        ASSERT_EQ(window->stage, s.stage);
        // One update by hand exposes the first step of the count: 1000 in 40 parts is 25. That
        // update is the + 1 added when the stage's length is compared.
        window->Update(25);
        if (s.stage == UILevelStatistics::kTasks) {
            EXPECT_EQ(Text("TasksScoreNum"), u"25");
        }
        // The total grows by 2540 over 40 updates, 63.5 at a time, so 5063.5 is shown as 5063.
        if (s.stage == UILevelStatistics::kTotal) {
            // The total counts on from the total before this level.
            EXPECT_EQ(Text("TotalScoreNum"), u"5063");
        }
        EXPECT_EQ(StepsToLeave(s.stage) + 1, s.updates) << s.stage;
        EXPECT_EQ(Text(s.number), s.text);
        EXPECT_TRUE(Shown(s.next)) << s.next;
    }
    // The gathered kinds came with the resources: Water, Wood and Stone, never the workers.
    EXPECT_TRUE(Shown("Water") && Shown("Wood") && Shown("Stone"));
    EXPECT_FALSE(Shown("Worker") || Shown("Grain"));

    // The update that ended the total stage has already set the gold seal flying, while its star
    // waits until the seal is done.
    ASSERT_EQ(window->stage, UILevelStatistics::kSeal);
    EXPECT_EQ(window->seal.index, StatisticsSeal::kGold);
    EXPECT_EQ(window->seal.state, StatisticsSeal::kFlying);
    EXPECT_FALSE(Shown("GoldSealStar"));
    // 500 ms of flight, 200 ms of shaking.
    EXPECT_EQ(StepsToLeave(UILevelStatistics::kSeal), 20 + 8);
    EXPECT_EQ(window->seal.state, StatisticsSeal::kDone);
    EXPECT_TRUE(Shown("GoldSealStar"));
    EXPECT_FALSE(Shown("SilverSealStar"));
    EXPECT_NEAR(window->seal.moveX.current, 600.0f, 1e-3);
    EXPECT_NEAR(window->seal.moveY.current, 500.0f, 1e-3);
    EXPECT_NEAR(window->seal.scale.current, 1.0f, 1e-4);
}

TEST_F(StatisticsWindowTest, TheSealFollowsTheResult)
{
    const struct {
        bool won, perfect;
        int sealState;
        bool gold, silver;
    } cases[] = {
        {true, true, StatisticsSeal::kDone, true, false},
        {true, false, StatisticsSeal::kDone, false, true},
        {false, false, StatisticsSeal::kNone, false, false},
        {false, true, StatisticsSeal::kNone, false, false},
    };
    // One window serves all four cases, so Show also has to put back what the case before left
    // behind: the stage, the texts on view and the stars.
    for (const auto& c : cases) {
        Show(Record(c.won, c.perfect));
        StepsToLeave(UILevelStatistics::kFadingIn);
        // A lost level goes from the total straight to kFinished. StepsToLeave(kSeal) then returns
        // 0 without an update, so won and lost records share the loop.
        for (int stage = UILevelStatistics::kTasks; stage <= UILevelStatistics::kSeal; ++stage) {
            StepsToLeave(stage);
        }
        EXPECT_EQ(window->stage, UILevelStatistics::kFinished);
        EXPECT_EQ(window->seal.state, c.sealState) << c.won << c.perfect;
        if (c.won) {
            EXPECT_EQ(window->seal.index, c.perfect ? StatisticsSeal::kGold : StatisticsSeal::kSilver);
        }
        EXPECT_EQ(Shown("GoldSealStar"), c.gold);
        EXPECT_EQ(Shown("SilverSealStar"), c.silver);
        EXPECT_EQ(Shown("Level2") && Shown("LevelNum2"), !c.won);
        EXPECT_EQ(Shown("Completed"), c.won);
        EXPECT_EQ(Text("TotalScoreNum"), u"7540");
    }
}

TEST_F(StatisticsWindowTest, FinishingAtOnceFromEachStageShowsEverythingAndTheSealInPlace)
{
    // The stages are walked by number, so the enum values must stay consecutive and in playing
    // order. Each round plays up to one stage and cuts the sequence short there.
    for (int from = UILevelStatistics::kFadingIn; from <= UILevelStatistics::kFinished; ++from) {
        Show(Record(true, false));
        for (int stage = UILevelStatistics::kFadingIn; stage < from; ++stage) {
            StepsToLeave(stage);
        }
        ASSERT_EQ(window->stage, from);
        const int sealBefore = window->seal.state;
        window->OnKeyDown(1, widget_test::Lparam(5, 5));
        if (from == UILevelStatistics::kFadingIn) {
            // Nothing while the window fades in.
            EXPECT_EQ(window->stage, UILevelStatistics::kFadingIn);
            EXPECT_FALSE(Shown("TotalScoreNum"));
            continue;
        }
        if (from == UILevelStatistics::kFinished) {
            EXPECT_EQ(window->seal.state, sealBefore);
            continue;
        }
        EXPECT_EQ(window->stage, UILevelStatistics::kFinished) << from;
        // However far the counts had come, the key must write the final texts, show the numbers
        // and make them opaque. Cut short in kTasks, five of the six counts have not even begun.
        for (const char* number : {"TasksScoreNum", "ResourcesScoreNum", "MileageScoreNum", "TimeScoreNum",
                 "LevelScoreNum", "TotalScoreNum"}) {
            EXPECT_TRUE(Shown(number)) << from << number;
            EXPECT_EQ(window->FindChild(number)->color.alpha, 255) << from << number;
        }
        EXPECT_EQ(Text("TasksScoreNum"), u"1000");
        EXPECT_EQ(Text("ResourcesScoreNum"), u"40");
        EXPECT_EQ(Text("MileageScoreNum"), u"100");
        EXPECT_EQ(Text("TimeScoreNum"), u"400") << from;
        EXPECT_EQ(Text("LevelScoreNum"), u"2000");
        EXPECT_EQ(Text("TotalScoreNum"), u"7540");
        EXPECT_TRUE(Shown("TasksScore") && Shown("MileageScore") && Shown("TimeScore") && Shown("LevelScore")
            && Shown("TotalScore"));
        EXPECT_TRUE(Shown("NamePad") && Shown("SilverSealStar"));
        EXPECT_EQ(window->seal.state, StatisticsSeal::kDone);
        EXPECT_NEAR(window->seal.moveY.current, 500.0f, 1e-3);
        EXPECT_NEAR(window->seal.scale.current, 1.0f, 1e-4);
        // The gathered kinds are laid out in a row from the box's left edge, Water first.
        EXPECT_TRUE(Shown("Water") && Shown("Wood") && Shown("Stone"));
        // Each kind before a sprite takes 30 of width and 10 of step, which gives 300, 340 and
        // 380.
        EXPECT_EQ(window->FindChild("Water")->x, 300) << from;
        EXPECT_EQ(window->FindChild("Wood")->x, 340) << from;
        EXPECT_EQ(window->FindChild("Stone")->x, 380) << from;
    }
}

TEST_F(StatisticsWindowTest, AScoreOfMinusOneKeepsItsTextWhenFinishing)
{
    Game::LevelStatistics record = Record(true, true);
    // With -1 the skip must leave the text alone, so the layout's "old" remains. The key is
    // pressed in kTasks, before the mileage stage could write anything.
    record.walkScore = -1;
    Show(record);
    StepsToLeave(UILevelStatistics::kFadingIn);
    window->OnKeyDown(1, 0);
    EXPECT_EQ(Text("MileageScoreNum"), u"old");
    EXPECT_EQ(Text("TasksScoreNum"), u"1000");
}

TEST_F(StatisticsWindowTest, ATimeScoreOfZeroPassesItsStageInOneUpdateOrStaysHiddenWhenFinished)
{
    Game::LevelStatistics record = Record(true, false);
    record.timeScore = 0;
    Show(record);
    for (int stage = UILevelStatistics::kFadingIn; stage < UILevelStatistics::kTime; ++stage) {
        StepsToLeave(stage);
    }
    // With nothing to count one update is enough, yet the label and a 0 still appear when the
    // stage is played through.
    EXPECT_EQ(StepsToLeave(UILevelStatistics::kTime), 1);
    EXPECT_TRUE(Shown("TimeScore"));
    EXPECT_EQ(Text("TimeScoreNum"), u"0");

    // This time the window is cut short in kResources, before the time stage. A zero score then
    // stays hidden, so the outcome depends on whether its stage was played.
    Show(record);
    StepsToLeave(UILevelStatistics::kFadingIn);
    StepsToLeave(UILevelStatistics::kTasks);
    window->OnKeyDown(1, 0);
    EXPECT_EQ(window->stage, UILevelStatistics::kFinished);
    EXPECT_FALSE(Shown("TimeScore"));
    EXPECT_FALSE(Shown("TimeScoreNum"));
}

// A total counts in 40 updates whatever its size: a step of 1/40 point at 600000 lies below a
// float's resolution there, and a count in floats never arrived.
TEST_F(StatisticsWindowTest, TheTotalArrivesInFortyUpdatesAtAnySize)
{
    // Between 2^19 and 2^20 floats are 0.0625 apart, so adding 0.025 to 600000 rounds back to
    // 600000; 524288 is 2^19, where that spacing begins. 2147483647 is the largest int32_t,
    // approached from 647 below in steps of 16.175, hence the ending 016 after one update. 100 to
    // 60 counts down by one, and 7 to 7 has no distance to cover.
    const struct {
        int32_t before, after;
        const char16_t* afterOne; // the text after the first update
        const char16_t* last;
    } cases[] = {
        {600000, 600001, u"600000", u"600001"},
        {524288, 524289, u"524288", u"524289"},
        {2147483000, 2147483647, u"2147483016", u"2147483647"},
        {100, 60, u"99", u"60"},
        {7, 7, u"7", u"7"},
    };
    for (const auto& c : cases) {
        // A lost record has no seal stage, so the total runs directly into kFinished.
        Game::LevelStatistics record = Record(false, false);
        record.previousTotal = c.before;
        record.newTotal = c.after;
        Show(record);
        for (int stage = UILevelStatistics::kFadingIn; stage < UILevelStatistics::kTotal; ++stage) {
            StepsToLeave(stage);
        }
        ASSERT_EQ(window->stage, UILevelStatistics::kTotal);
        window->Update(25);
        EXPECT_EQ(Text("TotalScoreNum"), c.afterOne) << c.before;
        // The update above belongs to the count. With equal totals it has already ended the stage,
        // StepsToLeave returns 0 and the sum is 1.
        const int updates = 1 + StepsToLeave(UILevelStatistics::kTotal);
        EXPECT_EQ(updates, c.before == c.after ? 1 : 40) << c.before;
        EXPECT_EQ(window->stage, UILevelStatistics::kFinished) << c.before;
        EXPECT_EQ(Text("TotalScoreNum"), c.last) << c.before;
    }
}

TEST_F(StatisticsWindowTest, StatisticsOkInEveryStage)
{
    for (int at = UILevelStatistics::kFadingIn; at <= UILevelStatistics::kFinished; ++at) {
        Show(Record(true, true));
        for (int stage = UILevelStatistics::kFadingIn; stage < at; ++stage) {
            StepsToLeave(stage);
        }
        ASSERT_EQ(window->stage, at);
        sink.sources.clear();
        Ok();
        // A press has three outcomes: during the fade-in it is swallowed, during the counts or the
        // seal it completes the display, and in kFinished it hides the window and passes the
        // command on to the sink.
        if (at == UILevelStatistics::kFadingIn) {
            EXPECT_EQ(window->stage, UILevelStatistics::kFadingIn);
            EXPECT_FALSE(window->IsHidden());
            EXPECT_TRUE(sink.sources.empty());
        } else if (at < UILevelStatistics::kFinished) {
            // The first press shows everything; the window stays up and the command stops here.
            EXPECT_EQ(window->stage, UILevelStatistics::kFinished) << at;
            EXPECT_FALSE(window->IsHidden());
            EXPECT_TRUE(sink.sources.empty());
            Ok();
            EXPECT_TRUE(window->IsHidden());
            EXPECT_EQ(sink.sources.size(), 1u);
        } else {
            EXPECT_TRUE(window->IsHidden());
            ASSERT_EQ(sink.sources.size(), 1u);
            EXPECT_EQ(sink.sources[0]->GetName(), std::string("StatisticsOK"));
        }
    }
    // Hidden, it neither updates nor takes commands.
    const int stage = window->stage;
    Steps(3);
    sink.sources.clear();
    Ok();
    EXPECT_EQ(window->stage, stage);
    EXPECT_TRUE(sink.sources.empty());
}

TEST_F(StatisticsWindowTest, TheShakingSealDrawsFromTheDrawGeneratorOnly)
{
    Show(Record(true, true));
    // Stage and seal are set by hand to reach the shaking without playing the counts. A flight of
    // 25 ms is over after one step of 25.
    window->stage = UILevelStatistics::kSeal;
    window->seal.Start(25, StatisticsSeal::kGold);
    window->seal.Step(25, false);
    ASSERT_EQ(window->seal.state, StatisticsSeal::kShaking);
    // The known value is compared after drawing: however often the window is drawn, RandomSeed
    // must not move, and the shaking advances DrawRandomSeed instead.
    RandomSeed = 1234;
    const uint32_t drawSeed = DrawRandomSeed;
    fakes.spriteDraws.clear();
    window->Draw();
    window->Draw();
    EXPECT_EQ(RandomSeed, 1234);
    EXPECT_NE(DrawRandomSeed, drawSeed);
    int seals = 0;
    for (const auto& draw : fakes.spriteDraws) {
        if (draw.sprite == "gold.png") {
            ++seals;
            // The whole sprite at its size, centred on its place within five pixels.
            EXPECT_EQ(draw.w, 100);
            EXPECT_EQ(draw.h, 80);
            // Adding half of 100 by 80 gives the sprite's centre, which may stray up to five
            // pixels from 600, 500 on each axis.
            EXPECT_LE(std::abs(draw.x + 50 - 600), 5);
            EXPECT_LE(std::abs(draw.y + 40 - 500), 5);
            EXPECT_EQ(draw.mode, RenderMode(0x1E010202));
        }
    }
    EXPECT_EQ(seals, 2);
}

TEST_F(StatisticsWindowTest, TheFlyingSealShrinksFromThreeTimesItsSize)
{
    StatisticsSeal& seal = window->seal;
    seal.Start(500, StatisticsSeal::kSilver);
    EXPECT_FLOAT_EQ(seal.scale.current, 3.0f);
    EXPECT_FLOAT_EQ(seal.moveX.current, 100.0f);
    // Ten steps of 25 ms are half of the 500 ms flight, and the values run evenly: scale from 3 to
    // 1 is at 2, x from 100 to 600 at 350, y from -50 to 500 at 225. Step returns false while the
    // flight goes on.
    for (int i = 0; i < 10; ++i) {
        EXPECT_FALSE(seal.Step(25, false));
    }
    EXPECT_NEAR(seal.scale.current, 2.0f, 1e-4);
    EXPECT_NEAR(seal.moveX.current, 350.0f, 1e-3);
    EXPECT_NEAR(seal.moveY.current, 225.0f, 1e-3);
    // A negative period grows it from 1 to 3.
    seal.Start(-500, StatisticsSeal::kSilver);
    EXPECT_FLOAT_EQ(seal.scale.current, 1.0f);
    EXPECT_FLOAT_EQ(seal.scale.to, 3.0f);
}

} // namespace
