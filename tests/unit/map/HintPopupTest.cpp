// The popup a hint icon opens over an orderable object: its timing, the screen it is kept on, and
// what it gathers from its parent for the shared window (reasons, rows, the shortfall, upgrades).

#include "gamedata/WorkerOperationKind.h"
#include "map/Building.h"
#include "map/HintPopups.h"
#include "map/SubjectObject.h"
#include "map/WorkersQuery.h"
#include "map/objects/IconObjectInfo.h"
#include "map/objects/IconUpgradeInfo.h"
#include "support/FakeLevelWorkers.h"
#include "support/ObjectRecords.h"
#include "unit/map/LevelScenario.h"

#include <gtest/gtest.h>

#include <climits>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using Rows = Map::HintContent::Rows;
using map_test::LevelScenario;

// The name the fixture's ini text is stored under; the last test looks its sections up by the same
// name.
constexpr const char* kMap = "map.ini";

// Keeps what each draw of the popup asked the window to show.
class RecordingWindow : public Map::cHintWindow {
public:
    // Copies the name and the operation key into strings, since the content holds them as plain
    // pointers and the popup may build the text afresh for each draw. Tests read names and
    // operationKeys for that reason. A null becomes an empty string. The height returned is what
    // the popup takes as its new boundYS.
    int Show(const Map::HintContent& content) override
    {
        shown.push_back(content);
        names.emplace_back(content.name ? content.name : u"");
        operationKeys.emplace_back(content.operationKey ? content.operationKey : "");
        return height;
    }
    void Animate(int ms) override { animatedMs += ms; }

    std::vector<Map::HintContent> shown;
    std::vector<std::u16string> names;
    std::vector<std::string> operationKeys;
    // Differs from the 60 that AddPopup sets, so a test can tell the height of the last layout
    // from the starting one.
    int height = 66;
    int animatedMs = 0;
};

// Answers the popup's questions about paths and free workers with set values and keeps the
// arguments it was asked with.
class FakeWorkersQuery : public Map::cWorkersQuery {
public:
    bool IsReachableFromBarn(int, bool boatCheck) override
    {
        lastBoatCheck = boatCheck;
        return reachable;
    }
    int CountFreeWorkers(bool atHomeOnly) override
    {
        lastAtHomeOnly = atHomeOnly;
        return freeWorkers;
    }
    int WorkerCount() const override { return 0; }
    Map::cPerson* GetWorker(int) const override { return nullptr; }

    bool reachable = true;
    int freeWorkers = 1;
    // Both of these start at the opposite of what the tests expect, so a check also fails if the
    // popup never asked.
    bool lastBoatCheck = false;
    bool lastAtHomeOnly = true;
};

// An orderable object whose answers the test sets.
class HintedSubject : public Map::cSubjectObject {
public:
    // The answer is the covers flag alone and is not worked out from the two sets, so a test can
    // make an order short without touching any stock.
    bool CheckCost(Game::ResourceSet& gain, Game::ResourceSet& cost) override
    {
        gain = gainSet;
        cost = costSet;
        return covers;
    }
    bool HintShowsGain() override { return showsGain; }
    bool IsExchange() override { return exchange; }
    bool CanStart() override { return canStart; }
    const char* GetStateHintKey() override { return "#OBJECT_HINT_BROKEN"; }
    const char* GetOperationHintKey() override { return operationKey; }
    void GetProgress(bool& show, float& ratio, bool& flag) override
    {
        show = barShown;
        ratio = 0.25f;
        flag = true;
    }

    Game::ResourceSet gainSet;
    Game::ResourceSet costSet;
    bool covers = true;
    bool showsGain = true;
    bool exchange = false;
    bool canStart = true;
    bool barShown = false;
    // Null means no operation text; the recording window keeps it as an empty string.
    const char* operationKey = nullptr;
};

// A building that makes wood, ten more each level.
class WoodBuilding : public Map::cBuilding {
public:
    int GetProducedResource() override { return Game::RES_WOOD; }
    // Level 1 gives 10 and level 3 gives 30, so the level the popup asked about can be read off
    // the gain.
    int GetOutputAtLevel(int level) override { return 10 * level; }
};

// Holds a level built from ini text in memory, the recording window and the workers seam. A test
// adds a parent, adds a popup pointing at it, moves time with Update and looks at what DrawOnce
// recorded.
class HintPopupTest : public ::testing::Test {
protected:
    HintPopupTest()
        : level({{kMap,
                    "[Hint]\ntype=icon\nsubType=hint\nboundXS=90\nboundYS=60\n"
                    "[UpHint]\ntype=icon\nsubType=upgradeHint\nboundXS=80\nboundYS=50\n"}},
            {})
    {
        // The popup reaches the workers through this seam. Without a query it draws nothing, as a
        // later test shows.
        seam.query = &workers;
        context.map = level.map.get();
    }

    // Adds a heap object to the map as a popup's parent. DeleteOnRemove hands it to the map, so
    // tests pass a plain new and never delete it.
    template <typename T> T* AddParent(T* parent)
    {
        parent->id = level.factory->NextId();
        // The factory's counter is moved on by hand because the object was not made by the
        // factory; otherwise the next one would get the same id.
        level.factory->SetNextId(parent->id + 1);
        parent->flags |= Map::DeleteOnRemove;
        parent->SetPosition(IntPoint{500, 400});
        level.map->AddObject(parent);
        return parent;
    }
    template <typename T> T* AddPopup(T* popup, Map::cObject& parent)
    {
        popup->id = level.factory->NextId();
        level.factory->SetNextId(popup->id + 1);
        popup->flags |= Map::DeleteOnRemove;
        // The link is by id, so the parent must have gone through AddParent first and have its
        // final id.
        popup->parentId = parent.id;
        // The same half sizes as the [Hint] section, set by hand because this popup was not read
        // from the ini.
        popup->boundXS = 90;
        popup->boundYS = 60;
        popup->SetPosition(IntPoint{500, 400});
        level.map->AddObject(popup);
        return popup;
    }
    // What one draw of the popup shows; false when it drew nothing.
    bool DrawOnce(Map::cObject& popup)
    {
        // A popup that draws nothing makes no call to the window, so the number of recorded calls
        // tells the two apart.
        size_t before = window.shown.size();
        popup.Draw(&context);
        return window.shown.size() > before;
    }

    LevelScenario level;
    RecordingWindow window;
    FakeWorkersQuery workers;
    testing_support::FakeLevelWorkers seam;
    Map::DrawContext context;
};

// ---- timing ------------------------------------------------------------------------------------

TEST_F(HintPopupTest, AHoverWaitsThreeHundredMsThenFadesInOverThreeHundred)
{
    auto* parent = AddParent(new HintedSubject());
    auto* popup = AddPopup(new Icon::cObjectInfo(&window), *parent);
    // A new popup starts hidden and can be neither operated nor selected.
    EXPECT_TRUE(popup->HasFlag(Map::Hidden)) << "made hidden";
    EXPECT_FALSE(popup->HasFlag(Map::Operable));
    EXPECT_FALSE(popup->HasFlag(Map::Selectable));

    // Opening clears the Hidden flag at once, although nothing is drawn until the wait is over.
    // The flag alone does not say whether the popup can be seen.
    popup->SetHidden(false);
    EXPECT_FALSE(popup->HasFlag(Map::Hidden));
    // After the wait the alpha is (ms - 300) x 255 / 300: 85 at 400 ms, 170 at 500. At 300 ms the
    // popup is already drawn, with alpha 0.
    struct Sample {
        int ms; // since the hover began
        bool drawn;
        int alpha;
    } samples[] = {{25, false, 0}, {275, false, 0}, {300, true, 0}, {400, true, 85}, {500, true, 170},
        {600, true, 255}, {1000, true, 255}};
    int elapsed = 0;
    for (const Sample& s : samples) {
        // Time runs on from one sample to the next, so the samples must stay in rising order.
        while (elapsed < s.ms) {
            popup->Update(25);
            elapsed += 25;
        }
        SCOPED_TRACE(testing::Message() << s.ms << " ms");
        ASSERT_EQ(DrawOnce(*popup), s.drawn);
        if (s.drawn) {
            EXPECT_EQ(window.shown.back().alpha, s.alpha);
        }
    }
    EXPECT_EQ(popup->boundYS, window.height) << "the popup keeps the height of its last layout";
}

TEST_F(HintPopupTest, LeavingFadesOutAndARefusalFirstStaysFullyShownForASecond)
{
    auto* parent = AddParent(new HintedSubject());
    auto* popup = AddPopup(new Icon::cObjectInfo(&window), *parent);
    // A plain leave loses 85 every 100 ms and hides at 300. After a refusal the same fade starts
    // 1000 ms later, so everything moves from 300 to 1300.
    struct Case {
        bool afterRefusal;
        std::vector<std::pair<int, int>> alphas; // ms since leaving, alpha drawn
        int hiddenAt;
    } cases[] = {
        {false, {{0, 255}, {100, 170}, {200, 85}}, 300},
        {true, {{0, 255}, {500, 255}, {975, 255}, {1000, 255}, {1100, 170}, {1200, 85}}, 1300},
    };
    // Both cases use the same popup, so the second also shows that a fully hidden popup opens
    // again in the normal way.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.afterRefusal ? "after a refusal" : "plain leave");
        popup->SetHidden(false);
        // 24 steps cover the 300 ms wait and the 300 ms fade-in, which brings the alpha to 255.
        for (int ms = 0; ms < 600; ms += 25) {
            popup->Update(25);
        }
        ASSERT_TRUE(DrawOnce(*popup));
        ASSERT_EQ(window.shown.back().alpha, 255);

        if (c.afterRefusal) {
            // The second argument asks for the second of full display before the fade.
            // SetHidden(true) below starts the fade straight away.
            ASSERT_TRUE(Map::FadeOutHint(popup, true));
        } else {
            popup->SetHidden(true);
        }
        int elapsed = 0;
        for (const auto& [ms, alpha] : c.alphas) {
            while (elapsed < ms) {
                popup->Update(25);
                elapsed += 25;
            }
            SCOPED_TRACE(testing::Message() << ms << " ms");
            ASSERT_TRUE(DrawOnce(*popup));
            EXPECT_EQ(window.shown.back().alpha, alpha);
            EXPECT_FALSE(popup->HasFlag(Map::Hidden));
        }
        // Stops one step before the end, so the two checks below pin the hiding to a single 25 ms
        // step. Until then the Hidden flag stays off, or the fade could not be drawn.
        while (elapsed < c.hiddenAt - 25) {
            popup->Update(25);
            elapsed += 25;
        }
        EXPECT_FALSE(popup->HasFlag(Map::Hidden)) << c.hiddenAt - 25 << " ms";
        popup->Update(25);
        EXPECT_TRUE(popup->HasFlag(Map::Hidden)) << c.hiddenAt << " ms";
    }
}

TEST_F(HintPopupTest, ReopeningWhileFadingOutFadesInAgainAndAShownPopupIsLeftAlone)
{
    auto* parent = AddParent(new HintedSubject());
    auto* popup = AddPopup(new Icon::cObjectInfo(&window), *parent);
    popup->SetHidden(false);
    for (int ms = 0; ms < 600; ms += 25) {
        popup->Update(25);
    }
    // Opening a popup that is fully shown must change nothing; a restarted wait would make it
    // blink out under the pointer.
    popup->SetHidden(false);
    EXPECT_TRUE(popup->delay.IsStopped()) << "already shown: no new wait";
    popup->SetHidden(true);
    // A third of the way through the fade-out, so the popup is neither shown nor hidden when it is
    // opened again.
    popup->Update(100);
    popup->SetHidden(false);
    EXPECT_FALSE(popup->fadingOut);
    EXPECT_FALSE(popup->delay.IsStopped()) << "a new wait before the fade-in";
    // The reopened popup does not go on from its faded alpha: it is gone until the new wait ends.
    EXPECT_FALSE(DrawOnce(*popup));
}

// ---- the screen --------------------------------------------------------------------------------

TEST(HintPopupClamp, ThePopupStaysOnTheScreen)
{
    constexpr int hw = 80;
    constexpr int h = 60;
    // With half width 80 and height 60 on a 1024-wide screen, an edge nearer than 10 pixels moves
    // the popup to 15 from the side: 85 - 80 = 5 gives 95, and 950 + 80 = 1030 gives 1024 - 80 -
    // 15 = 929. A top edge above 40 moves y to 60 + 45 = 105. A popup near the top also keeps 80
    // from the left and 60 from the right: 160 to 884.
    struct Case {
        const char* what;
        IntPoint point;
        IntPoint expected;
        bool nearTop;
    } cases[] = {
        {"inside", {500, 400}, {500, 400}, false},
        {"left 10 pixels", {85, 400}, {95, 400}, false},
        {"just inside the left", {90, 400}, {90, 400}, false},
        {"right edge", {950, 400}, {929, 400}, false},
        {"just inside the right", {934, 400}, {934, 400}, false},
        {"top", {500, 90}, {500, 105}, true},
        {"39 pixels from the top", {500, 99}, {500, 105}, true},
        {"40 pixels from the top", {500, 100}, {500, 100}, false},
        {"top, near the left", {120, 50}, {160, 105}, true},
        {"top, near the right", {920, 50}, {884, 105}, true},
        {"top and left edge", {30, 50}, {160, 105}, true},
        {"top and right edge", {1000, 50}, {884, 105}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts at the wrong answer, so the function has to write the flag in both outcomes.
        bool nearTop = !c.nearTop;
        IntPoint p = Icon::cObjectInfo::ClampToScreen(c.point, hw, h, nearTop);
        EXPECT_EQ(p.x, c.expected.x);
        EXPECT_EQ(p.y, c.expected.y);
        EXPECT_EQ(nearTop, c.nearTop);
    }
}

// A half width from a damaged icons file or a height from a damaged hint layout at int32's limits
// once overflowed the sums: each is held to the map's bound (16384) first, and the popup is then
// placed by the same rules.
TEST(HintPopupClamp, SizesAtInt32sLimitsAreHeldBeforeThePlacement)
{
    // The last two rows hold the point at the limits. At the maximum x goes to the usual 929, but
    // y is only held to 65536, as nothing pushes a popup up from the bottom. At the minimum the
    // popup counts as near the top, which gives 160 and 105.
    struct Case {
        const char* what;
        IntPoint point;
        int hw;
        int h;
        IntPoint expected;
        bool nearTop;
    } cases[] = {
        // 400 - 16384 is above the top: pushed down to 16384 + 45; 16384 + 80 on the left is
        // beyond the right, so 964 - 16384.
        {"both at int32 max", {500, 400}, INT_MAX, INT_MAX, {964 - 16384, 16384 + 45}, true},
        {"half width at int32 min", {500, 400}, INT_MIN, 60, {500, 400}, false},
        {"height at int32 min", {500, 400}, 80, INT_MIN, {500, 400}, false},
        {"point at int32 max", {INT_MAX, INT_MAX}, 80, 60, {929, 65536}, false},
        {"point at int32 min", {INT_MIN, INT_MIN}, 80, 60, {160, 105}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bool nearTop = !c.nearTop;
        IntPoint p = Icon::cObjectInfo::ClampToScreen(c.point, c.hw, c.h, nearTop);
        EXPECT_EQ(p.x, c.expected.x);
        EXPECT_EQ(p.y, c.expected.y);
        EXPECT_EQ(nearTop, c.nearTop);
    }
}

TEST_F(HintPopupTest, TheDrawnPopupSitsAtTheObjectsPointKeptOnTheScreen)
{
    auto* parent = AddParent(new HintedSubject());
    auto* popup = AddPopup(new Icon::cObjectInfo(&window), *parent);
    // FadeIn skips the hover wait, so 300 ms are enough for full alpha.
    popup->FadeIn();
    popup->Update(300);
    context.offsetX = -495; // the object's point at (5, 400)
    ASSERT_TRUE(DrawOnce(*popup));
    // The screen point is the position plus the offset, 500 - 495 = 5. The left edge would be at 5
    // - 90, so x becomes the half width plus 15.
    EXPECT_EQ(window.shown.back().point.x, 90 + 15);
    EXPECT_EQ(window.shown.back().point.y, 400);
    EXPECT_EQ(window.shown.back().halfWidth, 90);
    // Still the starting height: the window's 66 is taken over only after this first draw and
    // counts from the next one.
    EXPECT_EQ(window.shown.back().halfHeight, 60);
    EXPECT_FALSE(window.shown.back().nearTop);
    context.offsetX = 0;
    context.offsetY = -370; // the point at (500, 30)
    ASSERT_TRUE(DrawOnce(*popup));
    // The last layout's height (66) decides how far down the popup goes.
    EXPECT_EQ(window.shown.back().point.y, 66 + 45);
    EXPECT_TRUE(window.shown.back().nearTop);
    EXPECT_TRUE(popup->nearTop);
}

// ---- what the popup shows ---------------------------------------------------------------------

TEST_F(HintPopupTest, RowsFollowTheOrderTheCostAndTheKindOfOperation)
{
    auto* parent = AddParent(new HintedSubject());
    auto* popup = AddPopup(new Icon::cObjectInfo(&window), *parent);
    popup->FadeIn();
    popup->Update(300);
    // Two kinds of resource on the cost side and one on the gain side. The count is of kinds, not
    // amounts, so these give 2 and not 5.
    parent->costSet[Game::RES_WOOD] = 3;
    parent->costSet[Game::RES_STONE] = 2;
    parent->gainSet[Game::RES_GRAIN] = 4;
    parent->operationKey = "#OBJECT_HINT_HARVEST";
    // A shortage or an operation that cannot start matters only once an order is pending: unpaid
    // with nothing ordered is still a plain popup. Refused covers both reasons, shortfall only the
    // missing resources. A short exchange falls back to the cost and gain rows.
    struct Case {
        const char* what;
        bool pending, covers, canStart, exchange, showsGain;
        Rows rows;
        bool refused, shortfall, compact;
        int count;
    } cases[] = {
        {"plain", false, true, true, false, true, Rows::kCostAndGain, false, false, false, 2},
        {"no gain shown: compact", false, true, true, false, false, Rows::kCost, false, false, true, 2},
        {"unpaid, nothing ordered", false, false, true, false, true, Rows::kCostAndGain, false, false, false,
            2},
        {"ordered, short", true, false, true, false, true, Rows::kCostAndGain, true, true, false, 2},
        {"ordered, cannot start", true, true, false, false, true, Rows::kCostAndGain, true, false, false, 2},
        {"exchange", false, true, true, true, true, Rows::kExchange, false, false, false, 2},
        {"exchange, short", true, false, true, true, true, Rows::kCostAndGain, true, true, false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        parent->orderPending = c.pending ? 1 : 0;
        parent->covers = c.covers;
        parent->canStart = c.canStart;
        parent->exchange = c.exchange;
        parent->showsGain = c.showsGain;
        ASSERT_TRUE(DrawOnce(*popup));
        const Map::HintContent& shown = window.shown.back();
        EXPECT_EQ(shown.rows, c.rows);
        EXPECT_EQ(shown.refused, c.refused);
        EXPECT_EQ(shown.shortfall, c.shortfall);
        // Follows whether the gain is shown in every case, short or not, so it does not by itself
        // mean that something is missing.
        EXPECT_EQ(shown.shortfallMode, c.showsGain);
        EXPECT_EQ(shown.compact, c.compact);
        EXPECT_EQ(shown.count, c.count);
        EXPECT_EQ(window.operationKeys.back(), "#OBJECT_HINT_HARVEST");
        EXPECT_EQ(std::string(shown.stateKey), "#OBJECT_HINT_BROKEN");
        EXPECT_EQ(shown.cost[Game::RES_WOOD], 3);
        EXPECT_EQ(shown.gain[Game::RES_GRAIN], 4);
    }
    // The count takes the larger side when the gain is shown.
    parent->gainSet[Game::RES_WATER] = 1;
    parent->gainSet[Game::RES_HONEY] = 1;
    parent->orderPending = 0;
    parent->showsGain = true;
    parent->exchange = false;
    ASSERT_TRUE(DrawOnce(*popup));
    EXPECT_EQ(window.shown.back().count, 3);
    parent->showsGain = false;
    ASSERT_TRUE(DrawOnce(*popup));
    EXPECT_EQ(window.shown.back().count, 2);
}

TEST_F(HintPopupTest, AnOrderWithNoPathFromTheBarnSaysSo)
{
    auto* parent = AddParent(new HintedSubject());
    auto* popup = AddPopup(new Icon::cObjectInfo(&window), *parent);
    parent->displayName.Set(u"Well");
    // The parent is short as well, so the test also shows that a missing path comes before missing
    // resources.
    parent->covers = false;
    parent->costSet[Game::RES_WOOD] = 3;
    popup->FadeIn();
    popup->Update(300);
    workers.reachable = false;
    // The path matters only when an order is pending and the operation needs workers; if either is
    // absent, an unreachable object shows no such message.
    struct Case {
        bool pending;
        bool needsWorkers;
        bool noPath;
    } cases[] = {{true, true, true}, {false, true, false}, {true, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "pending " << c.pending << " needs workers " << c.needsWorkers);
        parent->orderPending = c.pending ? 1 : 0;
        parent->needsWorkers = c.needsWorkers ? 1 : 0;
        ASSERT_TRUE(DrawOnce(*popup));
        const Map::HintContent& shown = window.shown.back();
        EXPECT_EQ(window.operationKeys.back() == "#OBJECT_HINT_NOPATH", c.noPath);
        if (c.noPath) {
            EXPECT_TRUE(workers.lastBoatCheck) << "boats on the way count";
            EXPECT_TRUE(shown.refused);
            EXPECT_FALSE(shown.compact);
            // No rows and a count of 0 despite the cost of 3 wood: the text takes the place of the
            // resources. The name and the state text stay.
            EXPECT_EQ(shown.count, 0);
            EXPECT_EQ(shown.rows, Rows::kNone);
            EXPECT_EQ(window.names.back(), u"Well");
            EXPECT_STREQ(shown.stateKey, "#OBJECT_HINT_BROKEN");
        }
    }
}

TEST_F(HintPopupTest, ABuildingShortOfTwoResourcesListsWhatIsMissing)
{
    auto* building = AddParent(new Map::cBuilding());
    // A broken building offers repair, so the costs must go in the repair row of its table.
    building->state = Map::BuildingBroken;
    building->operationTable.costs[Game::OPERATION_REPAIR][Game::RES_WOOD] = 5;
    building->operationTable.costs[Game::OPERATION_REPAIR][Game::RES_STONE] = 4;
    building->operationTable.costs[Game::OPERATION_REPAIR][Game::RES_WATER] = 1;
    // The stock is 2 wood, 6 water and no stone against a cost of 5, 1 and 4: one partly there,
    // one covered, one wholly missing.
    level.Store().Add(Game::RES_WOOD, 2, false, IntPoint{});
    level.Store().Add(Game::RES_WATER, 6, false, IntPoint{});
    auto* popup = AddPopup(new Icon::cObjectInfo(&window), *building);
    popup->FadeIn();
    popup->Update(300);

    ASSERT_TRUE(DrawOnce(*popup));
    EXPECT_FALSE(window.shown.back().shortfall) << "nothing ordered: the full cost";
    EXPECT_EQ(window.shown.back().cost[Game::RES_WOOD], 5);
    EXPECT_EQ(window.shown.back().cost[Game::RES_WATER], 1);

    // The pending order alone turns the popup from the full cost to the shortfall; stock and costs
    // are as before.
    building->orderPending = 1;
    ASSERT_TRUE(DrawOnce(*popup));
    const Map::HintContent& shown = window.shown.back();
    EXPECT_TRUE(shown.shortfall);
    EXPECT_TRUE(shown.shortfallMode);
    EXPECT_TRUE(shown.refused);
    EXPECT_EQ(shown.rows, Rows::kCostAndGain);
    // 5 - 2 = 3 wood and 4 - 0 = 4 stone. Water is covered and stays at zero, so the whole-set
    // comparison also fails if it is listed, and the count drops from 3 to 2.
    Game::ResourceSet missing;
    missing[Game::RES_WOOD] = 3;
    missing[Game::RES_STONE] = 4;
    EXPECT_EQ(shown.cost, missing) << "only what the stock lacks";
    EXPECT_EQ(shown.count, 2);
}

// One popup goes through the states in turn, each step building on the last: orderable, no free
// worker, next level the last, short of stone, no path.
TEST_F(HintPopupTest, TheUpgradePopupShowsTheNextLevelAndWhyItCannotBeOrdered)
{
    auto* building = AddParent(new WoodBuilding());
    building->displayName.Set(u"Sawmill");
    building->upgradeLevel = 0;
    building->upgradeLevelMax = 3;
    building->operationTable.costs[Game::OPERATION_UPGRADE][Game::RES_STONE] = 2;
    level.Store().Add(Game::RES_STONE, 5, false, IntPoint{});
    auto* popup = AddPopup(new Icon::cUpgradeInfo(&window), *building);
    popup->FadeIn();
    popup->Update(300);

    ASSERT_TRUE(DrawOnce(*popup));
    {
        const Map::HintContent& shown = window.shown.back();
        EXPECT_EQ(shown.rows, Rows::kCostAndGain);
        EXPECT_EQ(shown.cost[Game::RES_STONE], 2);
        EXPECT_EQ(shown.gain[Game::RES_WOOD], 10) << "the output of level 1";
        EXPECT_EQ(shown.count, 1);
        EXPECT_FALSE(shown.refused);
        EXPECT_EQ(shown.stateKey, nullptr);
        EXPECT_FALSE(shown.barShown);
        // The name, a space and the upgrade text (no translation file here: empty).
        EXPECT_EQ(window.names.back(), u"Sawmill ");
    }

    building->orderPending = 1;
    // The cost is covered and the building reachable, so the missing worker is the only reason
    // left. It replaces the rows as a missing path does.
    workers.freeWorkers = 0;
    ASSERT_TRUE(DrawOnce(*popup));
    EXPECT_EQ(window.operationKeys.back(), "#OBJECT_HINT_NOFREEWORKER");
    EXPECT_FALSE(workers.lastAtHomeOnly) << "any free worker counts";
    EXPECT_TRUE(window.shown.back().refused);
    EXPECT_EQ(window.shown.back().rows, Rows::kNone);
    EXPECT_EQ(window.names.back(), u"Sawmill ");

    workers.freeWorkers = 1;
    // The next level is 3, the maximum. GetOutputAtLevel(3) would give 30, yet the popup shows no
    // gain for it.
    building->upgradeLevel = 2;
    ASSERT_TRUE(DrawOnce(*popup));
    EXPECT_EQ(window.shown.back().gain[Game::RES_WOOD], 0) << "the next level is the last";
    EXPECT_NE(window.operationKeys.back(), "#OBJECT_HINT_NOFREEWORKER");

    // A negative amount takes the 5 stone out again and leaves the cost of 2 uncovered. The order
    // is still pending, so the popup refuses.
    level.Store().Add(Game::RES_STONE, -5, false, IntPoint{});
    ASSERT_TRUE(DrawOnce(*popup));
    EXPECT_TRUE(window.shown.back().shortfall);
    EXPECT_TRUE(window.shown.back().refused);

    // The shortage is still there, but the missing path is reported. This message names the
    // building alone, without the space and upgrade text the other states add.
    workers.reachable = false;
    ASSERT_TRUE(DrawOnce(*popup));
    EXPECT_EQ(window.operationKeys.back(), "#OBJECT_HINT_NOPATH");
    EXPECT_EQ(window.names.back(), u"Sawmill");
}

TEST_F(HintPopupTest, OpeningTheUpgradePopupForgetsAnOrderSeenBefore)
{
    auto* building = AddParent(new WoodBuilding());
    auto* popup = AddPopup(new Icon::cUpgradeInfo(&window), *building);
    building->orderPending = 1;
    popup->SetHidden(false);
    // A pending order is what makes a popup show a refusal, so it is cleared on opening and the
    // popup starts with the plain offer.
    EXPECT_EQ(building->orderPending, 0);
    building->orderPending = 1;
    // The popup is already open, so this call must not wipe an order placed while the player looks
    // at it.
    popup->SetHidden(false);
    EXPECT_EQ(building->orderPending, 1) << "already open";
}

TEST_F(HintPopupTest, NothingIsDrawnWithoutAParentSubjectOrAWorkersController)
{
    // An ordinary map object, not an orderable one. The popup on it is fully faded in, so only the
    // parent can be the reason nothing is drawn.
    Map::cObject* plain = level.Add(900, 10.0f, 10.0f);
    auto* orphan = AddPopup(new Icon::cObjectInfo(&window), *plain);
    orphan->FadeIn();
    orphan->Update(300);
    EXPECT_FALSE(DrawOnce(*orphan));
    auto* parent = AddParent(new HintedSubject());
    auto* popup = AddPopup(new Icon::cObjectInfo(&window), *parent);
    popup->FadeIn();
    popup->Update(300);
    size_t before = window.shown.size();
    // Called directly because DrawOnce passes the fixture's context, and this case needs none.
    popup->Draw(nullptr);
    EXPECT_EQ(window.shown.size(), before) << "no context";
    seam.query = nullptr;
    EXPECT_FALSE(DrawOnce(*popup));
    seam.query = &workers;
    // The same popup draws once the query is back, which shows that nothing else was holding it.
    EXPECT_TRUE(DrawOnce(*popup));
}

// ---- the shared window -------------------------------------------------------------------------

TEST_F(HintPopupTest, TheMapAnimatesTheSharedWindowOnceAStep)
{
    // The factory's own window stands aside for the recording one while the map steps.
    std::unique_ptr<Map::cObjectFactory> own = std::move(level.factory);
    struct WindowFactory : Map::cHintPopups {
        explicit WindowFactory(RecordingWindow* w)
            : window(w)
        {
        }
        // Hands the window out once and gives null from then on, so no second caller can receive
        // the same pointer.
        Map::cHintWindow* CreateWindow() override { return std::exchange(window, nullptr); }
        RecordingWindow* window;
    };
    auto* recording = new RecordingWindow();
    WindowFactory popups(recording);
    // Kept so the real provider can be put back: the global must not point at the local popups
    // after this test.
    Map::cHintPopups* wired = &Map::HintPopups();
    Map::SetHintPopups(&popups);
    {
        Map::cObjectFactory factory;
        // The factory already took its window when it was built, so the provider can be restored
        // at once; the check below shows that it kept the recording one.
        Map::SetHintPopups(wired);
        Map::Factory = &factory;
        ASSERT_EQ(factory.HintWindow(), recording);
        // No popup was added to the map. The window is stepped once per map update through
        // Map::Factory, not once for each popup, so two steps give 50 ms.
        level.map->UpdateAnimations(25);
        level.map->UpdateAnimations(25);
        EXPECT_EQ(recording->animatedMs, 50);
        // Must come before the block ends, since the local factory is destroyed there and the
        // global would be left pointing at it.
        Map::Factory = own.get();
    }
    level.factory = std::move(own);
}

TEST_F(HintPopupTest, ThePopupKindsComeFromTheFactoryWithItsWindowAndReadTheirRecordsBack)
{
    struct Case {
        const char* section;
        std::function<bool(Map::cObject*)> isKind;
    } cases[] = {
        {"Hint",
            [](Map::cObject* o) {
                // The upgrade popup is derived from the plain one, so the first cast succeeds for
                // both kinds; the second rules the upgrade out.
                return dynamic_cast<Icon::cObjectInfo*>(o) && !dynamic_cast<Icon::cUpgradeInfo*>(o);
            }},
        {"UpHint", [](Map::cObject* o) { return dynamic_cast<Icon::cUpgradeInfo*>(o) != nullptr; }},
    };
    Map::cHintWindow* shared = level.factory->HintWindow();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.section);
        // Runs on the object each helper hands over, so both ways of making a popup are held to
        // the same kind, window, flags and sizes.
        auto check = [&](Map::cObject* object) {
            ASSERT_NE(object, nullptr);
            EXPECT_TRUE(c.isKind(object));
            auto* popup = dynamic_cast<Icon::cObjectInfo*>(object);
            ASSERT_NE(popup, nullptr);
            EXPECT_EQ(popup->window, shared);
            EXPECT_TRUE(popup->HasFlag(Map::Hidden));
            EXPECT_FALSE(popup->HasFlag(Map::Operable));
            // The sections give different sizes, 90 x 60 and 80 x 50, and the first letter of the
            // name picks the pair to expect. Mixed-up sections would show here.
            EXPECT_EQ(popup->boundXS, c.section[0] == 'H' ? 90 : 80);
            EXPECT_EQ(popup->boundYS, c.section[0] == 'H' ? 60 : 50);
            // The clone is not added to the map, so the test owns it and frees it here. It must
            // keep its kind and point at the same shared window instead of getting one of its own.
            std::unique_ptr<Map::cObject> copy(popup->Clone());
            EXPECT_TRUE(c.isKind(copy.get()));
            EXPECT_EQ(dynamic_cast<Icon::cObjectInfo*>(copy.get())->window, shared);
            EXPECT_EQ(copy->boundXS, popup->boundXS);
        };
        testing_support::ExpectIniForm(*level.factory, kMap, c.section, check);
        testing_support::ExpectRecordReadsBack(*level.factory, kMap, c.section, check);
    }
}

} // namespace
