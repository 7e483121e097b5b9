#pragma once

#include "core/containers/HeapArray.h"

#include <utility>

// A small array kept inside its owner. At most N - 1 elements stay inline; the push that would
// make N moves them all into the heap part with room for 2N, which then doubles when full. Once
// spilled the array stays on the heap until Release. An index out of range reads the shared
// default element of T.
template <typename T, int N> class InlineArray {
    static_assert(N >= 1, "an inline array needs at least one inline place");

public:
    InlineArray() = default;

    // Copies and moves carry the heap part as its own block: a bitwise copy would free it twice.
    InlineArray(const InlineArray& other) = default;
    InlineArray(InlineArray&& other) noexcept
        : inlineCount_(other.inlineCount_)
        , spilled_(other.spilled_)
        , heap_(std::move(other.heap_))
    {
        for (int i = 0; i < inlineCount_; ++i) {
            inline_[i] = std::move(other.inline_[i]);
        }
        other.Release();
    }
    InlineArray& operator=(const InlineArray& other) = default;
    InlineArray& operator=(InlineArray&& other) noexcept
    {
        if (this != &other) {
            for (int i = 0; i < other.inlineCount_; ++i) {
                inline_[i] = std::move(other.inline_[i]);
            }
            for (int i = other.inlineCount_; i < inlineCount_; ++i) {
                inline_[i] = T{};
            }
            inlineCount_ = other.inlineCount_;
            spilled_ = other.spilled_;
            heap_ = std::move(other.heap_);
            other.Release();
        }
        return *this;
    }

    void PushBack(const T& element)
    {
        if (spilled_) {
            heap_.PushBack(element);
            return;
        }
        if (inlineCount_ < N - 1) {
            inline_[inlineCount_++] = element;
            return;
        }
        T copy(element);
        heap_.Reserve(2 * N);
        heap_.Assign(inline_, inlineCount_);
        heap_.PushBack(copy);
        for (int i = 0; i < inlineCount_; ++i) {
            inline_[i] = T{};
        }
        inlineCount_ = 0;
        spilled_ = 1;
    }

    int Count() const { return spilled_ ? heap_.Count() : inlineCount_; }
    bool Empty() const { return Count() == 0; }
    bool Spilled() const { return spilled_ != 0; }
    // Room before the next move or growth: N - 1 inline, the heap part's capacity once spilled.
    int Capacity() const { return spilled_ ? heap_.Capacity() : N - 1; }

    T& At(int index)
    {
        if (spilled_) {
            return heap_.At(index);
        }
        return (index >= 0 && index < inlineCount_) ? inline_[index] : HeapArray<T>::Default();
    }
    const T& At(int index) const
    {
        if (spilled_) {
            return heap_.At(index);
        }
        return (index >= 0 && index < inlineCount_) ? inline_[index] : HeapArray<T>::Default();
    }
    T& operator[](int index) { return At(index); }
    const T& operator[](int index) const { return At(index); }

    int EraseAt(int index)
    {
        if (spilled_) {
            return heap_.EraseAt(index);
        }
        if (index < 0 || index >= inlineCount_) {
            return -1;
        }
        for (int i = index; i + 1 < inlineCount_; ++i) {
            inline_[i] = std::move(inline_[i + 1]);
        }
        --inlineCount_;
        inline_[inlineCount_] = T{};
        return index;
    }

    int IndexOf(const T& value) const
    {
        if (spilled_) {
            return heap_.IndexOf(value);
        }
        for (int i = 0; i < inlineCount_; ++i) {
            if (inline_[i] == value) {
                return i;
            }
        }
        return -1;
    }

    // Frees the heap part and resets the elements; the array is inline and empty afterwards.
    void Release()
    {
        heap_.Free();
        for (int i = 0; i < inlineCount_; ++i) {
            inline_[i] = T{};
        }
        inlineCount_ = 0;
        spilled_ = 0;
    }

    T* begin() { return spilled_ ? heap_.begin() : inline_; }
    T* end() { return spilled_ ? heap_.end() : inline_ + inlineCount_; }
    const T* begin() const { return spilled_ ? heap_.begin() : inline_; }
    const T* end() const { return spilled_ ? heap_.end() : inline_ + inlineCount_; }

private:
    T inline_[N]{};
    int inlineCount_ = 0;
    int spilled_ = 0;
    HeapArray<T> heap_;
};
