/*
 * Builds the task panel from the level's task list and keeps it in step with it. CreatePads makes
 * pads and column pieces for all tasks, hidden ones included, so that a task appearing later only
 * has to be unhidden. Update then looks up each pad's task by key and refreshes the pad, while
 * OnEvent widens the visible background. CreatePads only appends, so Clear has to run before it is
 * used for another list.
 */
#include "interface/TaskInterface.h"

#include "core/events/EventIds.h"
#include "core/ui/WindowBuilders.h"
#include "engine/ini/Ini.h"
#include "game/LevelTaskList.h"
#include "interface/InterfaceReady.h"
#include "interface/TaskPad.h"

#include <cmath>

namespace Interface {

namespace {

constexpr int kScreenWidth = 1024;

} // namespace

void UITaskInterface::Load(const char* file, const char*)
{
    rows = iniGetInt(file, "Table", "rows", 0);
}

int UITaskInterface::OnMouseMove(int keys, int lparam)
{
    UIWndPass pass;
    FocusChildAt(lparam);
    if (UIWnd* focused = GetChild(focus)) {
        focused->OnMouseMove(keys, lparam);
    }
    return 0;
}

int UITaskInterface::ColumnsFor(int padCount) const
{
    const int perColumn = rows < 1 ? 1 : rows;
    // Rounded up: with 4 rows, 8 pads take 2 columns, 9 take 3 and none take 0.
    return static_cast<int>(std::ceil(static_cast<float>(padCount) / static_cast<float>(perColumn)));
}

int UITaskInterface::CountVisibleTasks()
{
    // Reads the list without a null test, so callers check LevelTasks first.
    int visible = 0;
    for (int i = 0; i < Game::LevelTasks->Count(); ++i) {
        if (!Game::LevelTasks->At(i)->isHidden) {
            ++visible;
        }
    }
    return visible;
}

void UITaskInterface::CreatePads()
{
    if (!Game::LevelTasks || !Interface::IsReady) {
        return;
    }
    const Game::LevelTaskList& list = *Game::LevelTasks;
    for (int i = 0; i < list.Count(); ++i) {
        Task::UILevelTask* pad = Task::CreateTaskPad(list.At(i), false);
        if (!pad) {
            continue;
        }
        if (!AddChild(pad)) {
            delete pad;
            continue;
        }
        pads.PushBack(pad);
    }

    const int visibleColumns = ColumnsFor(CountVisibleTasks());
    const int totalColumns = ColumnsFor(list.Count());
    UIWnd* lastVisible = nullptr;
    for (int i = 0; i < totalColumns; ++i) {
        UIWnd* column = CreateChildWidget(kTaskInterfaceIni, "Pad", this, false);
        if (!column) {
            continue;
        }
        // Neighbours overlap by one pixel: at width 100, column 1 moves 99 to the left and column
        // 2 moves 198.
        column->MoveBy(-i * (column->xs - 1), 0);
        column->SetHidden(i >= visibleColumns);
        if (i < visibleColumns) {
            lastVisible = column;
        }
        columns_.push_back(column);
    }

    padHead_ = CreateChildWidget(kTaskInterfaceIni, "PadHead", this, false);
    if (padHead_ && lastVisible) {
        // Puts the header's right edge on the column's first pixel: with the column at 824 and a
        // header 50 wide, x becomes 775.
        padHead_->MoveBy(lastVisible->x - padHead_->xs + 1 - padHead_->x, 0);
        // The width counts hidden columns too: 50 + 3 * 99 + 1 = 348 for three columns of 100,
        // which puts x at 676.
        xs = static_cast<int16_t>(padHead_->xs + totalColumns * (lastVisible->xs - 1) + 1);
        x = static_cast<int16_t>(kScreenWidth - xs);
        padHead_->SetHidden(visibleColumns > 2);
    }
    shownColumns = visibleColumns;

    if (UIWnd* table = CreateChildWidget(kTaskInterfaceIni, "Table", this, true)) {
        for (Task::UILevelTask* pad : pads) {
            table->AddChild(pad);
        }
    }
}

void UITaskInterface::Clear()
{
    while (GetChildCount() > 0) {
        RemoveChild(GetChild(0));
    }
    // These pointed at the children just removed, so they must not be kept.
    pads.Release();
    columns_.clear();
    padHead_ = nullptr;
    shownColumns = 0;
}

int UITaskInterface::Update(int ms)
{
    UIWndPass pass;
    if (Game::LevelTasks) {
        for (Task::UILevelTask* pad : pads) {
            // A pad whose task is no longer found keeps its last state.
            if (Task::cLevelTask* task = Game::FindLevelTask(Game::LevelTasks, pad->taskKey)) {
                pad->Refresh(task);
            }
        }
    }
    if (UIWnd* table = FindChild("Table")) {
        // After the refresh, which sets the hidden flags the layout depends on.
        table->Reset();
    }
    return UIWnd::Update(ms);
}

int UITaskInterface::Draw()
{
    if (IsHidden()) {
        return 0;
    }
    return UIWnd::Draw();
}

void UITaskInterface::OnEvent(const Game::EventRecord& event)
{
    Game::cObserver::OnEvent(event);
    if (event.type != Game::EV_TASK_APPEARED || !Game::LevelTasks) {
        return;
    }
    // The count reads the isHidden flags, so the task must already be visible when its event
    // arrives. One task needs at most one more column.
    if (ColumnsFor(CountVisibleTasks()) <= shownColumns) {
        return;
    }
    for (UIWnd* column : columns_) {
        if (!column->IsHidden()) {
            continue;
        }
        column->SetHidden(false);
        if (padHead_) {
            padHead_->MoveBy(1 - column->xs, 0);
        }
        break;
    }
    ++shownColumns;
}

bool UITaskInterface::GetTaskAnchor(
    NameKey taskKey, IntPoint& dotPoint, IntPoint& iconPosition, IntPoint& iconSize)
{
    for (Task::UILevelTask* pad : pads) {
        if (pad->taskKey != taskKey) {
            continue;
        }
        // A pad without this dot leaves dotPoint as it was, yet the result is still true.
        if (UIWnd* dot = pad->FindChild("DotGreen")) {
            dotPoint = IntPoint{dot->x, dot->y + dot->ys / 2};
        }
        pad->GetIconAnchor(iconPosition, iconSize);
        return true;
    }
    return false;
}

} // namespace Interface
