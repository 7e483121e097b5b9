/*
 * Wraps one SDL window and remembers what SDL loses in full screen: the wanted client size and the
 * windowed position. Create brings up SDL video if needed and leaves the window hidden until Show.
 * SetFullScreen saves or restores the windowed place, and OnWindowEvent, fed with SDL's window
 * events, asks again for that place if the window ended up elsewhere. The logical size drives
 * LetterboxRect, which MousePointMap uses to describe where the picture lies in the window.
 */
#include "platform/Window.h"

#include "platform/gfx/Presenter.h"
#include "platform/gfx/SdlMemory.h"

#include <algorithm>

namespace plat {

namespace {

// A window manager that does not take the place at all is not asked for ever.
constexpr int kPlaceTries = 3;

// Not owned; the window's destructor clears it, so GameWindow does not return a dead window.
Window* g_gameWindow = nullptr;

bool EnsureVideo(std::string* error)
{
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
        return true;
    }
    gfx::UseHugePagesForSdl();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        if (error) {
            *error = SDL_GetError();
        }
        return false;
    }
    return true;
}

} // namespace

// Reads the first display. Before video is up, or when SDL cannot tell, the default ScreenSize is
// returned.
ScreenSize DesktopSize()
{
    ScreenSize size;
    SDL_DisplayMode mode;
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0 && SDL_GetDesktopDisplayMode(0, &mode) == 0) {
        size.width = mode.w;
        size.height = mode.h;
    }
    return size;
}

Window* GameWindow()
{
    return g_gameWindow;
}
void SetGameWindow(Window* window)
{
    g_gameWindow = window;
}

std::unique_ptr<Window> Window::Create(const WindowDesc& desc, std::string* error)
{
    if (!EnsureVideo(error)) {
        return nullptr;
    }
    std::unique_ptr<Window> window(new Window());
    // The size is kept as asked, even 0; just the values passed to SDL are raised to 1.
    window->clientW_ = desc.clientW;
    window->clientH_ = desc.clientH;
    window->fullScreen_ = desc.fullScreen;
    // A window cannot be empty; a client size of 0 from the settings still gives a window.
    int w = std::max(desc.clientW, 1);
    int h = std::max(desc.clientH, 1);
    uint32_t flags = SDL_WINDOW_HIDDEN;
    window->windowedX_ = desc.x;
    window->windowedY_ = desc.y;
    window->window_ = SDL_CreateWindow(desc.title.c_str(), desc.x, desc.y, w, h, flags);
    if (!window->window_) {
        if (error) {
            *error = SDL_GetError();
        }
        return nullptr;
    }
    if (desc.fullScreen) {
        // windowedX_ and windowedY_ already hold the asked position, so covering the display here
        // does not lose the place to return to.
        window->CoverDisplay();
        SDL_SetWindowFullscreen(window->window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
    }
    return window;
}

Window::~Window()
{
    if (g_gameWindow == this) {
        g_gameWindow = nullptr;
    }
    if (window_) {
        // Done while the SDL window still exists; the handle is invalid after the next call.
        gfx::Presenter::DetachWindow(window_);
        SDL_DestroyWindow(window_);
    }
}

uint32_t Window::Id() const
{
    return SDL_GetWindowID(window_);
}

bool Window::SetFullScreen(bool fullScreen)
{
    if (fullScreen == fullScreen_) {
        return true;
    }
    if (fullScreen) {
        // Has to come before CoverDisplay, which moves the window to the display's corner; that
        // corner would otherwise be saved as the windowed place.
        SDL_GetWindowPosition(window_, &windowedX_, &windowedY_);
        CoverDisplay();
    }
    if (SDL_SetWindowFullscreen(window_, fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        return false;
    }
    fullScreen_ = fullScreen;
    placeTries_ = 0;
    if (!fullScreen) {
        // CoverDisplay changed the real size and position, so both are put back by hand. The size
        // comes from clientW_ and clientH_, which SetClientSize may have changed during full
        // screen.
        SDL_SetWindowSize(window_, std::max(clientW_, 1), std::max(clientH_, 1));
        SDL_SetWindowPosition(window_, windowedX_, windowedY_);
        placeTries_ = kPlaceTries;
    }
    return true;
}

// Active only after a return from full screen. Each matching event that finds the window out of
// place uses up one of the three tries and asks again.
void Window::OnWindowEvent(const SDL_WindowEvent& event)
{
    if (placeTries_ <= 0 || event.windowID != Id() || fullScreen_) {
        return;
    }
    if (event.event != SDL_WINDOWEVENT_MOVED && event.event != SDL_WINDOWEVENT_SIZE_CHANGED
        && event.event != SDL_WINDOWEVENT_EXPOSED) {
        return;
    }
    int x = 0, y = 0;
    SDL_GetWindowPosition(window_, &x, &y);
    if (x == windowedX_ && y == windowedY_) {
        // Once the place is reached the watching ends, so a later move by the user is not undone.
        placeTries_ = 0;
        return;
    }
    --placeTries_;
    SDL_SetWindowPosition(window_, windowedX_, windowedY_);
}

// SDL's full screen asks the window manager for it and takes the display's size as granted.
// Without a window manager nobody grants it: the window keeps its windowed size while the
// picture is scaled for the display, and the part outside the window is lost. Moving and sizing
// the window over the display first makes its real size the one SDL scales for, with or without
// a window manager.
void Window::CoverDisplay()
{
    // SDL gives a negative index on failure; the first display is used then.
    int display = std::max(SDL_GetWindowDisplayIndex(window_), 0);
    SDL_Rect bounds;
    if (SDL_GetDisplayBounds(display, &bounds) != 0 || bounds.w <= 0 || bounds.h <= 0) {
        return;
    }
    SDL_SetWindowPosition(window_, bounds.x, bounds.y);
    SDL_SetWindowSize(window_, bounds.w, bounds.h);
}

void Window::GetPosition(int& x, int& y) const
{
    SDL_GetWindowPosition(window_, &x, &y);
}

void Window::Move(int x, int y)
{
    SDL_SetWindowPosition(window_, x, y);
}

// In full screen this is SDL's real window size. Windowed, it is the size last asked for, which
// may be 0 where the real window has 1.
void Window::GetClientSize(int& w, int& h) const
{
    if (fullScreen_) {
        SDL_GetWindowSize(window_, &w, &h);
        return;
    }
    w = clientW_;
    h = clientH_;
}

// In full screen the size is just stored, and SetFullScreen applies it on the way back.
void Window::SetClientSize(int w, int h)
{
    clientW_ = w;
    clientH_ = h;
    if (!fullScreen_) {
        SDL_SetWindowSize(window_, std::max(w, 1), std::max(h, 1));
    }
}

void Window::Show()
{
    SDL_ShowWindow(window_);
}
void Window::Minimize()
{
    SDL_MinimizeWindow(window_);
}
void Window::Restore()
{
    SDL_RestoreWindow(window_);
}
void Window::Raise()
{
    SDL_RaiseWindow(window_);
}
bool Window::IsMinimized() const
{
    return (SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED) != 0;
}
bool Window::HasKeyboardFocus() const
{
    return SDL_GetKeyboardFocus() == window_;
}
// 0 means unknown: the query failed, or SDL itself reports no rate for the mode.
int Window::RefreshRate() const
{
    const int display = SDL_GetWindowDisplayIndex(window_);
    SDL_DisplayMode mode;
    if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0) {
        return 0;
    }
    return mode.refresh_rate;
}

void Window::SetIcon(const IconImage& icon)
{
    // The surface below reads width * height pixels straight from the vector, so a wrong count
    // would read past its end.
    if (icon.width <= 0 || icon.height <= 0
        || icon.argb.size() != static_cast<size_t>(icon.width) * static_cast<size_t>(icon.height)) {
        return;
    }
    // The surface borrows the pixels, with rows packed at 4 bytes a pixel. SDL_SetWindowIcon makes
    // its own copy, so surface and icon may go afterwards.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(icon.argb.data()),
        icon.width, icon.height, 32, icon.width * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) {
        return;
    }
    SDL_SetWindowIcon(window_, surface);
    SDL_FreeSurface(surface);
}

void Window::SetLogicalSize(int w, int h)
{
    logicalW_ = w;
    logicalH_ = h;
}

// Fits the logical picture into the output, centred, with its proportions kept. For 640x480 in
// 1920x1080, 1920 * 480 is more than 1080 * 640, so the height decides: h = 1080, w = 640 * 1080 /
// 480 = 1440, x = 240, y = 0. The products are 64-bit so that large sizes do not overflow. Without
// a usable logical size the whole output is returned.
SDL_Rect Window::LetterboxRect(int outW, int outH) const
{
    SDL_Rect rect{0, 0, outW, outH};
    if (logicalW_ <= 0 || logicalH_ <= 0 || outW <= 0 || outH <= 0) {
        return rect;
    }
    // The larger picture side decides: compare outW / logicalW with outH / logicalH without floats.
    if (static_cast<long long>(outW) * logicalH_ <= static_cast<long long>(outH) * logicalW_) {
        rect.w = outW;
        rect.h = static_cast<int>(static_cast<long long>(logicalH_) * outW / logicalW_);
    } else {
        rect.h = outH;
        rect.w = static_cast<int>(static_cast<long long>(logicalW_) * outH / logicalH_);
    }
    rect.x = (outW - rect.w) / 2;
    rect.y = (outH - rect.h) / 2;
    return rect;
}

// Built from the window's size at the time of the call, so a map kept across a resize or a
// SetLogicalSize is stale. A 640x480 picture in a 1920x1080 window gives offset 240,0 and shown
// size 1440x1080.
PointMap Window::MousePointMap() const
{
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    SDL_Rect shown = LetterboxRect(w, h);
    PointMap map;
    map.offsetX = shown.x;
    map.offsetY = shown.y;
    map.shownW = shown.w;
    map.shownH = shown.h;
    map.logicalW = logicalW_;
    map.logicalH = logicalH_;
    return map;
}

} // namespace plat
