/*
 * Connects a level's lifecycle to the window tree under Root. It hands out the root as the level's
 * observer, builds the task pads and resets the score before the model starts, and empties the
 * pads again on request.
 */
#include "interface/LevelInterface.h"

#include "interface/ChildClasses.h"
#include "interface/GameTimeInterface.h"
#include "interface/Interface.h"
#include "interface/InterfaceRoot.h"

namespace Interface {

Game::cObserver* cLevelInterfacePart::Observer()
{
    return Root;
}

void cLevelInterfacePart::BeforeModelStart(int, bool)
{
    if (!Root) {
        return;
    }
    if (UIWnd* tasks = Root->FindChild("TaskInterface")) {
        ChildClasses().CreateTaskPads(tasks);
    }
    if (auto* time = dynamic_cast<UIGameTimeInterface*>(Root->FindChild("TimeInterface"))) {
        time->ResetScore();
    }
}

bool Exists()
{
    return Root != nullptr;
}

void ClearTaskInterface()
{
    if (Root) {
        ChildClasses().ClearTaskPads(Root->FindChild("TaskInterface"));
    }
}

} // namespace Interface
