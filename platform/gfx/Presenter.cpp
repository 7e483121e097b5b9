#include "platform/gfx/Presenter.h"

#include "platform/FramePacing.h"

#include <SDL.h>
#include <algorithm>
#include <mutex>
#include <vector>

#include <cstdint>
#include <cstring>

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

// Whether OpenGL here runs on the processor (Mesa's llvmpipe or softpipe, as under Xvfb or on a
// machine without a GPU driver). Such a driver's threads take more than a core to upload and draw
// each frame that the window's own framebuffer shows for a plain copy. Asked once, of a context on a
// hidden window of its own: a GL renderer on the game's window would make SDL recreate that window
// with a visual of GL's, whose framebuffer then takes a converting copy.
bool GlDrawsInSoftware()
{
    static const bool answer = [] {
        SDL_Window* probe = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (!probe) {
            return false;
        }
        bool software = false;
        if (SDL_GLContext context = SDL_GL_CreateContext(probe)) {
            using GetString = const unsigned char* (*)(unsigned int);
            constexpr unsigned int kGlRenderer = 0x1F01;
            auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
            const unsigned char* name = getString ? getString(kGlRenderer) : nullptr;
            const char* text = reinterpret_cast<const char*>(name);
            software = text
                && (std::strstr(text, "llvmpipe") || std::strstr(text, "softpipe")
                    || std::strstr(text, "Software Rasterizer"));
            SDL_GL_DeleteContext(context);
        }
        SDL_DestroyWindow(probe);
        return software;
    }();
    return answer;
}

int SoftwareDriverIndex()
{
    for (int i = 0; i < SDL_GetNumRenderDrivers(); ++i) {
        SDL_RendererInfo info;
        if (SDL_GetRenderDriverInfo(i, &info) == 0 && info.name && std::strcmp(info.name, "software") == 0) {
            return i;
        }
    }
    return -1;
}

// The window's renderer: SDL's first choice, unless nobody named a render driver and OpenGL runs on
// the processor; then SDL's software renderer on the window's own framebuffer (not the GL texture SDL
// would otherwise put under it).
SDL_Renderer* CreateRenderer(SDL_Window* window)
{
    const char* named = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    const int software = SoftwareDriverIndex();
    if ((named && *named) || software < 0 || !GlDrawsInSoftware()) {
        return SDL_CreateRenderer(window, -1, 0);
    }
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
    SDL_Renderer* renderer = SDL_CreateRenderer(window, software, 0);
    return renderer ? renderer : SDL_CreateRenderer(window, -1, 0);
}

// Asks the renderer to present in step with the display's vertical sync; true when the driver does.
// Where it cannot, SDL would pretend by sleeping in the present, which runs under the render lock
// that the loading threads take to make their textures: so only a GL renderer whose context took a
// swap interval counts, any other request is taken back, and the main loop waits for the refresh
// itself, outside the lock.
bool TurnOnVsync(SDL_Renderer* renderer)
{
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name
        || std::strncmp(info.name, "opengl", 6) != 0) {
        return false;
    }
    if (SDL_RenderSetVSync(renderer, 1) != 0) {
        return false;
    }
    if (SDL_GL_GetSwapInterval() != 0) {
        return true;
    }
    SDL_RenderSetVSync(renderer, 0);
    return false;
}

} // namespace

bool Presenter::WaitsForVsync(SDL_Window* window)
{
    if (!window) {
        return false;
    }
    PresenterList& list = Presenters();
    std::lock_guard<std::mutex> lock(list.mutex);
    return std::any_of(list.live.begin(), list.live.end(), [window](const Presenter* presenter) {
        return presenter->window_ == window && presenter->texture_ && presenter->vsync_;
    });
}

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
        renderer_ = CreateRenderer(window);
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
    if (plat::RunIsPaced()) {
        vsync_ = TurnOnVsync(renderer_);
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
    vsync_ = false;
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
