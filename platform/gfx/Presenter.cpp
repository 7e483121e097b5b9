#include "platform/gfx/Presenter.h"

#include <SDL.h>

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
    texture_
        = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width, height);
    if (!texture_) {
        SDL_Log("gfx: no streaming texture: %s", SDL_GetError());
    }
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
    void* dst = nullptr;
    int dstPitch = 0;
    if (SDL_LockTexture(texture_, nullptr, &dst, &dstPitch) == 0) {
        const uint8_t* src = reinterpret_cast<const uint8_t*>(pixels);
        uint8_t* out = static_cast<uint8_t*>(dst);
        for (int y = 0; y < height_; ++y) {
            SDL_memcpy(out + static_cast<std::ptrdiff_t>(y) * dstPitch,
                src + static_cast<std::ptrdiff_t>(y) * pitchBytes, static_cast<size_t>(width_) * 4);
        }
        SDL_UnlockTexture(texture_);
    } else if (SDL_UpdateTexture(texture_, nullptr, pixels, pitchBytes) != 0) {
        return false;
    }
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    SDL_RenderPresent(renderer_);
    return true;
}

} // namespace gfx
