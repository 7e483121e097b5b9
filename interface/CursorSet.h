#pragma once

#include "core/anim/Animation.h"

#include <cstdint>

namespace Interface {

// The in-game mouse cursor: one animation per cursor kind, all made from the catalogue's
// "Cursor_Normal". The input hook writes the mouse position, the game screen the current kind (the
// hovered object's cursor id), and the modal windows save and restore it.
class cCursorSet {
public:
    static constexpr int kKinds = 5;
    // Drawn this far left of the mouse point.
    static constexpr int kHotspotX = 7;

    cCursorSet();
    cCursorSet(const cCursorSet&) = delete;
    cCursorSet& operator=(const cCursorSet&) = delete;

    // One 25 ms game step of the current kind's animation.
    void Update();
    // The kind 0 animation at (mouse x - 7, mouse y); nothing while hidden.
    void Draw() const;

    // The animation of a kind; kinds outside 0..4 share one empty default animation.
    Core::cAnimation& Slot(int kind);

    // The modal windows: save puts the current kind aside and shows the default one.
    void Save();
    void Restore();

    Core::cAnimation slots[kKinds];
    int32_t currentKind = 0;
    int32_t savedKind = 0;
    int32_t mouseX = 0;
    int32_t mouseY = 0;
    uint8_t hidden = 0;
};

} // namespace Interface
