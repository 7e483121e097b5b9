/*
 * Tests the resource panel, the clock and score panel and the blinking start message: they are fed
 * events or time steps, then widget fields or the draw calls recorded in LayoutFolder's fakes are
 * read back. In the resource tests Post wraps a type and a kind in an event record for the panel,
 * and Visible reports the outcome. Two of them also set the global Map::MainMap to a local map and
 * must clear it before that map dies. The time tests point the global GameModel at the fixture's
 * own model, change its fields, call Update and compare.
 */
#include "InterfaceLayout.h"

#include "core/events/EventIds.h"
#include "game/GameModel.h"
#include "gamedata/ResourceNames.h"
#include "gamedata/ResourceStore.h"
#include "interface/GameMessage.h"
#include "interface/GameTimeInterface.h"
#include "interface/ResourceInterface.h"
#include "interface/ResourceValue.h"
#include "map/Map.h"
#include "map/Object.h"
#include "map/objects/ResourceBuilding.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using interface_test::LayoutFolder;

namespace {

// ---- resource panel -----------------------------------------------------------------------

// Which objects of the test map are resource buildings in state Normal, and what they make.
struct Producer {
    int id;
    int kind;
};
// Global because the query hook is a plain function with no context argument. TearDown empties it
// so that producers do not leak into the next test.
std::vector<Producer> g_producers;

// Looks the building up by id in g_producers and takes the first match. On false, *kind is left
// unwritten.
bool FakeNormalProducer(Map::cObject* building, int* kind)
{
    for (const Producer& p : g_producers) {
        if (p.id == building->id) {
            *kind = p.kind;
            return true;
        }
    }
    return false;
}

class ResourcePanelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The names and the counter widget are registered before the loads, which build the
        // counters that the tests look up by kind and cast to UIResourceValue.
        Game::ResourceNames::Create();
        Interface::RegisterResourceValueWidget();
        panel = std::make_unique<Interface::UIResourceInterface>();
        // The qualified call picks the base class Load for main.ini; the panel's own Load then
        // reads resource.ini. The section name is the same in both.
        panel->UIWnd::Load("data/interface/main.ini", "ResourceInterface");
        panel->Load("data/interface/resource.ini", "ResourceInterface");
    }
    void TearDown() override
    {
        // The panel goes first, while the resource names still exist.
        panel.reset();
        Interface::SetNormalProducerQuery(nullptr);
        g_producers.clear();
        // SlabRowIsCentredOnTheBoxUnderTheVisibleCounters creates a store and leaves its removal
        // to this line, so no stock reaches the next test.
        Game::ResourceStore::Destroy();
        Game::ResourceNames::Destroy();
    }
    // The kinds whose counters are visible, by name.
    std::vector<std::string> Visible() const
    {
        std::vector<std::string> names;
        // Names come out in ascending kind order, not in the order of the events. Expected lists
        // must follow that: Grain stands before Honey even when Honey was added first.
        for (int kind = 0; kind < Game::kResourceCount; ++kind) {
            const UIWnd* counter = panel->Counter(kind);
            if (counter && !counter->IsHidden()) {
                names.push_back(counter->GetName());
            }
        }
        return names;
    }
    // The default kind 12 shows no counter, as the "kind 12" row further down checks, so events
    // that need no kind can leave it out.
    void Post(int type, int resource = 12)
    {
        Game::EventRecord event(type);
        event.resource = resource;
        panel->OnEvent(event);
    }

    // Declared before the panel so that it is built first and destroyed last.
    LayoutFolder folder;
    std::unique_ptr<Interface::UIResourceInterface> panel;
};

using Names = std::vector<std::string>;

TEST_F(ResourcePanelTest, CountersAreBuiltHiddenShowingZero)
{
    for (int kind = 0; kind < Game::kResourceCount; ++kind) {
        const UIWnd* counter = panel->Counter(kind);
        // A fatal check, because the lines below dereference the counter.
        ASSERT_NE(counter, nullptr) << kind;
        EXPECT_NE(dynamic_cast<const Interface::UIResourceValue*>(counter), nullptr) << kind;
        EXPECT_TRUE(counter->IsHidden()) << kind;
        EXPECT_EQ(std::u16string(counter->text), u"0");
    }
    EXPECT_TRUE(panel->FindChild("Slab")->IsHidden());
    EXPECT_TRUE(panel->FindChild("SlabCorner")->IsHidden());
}

TEST_F(ResourcePanelTest, EventsDecideWhichCountersShow)
{
    Post(Game::EV_LEVEL_INIT);
    EXPECT_EQ(Visible(), (Names{"Worker", "Water", "Wood", "Stone"}));

    struct Step {
        int type;
        int resource;
        Names visible;
        const char* what;
    };
    // The rows build on each other: nothing is reset between them, so each list holds what the
    // earlier rows left visible. Honey from the second row therefore stays in the lists after it.
    const Step steps[] = {
        {Game::EV_RESOURCE_ADDED, Game::RES_HERBS, {"Worker", "Water", "Wood", "Stone"}, "Herbs never shows"},
        {Game::EV_RESOURCE_ADDED, Game::RES_HONEY, {"Worker", "Water", "Wood", "Stone", "Honey"}, "added"},
        {Game::EV_BONUS_RESOURCE, Game::RES_GRAIN, {"Worker", "Water", "Wood", "Stone", "Grain", "Honey"},
            "bonus"},
        {Game::EV_BONUS_RESOURCE, -1, {"Worker", "Water", "Wood", "Stone", "Grain", "Honey"}, "kind -1"},
        {Game::EV_RESOURCE_ADDED, 12, {"Worker", "Water", "Wood", "Stone", "Grain", "Honey"}, "kind 12"},
        {Game::EV_RESOURCE_SHORTAGE, Game::RES_FUR, {"Worker", "Water", "Wood", "Stone", "Grain", "Honey"},
            "shortage shows nothing"},
        {Game::EV_WORKER_SENT, Game::RES_FUR, {"Worker", "Water", "Wood", "Stone", "Grain", "Honey"},
            "not a panel event"},
    };
    for (const Step& step : steps) {
        Post(step.type, step.resource);
        EXPECT_EQ(Visible(), step.visible) << step.what;
    }

    // The next level starts over.
    Post(Game::EV_LEVEL_INIT);
    EXPECT_EQ(Visible(), (Names{"Worker", "Water", "Wood", "Stone"}));
}

TEST_F(ResourcePanelTest, BuiltResourceBuildingShowsItsProductBeforeAnyHarvest)
{
    // The map does not own plain heap objects: they outlive it here.
    std::vector<std::unique_ptr<Map::cObject>> objects;
    Map::cMap map;
    Map::MainMap = &map;
    const struct {
        int id;
        const char* subType;
    } buildings[] = {{1, "barn"}, {2, "cottonFarm"}, {3, "quarry"}};
    // Plain objects carry no product, so the fake query answers for them. The id is what links an
    // object to its entry in g_producers.
    for (const auto& b : buildings) {
        objects.push_back(std::make_unique<Map::cObject>());
        Map::cObject* object = objects.back().get();
        object->id = b.id;
        object->typeKey = NameKeyOf("building");
        object->subTypeKey = NameKeyOf(b.subType);
        map.AddObject(object);
    }
    // The fake would answer yes for the barn, with Magic Crystals. That kind missing from the
    // visible list shows that the panel turns the barn down whatever the query says.
    Interface::SetNormalProducerQuery(FakeNormalProducer);
    // The barn is never a production building; the quarry is not in state Normal.
    g_producers = {{1, Game::RES_MAGIC_CRYSTALS}, {2, Game::RES_COTTON}};

    Post(Game::EV_LEVEL_INIT);
    EXPECT_EQ(Visible(), (Names{"Worker", "Water", "Wood", "Stone", "Cotton"}));

    // The new entry plays the quarry reaching state Normal. The built event makes the panel ask
    // again and adds Fur without hiding Cotton.
    g_producers.push_back({3, Game::RES_FUR});
    Post(Game::EV_BUILDING_BUILT);
    EXPECT_EQ(Visible(), (Names{"Worker", "Water", "Wood", "Stone", "Cotton", "Fur"}));
    // Cleared while the map is still alive, since it is a local. It dies before the objects, which
    // were declared first.
    Map::MainMap = nullptr;
}

TEST_F(ResourcePanelTest, OnlyResourceBuildingsInStateNormalShowTheirProduct)
{
    std::vector<std::unique_ptr<Map::cObject>> objects;
    Map::cMap map;
    Map::MainMap = &map;
    // The first row alone meets both conditions. The second is one state past Normal, and the
    // third is in state Normal but has -2 as its product, which is no resource kind.
    const struct {
        int id;
        const char* subType;
        int state;
        int resource;
    } buildings[] = {{1, "cottonFarm", Map::BuildingNormal, Game::RES_COTTON},
        {2, "sheepFarm", Map::BuildingNormal + 1, Game::RES_FUR}, {3, "beeGarden", Map::BuildingNormal, -2}};
    for (const auto& b : buildings) {
        auto building = std::make_unique<Map::cResourceBuilding>();
        building->id = b.id;
        building->typeKey = NameKeyOf("building");
        building->subTypeKey = NameKeyOf(b.subType);
        building->state = b.state;
        building->resource = b.resource;
        // The map gets the raw pointer before the move, which would leave building empty. Moving
        // the unique_ptr does not move the object, so the map's pointer stays valid.
        map.AddObject(building.get());
        objects.push_back(std::move(building));
    }
    // A plain object of type "building" is no resource building.
    objects.push_back(std::make_unique<Map::cObject>());
    objects.back()->id = 4;
    objects.back()->typeKey = NameKeyOf("building");
    objects.back()->subTypeKey = NameKeyOf("grainFarm");
    map.AddObject(objects.back().get());

    // No level init is posted here: the four basic counters are expected to show after the built
    // event alone.
    Post(Game::EV_BUILDING_BUILT);
    EXPECT_EQ(Visible(), (Names{"Worker", "Water", "Wood", "Stone", "Cotton"}));
    Map::MainMap = nullptr;
}

TEST_F(ResourcePanelTest, ShownCountersAreLaidOutSideBySide)
{
    Post(Game::EV_LEVEL_INIT);
    // Four 40-pixel counters with 4-pixel steps centred in the box (x 300, width 400): 172 wide.
    const int left = 300 + 400 / 2 - (4 * 40 + 3 * 4) / 2;
    // left is 300 + 200 - 86 = 414, so the counters stand at 414, 458, 502 and 546. The last ends
    // at 586, leaving 114 pixels on both sides of the box.
    for (int kind = 0; kind < 4; ++kind) {
        EXPECT_EQ(panel->Counter(kind)->x, left + kind * 44) << kind;
        EXPECT_EQ(panel->Counter(kind)->y, 8) << kind;
    }
}

TEST_F(ResourcePanelTest, SlabRowIsCentredOnTheBoxUnderTheVisibleCounters)
{
    // The stock goes in before the level init, so that the Wood counter has 7 to show at the end
    // of the test.
    Game::ResourceStore::Create();
    Game::ResourceStore::Instance()->Add(Game::RES_WOOD, 7, false, IntPoint{});
    Post(Game::EV_LEVEL_INIT);
    folder.fakes.spriteDraws.clear();
    panel->Draw();

    std::vector<testing_support::UiFakes::SpriteDraw> slab;
    // The counters draw sprites of their own, so the slab pieces are picked out by file name, in
    // drawing order.
    for (const auto& draw : folder.fakes.spriteDraws) {
        if (draw.sprite == "slab.png" || draw.sprite == "corner.png") {
            slab.push_back(draw);
        }
    }
    // x = box x - 4 counters x 20 / 2 - corner width = 300 - 40 - 10 = 250; the left corner is
    // mirrored, four slabs follow, then the right corner.
    ASSERT_EQ(slab.size(), 6u);
    EXPECT_EQ(slab[0].sprite, "corner.png");
    EXPECT_EQ(slab[0].x, 250);
    // Mirroring shows up in the record as a negative width, while x is still the left edge, 250.
    EXPECT_LT(slab[0].w, 0);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(slab[1 + i].sprite, "slab.png");
        EXPECT_EQ(slab[1 + i].x, 260 + 20 * i);
        EXPECT_EQ(slab[1 + i].y, 4);
    }
    EXPECT_EQ(slab[5].sprite, "corner.png");
    // 340 is where the four slabs end: 260 + 4 x 20.
    EXPECT_EQ(slab[5].x, 340);
    EXPECT_GT(slab[5].w, 0);
    // The row was drawn although the Slab child itself is hidden, so making that child visible is
    // not how the row appears.
    EXPECT_TRUE(panel->FindChild("Slab")->IsHidden());

    EXPECT_EQ(std::u16string(panel->Counter(Game::RES_WOOD)->text), u"7");
}

TEST_F(ResourcePanelTest, StockRiseSwellsTheNumberInGreen)
{
    Post(Game::EV_LEVEL_INIT);
    auto* wood = dynamic_cast<Interface::UIResourceValue*>(panel->Counter(Game::RES_WOOD));
    ASSERT_NE(wood, nullptr);
    // The event alone starts the swell; this test puts nothing into a store.
    Post(Game::EV_RESOURCE_ADDED, Game::RES_WOOD);
    // 250 ms is the middle of the 500 ms swell and its peak, where the number is twice its size.
    wood->Update(250);
    folder.fakes.textDraws.clear();
    wood->Draw();
    ASSERT_EQ(folder.fakes.textDraws.size(), 1u);
    const auto& number = folder.fakes.textDraws[0];
    EXPECT_FLOAT_EQ(number.xScale, 2.0f);
    EXPECT_EQ(number.color, 0xFF0F9202u);
    // Centred on the counter's centre plus numberX, numberY.
    EXPECT_EQ(number.x, wood->x + 20 + 2);
    EXPECT_EQ(number.y, wood->y + 20 + 14);

    wood->Update(250); // 500 ms: over
    folder.fakes.textDraws.clear();
    wood->Draw();
    ASSERT_EQ(folder.fakes.textDraws.size(), 1u);
    EXPECT_FLOAT_EQ(folder.fakes.textDraws[0].xScale, 1.0f);
    EXPECT_EQ(folder.fakes.textDraws[0].color, 0xFFFFFFFFu);
}

TEST_F(ResourcePanelTest, ShortageSwellsTheIconThreeTimes)
{
    Post(Game::EV_LEVEL_INIT);
    auto* water = dynamic_cast<Interface::UIResourceValue*>(panel->Counter(Game::RES_WATER));
    ASSERT_NE(water, nullptr);
    // Clears the record, draws, and returns the width of the first sprite, or 0 if none was drawn.
    // The record is kept afterwards, so the height and x checks below read the draw made by the
    // latest call.
    auto iconWidth = [&]() {
        folder.fakes.spriteDraws.clear();
        water->Draw();
        return folder.fakes.spriteDraws.empty() ? 0 : folder.fakes.spriteDraws[0].w;
    };
    EXPECT_EQ(iconWidth(), 32);
    Post(Game::EV_RESOURCE_SHORTAGE, Game::RES_WATER);
    water->Update(150); // half of the 300 ms swell: 1.5 times
    // 32 x 1.5 = 48. The height of 45 is likewise 1.5 times 30, and the 24 taken off x below is
    // half of the swollen width.
    EXPECT_EQ(iconWidth(), 48);
    EXPECT_EQ(folder.fakes.spriteDraws[0].h, 45);
    // Icon centred on (x + 16 + imageX, y + 15): its left edge moves out by half the growth.
    EXPECT_EQ(folder.fakes.spriteDraws[0].x, water->x + 16 + 1 - 24);

    // Three swells of 300 ms with 25 ms pauses between them, then idle.
    int elapsed = 150;
    // Counts on from the 150 ms already run. Steps of 5 ms hit the expected 950 ms exactly, and
    // the bound of 2000 ends the loop if the icon never becomes idle.
    while (elapsed < 2000 && !water->ShortageIdle()) {
        water->Update(5);
        elapsed += 5;
    }
    EXPECT_EQ(elapsed, 3 * 300 + 2 * 25);
    EXPECT_EQ(iconWidth(), 32);

    // Another shortage starts the three swells over.
    Post(Game::EV_RESOURCE_SHORTAGE, Game::RES_WATER);
    // The restart takes effect with the event itself, without an Update in between, and the count
    // begins at 0 again.
    EXPECT_FALSE(water->ShortageIdle());
    EXPECT_EQ(water->shortage.count, 0);
}

// ---- clock and score ----------------------------------------------------------------------

class TimePanelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        panel.UIWnd::Load("data/interface/main.ini", "TimeInterface");
        panel.Load("data/interface/gameTime.ini", "TimeInterface");
        Game::GameModel = &model;
    }
    // The model is destroyed before the panel, being declared after it, so the global pointer is
    // cleared before either goes.
    void TearDown() override { Game::GameModel = nullptr; }

    LayoutFolder folder;
    Interface::UIGameTimeInterface panel;
    Game::cGameModel model;
};

TEST(ClockFormat, MinutesAndSeconds)
{
    // Part seconds are dropped, not rounded: 59999 ms is still 00:59. 605000 ms is 605 seconds, or
    // 10 x 60 + 5, and 5999999 ms is the last value that fits two digits of minutes.
    const struct {
        int ms;
        const char* text;
    } cases[] = {{605000, "10:05"}, {59999, "00:59"}, {60000, "01:00"}, {0, "00:00"}, {5999999, "99:59"}};
    for (const auto& c : cases) {
        char text[16];
        Interface::FormatClock(text, c.ms);
        EXPECT_STREQ(text, c.text) << c.ms;
    }
}

TEST(ScoreEasing, StepIsATenthOfTheGapRoundedHalfToEven)
{
    // Gaps of 15, 25 and 35 give 1.5, 2.5 and 3.5, which round to 2, 2 and 4. A gap of 5 gives
    // 0.5, which would round to 0, so the step has a floor of 1 that keeps the score moving. From
    // 100 down to 0 the step is a positive 10: it is a size without direction.
    const struct {
        float shown, target, step;
    } cases[] = {{0, 1000, 100}, {0, 15, 2}, {0, 25, 2}, {0, 35, 4}, {0, 5, 1}, {0, 0.5f, 1}, {100, 0, 10}};
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(Interface::ScoreStep(c.shown, c.target), c.step) << c.shown << " -> " << c.target;
    }
}

TEST_F(TimePanelTest, ScoreApproachesAJumpWithoutOvershooting)
{
    model.timeRecord.score = 1000;
    std::vector<int> shown;
    UIWnd* scores = panel.FindChild("ScoresNum");
    ASSERT_NE(scores, nullptr);
    // The exact float comparison works because the display must land on the target itself; 200
    // updates bound the loop if it does not.
    for (int i = 0; i < 200 && panel.shownScore != 1000.0f; ++i) {
        panel.Update(25);
        shown.push_back(static_cast<int>(panel.shownScore));
        EXPECT_LE(panel.shownScore, 1000.0f);
    }
    ASSERT_GE(shown.size(), 4u);
    // Gaps 1000, 900, 810, 729: steps 100, 90, 81, 73.
    EXPECT_EQ(shown[0], 100);
    EXPECT_EQ(shown[1], 190);
    EXPECT_EQ(shown[2], 271);
    EXPECT_EQ(shown[3], 344);
    EXPECT_EQ(shown.back(), 1000);
    EXPECT_EQ(std::u16string(scores->text), u"1000");

    // The level start puts the display back to 0.
    panel.ResetScore();
    // The reset acts at once, although the model still holds a score of 1000.
    EXPECT_EQ(panel.shownScore, 0.0f);
}

TEST_F(TimePanelTest, ClockShowsMinutesAndSecondsInThePhaseColour)
{
    UIWnd* time = panel.FindChild("TimeNum");
    ASSERT_NE(time, nullptr);
    // Moved by the panel's position (0, 0) plus its own.
    EXPECT_EQ(time->x, 10);

    const struct {
        int phase;
        uint32_t argb;
    } phases[] = {{Game::CLOCK_BONUS_TIME, 0xFFFFD700u}, {Game::CLOCK_LEVEL_TIME, 0xFFFFFFFFu},
        {Game::CLOCK_DARKNESS, 0xFFC82828u}};
    // The value stays fixed while the phase changes. Update(25) does not advance it, so the text
    // has to come from the model and only the colour differs.
    model.clock.value = 605000;
    for (const auto& p : phases) {
        model.clockPhase = p.phase;
        panel.Update(25);
        EXPECT_EQ(std::u16string(time->text), u"10:05");
        EXPECT_EQ(time->color.Argb(), p.argb) << p.phase;
    }
}

TEST_F(TimePanelTest, WithoutAModelNothingIsWritten)
{
    // Undoes what SetUp did. Update has to cope with the null model and leave the children as they
    // were loaded.
    Game::GameModel = nullptr;
    panel.Update(25);
    EXPECT_EQ(std::u16string(panel.FindChild("TimeNum")->text), u"");
}

// ---- start message ------------------------------------------------------------------------

TEST(StartMessage, BlinksInAndOutThenPauses)
{
    LayoutFolder folder;
    Interface::UIGameMessage message;
    message.Load("data/interface/message.ini", "Main");
    EXPECT_STREQ(message.GetName(), "Message");
    EXPECT_EQ(message.focus, 0);
    ASSERT_NE(message.FindChild("Start"), nullptr);
    EXPECT_EQ(message.FindChild("Start")->x, 312 + 50);

    // Steps add up: alpha rises to 255 at 500 ms, falls to 0 at 1000, rests until 1500 and is half
    // up again at 1750. Half is 127.5, shown as 128; at 975 ms 25 of the 500 ms are left, and 255
    // x 25 / 500 = 12.75 gives 13.
    const struct {
        int step;
        int alpha;
    } sequence[]
        = {{0, 0}, {250, 128}, {250, 255}, {250, 128}, {225, 13}, {25, 0}, {250, 0}, {250, 0}, {250, 128}};
    for (const auto& s : sequence) {
        message.Update(s.step);
        EXPECT_EQ(message.BlinkAlpha(), s.alpha) << "after " << s.step;
    }
    folder.fakes.spriteDraws.clear();
    message.Draw();
    ASSERT_EQ(folder.fakes.spriteDraws.size(), 1u);
    // The top byte of the colour is its alpha, so the sprite is drawn with the value BlinkAlpha
    // last returned.
    EXPECT_EQ(folder.fakes.spriteDraws[0].color >> 24, 128u);
}

} // namespace
