#pragma once

#include <string>
#include <vector>

namespace testing_support {

// The sprite loader's message boxes, each as "caption: text", captured while a SpriteBoxCapture
// lives (cleared when it starts).
std::vector<std::string>& SpriteBoxes();

class SpriteBoxCapture {
public:
    SpriteBoxCapture();
    ~SpriteBoxCapture();
    SpriteBoxCapture(const SpriteBoxCapture&) = delete;
    SpriteBoxCapture& operator=(const SpriteBoxCapture&) = delete;
};

} // namespace testing_support
