/*
 * Owns the running level's tasks and reports when the last of them is finished. Load creates a
 * task per ini section and sorts them; the tasks then set their own done flags as events reach
 * them, and Update polls those flags once per step. When none is unfinished, a flag is latched and
 * the completion event is posted a single time.
 */
#include "game/LevelTaskList.h"

#include "core/events/EventManager.h"
#include "core/ini/SectionList.h"
#include "engine/debug/ErrorLog.h"
#include "engine/file/File.h"
#include "engine/ini/Ini.h"
#include "engine/render/Sprite.h"
#include "gamedata/LifecycleState.h"

#include <algorithm>

namespace Game {

LevelTaskList* LevelTasks = nullptr;

namespace {

constexpr int kFirstReserve = 10;

} // namespace

LevelTaskList::LevelTaskList()
{
    tasks_.reserve(kFirstReserve);
}

LevelTaskList::~LevelTaskList()
{
    Clear();
}

void LevelTaskList::Load(const char* iniPath)
{
    if (!iniPath || !*iniPath || !GameDataReady) {
        return;
    }
    if (!fileExists(iniPath)) {
        dbgPrintf("[Tasks] %s is missing: the level has no task and cannot be won\n", iniPath);
        grSpriteMessageBox(iniPath, "file not found");
        return;
    }
    SectionList sections;
    sections.Load(iniPath);
    for (int i = 0; i < sections.Count(); ++i) {
        // A section of an included file is read from that file, not from the one that lists it.
        Task::cLevelTask* task = Task::cLevelTask::Create(sections.File(i), sections.Name(i));
        if (task) {
            Append(task);
        } else {
            dbgPrintf("[Tasks] %s: section \"%.60s\" has type \"%.40s\", which is no task: it is skipped\n",
                sections.File(i), sections.Name(i),
                iniGetString(sections.File(i), sections.Name(i), "type", ""));
        }
    }
    if (tasks_.empty()) {
        // Nothing can ever complete: a damaged or emptied file, not a level made so.
        dbgPrintf("[Tasks] %s holds no task: the level cannot be won\n", iniPath);
        grSpriteMessageBox(iniPath, "no task: the level cannot be won");
    }
    // Stable, so equal orders keep the file order and every run lists the tasks alike.
    std::stable_sort(tasks_.begin(), tasks_.end(),
        [](const std::unique_ptr<Task::cLevelTask>& a, const std::unique_ptr<Task::cLevelTask>& b) {
            return a->order < b->order;
        });
}

void LevelTaskList::Update(int ms)
{
    // An empty list must not count as finished, or a level without tasks would be won on its first
    // step. The latch also means that a collectResource task falling back to undone later changes
    // nothing.
    if (allDone_ || tasks_.empty()) {
        return;
    }
    bool unfinished = false;
    for (size_t i = 0; i < tasks_.size(); ++i) {
        Task::cLevelTask* task = tasks_[i].get();
        // Only done counts, so a hidden task that has not yet appeared also holds the level open.
        // A task that finishes inside its own Update is still counted as unfinished for this step.
        if (!task->done) {
            task->Update(ms);
            unfinished = true;
        }
    }
    if (unfinished) {
        return;
    }
    // Set before posting, so an observer of the event already sees AllDone() as true.
    allDone_ = 1;
    EventRecord event(EV_ALL_TASKS_COMPLETED);
    PostEvent(event);
}

// Deletes the tasks, so pointers obtained from At() or FindLevelTask() are invalid afterwards.
void LevelTaskList::Clear()
{
    tasks_.clear();
    tasks_.shrink_to_fit();
}

void LevelTaskList::Append(Task::cLevelTask* task)
{
    if (task) {
        tasks_.emplace_back(task);
    }
}

// The pointer is only lent; the list keeps ownership.
Task::cLevelTask* LevelTaskList::At(int index) const
{
    if (index < 0 || index >= Count()) {
        return nullptr;
    }
    return tasks_[static_cast<size_t>(index)].get();
}

Task::cLevelTask* FindLevelTask(const LevelTaskList* list, NameKey nameKey)
{
    if (!list) {
        return nullptr;
    }
    for (int i = 0; i < list->Count(); ++i) {
        Task::cLevelTask* task = list->At(i);
        // The task needs no null test because Append refuses null. When two tasks share a key, the
        // one earlier in the list wins, which after Load is the one with the lower order.
        if (task->nameKey == nameKey) {
            return task;
        }
    }
    return nullptr;
}

} // namespace Game
