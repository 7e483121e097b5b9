#pragma once

// Shows a back buffer in an SDL window: a streaming texture drawn at the back buffer's
// logical size, so a full-screen window scales the picture with its aspect kept and SDL maps the
// mouse back to game pixels.

#include <cstdint>

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

namespace gfx {

class Presenter {
public:
    Presenter(SDL_Window* window, int width, int height);
    ~Presenter();
    Presenter(const Presenter&) = delete;
    Presenter& operator=(const Presenter&) = delete;

    // False when the window has no usable renderer (the frame is then dropped).
    bool Ok() const { return texture_ != nullptr; }
    bool Show(const uint32_t* pixels, int pitchBytes);

private:
    bool CopyCoversOutput() const;

    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    bool ownsRenderer_ = false;
    int width_ = 0;
    int height_ = 0;
};

} // namespace gfx
