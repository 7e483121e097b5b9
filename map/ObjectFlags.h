#pragma once

#include <cstdint>

namespace Map {

// The flag word of every map object.
enum ObjectFlags : uint32_t {
    Removed = 1u << 0, // leaves the map at the next map update
    Hidden = 1u << 1, // not drawn; sorted after every visible object
    Obstacle = 1u << 2, // the obstacle rectangle blocks the path grid
    FogArea = 1u << 3, // the fog area has not been revealed yet
    Operable = 1u << 4, // takes orders
    Focused = 1u << 5, // the mouse is over the object and it took the focus
    Highlighted = 1u << 6, // the highlight blink runs
    Selectable = 1u << 7, // found by hit tests that ask for selectable objects
    DeleteOnRemove = 1u << 9, // the map destroys the object and frees its memory
    DestroyOnRemove = 1u << 10, // the map destroys it; the memory belongs to the level's arena
};

} // namespace Map
