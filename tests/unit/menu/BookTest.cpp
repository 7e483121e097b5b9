#include "menu/Book.h"

#include "core/anim/AnimationManager.h"
#include "effects/Effects.h"
#include "effects/SimpleEffect.h"
#include "menu/FlowModules.h"
#include "menu/MainMenu.h"
#include "menu/Scores.h"
#include "menu/ScreenFlow.h"
#include "support/QuietFlowModules.h"
#include "unit/menu/MenuTestSupport.h"

#include <memory>
#include <string>
#include <vector>

using menu_test::Button;
using menu_test::MenuFixture;
using menu_test::Opener;

namespace {

// Equals the period of Book_page_next in SetUp; the two must change together, since the times and
// alphas expected below are fractions of it.
constexpr int kTurnMs = 800;

int LParam(int x, int y)
{
    // Packs y into the high 16 bits and x into the low 16. The mask keeps the sign bits of a
    // negative x from overwriting y.
    return (y << 16) | (x & 0xFFFF);
}

// The book's effect as a plain effect that remembers where it was put and fired.
class TracedEffect : public FxManager::cSimpleEffect {
public:
    // Records the position without passing it to the base, so moves holds the path in call order
    // and back() is the latest point.
    void MoveTo(float x, float y) override { moves.push_back(FloatPoint{x, y}); }
    void Stop(bool) override { ++stops; }
    std::vector<FloatPoint> moves;
    int stops = 0;
};

class TracedEffects : public FxManager::cEffects {
public:
    FxManager::cSimpleEffect* CopyNamed(const char* name) override
    {
        copied.push_back(name);
        // The caller receives the new effect and gives it back through Destroy, which deletes it.
        // The pointer kept here is for inspection: it follows the latest copy and is not cleared
        // by Destroy, so read it while its book is alive.
        made = new TracedEffect();
        return made;
    }
    void Update(FxManager::cSimpleEffect*, float seconds) override { updates.push_back(seconds); }
    void Draw(FxManager::cSimpleEffect*) override { }
    void FireAt(FxManager::cSimpleEffect*, float x, float y) override { fired.push_back(FloatPoint{x, y}); }
    void Destroy(FxManager::cSimpleEffect* effect) override
    {
        ++destroyed;
        delete effect;
    }
    std::vector<std::string> copied;
    std::vector<float> updates;
    std::vector<FloatPoint> fired;
    TracedEffect* made = nullptr;
    int destroyed = 0;
};

// Counts requests for the world map and builds none. CreateBook calls cFlowModules directly,
// bypassing the quiet base, so the win sequence gets a real book.
class WatchedModules : public testing_support::QuietFlowModules {
public:
    UIWnd* CreateWorldMap() override
    {
        ++worldMaps;
        return nullptr;
    }
    UIWnd* CreateBook(int mode) override { return cFlowModules::CreateBook(mode); }
    int worldMaps = 0;
};

// A book whose arrows stand at (100, 600) and (900, 600), 50 pixels square; the page flight goes
// from (100, 500) up through (500, 100) to (900, 500).
class Book : public MenuFixture {
protected:
    void SetUp() override
    {
        MenuFixture::SetUp();
        WriteData("data/menu/book.ini",
            "[Main]\nx=0\ny=0\nxs=1024\nys=768\nPadX=100\nPadY=50\ndeltaX=400\ndeltaY=150\n"
            "[Pad]\ntype=sprite\nx=0\ny=0\nxs=300\nys=100\n[Pattern]\ntype=sprite\nx=10\ny=10\nxs=280\nys="
            "80\n"
            "[Left]\ntype=sprite\nstage=0\nx=100\ny=600\nxs=50\nys=50\n"
            "[Right]\ntype=sprite\nstage=1\nx=900\ny=600\nxs=50\nys=50\n"
                + Button("BookClose", 400, 700)
                + "[Back]\ntype=sprite\nx=0\ny=0\nxs=1024\nys=768\n[page]\nx=512\ny=384\n"
                  "[p0]\nx=100\ny=500\n[p1]\nx=500\ny=100\n[p2]\nx=900\ny=500\n");
        Core::AnimationManager().LoadFromText(R"(<Animations>
  <Animation id="Book_page_next" group="book" path="data/menu/page.png" frames="8" period="800" isLoop="0"/>
</Animations>)");
        // Has to be installed before Make, because creating a book already requests its effect by
        // name.
        FxManager::SetEffects(&effects_);
        SetFlowModules(&modules_);
        Players().Add(u"Anna");
        Players().Select(0);
    }
    void TearDown() override
    {
        // The book goes first, while effects_ is still installed to take its effect back. Queued
        // flow then runs with modules_ in place, and the globals are cleared last because both
        // objects end with the fixture.
        book_.reset();
        RunQueuedFlow();
        SetFlowModules(nullptr);
        FxManager::SetEffects(nullptr);
        MenuFixture::TearDown();
    }
    Menu::UIBook* Make(int mode)
    {
        // Create runs before reset deletes the previous book, so two books exist for a moment. The
        // returned pointer is valid until the next Make or reset.
        book_.reset(Menu::UIBook::Create(nullptr, mode));
        return book_.get();
    }
    // The mouse to the arrow and a click on it.
    void ClickArrow(UIWnd* arrow)
    {
        // Half of the 50-pixel size gives the arrow's centre: the right arrow at (900, 600) is
        // clicked at (925, 625). The mouse stays there afterwards, which affects hover states.
        const int lparam = LParam(arrow->x + 25, arrow->y + 25);
        book_->OnMouseMove(0, lparam);
        book_->OnKeyDown(1, lparam);
        book_->OnKeyUp(1, lparam);
    }
    void TurnRight()
    {
        ClickArrow(book_->right);
        // One 25 ms step past the period, so that the turn has finished on return.
        Run(book_.get(), kTurnMs + 25);
    }

    TracedEffects effects_;
    WatchedModules modules_;
    std::unique_ptr<Menu::UIBook> book_;
};

TEST_F(Book, OpensOnTheFirstPageWithSixPadsAndTheLeftArrowHidden)
{
    Menu::UIBook* book = Make(2);
    EXPECT_EQ(book->page, 0);
    EXPECT_EQ(book->turning, 0);
    EXPECT_EQ(book->direction, 0);
    ASSERT_NE(book->left, nullptr);
    ASSERT_NE(book->right, nullptr);
    EXPECT_TRUE(book->left->IsHidden());
    EXPECT_FALSE(book->right->IsHidden());
    EXPECT_EQ(std::string(book->GetName()), "Book");
    EXPECT_EQ(effects_.copied, std::vector<std::string>{"bookEffect"});
    // Two columns of three: pads from (100, 50), 400 across and 150 down.
    std::vector<IntPoint> pads;
    for (int i = 0; i < book->GetChildCount(); ++i) {
        if (std::string(book->GetChild(i)->GetName()) == "Pad") {
            pads.push_back(IntPoint{book->GetChild(i)->x, book->GetChild(i)->y});
        }
    }
    // Pads fill a column downwards before the next begins: index 4 is column 1, row 1, so (100 +
    // 400, 50 + 150) = (500, 200).
    EXPECT_EQ(
        pads, (std::vector<IntPoint>{{100, 50}, {100, 200}, {100, 350}, {500, 50}, {500, 200}, {500, 350}}));
}

TEST_F(Book, ThreeTurnsToTheRightReachTheLastPageWhoseRightArrowHidesMidTurn)
{
    Menu::UIBook* book = Make(2);
    TurnRight();
    EXPECT_EQ(book->page, 1);
    EXPECT_FALSE(book->left->IsHidden());
    EXPECT_EQ(book->left->state, UI_STATE_NORMAL);
    TurnRight();
    EXPECT_EQ(book->page, 2);

    ClickArrow(book->right);
    // The page number changes at the click, not when the animation ends, while the opposite arrow
    // ignores input during the turn.
    EXPECT_EQ(book->page, 3);
    EXPECT_TRUE(book->Turning());
    EXPECT_EQ(book->left->state, UI_STATE_IGNORE);
    // Alpha 1020 (t - 0.5)^2 drops below 10 past t = 0.4: 15 at 300 ms, 8 at 325 ms.
    Run(book, 300);
    // 300 of 800 ms is t = 0.375; the next step reaches 0.40625, past the point where the arrow
    // hides.
    EXPECT_FALSE(book->right->IsHidden());
    Run(book, 25);
    EXPECT_TRUE(book->right->IsHidden());
    Run(book, kTurnMs);
    EXPECT_FALSE(book->Turning());
    EXPECT_TRUE(book->right->IsHidden());
    // The mouse rests on the right arrow: the left one is enabled and not hovered.
    EXPECT_EQ(book->left->state, UI_STATE_NORMAL);

    // The hidden right arrow turns no further.
    ClickArrow(book->right);
    EXPECT_FALSE(book->Turning());
    EXPECT_EQ(book->page, 3);
}

TEST_F(Book, TurningBackToTheFirstPageHidesTheLeftArrowAgain)
{
    Menu::UIBook* book = Make(2);
    TurnRight();
    ClickArrow(book->left);
    EXPECT_TRUE(book->Turning());
    EXPECT_EQ(book->page, 0);
    // Direction is 1 for a turn back and -1 for a turn to the right; turning back plays the same
    // animation mirrored.
    EXPECT_EQ(book->direction, 1);
    EXPECT_TRUE(book->pageAnimation.HasFlag(Core::cAnimation::kFlipX));
    EXPECT_EQ(book->right->state, UI_STATE_IGNORE);
    Run(book, kTurnMs + 25);
    EXPECT_TRUE(book->left->IsHidden());
    EXPECT_EQ(book->right->state, UI_STATE_NORMAL);
}

TEST_F(Book, TheEffectFliesAlongTheCurveWhileThePageTurns)
{
    Menu::UIBook* book = Make(2);
    ASSERT_NE(effects_.made, nullptr);
    ClickArrow(book->right);
    // A turn to the right starts at the last path point and flies back to the first.
    ASSERT_FALSE(effects_.made->moves.empty());
    EXPECT_EQ(effects_.made->moves.back(), (FloatPoint{900, 500}));
    EXPECT_EQ(effects_.made->stops, 1);
    // Fired far above the window; its place on the path comes separately, through MoveTo.
    EXPECT_EQ(effects_.fired, (std::vector<FloatPoint>{{0, -1000}}));
    EXPECT_EQ(book->direction, -1);

    // Half way: 0.25 (900, 500) + 0.5 (500, 100) + 0.25 (100, 500).
    Run(book, 400);
    // The further step makes the last recorded move the one for t = 0.5, and its 25 ms reach the
    // effect as 0.025 seconds.
    Run(book, 25);
    // x is 225 + 250 + 25 = 500 and y is 125 + 50 + 125 = 300.
    EXPECT_EQ(effects_.made->moves.back(), (FloatPoint{500, 300}));
    EXPECT_FLOAT_EQ(effects_.updates.back(), 0.025f);
}

TEST_F(Book, PageContentsFadeOutAndBackInOverATurn)
{
    struct Row {
        float t;
        int alpha;
    } rows[] = {{0.0f, 255}, {0.25f, 63}, {0.5f, 0}, {0.75f, 63}, {1.0f, 255}, {0.4f, 10}, {0.45f, 2}};
    for (const Row& row : rows) {
        // Fractions are cut off, not rounded: t = 0.25 gives 1020 * 0.0625 = 63.75, so 63, and t =
        // 0.45 gives 2.55, so 2.
        EXPECT_EQ(Menu::BookFadeAlpha(row.t), row.alpha) << row.t;
    }
    Menu::UIBook* book = Make(2);
    ClickArrow(book->right);
    Run(book, 400);
    EXPECT_EQ(book->FindChild("Pad")->color.alpha, 0);
    // The background keeps full alpha while the pads and achievements vanish at mid-turn.
    EXPECT_EQ(book->FindChild("Back")->color.alpha, 255);
    EXPECT_FLOAT_EQ(book->achievements.bookAlpha, 0.0f);
    Run(book, kTurnMs);
    EXPECT_EQ(book->FindChild("Pad")->color.alpha, 255);
    EXPECT_FLOAT_EQ(book->achievements.bookAlpha, 1.0f);
}

TEST_F(Book, CloseGoesBackTheWayTheBookWasOpened)
{
    // Mode 0: the main menu that opened the book closes it.
    Opener menu;
    Menu::UIBook* book = Make(0);
    // Make passes no parent, so the opener is attached by hand; in mode 0 it is the one that hears
    // the close command.
    book->parent = &menu;
    UIWnd* close = book->FindChild("BookClose");
    ASSERT_NE(close, nullptr);
    book->OnCommand(close);
    RunQueuedFlow();
    EXPECT_EQ(menu.heard, std::vector<std::string>{"BookClose"});
    // Detaches the local menu before the next Make destroys this book.
    book->parent = nullptr;

    // Mode 2: back to the world map.
    book = Make(2);
    EXPECT_EQ(book->OnCommand(book->FindChild("BookClose")), 1);
    RunQueuedFlow();
    EXPECT_EQ(modules_.worldMaps, 1);

    // Mode 1, after the win: the player goes on in expert mode, from the first level.
    Players().record.levelMax = 30;
    Players().record.level = 1;
    Players().record.scores[30] = 5000;
    book = Make(1);
    book->OnCommand(book->FindChild("BookClose"));
    RunQueuedFlow();
    EXPECT_EQ(Players().record.expert, 1);
    EXPECT_EQ(Players().record.levelMax, 1);
    EXPECT_EQ(Players().record.scores[30], 0);
    ASSERT_GT(RootWindow->GetChildCount(), 0);
    EXPECT_NE(dynamic_cast<Menu::UIMainMenu*>(RootWindow->GetChild(0)), nullptr);
}

TEST_F(Book, ClosingTheBookDestroysItsEffect)
{
    Make(2);
    // Destroyed here rather than in TearDown so the count can be read; the later reset then finds
    // an empty pointer.
    book_.reset();
    EXPECT_EQ(effects_.destroyed, 1);
}

TEST_F(Book, TheWinSequenceShowsTheScoresToInsertThenTheBookThenGoesOnInExpertMode)
{
    Players().record.levelMax = 30;
    Players().record.scores[30] = 4321;
    Players().record.achievements[2] = 15;
    ShowWinScores();
    RunQueuedFlow();
    ASSERT_EQ(RootWindow->GetChildCount(), 1);
    auto* scores = dynamic_cast<Menu::UIScores*>(RootWindow->GetChild(0));
    ASSERT_NE(scores, nullptr);
    EXPECT_EQ(scores->insertMode, 1);

    UIWnd ok;
    // A bare window with this name is enough to stand for the button in OnCommand.
    ok.SetName("ScoresOk");
    scores->OnCommand(&ok);
    RunQueuedFlow();
    ASSERT_EQ(RootWindow->GetChildCount(), 1);
    auto* book = dynamic_cast<Menu::UIBook*>(RootWindow->GetChild(0));
    // This book was made by the flow through WatchedModules and hangs under RootWindow, so book_
    // does not own it.
    ASSERT_NE(book, nullptr);
    EXPECT_EQ(book->mode, 1);

    book->OnCommand(book->FindChild("BookClose"));
    RunQueuedFlow();
    EXPECT_EQ(Players().record.expert, 1);
    EXPECT_EQ(Players().record.levelMax, 1);
    EXPECT_EQ(Players().record.achievements[2], 0);
    ASSERT_EQ(RootWindow->GetChildCount(), 1);
    EXPECT_NE(dynamic_cast<Menu::UIMainMenu*>(RootWindow->GetChild(0)), nullptr);
}

} // namespace
