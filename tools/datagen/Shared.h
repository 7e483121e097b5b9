#pragma once

#include "tools/datagen/SpriteGen.h"

#include <functional>
#include <string>
#include <utility>

namespace datagen {

inline constexpr float kPi = 3.14159265f;

// A strip of frames that the draw function paints one by one.
inline Strip Frames(std::string path, int w, int h, int frames, std::function<void(cCanvas&, int)> draw)
{
    return {std::move(path), w, h, frames, false, std::move(draw)};
}

// A single image.
inline Strip Picture(std::string path, int w, int h, std::function<void(cCanvas&)> draw)
{
    return {std::move(path), w, h, 1, false, [draw](cCanvas& c, int) { draw(c); }};
}

} // namespace datagen
