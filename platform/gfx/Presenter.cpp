#include "platform/gfx/Presenter.h"

#include <SDL.h>
#include <algorithm>
#include <mutex>
#include <vector>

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
    texture_
        = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width, height);
    if (!texture_) {
        SDL_Log("gfx: no streaming texture: %s", SDL_GetError());
    }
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
