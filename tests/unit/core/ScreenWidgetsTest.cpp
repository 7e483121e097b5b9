/*
 * Checks timed logo screens, a menu base that fades in and out, and the demo logos in the source
 * tree. The logo tests write an ini file into a temporary working folder, build logos from it and
 * drive them through a root window in 25 ms steps or by direct calls. They then read recorded
 * sprite draws, sprite reference counts and fill colours. Switches to the loading screen arrive
 * through a global hook object, which has to be installed before a logo asks for one. The ini
 * cache is dropped around each new file, or stale sections could be read.
 */
#include "core/ui/Fade.h"
#include "core/ui/Logo.h"
#include "core/ui/MenuWithFade.h"
#include "core/ui/ScreenHooks.h"
#include "engine/ini/Ini.h"
#include "support/RenderHarness.h"
#include "support/TempDir.h"
#include "support/UiFakes.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using testing_support::RenderHarness;
using testing_support::ScopedCwd;
using testing_support::TempDir;
using testing_support::UiFakes;
using testing_support::WriteWholeFile;

namespace {

// ---- logo --------------------------------------------------------------------------------

UIWnd* g_root = nullptr;
int g_loadingScreens = 0;

void CountLoadingScreen()
{
    ++g_loadingScreens;
}

// The application's screens as the logo reaches them: its switch to the loading screen.
class TestScreens : public cAppScreens {
public:
    void ShowGameLoadingScreen() override { show(); }
    // Tests swap this pointer to choose what a switch does: only count, which leaves the logo in
    // the root, or really replace the root's children.
    void (*show)() = CountLoadingScreen;
};

TestScreens g_screens;

// A logo file in a temporary data folder, a root window holding the first logo, and the fake sprite
// layer with every image the sections name.
class LogoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(dir.Path() / "data" / "logo");
        iniFreeCache();
        g_root = &root;
        RootWindow = &root;
        g_loadingScreens = 0;
        // g_screens outlives each fixture, so a switch function set by an earlier test has to be
        // put back to the counting one.
        g_screens.show = CountLoadingScreen;
        SetAppScreens(&g_screens);
        for (int i = 1; i <= 10; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "seq%02d.png", i);
            fakes.AddSprite(name, 64, 32);
        }
        fakes.AddSprite("a.png", 640, 480);
        fakes.AddSprite("b.png", 320, 200);
        fakes.AddSprite("odd%s.png", 10, 10);
    }
    void TearDown() override
    {
        while (root.GetChildCount() > 0) {
            root.RemoveChild(root.GetChild(0));
        }
        SetAppScreens(nullptr);
        RootWindow = nullptr;
        g_root = nullptr;
    }
    void WriteLogos(const std::string& text)
    {
        WriteWholeFile("data/logo/logo.ini", text);
        iniFreeCache();
    }
    UILogo* Current() const { return dynamic_cast<UILogo*>(root.GetChild(0)); }
    UILogo* Start()
    {
        root.AddChild(CreateLogoScreen());
        return Current();
    }
    // Steps of 25 ms through the root, as the frame does; the number of steps taken.
    int RunUntilReplaced(int maxSteps)
    {
        // Only the address is kept for comparison. The old logo may be deleted during Update, so
        // it must not be read through this pointer afterwards.
        UILogo* first = Current();
        for (int step = 1; step <= maxSteps; ++step) {
            root.Update(25);
            if (Current() != first) {
                return step;
            }
        }
        return -1;
    }
    std::string LastSprite() const
    {
        return fakes.spriteDraws.empty() ? "" : fakes.spriteDraws.back().sprite;
    }

    // The declaration order matters: the working folder is restored before dir is removed, and
    // root is destroyed before the fakes that its logos draw through.
    TempDir dir;
    ScopedCwd cwd{dir.Path()};
    UiFakes fakes;
    UIWnd root;
};

TEST_F(LogoTest, ShowTimeDefaultsTo7000AndZeroGoesOnTheFirstStep)
{
    WriteLogos("[First]\nname=a.png\n[Second]\nname=b.png\nshow_time=0\n[Third]\nname=a.png\nshow_time=\n");
    UILogo* first = Start();
    ASSERT_NE(first, nullptr);
    // At 25 ms a step, 280 steps make exactly 7000 ms, which is not yet past the limit; step 281
    // makes 7025.
    EXPECT_EQ(first->showTime, 7000);
    // 7000 ms still shows it; the step that passes 7000 replaces it.
    EXPECT_EQ(RunUntilReplaced(400), 281);
    ASSERT_EQ(root.GetChildCount(), 1);
    EXPECT_EQ(Current()->logoIndex, 1);
    EXPECT_EQ(uiPendingDeleteCount(), 0) << "the old logo is gone once the pass is over";
    EXPECT_EQ(RunUntilReplaced(1), 1);
    EXPECT_EQ(Current()->logoIndex, 2);
    EXPECT_EQ(Current()->showTime, 7000) << "an empty show_time is the default too";
}

TEST_F(LogoTest, TheLogoSwitchesWhileItsOwnUpdateRuns)
{
    WriteLogos("[First]\nname=a.png\nshow_time=0\n[Second]\nname=b.png\n");
    UILogo* first = Start();
    // Called directly, not through the root: the logo still outlives its own update.
    EXPECT_EQ(first->Update(25), 1);
    // From here on first is only compared. The reference counts below show that the old logo has
    // already given up its image.
    EXPECT_NE(Current(), first);
    EXPECT_EQ(Current()->logoIndex, 1);
    EXPECT_EQ(fakes.SpriteRefs("a.png"), 0);
    EXPECT_EQ(fakes.SpriteRefs("b.png"), 1);
}

TEST_F(LogoTest, ImageSequenceFramesFollowTheClock)
{
    WriteLogos("[Seq]\nname=seq%02d.png\nlenght=10\nvideo_time=1000\n");
    UILogo* logo = Start();
    logo->Draw();
    EXPECT_EQ(LastSprite(), "seq01.png");
    for (int t = 0; t < 250; t += 25) {
        root.Update(25);
    }
    logo->Draw();
    EXPECT_EQ(LastSprite(), "seq03.png") << "250 / 100 + 1";
    // The clock runs on to 1500 ms, where 1500 / 100 + 1 would ask for frame 16, so the number has
    // to be held at 10.
    for (int t = 250; t < 1500; t += 25) {
        root.Update(25);
        logo->Draw();
    }
    EXPECT_EQ(LastSprite(), "seq10.png") << "the last frame stays";
    EXPECT_EQ(fakes.SpriteRefs("seq03.png"), 0) << "frames are released as they change";
    EXPECT_EQ(fakes.SpriteRefs("seq10.png"), 1);
}

TEST_F(LogoTest, SequenceTimesThatDoNotDivideStayWithinTheFrames)
{
    // 1099 / 10 = 109 ms per frame would reach frame 11 at 1090 ms; 5 / 10 would be 0 ms per frame.
    WriteLogos("[Long]\nname=seq%02d.png\nlenght=10\nvideo_time=1099\n[Short]\nname=seq%02d.png\nlenght=10\n"
               "video_time=5\n");
    UILogo* logo = Start();
    // 1095 / 109 + 1 gives 11 and is held at frame 10; 500 / 109 + 1 gives 5 in whole numbers.
    EXPECT_EQ(logo->FrameAt(1095), 10);
    EXPECT_EQ(logo->FrameAt(500), 5);
    UILogo shortLogo(1);
    // The expected values fit a step of at least 1 ms: 4 / 1 + 1 = 5. A step of 0 ms would mean a
    // division by zero.
    EXPECT_EQ(shortLogo.FrameAt(0), 1);
    EXPECT_EQ(shortLogo.FrameAt(4), 5);
    shortLogo.Update(4);
    shortLogo.Draw();
    EXPECT_EQ(LastSprite(), "seq05.png");
}

TEST_F(LogoTest, NamesThatAreNoSingleNumberPatternAreTakenLiterally)
{
    struct Case {
        const char* pattern;
        bool accepted;
    };
    // One plain %d or %i is accepted, with a width if wanted, and %% is a literal percent sign
    // that does not count. The rejected rows have no number, two numbers, another conversion, a
    // length modifier or a lone percent sign.
    const Case cases[] = {{"seq%02d.png", true}, {"%d", true}, {"a%%b%i", true}, {"odd%s.png", false},
        {"%d%d", false}, {"plain.png", false}, {"%n", false}, {"100%", false}, {"%ld", false}};
    for (const Case& c : cases) {
        EXPECT_EQ(IsSingleIntegerPattern(c.pattern), c.accepted) << c.pattern;
    }
    WriteLogos("[Odd]\nname=odd%s.png\nlenght=3\nvideo_time=300\n");
    UILogo* logo = Start();
    logo->Draw();
    EXPECT_EQ(LastSprite(), "odd%s.png");
}

TEST_F(LogoTest, KeyOrMissingImageOpensTheLoadingScreen)
{
    WriteLogos("[First]\nname=a.png\n[Empty]\nlenght=0\n");
    UILogo* logo = Start();
    EXPECT_EQ(logo->OnKeyDown(1, 0), 1);
    EXPECT_EQ(g_loadingScreens, 1);

    UILogo empty(1);
    EXPECT_EQ(empty.Draw(), 1);
    EXPECT_EQ(g_loadingScreens, 2);
    UILogo pastTheEnd(2);
    EXPECT_EQ(pastTheEnd.image, nullptr);
    EXPECT_EQ(pastTheEnd.Draw(), 1);
    EXPECT_EQ(g_loadingScreens, 3);
}

// The application's switch: every screen of the root removed, the loading screen added.
void SwitchToLoadingScreen()
{
    ++g_loadingScreens;
    auto* loading = new UIWnd();
    loading->SetName("Loading");
    // The root is emptied before the new window goes in, or the loop would remove that window too.
    // The logo whose handler is running is among those removed, so its deletion has to wait until
    // the handler returns.
    while (g_root->GetChildCount() > 0) {
        g_root->RemoveChild(g_root->GetChild(0));
    }
    g_root->AddChild(loading);
}

TEST_F(LogoTest, TheLoadingScreenMayReplaceTheLogoFromItsOwnHandlers)
{
    WriteLogos("[First]\nname=a.png\n[Empty]\nname=\n");
    g_screens.show = SwitchToLoadingScreen;

    UILogo* logo = Start();
    EXPECT_EQ(logo->OnKeyDown(13, 0), 1);
    ASSERT_EQ(root.GetChildCount(), 1);
    EXPECT_STREQ(root.GetChild(0)->GetName(), "Loading");
    EXPECT_EQ(fakes.SpriteRefs("a.png"), 0) << "the logo was deleted once its handler returned";

    // With the loading window gone, the logo without an image becomes the first child. Its Draw
    // then makes the switch while the root's own Draw is still running.
    root.RemoveChild(root.GetChild(0));
    root.AddChild(new UILogo(1));
    EXPECT_EQ(root.Draw(), 1);
    EXPECT_STREQ(root.GetChild(0)->GetName(), "Loading");
    EXPECT_EQ(uiPendingDeleteCount(), 0);
}

TEST_F(LogoTest, NoLogoFileGoesStraightToTheLoadingScreen)
{
    UILogo* logo = Start();
    EXPECT_EQ(logo->Draw(), 1);
    EXPECT_EQ(g_loadingScreens, 1);
}

TEST_F(LogoTest, LongSectionNamesAreCutButStillRead)
{
    WriteLogos("[AVeryLongLogoSectionName]\nname=b.png\nshow_time=100\n");
    UILogo* logo = Start();
    // Of the 24 characters 19 are kept. The time and the image are still found, so the keys cannot
    // be looked up under the shortened name.
    EXPECT_STREQ(logo->section, "AVeryLongLogoSectio");
    EXPECT_EQ(logo->showTime, 100);
    EXPECT_NE(logo->image, nullptr);
}

// The fills the logo draws after its image, as alpha values of the rectangles' first vertex.
std::vector<uint32_t> FillColours(const RenderHarness& h)
{
    // A call without vertices counts as 0 instead of being dropped, so there is one entry per draw
    // call. The entries are whole ARGB colours: 0xC0000000 is black at alpha 192.
    std::vector<uint32_t> out;
    for (const auto* call : h.log->OfKind(gfx::RecordedCall::DrawPrimitive)) {
        out.push_back(call->vertices.empty() ? 0 : call->vertices[0].diffuse);
    }
    return out;
}

TEST_F(LogoTest, FadesFromAndToBlackOverTheImage)
{
    RenderHarness h;
    WriteLogos("[First]\nname=b.png\nunhide_time=1000\nhide_start=6000\nbg_r=300\nbg_g=0\n");
    UILogo* logo = Start();
    EXPECT_TRUE(logo->hasBackground);
    // Sets the clock by hand instead of stepping. The log is cleared after the frame begins, so
    // only the fills of Draw itself are counted.
    auto drawAt = [&](int ms) {
        logo->clock = ms;
        grBeginFrame();
        h.log->Clear();
        fakes.spriteDraws.clear();
        logo->Draw();
        return FillColours(h);
    };
    // The background (red, its 300 taken as 255), then 255 - 250 x 255 / 1000 = 192.
    EXPECT_EQ(drawAt(250), (std::vector<uint32_t>{0xFFFF0000u, 0xC0000000u}));
    ASSERT_EQ(fakes.spriteDraws.size(), 1u);
    EXPECT_EQ(fakes.spriteDraws[0].x, 0);
    EXPECT_EQ(fakes.spriteDraws[0].w, 320);
    // The fade in ended at 1000 ms and the fade out starts at 6000, so between them the background
    // is the only fill.
    EXPECT_EQ(drawAt(3000), (std::vector<uint32_t>{0xFFFF0000u}));
    // (6500 - 6000) x 255 / (7000 - 6000) = 127.
    EXPECT_EQ(drawAt(6500), (std::vector<uint32_t>{0xFFFF0000u, 0x7F000000u}));
    // The fade is the last fill. Its far corner is the 320 x 200 image size less half a pixel, so
    // it covers the image and not the whole screen.
    const auto v = h.log->OfKind(gfx::RecordedCall::DrawPrimitive).back()->vertices;
    EXPECT_FLOAT_EQ(v[3].x, 319.5f);
    EXPECT_FLOAT_EQ(v[3].y, 199.5f);
}

// ---- menu screen base --------------------------------------------------------------------

struct Menu : Core::UIMenuWithFade {
    void OnFadeInDone() override
    {
        journal.push_back("in");
        Core::UIMenuWithFade::OnFadeInDone();
    }
    void OnFadeOutDone() override { journal.push_back("out"); }
    std::vector<std::string> journal;
};

struct Parent : UIWnd {
    int OnCommand(UIWnd* source) override
    {
        heard.push_back(source->GetName());
        return 0;
    }
    std::vector<std::string> heard;
};

TEST(MenuWithFade, FadesInOnLoadAndHearsTheEndsOfItsFades)
{
    Parent parent;
    auto* menu = new Menu();
    parent.AddChild(menu);
    // No none.ini is written here, so the fade's size and its opaque start do not depend on a
    // file.
    menu->Load("none.ini", "Menu");
    auto* fade = dynamic_cast<Core::UIFade*>(menu->FindChild("fade"));
    ASSERT_NE(fade, nullptr);
    EXPECT_EQ((std::vector<int>{fade->x, fade->y, fade->xs, fade->ys}), (std::vector<int>{0, 0, 1024, 768}));
    EXPECT_EQ(fade->DrawnAlpha(), 255);
    EXPECT_EQ(menu->screenState, Core::UIMenuWithFade::kOpening);

    for (int t = 0; t < 1500; t += 25) {
        parent.Update(25);
    }
    EXPECT_EQ(menu->journal, std::vector<std::string>{"in"});
    EXPECT_EQ(menu->screenState, Core::UIMenuWithFade::kOpen);
    EXPECT_EQ(fade->DrawnAlpha(), 0) << "frozen at the clear end";
    EXPECT_EQ(parent.heard, std::vector<std::string>{"Fade"}) << "the command goes on to the parent";

    // While open, a report of the fade calls neither handler.
    menu->OnCommand(fade);
    EXPECT_EQ(menu->journal, std::vector<std::string>{"in"});

    // Closing: state 2 and the fade the other way.
    menu->screenState = Core::UIMenuWithFade::kClosing;
    // The state decides which handler hears the end of a fade: kOpening the in handler, kClosing
    // the out handler, kOpen neither. It is therefore set before the fade starts.
    fade->Trigger(0, 1, 0);
    for (int t = 0; t < 1000; t += 25) {
        parent.Update(25);
    }
    EXPECT_EQ(menu->journal, (std::vector<std::string>{"in", "out"}));
    EXPECT_EQ(fade->DrawnAlpha(), 255);
}

} // namespace

namespace {

// The demo logos: every image the sections name, each frame of a sequence included, is generated.
TEST(DemoLogos, EverySectionNamesGeneratedImages)
{
    ScopedCwd cwd(testing_support::SourcePath(""));
    iniFreeCache();
    UiFakes fakes;
    int logos = 0;
    for (int index = 0;; ++index) {
        UILogo logo(index);
        // An index past the last section gives an empty section name, which is the only end mark
        // of this loop.
        if (logo.section[0] == '\0') {
            break;
        }
        ++logos;
        const int frames = logo.frameCount > 1 ? logo.frameCount : 1;
        for (int frame = 1; frame <= frames; ++frame) {
            char name[UI_PATH_SIZE];
            logo.ImageNameOf(frame, name, UI_PATH_SIZE);
            EXPECT_TRUE(std::filesystem::exists(name)) << logo.section << ": " << name;
        }
        EXPECT_GT(logo.showTime, 0) << logo.section;
    }
    // Without this check a missing logo file would end the loop at index 0 and the test would pass
    // with nothing looked at.
    EXPECT_GE(logos, 2);
}

} // namespace
