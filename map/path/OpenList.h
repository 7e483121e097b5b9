#pragma once

#include "core/containers/HeapArray.h"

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
class OpenList {
public:
    OpenList() { entries_.Reserve(100); }

    // Cells inside columns x rows are found through a position table instead of a scan; the
    // answers are the same, since a cell is never in the list twice.
    void SetGridSize(int columns, int rows);
    void Clear();
    bool Empty() const { return entries_.Empty(); }
    int Count() const { return entries_.Count(); }
    const OpenListEntry& At(int index) const { return entries_.At(index); }

    void Push(int32_t key, int32_t x, int32_t y);
    // Takes the root's cell; false when the list is empty.
    bool Pop(int32_t& x, int32_t& y);
    bool Contains(int32_t x, int32_t y) const;
    // The first entry of the cell gets the key and sifts up.
    void DecreaseKey(int32_t x, int32_t y, int32_t key);

private:
    void SiftUp(int index);
    void SiftDown();
    void Swap(int a, int b);
    int Find(int32_t x, int32_t y) const;
    int32_t* PositionOf(int32_t x, int32_t y);

    HeapArray<OpenListEntry> entries_;
    int columns_ = 0;
    int rows_ = 0;
    std::vector<int32_t> positions_;
};

} // namespace Map
