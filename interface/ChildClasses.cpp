/*
 * Lets the interface create and operate its special child windows through one replaceable object.
 * The create methods hand out new windows as plain UIWnd pointers, and the operations cast such a
 * pointer back before using it. A window of another class makes them return false or, for the task
 * pads, do nothing. ChildClasses gives the object in use, which is the built-in one until
 * SetChildClasses swaps it.
 */
#include "interface/ChildClasses.h"

#include "core/debug/NotBuilt.h"
#include "interface/AchievementInterface.h"
#include "interface/BuildBuildingWnd.h"
#include "interface/QuestWnd.h"
#include "interface/StatisticsWnd.h"
#include "interface/TaskInterface.h"
#include "interface/quest/QuestContent.h"

namespace Interface {

namespace {

cChildClasses ownClasses;
// Never null, so ChildClasses can return a reference without a check.
cChildClasses* current = &ownClasses;

} // namespace

UIWnd* cChildClasses::CreateStatistics()
{
    return new UILevelStatistics();
}

bool cChildClasses::ShowStatistics(
    UIWnd* window, int level, const char16_t* playerName, const Game::LevelStatistics& statistics)
{
    auto* wnd = dynamic_cast<UILevelStatistics*>(window);
    if (!wnd) {
        return false;
    }
    wnd->Show(statistics, level, playerName);
    return true;
}

UIWnd* cChildClasses::CreateAchievements()
{
    return new UIAchievementInterface();
}

UIWnd* cChildClasses::CreateGameMenu()
{
    LogNotBuilt("The game menu");
    // Callers must be ready for null here.
    return nullptr;
}

UIWnd* cChildClasses::CreateBuildBuilding()
{
    return new UIBuildBuildingWnd();
}

bool cChildClasses::PrepareBuildBuilding(UIWnd* window)
{
    auto* build = dynamic_cast<UIBuildBuildingWnd*>(window);
    if (!build) {
        return false;
    }
    build->Prepare();
    return true;
}

UIWnd* cChildClasses::CreateQuestWnd()
{
    return new UIQuestWnd();
}

bool cChildClasses::PlaceQuest(UIWnd* questWnd, int questType)
{
    auto* wnd = dynamic_cast<UIQuestWnd*>(questWnd);
    if (!wnd) {
        return false;
    }
    // Content is made only once the cast has succeeded, so none is created without a window to
    // take it.
    auto [content, style] = QuestGui::CreateQuestContent(questType, wnd->x, wnd->y);
    wnd->Place(style, content);
    return true;
}

UIWnd* cChildClasses::CreateTaskInterface()
{
    return new UITaskInterface();
}

void cChildClasses::CreateTaskPads(UIWnd* window)
{
    if (auto* tasks = dynamic_cast<UITaskInterface*>(window)) {
        tasks->CreatePads();
    }
}

void cChildClasses::ClearTaskPads(UIWnd* window)
{
    if (auto* tasks = dynamic_cast<UITaskInterface*>(window)) {
        tasks->Clear();
    }
}

void SetChildClasses(cChildClasses* classes)
{
    // Only the pointer is kept, so the object must outlive its use here.
    current = classes ? classes : &ownClasses;
}

cChildClasses& ChildClasses()
{
    return *current;
}

} // namespace Interface
