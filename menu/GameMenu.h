#pragma once

#include "core/util/Timer.h"
#include "engine/ui/Wnd.h"

#include <cstdint>
#include <vector>

namespace Menu {

// The menu over a running level: slides in from the right edge, offers continue, restart,
// options, high scores and leaving, asks before restarting or leaving, and slides out again. The
// in-level interface creates it once and opens it with Reset; it pauses the level meanwhile.
//
// A level exit the player confirmed waits until the menu has slid out and reported itself closed,
// and then runs through the screen flow's queue, after the menu's own update has returned: the
// exit releases the game screen this menu is drawn on.
class UIGameMenu : public UIWnd {
public:
    static constexpr const char* kIniPath = "data/menu/gameMenu.ini";
    static constexpr int kSlideStep = 8;
    static constexpr int kSlidePeriod = 25;
    static constexpr int kScreenWidth = 1024;

    enum State { kSlidingIn = 0, kOpen = 1, kSlidingOut = 2 };
    enum Action { kNone = 0, kExit = 1, kAbort = 2, kRestart = 3, kOptions = 4, kScores = 5 };

    static UIWnd* Create();
    UIGameMenu();
    ~UIGameMenu() override;

    void Load(const char* file, const char* section) override;
    void Reset() override;
    int Update(int ms) override;
    int Draw() override;
    int OnKeyDown(int key, int lparam) override;
    int OnKeyUp(int key, int lparam) override;
    int OnMouseMove(int keys, int lparam) override;
    int OnCommand(UIWnd* source) override;

    void Close();

    int32_t menuState = kSlidingIn;
    int32_t offset = 0;
    int32_t distance = 0;
    Timer slideTimer;
    std::vector<UIWnd*> slideWindows;
    uint8_t answered = 0;
    int32_t action = kNone;
    UIWnd* dialog = nullptr;

private:
    void Slide(int dx);
    void Ask(UIWnd* newDialog, int newAction);
    void DropDialog();
    void Finish();
};

} // namespace Menu
