#pragma once

#include <memory>

// A registry of heap objects in stable slots. An object keeps its entry until it is removed; removal
// empties the entry and the next Add takes the first empty entry, else appends. A full array grows by
// half its capacity. Callers hold indices and iterate by index, so entries are never moved.
//
// The registry owns what is left in it: DeleteAll and the destructor delete every remaining object.
// An object's destructor may remove itself (or others) from the registry while that runs.
// No lock is taken; callers that share a registry between threads keep the array from growing
// (Reserve ahead) or serialise themselves.
template <class T> class CBaseCounterManager {
public:
    explicit CBaseCounterManager(int capacity = 0) { Reserve(capacity, 0); }
    ~CBaseCounterManager() { DeleteAll(); }
    CBaseCounterManager(const CBaseCounterManager&) = delete;
    CBaseCounterManager& operator=(const CBaseCounterManager&) = delete;

    // Registers the object in the first empty entry and returns that entry's index; -1 for null.
    int Add(T* object)
    {
        if (!object) {
            return -1;
        }
        for (int i = 0; i < size_; ++i) {
            if (!items_[i]) {
                items_[i] = object;
                ++live_;
                return i;
            }
        }
        if (size_ == capacity_) {
            int grown = capacity_ + capacity_ / 2;
            Reserve(grown > capacity_ ? grown : capacity_ + 1, size_);
        }
        items_[size_] = object;
        ++live_;
        return size_++;
    }

    // Empties the object's entry and hands the object back; null when it is not registered.
    T* Remove(T* object)
    {
        int index = IndexOf(object);
        if (index < 0) {
            return nullptr;
        }
        items_[index] = nullptr;
        --live_;
        while (size_ > 0 && !items_[size_ - 1]) {
            --size_;
        }
        return object;
    }

    // Resizes the array to `capacity` entries, keeping the first `kept` of them (objects beyond are
    // forgotten, not deleted).
    void Reserve(int capacity, int kept)
    {
        if (capacity < 0) {
            capacity = 0;
        }
        if (kept > capacity) {
            kept = capacity;
        }
        if (kept > size_) {
            kept = size_;
        }
        std::unique_ptr<T*[]> items(capacity ? new T*[capacity]() : nullptr);
        int live = 0;
        for (int i = 0; i < kept; ++i) {
            items[i] = items_[i];
            live += items[i] != nullptr;
        }
        items_ = std::move(items);
        capacity_ = capacity;
        size_ = kept;
        live_ = live;
        while (size_ > 0 && !items_[size_ - 1]) {
            --size_;
        }
    }

    // Entry index of the object, -1 when absent.
    int IndexOf(const T* object) const
    {
        if (!object) {
            return -1;
        }
        for (int i = 0; i < size_; ++i) {
            if (items_[i] == object) {
                return i;
            }
        }
        return -1;
    }

    // The object in an entry; null for an empty entry or an index out of range.
    T* At(int index) const { return index >= 0 && index < size_ ? items_[index] : nullptr; }

    // Entries 0 .. Size() - 1 may hold objects; Count() of them do.
    int Size() const { return size_; }
    int Count() const { return live_; }
    int Capacity() const { return capacity_; }

    // First registered object, in entry order, for which pred(object) is true.
    template <class Pred> T* FindIf(Pred pred) const
    {
        for (int i = 0; i < size_; ++i) {
            if (items_[i] && pred(items_[i])) {
                return items_[i];
            }
        }
        return nullptr;
    }

    // Calls fn(object) for every registered object in entry order. Objects that fn removes are
    // skipped safely; objects fn adds may or may not be visited.
    template <class Fn> void ForEach(Fn fn) const
    {
        for (int i = 0; i < size_; ++i) {
            if (T* object = items_[i]) {
                fn(object);
            }
        }
    }

    // Forgets every entry and frees the array; the objects are left alone.
    void FreeItems()
    {
        items_.reset();
        capacity_ = size_ = live_ = 0;
    }

    // Deletes every registered object, emptying each entry before its object goes.
    void DeleteAll()
    {
        for (int i = 0; i < size_; ++i) {
            if (T* object = items_[i]) {
                items_[i] = nullptr;
                --live_;
                delete object;
            }
        }
        size_ = 0;
    }

private:
    std::unique_ptr<T*[]> items_;
    int capacity_ = 0;
    int size_ = 0;
    int live_ = 0;
};
