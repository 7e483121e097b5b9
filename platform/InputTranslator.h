#pragma once

#include "platform/Messages.h"

#include <SDL.h>
#include <vector>

namespace plat {

// How window coordinates map onto the game's picture: the picture of logicalW x logicalH pixels is
// shown in the rectangle (offsetX, offsetY, shownW, shownH) of the window.
struct PointMap {
    int offsetX = 0;
    int offsetY = 0;
    int shownW = 0;
    int shownH = 0;
    int logicalW = 0;
    int logicalH = 0;

    // Window position to game pixels; the identity while any size is 0.
    void Apply(int& x, int& y) const;
};

// Turns SDL events into the window messages the shell's window procedure expects, in the order a
// Windows message queue holds them: a key down and then its character, a mouse move after its hit
// test, text decoded into UTF-16 units. Keeps the key and button state that the messages carry.
class InputTranslator {
public:
    InputTranslator();

    void SetPointMap(const PointMap& map) { pointMap_ = map; }
    const PointMap& GetPointMap() const { return pointMap_; }

    // Appends the messages for one event (none for events the game does not see).
    void Translate(const SDL_Event& event, std::vector<Message>& out);

    // Forgets held keys and buttons (the window lost the keyboard or was re-created).
    void Reset();

private:
    void TranslateKey(const SDL_KeyboardEvent& key, bool down, std::vector<Message>& out);
    void TranslateText(const char* utf8, std::vector<Message>& out);
    void TranslateWindowEvent(const SDL_WindowEvent& window, std::vector<Message>& out);
    uint32_t MouseKeyFlags() const;
    bool AltHeld() const;
    bool ShiftHeld() const;
    bool CtrlHeld() const;

    bool scanDown_[SDL_NUM_SCANCODES];
    uint32_t buttons_ = 0; // MK_ flags of the mouse buttons held
    int32_t lastKeyParam_ = 0;
    int32_t lastPoint_ = 0;
    bool closeSent_ = false;
    PointMap pointMap_;
};

} // namespace plat
