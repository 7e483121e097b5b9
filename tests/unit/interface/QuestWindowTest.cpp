/*
 * Plays quest scenes in 25 ms steps and with simulated clicks, then reads positions, hidden flags,
 * texts and stages back through child names. QuestFolder writes the layouts into a temporary
 * directory and makes it the working directory, so the window's relative paths lead there. Open
 * creates the scene for a quest type and hands it with its frame style to the window; Run and
 * RunWhileStage move it forward. Flags in the global SchoolPageShown outlast a window, so
 * QuestFolder clears them at both ends. The last test goes through the interface root instead, to
 * check the modal flag and the cursor.
 */
#include "core/ui/TypingText.h"
#include "engine/ini/Ini.h"
#include "engine/ui/Wnd.h"
#include "engine/ui/WndSprite.h"
#include "gamedata/LifecycleState.h"
#include "interface/CursorSet.h"
#include "interface/Interface.h"
#include "interface/InterfaceRoot.h"
#include "interface/QuestWnd.h"
#include "interface/quest/QuestContent.h"
#include "interface/quest/QuestScenes.h"
#include "support/TempDir.h"
#include "support/UiFakes.h"
#include "unit/interface/InterfaceLayout.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using Interface::UIQuestWnd;
using testing_support::ScopedCwd;
using testing_support::TempDir;
using testing_support::WriteWholeFile;

namespace {

// Milliseconds per update. Exact positions are checked at times such as 375 and 750, which are
// multiples of it.
constexpr int kStep = 25;

// Packs a position the way a Windows mouse message does, x in the low 16 bits and y above them.
// The mask keeps a negative x from spilling into y.
int Point(int x, int y)
{
    return (x & 0xFFFF) | (y << 16);
}

// The window at (100, 50), 400 by 300; each style has its close button at the top right corner.
constexpr const char* kWindowIni = R"([Main]
x=100
y=50
xs=400
ys=300
[Back]
type=sprite
x=100
y=50
xs=400
ys=300
[Close]
type=sprite
stage=1
x=460
y=60
xs=30
ys=30
[Up]
type=sprite
x=100
y=44
xs=400
ys=6
[DialogBack]
type=sprite
x=100
y=50
xs=400
ys=300
[DialogClose]
type=sprite
stage=1
x=460
y=60
xs=30
ys=30
[DialogBack2]
type=sprite
x=100
y=50
xs=400
ys=300
[DialogClose2]
type=sprite
stage=1
x=460
y=60
xs=30
ys=30
)";

// A school scene typing one character a second, so its texts are still typing at 4.9 s: the man
// (60 wide) at (20, 100) and the shaman (80 wide) at (300, 100) inside the content at (100, 50).
constexpr const char* kSchoolIni = R"([Main]
x=100
y=50
xs=400
ys=300
[Text1]
type=typingText
x=10
y=10
xs=150
ys=40
name=Good morning, shaman
period=1000
timeout=100
[Text2]
type=typingText
x=200
y=10
xs=150
ys=40
name=Good morning
period=1000
timeout=100
[Cloud1]
type=sprite
x=5
y=5
xs=160
ys=50
[Cloud2]
type=sprite
x=195
y=5
xs=160
ys=50
[Man]
type=sprite
x=20
y=100
xs=60
ys=120
[Shaman]
type=sprite
x=300
y=100
xs=80
ys=120
[Grain]
type=sprite
x=150
y=240
xs=40
ys=40
[GrainPad]
type=sprite
x=140
y=230
xs=120
ys=60
)";

// The map's halves 100 wide, 20 apart, laid out on the window.
constexpr const char* kMapIni = R"([Main]
xs=400
ys=300
[Left]
type=sprite
x=80
y=40
xs=100
ys=200
[Right]
type=sprite
x=200
y=40
xs=100
ys=200
[Seam]
type=sprite
x=185
y=40
xs=10
ys=200
[Fx1]
type=sprite
x=150
y=20
xs=20
ys=20
[Fx2]
type=sprite
x=150
y=20
xs=20
ys=20
)";

// Each of the three keys has a section here, so a key missing from a scene was left out by the
// scene's code and not by the layout.
constexpr const char* kKeyIni = R"([Main]
x=100
y=50
xs=400
ys=300
[Key1]
type=sprite
x=20
y=100
xs=60
ys=30
[Key2]
type=sprite
x=120
y=100
xs=60
ys=30
[Key3]
type=sprite
x=220
y=100
xs=60
ys=30
)";

// The harvest option's Close button at (250, 300) on screen.
constexpr const char* kPickIni = R"([Main]
x=100
y=50
xs=400
ys=300
[Pick]
type=sprite
x=20
y=20
xs=80
ys=80
[Name]
type=text
x=120
y=20
xs=200
ys=20
name=Honey
[Close]
type=sprite
stage=1
x=150
y=250
xs=80
ys=30
)";

// Texts of four characters typed 50 ms apart, each reporting 100 ms after its last. The snake
// (100 x 50) at (200, 100) and the man at (20, 100) inside the content at (100, 50); the shaman
// (80 wide) at (150, 100).
std::string TypingTexts(int count)
{
    std::string ini;
    // Counts from 1 because the tests look the texts up as Text1, Text2 and so on. They share one
    // rectangle, which is harmless as their positions are not checked.
    for (int i = 1; i <= count; ++i) {
        ini += "[Text" + std::to_string(i)
            + "]\ntype=typingText\nx=10\ny=10\nxs=150\nys=40\nname=abcd\nperiod=50\n"
              "timeout=100\n";
    }
    return ini;
}

// Positions are relative to the scene at (100, 50): a man written at x 20 stands at 120 on screen.
std::string SpriteSection(const char* name, int x, int y, int w, int h)
{
    return "[" + std::string(name) + "]\ntype=sprite\nx=" + std::to_string(x) + "\ny=" + std::to_string(y)
        + "\nxs=" + std::to_string(w) + "\nys=" + std::to_string(h) + "\n";
}

// Snake and Snake2 share a rectangle because they take turns as one blinking figure, and so do Man
// and ManMarvel, which replace one another. Of the six texts the first two belong to the meeting
// and the other four to the shaman.
std::string SnakeIni()
{
    std::string ini = "[Main]\nx=100\ny=50\nxs=400\nys=300\n" + TypingTexts(6);
    ini += SpriteSection("SnakeCloud", 180, 5, 160, 50) + SpriteSection("ManCloud", 5, 5, 160, 50)
        + SpriteSection("Shaman", 150, 100, 80, 120) + SpriteSection("ManMarvel", 20, 100, 60, 120)
        + SpriteSection("Man", 20, 100, 60, 120) + SpriteSection("Snake", 200, 100, 100, 50)
        + SpriteSection("Snake2", 200, 100, 100, 50) + SpriteSection("SnakeGrass", 190, 140, 120, 20);
    return ini;
}

// The six recipe pieces all lie on one spot, since the test looks at their hidden flags and not at
// their places.
std::string ShamanIni()
{
    std::string ini = "[Main]\nx=100\ny=50\nxs=400\nys=300\n" + TypingTexts(2);
    for (const char* piece : {"Milk", "Plus", "Honey", "Equal", "Bridge", "Goal"}) {
        ini += SpriteSection(piece, 100, 200, 30, 30);
    }
    ini += SpriteSection("Cloud1", 5, 5, 160, 50) + SpriteSection("Cloud2", 195, 5, 160, 50)
        + SpriteSection("Man1", 20, 100, 60, 120) + SpriteSection("Man2", 300, 100, 80, 120);
    return ini;
}

// Records the commands that reach the window's parent.
class Parent : public UIWnd {
public:
    int OnCommand(UIWnd* source) override
    {
        // Stored as a copy, so the list can still be read after the reporting window is gone.
        heard.emplace_back(source->GetName());
        return 1;
    }
    std::vector<std::string> heard;
};

class QuestFolder {
public:
    QuestFolder()
    {
        std::filesystem::create_directories(dir.Path() / "data" / "quest");
        std::filesystem::create_directories(dir.Path() / "data" / "interface");
        Write("data/interface/questWnd.ini", kWindowIni);
        // The school layout serves for every talking scene here, which is enough to see which
        // class is made and which frame opens. A test that needs a scene's own pieces replaces the
        // file before it calls Open.
        for (const char* name :
            {"school", "school2", "school3", "shaman1", "shaman2", "snake", "baloon", "sledge"}) {
            Write(std::string("data/quest/") + name + ".ini", kSchoolIni);
        }
        Write("data/quest/map.ini", kMapIni);
        Write("data/quest/key.ini", kKeyIni);
        Write("data/quest/pick.ini", kPickIni);
        // The flags are global to the program. One left set by another test would make a key
        // appear as found earlier.
        for (uint8_t& flag : Game::SchoolPageShown) {
            flag = 0;
        }
    }
    ~QuestFolder()
    {
        for (uint8_t& flag : Game::SchoolPageShown) {
            flag = 0;
        }
        // Layouts read from this directory must not stay cached once it is gone, as the next test
        // uses the same relative paths.
        iniFreeCache();
    }
    void Write(const std::string& path, const std::string& text)
    {
        WriteWholeFile(dir.File(path), text);
        // Without this, a path that was already read could yield its old text after being
        // rewritten.
        iniFreeCache();
    }

    // The order matters: cwd takes its path from dir, and in destruction cwd is undone before dir
    // goes.
    TempDir dir;
    ScopedCwd cwd{dir.Path()};
    testing_support::UiFakes fakes;
};

class QuestWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The window hangs below parent before it loads, so whatever it reports upwards lands in
        // parent.heard.
        window = new UIQuestWnd();
        parent.AddChild(window);
        window->Load("data/interface/questWnd.ini", "Main");
    }

    void Open(int type)
    {
        // The window's position is passed on so that the scene lies over it. For an unknown type
        // content is null, and Place takes that too.
        auto [content, style] = QuestGui::CreateQuestContent(type, window->x, window->y);
        window->Place(style, content);
    }
    void Run(int ms)
    {
        // Rounds up to whole steps: Run(30) would make two of them, 50 ms.
        for (int t = 0; t < ms; t += kStep) {
            Step();
        }
    }
    void Step()
    {
        // The pass lasts until the end of the function and so spans the whole Update. Tests that
        // call OnCommand directly open one in the same way, in a block of their own.
        UIWndPass pass;
        window->Update(kStep);
    }
    // Runs until the scene's stage differs from the one given (at most 10 seconds).
    template <typename SceneKind> void RunWhileStage(SceneKind* scene, int stage)
    {
        // Running into the limit is silent, so callers check the stage afterwards. The scene is
        // read after each step and must therefore stay the window's content throughout.
        for (int ms = 0; scene->stage == stage && ms < 10000; ms += kStep) {
            Step();
        }
    }
    void Click(int x, int y)
    {
        // Sends the move first and then press and release at the same point, in the order a real
        // mouse would.
        window->OnMouseMove(0, Point(x, y));
        window->OnKeyDown(1, Point(x, y));
        window->OnKeyUp(1, Point(x, y));
    }
    UIWnd* Scene(const char* child) const
    {
        // Gives null both when the window has no scene and when the scene has no such child, so a
        // result that may be missing needs a check before use.
        return window->Content() ? window->Content()->FindChild(child) : nullptr;
    }

    // Comes first because the files and the working directory must exist before SetUp loads the
    // window; it is also destroyed last.
    QuestFolder folder;
    Parent parent;
    UIQuestWnd* window = nullptr;
};

TEST_F(QuestWindowTest, QuestTypesMakeTheirScenesInTheirFrameStyles)
{
    using Check = std::function<bool(const QuestGui::UIQuestContent*)>;
    // The argument serves only for its type and is never dereferenced, which is why the rows can
    // pass null pointers. Wrapping the cast in a std::function lets checks for different classes
    // share one column.
    auto is = [](auto* kind) {
        return Check([](const QuestGui::UIQuestContent* c) {
            return dynamic_cast<const std::remove_pointer_t<decltype(kind)>*>(c) != nullptr;
        });
    };
    struct Row {
        int type;
        Check kind;
        // The style counts from 0 and the frames from 1: style 0 opens Frame1, 1 opens Frame2 and
        // 2 opens Frame3.
        int style;
    };
    const Row rows[] = {
        {1, is((QuestGui::UIMapQuest*)nullptr), 0},
        {2, is((QuestGui::UIMapQuest*)nullptr), 0},
        {3, is((QuestGui::UIShamanQuest1*)nullptr), 1},
        {4, is((QuestGui::UIHarvestOptionQuest*)nullptr), 2},
        {5, is((QuestGui::UIShamanQuest1*)nullptr), 1},
        {6, is((QuestGui::UISnakeQuest*)nullptr), 1},
        {7, is((QuestGui::UIBaloon*)nullptr), 0},
        {8, is((QuestGui::UISchool*)nullptr), 1},
        {9, is((QuestGui::UIBaloon*)nullptr), 0},
        {10, is((QuestGui::UIKey*)nullptr), 0},
        {11, is((QuestGui::UIKey*)nullptr), 0},
        {12, is((QuestGui::UIKey*)nullptr), 0},
        {13, is((QuestGui::UISchool*)nullptr), 1},
        {14, is((QuestGui::UISchool*)nullptr), 1},
    };
    for (const Row& row : rows) {
        auto [content, style] = QuestGui::CreateQuestContent(row.type, 100, 50);
        ASSERT_NE(content, nullptr) << "type " << row.type;
        EXPECT_TRUE(row.kind(content)) << "type " << row.type;
        EXPECT_EQ(style, row.style) << "type " << row.type;
        // This scene was never given to a window, so the test has to delete it.
        delete content;
    }
    // 0 and 15 are the nearest values outside the valid types 1 to 14.
    for (int type : {0, 15, -3}) {
        auto [content, style] = QuestGui::CreateQuestContent(type, 100, 50);
        EXPECT_EQ(content, nullptr) << "type " << type;
        EXPECT_EQ(style, 0) << "type " << type;
    }
}

TEST_F(QuestWindowTest, PlaceShowsOnlyTheStylesFrameAndAnUnknownTypeOpensPlain)
{
    // Type 4 has style 2, hence the third frame.
    Open(4);
    EXPECT_FALSE(window->IsHidden());
    EXPECT_TRUE(window->FindChild("Frame1")->IsHidden());
    EXPECT_TRUE(window->FindChild("Frame2")->IsHidden());
    EXPECT_FALSE(window->FindChild("Frame3")->IsHidden());
    EXPECT_FALSE(window->FindChild("Back3")->IsHidden());
    ASSERT_NE(window->Content(), nullptr);
    EXPECT_EQ(window->Content()->xs, 400);

    window->Close();
    // With no scene and style 0, the window still opens, showing Frame1 and no content.
    Open(15);
    EXPECT_FALSE(window->IsHidden());
    EXPECT_FALSE(window->FindChild("Frame1")->IsHidden());
    EXPECT_EQ(window->Content(), nullptr);
}

TEST_F(QuestWindowTest, ClickBeforeFiveSecondsSkipsTheSceneAndAtFiveSecondsCloses)
{
    Open(8);
    Run(4900);
    auto* text1 = dynamic_cast<Core::UITypingText*>(Scene("Text1"));
    ASSERT_NE(text1, nullptr);
    // 750 ms of walk-in, then a character a second: four characters of Text1 by now.
    EXPECT_EQ(std::u16string(text1->text), u"Good");
    // The second cloud waits for Text1 to finish, and that has typed 4 of its 20 characters.
    EXPECT_TRUE(Scene("Cloud2")->IsHidden());

    // The point lies below the window, whose lower edge is at 350, so it hits no button and the
    // click acts on the scene itself. At 4900 ms it completes the texts and reveals the remaining
    // pieces but leaves the window open.
    Click(300, 400);
    EXPECT_FALSE(window->IsHidden());
    EXPECT_TRUE(parent.heard.empty());
    EXPECT_EQ(std::u16string(text1->text), u"Good morning, shaman");
    EXPECT_FALSE(Scene("Cloud2")->IsHidden());
    EXPECT_FALSE(Scene("GrainPad")->IsHidden());

    // Brings the scene to exactly 5000 ms, which already counts as late enough to close.
    Run(100);
    Click(300, 400);
    EXPECT_TRUE(window->IsHidden());
    EXPECT_EQ(window->Content(), nullptr);
    EXPECT_EQ(parent.heard, (std::vector<std::string>{"QuestWnd"}));
}

TEST_F(QuestWindowTest, ClickDuringTheWalkInOnlyReachesTheButtons)
{
    Open(8);
    // A third of the 750 ms walk-in. A click at this point neither skips the scene nor closes the
    // window.
    Run(250);
    Click(300, 400);
    EXPECT_TRUE(Scene("Cloud1")->IsHidden());
    EXPECT_TRUE(Scene("GrainPad")->IsHidden());
    EXPECT_FALSE(window->IsHidden());
}

TEST_F(QuestWindowTest, CloseButtonsCloseAtAnyTime)
{
    struct Row {
        int type;
        const char* frame;
        const char* button;
    };
    // One type for each frame style, since every frame has a close button with a name of its own.
    for (const Row& row :
        {Row{1, "Frame1", "Close"}, Row{8, "Frame2", "DialogClose"}, Row{4, "Frame3", "DialogClose2"}}) {
        // The same window goes through all three rounds, so names from the round before must go.
        parent.heard.clear();
        Open(row.type);
        UIWnd* button = window->FindChild(row.frame)->FindChild(row.button);
        ASSERT_NE(button, nullptr) << row.button;
        {
            UIWndPass pass;
            // The command arrives right after Open, with no time run, so the five-second rule for
            // clicks does not hold these buttons back.
            window->OnCommand(button);
        }
        EXPECT_TRUE(window->IsHidden()) << row.button;
        EXPECT_EQ(window->Content(), nullptr) << row.button;
        // The window reports itself, then the button goes on up.
        EXPECT_EQ(parent.heard, (std::vector<std::string>{"QuestWnd", row.button})) << row.button;
    }
}

TEST_F(QuestWindowTest, HarvestOptionCloseButtonClosesTheWindowWithoutUsingItsDeletedScene)
{
    Open(4);
    ASSERT_NE(Scene("Close"), nullptr);
    // The middle of the scene's own Close button, which spans x 250 to 330 and y 300 to 330 on
    // screen. The button belongs to the scene that its click removes.
    Click(290, 315);
    EXPECT_TRUE(window->IsHidden());
    EXPECT_EQ(window->Content(), nullptr);
    // Nothing may be left waiting for deletion once the click has been handled.
    EXPECT_EQ(uiPendingDeleteCount(), 0);
    EXPECT_EQ(parent.heard.front(), "QuestWnd");
}

TEST_F(QuestWindowTest, SecondQuestReplacesTheShownScene)
{
    Open(3);
    Open(6);
    int contents = 0;
    // Counts the children by name because Content() returns a single scene and would not reveal a
    // first one left behind.
    for (int i = 0; i < window->GetChildCount(); ++i) {
        contents += std::strcmp(window->GetChild(i)->GetName(), "Content") == 0 ? 1 : 0;
    }
    EXPECT_EQ(contents, 1);
    EXPECT_NE(dynamic_cast<QuestGui::UISnakeQuest*>(window->Content()), nullptr);
}

TEST_F(QuestWindowTest, WalkInSlidesTheFiguresFromOutsideTheirPlaces)
{
    Open(8);
    // Man at 100 + 20 = 120, 60 wide; the shaman at 100 + 300 = 400, 80 wide.
    EXPECT_EQ(Scene("Man")->x, 60);
    EXPECT_EQ(Scene("Shaman")->x, 480);
    // 375 ms is half the walk-in. The man starts one width to the left, 120 - 60, and has covered
    // 30 of his 60 pixels; the shaman starts one width to the right, 400 + 80, and has covered 40
    // of 80.
    Run(375);
    EXPECT_EQ(Scene("Man")->x, 90);
    EXPECT_EQ(Scene("Shaman")->x, 440);
    Run(375);
    EXPECT_EQ(Scene("Man")->x, 120);
    EXPECT_EQ(Scene("Shaman")->x, 400);
    EXPECT_FALSE(Scene("Cloud1")->IsHidden());
}

TEST_F(QuestWindowTest, SecondMapQuestEndsWithTheHalvesThirtyPixelsCloserAndTheSeamShown)
{
    Open(2);
    // Laid out on the window at (100, 50).
    EXPECT_EQ(Scene("Left")->x, 180);
    EXPECT_EQ(Scene("Right")->x, 300);
    EXPECT_TRUE(Scene("Seam")->IsHidden());
    // 750 of the 1500 ms that the halves take to fade in.
    Run(750);
    // Half the fade: 127.5 rounds to the even 128.
    EXPECT_EQ(Scene("Left")->color.Argb() >> 24, 128u);
    EXPECT_EQ(Scene("Right")->color.Argb() >> 24, 128u);
    // The rest of the fade, then 1000 ms for the halves to move. Each shifts 15 pixels, from 180
    // to 195 and from 300 to 285. The left one then ends at 295, so the gap of 20 has become an
    // overlap of 10.
    Run(750 + 1000);
    EXPECT_EQ(Scene("Left")->x, 195);
    EXPECT_EQ(Scene("Right")->x, 285);
    EXPECT_FALSE(Scene("Seam")->IsHidden());
    EXPECT_FALSE(Scene("Fx2")->IsHidden());
    EXPECT_EQ(dynamic_cast<QuestGui::UIMapQuest*>(window->Content())->stage, 4);
}

TEST_F(QuestWindowTest, KeysFoundEarlierStandWhileTheNewOneFadesIn)
{
    Open(10);
    window->Close();
    // Opening type 10 left its flag in SchoolPageShown, and closing the window does not erase it,
    // so this scene starts with Key1 in place.
    Open(11);
    ASSERT_NE(Scene("Key1"), nullptr);
    ASSERT_NE(Scene("Key2"), nullptr);
    // Null, not merely hidden: a key not yet found is missing from the scene although the layout
    // has a section for it.
    EXPECT_EQ(Scene("Key3"), nullptr);
    EXPECT_FALSE(Scene("Key1")->IsHidden());
    EXPECT_TRUE(Scene("Key2")->IsHidden());
    Run(1000);
    EXPECT_FALSE(Scene("Key2")->IsHidden());
    // Key2 is half way through its fade, while Key1 must be opaque and untinted throughout.
    EXPECT_EQ(Scene("Key2")->color.Argb() >> 24, 128u);
    EXPECT_EQ(Scene("Key1")->color.Argb(), 0xFFFFFFFFu);

    // A new level clears the flags: only the new key shows.
    window->Close();
    for (uint8_t& flag : Game::SchoolPageShown) {
        flag = 0;
    }
    Open(11);
    EXPECT_EQ(Scene("Key1"), nullptr);
    EXPECT_NE(Scene("Key2"), nullptr);
}

// The snake meets the man and blinks while it speaks; the man marvels; the snake crawls off
// down-right, shrinking to 0.4, and the shaman slides in from the right to tell the rest in four
// more texts, one after another.
TEST_F(QuestWindowTest, TheSnakeSceneRunsFromTheMeetingToTheShamansLastText)
{
    // Replaces the school layout written by QuestFolder, which has none of the snake's pieces. It
    // has to happen before Open reads the file.
    folder.Write("data/quest/snake.ini", SnakeIni());
    Open(6);
    auto* scene = dynamic_cast<QuestGui::UISnakeQuest*>(window->Content());
    ASSERT_NE(scene, nullptr);
    for (const char* hidden : {"SnakeCloud", "ManCloud", "Shaman", "ManMarvel", "Snake2"}) {
        EXPECT_TRUE(Scene(hidden)->IsHidden()) << hidden;
    }
    Run(QuestGui::WalkIn::kPeriodMs);
    ASSERT_EQ(scene->stage, 1);
    EXPECT_FALSE(Scene("SnakeCloud")->IsHidden());
    // The snake speaks: its two pictures take turns every 250 ms.
    EXPECT_FALSE(Scene("Snake")->IsHidden());
    Run(QuestGui::UISnakeQuest::kBlinkMs);
    EXPECT_TRUE(Scene("Snake")->IsHidden());
    EXPECT_FALSE(Scene("Snake2")->IsHidden());

    // The snake's stage lasts until its text has been typed and has reported its end; the man's
    // reply then opens the next one.
    RunWhileStage(scene, 1);
    ASSERT_EQ(scene->stage, 2);
    EXPECT_TRUE(Scene("Man")->IsHidden());
    EXPECT_FALSE(Scene("ManMarvel")->IsHidden());
    EXPECT_FALSE(Scene("ManCloud")->IsHidden());
    EXPECT_FALSE(Scene("Snake")->IsHidden());
    EXPECT_TRUE(Scene("Snake2")->IsHidden());

    // Stops on the first step in which stage 3 is seen, so the half-way time that follows is
    // measured from the start of the crawl.
    RunWhileStage(scene, 2);
    ASSERT_EQ(scene->stage, 3);
    EXPECT_TRUE(Scene("SnakeCloud")->IsHidden());
    EXPECT_TRUE(Scene("Text1")->IsHidden());
    // Half way off: from (300, 150) 55 right and 35 down, at 0.7 of its size.
    Run(QuestGui::UISnakeQuest::kLeaveMs / 2);
    EXPECT_EQ(Scene("Snake")->x, 355);
    EXPECT_EQ(Scene("Snake")->y, 185);
    auto* snake = dynamic_cast<UIWndSprite*>(Scene("Snake"));
    ASSERT_NE(snake, nullptr);
    // Half way between full size and 0.4 is 0.7, so 100 x 50 becomes 70 x 35. The shrinking shows
    // in the sprite's own size fields.
    EXPECT_EQ(snake->xsSpr, 70);
    EXPECT_EQ(snake->ysSpr, 35);

    RunWhileStage(scene, 3);
    ASSERT_EQ(scene->stage, 4);
    EXPECT_TRUE(Scene("Snake")->IsHidden());
    EXPECT_FALSE(Scene("Shaman")->IsHidden());
    // The shaman comes in from 40 pixels short of his right edge: 250 + 80 - 40.
    EXPECT_EQ(Scene("Shaman")->x, 290);
    Run(QuestGui::UISnakeQuest::kShamanMs / 2);
    // Half of the 40 pixels from 290 to 250. One pixel of tolerance is allowed here, but the end
    // position below must be exact.
    EXPECT_NEAR(Scene("Shaman")->x, 270, 1);
    RunWhileStage(scene, 4);
    ASSERT_EQ(scene->stage, 5);
    EXPECT_EQ(Scene("Shaman")->x, 250);
    // The shaman's texts use the cloud that belonged to the snake before.
    EXPECT_FALSE(Scene("SnakeCloud")->IsHidden());
    EXPECT_TRUE(Scene("Text2")->IsHidden());

    // Texts 3 and 4, then 5 and 6, each hiding the one before.
    RunWhileStage(scene, 5);
    ASSERT_EQ(scene->stage, 6);
    EXPECT_TRUE(Scene("Text3")->IsHidden());
    EXPECT_TRUE(Scene("Text4")->IsHidden());
    // Texts 5 and 6 need about 300 ms each, four characters at 50 ms and 100 ms of waiting, so
    // 1000 ms covers both. The last text then stays, and the scene does not close the window by
    // itself.
    Run(1000);
    EXPECT_TRUE(Scene("Text5")->IsHidden());
    EXPECT_EQ(std::u16string(Scene("Text6")->text), u"abcd");
    EXPECT_FALSE(window->IsHidden());
}

// A man and the shaman meet and speak in two clouds; then the recipe shows a piece every 300 ms.
TEST_F(QuestWindowTest, TheShamanSceneSpeaksThenRevealsTheRecipePieceByPiece)
{
    folder.Write("data/quest/shaman1.ini", ShamanIni());
    Open(3);
    auto* scene = dynamic_cast<QuestGui::UIShamanQuest1*>(window->Content());
    ASSERT_NE(scene, nullptr);
    const char* pieces[] = {"Milk", "Plus", "Honey", "Equal", "Bridge", "Goal"};
    for (const char* hidden : {"Cloud1", "Cloud2", "Milk", "Goal"}) {
        EXPECT_TRUE(Scene(hidden)->IsHidden()) << hidden;
    }
    Run(QuestGui::WalkIn::kPeriodMs);
    ASSERT_EQ(scene->stage, 1);
    EXPECT_FALSE(Scene("Cloud1")->IsHidden());
    EXPECT_TRUE(Scene("Cloud2")->IsHidden());
    // A stage of speech ends when its text reports, so the second cloud cannot open before the
    // first text is complete.
    RunWhileStage(scene, 1);
    ASSERT_EQ(scene->stage, 2);
    EXPECT_FALSE(Scene("Cloud2")->IsHidden());
    RunWhileStage(scene, 2);
    ASSERT_EQ(scene->stage, 3);
    for (int shown = 1; shown <= 6; ++shown) {
        Run(QuestGui::RevealList::kPeriodMs);
        for (int i = 0; i < 6; ++i) {
            // After n periods the first n pieces are visible. With shown at 2, Milk and Plus have
            // appeared and Honey is still hidden.
            EXPECT_EQ(Scene(pieces[i])->IsHidden(), i >= shown) << pieces[i] << " after " << shown;
        }
    }
    // Showing the sixth piece does not end the stage; one more full period has to pass.
    EXPECT_EQ(scene->stage, 3);
    Run(QuestGui::RevealList::kPeriodMs);
    EXPECT_EQ(scene->stage, 4);
}

// The interface root with its own quest window: two quests in one step keep one scene and the
// cursor that was there before the first.
TEST(QuestWindowRoot, SecondQuestInOneStepSavesTheCursorOnce)
{
    interface_test::LayoutFolder folder;
    folder.Write("data/interface/questWnd.ini", kWindowIni);
    // Relative, so it lands in the folder's working directory, where the two quest files written
    // next need it.
    std::filesystem::create_directories("data/quest");
    folder.Write("data/quest/shaman1.ini", kSchoolIni);
    folder.Write("data/quest/snake.ini", kSchoolIni);
    Interface::SetChildClasses(nullptr);
    Interface::cCursorSet cursor;
    Interface::Cursor = &cursor;
    // Any kind other than 0 would do, as 0 is what an open quest sets. The two must differ for the
    // restored cursor to be recognised.
    cursor.currentKind = 3;
    std::unique_ptr<Interface::UIInterface> root(Interface::UIInterface::Create());

    // No time passes between the two calls. If the second saved the cursor again it would save 0,
    // and closing would bring back 0 instead of 3.
    root->OpenQuest(3);
    root->OpenQuest(6);
    // The flag stays at 1 with two quests opened, so a single close is enough to release it.
    EXPECT_EQ(root->modal, 1);
    EXPECT_EQ(cursor.currentKind, 0);
    auto* window = dynamic_cast<UIQuestWnd*>(root->FindChild("QuestWnd"));
    ASSERT_NE(window, nullptr);
    EXPECT_NE(dynamic_cast<QuestGui::UISnakeQuest*>(window->Content()), nullptr);

    // Type 6 has style 1, so its close button is the one in Frame2.
    UIWnd* close = window->FindChild("Frame2")->FindChild("DialogClose");
    ASSERT_NE(close, nullptr);
    {
        UIWndPass pass;
        window->OnCommand(close);
    }
    EXPECT_EQ(root->modal, 0);
    EXPECT_EQ(cursor.currentKind, 3);
    // The root goes while the global cursor is still valid, and the global is cleared before the
    // local cursor it points to ends.
    root.reset();
    Interface::Cursor = nullptr;
}

} // namespace
