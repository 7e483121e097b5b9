#pragma once

#include "core/events/Observer.h"
#include "engine/ui/Wnd.h"

#include <cstdint>

namespace Game {
struct LevelStatistics;
}

namespace Interface {

// The in-level interface: the panels and the modal windows of a running level, one window tree made
// at start-up and kept until shutdown. The game screen holds it as a child while a level runs, asks
// it whether a click is the interface's or the map's, and while it is modal (or the game menu is
// up) sends input to the window tree only. Events reach the resource and task panels through it.
class UIInterface : public UIWnd, public Game::cObserver {
public:
    static constexpr const char* kLayout = "data/interface/main.ini";

    // A new root loaded from the layout's section "Interface".
    static UIInterface* Create();

    // The root's own window keys, then the nineteen children in their fixed stacking order.
    void Load(const char* file, const char* section) override;
    int OnMouseMove(int keys, int lparam) override;
    int OnCommand(UIWnd* source) override;
    // True when the click belongs to the interface: always while modal, never while one of the
    // panels it asks is missing.
    int HitTest(int px, int py) override;
    void OnEvent(const Game::EventRecord& event) override;

    void OpenQuest(int questType);
    void OpenGameMenu();
    void SetModal(bool on);
    void ShowBuildBuilding(bool show);
    void ShowStatistics(int level, const char16_t* playerName, const Game::LevelStatistics& statistics);

    // The achievements panel (child 2), reached by this pointer since it keeps its section's name.
    UIWnd* Achievements() const { return achievements_; }

    uint8_t modal = 0;
    uint8_t gameMenuOpen = 0;
    uint8_t statisticsShown = 0;

private:
    void AddChildren();
    // Adds the window made by its class, or a plain one in its place when the class made none.
    UIWnd* AddWindow(UIWnd* made, const char* file, const char* fixedName, bool hidden);
    void FadeIn();
    void FadeOut();

    UIWnd* achievements_ = nullptr;
    // The game menu's slot holds a plain window: there is nothing to open (and nothing that would
    // ever close it).
    bool gameMenuMissing_ = true;
};

} // namespace Interface
