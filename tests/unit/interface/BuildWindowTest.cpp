/*
 * Takes the build window through its life: loading rows from a layout, opening with a list of
 * offers, scrolling, marking a recommended row, buying, closing and drawing the highlight. The
 * steps have a fixed order: resource names and the building registry are created first, then the
 * window loads, offers are pushed, Prepare lays them out, and only then come commands, mouse moves
 * and drawing. Fake sprites record what is drawn, except in the last test, which reads pixels from
 * the software device. The expected coordinates follow from the layout text, so a change there has
 * to be carried into the checks.
 */
#include "engine/ini/Ini.h"
#include "gamedata/BuildingRegistry.h"
#include "gamedata/BuildingSettings.h"
#include "gamedata/LevelBalance.h"
#include "gamedata/ResourceKind.h"
#include "gamedata/ResourceNames.h"
#include "gamedata/WorkerOperationKind.h"
#include "interface/BuildBuildingWnd.h"
#include "support/ImageFixtures.h"
#include "support/RenderHarness.h"
#include "support/TempDir.h"
#include "support/UiFakes.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <initializer_list>
#include <string>
#include <vector>

using testing_support::RenderHarness;
using testing_support::ScopedCwd;
using testing_support::TempDir;
using testing_support::UiFakes;
using testing_support::WriteWholeFile;

namespace {

// Rows 300 x 60 stacked 10 pixels apart from (120, 70); inside a row the picture sits at (5, 5),
// the buy button at (240, 20) and the cost box at (60, 40).
std::string WindowLayout()
{
    // Positions of a row's children are relative to the row. The first row lies at (120, 70), so
    // its buy button lands at (120 + 240, 70 + 20) = (360, 90), and the next row's button 60 + 10
    // lower at y = 160. The add key of the buy button names the highlight picture.
    std::string text = "[Main]\nx=100\ny=50\nxs=500\nys=400\n"
                       "[Marker]\ntype=sprite\nxs=20\nys=20\n"
                       "[ArrowUp]\ntype=sprite\nstage=1\nx=450\ny=60\nxs=20\nys=20\n"
                       "[ArrowDown]\ntype=sprite\nstage=1\nx=450\ny=300\nxs=20\nys=20\n"
                       "[VerticalBox]\ntype=box\norient=1\nlayout=1\nstep=10\nx=120\ny=70\n"
                       "[BuildingWnd]\ntype=wndMouse\nxs=300\nys=60\n"
                       "[DisabledPad]\ntype=sprite\nxs=300\nys=60\n"
                       "[ResourceStr1]\ntype=text\nx=60\ny=20\nxs=50\nys=10\n"
                       "[ResourceStr2]\ntype=text\nx=120\ny=20\nxs=50\nys=10\n"
                       "[BuyButton]\ntype=sprite\nstage=1\nx=240\ny=20\nxs=40\nys=20\nadd=glow.tga\n"
                       "[Price]\ntype=text\nxs=30\nys=10\n"
                       "[Water]\ntype=sprite\nxs=16\nys=16\n"
                       "[Wood]\ntype=sprite\nxs=16\nys=16\n"
                       "[Stone]\ntype=sprite\nxs=16\nys=16\n"
                       "[CostBox]\ntype=box\nlayout=1\nstep=4\nx=60\ny=40\n"
                       "[Disabled1]\ntype=text\nx=60\ny=40\nxs=100\nys=10\n"
                       "[Disabled2]\ntype=text\nx=60\ny=40\nxs=100\nys=10\n"
                       "[Close]\ntype=sprite\nstage=1\nx=250\ny=400\nxs=40\nys=20\n"
                       "[Frame]\ntype=frame\nx=100\ny=50\nxs=500\nys=400\n";
    // The window finds a row's picture and caption by the kind's name plus a suffix, so the
    // sections are made from the same list of kinds instead of being written out.
    for (const char* kind : Game::LevelBalance::kBuildingKinds) {
        text += std::string("[") + kind + "Img]\ntype=sprite\nx=5\ny=5\nxs=50\nys=50\n";
        text += std::string("[") + kind + "Desc1]\ntype=text\nx=60\ny=5\nxs=100\nys=10\n";
    }
    return text;
}

struct Fixture {
    // The order of these members matters. The working directory needs the folder's path, and as
    // members are destroyed in reverse it is restored before the folder is removed.
    TempDir dir;
    ScopedCwd cwd{dir.Path()};
    UiFakes fakes;

    Fixture()
    {
        // Larger than the 40 x 20 button, so a centred highlight reaches 10 pixels past it on the
        // left and right and 5 above and below.
        fakes.AddSprite("glow.tga", 60, 30);
        WriteWholeFile("buildBuilding.ini", WindowLayout());
        // A name that differs from the key, so a caption reading Timber proves that it came
        // through the translation.
        WriteWholeFile("data/translation.ini", "#BONUS_NAME_Wood=Timber\n");
        // Each test writes files of the same names, so cached contents have to be dropped before
        // the new ones are read.
        iniFreeCache();
        Game::ResourceNames::Create();
        Game::BuildingRegistry::Init();
    }
    ~Fixture()
    {
        Game::BuildingRegistry::Clear();
        Game::ResourceNames::Destroy();
    }
};

struct Offer {
    // The defaults describe an offer that can be bought, so a test spells out only what differs.
    // Cases fill the fields by position: {"quarry", true, true, false, true} is affordable,
    // enabled, below its limit and preferable. A field inserted in the middle would shift the
    // meaning of those cases.
    const char* id;
    bool affordable = true;
    bool enabled = true;
    bool atLimit = false;
    bool preferable = false;
};

Game::BuildingSettings Settings(const Offer& o)
{
    Game::BuildingSettings s;
    s.id.Set(o.id);
    s.affordable = o.affordable;
    s.isEnabled = o.enabled;
    s.atLimit = o.atLimit;
    s.isPreferable = o.preferable;
    // Wood is given no cost, so the checks can tell a free resource from the two that cost
    // something.
    s.operations.costs[Game::OPERATION_BUILD][Game::RES_WATER] = 2;
    s.operations.costs[Game::OPERATION_BUILD][Game::RES_STONE] = 7;
    return s;
}

void Open(Interface::UIBuildBuildingWnd& wnd, std::initializer_list<Offer> offers)
{
    // Offers are added to those already in the list. Reopening works because the window empties
    // its list when it closes.
    for (const Offer& o : offers) {
        wnd.offers.PushBack(Settings(o));
    }
    wnd.Prepare();
}

bool Shown(const UIWnd* wnd)
{
    // A child that does not exist counts as not shown, so a check for hidden alone does not prove
    // that the child is there.
    return wnd && !wnd->IsHidden();
}

// The names of the rows shown, in child order.
std::vector<std::string> ShownRows(const Interface::UIBuildBuildingWnd& wnd)
{
    std::vector<std::string> names;
    // The result follows the order of this list of kinds, whatever the order of the offers.
    // Positions in the box have to be checked through the rows' y.
    for (const char* kind : Game::LevelBalance::kBuildingKinds) {
        if (Shown(wnd.FindRow(kind))) {
            names.push_back(kind);
        }
    }
    return names;
}

int Lparam(int x, int y)
{
    // Packs the point as Windows mouse messages do, x in the low 16 bits and y above them: (370,
    // 95) becomes 0x005F0172. The mask keeps a negative x from spilling into y.
    return (x & 0xFFFF) | (y << 16);
}

// ---- load ---------------------------------------------------------------------------------------

TEST(BuildWindow, LoadBuildsElevenHiddenRowsAndNamesItself)
{
    Fixture f;
    Interface::UIBuildBuildingWnd wnd;
    wnd.Load("buildBuilding.ini", "Main");
    // The name is the window's own and not that of the section it was loaded from.
    EXPECT_STREQ(wnd.GetName(), "BuildBuilding");
    const char* kinds[] = {"sawMill", "waterTower", "quarry", "beeGarden", "cottonFarm", "grainFarm",
        "cowFarm", "factory", "weavery", "goatFarm", "sheepFarm"};
    for (const char* kind : kinds) {
        UIWnd* row = wnd.FindRow(kind);
        ASSERT_NE(row, nullptr) << kind;
        // Rows exist from loading on but stay hidden until an offer calls for them.
        EXPECT_TRUE(row->IsHidden());
        EXPECT_NE(row->FindChild((std::string(kind) + "Img").c_str()), nullptr);
        EXPECT_TRUE(row->FindChild("DisabledPad")->IsHidden());
        EXPECT_TRUE(row->FindChild("Wood")->IsHidden());
    }
    // These kinds get no row at all, which is different from a hidden one; an offer for them is
    // covered further down.
    for (const char* kind : {"barn", "hospital", "school"}) {
        EXPECT_EQ(wnd.FindRow(kind), nullptr) << kind;
        EXPECT_EQ(wnd.FindChild(kind), nullptr) << kind;
    }
    // The sawmill yields wood: its caption shows the resource's name. The factory yields nothing.
    UIWnd* saw = wnd.FindRow("sawMill");
    EXPECT_EQ(std::u16string(saw->FindChild("ResourceStr2")->text), u"Timber");
    EXPECT_FALSE(saw->FindChild("ResourceStr1")->IsHidden());
    UIWnd* factory = wnd.FindRow("factory");
    EXPECT_TRUE(factory->FindChild("ResourceStr1")->IsHidden());
    EXPECT_TRUE(factory->FindChild("ResourceStr2")->IsHidden());
    // Eleven buy buttons name this picture, yet it is held once: the rows share a single
    // highlight.
    EXPECT_EQ(f.fakes.SpriteRefs("glow.tga"), 1);
}

TEST(BuildWindow, WithoutResourceNamesNoRowsAreBuiltAndPrepareDoesNothing)
{
    Fixture f;
    // Undoes part of the fixture's set-up before loading. The fixture's destructor calls Destroy
    // again, so it has to stand a second call.
    Game::ResourceNames::Destroy();
    Interface::UIBuildBuildingWnd wnd;
    wnd.Load("buildBuilding.ini", "Main");
    // Prepare normally shows the window. Hiding it first makes it possible to see that nothing
    // happened.
    wnd.SetHidden(true);
    EXPECT_EQ(wnd.FindRow("sawMill"), nullptr);
    EXPECT_EQ(wnd.FindChild("VerticalBox"), nullptr);
    // Only the rows and their box are left out; the rest of the window loads as usual.
    EXPECT_NE(wnd.FindChild("Close"), nullptr);
    Open(wnd, {{"sawMill"}});
    EXPECT_TRUE(wnd.IsHidden());
}

// ---- prepare ------------------------------------------------------------------------------------

struct PrepareCase {
    const char* name;
    // The inputs, in the order of the fields of Offer. All the members after them are expected
    // results.
    bool affordable, enabled, atLimit;
    int buyState;
    bool disabledPad;
    uint32_t pictureColor;
    int pictureState;
    bool disabled1, disabled2, price, costIcons;
};

class BuildWindowPrepare : public ::testing::TestWithParam<PrepareCase> { };

TEST_P(BuildWindowPrepare, RowShowsWhyItCanOrCannotBeBought)
{
    const PrepareCase& c = GetParam();
    Fixture f;
    Interface::UIBuildBuildingWnd wnd;
    wnd.Load("buildBuilding.ini", "Main");
    Open(wnd, {{"sawMill", c.affordable, c.enabled, c.atLimit}});
    EXPECT_FALSE(wnd.IsHidden());
    UIWnd* row = wnd.FindRow("sawMill");
    ASSERT_TRUE(Shown(row));
    EXPECT_EQ(row->FindChild("BuyButton")->state, c.buyState);
    EXPECT_EQ(Shown(row->FindChild("DisabledPad")), c.disabledPad);
    UIWnd* picture = row->FindChild("sawMillImg");
    // A row that cannot be bought has its picture tinted grey, 0x96 or 150 of 255 in each channel;
    // white leaves it as it is.
    EXPECT_EQ(picture->color.Argb(), c.pictureColor);
    EXPECT_EQ(picture->state, c.pictureState);
    EXPECT_EQ(Shown(row->FindChild("Disabled1")), c.disabled1);
    EXPECT_EQ(Shown(row->FindChild("Disabled2")), c.disabled2);
    EXPECT_EQ(Shown(row->FindChild("Price")), c.price);
    // Water 2 and Stone 7 cost something, Wood nothing.
    EXPECT_EQ(Shown(row->FindChild("Water")), c.costIcons);
    EXPECT_EQ(Shown(row->FindChild("Stone")), c.costIcons);
    EXPECT_FALSE(Shown(row->FindChild("Wood")));
    // The amount is written even when the icon is hidden, since this check holds for every case in
    // the table.
    EXPECT_EQ(std::u16string(row->FindChild("Stone")->text), u"7");
}

// The reasons have a rank. A disabled building shows Disabled1 even when it is also over its
// limit, as the last case proves; the limit alone shows Disabled2. Both hide the price and the
// costs. Lack of money greys the row but leaves the price visible, so the player can see what is
// missing.
INSTANTIATE_TEST_SUITE_P(Window, BuildWindowPrepare,
    ::testing::Values(
        PrepareCase{"Buyable", true, true, false, 1, false, 0xFFFFFFFF, 1, false, false, true, true},
        PrepareCase{"NotAffordable", false, true, false, 0, true, 0xFF969696, 0, false, false, true, true},
        PrepareCase{"Disabled", true, false, false, 0, true, 0xFF969696, 0, true, false, false, false},
        PrepareCase{"OverItsLimit", true, true, true, 0, true, 0xFF969696, 0, false, true, false, false},
        PrepareCase{"DisabledAndOverItsLimit", false, false, true, 0, true, 0xFF969696, 0, true, false, false,
            false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BuildWindow, CostBoxClosesTheGapOfAFreeResource)
{
    Fixture f;
    Interface::UIBuildBuildingWnd wnd;
    wnd.Load("buildBuilding.ini", "Main");
    Open(wnd, {{"sawMill"}});
    UIWnd* row = wnd.FindRow("sawMill");
    // The row at (120, 70), its cost box at (180, 110): Price 30 wide, then Water, then Stone
    // where Wood would have been.
    EXPECT_EQ(row->x, 120);
    EXPECT_EQ(row->y, 70);
    EXPECT_EQ(row->FindChild("Price")->x, 180);
    // Each shown child starts where the one before it ends plus the step of 4: Water at 180 + 30 +
    // 4 = 214 and Stone at 214 + 16 + 4 = 234. A shown Wood would push Stone on to 254.
    EXPECT_EQ(row->FindChild("Water")->x, 180 + 30 + 4);
    EXPECT_EQ(row->FindChild("Stone")->x, 180 + 30 + 4 + 16 + 4);
    EXPECT_EQ(row->FindChild("Stone")->y, 110);
}

// ---- scrolling ----------------------------------------------------------------------------------

TEST(BuildWindow, FiveOffersScrollThreeRowsAtATime)
{
    Fixture f;
    Interface::UIBuildBuildingWnd wnd;
    wnd.Load("buildBuilding.ini", "Main");
    Open(wnd, {{"sawMill"}, {"waterTower"}, {"quarry"}, {"beeGarden"}, {"cottonFarm"}});
    UIWnd* up = wnd.FindChild("ArrowUp");
    UIWnd* down = wnd.FindChild("ArrowDown");
    EXPECT_EQ(ShownRows(wnd), (std::vector<std::string>{"sawMill", "waterTower", "quarry"}));
    EXPECT_FALSE(Shown(up));
    // Hiding an arrow goes together with the ignore state, and showing it brings the normal state
    // back.
    EXPECT_EQ(up->state, UI_STATE_IGNORE);
    EXPECT_TRUE(Shown(down));
    EXPECT_EQ(down->state, UI_STATE_NORMAL);

    // Five offers with three visible leave 5 - 3 = 2 as the last first row, so two steps reach the
    // end.
    wnd.OnCommand(down);
    wnd.OnCommand(down);
    EXPECT_EQ(wnd.firstRow, 2);
    EXPECT_EQ(ShownRows(wnd), (std::vector<std::string>{"quarry", "beeGarden", "cottonFarm"}));
    EXPECT_TRUE(Shown(up));
    EXPECT_FALSE(Shown(down));
    // The shown rows close up from the top of the box.
    EXPECT_EQ(wnd.FindRow("quarry")->y, 70);
    EXPECT_EQ(wnd.FindRow("beeGarden")->y, 140);
    EXPECT_EQ(wnd.FindRow("cottonFarm")->y, 210);
    EXPECT_EQ(wnd.FindRow("sawMill")->state, UI_STATE_IGNORE);

    wnd.OnCommand(down);
    EXPECT_EQ(wnd.firstRow, 2) << "no further than the last three";
    wnd.OnCommand(up);
    EXPECT_EQ(wnd.firstRow, 1);
    EXPECT_EQ(ShownRows(wnd), (std::vector<std::string>{"waterTower", "quarry", "beeGarden"}));
}

TEST(BuildWindow, ThreeOffersNeedNoArrows)
{
    Fixture f;
    Interface::UIBuildBuildingWnd wnd;
    wnd.Load("buildBuilding.ini", "Main");
    Open(wnd, {{"sawMill"}, {"waterTower"}, {"quarry"}});
    EXPECT_FALSE(Shown(wnd.FindChild("ArrowUp")));
    EXPECT_FALSE(Shown(wnd.FindChild("ArrowDown")));
    // The command is given straight to the hidden arrow: the limit of 3 - 3 = 0 has to hold
    // without help from its being hidden.
    wnd.OnCommand(wnd.FindChild("ArrowDown"));
    EXPECT_EQ(wnd.firstRow, 0);
}

TEST(BuildWindow, AnOfferWithoutARowStillCountsForTheRows)
{
    Fixture f;
    Interface::UIBuildBuildingWnd wnd;
    wnd.Load("buildBuilding.ini", "Main");
    // The barn has no row but still takes one of the three places, so only two rows appear. Four
    // offers are more than three, which is why the arrow down shows.
    Open(wnd, {{"barn"}, {"sawMill"}, {"quarry"}, {"waterTower"}});
    EXPECT_EQ(ShownRows(wnd), (std::vector<std::string>{"sawMill", "quarry"}));
    EXPECT_TRUE(Shown(wnd.FindChild("ArrowDown")));
}

// ---- the marker ---------------------------------------------------------------------------------

struct MarkerCase {
    const char* name;
    std::vector<Offer> offers;
    const char* markedKind; // null: hidden
};

class BuildWindowMarker : public ::testing::TestWithParam<MarkerCase> { };

TEST_P(BuildWindowMarker, PointsAtTheRecommendedRow)
{
    const MarkerCase& c = GetParam();
    Fixture f;
    Interface::UIBuildBuildingWnd wnd;
    wnd.Load("buildBuilding.ini", "Main");
    // The offers come as a vector here, which Open does not accept, so its two steps are repeated.
    for (const Offer& o : c.offers) {
        wnd.offers.PushBack(Settings(o));
    }
    wnd.Prepare();
    UIWnd* marker = wnd.FindChild("Marker");
    if (!c.markedKind) {
        EXPECT_FALSE(Shown(marker));
        return;
    }
    ASSERT_TRUE(Shown(marker));
    const UIWnd* picture = wnd.FindRow(c.markedKind)->FindChild((std::string(c.markedKind) + "Img").c_str());
    // The marker is laid on the picture's corner and not on that of the row.
    EXPECT_EQ(marker->x, picture->x);
    EXPECT_EQ(marker->y, picture->y);
}

// The marked row is found in two passes: a preferred offer that can be bought wins, otherwise the
// first one that can be bought, otherwise the marker is hidden. In the second case the preferred
// waterTower is too dear and sawMill too, so quarry is marked. A preference never overrides the
// limit.
INSTANTIATE_TEST_SUITE_P(Window, BuildWindowMarker,
    ::testing::Values(
        MarkerCase{"PreferredBuyableWins", {{"sawMill"}, {"quarry", true, true, false, true}}, "quarry"},
        MarkerCase{"PreferredButUnaffordableLosesToTheFirstBuyable",
            {{"sawMill", false}, {"quarry"}, {"waterTower", false, true, false, true}}, "quarry"},
        MarkerCase{"PreferredOverItsLimitIsNotMarked", {{"sawMill", true, true, true, true}}, nullptr},
        // The marked row need not be among the three shown.
        MarkerCase{"SearchIgnoresScrolling",
            {{"sawMill", false}, {"quarry", false}, {"waterTower", false}, {"beeGarden"}}, "beeGarden"},
        MarkerCase{"NothingBuyable", {{"sawMill", false}, {"quarry", true, false}}, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- commands -----------------------------------------------------------------------------------

struct Parent : UIWnd {
    // Keeps the names of the commands that reach the parent, which shows what the window passes on
    // after handling it.
    int OnCommand(UIWnd* source) override
    {
        heard.push_back(source->GetName());
        return 0;
    }
    std::vector<std::string> heard;
};

// The hook is a lambda without captures, so what it receives has to be left in globals.
std::string g_hookKind;
int g_hookPlace = 0;

TEST(BuildWindow, BuyButtonChoosesTheRowsKindClosesAndPassesTheCommandOn)
{
    Fixture f;
    Parent parent;
    // Made with new and handed to the parent through AddChild; the test itself never deletes it.
    auto* wnd = new Interface::UIBuildBuildingWnd();
    wnd->Load("buildBuilding.ini", "Main");
    parent.AddChild(wnd);
    Interface::SetBuildChoiceHook([](const char* kind, int place) {
        g_hookKind = kind;
        g_hookPlace = place;
    });
    wnd->placeId = 17;
    Open(*wnd, {{"sawMill"}, {"quarry"}});
    // Every row has a button of this name, so the window has to work out the kind from the row the
    // button belongs to.
    wnd->OnCommand(wnd->FindRow("quarry")->FindChild("BuyButton"));
    // The hook is global and would otherwise go on being called by the second half of this test
    // and by later ones.
    Interface::SetBuildChoiceHook(nullptr);

    EXPECT_STREQ(wnd->chosenKind.c_str(), "quarry");
    EXPECT_TRUE(wnd->IsHidden());
    // Closing empties both the offers and the box, so the next opening starts from nothing and
    // cannot mix old offers with new ones.
    EXPECT_EQ(wnd->offers.Count(), 0);
    EXPECT_TRUE(ShownRows(*wnd).empty());
    EXPECT_EQ(wnd->FindChild("VerticalBox")->GetChildCount(), 0);
    EXPECT_EQ(parent.heard, (std::vector<std::string>{"BuyButton"}));
    EXPECT_EQ(g_hookKind, "quarry");
    EXPECT_EQ(g_hookPlace, 17);
    EXPECT_EQ(wnd->placeId, 17);

    // Reopened for another place the window starts from its first row again.
    Open(*wnd, {{"cowFarm"}, {"sawMill"}, {"quarry"}, {"factory"}});
    // The names come out in the order of the kinds, while in the box cowFarm stands first, as it
    // was offered. The factory is the fourth offer and waits below the three visible rows.
    EXPECT_EQ(ShownRows(*wnd), (std::vector<std::string>{"sawMill", "quarry", "cowFarm"}));
    EXPECT_EQ(wnd->FindRow("cowFarm")->y, 70) << "the box keeps the offers' order";
    wnd->OnCommand(wnd->FindChild("Close"));
    EXPECT_TRUE(wnd->IsHidden());
    // As closing without buying leaves the choice alone, chosenKind does not tell by itself
    // whether the latest opening ended in a purchase.
    EXPECT_STREQ(wnd->chosenKind.c_str(), "quarry") << "the last purchase is kept";
    EXPECT_EQ(parent.heard.back(), "Close");
}

// ---- the highlight ------------------------------------------------------------------------------

TEST(BuildWindow, HoveredBuyButtonGetsTheAdditiveHighlightCentredOnIt)
{
    Fixture f;
    Interface::UIBuildBuildingWnd wnd;
    wnd.Load("buildBuilding.ini", "Main");
    Open(wnd, {{"sawMill"}, {"quarry"}});
    // The first row's buy button covers 360..399 x 90..109.
    wnd.OnMouseMove(0, Lparam(370, 95));
    UIWnd* first = wnd.FindRow("sawMill")->FindChild("BuyButton");
    ASSERT_EQ(first->state, UI_STATE_ACTIVE);

    // Drops the draws recorded so far, so that only this one is counted.
    f.fakes.spriteDraws.clear();
    wnd.Draw();
    std::vector<UiFakes::SpriteDraw> glows;
    for (const auto& d : f.fakes.spriteDraws) {
        if (d.sprite == "glow.tga") {
            glows.push_back(d);
        }
    }
    ASSERT_EQ(glows.size(), 1u);
    // The highlight's corner is the button's centre less half the picture: 360 + 20 - 30 = 350 and
    // 90 + 10 - 15 = 85.
    EXPECT_EQ(glows[0].x, 360 + 20 - 30);
    EXPECT_EQ(glows[0].y, 90 + 10 - 15);
    EXPECT_EQ(glows[0].w, 60);
    EXPECT_EQ(glows[0].h, 30);
    EXPECT_EQ(glows[0].mode, 0x1F010202u);

    // Over the second row's button the first one is no longer lit.
    wnd.OnMouseMove(0, Lparam(370, 95 + 70));
    EXPECT_EQ(first->state, UI_STATE_NORMAL);
    f.fakes.spriteDraws.clear();
    wnd.Draw();
    int count = 0;
    for (const auto& d : f.fakes.spriteDraws) {
        if (d.sprite == "glow.tga") {
            ++count;
            // The second button lies 70 lower, so its highlight starts at 85 + 70 = 155. The
            // single draw found has to be this one.
            EXPECT_EQ(d.y, 160 + 10 - 15);
        }
    }
    EXPECT_EQ(count, 1);

    // A greyed button takes no hover and gets no highlight.
    wnd.OnMouseMove(0, Lparam(0, 0));
    Interface::UIBuildBuildingWnd greyed;
    greyed.Load("buildBuilding.ini", "Main");
    // An offer that cannot be afforded leaves the buy button in state 0, and the mouse then does
    // not make it active.
    Open(greyed, {{"sawMill", false}});
    greyed.OnMouseMove(0, Lparam(370, 95));
    f.fakes.spriteDraws.clear();
    greyed.Draw();
    for (const auto& d : f.fakes.spriteDraws) {
        EXPECT_NE(d.sprite, "glow.tga");
    }
}

uint32_t ButtonColour(int, int)
{
    // The same colour at each pixel, so the result does not depend on where inside the picture a
    // pixel is read.
    return 0xFF402010u;
}

uint32_t GlowColour(int, int)
{
    return 0xFF204060u;
}

// The same window through the real sprite layer and the software device: the glow adds its colour
// to what lies under it, over the button and beside it.
TEST(BuildWindowOnTheDevice, HighlightAddsItsColourOverTheHoveredButton)
{
    // The shared fixture is not used because it brings the fake sprites along; its set-up is
    // repeated here around real pictures.
    RenderHarness h;
    TempDir dir;
    ScopedCwd cwd(dir.Path());
    WriteWholeFile(
        "btn.tga", testing_support::AsString(testing_support::PatternTga(40, 20, 32, ButtonColour)));
    WriteWholeFile(
        "glow.tga", testing_support::AsString(testing_support::PatternTga(60, 30, 32, GlowColour)));
    std::string layout = WindowLayout();
    // The 12 characters replaced are the section header with its line break, so the picture keys
    // come first in that section and the others stay as they were.
    layout.replace(layout.find("[BuyButton]\n"), 12, "[BuyButton]\nnormal=btn.tga\nactive=btn.tga\n");
    WriteWholeFile("buildBuilding.ini", layout);
    iniFreeCache();
    Game::ResourceNames::Create();
    Game::BuildingRegistry::Init();
    {
        // The inner block destroys the window before the registry and the resource names it was
        // built from are cleared.
        Interface::UIBuildBuildingWnd wnd;
        wnd.Load("buildBuilding.ini", "Main");
        ASSERT_NE(wnd.highlight, nullptr);
        Open(wnd, {{"sawMill"}});

        grBeginFrame();
        wnd.Draw();
        // The mask drops the alpha byte, as only the colour is compared.
        EXPECT_EQ(h.Pixel(380, 100) & 0xFFFFFF, 0x402010u) << "not hovered: the button alone";
        EXPECT_EQ(h.Pixel(355, 87) & 0xFFFFFF, 0u);

        wnd.OnMouseMove(0, Lparam(370, 95));
        grBeginFrame();
        wnd.Draw();
        // Channel by channel the two colours add up: 40 + 20 = 60, 20 + 40 = 60 and 10 + 60 = 70,
        // all hexadecimal and below the point where they would saturate.
        EXPECT_EQ(h.Pixel(380, 100) & 0xFFFFFF, 0x606070u);
        // The highlight covers x from 350 to 409 and y from 85 to 114, the button only x from 360.
        // So 355 shows the glow alone over black, and 345 lies outside both.
        EXPECT_EQ(h.Pixel(355, 87) & 0xFFFFFF, 0x204060u) << "the glow reaches past the button";
        EXPECT_EQ(h.Pixel(345, 87) & 0xFFFFFF, 0u) << "and no further than its own size";
    }
    Game::BuildingRegistry::Clear();
    Game::ResourceNames::Destroy();
}

} // namespace
