#pragma once

#include "engine/ui/TextStatic.h"

namespace Core {

// Word-wrapped text in a colour of its own ("r", "g", "b"; opaque), painted in that colour or, with
// "isMul", multiplying the glyphs by it. No state sprite.
class UIColorText : public UITextStatic {
public:
    UIColorText() = default;

    void Load(const char* file, const char* section) override;
    int Draw() override;

    // The mode the glyphs are drawn with for the current colour.
    RenderMode TextMode() const;

    uint8_t multiply = 0;
};

} // namespace Core
