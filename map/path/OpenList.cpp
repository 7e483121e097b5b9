/*
 * Keeps a binary min-heap in entries_ and, beside it, a table that maps each grid cell to its heap
 * index, or -1 when unlisted. Push adds at the end and sifts up, Pop moves the last entry to the
 * root and sifts down, and DecreaseKey uses the table to reach an entry without a scan. Whatever
 * moves an entry must update the table too, or later lookups hit the wrong one.
 */
#include "map/path/OpenList.h"

#include <cstddef>
#include <utility>

namespace Map {

namespace {
// A sift makes at most one swap per heap level, so ordinary heaps end long before this bound.
constexpr int kMaxSwaps = 9999;
}

void OpenList::SetGridSize(int columns, int rows)
{
    columns_ = columns > 0 ? columns : 0;
    rows_ = rows > 0 ? rows : 0;
    // Negative sizes count as zero, which leaves an empty table and sends lookups to the scan in
    // Find.
    positions_.assign(static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_), -1);
    entries_.Clear();
}

void OpenList::Clear()
{
    // Resets just the listed cells, so the cost follows the entries and not the grid; it has to
    // run before they are dropped.
    for (const OpenListEntry& entry : entries_) {
        if (int32_t* position = PositionOf(entry.x, entry.y)) {
            *position = -1;
        }
    }
    entries_.Clear();
}

int32_t* OpenList::PositionOf(int32_t x, int32_t y)
{
    if (x < 0 || y < 0 || x >= columns_ || y >= rows_) {
        return nullptr;
    }
    // Row by row: with 10 columns, cell (3, 2) is at 2 * 10 + 3 = 23.
    return &positions_[static_cast<std::size_t>(y) * static_cast<std::size_t>(columns_)
        + static_cast<std::size_t>(x)];
}

int OpenList::Find(int32_t x, int32_t y) const
{
    if (x >= 0 && y >= 0 && x < columns_ && y < rows_) {
        return positions_[static_cast<std::size_t>(y) * static_cast<std::size_t>(columns_)
            + static_cast<std::size_t>(x)];
    }
    // Cells outside the grid have no table slot and are searched for one by one.
    for (int i = 0; i < entries_.Count(); ++i) {
        if (entries_[i].x == x && entries_[i].y == y) {
            return i;
        }
    }
    return -1;
}

void OpenList::Swap(int a, int b)
{
    std::swap(entries_[a], entries_[b]);
    if (int32_t* position = PositionOf(entries_[a].x, entries_[a].y)) {
        *position = a;
    }
    if (int32_t* position = PositionOf(entries_[b].x, entries_[b].y)) {
        *position = b;
    }
}

void OpenList::Push(int32_t key, int32_t x, int32_t y)
{
    // No check for duplicates: a cell pushed twice has two entries but one table slot.
    entries_.PushBack(OpenListEntry{key, x, y});
    if (int32_t* position = PositionOf(x, y)) {
        *position = entries_.Count() - 1;
    }
    SiftUp(entries_.Count() - 1);
}

bool OpenList::Pop(int32_t& x, int32_t& y)
{
    if (entries_.Empty()) {
        return false;
    }
    x = entries_[0].x;
    y = entries_[0].y;
    if (int32_t* position = PositionOf(x, y)) {
        *position = -1;
    }
    int last = entries_.Count() - 1;
    entries_[0] = entries_[last];
    entries_.EraseAt(last);
    // When the popped entry was the only one, its cell must keep the -1 just written.
    if (!entries_.Empty()) {
        if (int32_t* position = PositionOf(entries_[0].x, entries_[0].y)) {
            *position = 0;
        }
    }
    SiftDown();
    return true;
}

bool OpenList::Contains(int32_t x, int32_t y) const
{
    return Find(x, y) >= 0;
}

void OpenList::DecreaseKey(int32_t x, int32_t y, int32_t key)
{
    int index = Find(x, y);
    if (index >= 0) {
        entries_[index].key = key;
        // Only an upward sift follows, so the new key must not be larger than the old; an unlisted
        // cell is ignored.
        SiftUp(index);
    }
}

void OpenList::SiftUp(int index)
{
    for (int swaps = 0; index > 0 && swaps < kMaxSwaps; ++swaps) {
        int parent = (index - 1) / 2;
        // An equal key stays below its parent.
        if (!(entries_[index].key < entries_[parent].key)) {
            break;
        }
        Swap(index, parent);
        index = parent;
    }
}

void OpenList::SiftDown()
{
    int count = entries_.Count();
    int index = 0;
    for (int swaps = 0; swaps < kMaxSwaps; ++swaps) {
        int left = 2 * index + 1;
        int right = left + 1;
        if (right < count) {
            // With two children the moving entry sinks whatever its own key: 6 above 8 and 9 still
            // swaps with 8. Equal children send it right.
            int child = entries_[left].key < entries_[right].key ? left : right;
            Swap(index, child);
            index = child;
        } else if (left < count) {
            // A lone left child is the last entry and has no children, so one comparison ends the
            // sift.
            if (entries_[left].key < entries_[index].key) {
                Swap(index, left);
            }
            return;
        } else {
            return;
        }
    }
}

} // namespace Map
