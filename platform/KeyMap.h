#pragma once

#include <SDL.h>
#include <cstdint>

namespace plat {

// What a physical key reports in a key message: the virtual-key code, the keyboard scan code and
// whether it is one of the extended keys (right Ctrl and Alt, the arrow block, keypad Enter...).
struct KeyCode {
    uint32_t vk = 0;
    uint32_t scan = 0;
    bool extended = false;
};

// Letters follow the keyboard layout (the key's symbol), everything else the key's position.
// A key the game has no code for gives vk 0.
KeyCode MapKey(SDL_Scancode scancode, SDL_Keycode symbol);

} // namespace plat
