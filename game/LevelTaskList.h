#pragma once

#include "core/util/NameKey.h"
#include "game/LevelTask.h"

#include <memory>
#include <vector>

namespace Game {

// The running level's tasks, sorted by their "order". Created before the level loads, deleted
// when it is unloaded.
class LevelTaskList {
public:
    LevelTaskList();
    ~LevelTaskList();
    LevelTaskList(const LevelTaskList&) = delete;
    LevelTaskList& operator=(const LevelTaskList&) = delete;

    // Reads one task per section (also from the files listed under [Include], each looked up in
    // the file it came from) and sorts them by order; tasks of equal order keep their file order.
    // Needs a non-empty path and the game-wide data.
    void Load(const char* iniPath);
    // Once per step: posts EV_ALL_TASKS_COMPLETED once, when no task is left unfinished.
    void Update(int ms);
    void Clear();

    // Takes ownership.
    void Append(Task::cLevelTask* task);
    int Count() const { return static_cast<int>(tasks_.size()); }
    // Null outside the list.
    Task::cLevelTask* At(int index) const;
    bool AllDone() const { return allDone_ != 0; }

private:
    std::vector<std::unique_ptr<Task::cLevelTask>> tasks_;
    uint8_t allDone_ = 0;
};

// Null outside a task list's lifetime (LoadLevelTasks .. UnloadLevel).
extern LevelTaskList* LevelTasks;

// The first task with the name key, or null.
Task::cLevelTask* FindLevelTask(const LevelTaskList* list, NameKey nameKey);

} // namespace Game
