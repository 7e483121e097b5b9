#pragma once

class CGraphFont;
class UIWnd;

// The sequence of screens below RootWindow and the operations that move from one to the next.
//
// The screens call these from inside their own handlers (a button's command, an update step), and
// a switch deletes the window whose handler is running. While the frame or the input hook is
// inside the root window's tree (FlowPassScope), every operation that changes screens is queued
// and run once the hook has left the tree (RunQueuedFlow).

// Removes every child of the root, then adds the new screen when there is one. The new screen is
// created by the caller before the old ones go. Nothing happens (and the new screen is deleted)
// without a root.
void SwitchScreen(UIWnd* screen);

// Marks that a hook is inside the root window's tree; flow operations then wait in the queue.
class FlowPassScope {
public:
    FlowPassScope();
    ~FlowPassScope();
    FlowPassScope(const FlowPassScope&) = delete;
    FlowPassScope& operator=(const FlowPassScope&) = delete;
};
// Runs the queued operations in order (also those they queue); nothing while a pass is open.
void RunQueuedFlow();
int QueuedFlowCount();

void ShowLogoScreen();
void ShowGameLoadingScreen();
void ShowMainMenuFromLoading();
void StartGame();
void ShowMainMenu();
void PlayLevel();
void ShowBookFromMap();
void ShowLevelLoading();
void ShowGameScreen();
void LoadLevelNow();
void OnLevelWon();
void RestartLevel();
void ExitLevelToMainMenu();
void ShowFinalComics();
void OnComicsEnd(int number);
void ShowWinScores();
void ShowBookAfterWin();
void OnBookClosed(int mode);
void ShowLastScreen();
void QuitApplication();
void ToggleFullScreen();
void ShutdownGame();
void PlayLevelMusic();
// The flying messages' font ("FlyingFont" of "data/fonts/fonts.ini"): loaded in start-up stage 0,
// released by ShutdownGame; null outside.
const CGraphFont* LoadedFlyingFont();
// The medals book in a mode (0: the main menu's dialog, 1 after the win, 2 from the world map).
UIWnd* CreateMedalsBook(int mode);

// Start-up stages 0 to 10 (stage 10 and above: the in-level interface).
constexpr int kAppInitStageCount = 11;
void OnAppInitStage(int stage);
void RunAllAppInitStages();

// The current player's level and levelMax follow the test level switch when it is not 0.
void ApplyTestLevel();
// The loading hint of a level (draws from the game's generator from level 5 on).
int ChooseLoadingHint(int level);
// "hintsMax" as read once; tests put it back to unread.
void ResetLoadingHintMax();
