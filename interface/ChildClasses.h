#pragma once

#include <cstdint>

class UIWnd;

namespace Game {
struct LevelStatistics;
}

namespace Interface {

// The interface root's children with classes of their own: the statistics window, the
// achievements panel, the game menu, the build window, the quest window and the task panel. The
// build window, the task panel, the statistics window and the achievements panel are the in-level
// interface's own. The game menu (Menu::UIGameMenu) belongs to the menu layer above, and the
// quest window is not built yet: here each of those logs once and gives no window, which leaves a
// plain window in its slot (loaded from the same section, so it keeps its name and rectangle), and
// its operations report false. app/ hands down the classes that the layers above build (and tests
// their own) through SetChildClasses.
class cChildClasses {
public:
    virtual ~cChildClasses() = default;

    // Interface::UILevelStatistics ("Statistics").
    virtual UIWnd* CreateStatistics();
    // Fills the window with the level number, the player's name and the record, and shows it;
    // false when the window is not a statistics window.
    virtual bool ShowStatistics(
        UIWnd* window, int level, const char16_t* playerName, const Game::LevelStatistics& statistics);

    // Interface::UIAchievementInterface (keeps its section's name; the root holds a pointer).
    virtual UIWnd* CreateAchievements();

    // Menu::UIGameMenu ("GameMenu"); the root opens it with its Reset.
    virtual UIWnd* CreateGameMenu();

    // Interface::UIBuildBuildingWnd ("BuildBuilding").
    virtual UIWnd* CreateBuildBuilding();
    // Prepare of the build window for the offers the game screen filled in, then shown; false
    // when the window is not a build window.
    virtual bool PrepareBuildBuilding(UIWnd* window);

    // Interface::UIQuestWnd ("QuestWnd").
    virtual UIWnd* CreateQuestWnd();
    // Makes the content of the quest type at the window's x and y and places it, with its frame
    // style, into the window, which shows it; false when nothing was placed.
    virtual bool PlaceQuest(UIWnd* questWnd, int questType);

    // Interface::UITaskInterface ("TaskInterface"). Its observer part is reached by a cast to
    // Game::cObserver, so the class derives from both UIWnd and Game::cObserver.
    virtual UIWnd* CreateTaskInterface();
    // CreatePads at the level's start and Clear when a level ends; both on the root's
    // "TaskInterface" child.
    virtual void CreateTaskPads(UIWnd* taskInterface);
    virtual void ClearTaskPads(UIWnd* taskInterface);
};

// The classes in use; null gives the interface's own back.
void SetChildClasses(cChildClasses* classes);
cChildClasses& ChildClasses();

} // namespace Interface
