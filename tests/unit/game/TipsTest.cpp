/*
 * Posts game events on a small level's bus and checks which tip opens, where its board and arrow
 * stand, and what closes it. The fixture writes the board's layout, opens a map holding two named
 * objects and subscribes one tips object together with a recorder of closings. The same event
 * opens different tips in different sets, so tests driven by events set tipSet before they post;
 * others call ShowTip directly to pick the tip and its target. A test that makes another tips
 * object unsubscribes it before it leaves scope, because the bus outlives it.
 */
#include "game/Tips.h"

#include "core/events/EventIds.h"
#include "core/util/NameKey.h"
#include "engine/ini/Ini.h"
#include "gamedata/ResourceKind.h"
#include "gamedata/ResourceStore.h"
#include "map/Object.h"
#include "support/EventRecorder.h"
#include "support/LevelWorld.h"
#include "support/UiFakes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Game::cTips;
using testing_support::EventRecorder;
using testing_support::LevelWorld;

namespace {

constexpr float kPi = 3.14159265f;

// Packs a mouse position into the one int that OnKeyDown takes: x in the low 16 bits, y above
// them. The mask keeps a negative x from spilling into y. Point(150, 150) gives 150 * 65536 + 150
// = 9830550.
int Point(int x, int y)
{
    return (x & 0xFFFF) | (y << 16);
}

// The board at (100, 100), 200 by 100, with OK inside it; Tip2 places the board at (300, 200), Tip3
// has its own arrow.
constexpr const char* kTipsIni = R"([Main]
x=0
y=0
xs=1024
ys=768
[Tips]
type=switch
stage=1
x=110
y=170
xs=20
ys=20
0=TipsOff
1=TipsOn
[TipsOff]
xs=20
ys=20
[TipsOn]
xs=20
ys=20
[TipsStr]
type=text
x=135
y=170
xs=80
ys=20
name=No more tips
[OK]
type=sprite
stage=1
x=240
y=165
xs=50
ys=30
[Text1]
type=text
x=110
y=110
xs=180
ys=50
name=The barn
[Text2]
type=text
x=110
y=110
xs=180
ys=50
name=The wood
[Back]
type=sprite
x=100
y=100
xs=200
ys=100
[Tip2]
x=300
y=200
[Tip3]
isArrow=1
arrowX=400
arrowY=50
angle=90
)";

class TipsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        world.Write("data/tips/tips.ini", kTipsIni);
        // Files already read are cached, so the cache is dropped before the tips read the layout
        // just written.
        iniFreeCache();
        world.OpenMap();
        // The fractions are there to test rounding: the arrow tests expect 600.4 to count as 600
        // and 399.6 as 400, which cutting off the fraction would not give.
        barnId = AddObject("Barn", 600.4f, 500.0f, 40);
        woodId = AddObject("Wood", 300.0f, 399.6f, 32);
        Game::ResourceStore::Create();
        Subscribe(tips);
        for (int type : {Game::EV_TIP_CLOSED}) {
            world.bus.Subscribe(type, &closed);
        }
    }
    void TearDown() override
    {
        Game::ResourceStore::Destroy();
        iniFreeCache();
    }

    // Hands a new object to the map and returns the id the map answers with. The width goes to
    // boundXS, which the arrow tests add to or take from x in full, so it acts as a half width.
    int AddObject(const char* name, float x, float y, int width)
    {
        auto* object = new Map::cObject();
        object->id = ++lastId;
        object->SetName(name);
        object->x = x;
        object->y = y;
        object->boundXS = width;
        return world.map->AddObject(object);
    }
    // The events the game screen hands its tips, as its subscriptions would.
    void Subscribe(cTips& t)
    {
        for (int type : {Game::EV_LEVEL_INIT, Game::EV_TIP_CLOSED, Game::EV_BONUS_RESOURCE,
                 Game::EV_OBJECT_REPAIRED, Game::EV_BONUS_SCORE, Game::EV_BONUS_PLACE_FREED,
                 Game::EV_HARVEST_READY, Game::EV_RESOURCE_ADDED, Game::EV_LIGHTNING_HIT,
                 Game::EV_OPERATION_ORDERED, Game::EV_ICON_ACTION}) {
            world.bus.Subscribe(type, &t);
        }
    }
    void Post(int type, uint32_t tag = 0, int objectId = -1)
    {
        Game::EventRecord event(type);
        event.tag = tag;
        event.objectId = objectId;
        world.bus.Post(event);
    }
    // The UIWndPass ends with this function, so a test looks at the tips only after the pass is
    // over.
    void PressOk(cTips& t)
    {
        UIWndPass pass;
        t.OnCommand(t.FindChild("OK"));
    }

    // Declared first, so the UI fakes are in place before the world and the tips are built and go
    // away after them.
    testing_support::UiFakes fakes;
    LevelWorld world;
    cTips tips;
    EventRecorder closed;
    int lastId = 0;
    int barnId = -1;
    int woodId = -1;
};

// One row of the table below: the events are posted in order to tips playing tipSet, and
// currentTip is compared once, after the last of them.
struct Trigger {
    const char* what;
    int tipSet;
    std::vector<Game::EventRecord> events;
    int expectedTip;
};

Game::EventRecord Event(int type, uint32_t tag = 0)
{
    Game::EventRecord event(type);
    event.tag = tag;
    return event;
}

TEST_F(TipsTest, EachLevelsMomentsOpenTheirTips)
{
    // In set 2 the tag decides: a bonus tagged Wood3 opens tip 7, while one tagged Wood2 opens
    // nothing.
    const uint32_t wood3 = NameKeyOf("Wood3");
    const Trigger rows[] = {
        {"level start", 1, {Event(Game::EV_LEVEL_INIT)}, 0},
        {"first bonus", 1, {Event(Game::EV_BONUS_RESOURCE)}, 2},
        {"first repair", 1, {Event(Game::EV_OBJECT_REPAIRED)}, 4},
        {"second repair", 1, {Event(Game::EV_OBJECT_REPAIRED), Event(Game::EV_OBJECT_REPAIRED)}, 5},
        {"first score bonus", 1, {Event(Game::EV_BONUS_SCORE)}, 6},
        {"the third wood", 2, {Event(Game::EV_BONUS_RESOURCE, wood3)}, 7},
        {"another wood", 2, {Event(Game::EV_BONUS_RESOURCE, NameKeyOf("Wood2"))}, cTips::kNoTip},
        {"a bonus place freed", 2, {Event(Game::EV_BONUS_PLACE_FREED)}, 8},
        {"a harvest ready", 2, {Event(Game::EV_HARVEST_READY)}, 9},
        {"lightning", 4, {Event(Game::EV_LIGHTNING_HIT)}, 11},
        {"level 4 has no start tip", 4, {Event(Game::EV_LEVEL_INIT)}, cTips::kNoTip},
        {"level 5", 5, {Event(Game::EV_LEVEL_INIT), Event(Game::EV_BONUS_RESOURCE)}, cTips::kNoTip},
        {"no tips", 0, {Event(Game::EV_LEVEL_INIT)}, cTips::kNoTip},
    };
    for (const Trigger& row : rows) {
        // Each row gets its own tips object, so a tip already shown in one row cannot keep the
        // next row's from opening.
        cTips t;
        t.tipSet = row.tipSet;
        Subscribe(t);
        for (const Game::EventRecord& event : row.events) {
            world.bus.Post(event);
        }
        EXPECT_EQ(t.currentTip, row.expectedTip) << row.what;
        // The bus lives on after t, so t has to leave it before the loop body ends.
        world.bus.UnsubscribeEverywhere(&t);
    }
}

// Covers both rules for repeated events: set 1's bonus tip stays shut once shown, while set 2's
// tip 7 comes back after being closed.
TEST_F(TipsTest, ShownTipsOpenOncePerLevelAndTheThirdWoodEveryTime)
{
    tips.tipSet = 1;
    Post(Game::EV_BONUS_RESOURCE);
    ASSERT_EQ(tips.currentTip, 2);
    tips.CloseTip(false);
    // Tip 2's close opens tip 3; collecting again opens no second tip 2.
    EXPECT_EQ(tips.currentTip, 3);
    Post(Game::EV_BONUS_RESOURCE);
    EXPECT_EQ(tips.currentTip, 3);

    // The fixture's tips stay subscribed in set 1 and hear these events too; the check looks at
    // the second object alone.
    cTips second;
    second.tipSet = 2;
    Subscribe(second);
    Post(Game::EV_BONUS_RESOURCE, NameKeyOf("Wood3"));
    second.CloseTip(false);
    Post(Game::EV_BONUS_RESOURCE, NameKeyOf("Wood3"));
    EXPECT_EQ(second.currentTip, 7);
    world.bus.UnsubscribeEverywhere(&second);
}

// Checks both sides of the limit: 4 wood opens nothing, and 4 + 1 = 5 opens tip 10. The test posts
// nothing itself; adding to the store is what reaches the tips.
TEST_F(TipsTest, ThirdLevelsTipWaitsForMoreThanFourWood)
{
    tips.tipSet = 3;
    Game::ResourceStore* store = Game::ResourceStore::Instance();
    store->Add(Game::RES_WOOD, 4, true, IntPoint{});
    EXPECT_EQ(tips.currentTip, cTips::kNoTip);
    store->Add(Game::RES_WOOD, 1, true, IntPoint{});
    EXPECT_EQ(tips.currentTip, 10);
}

TEST_F(TipsTest, ClosingTheFirstTipWithOkOpensTheWoodTipAtOnce)
{
    tips.tipSet = 1;
    Post(Game::EV_LEVEL_INIT);
    ASSERT_EQ(tips.currentTip, 0);
    PressOk(tips);
    ASSERT_EQ(closed.CountOf(Game::EV_TIP_CLOSED), 1);
    // valueA carries the number of the closed tip, not of the one that opens next, and valueB
    // whether the box was ticked.
    EXPECT_EQ(closed.events[0].valueA, 0);
    EXPECT_EQ(closed.events[0].valueB, 0);
    EXPECT_EQ(tips.currentTip, 1);
    // The wood at (300, 400), 32 wide: the arrow 50 pixels to its right, pointing left.
    EXPECT_EQ(tips.arrowShown, 1);
    EXPECT_EQ(tips.arrowX, 300 + 32 + 50);
    EXPECT_EQ(tips.arrowY, 400);
    EXPECT_FLOAT_EQ(tips.angle, 0.0f);
}

// The screen is 1024 wide, so its middle is x = 512. Barn at 600 lies right of it and gets the
// arrow on its left, at 600 - 40 - 50 = 510 with angle pi; Wood at 300 gets it on its right, at
// 382 with angle 0.
TEST_F(TipsTest, ArrowStandsOnTheSideOfTheTargetTowardTheScreensMiddle)
{
    // A target is given by name with id -1, or by id with a null name; both ways must give the
    // same arrow for Barn.
    struct Row {
        const char* name;
        int id;
        int x, y;
        float angle;
    };
    for (const Row& row : {Row{"Barn", -1, 600 - 40 - 50, 500, kPi},
             Row{"Wood", -1, 300 + 32 + 50, 400, 0.0f}, Row{nullptr, barnId, 600 - 40 - 50, 500, kPi}}) {
        tips.ShowTip(row.name, 0, row.id);
        EXPECT_EQ(tips.arrowShown, 1) << (row.name ? row.name : "by id");
        EXPECT_EQ(tips.arrowX, row.x) << (row.name ? row.name : "by id");
        EXPECT_EQ(tips.arrowY, row.y) << (row.name ? row.name : "by id");
        EXPECT_FLOAT_EQ(tips.angle, row.angle) << (row.name ? row.name : "by id");
    }
    // A tip that points from its own section; a missing target leaves no arrow.
    tips.ShowTip(nullptr, 2, -1);
    EXPECT_EQ(tips.arrowX, 400);
    EXPECT_EQ(tips.arrowY, 50);
    // The ini gives the angle in degrees and the tips hold it in radians: 90 * pi / 180 is about
    // 1.5708.
    EXPECT_FLOAT_EQ(tips.angle, 90 * 0.017453292f);
    // No object has this name. The tips shown before had an arrow, so 0 also proves that the old
    // one is not left standing.
    tips.ShowTip("BeeGarden1", 9, -1);
    EXPECT_EQ(tips.arrowShown, 0);
}

// Tip numbers start at 0 and the ini's sections at 1, so tip 1 reads Tip2 and Text2. Text1 must be
// absent, or two texts would lie on one board.
TEST_F(TipsTest, TipSectionPlacesTheWholeBoard)
{
    tips.ShowTip(nullptr, 1, -1);
    // Tip2 puts the board at (300, 200): every piece moves by (200, 100).
    EXPECT_EQ(tips.FindChild("Back")->x, 300);
    EXPECT_EQ(tips.FindChild("Back")->y, 200);
    EXPECT_EQ(tips.FindChild("OK")->x, 440);
    EXPECT_EQ(tips.FindChild("OK")->y, 265);
    EXPECT_NE(tips.FindChild("Text2"), nullptr);
    EXPECT_EQ(tips.FindChild("Text1"), nullptr);
}

TEST_F(TipsTest, TipOpenedOverAnotherDoesNotOpenTheOnesTheCloseWouldChain)
{
    tips.tipSet = 1;
    Post(Game::EV_BONUS_RESOURCE);
    ASSERT_EQ(tips.currentTip, 2);
    // Taken with a single tip open, as the measure for the count at the end.
    const int oneTip = tips.GetChildCount();
    // The repair opens tip 4 over tip 2; closing tip 2 would open tip 3 inside.
    Post(Game::EV_OBJECT_REPAIRED);
    EXPECT_EQ(tips.currentTip, 4);
    // Tip 3 must not even count as shown: opened and covered at once, it would be used up without
    // being seen.
    EXPECT_EQ(tips.shown[3], 0);
    EXPECT_EQ(closed.CountOf(Game::EV_TIP_CLOSED), 1);
    {
        UIWndPass pass;
    }
    // Equal counts mean that tip 2 left no pieces behind under tip 4. They are compared after a
    // pass has begun and ended.
    EXPECT_EQ(tips.GetChildCount(), oneTip);
}

TEST_F(TipsTest, TickedBoxAndOkTurnTipsOffForGood)
{
    tips.tipSet = 1;
    Post(Game::EV_LEVEL_INIT);
    // The switch keeps its ticked state in focus. Without the tick, closing tip 0 would open tip 1
    // at once.
    tips.FindChild("Tips")->focus = 1;
    PressOk(tips);
    ASSERT_EQ(closed.CountOf(Game::EV_TIP_CLOSED), 1);
    EXPECT_EQ(closed.events[0].valueB, 1);
    EXPECT_EQ(tips.enabled, 0);
    EXPECT_EQ(tips.currentTip, cTips::kNoTip);
    Post(Game::EV_BONUS_RESOURCE);
    EXPECT_EQ(tips.currentTip, cTips::kNoTip);
}

// The result of OnKeyDown tells whether the tips used up the click: 1 keeps it, 0 lets it through.
// Tip 0 is shown here with Barn for its arrow and still closes on a click outside, so the tip's
// number decides, not the name passed in.
TEST_F(TipsTest, ClicksOutsideCloseOnlyTipsWithoutATarget)
{
    tips.ShowTip("Barn", 0, -1);
    // Inside the board: the tip's own.
    EXPECT_EQ(tips.OnKeyDown(1, Point(150, 150)), 1);
    EXPECT_EQ(tips.currentTip, 0);
    // Outside: tip 0 has no target and closes; the click goes on to the map.
    EXPECT_EQ(tips.OnKeyDown(1, Point(700, 600)), 0);
    EXPECT_EQ(tips.currentTip, cTips::kNoTip);

    tips.ShowTip("Wood", 1, -1);
    // Tip2 puts this board at 300 to 500 by 200 to 300, so the click is outside it as well.
    EXPECT_EQ(tips.OnKeyDown(2, Point(700, 600)), 0);
    EXPECT_EQ(tips.currentTip, 1);
    // Ordering the target closes it; another object's order does not.
    Post(Game::EV_OPERATION_ORDERED, NameKeyOf("Barn"));
    EXPECT_EQ(tips.currentTip, 1);
    Post(Game::EV_OPERATION_ORDERED, NameKeyOf("Wood"));
    EXPECT_EQ(tips.currentTip, cTips::kNoTip);
}

// Both events are icon actions and differ in typeKey alone, so closing on any icon would fail at
// the first check.
TEST_F(TipsTest, UpgradeIconClosesTheUpgradeTip)
{
    tips.ShowTip(nullptr, 10, -1);
    Game::EventRecord other(Game::EV_ICON_ACTION);
    other.typeKey = NameKeyOf("repair");
    world.bus.Post(other);
    EXPECT_EQ(tips.currentTip, 10);
    Game::EventRecord upgrade(Game::EV_ICON_ACTION);
    upgrade.typeKey = NameKeyOf("upgradeLevel");
    world.bus.Post(upgrade);
    EXPECT_EQ(tips.currentTip, cTips::kNoTip);
}

} // namespace
