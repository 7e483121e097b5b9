#pragma once

#include "core/containers/InlineArray.h"
#include "core/events/Observer.h"
#include "core/util/NameKey.h"
#include "engine/ui/Wnd.h"
#include "engine/util/Point.h"

#include <vector>

namespace Task {
class UILevelTask;
}

namespace Interface {

inline constexpr const char* kTaskInterfaceIni = "data/interface/taskInterface.ini";

// The level's tasks at the right edge of the screen: one pad per task in columns of `rows` pads
// that grow to the left, each column on a background piece, the header piece left of the last
// shown column. The panel owns the pads; its "Table" layout only places them.
class UITaskInterface : public UIWnd, public Game::cObserver {
public:
    UITaskInterface() = default;
    ~UITaskInterface() override = default;

    // Reads "rows" of section "Table"; the section argument is not used (the window keys come
    // from the interface's main layout).
    void Load(const char* file, const char* section) override;
    // Focuses the child under the mouse and passes the move on; never handled.
    int OnMouseMove(int keys, int lparam) override;
    // Refreshes every pad from its task, lets the table close the gaps of hidden pads, then
    // updates the children.
    int Update(int ms) override;
    int Draw() override;
    // EV_TASK_APPEARED shows one more column when the visible tasks need it.
    void OnEvent(const Game::EventRecord& event) override;

    // The pads of the running level's task list, their columns, the header and the table; only
    // while the interface is ready and a task list exists.
    void CreatePads();
    // Deletes every child, the pads included.
    void Clear();

    // Where the completed-task flight starts and lands: the green dot's left end at half its
    // height, and the pad's icon with the pad's size. False (and nothing written) when no pad
    // shows that task.
    bool GetTaskAnchor(NameKey taskKey, IntPoint& dotPoint, IntPoint& iconPosition, IntPoint& iconSize);

    int PadCount() const { return pads.Count(); }
    Task::UILevelTask* Pad(int index) const { return pads.At(index); }
    int ShownColumns() const { return shownColumns; }
    int Rows() const { return rows; }

private:
    // Columns of `rows` pads needed for that many pads; a layout without "rows" counts one pad per
    // column instead of dividing by zero.
    int ColumnsFor(int padCount) const;
    static int CountVisibleTasks();

    InlineArray<Task::UILevelTask*, 10> pads;
    int shownColumns = 0;
    int rows = 0;
    // The column backgrounds in column order (right to left) and the header piece; owned as
    // children.
    std::vector<UIWnd*> columns_;
    UIWnd* padHead_ = nullptr;
};

} // namespace Interface
