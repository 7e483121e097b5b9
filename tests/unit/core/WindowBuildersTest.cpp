/*
 * Checks how windows come from ini sections: a keyword selects the class, the section fills the
 * window, and a builder then attaches, moves or docks it. Keywords are looked up among the
 * framework's own kinds, the engine's and those registered at run time. The builder tests share
 * one parent window with a fixed rectangle and fakes for fonts and sounds, so positions and
 * reference counts can be checked as plain numbers. Two kinds of global state, the registered
 * creators and the root window pointer, are reset by the tests that need it.
 */
#include "core/ui/WindowBuilders.h"
#include "core/ui/AnimWnd.h"
#include "core/ui/ArrowsMarker.h"
#include "core/ui/BoxLayout.h"
#include "core/ui/ColorText.h"
#include "core/ui/Fade.h"
#include "core/ui/FloatingButton.h"
#include "core/ui/Frame.h"
#include "core/ui/IconWithNumber.h"
#include "core/ui/RollingSprite.h"
#include "core/ui/ScreenHooks.h"
#include "core/ui/TableLayout.h"
#include "core/ui/TypingText.h"
#include "core/ui/WidgetFactory.h"
#include "core/ui/WndWithMouseTest.h"
#include "engine/ini/Ini.h"
#include "engine/ui/WndSprite.h"
#include "support/TempDir.h"
#include "support/UiFakes.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>

using testing_support::ScopedCwd;
using testing_support::TempDir;
using testing_support::UiFakes;
using testing_support::WriteWholeFile;

namespace {

// ---- factory -----------------------------------------------------------------------------

struct KeywordCase {
    const char* keyword;
    std::function<bool(UIWnd*)> isExpected;
};

// Makes a predicate for one class. The dynamic_cast also accepts classes derived from T, and a
// null pointer gives false.
template <typename T> std::function<bool(UIWnd*)> Is()
{
    return [](UIWnd* w) { return dynamic_cast<T*>(w) != nullptr; };
}

TEST(WidgetFactory, GameKeywordsInAnyCase)
{
    const KeywordCase cases[] = {
        {"BOX", Is<Core::UIBoxLayout>()},
        {"colortext", Is<Core::UIColorText>()},
        {"TypingText", Is<Core::UITypingText>()},
        {"Fade", Is<Core::UIFade>()},
        {"floatbutton", Is<Core::UIFloatingButton>()},
        {"WNDMOUSE", Is<Core::UIWndWithMouseTest>()},
        {"frame", Is<Core::UIFrame>()},
        {"Table", Is<Core::UITableLayout>()},
        {"iconwithnumber", Is<Core::UIIconWithNumber>()},
        {"RollingSprite", Is<Core::UIRollingSprite>()},
        {"ANIM", Is<Core::UIAnimWnd>()},
        {"arrowsmarker", Is<Core::UIArrowsMarker>()},
        // Not the game's: the engine's factory makes it.
        {"SPRITE", Is<UIWndSprite>()},
    };
    for (const KeywordCase& c : cases) {
        // The factory returns a new window that belongs to the caller; the unique_ptr deletes it
        // before the next keyword.
        std::unique_ptr<UIWnd> wnd(CreateWidgetByType(c.keyword));
        ASSERT_NE(wnd, nullptr) << c.keyword;
        EXPECT_TRUE(c.isExpected(wnd.get())) << c.keyword;
    }
    // "boxes" begins with a valid keyword, so this shows that the whole word must match. Unknown,
    // empty and null keywords all give null.
    EXPECT_EQ(CreateWidgetByType("boxes"), nullptr);
    EXPECT_EQ(CreateWidgetByType(""), nullptr);
    EXPECT_EQ(CreateWidgetByType(nullptr), nullptr);
}

// Stands in for a window class of a higher layer. The name tells which creator ran, and the
// counter shows whether the object was destroyed.
struct Registered : UIWnd {
    explicit Registered(const char* kind) { SetName(kind); }
    ~Registered() override { ++deleted; }
    // Static, so it can still be read once the objects are gone. Objects from earlier tests count
    // too, so a test must set it to 0 before relying on it.
    static int deleted;
};
int Registered::deleted = 0;

UIWnd* MakeLogo()
{
    return new Registered("logo");
}
UIWnd* MakeFire()
{
    return new Registered("fire");
}

// The kinds of the layers above unregistered while a test registers its own, and again after it:
// the registrations are the program's globals.
class LayerKindsUnregistered {
public:
    LayerKindsUnregistered() { Clear(); }
    ~LayerKindsUnregistered() { Clear(); }
    LayerKindsUnregistered(const LayerKindsUnregistered&) = delete;
    LayerKindsUnregistered& operator=(const LayerKindsUnregistered&) = delete;

private:
    static void Clear()
    {
        for (const char* kind : {"resourceValue", "gameLogo", "comicsFire"}) {
            // Registering a null creator removes the kind.
            RegisterWidgetCreator(kind, nullptr);
        }
    }
};

TEST(WidgetFactory, KindsOfTheLayersAboveComeThroughRegistration)
{
    LayerKindsUnregistered unregistered;
    EXPECT_EQ(CreateWidgetByType("gameLogo"), nullptr) << "unregistered: neither factory knows it";
    EXPECT_EQ(CreateWidgetByType("resourceValue"), nullptr);
    // Registered as "GameLogo" and requested below as "gamelogo": letter case is ignored in
    // registered kinds as well.
    EXPECT_TRUE(RegisterWidgetCreator("GameLogo", MakeLogo));
    EXPECT_TRUE(RegisterWidgetCreator("comicsFire", MakeFire));
    // A keyword that is already built in, here or in the engine, is refused with false. The check
    // of "box" further down confirms that the refused creator did not take its place.
    EXPECT_FALSE(RegisterWidgetCreator("box", MakeFire)) << "the framework's own kinds stay";
    EXPECT_FALSE(RegisterWidgetCreator("sprite", MakeFire));
    std::unique_ptr<UIWnd> logo(CreateWidgetByType("gamelogo"));
    std::unique_ptr<UIWnd> fire(CreateWidgetByType("COMICSFIRE"));
    std::unique_ptr<UIWnd> box(CreateWidgetByType("box"));
    ASSERT_NE(logo, nullptr);
    ASSERT_NE(fire, nullptr);
    EXPECT_STREQ(logo->GetName(), "logo");
    EXPECT_STREQ(fire->GetName(), "fire");
    EXPECT_NE(dynamic_cast<Core::UIBoxLayout*>(box.get()), nullptr);
    // Two registrations leave the third kind unknown; each must be registered by itself.
    EXPECT_EQ(CreateWidgetByType("resourceValue"), nullptr);
}

// ---- builders ----------------------------------------------------------------------------

class BuildersTest : public ::testing::Test {
protected:
    // The parent's rectangle is 100, 50 with size 200 x 80. The expected positions in the tests
    // below are worked out from these numbers.
    void SetUp() override
    {
        WriteWholeFile("w.ini",
            "[Plain]\ntype=frame\nx=5\ny=7\nxs=40\nys=20\n"
            "[Staged]\ntype=Frame\nstage=1\nselect=7\nisIgnore=3\n"
            "[EvenIgnore]\ntype=frame\nisIgnore=2\nstage=2\n"
            "[Fonted]\ntype=frame\nfont=big\n"
            "[Unknown]\ntype=nothing\n"
            "[NoType]\nx=1\n"
            "[DockBelow]\ntype=frame\nx=0\ny=10\nxs=40\nys=20\ncenter_to_center_x=1\ndockY=1\n"
            "[DockMiddle]\ntype=frame\nx=0\ny=10\nxs=40\nys=20\n"
            "[DockTop]\ntype=frame\nx=0\ny=10\nxs=40\nys=20\ndockY=-1\n");
        iniFreeCache();
        parent.x = 100;
        parent.y = 50;
        parent.xs = 200;
        parent.ys = 80;
    }
    TempDir dir;
    ScopedCwd cwd{dir.Path()};
    UiFakes fakes;
    // Declared after the fakes, so it is destroyed before them: whatever its children and its font
    // release on destruction happens while the fakes still exist.
    UIWnd parent;
};

TEST_F(BuildersTest, StageSelectAndIgnoreKeys)
{
    // With the last argument false the position from the file, 5, 7, is kept unchanged although
    // the window becomes a child.
    UIWnd* plain = CreateChildWidget("w.ini", "Plain", &parent, false);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->state, UI_STATE_IGNORE) << "no \"stage\": disabled";
    EXPECT_FALSE(plain->IsHidden());
    EXPECT_EQ(plain->parent, &parent);
    EXPECT_EQ((std::vector<int>{plain->x, plain->y}), (std::vector<int>{5, 7}));

    UIWnd* staged = CreateChildWidget("w.ini", "Staged", &parent, false);
    ASSERT_NE(staged, nullptr);
    // stage=1 sets the normal state and stage=2, in the section below, the active one.
    EXPECT_EQ(staged->state, UI_STATE_NORMAL);
    EXPECT_EQ(staged->Select(), 3);
    // isIgnore=3 has its low bit set and hides the window; the 2 in the next section has it clear.
    EXPECT_TRUE(staged->IsHidden());

    UIWnd* even = CreateChildWidget("w.ini", "EvenIgnore", &parent, false);
    ASSERT_NE(even, nullptr);
    EXPECT_FALSE(even->IsHidden()) << "only the low bit of isIgnore hides";
    EXPECT_EQ(even->state, UI_STATE_ACTIVE);
    EXPECT_TRUE(fakes.sounds.empty()) << "the stage is set, not entered";
    EXPECT_EQ(parent.GetChildCount(), 3);
}

TEST_F(BuildersTest, MoveMakesThePositionRelativeToTheParent)
{
    UIWnd* moved = CreateChildWidget("w.ini", "Plain", &parent, true);
    ASSERT_NE(moved, nullptr);
    // The parent's corner is added to the position from the file: 100 + 5 and 50 + 7.
    EXPECT_EQ((std::vector<int>{moved->x, moved->y}), (std::vector<int>{105, 57}));
}

TEST_F(BuildersTest, UnknownOrMissingTypesBuildNothing)
{
    EXPECT_EQ(CreateChildWidget("w.ini", "Unknown", &parent, true), nullptr);
    EXPECT_EQ(CreateChildWidget("w.ini", "NoType", &parent, true), nullptr);
    // This builder takes the section before the file, the reverse of the other two. Both are plain
    // strings, so swapped arguments would still compile.
    EXPECT_EQ(CreateDockedWidget("Unknown", "w.ini", &parent), nullptr);
    EXPECT_EQ(CreateTopWidget("w.ini", "NoType"), nullptr);
    // A failed build must leave nothing attached to the parent.
    EXPECT_EQ(parent.GetChildCount(), 0);
}

TEST_F(BuildersTest, FontsAreSharedOrReplacedWithoutLeakingReferences)
{
    parent.font = uiLoadFont("parent");
    UIWnd* shared = CreateChildWidget("w.ini", "Plain", &parent, false);
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(shared->font, parent.font);
    // One reference belongs to the parent and one to the child that shares its font.
    EXPECT_EQ(fakes.FontRefs(), 2);
    UIWnd* own = CreateChildWidget("w.ini", "Fonted", &parent, false);
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own->font, nullptr);
    // The parent's, the shared child's and the own font: the reference the parent handed over
    // was given back before "font" replaced it.
    EXPECT_EQ(fakes.FontRefs(), 3);
    // Removing a child here also destroys it, which gives its font reference back: 3 goes down to
    // the parent's own 1.
    parent.RemoveChild(own);
    parent.RemoveChild(shared);
    EXPECT_EQ(fakes.FontRefs(), 1);
}

TEST_F(BuildersTest, DockedWindowsStandOnTheParentsEdges)
{
    struct Case {
        const char* section;
        int x, y;
    };
    // Parent 100, 50, 200 x 80: its middle column is x 200.
    const Case cases[] = {
        {"DockBelow", 180, 140}, // centred, 10 below the bottom edge
        {"DockMiddle", 200, 100}, // dockY 0: the parent's middle
        {"DockTop", 200, 60}, // dockY -1: the parent's top
    };
    for (const Case& c : cases) {
        // "DockBelow" is centred at 200 - 40 / 2 = 180, and its y of 10 counts from the bottom
        // edge: 50 + 80 + 10 = 140. The other two put their left edge on the middle column; their
        // y is 50 + 40 + 10 = 100 from the middle and 50 + 10 = 60 from the top.
        UIWnd* wnd = CreateDockedWidget(c.section, "w.ini", &parent);
        ASSERT_NE(wnd, nullptr) << c.section;
        EXPECT_EQ((std::vector<int>{wnd->x, wnd->y}), (std::vector<int>{c.x, c.y})) << c.section;
        EXPECT_EQ(wnd->parent, &parent);
    }
}

TEST_F(BuildersTest, TopWidgetsAreNeitherAttachedNorMoved)
{
    // No parent takes this window, so the caller must delete it. The keys "stage" and "isIgnore"
    // work as they do for a child, and a section's own font is loaded too.
    std::unique_ptr<UIWnd> top(CreateTopWidget("w.ini", "Staged"));
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->parent, nullptr);
    EXPECT_EQ(top->state, UI_STATE_NORMAL);
    EXPECT_TRUE(top->IsHidden());
    std::unique_ptr<UIWnd> fonted(CreateTopWidget("w.ini", "Fonted"));
    ASSERT_NE(fonted, nullptr);
    EXPECT_NE(fonted->font, nullptr);
    EXPECT_EQ(parent.GetChildCount(), 0);
}

TEST_F(BuildersTest, AFullParentDropsTheWindow)
{
    // Fills every child slot, so the next attempt to add a window has to fail.
    for (int i = 0; i < UI_MAX_CHILDREN; ++i) {
        parent.AddChild(new UIWnd());
    }
    WriteWholeFile("logo.ini", "[L]\ntype=gameLogo\n");
    iniFreeCache();
    ASSERT_TRUE(RegisterWidgetCreator("gameLogo", MakeLogo));
    // Reset here because windows of this class destroyed by earlier tests have already raised the
    // counter.
    Registered::deleted = 0;
    EXPECT_EQ(CreateChildWidget("logo.ini", "L", &parent, false), nullptr);
    // Exactly one deletion: the builder destroys the window that it could not attach, and does so
    // once.
    EXPECT_EQ(Registered::deleted, 1);
}

TEST_F(BuildersTest, MoveAndDetachHelpers)
{
    auto* a = new UIWnd();
    auto* b = new UIWnd();
    auto* inner = new UIWnd();
    inner->x = 3;
    b->AddChild(inner);
    parent.AddChild(a);
    parent.AddChild(b);
    // The target is an absolute position and the children move by the same distance. b goes from
    // 0, 0 to 40, 30, so inner goes from 3, 0 to 43, 30.
    MoveWindowTo(b, IntPoint{40, 30});
    EXPECT_EQ((std::vector<int>{b->x, b->y, inner->x, inner->y}), (std::vector<int>{40, 30, 43, 30}));
    // A null window is accepted and ignored; the test only needs the call to return.
    MoveWindowTo(nullptr, IntPoint{1, 1});

    // The focused last child is taken out: the focus moves to the new last one; b lives on.
    ASSERT_EQ(parent.focus, 1);
    // Detaching, unlike removing, does not destroy the window. b keeps its own child and belongs
    // to the test again, which is why it can be added to another parent and is deleted at the end.
    DetachChildWindow(b, &parent);
    EXPECT_EQ(parent.GetChildCount(), 1);
    EXPECT_EQ(parent.focus, 0);
    EXPECT_EQ(b->parent, nullptr);
    EXPECT_EQ(b->GetChild(0), inner);

    UIWnd root;
    // DetachFromRoot takes no parent and works on this global. It points to a local window here,
    // so it must be null again before root goes out of scope.
    RootWindow = &root;
    root.AddChild(b);
    DetachFromRoot(b);
    EXPECT_EQ(root.GetChildCount(), 0);
    RootWindow = nullptr;
    delete b;
}

} // namespace
