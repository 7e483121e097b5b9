#pragma once

#include <cstdarg>

namespace detail {
// Formats at text + *length within capacity bytes (terminator included); returns the
// characters appended. Text that does not fit is cut, logged and marks *truncated.
int FixedStringAppendV(
    char* text, int capacity, int* length, bool* truncated, const char* format, va_list args);
} // namespace detail

// A text buffer of N characters with its length, for building paths, keys and names. The text
// always stays below N characters: an append that does not fit is cut at N - 1, logged, and the
// string remembers it (Truncated) so that a composed key can be treated as absent.
template <int N> class FixedString {
    static_assert(N >= 2, "a fixed string needs room for one character and its terminator");

public:
    FixedString() { text_[0] = '\0'; }
    explicit FixedString(const char* text)
    {
        text_[0] = '\0';
        Append(text);
    }

    int AppendFormat(const char* format, ...) __attribute__((format(printf, 2, 3)))
    {
        va_list args;
        va_start(args, format);
        int written = detail::FixedStringAppendV(text_, N, &length_, &truncated_, format, args);
        va_end(args);
        return written;
    }
    // Empties the text, then appends.
    int Assign(const char* format, ...) __attribute__((format(printf, 2, 3)))
    {
        Clear();
        va_list args;
        va_start(args, format);
        int written = detail::FixedStringAppendV(text_, N, &length_, &truncated_, format, args);
        va_end(args);
        return written;
    }
    int Append(const char* text) { return text ? AppendFormat("%s", text) : 0; }
    void Set(const char* text)
    {
        Clear();
        Append(text);
    }
    void Clear()
    {
        text_[0] = '\0';
        length_ = 0;
        truncated_ = false;
    }

    const char* c_str() const { return text_; }
    int Length() const { return length_; }
    bool Empty() const { return length_ == 0; }
    bool Truncated() const { return truncated_; }
    static constexpr int Capacity() { return N; }

private:
    char text_[N];
    int length_ = 0;
    bool truncated_ = false;
};
