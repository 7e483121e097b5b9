#include "interface/Registration.h"

#include "game/LevelParts.h"
#include "interface/ChildClasses.h"
#include "interface/GameTimeInterface.h"
#include "interface/Interface.h"
#include "interface/InterfaceRoot.h"
#include "interface/ResourceValue.h"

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
    if (UIWnd* tasks = Root->FindChild("TaskInterface"); tasks && classes.createTaskPads) {
        classes.createTaskPads(tasks);
    }
    if (auto* time = dynamic_cast<UIGameTimeInterface*>(Root->FindChild("TimeInterface"))) {
        time->ResetScore();
    }
}

} // namespace

void RegisterInterface()
{
    RegisterResourceValueWidget();

    Game::LevelPartHooks part = Game::GetLevelPartHooks(Game::LevelPart::Interface);
    part.observer = RootObserver;
    part.beforeModelStart = BeforeModelStart;
    Game::SetLevelPartHooks(Game::LevelPart::Interface, part);
}

} // namespace Interface
