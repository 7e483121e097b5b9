#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Map {

struct OpenListEntry {
    int32_t key = 0;
    int32_t x = 0;
    int32_t y = 0;
};

// The search's binary min-heap of cells (coordinates in the int16 range, as a path grid's
// are). Its sift-down does not compare the moving entry with its children when both exist,
// and takes the right child on equal keys: which of several equally short paths a search
// returns depends on exactly this order, and recorded games rely on it.
//
// The sifts move a hole instead of swapping pairs; the entries end where the swaps would have
// put them. An entry is eight bytes and nothing else is written while one moves: a cell's
// entry is found by a scan when its key drops, which a search asks for far less often than it
// moves entries (a cell is in the list once at most, so the first match is the only one).
class OpenList {
public:
    OpenList()
        : entries_(128)
        , capacity_(entries_.size())
    {
    }

    // Kept for callers that size the list for a grid: the list needs no table per cell.
    void SetGridSize(int columns, int rows)
    {
        (void)columns;
        (void)rows;
        Clear();
    }

    void Clear() { count_ = 0; }

    bool Empty() const { return count_ == 0; }
    int Count() const { return static_cast<int>(count_); }
    OpenListEntry At(int index) const
    {
        if (index < 0 || static_cast<std::size_t>(index) >= count_) {
            return OpenListEntry{};
        }
        const Entry& e = entries_[static_cast<std::size_t>(index) + 1];
        return OpenListEntry{e.key, e.x, e.y};
    }

    inline __attribute__((always_inline)) void Push(int32_t key, int32_t x, int32_t y)
    {
        if (2 * count_ + 4 > capacity_) {
            entries_.resize(2 * entries_.size());
            capacity_ = entries_.size();
        }
        ++count_;
        SiftUp(count_, Entry{key, static_cast<int16_t>(x), static_cast<int16_t>(y)});
    }

    // Takes the root's cell; false when the list is empty.
    inline __attribute__((always_inline)) bool Pop(int32_t& x, int32_t& y)
    {
        if (count_ == 0) {
            return false;
        }
        Entry* e = entries_.data();
        x = e[1].x;
        y = e[1].y;
        --count_;
        if (count_ > 0) {
            SiftDown(e, count_, e[count_ + 1]);
        }
        return true;
    }

    bool Contains(int32_t x, int32_t y) const { return Find(x, y) >= 0; }

    // The entry index of the cell, -1 when it is not listed.
    int Find(int32_t x, int32_t y) const
    {
        const Entry* e = entries_.data() + 1;
        const int16_t cx = static_cast<int16_t>(x);
        const int16_t cy = static_cast<int16_t>(y);
        if (cx != x || cy != y) {
            return -1;
        }
        for (std::size_t i = 0; i < count_; ++i) {
            if (e[i].x == cx && e[i].y == cy) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }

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
        Entry moving = entries_[static_cast<std::size_t>(index) + 1];
        moving.key = key;
        SiftUp(static_cast<std::size_t>(index) + 1, moving);
    }

private:
    struct Entry {
        int32_t key;
        int16_t x;
        int16_t y;
    };

    // The entry at a place counted from one moves up while its parent's key is larger. The
    // list allows 9999 swaps a sift, which no heap that fits in memory comes near.
    inline __attribute__((always_inline)) void SiftUp(std::size_t index, const Entry& moving)
    {
        Entry* e = entries_.data();
        while (index > 1) {
            std::size_t parent = index / 2;
            if (!(moving.key < e[parent].key)) {
                break;
            }
            e[index] = e[parent];
            index = parent;
        }
        e[index] = moving;
    }

    // The last entry, already dropped from its slot, goes in at the root and down. The places
    // count from one (the root at 1, the children of n at 2n and 2n + 1), which saves an add
    // per level; they are size_t so that none needs widening before it addresses an entry.
    static inline __attribute__((always_inline)) void SiftDown(Entry* e, std::size_t entryCount, Entry moving)
    {
        const std::size_t end = entryCount + 1;
        std::size_t hole = 1;
        // Every cell of the first `full` levels has both children, so the hole goes down those
        // levels without a test; a level count that changes only as the list grows keeps the
        // loops predictable. Three levels a turn, the choices among children and
        // grandchildren side by side, to shorten the chain of dependent loads.
        int full = 30 - __builtin_clz(static_cast<unsigned>(entryCount) + 1u);
        for (; full >= 3; full -= 3) {
            const std::size_t child = 2 * hole;
            const std::size_t grand = 4 * hole;
            const std::size_t pick = !(e[child].key < e[child + 1].key);
            const std::size_t underLeft = grand + !(e[grand].key < e[grand + 1].key);
            const std::size_t underRight = grand + 2 + !(e[grand + 2].key < e[grand + 3].key);
            const std::size_t first = child + pick;
            const std::size_t second = underLeft ^ ((underLeft ^ underRight) & (0 - pick));
            const std::size_t below = 2 * second;
            const std::size_t third = below + !(e[below].key < e[below + 1].key);
            e[hole] = e[first];
            e[first] = e[second];
            e[second] = e[third];
            hole = third;
        }
        for (; full > 0; --full) {
            const std::size_t child = 2 * hole + !(e[2 * hole].key < e[2 * hole + 1].key);
            e[hole] = e[child];
            hole = child;
        }
        // The hole is now on the last level whose cells can have children, and their children
        // have none. Of two children it takes the smaller without a look at the moving entry;
        // a lone left child only when it is smaller than the moving entry. The slot just past
        // the last entry still holds the moving entry, so a lone left child meets it there as
        // its right neighbour and the one comparison serves both cases; a hole without
        // children stays where it is. The list keeps room for both children of every slot.
        const std::size_t left = 2 * hole;
        const std::size_t child = left + !(e[left].key < e[left + 1].key);
        const std::size_t next = left < end ? child : hole;
        e[hole] = e[next];
        hole = next;
        e[hole] = moving;
    }

    // The entries from index 1; the first element is never used.
    std::vector<Entry> entries_;
    // Not an int: the compiler then knows that no entry written aliases it, and keeps it in a
    // register through a search.
    std::size_t count_ = 0;
    std::size_t capacity_ = 0;
};

} // namespace Map
