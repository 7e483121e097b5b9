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
    // Releases the texture and renderer of every presenter on the window, which must not outlive
    // it: SDL frees the window's renderer state with the window (and, with the offscreen driver,
    // the libraries behind it), so a later release would call into what is gone. The window's
    // owner calls this before destroying it; those presenters then drop their frames.
    static void DetachWindow(SDL_Window* window);
    // Whether a presenter on the window presents in step with the display's vertical sync, so the
    // present itself keeps the frames to the refresh rate.
    static bool WaitsForVsync(SDL_Window* window);

    Presenter(SDL_Window* window, int width, int height);
    ~Presenter();
    Presenter(const Presenter&) = delete;
    Presenter& operator=(const Presenter&) = delete;

    // False when the window has no usable renderer (the frame is then dropped).
    bool Ok() const { return texture_ != nullptr; }
    bool Show(const uint32_t* pixels, int pitchBytes);

private:
    bool CopyCoversOutput() const;
    void Release();

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    bool ownsRenderer_ = false;
    bool vsync_ = false;
    int width_ = 0;
    int height_ = 0;
};

} // namespace gfx
