/*
 * Tests the base window UIWnd: loading from layout sections, bounded names and texts, hit testing,
 * the child list with its focus index, states and their sounds, command bubbling, deferred
 * deletion and edit mode. Many cases build a small tree, act on it and compare either fields or a
 * Journal, into which Probe windows write their callbacks in call order. A window owns its
 * children, and AddChild moves the focus to the new one, so tests that need another focus set it
 * afterwards. Removal deletes at once, except while a pass is open; then deletion waits for its
 * end.
 */
#include "engine/ui/Wnd.h"
#include "engine/ini/Ini.h"
#include "engine/util/StringUtil.h"
#include "platform/Messages.h"
#include "support/RenderHarness.h"
#include "support/TempDir.h"
#include "support/UiFakes.h"

#include <cstring>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

using testing_support::ReadWholeFile;
using testing_support::ScopedCwd;
using testing_support::TempDir;
using testing_support::UiFakes;
using testing_support::WriteWholeFile;

namespace {

// Packs a point the way the handlers expect it, x in the low 16 bits and y in the high: 25, 5
// becomes 5 * 65536 + 25 = 327705. The mask keeps the sign bits of a negative x out of y.
int Lparam(int x, int y)
{
    return (x & 0xFFFF) | (y << 16);
}

// Records the order in which windows are updated, drawn, told of focus changes and destroyed.
struct Journal {
    // In call order and shared by all probes of a test, so it has to be declared before the
    // windows that hold them.
    std::vector<std::string> lines;
};

// A window that logs what happens to it. Update and OnFocusChanged log first and then run the
// base, so a parent's line precedes its children's; result is what Update and Draw return, and
// non-zero stops the parent's loop.
class Probe : public UIWnd {
public:
    Probe(Journal* journal, const char* probeName, int result = 0)
        : journal_(journal)
        , result_(result)
    {
        SetName(probeName);
    }
    ~Probe() override { journal_->lines.push_back(std::string("~") + name); }
    int Update(int ms) override
    {
        journal_->lines.push_back(std::string("update ") + name);
        // Needed for the clock and for the children. Its return value is dropped in favour of
        // result_.
        UIWnd::Update(ms);
        return result_;
    }
    int Draw() override
    {
        journal_->lines.push_back(std::string("draw ") + name);
        return result_;
    }
    void OnFocusChanged() override
    {
        journal_->lines.push_back(std::string("focus ") + name);
        UIWnd::OnFocusChanged();
    }

private:
    Journal* journal_;
    int result_;
};

struct LoadCase {
    const char* name;
    const char* section;
    int xs, ys;
    uint8_t flip;
};

class WndLoad : public ::testing::TestWithParam<LoadCase> { };

TEST_P(WndLoad, SizeFromFirstStateSpriteAndFlipBits)
{
    UiFakes fakes;
    fakes.AddSprite("n.tga", 100, 40);
    fakes.AddSprite("i.tga", 80, 30);
    fakes.AddSprite("a.tga", 60, 20);
    TempDir dir;
    ScopedCwd cwd(dir.Path());
    // The cases rewrite the same file name, so cached contents from the one before must go first.
    iniFreeCache();
    WriteWholeFile(dir.File("w.ini"), std::string("[W]\r\n") + GetParam().section);
    UIWnd wnd;
    wnd.Load("w.ini", "W");
    EXPECT_EQ(wnd.xs, GetParam().xs);
    EXPECT_EQ(wnd.ys, GetParam().ys);
    EXPECT_EQ(wnd.flip, GetParam().flip);
}

// The size comes from the first state that has a sprite, in state order and not file order, which
// is why ignore beats normal. A size given in the section wins on its own axis. Flip bits: x of
// normal (state 1) is 1 << 1 = 0x02, y of press (state 3) is 1 << (4 + 3) = 0x80. The value 2 does
// not flip, and neither does a state without a sprite.
const LoadCase kLoadCases[] = {
    {"NormalOnly", "normal=n.tga\r\n", 100, 40, 0},
    {"IgnoreListedAfterNormalStillWins", "normal=n.tga\r\nignore=i.tga\r\n", 80, 30, 0},
    {"IniWidthKeptHeightFromSprite", "xs=50\r\nnormal=n.tga\r\n", 50, 40, 0},
    {"MissingSpriteGivesZeroThenNextSets", "ignore=missing.tga\r\nactive=a.tga\r\n", 60, 20, 0},
    {"FlipValueTwoDoesNotFlip", "normal=n.tga\r\nnormal_flip_x=2\r\n", 100, 40, 0},
    {"FlipXOfNormalAndYOfPress", "normal=n.tga\r\nnormal_flip_x=1\r\npress=a.tga\r\npress_flip_y=1\r\n", 100,
        40, 0x02 | 0x80},
    {"FlipOfEmptyStateIgnored", "active_flip_x=1\r\n", 0, 0, 0},
};

INSTANTIATE_TEST_SUITE_P(Cases, WndLoad, ::testing::ValuesIn(kLoadCases),
    [](const ::testing::TestParamInfo<LoadCase>& info) { return std::string(info.param.name); });

TEST(Wnd, LoadReadsRectangleTextSelectAlignSoundsAndName)
{
    UiFakes fakes;
    TempDir dir;
    ScopedCwd cwd(dir.Path());
    iniFreeCache();
    WriteWholeFile(dir.File("w.ini"),
        "[Start]\r\nx=-5\r\ny=7\r\nxs=30\r\nys=-20\r\nname=Go\r\nselect=6\r\nxalign=1\r\nyalign=-1\r\n"
        "sndNormalActive=hover\r\nsndActivePress=click\r\nfont=f.tga\r\n");
    UIWnd wnd;
    wnd.Load("w.ini", "Start");
    EXPECT_STREQ(wnd.GetName(), "Start");
    EXPECT_STREQ(wnd.iniPath, "w.ini");
    EXPECT_EQ(wnd.x, -5);
    EXPECT_EQ(wnd.y, 7);
    EXPECT_EQ(wnd.xs, 30);
    EXPECT_EQ(wnd.ys, -20);
    EXPECT_EQ(std::u16string(wnd.text), u"Go");
    EXPECT_EQ(wnd.Select(), 2); // 6 & 3
    EXPECT_EQ(wnd.xalign, 1);
    EXPECT_EQ(wnd.yalign, -1);
    EXPECT_STREQ(wnd.sndNormalActive, "hover");
    EXPECT_STREQ(wnd.sndActivePress, "click");
    EXPECT_NE(wnd.font, nullptr);
    EXPECT_EQ(fakes.FontRefs(), 1);
}

TEST(Wnd, LoadTranslatesTextsThatBeginWithAHash)
{
    UiFakes fakes;
    TempDir dir;
    ScopedCwd cwd(dir.Path());
    iniFreeCache();
    WriteWholeFile(dir.File("data/translation.ini"),
        "#MENU_START=Start the game\r\n#MENU_QUIT=Leave\r\n[Other]\r\n#MENU_LATE=Too late\r\n");
    WriteWholeFile(dir.File("w.ini"),
        "[Start]\r\nname=#MENU_START\r\n[Quit]\r\nname=#menu_quit\r\n[Missing]\r\nname=#MENU_NONE\r\n"
        "[Late]\r\nname=#MENU_LATE\r\n[Plain]\r\nname=MENU_START\r\n[Inner]\r\nname=Go #MENU_QUIT\r\n");
    struct {
        const char* section;
        std::u16string text;
    } cases[] = {
        {"Start", u"Start the game"}, {"Quit", u"Leave"}, // keys are found whatever their case
        {"Missing", u""}, {"Late", u""}, // only the top of the file, before any section, holds translations
        {"Plain", u"MENU_START"}, {"Inner", u"Go #MENU_QUIT"}, // only a leading "#" asks for a translation
    };
    for (const auto& c : cases) {
        // A fresh window for each section, so no text left from the case before can pass for a
        // result.
        UIWnd wnd;
        wnd.Load("w.ini", c.section);
        EXPECT_EQ(std::u16string(wnd.text), c.text) << c.section;
    }
}

TEST(Wnd, OverlongNamesAndSoundsAreCutOrRefusedNeverOverrun)
{
    UiFakes fakes;
    TempDir dir;
    ScopedCwd cwd(dir.Path());
    iniFreeCache();
    // Thirty characters exceed the 23 a name may have, so the old name stays, while the keys are
    // still found under the full section name.
    const std::string longSection(30, 'S');
    WriteWholeFile(
        dir.File("w.ini"), "[" + longSection + "]\r\nsndNormalActive=abcdefghijklmnopqrstuvwxyz\r\nx=3\r\n");
    UIWnd wnd;
    wnd.SetName("Keep");
    wnd.Load("w.ini", longSection.c_str());
    EXPECT_STREQ(wnd.GetName(), "Keep");
    EXPECT_STREQ(wnd.sndNormalActive, "abcdefghijklmno");
    EXPECT_EQ(wnd.x, 3);

    const std::string longPath(300, 'p');
    wnd.Load(longPath.c_str(), "s");
    EXPECT_EQ(std::string(wnd.iniPath), longPath.substr(0, 255));
}

// Success returns the end of the accepted string, refusal returns the argument itself, so a caller
// can tell them apart by comparing pointers. A refused name leaves the old one.
TEST(Wnd, SetNameTakesOneToTwentyThreeCharacters)
{
    UIWnd wnd;
    const char* n23 = "ABCDEFGHIJKLMNOPQRSTUVW";
    EXPECT_EQ(wnd.SetName(n23), n23 + 23);
    EXPECT_STREQ(wnd.GetName(), n23);
    const char* n24 = "ABCDEFGHIJKLMNOPQRSTUVWX";
    EXPECT_EQ(wnd.SetName(n24), n24);
    const char* empty = "";
    EXPECT_EQ(wnd.SetName(empty), empty);
    EXPECT_STREQ(wnd.GetName(), n23);
}

TEST(Wnd, TextSettersAreBounded)
{
    UIWnd wnd;
    std::u16string longText(2000, u'a');
    wnd.SetText(longText.c_str());
    EXPECT_EQ(std::u16string(wnd.text).size(), 1023u);

    // The formatted text is cut at 255 characters, well below SetText's 1023, so the 400 letters
    // push the "-5" out.
    wnd.SetTextF("%s-%d", std::string(400, 'b').c_str(), 5);
    EXPECT_EQ(std::u16string(wnd.text), std::u16string(255, u'b'));

    // Each byte becomes the code unit of the same value. Where char is signed, 0xE9 has to be
    // widened as unsigned or it would turn into 0xFFE9.
    wnd.SetTextA("\xE9t\xE9");
    EXPECT_EQ(std::u16string(wnd.text), u"\u00E9t\u00E9");
    wnd.SetTextF("%d:%02d", 3, 7);
    EXPECT_EQ(std::u16string(wnd.text), u"3:07");
}

struct HitCase {
    int x, y, xs, ys;
    int px, py;
    bool hit;
};

// The rectangle starts at x, y and runs right and down whatever the sign of its size; the far edge
// is excluded. With x 100 and xs -50 it covers 100 to 149, so 99 and 150 miss. Size 0 has no
// inside.
TEST(Wnd, HitTestCountsNegativeSizesByAbsoluteValue)
{
    const HitCase cases[] = {
        {100, 0, -50, 10, 100, 5, true},
        {100, 0, -50, 10, 149, 5, true},
        {100, 0, -50, 10, 150, 5, false},
        {100, 0, -50, 10, 99, 5, false},
        {0, 20, 10, -8, 5, 27, true},
        {0, 20, 10, -8, 5, 28, false},
        {0, 20, 10, -8, 5, 19, false},
        {0, 0, 0, 0, 0, 0, false},
    };
    for (const HitCase& c : cases) {
        UIWnd wnd;
        wnd.x = static_cast<int16_t>(c.x);
        wnd.y = static_cast<int16_t>(c.y);
        wnd.xs = static_cast<int16_t>(c.xs);
        wnd.ys = static_cast<int16_t>(c.ys);
        EXPECT_EQ(wnd.HitTest(c.px, c.py) != 0, c.hit) << c.xs << " " << c.px << "," << c.py;
    }
    UIWnd hidden;
    hidden.xs = hidden.ys = 10;
    hidden.SetHidden(true);
    EXPECT_EQ(hidden.HitTest(1, 1), 0);
}

TEST(Wnd, AddChildFocusesItAndSharesTheParentFont)
{
    UiFakes fakes;
    UIWnd parent;
    parent.font = uiLoadFont("f");
    ASSERT_EQ(fakes.FontRefs(), 1);
    auto* a = new UIWnd;
    a->font = uiLoadFont("own");
    EXPECT_EQ(parent.AddChild(a), a);
    EXPECT_EQ(parent.focus, 0);
    EXPECT_EQ(a->parent, &parent);
    EXPECT_EQ(a->font, parent.font);
    EXPECT_EQ(fakes.FontRefs(), 2); // its own released, one on the parent's
    EXPECT_EQ(a->state, UI_STATE_NORMAL); // no state change
    auto* b = parent.AddChild(new UIWnd);
    EXPECT_EQ(parent.focus, 1);
    EXPECT_EQ(parent.GetChild(1), b);
    EXPECT_EQ(parent.AddChild(nullptr), nullptr);
    EXPECT_EQ(parent.GetChildCount(), 2);
    EXPECT_EQ(parent.focus, 1);
}

TEST(Wnd, The128thChildIsRefused)
{
    UIWnd parent;
    for (int i = 0; i < UI_MAX_CHILDREN; ++i) {
        ASSERT_NE(parent.AddChild(new UIWnd), nullptr);
    }
    // Lives on the stack, which works only because a refused window is not owned: a parent deletes
    // its children in its destructor.
    UIWnd extra;
    EXPECT_EQ(parent.AddChild(&extra), nullptr);
    EXPECT_EQ(parent.GetChildCount(), 127);
    EXPECT_EQ(parent.children[127], nullptr);
    EXPECT_EQ(extra.parent, nullptr);
}

TEST(Wnd, RemoveFocusedLastChildMovesFocusToNewLastAndReports)
{
    Journal journal;
    Probe parent(&journal, "P");
    parent.AddChild(new Probe(&journal, "a"));
    parent.AddChild(new Probe(&journal, "b"));
    UIWnd* c = parent.AddChild(new Probe(&journal, "c"));
    ASSERT_EQ(parent.focus, 2);
    journal.lines.clear();
    parent.RemoveChild(c);
    EXPECT_EQ(parent.focus, 1);
    // The parent is told after c has left the list and passes the news on to a and b; c is deleted
    // last.
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"focus P", "focus a", "focus b", "~c"}));
}

TEST(Wnd, RemoveBeforeFocusKeepsTheIndex)
{
    Journal journal;
    Probe parent(&journal, "P");
    UIWnd* a = parent.AddChild(new Probe(&journal, "a"));
    parent.AddChild(new Probe(&journal, "b"));
    UIWnd* c = parent.AddChild(new Probe(&journal, "c"));
    parent.focus = 1;
    journal.lines.clear();
    parent.RemoveChild(a);
    // Removing an earlier child does not shift the index: 1 meant b and now means c, and no focus
    // change is reported.
    EXPECT_EQ(parent.focus, 1);
    EXPECT_EQ(parent.GetChild(1), c); // now names the following window
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"~a"}));
}

TEST(Wnd, RemoveLastWithFocusElsewhereStaysSilent)
{
    Journal journal;
    Probe parent(&journal, "P");
    parent.AddChild(new Probe(&journal, "a"));
    parent.AddChild(new Probe(&journal, "b"));
    parent.focus = 0;
    journal.lines.clear();
    parent.RemoveChild(parent.GetChild(1));
    EXPECT_EQ(parent.focus, 0);
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"~b"}));
    parent.RemoveChild(parent.GetChild(0));
    EXPECT_EQ(parent.focus, -1);
}

TEST(Wnd, RemoveChildNotListedStillDeletesIt)
{
    Journal journal;
    UIWnd parent;
    parent.AddChild(new UIWnd);
    // RemoveChild takes over the pointer even when it is not in the list, so it must come from
    // new.
    parent.RemoveChild(new Probe(&journal, "stray"));
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"~stray"}));
    EXPECT_EQ(parent.GetChildCount(), 1);
}

// Writes the state field directly, so neither sounds nor SetState's effect on the parent's focus
// come in. As AddChild focuses each new child, the last one added holds the focus afterwards.
UIWnd* AddWithState(UIWnd& parent, int state)
{
    UIWnd* child = parent.AddChild(new UIWnd);
    child->state = static_cast<uint8_t>(state);
    return child;
}

TEST(Wnd, SetFocusChildSkipsAllButNormalAndClearsWhenNone)
{
    UIWnd parent;
    // States 0 and 2: only state 1, normal, can receive the focus, so an active child is passed
    // over as well.
    AddWithState(parent, 0);
    AddWithState(parent, 2);
    AddWithState(parent, 0);
    parent.focus = -1;
    parent.SetFocusChild(0, 1);
    EXPECT_EQ(parent.focus, -1);

    UIWnd empty;
    empty.focus = 3;
    empty.SetFocusChild(0, 1);
    EXPECT_EQ(empty.focus, -1);
}

TEST(Wnd, SetFocusChildWrapsAndActivates)
{
    UiFakes fakes;
    UIWnd parent;
    UIWnd* a = AddWithState(parent, 1);
    UIWnd* b = AddWithState(parent, 0);
    UIWnd* c = AddWithState(parent, 2);
    strcpy(a->sndNormalActive, "hover");
    parent.focus = 2;

    // From the active c, stepping forward wraps past the end and skips the disabled b.
    parent.SetFocusChild(3, 1);
    EXPECT_EQ(parent.focus, 0);
    EXPECT_EQ(a->state, UI_STATE_ACTIVE);
    EXPECT_EQ(c->state, UI_STATE_NORMAL);
    ASSERT_EQ(fakes.sounds.size(), 1u);
    EXPECT_EQ(fakes.sounds[0].name, "hover");
    EXPECT_EQ(fakes.sounds[0].channel, 0);

    // A negative index wraps from the end; a step of 0 below the focus goes backwards.
    parent.SetFocusChild(-1, 0);
    // With three children -1 means index 2. c became normal in the step before, otherwise it could
    // not be chosen.
    EXPECT_EQ(parent.focus, 2);
    EXPECT_EQ(a->state, UI_STATE_NORMAL);
    EXPECT_EQ(b->state, UI_STATE_IGNORE);

    // The focused index again only lifts a normal child to active.
    c->state = UI_STATE_NORMAL;
    parent.SetFocusChild(2, 1);
    EXPECT_EQ(parent.focus, 2);
    EXPECT_EQ(c->state, UI_STATE_ACTIVE);
}

TEST(Wnd, DisablingTheFocusedChildClearsTheParentFocus)
{
    UIWnd parent;
    UIWnd* a = AddWithState(parent, 1);
    UIWnd* b = AddWithState(parent, 1);
    ASSERT_EQ(parent.focus, 1);
    // a does not hold the focus, so disabling it changes nothing in the parent. Disabling b does,
    // and no other child is picked in its place.
    a->SetState(UI_STATE_IGNORE);
    EXPECT_EQ(parent.focus, 1);
    b->SetState(UI_STATE_IGNORE);
    EXPECT_EQ(parent.focus, -1);
}

TEST(Wnd, StateSoundsOnlyForNormalToActiveAndActiveToPress)
{
    UiFakes fakes;
    UIWnd wnd;
    strcpy(wnd.sndNormalActive, "na");
    strcpy(wnd.sndActivePress, "ap");
    // From normal (1): 1 to 2 plays na and 2 to 3 plays ap; 3 to 2, 2 to 1, 1 to 3, 3 to 0 and 0
    // to 1 are silent; the last 1 to 2 plays na again.
    const int path[] = {2, 3, 2, 1, 3, 0, 1, 2};
    for (int s : path) {
        wnd.SetState(s);
    }
    std::vector<std::string> played;
    for (const auto& s : fakes.sounds) {
        played.push_back(s.name);
        EXPECT_EQ(s.channel, 0);
    }
    EXPECT_EQ(played, (std::vector<std::string>{"na", "ap", "na"}));
}

TEST(Wnd, FocusChildAtHoversAndReturnsAPressedChildLeft)
{
    UIWnd parent;
    UIWnd* a = AddWithState(parent, 1);
    a->xs = a->ys = 10;
    UIWnd* b = AddWithState(parent, 1);
    b->x = 20;
    b->xs = b->ys = 10;
    UIWnd* hidden = AddWithState(parent, 1);
    // Covers both test points and is last in the list, so it could take the hover if hidden
    // windows were not skipped.
    hidden->xs = hidden->ys = 100;
    hidden->SetHidden(true);
    parent.focus = -1;

    parent.FocusChildAt(Lparam(25, 5));
    EXPECT_EQ(parent.focus, 1);
    EXPECT_EQ(b->state, UI_STATE_ACTIVE);

    b->state = UI_STATE_PRESS;
    // No visible child lies here. The focus stays on b, but its press is undone, so a release that
    // missed the button does not leave it stuck.
    parent.FocusChildAt(Lparam(50, 50));
    EXPECT_EQ(parent.focus, 1);
    EXPECT_EQ(b->state, UI_STATE_ACTIVE);
}

TEST(Wnd, ChildrenUpdateAndDrawFromLastToFirstUntilOneReports)
{
    Journal journal;
    UIWnd root;
    root.AddChild(new Probe(&journal, "first"));
    root.AddChild(new Probe(&journal, "stop", 1));
    root.AddChild(new Probe(&journal, "last"));
    // Children run from last to first: last returns 0, stop returns 1 and ends the loop, so first
    // keeps clock 0. The root's own clock advances all the same.
    EXPECT_EQ(root.Update(25), 1);
    EXPECT_EQ(root.clock, 25);
    EXPECT_EQ(root.Draw(), 1);
    EXPECT_EQ(
        journal.lines, (std::vector<std::string>{"update last", "update stop", "draw last", "draw stop"}));
    EXPECT_EQ(root.GetChild(0)->clock, 0);
    EXPECT_EQ(root.GetChild(2)->clock, 25);
}

class Screen : public UIWnd {
public:
    explicit Screen(std::string* heard)
        : heard_(heard)
    {
    }
    int OnCommand(UIWnd* source) override
    {
        if (strCompareNoCase(source->GetName(), "start") == 0) {
            *heard_ = source->GetName();
            return 1;
        }
        return UIWnd::OnCommand(source);
    }

private:
    std::string* heard_;
};

TEST(Wnd, CommandsBubbleUpUntilAWindowActsOnTheName)
{
    std::string heard;
    UIWnd root;
    auto* screen = static_cast<Screen*>(root.AddChild(new Screen(&heard)));
    UIWnd* panel = screen->AddChild(new UIWnd);
    UIWnd* button = panel->AddChild(new UIWnd);
    button->SetName("START");
    EXPECT_EQ(panel->OnCommand(button), 1);
    EXPECT_EQ(heard, "START");
    button->SetName("Other");
    // The unknown name climbs past the screen to the root, which has no parent, and comes back as
    // 0.
    EXPECT_EQ(panel->OnCommand(button), 0);
    UIWnd orphan;
    EXPECT_EQ(orphan.OnCommand(&orphan), 0);
}

TEST(Wnd, FindChildIgnoresCaseAndTakesTheFirst)
{
    UIWnd parent;
    UIWnd* a = parent.AddChild(new UIWnd);
    a->SetName("Play");
    UIWnd* b = parent.AddChild(new UIWnd);
    b->SetName("PLAY");
    EXPECT_EQ(parent.FindChild("play"), a);
    EXPECT_EQ(parent.FindChild("pla"), nullptr);
    EXPECT_EQ(parent.FindChild(nullptr), nullptr);
}

TEST(Wnd, MoveByAndSetColorReachTheWholeSubtree)
{
    UIWnd root;
    UIWnd* child = root.AddChild(new UIWnd);
    UIWnd* grandchild = child->AddChild(new UIWnd);
    grandchild->x = 5;
    // Positions are absolute, so a move has to add the offset to every descendant: the grandchild
    // goes from 5 to 8.
    root.MoveBy(3, -2);
    EXPECT_EQ(root.x, 3);
    EXPECT_EQ(child->y, -2);
    EXPECT_EQ(grandchild->x, 8);
    root.SetColor(PackedColor::FromArgb(0x80FF0000));
    EXPECT_EQ(grandchild->color.Argb(), 0x80FF0000u);
}

TEST(Wnd, DestructorReleasesSpritesFontAndChildren)
{
    UiFakes fakes;
    fakes.AddSprite("n.tga", 4, 4);
    Journal journal;
    {
        UIWnd wnd;
        wnd.sprites[1] = uiLoadSprite("n.tga");
        // Slot 9 lies past the four states, so the destructor has to release more than the state
        // sprites.
        wnd.sprites[9] = uiLoadSprite("n.tga");
        wnd.font = uiLoadFont("f");
        wnd.AddChild(new Probe(&journal, "a"));
        wnd.AddChild(new Probe(&journal, "b"));
        EXPECT_EQ(fakes.SpriteRefs("n.tga"), 2);
        EXPECT_EQ(fakes.FontRefs(), 3);
    }
    EXPECT_EQ(fakes.SpriteRefs("n.tga"), 0);
    EXPECT_EQ(fakes.FontRefs(), 0);
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"~a", "~b"}));
}

// A button whose handler makes its screen go away, the way a "Back" button switches screens.
class SelfRemovingButton : public UIWnd {
public:
    explicit SelfRemovingButton(Journal* journal)
        : journal_(journal)
    {
        SetName("Back");
    }
    ~SelfRemovingButton() override { journal_->lines.push_back("~Back"); }
    // Fetches the root before removing the screen, then goes on using both the tree and itself.
    // Without an open pass the removal would delete the screen, and with it this button, in the
    // middle of the call.
    int OnKeyUp(int, int) override
    {
        UIWnd* screen = parent;
        UIWnd* root = screen->parent;
        root->RemoveChild(screen);
        root->AddChild(new UIWnd)->SetName("Next");
        // Still alive: the members of a removed window stay usable until the pass ends.
        journal_->lines.push_back(std::string("after ") + name);
        return 1;
    }

private:
    Journal* journal_;
};

TEST(Wnd, WindowsRemovedInsideTheirOwnHandlerAreDeletedAfterThePass)
{
    Journal journal;
    UIWnd root;
    UIWnd* screen = root.AddChild(new Probe(&journal, "Menu"));
    screen->AddChild(new SelfRemovingButton(&journal));
    // The key goes from the root through the focused Menu to the button. Both are deleted as the
    // root's handler ends, the screen first and its child from its destructor.
    EXPECT_EQ(root.OnKeyUp(plat::VK_RETURN, 0), 1);
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"after Back", "~Menu", "~Back"}));
    EXPECT_EQ(uiPendingDeleteCount(), 0);
    ASSERT_EQ(root.GetChildCount(), 1);
    EXPECT_STREQ(root.GetChild(0)->GetName(), "Next");
}

TEST(Wnd, RemovalDuringAnOpenPassWaitsForItsEnd)
{
    Journal journal;
    UIWnd root;
    UIWnd* a = root.AddChild(new Probe(&journal, "a"));
    {
        // Its destructor closes the pass and runs the waiting deletions, hence the inner scope.
        UIWndPass pass;
        root.RemoveChild(a);
        // a is still valid here, since the first call only queued it. It is already out of the
        // list, like a stray window, and must not be queued twice.
        root.RemoveChild(a); // twice: still one deletion
        EXPECT_TRUE(journal.lines.empty());
        EXPECT_EQ(uiPendingDeleteCount(), 1);
        uiDeletePending(); // refused inside a pass
        EXPECT_TRUE(journal.lines.empty());
    }
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"~a"}));
    root.AddChild(new Probe(&journal, "b"));
    root.RemoveChild(root.GetChild(0));
    EXPECT_EQ(journal.lines.back(), "~b"); // outside a pass at once
}

TEST(Wnd, KeysGoToTheFocusedChild)
{
    struct Taker : UIWnd {
        int keys = 0;
        int OnKeyDown(int, int) override { return ++keys; }
        int OnChar(int c, int) override { return c; }
    };
    UIWnd parent;
    EXPECT_EQ(parent.OnKeyDown(13, 0), 0);
    auto* a = static_cast<Taker*>(parent.AddChild(new Taker));
    auto* b = static_cast<Taker*>(parent.AddChild(new Taker));
    EXPECT_EQ(parent.OnKeyDown(13, 0), 1);
    EXPECT_EQ(parent.OnChar('x', 0), 'x');
    EXPECT_EQ(a->keys, 0);
    EXPECT_EQ(b->keys, 1);
}

// Edit mode is global. TearDown runs after failed assertions too, so the mode cannot leak into
// other tests.
class WndEditMode : public ::testing::Test {
protected:
    void SetUp() override { uiSetEditMode(true); }
    void TearDown() override { uiSetEditMode(false); }
};

// A key down is broadcast and the children's results are ignored, so the parent returns 0 although
// each returned 1. A key up runs from last to first and stops at b, the first to return non-zero,
// so a never sees it.
TEST_F(WndEditMode, KeyDownGoesToEveryChildAndKeyUpUntilOneTakesIt)
{
    struct Counter : UIWnd {
        int downs = 0, ups = 0, take = 0;
        int OnKeyDown(int, int) override { return ++downs; }
        int OnKeyUp(int, int) override
        {
            ++ups;
            return take;
        }
    };
    UIWnd parent;
    auto* a = static_cast<Counter*>(parent.AddChild(new Counter));
    auto* b = static_cast<Counter*>(parent.AddChild(new Counter));
    auto* c = static_cast<Counter*>(parent.AddChild(new Counter));
    EXPECT_EQ(parent.OnKeyDown(plat::VK_LEFT, 0), 0);
    EXPECT_EQ(a->downs + b->downs + c->downs, 3);
    b->take = 1;
    EXPECT_EQ(parent.OnKeyUp(plat::VK_LEFT, 0), 1);
    EXPECT_EQ(c->ups, 1);
    EXPECT_EQ(b->ups, 1);
    EXPECT_EQ(a->ups, 0);
}

TEST_F(WndEditMode, ShiftAltRightWidensByTenAndF2WritesTheLayoutBack)
{
    UiFakes fakes;
    TempDir dir;
    ScopedCwd cwd(dir.Path());
    iniFreeCache();
    WriteWholeFile(
        dir.File("menu.ini"), "[Other]\r\nx=1\r\n[Btn]\r\nx=10\r\ny=20\r\nxs=30\r\nys=40\r\nname=Go\r\n");
    UIWnd wnd;
    wnd.Load("menu.ini", "Btn");

    // Bit 29 of lparam marks Alt, which makes the arrows change the size instead of the position.
    // Shift raises the step from 1 to 10, so the width goes from 30 to 40.
    const int alt = 1 << 29;
    EXPECT_EQ(wnd.EditKeyUp(plat::VK_RIGHT, 0), 0); // not selected: not taken
    EXPECT_EQ(wnd.EditKeyUp(plat::VK_LBUTTON, Lparam(0, 0)), 0); // outside
    EXPECT_EQ(wnd.EditKeyUp(plat::VK_LBUTTON, Lparam(15, 25)), 1);
    EXPECT_TRUE(wnd.flags & UI_FLAG_EDIT_SELECTED);

    fakes.shift = true;
    EXPECT_EQ(wnd.EditKeyUp(plat::VK_RIGHT, alt), 1);
    EXPECT_EQ(wnd.xs, 40);
    EXPECT_EQ(wnd.x, 10);
    fakes.shift = false;
    EXPECT_EQ(wnd.EditKeyUp(plat::VK_UP, 0), 1);
    EXPECT_EQ(wnd.y, 19);
    EXPECT_EQ(wnd.EditKeyUp(plat::VK_UP, alt), 1);
    EXPECT_EQ(wnd.ys, 39);
    EXPECT_EQ(wnd.EditKeyUp('Q', 0), 1); // a selected window takes every key

    // This is F2. It writes the changed rectangle back to the section the window was loaded from,
    // keeps the other lines and sections, and ends the selection.
    EXPECT_EQ(wnd.EditKeyUp(plat::VK_F1 + 1, 0), 1);
    EXPECT_FALSE(wnd.flags & UI_FLAG_EDIT_SELECTED);
    EXPECT_EQ(ReadWholeFile("menu.ini"),
        "[Other]\r\nx=1\r\n[Btn]\r\nx=10\r\ny=19\r\nxs=40\r\nys=39\r\nname=Go\r\n");
}

TEST(Wnd, BoundsDisplayOutlinesEveryWindowSelectedInWhite)
{
    // Outlines are drawn as primitives, so this test records graphics calls instead of using
    // UiFakes.
    testing_support::RenderHarness harness;
    UIWnd root;
    root.x = 10;
    root.y = 10;
    root.xs = 20;
    root.ys = 20;
    UIWnd* child = root.AddChild(new UIWnd);
    child->xs = child->ys = 5;
    child->flags |= UI_FLAG_EDIT_SELECTED;

    grBeginFrame();
    harness.log->Clear();
    root.Draw();
    EXPECT_EQ(harness.log->Count(gfx::RecordedCall::DrawPrimitive), 0);

    uiSetBoundsDisplay(true);
    root.Draw();
    // Switched off before the checks, as the switch is global.
    uiSetBoundsDisplay(false);
    std::set<uint32_t> colours;
    // A set reduces all vertices to the distinct colours: one for the plain root, white for the
    // selected child.
    for (const gfx::RecordedCall* call : harness.log->OfKind(gfx::RecordedCall::DrawPrimitive)) {
        for (const auto& v : call->vertices) {
            colours.insert(v.diffuse);
        }
    }
    EXPECT_EQ(colours, (std::set<uint32_t>{0xFFFF00FFu, 0xFFFFFFFFu}));
}

} // namespace

// The screens tell their children's messages apart by name, whatever the layouts' letter case, and
// a message without a sender is nobody's.
TEST(Wnd, NamedMatchesTheNameLetterCaseAsideAndNoWindowNever)
{
    UIWnd wnd;
    wnd.SetName("OkButton");
    EXPECT_TRUE(Named(&wnd, "OkButton"));
    EXPECT_TRUE(Named(&wnd, "okbutton"));
    // Neither a longer nor a shorter name matches, so a shared prefix is not enough.
    EXPECT_FALSE(Named(&wnd, "OkButton2"));
    EXPECT_FALSE(Named(&wnd, "Ok"));
    EXPECT_FALSE(Named(nullptr, "OkButton"));
    UIWnd unnamed;
    EXPECT_FALSE(Named(&unnamed, "OkButton"));
}
