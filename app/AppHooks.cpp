#include "app/AppHooks.h"

#include "core/anim/Animation.h"
#include "core/anim/SoundRoutines.h"
#include "core/debug/GameLog.h"
#include "core/debug/Profiler.h"
#include "core/debug/TestFlags.h"
#include "core/ui/ScreenHooks.h"
#include "core/util/LoaderFlags.h"
#include "core/util/Random.h"
#include "engine/font/GraphFont.h"
#include "engine/ini/Ini.h"
#include "engine/render/RenderMutex.h"
#include "engine/render/Renderer.h"
#include "engine/shell/Shell.h"
#include "engine/sound/Sound.h"
#include "engine/ui/Wnd.h"
#include "game/FullScreenRequest.h"
#include "interface/CursorSet.h"
#include "interface/Interface.h"
#include "menu/LevelLoader.h"
#include "menu/ScreenFlow.h"
#include "platform/Messages.h"

#include <cstdio>

float AppStepAccumulator = 0.0f;
FpsCounter AppFps;

namespace {

constexpr float kStepMs = 25.0f;
constexpr float kFrameCapMs = 300.0f;
constexpr const char* kProfilerFont = "data/fonts/shop_Font.tga";
constexpr const char* kSoundsIni = "data/snd/sounds.ini";
constexpr const char* kMusicIni = "data/snd/music.ini";

CGraphFont* g_profilerFont = nullptr;

// Where the pointer last was, and the shape of the window trees when they were last told.
struct PointerPlace {
    bool known = false;
    int32_t lparam = 0;
    unsigned generation = 0;
};
PointerPlace g_pointer;

void DeliverPointer(uint32_t keys, int32_t lparam)
{
    if (Interface::Cursor) {
        Interface::Cursor->mouseX = static_cast<int16_t>(plat::PointParamX(lparam));
        Interface::Cursor->mouseY = static_cast<int16_t>(plat::PointParamY(lparam));
    }
    RootWindow->OnMouseMove(static_cast<int>(keys), lparam);
    // Taken after the move: what the move itself opens (a tooltip) needs no second one.
    g_pointer = {true, lparam, uiTreeGeneration()};
}

// A window opened, closed, hidden or shown since the windows were last told where the pointer is
// stands or is gone under a still pointer: they are told again, as a desktop does with a mouse
// move. Without it a button that opened under the pointer took no click until the mouse moved.
void RefreshPointer(int32_t at)
{
    if (RootWindow
        && (!g_pointer.known || g_pointer.lparam != at || g_pointer.generation != uiTreeGeneration())) {
        FlowPassScope flow;
        UIWndPass pass;
        DeliverPointer(0, at);
    }
}

bool IsMouseButton(uint32_t key)
{
    return key == plat::VK_LBUTTON || key == plat::VK_RBUTTON || key == plat::VK_MBUTTON;
}

// The profiler's tree drawn with the renderer and the profiler font.
class RendererCanvas : public ProfilerCanvas {
public:
    explicit RendererCanvas(const CGraphFont* font)
        : font_(font)
    {
    }
    void FillRect(int x, int y, int width, int height, PackedColor color) override
    {
        grFillRect(x, y, x + width, y + height, color);
    }
    void DrawText(int x, int y, const char* text, PackedColor) override
    {
        grDrawText(font_, x, y, text, 0, -1, -1);
    }

private:
    const CGraphFont* font_;
};

void DrawProfiler()
{
    if (!g_profilerFont) {
        g_profilerFont = grLoadFont(kProfilerFont);
    }
    if (!g_profilerFont) {
        return;
    }
    ProfileSample* root = cProfiler::Get().Root();
    if (!root) {
        return;
    }
    RendererCanvas canvas(g_profilerFont);
    IntPoint at{100, 100};
    cProfiler::Get().DrawSample(root, at, canvas);
}

// The in-game cursor set lives with the in-level interface; without it the frame runs and draws
// without a cursor.
void DrawCursor()
{
    if (Interface::Cursor) {
        Interface::Cursor->Draw();
    }
}

} // namespace

void OnAppInit()
{
    appSetIcon(appLoadIcon(101), plat::ICON_BIG);
    grInit(1024, 768, 32, appIsFullScreen());
    LoadTestFlags(nullptr);
    if (GetTestFlag(Game_Dump_Memory_Statistics) || GetTestFlag(Game_Dump_Animations)) {
        LogOpen("log.txt");
    }
    CreateRootWindow();
    Core::InitSound();
    RandomSeed = static_cast<int32_t>(tmGetTime());
    appShowCursor(0);
    if (GetTestFlag(Game_No_Menu)) {
        RunAllAppInitStages();
        LoadLevelNow();
    } else {
        ShowLogoScreen();
    }
}

int OnAppFrameWith(float frameMs)
{
    if (frameMs > kFrameCapMs) {
        frameMs = kFrameCapMs;
    }
    AppStepAccumulator += frameMs;
    if (g_pointer.known) {
        RefreshPointer(g_pointer.lparam);
        RunQueuedFlow();
    }
    while (AppStepAccumulator >= 0.0f) {
        if (RootWindow) {
            {
                FlowPassScope flow;
                UIWndPass pass;
                RootWindow->Update(static_cast<int>(kStepMs));
                if (RootWindow && Interface::Cursor) {
                    Interface::Cursor->Update();
                }
            }
            // Screen switches asked for during the step happen now, outside the tree.
            RunQueuedFlow();
        }
        AppStepAccumulator -= kStepMs;
    }
    if (!RootWindow) {
        return 1;
    }
    if (LoaderRunning.load()) {
        std::lock_guard<std::mutex> lock(RenderMutex);
        OnAppRender();
    } else {
        OnAppRender();
    }
    RunQueuedFlow();
    return RootWindow ? 0 : 1;
}

int OnAppFrame()
{
    return OnAppFrameWith(tmGetDelta());
}

void OnAppRender()
{
    if (Game::FullScreenToggleRequested) {
        grInit(1024, 768, 32, appIsFullScreen() ^ 1);
        Game::FullScreenToggleRequested = false;
    }
    grBeginFrame();
    {
        // A logo without its image switches screens from its draw: that waits for the frame's end.
        FlowPassScope flow;
        UIWndPass pass;
        if (RootWindow) {
            RootWindow->Draw();
        }
    }
    DrawFps();
    if (GetTestFlag(Game_Profile)) {
        DrawProfiler();
    }
    DrawCursor();
    grFlip();
}

void DrawFps()
{
    if (!GetTestFlag(Game_Show_Fps)) {
        return;
    }
    const int32_t now = static_cast<int32_t>(tmGetTime());
    if (AppFps.frames <= 100) {
        ++AppFps.frames;
    } else {
        const int32_t elapsed = now - AppFps.lastTime;
        // Two frames a millisecond apart cannot give 102 intervals in no time, but a settable clock can.
        AppFps.shownRate = elapsed > 0 ? 101 * 1000 / elapsed : 0;
        AppFps.lastTime = now;
        AppFps.frames = 0;
    }
    char text[32];
    std::snprintf(text, sizeof text, "fps=%d", AppFps.shownRate);
    grFillRect(40, 0, 110, 40, PackedColor::FromArgb(0xFFFFFFFF));
    grDrawDebugText(45, 10, text, PackedColor::FromArgb(0xFF000000));
}

void OnAppMessage(uint32_t message, uint32_t wparam, int32_t lparam)
{
    if (!RootWindow) {
        return;
    }
    DispatchAppMessage(message, wparam, lparam);
}

void DispatchAppMessage(uint32_t message, uint32_t wparam, int32_t lparam)
{
    if (!RootWindow) {
        return;
    }
    if (message == plat::MSG_KEYDOWN && IsMouseButton(wparam)) {
        RefreshPointer(lparam);
        RunQueuedFlow();
        if (!RootWindow) {
            return;
        }
    }
    {
        FlowPassScope flow;
        UIWndPass pass;
        switch (message) {
        case plat::MSG_KEYDOWN:
            if (wparam == 13 && (static_cast<uint32_t>(lparam) & 0x20000000u) != 0) {
                ToggleFullScreen();
            } else {
                RootWindow->OnKeyDown(static_cast<int>(wparam), lparam);
            }
            break;
        case plat::MSG_KEYUP:
            RootWindow->OnKeyUp(static_cast<int>(wparam), lparam);
            break;
        case plat::MSG_CHAR:
            RootWindow->OnChar(static_cast<int>(wparam), lparam);
            break;
        case plat::MSG_MOUSEMOVE:
            DeliverPointer(wparam, lparam);
            break;
        default:
            break;
        }
    }
    RunQueuedFlow();
}

void OnAppDone()
{
    if (LoaderRunning.load() || LevelLoaderJoinable()) {
        RaiseLoaderAbort();
        // No loading step may run while the game is torn down.
        JoinLevelLoader();
    }
    ShutdownGame();
    RunQueuedFlow();
    ReleaseRootWindow();
    if (g_profilerFont) {
        grReleaseFont(g_profilerFont);
        g_profilerFont = nullptr;
    }
    sndMusicFree();
    sndUnloadScript(kSoundsIni);
    sndUnloadScript(kMusicIni);
    sndDone();
    if (LogIsOpen()) {
        LogClose();
    }
    iniFreeCache();
    grDone();
}

void RegisterAppHooks()
{
    AppHooks hooks;
    hooks.onInit = OnAppInit;
    hooks.onFrame = OnAppFrame;
    hooks.onMessage = OnAppMessage;
    hooks.onDone = OnAppDone;
    appSetHooks(hooks);
}
