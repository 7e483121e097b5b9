#pragma once

#include <cstddef>
#include <new>
#include <utility>

// A growable array on the heap: items, capacity, count. Capacity doubles when a push finds it
// full. An index out of range reads one shared default element of T instead of failing; writes
// through that element change only it.
template <typename T> class HeapArray {
public:
    HeapArray() = default;
    ~HeapArray() { Free(); }

    HeapArray(const HeapArray& other) { CopyFrom(other); }
    HeapArray(HeapArray&& other) noexcept
        : items_(std::exchange(other.items_, nullptr))
        , capacity_(std::exchange(other.capacity_, 0))
        , count_(std::exchange(other.count_, 0))
    {
    }
    HeapArray& operator=(const HeapArray& other)
    {
        if (this != &other) {
            Free();
            CopyFrom(other);
        }
        return *this;
    }
    HeapArray& operator=(HeapArray&& other) noexcept
    {
        if (this != &other) {
            Free();
            items_ = std::exchange(other.items_, nullptr);
            capacity_ = std::exchange(other.capacity_, 0);
            count_ = std::exchange(other.count_, 0);
        }
        return *this;
    }

    // Grows the block to exactly n elements when the capacity is below n.
    void Reserve(int n)
    {
        if (capacity_ >= n) {
            return;
        }
        T* block = static_cast<T*>(::operator new(sizeof(T) * static_cast<std::size_t>(n)));
        for (int i = 0; i < count_; ++i) {
            new (&block[i]) T(std::move(items_[i]));
            items_[i].~T();
        }
        ::operator delete(items_);
        items_ = block;
        capacity_ = n;
    }

    void PushBack(const T& element)
    {
        if (count_ == capacity_) {
            // The element may live in this array's own block, which the reserve frees.
            T copy(element);
            Reserve(capacity_ > 0 ? 2 * capacity_ : 1);
            new (&items_[count_]) T(std::move(copy));
        } else {
            new (&items_[count_]) T(element);
        }
        ++count_;
    }

    void Assign(const T* elements, int n)
    {
        Clear();
        if (n <= 0 || !elements) {
            return;
        }
        Reserve(n);
        for (int i = 0; i < n; ++i) {
            new (&items_[i]) T(elements[i]);
        }
        count_ = n;
    }

    // Removes the element at index; the later ones move down one place. -1 when out of range.
    int EraseAt(int index)
    {
        if (index < 0 || index >= count_) {
            return -1;
        }
        for (int i = index; i + 1 < count_; ++i) {
            items_[i] = std::move(items_[i + 1]);
        }
        --count_;
        items_[count_].~T();
        return index;
    }

    int IndexOf(const T& value) const
    {
        for (int i = 0; i < count_; ++i) {
            if (items_[i] == value) {
                return i;
            }
        }
        return -1;
    }

    // Destroys the elements and keeps the block.
    void Clear()
    {
        for (int i = 0; i < count_; ++i) {
            items_[i].~T();
        }
        count_ = 0;
    }

    // Destroys the elements, frees the block and zeroes the three fields.
    void Free()
    {
        Clear();
        ::operator delete(items_);
        items_ = nullptr;
        capacity_ = 0;
    }

    T& At(int index) { return (index >= 0 && index < count_) ? items_[index] : Default(); }
    const T& At(int index) const { return (index >= 0 && index < count_) ? items_[index] : Default(); }
    T& operator[](int index) { return At(index); }
    const T& operator[](int index) const { return At(index); }

    int Count() const { return count_; }
    int Capacity() const { return capacity_; }
    bool Empty() const { return count_ == 0; }

    T* begin() { return items_; }
    T* end() { return items_ + count_; }
    const T* begin() const { return items_; }
    const T* end() const { return items_ + count_; }

    // The one element every out-of-range read of this element type returns.
    static T& Default()
    {
        static T value{};
        return value;
    }

private:
    void CopyFrom(const HeapArray& other)
    {
        if (other.capacity_ > 0) {
            Reserve(other.capacity_);
        }
        for (int i = 0; i < other.count_; ++i) {
            new (&items_[i]) T(other.items_[i]);
        }
        count_ = other.count_;
    }

    T* items_ = nullptr;
    int capacity_ = 0;
    int count_ = 0;
};
