/*
 * Decides which screen follows which, and changes the player's level, the loaded level and the
 * music along the way. The public operations mostly wrap a step in Defer, which runs it at once or
 * queues it while a FlowPassScope is open; RunQueuedFlow later empties that queue in order. The
 * helpers ending in Now or NowHere do the work directly, so a step already running can chain them
 * without queuing again. Nearly every path ends in SwitchScreen, which replaces what hangs below
 * the root. Start-up stages and shutdown of the game modules are driven from here too.
 */
#include "menu/ScreenFlow.h"

#include "core/anim/AnimationManager.h"
#include "core/debug/GameLog.h"
#include "core/debug/HeapStatistics.h"
#include "core/debug/Profiler.h"
#include "core/debug/TestFlags.h"
#include "core/ui/Logo.h"
#include "core/ui/ScreenHooks.h"
#include "core/util/LoaderFlags.h"
#include "core/util/Random.h"
#include "engine/debug/ErrorLog.h"
#include "engine/font/GraphFont.h"
#include "engine/ini/Ini.h"
#include "engine/profile/Profile.h"
#include "engine/render/RenderMutex.h"
#include "engine/shell/Shell.h"
#include "engine/sound/Sound.h"
#include "engine/ui/Wnd.h"
#include "game/FullScreenRequest.h"
#include "menu/Comics.h"
#include "menu/FlowModules.h"
#include "menu/LevelLoader.h"
#include "menu/LoadingMenu.h"
#include "menu/MainMenu.h"
#include "menu/PlayerList.h"
#include "menu/Scores.h"

#include <cstdint>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int kLastLevel = 30;
constexpr const char* kFontsIni = "data/fonts/fonts.ini";
constexpr const char* kHintsIni = "data/menu/LoadingHints/hints.ini";

// A depth rather than a flag, because scopes can nest: the queue stays closed until the outermost
// one ends.
int g_passDepth = 0;
std::vector<std::function<void()>> g_queuedCalls;
int g_hintsMax = -1; // -1: not read yet
CGraphFont* g_flyingFont = nullptr;

// Runs the operation now, or after the hook has left the window tree.
void Defer(std::function<void()> operation)
{
    if (g_passDepth > 0) {
        g_queuedCalls.push_back(std::move(operation));
        return;
    }
    operation();
}

void PlayMusic(const char* name)
{
    sndMusicPlay(name, 1, true, nullptr);
}

PlayerRecord& Record()
{
    return Players().record;
}

void ShowComics(int number)
{
    if (TestFlags[Game_Log_On_Playback]) {
        // Runs that replay levels in a row tell from the log which comics came between them.
        LogPrintf("[Screen] comics %d", number);
    }
    SwitchScreen(Menu::UIComics::Create(number));
}

void ShowWorldMap()
{
    SwitchScreen(FlowModules().CreateWorldMap());
}

void ShowMainMenuNow()
{
    SwitchScreen(Menu::UIMainMenu::Create());
}

void ShowBook(int mode)
{
    SwitchScreen(CreateMedalsBook(mode));
}

UIWnd* GameScreen()
{
    return FlowModules().GameScreen();
}

// The four release steps of every level exit.
void ReleaseLevel()
{
    cFlowModules& modules = FlowModules();
    modules.DetachGameScreenFromRoot();
    modules.EndLevel();
    modules.ClearTaskInterface();
    modules.UnloadLevel();
}

// The hint is picked before the tasks are loaded and the screen is built, since the screen takes
// it at creation. From level 5 on this uses up one random number.
void ShowLevelLoadingNow()
{
    const int level = Record().level;
    const int hint = ChooseLoadingHint(level);
    FlowModules().LoadLevelTasks(level);
    SwitchScreen(Menu::UILevelLoading::Create(hint));
}

// Loads the level in one go without a loading screen: tasks first, then the level file, then the
// loader steps in ascending order, and only then music and the game screen.
void LoadLevelNowHere()
{
    const int level = Record().level;
    FlowModules().LoadLevelTasks(level);
    OpenLevelFile();
    for (int step = 0; step < LoaderStepTotal; ++step) {
        LoadLevelStep(step);
    }
    PlayLevelMusic();
    SwitchScreen(GameScreen());
}

// Winning the last level puts the player back on level 1, while levelMax keeps the progress
// reached.
void ShowFinalComicsNow()
{
    Record().level = 1;
    if (Record().levelMax < 1) {
        Record().levelMax = 1;
    }
    ShowComics(5);
}

// Moves the player on after a win. Winning level 10 for the first time sets tipsShown[9], makes
// level and levelMax 11 and shows comics 3. Replaying level 5 with levelMax 12 makes level 6 and
// leaves levelMax at 12, as it never drops here.
void OnLevelWonNow()
{
    PlayerRecord& record = Record();
    // Kept in a copy because record.level changes below, while the choice of the next screen still
    // depends on the level just won.
    const int won = record.level;
    if (won >= 1 && won <= kLastLevel) {
        record.tipsShown[won - 1] = 1;
    }
    ReleaseLevel();
    PlayMusic("menu");
    if (won == kLastLevel) {
        ShowFinalComicsNow();
    } else {
        record.level = won + 1;
        if (record.levelMax < record.level) {
            record.levelMax = record.level;
        }
        if (won == 10) {
            ShowComics(3);
        } else if (won == 20) {
            ShowComics(4);
        } else if (GetTestFlag(Game_No_Menu)) {
            LoadLevelNowHere();
        } else {
            ShowWorldMap();
        }
    }
    // Saved last, so that the stored record already holds the new level and levelMax.
    Players().Save();
}

void LogStage(const char* label, bool sinceLast)
{
    if (GetTestFlag(Game_Dump_Memory_Statistics)) {
        LogHeapStatistics(label, sinceLast);
    }
}

// Does nothing when the font is already loaded or has no name in the ini, so a repeated call does
// not replace the held pointer.
void LoadFlyingFont()
{
    const char* name = iniGetString(kFontsIni, "FlyingFont", "name", "");
    if (!name || !*name || g_flyingFont) {
        return;
    }
    // While the loader is running, the font is loaded under RenderMutex to keep it apart from
    // other work that takes the same lock.
    if (LoaderRunning.load()) {
        std::lock_guard<std::mutex> lock(RenderMutex);
        g_flyingFont = grLoadFont(name);
    } else {
        g_flyingFont = grLoadFont(name);
    }
}

} // namespace

FlowPassScope::FlowPassScope()
{
    ++g_passDepth;
}

// Only lowers the depth. The queue is not run here, so the hook has to call RunQueuedFlow after
// its scope has ended.
FlowPassScope::~FlowPassScope()
{
    --g_passDepth;
}

void RunQueuedFlow()
{
    if (g_passDepth > 0) {
        return;
    }
    while (!g_queuedCalls.empty()) {
        // Taken out of the queue before it runs: the operation may queue more, which can move the
        // vector's storage, and the entry must not be found again by a nested run.
        std::function<void()> next = std::move(g_queuedCalls.front());
        g_queuedCalls.erase(g_queuedCalls.begin());
        next();
    }
}

int QueuedFlowCount()
{
    return static_cast<int>(g_queuedCalls.size());
}

// Takes ownership of the screen: it ends up either below the root or deleted, so the caller must
// not use the pointer afterwards unless it knows the screen was added. A null screen just empties
// the root.
void SwitchScreen(UIWnd* screen)
{
    if (!RootWindow) {
        delete screen;
        return;
    }
    UIWndPass pass;
    while (RootWindow->GetChildCount() > 0) {
        RootWindow->RemoveChild(RootWindow->GetChild(0));
    }
    if (screen && !RootWindow->AddChild(screen)) {
        delete screen;
    }
}

// Raises levelMax to the test level when it is lower but does not reduce it: test level 12 turns
// levelMax 5 into 12 and leaves 20 alone.
void ApplyTestLevel()
{
    const int test = GetTestFlag(Game_Test_Level);
    if (test == 0) {
        return;
    }
    Record().level = test;
    if (Record().levelMax < test) {
        Record().levelMax = test;
    }
}

void ShowLogoScreen()
{
    Defer([] {
        ApplyTestLevel();
        SwitchScreen(CreateLogoScreen());
    });
}

void ShowGameLoadingScreen()
{
    Defer([] { SwitchScreen(Menu::UIGameLoading::Create()); });
}

void ShowMainMenuFromLoading()
{
    Defer([] {
        PlayMusic("menu");
        ShowMainMenuNow();
    });
}

// A levelMax of 1 means that no level has been passed yet, so the opening comics come before the
// map.
void StartGame()
{
    Defer([] {
        FlowModules().SetMenuMapSounds(false);
        if (Record().levelMax == 1) {
            ShowComics(1);
        } else {
            ShowWorldMap();
        }
    });
}

void ShowMainMenu()
{
    Defer(ShowMainMenuNow);
}

// Comics 2 appear only while level 2 is also the furthest level reached; replaying it later with
// levelMax 3 goes straight to loading.
void PlayLevel()
{
    Defer([] {
        if (Record().level == 2 && Record().levelMax == 2) {
            ShowComics(2);
        } else {
            ShowLevelLoadingNow();
        }
    });
}

void ShowBookFromMap()
{
    Defer([] { ShowBook(2); });
}

void ShowLevelLoading()
{
    Defer(ShowLevelLoadingNow);
}

void ShowGameScreen()
{
    Defer([] {
        PlayLevelMusic();
        SwitchScreen(GameScreen());
    });
}

void LoadLevelNow()
{
    Defer(LoadLevelNowHere);
}

void OnLevelWon()
{
    Defer(OnLevelWonNow);
}

void RestartLevel()
{
    Defer([] {
        ReleaseLevel();
        if (GetTestFlag(Game_No_Menu)) {
            LoadLevelNowHere();
        } else {
            ShowLevelLoadingNow();
        }
    });
}

void ExitLevelToMainMenu()
{
    Defer([] {
        ReleaseLevel();
        PlayMusic("menu");
        ShowMainMenuNow();
    });
}

void ShowFinalComics()
{
    Defer(ShowFinalComicsNow);
}

// Comics 2 continue with comics 6, and the end of 6 falls into the last branch and loads the
// level. Comics 1, 3 and 4 take that branch too, using the level already set in the record. Comics
// 5 lead to the win screen.
void OnComicsEnd(int number)
{
    Defer([number] {
        if (number == 5) {
            SwitchScreen(Menu::UIWin::Create());
        } else if (number == 2) {
            ShowComics(6);
        } else {
            ShowLevelLoadingNow();
        }
    });
}

// The player's name and score are read when the operation runs, not when it is queued. The true
// argument selects insert mode, whose OK button goes on to the book.
void ShowWinScores()
{
    Defer([] {
        const PlayerList& list = Players();
        SwitchScreen(Menu::UIScores::Create(
            list.GetName(list.Current()), list.record.scores[kLastLevel], true, RootWindow));
    });
}

void ShowBookAfterWin()
{
    Defer([] { ShowBook(1); });
}

// Mode 1 starts expert mode unless the record already has it, then returns to the main menu. Mode
// 2 goes back to the map. Other modes, such as 0 for the book opened as a dialog, change no
// screen.
void OnBookClosed(int mode)
{
    Defer([mode] {
        if (mode == 1) {
            if (!Record().expert) {
                Record().StartExpertMode();
            }
            ShowMainMenuNow();
        } else if (mode == 2) {
            ShowWorldMap();
        }
    });
}

void ShowLastScreen()
{
    Defer([] { SwitchScreen(Menu::UILast::Create()); });
}

// Deferred like a switch, since the button asking to quit sits in the tree that is about to be
// released.
void QuitApplication()
{
    Defer(ReleaseRootWindow);
}

// Not deferred, because it only raises a request flag and leaves the window tree alone.
void ToggleFullScreen()
{
    PlayerList& list = Players();
    // Without a current player the record belongs to nobody: only the screen switches.
    if (list.Count() == 0 || list.Current() < 0) {
        Game::FullScreenToggleRequested = true;
        return;
    }
    list.record.fullscreen = list.record.fullscreen ? 0 : 1;
    const int value = list.record.fullscreen;
    // The record flips either way, but a switch is requested only if the screen differs from it.
    // If the record goes from 0 to 1 while the screen is already full, nothing is requested or
    // written to the profile.
    if (value != (appIsFullScreen() & 1)) {
        Game::FullScreenToggleRequested = true;
        profSetGameInt("main", "fullscreen", value);
    }
}

// Players are saved before anything is torn down, and the level is released before the modules it
// was loaded through are shut down.
void ShutdownGame()
{
    sndMusicStop(true);
    Players().Save();
    ReleaseLevel();
    cFlowModules& modules = FlowModules();
    modules.DoneGame();
    modules.InterfaceShutdown();
    modules.MapShutdown();
    if (g_flyingFont) {
        grReleaseFont(g_flyingFont);
        g_flyingFont = nullptr;
    }
}

const CGraphFont* LoadedFlyingFont()
{
    return g_flyingFont;
}

UIWnd* CreateMedalsBook(int mode)
{
    return FlowModules().CreateBook(mode);
}

// Scales a random number below 32768 to a track from 1 to 4: 20000 * 4 / 32768 is 2, plus 1 gives
// "music3".
void PlayLevelMusic()
{
    const int r = RandomNext();
    char name[16];
    std::snprintf(name, sizeof name, "music%d", r * 4 / 32768 + 1);
    PlayMusic(name);
}

// Maps the stage number to each module's own count from 0: stages 1 and 2 become InitGame 0 and 1,
// stages 3 to 9 become map steps 0 to 6. Stage 0 reads the player list, which later steps working
// on the current record depend on.
void OnAppInitStage(int stage)
{
    cFlowModules& modules = FlowModules();
    if (stage == 0) {
        LogStage("[OnAppInit:Start]", false);
        LoadFlyingFont();
        ReadPlayerList(Players());
    } else if (stage == 1 || stage == 2) {
        modules.InitGame(stage - 1);
    } else if (stage >= 3 && stage <= 9) {
        modules.MapInitStep(stage - 3);
    } else if (stage >= 10) {
        modules.InterfaceInit();
    }
}

void RunAllAppInitStages()
{
    ProfileScope sample("APPINIT");
    LogStage("OnAppInit:Start", false);
    for (int stage = 0; stage < kAppInitStageCount; ++stage) {
        OnAppInitStage(stage);
        if (GetTestFlag(Game_Dump_Memory_Statistics)) {
            char label[32];
            std::snprintf(label, sizeof label, "[OnAppInit:Stage%d", stage);
            LogHeapStatistics(label, true);
        }
    }
    PlayerList& list = Players();
    // A missing "Test" player is added and selected; one that already exists is left as it is,
    // without being selected. The second Find covers an Add that did not take.
    if (list.Find(u"Test") < 0) {
        list.Add(u"Test");
        const int index = list.Find(u"Test");
        if (index >= 0) {
            list.Select(index);
        }
    }
    // Comes after the selection so that the test level lands in the record of the player now
    // current.
    ApplyTestLevel();
    LogStage("[OnAppInit:Fin]", false);
    if (GetTestFlag(Game_Dump_Animations)) {
        Core::AnimationManager().Dump();
    }
}

// Levels 1 to 4 have fixed hints and draw no random number. Later levels up to hintsMax pick from
// 5 to hintsMax, and levels beyond it from 1 to hintsMax. With hintsMax 20 and a draw of 16384,
// level 7 gets 16384 * 16 / 32768 + 5 = 13 and level 25 gets 16384 * 20 / 32768 + 1 = 11.
int ChooseLoadingHint(int level)
{
    switch (level) {
    case 1:
        return 1;
    case 2:
        return 4;
    case 3:
        return 3;
    case 4:
        return 2;
    default:
        break;
    }
    if (g_hintsMax < 0) {
        g_hintsMax = iniGetInt(kHintsIni, "Main", "hintsMax", 0);
        // A negative setting becomes 0, because a negative value here would count as unread and be
        // fetched again on each call.
        if (g_hintsMax < 0) {
            g_hintsMax = 0;
        }
    }
    const int64_t hintsMax = g_hintsMax;
    const int64_t r = RandomNext();
    int64_t hint = level <= hintsMax ? r * (hintsMax - 4) / 32768 + 5 : r * hintsMax / 32768 + 1;
    // Matters when hintsMax is 0: the formula still gives 1 for level 5, and the result is cut to
    // 0.
    if (hint > hintsMax) {
        hint = hintsMax;
    }
    return static_cast<int>(hint);
}

void ResetLoadingHintMax()
{
    g_hintsMax = -1;
}
