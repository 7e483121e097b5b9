#include "platform/gfx/Presenter.h"

#include <SDL.h>
#include <algorithm>
#include <mutex>
#include <vector>

#include <cstdint>

namespace gfx {

namespace {

struct PresenterList {
    std::mutex mutex;
    std::vector<Presenter*> live;
};

PresenterList& Presenters()
{
    static PresenterList* list = new PresenterList(); // never destroyed: presenters may outlive statics
    return *list;
}

} // namespace

void Presenter::DetachWindow(SDL_Window* window)
{
    if (!window) {
        return;
    }
    PresenterList& list = Presenters();
    std::lock_guard<std::mutex> lock(list.mutex);
    for (Presenter* presenter : list.live) {
        if (presenter->window_ == window) {
            presenter->Release();
        }
    }
}

Presenter::Presenter(SDL_Window* window, int width, int height)
    : window_(window)
    , width_(width)
    , height_(height)
{
    if (!window) {
        return;
    }
    {
        PresenterList& list = Presenters();
        std::lock_guard<std::mutex> lock(list.mutex);
        list.live.push_back(this);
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
    PresenterList& list = Presenters();
    std::lock_guard<std::mutex> lock(list.mutex);
    list.live.erase(std::remove(list.live.begin(), list.live.end(), this), list.live.end());
    Release();
}

void Presenter::Release()
{
    if (texture_) {
        SDL_DestroyTexture(texture_);
        texture_ = nullptr;
    }
    if (renderer_ && ownsRenderer_) {
        SDL_DestroyRenderer(renderer_);
    }
    renderer_ = nullptr;
    ownsRenderer_ = false;
    window_ = nullptr;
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
