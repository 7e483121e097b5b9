/*
 * Builds a world map of 30 totems with small layouts, then drives the world map screen with mouse
 * and command calls. Progress is shared through the current player's record: a test fills it
 * before Make(), because the screen sets the totems from it while it is created, and a later
 * change is taken up by RefreshTotems(). Hovering leads to the info panel, whose fade advances
 * through Run(). Commands queue their change of screen, so RunQueuedFlow() has to come before the
 * result is checked.
 */
#include "menu/GlobalMap.h"

#include "core/util/NameKey.h"
#include "map/Map.h"
#include "map/MapGlobals.h"
#include "map/Object.h"
#include "map/objects/TotemForWorldMap.h"
#include "menu/FlowModules.h"
#include "menu/PlayerList.h"
#include "menu/ScreenFlow.h"
#include "support/QuietFlowModules.h"
#include "unit/menu/MenuTestSupport.h"

#include <memory>
#include <string>
#include <vector>

using menu_test::Button;
using menu_test::MenuFixture;

namespace {

constexpr int kTotemHalfWidth = 20;
constexpr int kTotemHeight = 70;

// Packs a mouse position as the screen expects it: y in the high 16 bits, x in the low ones. The
// mask keeps the upper bits of a negative x from spoiling y. LParam(45, 300) is 300 * 65536 + 45 =
// 19660845.
int LParam(int x, int y)
{
    return (y << 16) | (x & 0xFFFF);
}

// Watches what the world map asks of the flow: the level whose loading begins.
class WatchedModules : public testing_support::QuietFlowModules {
public:
    // Records the level instead of loading it, so the Play test needs no level data.
    void LoadLevelTasks(int level) override { loaded.push_back(level); }
    // Names the cFlowModules version outright to pass over the quiet base class: the won-level
    // test needs a real UIGlobalMap under RootWindow.
    UIWnd* CreateWorldMap() override { return cFlowModules::CreateWorldMap(); }
    std::vector<int> loaded;
};

// A world map with one totem for each of 30 levels, 30 pixels apart on a row, standing on their
// feet: a totem answers from 70 pixels above its foot to its foot.
class GlobalMap : public MenuFixture {
protected:
    // Order matters here: the layouts, the selected player, the totems, WorldMap and the flow
    // modules must all stand before a test calls Make().
    void SetUp() override
    {
        MenuFixture::SetUp();
        WriteData("data/menu/globalMap.ini",
            "[Main]\nx=0\ny=0\nxs=1024\nys=768\n" + Button("Menu", 10, 700) + Button("Play", 800, 700)
                + Button("Book", 400, 700));
        WriteData("data/menu/globalTotemInfo.ini",
            "[Main]\nx=0\ny=0\n[LevelNum]\ntype=text\nx=10\ny=10\nxs=50\nys=20\n"
            "[TimeNum]\ntype=text\nx=10\ny=40\nxs=50\nys=20\n[ScoresNum]\ntype=text\nx=10\ny=70\nxs=50\nys="
            "20\n"
            "[Frame]\ntype=sprite\nx=0\ny=0\nxs=200\nys=100\n");
        Players().Add(u"Anna");
        Players().Select(0);
        map_ = std::make_unique<Map::cMap>();
        // Totems go in by rising level, which Totem() relies on when it turns a level into an
        // index.
        for (int level = 1; level <= PlayerRecord::kLevels; ++level) {
            auto* totem = new Map::cTotemForWorldMap();
            totem->level = static_cast<uint8_t>(level);
            totem->x = static_cast<float>(30 * level);
            totem->y = 400.0f;
            // The bounds are a centre and half sizes relative to the foot: with y 400, a centre of
            // -35 and a half height of 35 cover y 330 to 400.
            totem->boundY = -kTotemHeight / 2;
            totem->boundXS = kTotemHalfWidth / 2;
            totem->boundYS = kTotemHeight / 2;
            map_->AddObject(totem);
        }
        // Create() takes no arguments, so the screen reaches its map through this global.
        Map::WorldMap = map_.get();
        SetFlowModules(&modules_);
    }
    void TearDown() override
    {
        // The screen goes first, while the totems that its current and hovered pointers refer to
        // still exist.
        screen_.reset();
        SetFlowModules(nullptr);
        Map::WorldMap = nullptr;
        // Without the object factory the map leaves its objects to their maker.
        for (int i = 0; i < map_->Count(); ++i) {
            // Count() also covers the marker icon that one test adds. The loop must come before
            // map_.reset(), since At() reads from the map.
            delete map_->At(i);
        }
        map_.reset();
        MenuFixture::TearDown();
    }
    // Replaces the screen of an earlier call, so a pointer returned before is dead afterwards. The
    // new screen is created before the old one is deleted; for that moment both exist over the
    // same map.
    Menu::UIGlobalMap* Make()
    {
        screen_.reset(static_cast<Menu::UIGlobalMap*>(Menu::UIGlobalMap::Create()));
        return screen_.get();
    }
    // Valid for levels 1 to 30. Objects that a test adds come after the totems, so the index and
    // the unchecked cast stay right.
    Map::cTotemForWorldMap* Totem(int level) const
    {
        return static_cast<Map::cTotemForWorldMap*>(map_->At(level - 1));
    }
    // The middle of a totem's picture.
    static int AtTotem(int level) { return LParam(30 * level, 400 - kTotemHeight / 2); }
    // Sends press and release at the same point, so both halves of the click fall on the same
    // totem.
    void Click(int lparam)
    {
        screen_->OnKeyDown(1, lparam);
        screen_->OnKeyUp(1, lparam);
    }
    PlayerRecord& Record() { return Players().record; }

    WatchedModules modules_;
    std::unique_ptr<Map::cMap> map_;
    std::unique_ptr<Menu::UIGlobalMap> screen_;
};

// A level equal to levelMax has state 1, a lower one 2, or 3 with its perfect flag, and a higher
// one is 0 and hidden. With levelMax 7 and perfect levels 2 and 5, level 5 gives 3, level 7 gives
// 1 and level 8 is hidden.
TEST_F(GlobalMap, TotemsShowTheProgressAndTheLevelsPastTheFurthestAreHidden)
{
    struct Row {
        int levelMax;
        std::vector<int> perfect;
        std::vector<int> states; // of levels 1, 2, ...; the rest hidden
    } rows[] = {
        {7, {2, 5}, {2, 3, 2, 2, 3, 2, 1}},
        {1, {}, {1}},
        // A perfect flag of the newest level does not count: it is the one to play.
        {3, {3}, {2, 2, 1}},
        {30, {1, 30},
            {3, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 1}},
    };
    for (const Row& row : rows) {
        // A fresh record keeps the perfect flags of the row before from leaking into this one.
        Record() = PlayerRecord();
        Record().levelMax = row.levelMax;
        for (int level : row.perfect) {
            Record().perfect[level - 1] = 1;
        }
        Make();
        for (int level = 1; level <= PlayerRecord::kLevels; ++level) {
            const int expected = level <= static_cast<int>(row.states.size()) ? row.states[level - 1] : 0;
            EXPECT_EQ(Totem(level)->state, expected) << "levelMax " << row.levelMax << " level " << level;
            EXPECT_EQ(Totem(level)->HasFlag(Map::Hidden), expected == 0)
                << "levelMax " << row.levelMax << " level " << level;
        }
    }
}

TEST_F(GlobalMap, TheMarkerStandsBelowTheTotemOfTheLevelToPlay)
{
    Record().levelMax = 5;
    Record().level = 3;
    // The marker point lies ten pixels below the foot, so 402.4 leads to 412.4. The fractions are
    // there to test the rounding.
    Totem(3)->x = 355.5f;
    Totem(3)->y = 402.4f;
    Menu::UIGlobalMap* screen = Make();
    EXPECT_EQ(screen->current, Totem(3));
    // To the nearest integer, halves to the even one: 355.5 -> 356, 412.4 -> 412.
    EXPECT_EQ(screen->markerPoint, (IntPoint{356, 412}));

    // The world map's focus-marker icon moves there and shows.
    auto* marker = new Map::cObject();
    // The screen has to find the icon by this pair of keys, as nothing hands it the pointer. It
    // starts hidden so that the check below proves RefreshTotems() shows it. TearDown() deletes it
    // with the totems.
    marker->typeKey = NameKeyOf("icon");
    marker->subTypeKey = NameKeyOf("focusMarker");
    marker->SetHidden(true);
    map_->AddObject(marker);
    screen->RefreshTotems();
    EXPECT_EQ(marker->RoundedPosition(), (IntPoint{356, 412}));
    EXPECT_FALSE(marker->HasFlag(Map::Hidden));

    Record().level = 31; // no totem for it
    screen->RefreshTotems();
    // A level without a totem must clear both values; otherwise totem 3 and its point would linger
    // from the refresh before.
    EXPECT_EQ(screen->current, nullptr);
    EXPECT_EQ(screen->markerPoint, (IntPoint{0, 0}));
}

TEST_F(GlobalMap, AClickOnAnOpenTotemChoosesItsLevelAndPlayLoadsIt)
{
    Record().levelMax = 7;
    Record().level = 7;
    Menu::UIGlobalMap* screen = Make();
    Click(AtTotem(3));
    EXPECT_EQ(Record().level, 3);
    EXPECT_EQ(screen->current, Totem(3));
    // Totem 3 stands at x 3 * 30 = 90 with its foot at 400, and the marker goes ten below it.
    EXPECT_EQ(screen->markerPoint, (IntPoint{90, 410}));

    UIWnd* play = screen->GetChild(0)->FindChild("Play");
    ASSERT_NE(play, nullptr);
    // The command merely queues the loading; the level arrives in modules_.loaded once
    // RunQueuedFlow() has run.
    screen->OnCommand(play);
    RunQueuedFlow();
    EXPECT_EQ(modules_.loaded, std::vector<int>{3});
}

TEST_F(GlobalMap, AClickOnALockedTotemOrBesideTheTotemsChangesNothing)
{
    Record().levelMax = 4;
    Record().level = 2;
    Menu::UIGlobalMap* screen = Make();
    // Totem 5 is the first one past levelMax 4 and totem 12 lies far past it. The third point is
    // above the row between two totems, the last one 20 pixels below the foot of totem 2.
    for (int lparam : {AtTotem(5), AtTotem(12), LParam(45, 300), LParam(60, 420)}) {
        Click(lparam);
        EXPECT_EQ(Record().level, 2) << std::hex << lparam;
        EXPECT_EQ(screen->current, Totem(2));
    }
}

// Minutes and seconds have at least two digits, and minutes do not roll over into hours: 125 is 2
// * 60 + 5, so "02:05", while 6000 gives "100:00".
TEST_F(GlobalMap, ThePanelShowsTheTimeAsMinutesAndSeconds)
{
    struct Row {
        int seconds;
        const char16_t* text;
    } rows[] = {{125, u"02:05"}, {0, u"00:00"}, {59, u"00:59"}, {3599, u"59:59"}, {6000, u"100:00"}};
    Menu::UIGlobalMap* screen = Make();
    ASSERT_NE(screen->info, nullptr);
    for (const Row& row : rows) {
        screen->info->seconds = row.seconds;
        screen->info->FillTexts();
        EXPECT_EQ(std::u16string(screen->info->FindChild("TimeNum")->text), row.text) << row.seconds;
    }
}

// Both arrays are read at level - 1 but mean different things there: scores holds the total before
// the level, times the level's own win. Level 5 reads scores[4] and times[4]; level 1 reads
// scores[0], which is 0.
TEST_F(GlobalMap, ThePanelOfATotemShowsTheScoreBeforeItsLevelAboveTheTotem)
{
    Record().levelMax = 6;
    Record().scores[4] = 1234; // the total after level 4
    Record().times[4] = 125; // level 5's last win
    Record().times[0] = 61;
    Menu::UIGlobalMap* screen = Make();
    Menu::UIGlobalMapTotemInfo* info = screen->info;
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(info->IsHidden());

    screen->OnMouseMove(0, AtTotem(5));
    EXPECT_FALSE(info->IsHidden());
    EXPECT_EQ(screen->hovered, Totem(5));
    EXPECT_EQ(info->level, 5);
    EXPECT_EQ(info->score, 1234);
    EXPECT_EQ(info->seconds, 125);
    // Centred on the totem (x 150), its bottom 50 pixels above the foot (y 400); 200 x 100.
    EXPECT_EQ(info->x, 50);
    EXPECT_EQ(info->y, 250);
    EXPECT_TRUE(Totem(5)->HasFlag(Map::Focused));

    screen->OnMouseMove(0, AtTotem(1));
    EXPECT_EQ(info->level, 1);
    EXPECT_EQ(info->score, 0);
    EXPECT_EQ(info->seconds, 61);
    // Focus must leave the old totem when the pointer goes straight to another, without passing
    // over empty ground.
    EXPECT_FALSE(Totem(5)->HasFlag(Map::Focused));
}

TEST_F(GlobalMap, ThePanelFadesInAndFadesOutBeforeItHides)
{
    Record().levelMax = 3;
    Menu::UIGlobalMap* screen = Make();
    Menu::UIGlobalMapTotemInfo* info = screen->info;
    screen->OnMouseMove(0, AtTotem(2));
    EXPECT_EQ(info->DrawAlpha(), 0);
    Run(info, 250);
    // The full fade takes 500, so half of that time gives 255 / 2 = 127.5.
    EXPECT_NEAR(info->alpha.current, 127.5f, 0.01f);
    Run(info, 250);
    EXPECT_EQ(info->DrawAlpha(), 255);

    screen->OnMouseMove(0, LParam(700, 100));
    EXPECT_EQ(screen->hovered, nullptr);
    EXPECT_FALSE(Totem(2)->HasFlag(Map::Focused));
    Run(info, 475);
    EXPECT_FALSE(info->IsHidden());
    // After 475 of 500 the rest is 255 * 25 / 500 = 12.75. The panel stays visible until the last
    // 25 have run, although hovered was cleared at once.
    EXPECT_NEAR(info->alpha.current, 12.75f, 0.01f);
    Run(info, 25);
    EXPECT_TRUE(info->IsHidden());
}

TEST_F(GlobalMap, MovingStraightOntoAnotherTotemShowsItsPanelWithoutFadingOut)
{
    Record().levelMax = 3;
    Menu::UIGlobalMap* screen = Make();
    Menu::UIGlobalMapTotemInfo* info = screen->info;
    screen->OnMouseMove(0, AtTotem(1));
    Run(info, 500);
    screen->OnMouseMove(0, AtTotem(2));
    EXPECT_EQ(screen->hovered, Totem(2));
    EXPECT_EQ(info->level, 2);
    // A positive rate shows the fade heading up. Had leaving totem 1 started a fade out, the next
    // 500 would end with the panel hidden.
    EXPECT_GT(info->alpha.rate, 0.0f);
    Run(info, 500);
    EXPECT_FALSE(info->IsHidden());
    EXPECT_EQ(info->DrawAlpha(), 255);
}

TEST_F(GlobalMap, TheButtonsLeadToTheMenuTheLevelAndTheBook)
{
    struct Row {
        const char* button;
        bool leavesScreen;
    } rows[] = {{"Menu", true}, {"Book", true}, {"Other", false}};
    for (const Row& row : rows) {
        Make();
        // RootWindow takes over the screen, because the flow removes it from there; screen_ must
        // not delete it a second time.
        RootWindow->AddChild(screen_.release());
        auto* screen = static_cast<Menu::UIGlobalMap*>(RootWindow->GetChild(0));
        UIWnd source;
        // OnCommand() goes by the sender's name, so a bare window with that name can stand in for
        // the button.
        source.SetName(row.button);
        const int handled = screen->OnCommand(&source);
        RunQueuedFlow();
        EXPECT_EQ(handled != 0, row.leavesScreen) << row.button;
        // The screen may be gone by now, so its pointer is compared but not followed.
        const bool stillShown = RootWindow->GetChildCount() > 0 && RootWindow->GetChild(0) == screen;
        EXPECT_EQ(stillShown, !row.leavesScreen) << row.button;
        // Empties the root so that the next row's screen is child 0 again.
        while (RootWindow->GetChildCount() > 0) {
            RootWindow->RemoveChild(RootWindow->GetChild(0));
        }
    }
}

TEST_F(GlobalMap, AWonLevelLeadsBackToTheWorldMapWithTheNextLevelOpen)
{
    Record().levelMax = 2;
    Record().level = 2;
    // Level 2 is still the newest level, so its perfect flag has no effect until the win raises
    // levelMax to 3. Then its totem turns from "to play" to "won perfectly".
    Record().perfect[1] = 1;
    // Make() is not called here: the queued flow creates the screen itself through
    // modules_.CreateWorldMap().
    OnLevelWon();
    RunQueuedFlow();
    ASSERT_EQ(RootWindow->GetChildCount(), 1);
    auto* screen = dynamic_cast<Menu::UIGlobalMap*>(RootWindow->GetChild(0));
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(Record().level, 3);
    EXPECT_EQ(Record().levelMax, 3);
    EXPECT_EQ(Totem(2)->state, Map::cTotemForWorldMap::kStateWonPerfectly);
    EXPECT_EQ(Totem(3)->state, Map::cTotemForWorldMap::kStateToPlay);
    EXPECT_TRUE(Totem(4)->HasFlag(Map::Hidden));
    EXPECT_EQ(screen->current, Totem(3));
}

} // namespace
