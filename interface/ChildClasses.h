#pragma once

#include <cstdint>

class UIWnd;

namespace Game {
struct LevelStatistics;
}

namespace Interface {

// The interface root's children whose classes live in their own modules: the statistics window,
// the achievements panel, the game menu, the build window, the quest window and the task panel.
// Each module fills its entries in a copy of GetChildClasses() at start-up and hands it back with
// SetChildClasses. A null creator leaves a plain window in that child's slot (loaded from the same
// section, so it keeps its name and rectangle); a null operation does nothing and reports false.
struct ChildClasses {
    // Interface::UILevelStatistics ("Statistics").
    UIWnd* (*createStatistics)() = nullptr;
    // Fills the window with the level number, the player's name and the record, and shows it;
    // false when the window is not a statistics window.
    bool (*showStatistics)(
        UIWnd* window, int level, const char16_t* playerName, const Game::LevelStatistics& statistics)
        = nullptr;

    // Interface::UIAchievementInterface (keeps its section's name; the root holds a pointer).
    UIWnd* (*createAchievements)() = nullptr;

    // Menu::UIGameMenu ("GameMenu"); the root opens it with its Reset.
    UIWnd* (*createGameMenu)() = nullptr;

    // Interface::UIBuildBuildingWnd ("BuildBuilding").
    UIWnd* (*createBuildBuilding)() = nullptr;
    // Prepare of the build window for the offers the game screen filled in, then shown; false
    // when the window is not a build window.
    bool (*prepareBuildBuilding)(UIWnd* window) = nullptr;

    // Interface::UIQuestWnd ("QuestWnd").
    UIWnd* (*createQuestWnd)() = nullptr;
    // Makes the content of the quest type at the window's x and y and places it, with its frame
    // style, into the window, which shows it; false when nothing was placed.
    bool (*placeQuest)(UIWnd* questWnd, int questType) = nullptr;

    // Interface::UITaskInterface ("TaskInterface"). Its observer part is reached by a cast to
    // Game::cObserver, so the class derives from both UIWnd and Game::cObserver.
    UIWnd* (*createTaskInterface)() = nullptr;
    // CreatePads at the level's start and Clear when a level ends; both on the root's
    // "TaskInterface" child.
    void (*createTaskPads)(UIWnd* taskInterface) = nullptr;
    void (*clearTaskPads)(UIWnd* taskInterface) = nullptr;
};

void SetChildClasses(const ChildClasses& classes);
const ChildClasses& GetChildClasses();

} // namespace Interface
