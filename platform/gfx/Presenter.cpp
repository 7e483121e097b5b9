#include "platform/gfx/Presenter.h"

#include <SDL.h>

#include <cstdint>

namespace gfx {

Presenter::Presenter(SDL_Window* window, int width, int height)
    : width_(width)
    , height_(height)
{
    if (!window) {
        return;
    }
    renderer_ = SDL_GetRenderer(window);
    if (!renderer_) {
        renderer_ = SDL_CreateRenderer(window, -1, 0);
        ownsRenderer_ = renderer_ != nullptr;
    }
    if (!renderer_) {
        SDL_Log("gfx: no renderer for the window: %s", SDL_GetError());
        return;
    }
    SDL_RenderSetLogicalSize(renderer_, width, height);
    // The back buffer's alpha byte means nothing on screen: as RGB888 the copy to a window surface of
    // that format is a plain copy, and with no blending it never reads what the window held.
    texture_
        = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, width, height);
    if (!texture_) {
        SDL_Log("gfx: no streaming texture: %s", SDL_GetError());
        return;
    }
    SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
}

Presenter::~Presenter()
{
    if (texture_) {
        SDL_DestroyTexture(texture_);
    }
    if (renderer_ && ownsRenderer_) {
        SDL_DestroyRenderer(renderer_);
    }
}

bool Presenter::Show(const uint32_t* pixels, int pitchBytes)
{
    if (!texture_) {
        return false;
    }
    // Straight from the back buffer: a lock would add a copy through the renderer's own buffer.
    if (SDL_UpdateTexture(texture_, nullptr, pixels, pitchBytes) != 0) {
        return false;
    }
    if (!CopyCoversOutput()) {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
    }
    SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    SDL_RenderPresent(renderer_);
    return true;
}

bool Presenter::CopyCoversOutput() const
{
    // The logical size keeps the picture's aspect: only an output of another aspect shows bars
    // beside it, which the clear paints black.
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0) {
        return false;
    }
    return static_cast<int64_t>(w) * height_ == static_cast<int64_t>(h) * width_;
}

} // namespace gfx
