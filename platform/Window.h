#pragma once

#include "platform/InputTranslator.h"

#include <SDL.h>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace plat {

struct WindowDesc {
    std::string title;
    int x = 0; // top-left corner of the client area in screen pixels
    int y = 0;
    int clientW = 0;
    int clientH = 0;
    bool fullScreen = false;
};

// An image for the window icon, 32-bit ARGB pixels row by row.
struct IconImage {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> argb;
};

struct ScreenSize {
    int width = 0;
    int height = 0;
};

// The size of the primary screen (its desktop mode); 0 x 0 before the video system is up.
ScreenSize DesktopSize();

// The game window. Windowed it has a caption and a fixed client size; full screen it is a borderless
// window the size of the desktop in which the game's picture is shown scaled with its aspect kept.
// Positions are always those of the client area's top-left corner, read and written alike.
class Window {
public:
    // Null when the video system or the window cannot be created; error then says why.
    static std::unique_ptr<Window> Create(const WindowDesc& desc, std::string* error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    SDL_Window* Handle() const { return window_; }
    uint32_t Id() const;

    bool IsFullScreen() const { return fullScreen_; }
    // Switches between the captioned window and the borderless desktop-sized one.
    bool SetFullScreen(bool fullScreen);

    void GetPosition(int& x, int& y) const;
    void Move(int x, int y);
    // Called for each of the window's own system events. A window manager that frames the window
    // again only after it has left full screen places it by its frame at first; the windowed
    // place is set once more when the window next moves, as long as it is not there yet.
    void OnWindowEvent(const SDL_WindowEvent& event);
    void GetClientSize(int& w, int& h) const;
    void SetClientSize(int w, int h);

    void Show();
    void Minimize();
    void Restore();
    void Raise();
    bool IsMinimized() const;
    bool HasKeyboardFocus() const;
    // The refresh rate of the display the window is on, in Hz; 0 when it reports none.
    int RefreshRate() const;
    void SetIcon(const IconImage& icon);

    // The size of the picture the game draws, for a presenter that scales it itself: mouse positions
    // are then reported in its pixels and the picture belongs in LetterboxRect. 0 x 0 (the default)
    // leaves positions as they come, which is right under an SDL renderer with a logical size: SDL
    // maps the mouse to it already.
    void SetLogicalSize(int w, int h);
    int LogicalWidth() const { return logicalW_; }
    int LogicalHeight() const { return logicalH_; }
    // Where the picture goes in an output of outW x outH pixels: centred, scaled by the largest
    // factor that fits, aspect kept.
    SDL_Rect LetterboxRect(int outW, int outH) const;
    // The mapping of window positions to picture pixels for the current window size.
    PointMap MousePointMap() const;

private:
    Window() = default;
    void CoverDisplay();

    SDL_Window* window_ = nullptr;
    bool fullScreen_ = false;
    int clientW_ = 0;
    int clientH_ = 0;
    int windowedX_ = 0; // where leaving full screen puts the window back
    int windowedY_ = 0;
    int placeTries_ = 0; // how often more the windowed place is set again when the window moves
    int logicalW_ = 0;
    int logicalH_ = 0;
};

// The game window registered by the shell, for the renderer and the sound layer; null when none.
Window* GameWindow();
void SetGameWindow(Window* window);

} // namespace plat
