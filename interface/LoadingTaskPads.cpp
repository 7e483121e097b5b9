/*
 * Builds the loading screen's pads by walking the level's task list in order and skipping hidden
 * tasks.
 */
#include "interface/LoadingTaskPads.h"

#include "engine/ui/Wnd.h"
#include "game/LevelTaskList.h"
#include "interface/InterfaceReady.h"
#include "interface/TaskPad.h"

namespace Task {

void AddLoadingTaskPads(UIWnd* owner, UIWnd* box)
{
    if (!owner || !box || !Game::LevelTasks || !Interface::IsReady) {
        return;
    }
    const Game::LevelTaskList& list = *Game::LevelTasks;
    for (int i = 0; i < list.Count(); ++i) {
        const cLevelTask* task = list.At(i);
        if (task->isHidden) {
            continue;
        }
        UILevelTask* pad = CreateTaskPad(task, true);
        if (!pad) {
            continue;
        }
        // Ownership passes to owner only when AddChild succeeds, so a refused pad is deleted here
        // and box never sees it.
        if (!owner->AddChild(pad)) {
            delete pad;
            continue;
        }
        box->AddChild(pad);
    }
}

} // namespace Task
