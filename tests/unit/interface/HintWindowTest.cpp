// The shared hint popup window over the demo data's layout: its two forms, the rows, the shortfall
// list, the exchange box, the layout's height and the children's animation.

#include "core/anim/Animation.h"
#include "core/anim/AnimationManager.h"
#include "core/ui/BoxLayout.h"
#include "engine/ini/Ini.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "gamedata/ResourceNames.h"
#include "interface/HintInfo.h"
#include "support/RenderHarness.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

namespace {

using Rows = Map::HintContent::Rows;

void IgnoreBox(const char*, const char*) { }

// A null window reads as empty text, so a missing child fails the comparison with its expected
// words instead of crashing the test.
std::u16string Text(const UIWnd* window)
{
    return window ? std::u16string(window->text) : std::u16string();
}

// Loads the popup from the demo layout and leaves it hidden with a frame open. A test fills a
// content, passes it to Show and reads the resulting children, pixels or draw calls.
class HintWindowTest : public ::testing::Test {
protected:
    HintWindowTest()
    {
        grSetSpriteMessageBox(IgnoreBox);
        // The names must exist before Load, because the popup's row children are named after the
        // resources.
        Game::ResourceNames::Create();
        window = std::make_unique<Icon::cHintInfo>();
        window->Load(Icon::cHintInfo::kHintIni, "Main");
        // Show draws at once, so the frame is opened here and stays open for the test body.
        grBeginFrame();
    }
    ~HintWindowTest() override
    {
        // The window goes first, while the resource names and the renderer it was built over still
        // exist.
        window.reset();
        Game::ResourceNames::Destroy();
        grSetSpriteMessageBox(nullptr);
        iniFreeCache();
    }

    // A popup of the normal form at (500, 400), 160 wide.
    static Map::HintContent Content()
    {
        // These numbers give the box the tests measure against: left 500 - 80 = 420, right 580,
        // top 400 - 60 = 340. The height is not fixed by halfHeight; Show works it out from what
        // is visible.
        Map::HintContent content;
        content.name = u"Sawmill";
        content.point = IntPoint{500, 400};
        content.halfWidth = 80;
        content.halfHeight = 60;
        return content;
    }
    const Icon::cHintInfo::Parts& Parts() const { return window->GetParts(); }

    // The folder and the renderer are declared before the window, so both are ready when the
    // constructor body loads the layout.
    testing_support::DemoDataFolder folder;
    testing_support::RenderHarness harness;
    std::unique_ptr<Icon::cHintInfo> window;
};

// The suffix in a child's name tells the sets of rows apart: the first row has the bare resource
// name, the second adds "2" and the received side of an exchange adds "4". The pointers are
// asserted, not just expected, because their names are read next.
TEST_F(HintWindowTest, LoadsHiddenAsHintWithEveryChildOfTheFiles)
{
    EXPECT_STREQ(window->GetName(), "Hint");
    EXPECT_TRUE(window->IsHidden());
    const auto& parts = Parts();
    for (const UIWnd* child : {parts.name, parts.status, parts.operationStatus, parts.spend, parts.spendSign,
             parts.get, parts.getSign, parts.line, parts.shortFall, parts.arrow, parts.frame, parts.frame2,
             parts.dot1, parts.dot2}) {
        EXPECT_NE(child, nullptr);
    }
    EXPECT_NE(parts.resourcesBox, nullptr);
    EXPECT_NE(parts.resourcesBox2, nullptr);
    EXPECT_NE(parts.exchangeBox, nullptr);
    for (int k = 0; k < Game::kResourceCount; ++k) {
        SCOPED_TRACE(Game::ResourceNames::GetName(k));
        ASSERT_NE(parts.row0[k], nullptr);
        EXPECT_STREQ(parts.row0[k]->GetName(), Game::ResourceNames::GetName(k));
        ASSERT_NE(parts.row1[k], nullptr);
        EXPECT_EQ(std::string(parts.row1[k]->GetName()), std::string(Game::ResourceNames::GetName(k)) + "2");
        ASSERT_NE(parts.pays[k], nullptr);
        ASSERT_NE(parts.gives[k], nullptr);
        EXPECT_EQ(std::string(parts.gives[k]->GetName()), std::string(Game::ResourceNames::GetName(k)) + "4");
    }
}

TEST_F(HintWindowTest, AShortFallWidthOfZeroIsReadAsTen)
{
    // The stream is a temporary, closed at the end of its statement, so the file is complete
    // before Load reads it.
    std::ofstream(folder.Path() / "zero.ini") << "[Main]\r\n[ShortFall]\r\nsizeIncrease=0\r\n";
    std::ofstream(folder.Path() / "wide.ini") << "[Main]\r\n[ShortFall]\r\nsizeIncrease=25\r\n";
    // Clears cached ini data so that both layouts are read from the files just written.
    iniFreeCache();
    Icon::cHintInfo zero;
    zero.Load("zero.ini", "Main");
    EXPECT_EQ(zero.sizeIncrease, 10);
    Icon::cHintInfo wide;
    wide.Load("wide.ini", "Main");
    EXPECT_EQ(wide.sizeIncrease, 25);
}

// Compact takes 30 pixels off the left side only: 160 - 30 = 130 wide, starting at 420 + 30 = 450,
// with the right edge still at 580. Exactly two resources keep the full width; zero and three do
// not. A single resource also moves the compact frame 15 further left, to 450 - 15 = 435.
TEST_F(HintWindowTest, TheCompactFormIsThirtyPixelsNarrowerUnlessItShowsTwoResources)
{
    struct Case {
        bool compact;
        int count;
        int width;
        int left;
        int frame2Offset;
    } cases[] = {
        {true, 1, 130, 450, -15},
        {true, 2, 160, 420, 0},
        {true, 3, 130, 450, 0},
        {true, 0, 130, 450, 0},
        {false, 1, 160, 420, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "compact " << c.compact << " count " << c.count);
        // Starts each case from 0, so a case expecting 0 is not disturbed by the -15 that the
        // first case leaves behind.
        window->frame2Offset = 0;
        Map::HintContent content = Content();
        content.compact = c.compact;
        content.count = c.count;
        content.rows = Rows::kCost;
        content.cost[Game::RES_WOOD] = 2;
        window->Show(content);
        EXPECT_FALSE(window->IsHidden());
        EXPECT_EQ(window->xs, c.width);
        EXPECT_EQ(window->x, c.left);
        EXPECT_EQ(window->x + window->xs, 580) << "the right edge stays";
        EXPECT_EQ(window->frame2Offset, c.frame2Offset);
        const auto& parts = Parts();
        EXPECT_EQ(parts.frame->IsHidden(), c.compact);
        EXPECT_EQ(parts.frame2->IsHidden(), !c.compact);
        EXPECT_EQ(parts.name->IsHidden(), c.compact) << "the compact form has no name";
        if (c.compact) {
            EXPECT_EQ(parts.frame2->x, c.left + c.frame2Offset);
            EXPECT_FALSE(parts.dot1->IsHidden());
            EXPECT_FALSE(parts.dot2->IsHidden());
        }
    }
    // The same compact single-resource popup as the first case, which showed both dots; only
    // nearTop differs.
    Map::HintContent top = Content();
    top.compact = true;
    top.count = 1;
    top.nearTop = true;
    window->Show(top);
    EXPECT_TRUE(Parts().dot1->IsHidden()) << "pushed down from the top: no tail";
    EXPECT_TRUE(Parts().dot2->IsHidden());
}

// Shows one content twice. At first shortfallMode is on but shortfall is off, and the full cost
// and gain appear. Turning shortfall on leaves only the cost rows under their own caption, and the
// gain stays hidden although its amount is still 5.
TEST_F(HintWindowTest, ABuildingShortOfTwoResourcesListsOnlyWhatIsMissing)
{
    Map::HintContent content = Content();
    content.rows = Rows::kCostAndGain;
    content.cost[Game::RES_WOOD] = 3;
    content.cost[Game::RES_STONE] = 4;
    content.gain[Game::RES_GRAIN] = 5;
    content.count = 2;
    content.shortfallMode = true;

    window->Show(content);
    // A reference into the window, so the checks after the second Show see the updated children
    // without fetching the parts again.
    const auto& parts = Parts();
    EXPECT_TRUE(parts.shortFall->IsHidden()) << "nothing missing";
    EXPECT_FALSE(parts.spend->IsHidden());
    EXPECT_FALSE(parts.get->IsHidden());
    EXPECT_FALSE(parts.row1[Game::RES_GRAIN]->IsHidden());
    EXPECT_EQ(Text(parts.row1[Game::RES_GRAIN]), u"5");
    EXPECT_FALSE(parts.line->IsHidden()) << "between the two rows";
    EXPECT_EQ(parts.frame->state, 0);
    EXPECT_EQ(parts.frame->xs, 160);

    content.shortfall = true;
    // The refusal shows in the frame's state, which goes from 0 to 1.
    content.refused = true;
    window->Show(content);
    EXPECT_FALSE(parts.shortFall->IsHidden());
    for (const UIWnd* caption : {parts.spend, parts.spendSign, parts.get, parts.getSign, parts.line}) {
        EXPECT_TRUE(caption->IsHidden()) << caption->GetName();
    }
    for (int k = 0; k < Game::kResourceCount; ++k) {
        SCOPED_TRACE(Game::ResourceNames::GetName(k));
        // The content lists just the missing resources in its cost, so the rows expected are those
        // with a cost above zero, each showing that cost.
        bool missing = k == Game::RES_WOOD || k == Game::RES_STONE;
        EXPECT_EQ(parts.row0[k]->IsHidden(), !missing);
        EXPECT_TRUE(parts.row1[k]->IsHidden());
    }
    EXPECT_EQ(Text(parts.row0[Game::RES_WOOD]), u"3");
    EXPECT_EQ(Text(parts.row0[Game::RES_STONE]), u"4");
    EXPECT_EQ(parts.frame->state, 1) << "refused";
    // The shortfall widens the frame by sizeIncrease on each side.
    EXPECT_EQ(parts.frame->x, 420 - 10);
    // 160 + 2 x 10 = 180: the frame grows on both sides, while the window's own x and width stay
    // as they were.
    EXPECT_EQ(parts.frame->xs, 180);
    EXPECT_EQ(window->x, 420) << "the window itself keeps its place";
    EXPECT_EQ(window->xs, 160);
}

// Samples pixels on the line and just outside it, so a line that is shifted, too thick or too long
// fails as surely as a missing one.
TEST_F(HintWindowTest, ALineSeparatesTheCostFromTheGain)
{
    // The line's colour in the demo set.
    constexpr uint32_t kLine = 0x8A6A40;
    // Masks off the alpha byte, since kLine holds only red, green and blue.
    auto rgb = [&](int x, int y) { return harness.Pixel(x, y) & 0xFFFFFF; };
    Map::HintContent content = Content();
    content.rows = Rows::kCostAndGain;
    content.cost[Game::RES_WOOD] = 3;
    content.gain[Game::RES_WOOD] = 3;
    content.count = 1;
    window->Show(content);
    ASSERT_FALSE(Parts().line->IsHidden());
    // The window's top is 340 and the cost row's caption (28 high) 32 below it: the line, 2 high,
    // lies 2 above the caption's bottom, from 15 inside the window's left edge (420) to 15 inside
    // its right edge (580).
    const struct {
        int x;
        int y;
        bool line;
    } points[] = {
        {500, 398, true},
        {500, 399, true},
        {435, 398, true},
        {564, 399, true},
        {500, 397, false},
        {500, 400, false},
        {434, 398, false},
        {565, 398, false},
    };
    for (const auto& p : points) {
        SCOPED_TRACE(testing::Message() << p.x << "," << p.y);
        EXPECT_EQ(rgb(p.x, p.y) == kLine, p.line) << std::hex << rgb(p.x, p.y);
    }
}

TEST_F(HintWindowTest, TheAmountsStandLevelWithTheirCaption)
{
    // Integer halving drops half a pixel for an odd height, which the tolerance of 2 below
    // absorbs.
    auto middle = [](const UIWnd* window) { return window->y + window->ys / 2; };
    Map::HintContent content = Content();
    content.rows = Rows::kCostAndGain;
    content.cost[Game::RES_WOOD] = 3;
    content.gain[Game::RES_STONE] = 2;
    content.count = 1;
    content.shortfallMode = true;
    const struct {
        const char* what;
        bool shortfall;
    } cases[] = {{"cost and gain", false}, {"what is missing", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        content.shortfall = c.shortfall;
        window->Show(content);
        const auto& parts = Parts();
        // The caption beside the cost row depends on the mode: the shortfall caption takes the
        // place of the spend caption.
        const UIWnd* costCaption = c.shortfall ? parts.shortFall : parts.spend;
        ASSERT_FALSE(costCaption->IsHidden());
        EXPECT_NEAR(middle(parts.row0[Game::RES_WOOD]), middle(costCaption), 2);
        if (!c.shortfall) {
            // Below the line the gain's box stands 3 pixels lower.
            EXPECT_NEAR(middle(parts.row1[Game::RES_STONE]), middle(parts.get), 2 + 3);
        }
    }
}

// Goes through three forms with one content. A set operation key hides both rows and their
// captions; the compact form ignores the two keys and shows the rows again; back in the normal
// form, a null key and an empty one each leave their line hidden.
TEST_F(HintWindowTest, AnOperationLineReplacesTheRowsAndTheCompactFormHasNone)
{
    Map::HintContent content = Content();
    content.rows = Rows::kCostAndGain;
    content.cost[Game::RES_WOOD] = 3;
    content.gain[Game::RES_WOOD] = 1;
    content.operationKey = "#OBJECT_HINT_NOPATH";
    content.stateKey = "#OBJECT_HINT_BROKEN";
    window->Show(content);
    const auto& parts = Parts();
    EXPECT_EQ(Text(parts.operationStatus), u"No path there");
    EXPECT_EQ(Text(parts.status), u"Broken");
    EXPECT_EQ(Text(parts.name), u"Sawmill");
    EXPECT_TRUE(parts.spend->IsHidden());
    EXPECT_TRUE(parts.get->IsHidden());
    EXPECT_TRUE(parts.row0[Game::RES_WOOD]->IsHidden());
    EXPECT_TRUE(parts.row1[Game::RES_WOOD]->IsHidden());

    // Both keys are still set here, so it is the compact flag alone that hides their lines and
    // brings the cost row back.
    content.compact = true;
    window->Show(content);
    EXPECT_TRUE(parts.operationStatus->IsHidden());
    EXPECT_TRUE(parts.status->IsHidden());
    EXPECT_FALSE(parts.row0[Game::RES_WOOD]->IsHidden());

    content.compact = false;
    content.stateKey = nullptr;
    content.operationKey = "";
    window->Show(content);
    EXPECT_TRUE(parts.status->IsHidden()) << "no state key";
    EXPECT_TRUE(parts.operationStatus->IsHidden()) << "an empty key";
}

// In an exchange the cost goes to the pays children and the gain to the gives children, each
// picked by resource, and the ordinary rows and captions stay hidden. The later steps reuse the
// same window to check that a following Show clears the exchange.
TEST_F(HintWindowTest, AnExchangeShowsWhatIsPaidTheArrowAndWhatIsReceived)
{
    Map::HintContent content = Content();
    content.rows = Rows::kExchange;
    content.cost[Game::RES_GRAIN] = 4;
    content.gain[Game::RES_WOOD] = 2;
    window->Show(content);
    const auto& parts = Parts();
    EXPECT_FALSE(parts.exchangeBox->IsHidden());
    EXPECT_FALSE(parts.arrow->IsHidden());
    EXPECT_EQ(Text(parts.pays[Game::RES_GRAIN]), u"4");
    EXPECT_FALSE(parts.pays[Game::RES_GRAIN]->IsHidden());
    EXPECT_TRUE(parts.pays[Game::RES_WOOD]->IsHidden());
    EXPECT_EQ(Text(parts.gives[Game::RES_WOOD]), u"2");
    EXPECT_FALSE(parts.gives[Game::RES_WOOD]->IsHidden());
    EXPECT_TRUE(parts.row0[Game::RES_GRAIN]->IsHidden());
    EXPECT_TRUE(parts.spend->IsHidden());

    // The next object is no exchange: the box goes.
    content.rows = Rows::kCost;
    window->Show(content);
    EXPECT_TRUE(parts.exchangeBox->IsHidden());
    EXPECT_TRUE(parts.arrow->IsHidden());
    EXPECT_TRUE(parts.pays[Game::RES_GRAIN]->IsHidden());
    EXPECT_FALSE(parts.row0[Game::RES_GRAIN]->IsHidden());

    // A reason alone (no rows filled) leaves no exchange box behind either.
    content.rows = Rows::kExchange;
    window->Show(content);
    // The amounts are still in the content, so the row kind, not an empty cost or gain, has to
    // keep the exchange box away.
    content.rows = Rows::kNone;
    content.operationKey = "#OBJECT_HINT_NOPATH";
    window->Show(content);
    EXPECT_TRUE(parts.exchangeBox->IsHidden());
    EXPECT_TRUE(parts.gives[Game::RES_WOOD]->IsHidden());
}

TEST_F(HintWindowTest, TheLayoutGivesTheWindowTheHeightOfWhatItShows)
{
    // The demo layout: 8 above the name (20 high), 2 between name and status (16 high), 4 after
    // them; the operation line is 18 high.
    struct Case {
        const char* what;
        const char* stateKey;
        const char* operationKey;
        bool bar;
        int height;
        int nameTop;
    } cases[] = {
        {"the name alone", nullptr, nullptr, false, 8 + 20 + 4 + 8 + 10, 8 + 5},
        {"name and state", "#OBJECT_HINT_BROKEN", nullptr, false, 8 + 20 + 2 + 16 + 4 + 8, 8},
        {"an operation with its bar", nullptr, "#OBJECT_HINT_UPGRADING", true, 8 + 20 + 4 + 18 + 12 + 10, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Map::HintContent content = Content();
        content.stateKey = c.stateKey;
        content.operationKey = c.operationKey;
        content.barShown = c.bar;
        content.barRatio = 0.5f;
        content.rows = Rows::kCost; // nothing to pay: no row
        // Show returns the height it laid out, and the window and its frame must both have that
        // same height.
        int height = window->Show(content);
        // The top follows from the content's point and halfHeight alone, so it is 340 for all
        // three heights: a taller popup grows downwards.
        const int top = 400 - 60;
        EXPECT_EQ(window->y, top);
        EXPECT_EQ(height, c.height);
        EXPECT_EQ(window->ys, c.height);
        EXPECT_EQ(Parts().frame->ys, c.height);
        EXPECT_EQ(Parts().name->y, top + c.nameTop);
        EXPECT_EQ(Parts().name->x + Parts().name->xs / 2, 500) << "centred";
    }
}

TEST_F(HintWindowTest, TheBarDrawsLastAtTheCentreTheLayoutGivesIt)
{
    // The demo layout as above: the name ends at 8 + 20 + 4 below the top, the operation line
    // takes 18 and 1.5 x 8 more; the bar's centre lies 10 above that, on the popup's middle.
    const int top = 400 - 60;
    // 340 + 8 + 20 + 4 + 18 + 12 - 10 = 392, so the bar is centred on (500, 392).
    const IntPoint centre{500, top + 8 + 20 + 4 + 18 + 12 - 10};
    // The popup copies the bar's animations when it loads, so this one loads after the catalogue.
    Core::AnimationManager().Load();
    Core::AnimationManager().LoadGroup("always");
    // The fixture's window was loaded before the catalogue and has no copies of these animations,
    // hence a second popup.
    Icon::cHintInfo popup;
    popup.Load(Icon::cHintInfo::kHintIni, "Main");
    struct Case {
        const char* what;
        bool empties;
        float ratio;
    } cases[] = {
        {"filling", false, 0.5f},
        {"emptying", true, 0.25f},
    };
    // A filling bar draws its image from the left edge up to the ratio, an emptying one from the
    // ratio to the right edge. With an image 100 wide, 0.5 filling covers 0 to 50 and 0.25
    // emptying covers 25 to 100.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The two directions use different images, so the expected size is taken from the one this
        // case draws.
        const Core::cAnimation& filling = c.empties ? popup.barFull : popup.barGreenFull;
        ASSERT_NE(filling.sprite, nullptr);
        const int w = filling.sprite->width;
        const int h = filling.sprite->frameHeight;
        const int from = c.empties ? static_cast<int>(c.ratio * static_cast<float>(w)) : 0;
        const int to = c.empties ? w : static_cast<int>(c.ratio * static_cast<float>(w));
        Map::HintContent content = Content();
        content.operationKey = "#OBJECT_HINT_UPGRADING";
        content.barShown = true;
        content.barEmpties = c.empties;
        content.barRatio = c.ratio;
        content.alpha = 200;
        // Cleared right before Show, because Show itself issues the draw calls examined below.
        harness.log->Clear();
        popup.Show(content);
        const auto draws = harness.log->OfKind(gfx::RecordedCall::DrawPrimitive);
        ASSERT_GE(draws.size(), 2u);
        // The order of drawing is part of the check: the fill is the last call and the bar's frame
        // the one before it, so the fill lies on top.
        const auto& fill = draws.back()->vertices;
        ASSERT_EQ(fill.size(), 4u);
        // Whole-pixel halving comes first, then the half-pixel shift that a blit applies.
        const float left = static_cast<float>(centre.x - w / 2) - 0.5f;
        const float upper = static_cast<float>(centre.y - h / 2) - 0.5f;
        EXPECT_FLOAT_EQ(fill[0].x, left + static_cast<float>(from));
        EXPECT_FLOAT_EQ(fill[0].y, upper);
        EXPECT_FLOAT_EQ(fill[3].x, left + static_cast<float>(to));
        EXPECT_FLOAT_EQ(fill[3].y, upper + static_cast<float>(h));
        // The alpha of 200 is 0xC8, the top byte of the vertex colour.
        EXPECT_EQ(fill[0].diffuse, 0xC8FFFFFFu) << "white with the popup's alpha";
        // The bar's frame comes just before, centred on the same point.
        const auto& frame = draws[draws.size() - 2]->vertices;
        ASSERT_EQ(frame.size(), 4u);
        EXPECT_FLOAT_EQ((frame[0].x + frame[3].x) / 2.0f + 0.5f, static_cast<float>(centre.x));
        // An image of odd height has its middle half a pixel away from the whole-pixel centre, so
        // this allows 0.5.
        EXPECT_NEAR((frame[0].y + frame[3].y) / 2.0f + 0.5f, static_cast<float>(centre.y), 0.5f);
    }
    Core::AnimationManager().UnloadGroup("always");
}

// The loop covers hidden children too: the alpha is set on all of them, whether or not this
// content shows them.
TEST_F(HintWindowTest, TheAlphaReachesTheWindowAndEveryChild)
{
    Map::HintContent content = Content();
    content.alpha = 85;
    window->Show(content);
    EXPECT_EQ(window->color.alpha, 85);
    for (int i = 0; i < window->GetChildCount(); ++i) {
        EXPECT_EQ(window->GetChild(i)->color.alpha, 85) << window->GetChild(i)->GetName();
    }
}

TEST_F(HintWindowTest, AnimatingTheWindowUpdatesItsChildren)
{
    // Adds up the milliseconds it is given, so the total reveals both a skipped call and a changed
    // step.
    struct Counting : UIWnd {
        int Update(int ms) override
        {
            total += ms;
            return 0;
        }
        int total = 0;
    };
    auto* child = new Counting();
    ASSERT_EQ(window->AddChild(child), child);
    // Animate is called through the shared base type, so the test covers the path of a caller that
    // knows only cHintWindow.
    Map::cHintWindow& shared = *window;
    shared.Animate(25);
    shared.Animate(25);
    // Two steps of 25 give 50 only if each Animate passes its time to the child once and unscaled.
    // The window was never shown in this test, so the children are updated while it is hidden.
    EXPECT_EQ(child->total, 50);
}

} // namespace
