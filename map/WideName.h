#pragma once

#include <cstdint>

namespace Map {

// A translated display name: UTF-16, at most 100 units kept; a longer text is cut to fit.
class WideName100 {
public:
    static constexpr int kUnits = 100;

    WideName100() { text_[0] = 0; }

    void Set(const char16_t* text)
    {
        length_ = 0;
        if (text) {
            while (length_ < kUnits && text[length_] != 0) {
                text_[length_] = text[length_];
                ++length_;
            }
        }
        text_[length_] = 0;
    }
    const char16_t* c_str() const { return text_; }
    int Length() const { return length_; }
    bool Empty() const { return length_ == 0; }

private:
    char16_t text_[kUnits + 1];
    int32_t length_ = 0;
};

} // namespace Map
