/*
 * Wires the interface's windows into tables of function pointers, so that the code calling them
 * needs no knowledge of the concrete classes. The small functions here either create a window or
 * take a plain UIWnd and cast it to the class they need before acting on it. RegisterInterface
 * installs them all, and from then on control arrives only through the tables. Those that start
 * from Root do nothing, or return null or false, while there is no root.
 */
#include "interface/Registration.h"

#include "game/LevelParts.h"
#include "interface/AchievementInterface.h"
#include "interface/BuildBuildingWnd.h"
#include "interface/ChildClasses.h"
#include "interface/GameTimeInterface.h"
#include "interface/Interface.h"
#include "interface/InterfaceRoot.h"
#include "interface/LoadingTaskPads.h"
#include "interface/ResourceValue.h"
#include "interface/StatisticsWnd.h"
#include "interface/TaskInterface.h"
#include "interface/ViewHooks.h"
#include "menu/FlowHooks.h"

namespace Interface {

namespace {

Game::cObserver* RootObserver()
{
    return Root;
}

// The level's start: the task pads are built and the score display starts from 0.
void BeforeModelStart(int, bool)
{
    if (!Root) {
        return;
    }
    const ChildClasses& classes = GetChildClasses();
    // The pads are built through the table, so an entry replaced after registration is respected
    // and an empty one is skipped.
    if (UIWnd* tasks = Root->FindChild("TaskInterface"); tasks && classes.createTaskPads) {
        classes.createTaskPads(tasks);
    }
    if (auto* time = dynamic_cast<UIGameTimeInterface*>(Root->FindChild("TimeInterface"))) {
        time->ResetScore();
    }
}

UIWnd* MakeTaskInterface()
{
    return new UITaskInterface();
}

void CreateTaskPads(UIWnd* window)
{
    // The cast fails for null and for a plain window standing in for the task panel; both are
    // passed over silently.
    if (auto* tasks = dynamic_cast<UITaskInterface*>(window)) {
        tasks->CreatePads();
    }
}

void ClearTaskPads(UIWnd* window)
{
    if (auto* tasks = dynamic_cast<UITaskInterface*>(window)) {
        tasks->Clear();
    }
}

UIWnd* MakeBuildBuilding()
{
    return new UIBuildBuildingWnd();
}

bool PrepareBuildBuilding(UIWnd* window)
{
    // False tells the caller that the window is not of this class and nothing was prepared.
    auto* build = dynamic_cast<UIBuildBuildingWnd*>(window);
    if (!build) {
        return false;
    }
    build->Prepare();
    return true;
}

UIWnd* MakeStatistics()
{
    return new UILevelStatistics();
}

bool ShowStatisticsWindow(
    UIWnd* window, int level, const char16_t* playerName, const Game::LevelStatistics& statistics)
{
    auto* wnd = dynamic_cast<UILevelStatistics*>(window);
    if (!wnd) {
        return false;
    }
    wnd->Show(statistics, level, playerName);
    return true;
}

UIWnd* MakeAchievements()
{
    return new UIAchievementInterface();
}

bool InterfaceExists()
{
    return Root != nullptr;
}

void ClearTaskInterface()
{
    if (Root) {
        ClearTaskPads(Root->FindChild("TaskInterface"));
    }
}

} // namespace

void RegisterInterface()
{
    RegisterResourceValueWidget();

    // The table is copied, changed and written back, so entries not named here keep the values
    // they had. The level part and the flow hooks below are handled in the same way.
    ChildClasses classes = GetChildClasses();
    classes.createTaskInterface = MakeTaskInterface;
    classes.createTaskPads = CreateTaskPads;
    classes.clearTaskPads = ClearTaskPads;
    classes.createBuildBuilding = MakeBuildBuilding;
    classes.prepareBuildBuilding = PrepareBuildBuilding;
    classes.createStatistics = MakeStatistics;
    classes.showStatistics = ShowStatisticsWindow;
    classes.createAchievements = MakeAchievements;
    SetChildClasses(classes);

    Game::LevelPartHooks part = Game::GetLevelPartHooks(Game::LevelPart::Interface);
    part.observer = RootObserver;
    part.beforeModelStart = BeforeModelStart;
    Game::SetLevelPartHooks(Game::LevelPart::Interface, part);

    RegisterGameViewHooks();

    FlowHooks flow = GetFlowHooks();
    flow.interfaceInit = Init;
    flow.interfaceShutdown = Shutdown;
    flow.interfaceExists = InterfaceExists;
    flow.clearTaskInterface = ClearTaskInterface;
    flow.addLoadingTaskPads = Task::AddLoadingTaskPads;
    SetFlowHooks(flow);
}

} // namespace Interface
