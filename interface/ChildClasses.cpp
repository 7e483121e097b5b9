#include "interface/ChildClasses.h"

#include "core/debug/NotBuilt.h"
#include "interface/BuildBuildingWnd.h"
#include "interface/TaskInterface.h"

namespace Interface {

namespace {

cChildClasses ownClasses;
cChildClasses* current = &ownClasses;

} // namespace

UIWnd* cChildClasses::CreateStatistics()
{
    LogNotBuilt("The statistics window");
    return nullptr;
}

bool cChildClasses::ShowStatistics(UIWnd*, int, const char16_t*, const Game::LevelStatistics&)
{
    LogNotBuilt("The statistics window");
    return false;
}

UIWnd* cChildClasses::CreateAchievements()
{
    LogNotBuilt("The achievements panel");
    return nullptr;
}

UIWnd* cChildClasses::CreateGameMenu()
{
    LogNotBuilt("The game menu");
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
    LogNotBuilt("The quest window");
    return nullptr;
}

bool cChildClasses::PlaceQuest(UIWnd*, int)
{
    LogNotBuilt("The quest window");
    return false;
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
    current = classes ? classes : &ownClasses;
}

cChildClasses& ChildClasses()
{
    return *current;
}

} // namespace Interface
