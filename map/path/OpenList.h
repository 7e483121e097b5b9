#pragma once

#include "core/containers/HeapArray.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Map {

struct OpenListEntry {
    int32_t key = 0;
    int32_t x = 0;
    int32_t y = 0;
};

// The search's binary min-heap. Its sift-down does not compare the moving entry with its
// children when both exist, and takes the right child on equal keys: which of several equally
// short paths a search returns depends on exactly this order, and recorded games rely on it.
//
// The sifts move a hole instead of swapping pairs; the entries end where the swaps would have
// put them. The search calls it once per cell it reaches, so the whole heap lives here, inline.
class OpenList {
public:
    OpenList() { entries_.Reserve(100); }

    // Cells inside columns x rows are found through a position table instead of a scan; the
    // answers are the same, since a cell is never in the list twice.
    void SetGridSize(int columns, int rows)
    {
        columns_ = columns > 0 ? columns : 0;
        rows_ = rows > 0 ? rows : 0;
        positions_.assign(static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_), -1);
        entries_.Clear();
    }

    void Clear()
    {
        for (const Slot& slot : entries_) {
            if (slot.cell >= 0) {
                positions_[static_cast<std::size_t>(slot.cell)] = -1;
            }
        }
        entries_.Clear();
    }

    bool Empty() const { return entries_.Empty(); }
    int Count() const { return entries_.Count(); }
    OpenListEntry At(int index) const
    {
        const Slot& slot = entries_.At(index);
        return OpenListEntry{slot.key, slot.x, slot.y};
    }

    void Push(int32_t key, int32_t x, int32_t y)
    {
        entries_.PushBack(Slot{key, x, y, CellIndex(x, y)});
        SiftUp(entries_.Count() - 1);
    }

    // Takes the root's cell; false when the list is empty.
    bool Pop(int32_t& x, int32_t& y)
    {
        int count = entries_.Count();
        if (count == 0) {
            return false;
        }
        Slot* e = entries_.begin();
        x = e[0].x;
        y = e[0].y;
        if (e[0].cell >= 0) {
            positions_[static_cast<std::size_t>(e[0].cell)] = -1;
        }
        Slot moving = e[count - 1];
        entries_.EraseAt(count - 1);
        if (count > 1) {
            SiftDown(moving);
        }
        return true;
    }

    bool Contains(int32_t x, int32_t y) const { return Find(x, y) >= 0; }

    // The entry index of a cell inside the grid (by its index row after row), -1 when absent.
    int PositionOfCell(int cellIndex) const { return positions_[static_cast<std::size_t>(cellIndex)]; }

    // The first entry of the cell gets the key and sifts up.
    void DecreaseKey(int32_t x, int32_t y, int32_t key)
    {
        int index = Find(x, y);
        if (index >= 0) {
            DecreaseKeyAt(index, key);
        }
    }
    void DecreaseKeyAt(int index, int32_t key)
    {
        entries_.begin()[index].key = key;
        SiftUp(index);
    }

private:
    static constexpr int kMaxSwaps = 9999;

    // An entry with its cell's index in the position table (-1 outside the grid).
    struct Slot {
        int32_t key;
        int32_t x;
        int32_t y;
        int32_t cell;
    };

    int32_t CellIndex(int32_t x, int32_t y) const
    {
        if (static_cast<uint32_t>(x) >= static_cast<uint32_t>(columns_)
            || static_cast<uint32_t>(y) >= static_cast<uint32_t>(rows_)) {
            return -1;
        }
        return y * columns_ + x;
    }

    int Find(int32_t x, int32_t y) const
    {
        int32_t cell = CellIndex(x, y);
        if (cell >= 0) {
            return positions_[static_cast<std::size_t>(cell)];
        }
        for (int i = 0; i < entries_.Count(); ++i) {
            if (entries_[i].x == x && entries_[i].y == y) {
                return i;
            }
        }
        return -1;
    }

    void Place(Slot* e, int index, const Slot& slot)
    {
        e[index] = slot;
        if (slot.cell >= 0) {
            positions_[static_cast<std::size_t>(slot.cell)] = index;
        }
    }

    void SiftUp(int index)
    {
        Slot* e = entries_.begin();
        Slot moving = e[index];
        for (int swaps = 0; index > 0 && swaps < kMaxSwaps; ++swaps) {
            int parent = (index - 1) / 2;
            if (!(moving.key < e[parent].key)) {
                break;
            }
            Place(e, index, e[parent]);
            index = parent;
        }
        Place(e, index, moving);
    }

    // The last entry, already dropped from its slot, goes in at the root and down.
    void SiftDown(const Slot& moving)
    {
        Slot* e = entries_.begin();
        int count = entries_.Count();
        int hole = 0;
        int swaps = 0;
        // Two levels a turn while all four grandchildren exist: both children's choices are
        // made side by side, which halves the chain of dependent loads.
        while (4 * hole + 6 < count && swaps + 2 <= kMaxSwaps) {
            int left = 2 * hole + 1;
            int child = left + static_cast<int>(!(e[left].key < e[left + 1].key));
            int grand = 4 * hole + 3;
            int underLeft = grand + static_cast<int>(!(e[grand].key < e[grand + 1].key));
            int underRight = grand + 2 + static_cast<int>(!(e[grand + 2].key < e[grand + 3].key));
            int next = child == left ? underLeft : underRight;
            Place(e, hole, e[child]);
            Place(e, child, e[next]);
            hole = next;
            swaps += 2;
        }
        for (; swaps < kMaxSwaps; ++swaps) {
            int left = 2 * hole + 1;
            int right = left + 1;
            if (right < count) {
                // The right child on equal keys; picked without a branch, since either way is
                // as likely.
                int child = left + static_cast<int>(!(e[left].key < e[right].key));
                Place(e, hole, e[child]);
                hole = child;
            } else {
                if (left < count && e[left].key < moving.key) {
                    Place(e, hole, e[left]);
                    hole = left;
                }
                break;
            }
        }
        Place(e, hole, moving);
    }

    HeapArray<Slot> entries_;
    int columns_ = 0;
    int rows_ = 0;
    std::vector<int32_t> positions_;
};

} // namespace Map
