#pragma once

#include "core/util/Timer.h"
#include "engine/ui/TextStatic.h"

namespace Core {

// Typewriter text: Reset starts typing the loaded text one character per period; a timeout after
// the last character the parent is told (OnCommand) and the update pass ends.
class UITypingText : public UITextStatic {
public:
    UITypingText();

    void Load(const char* file, const char* section) override;
    void Reset() override;
    int Update(int ms) override;
    // Shows the whole text at once, whatever the action and its arguments.
    int Trigger(int action, int option, int argument) override;
    void ShowAll();

    char16_t wholeText[UI_TEXT_SIZE] = {};
    int wholeLength = 0;
    int position = 0; // characters shown
    Timer charTimer;
    Timer timeout;
};

} // namespace Core
