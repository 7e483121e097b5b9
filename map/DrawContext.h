#pragma once

#include <cstdint>

namespace Map {

class cMap;

// What every object's Draw and DrawDebug receive from the map that draws it.
struct DrawContext {
    const cMap* map = nullptr; // must be set: a context without it draws nothing
    int32_t offsetX = 0;
    int32_t offsetY = 0;
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    int32_t alpha = 255;
};

} // namespace Map
