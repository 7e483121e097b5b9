#pragma once

#include "engine/util/Point.h"

#include <cstdint>

class UIWnd;

namespace Core {
class cAnimation;
}

// The game's side of the shell: start, frame, input and shutdown, the render step and the
// frame-rate text. Everything the player sees hangs below RootWindow.

// The root of every screen; null before start-up and once deleted.
extern UIWnd* RootWindow;

// The in-game cursor set lives with the in-level interface, built above this layer. The interface
// fills this table when it creates the set and empties it when it destroys it; with no table the
// frame runs and draws without a cursor.
struct AppCursorHooks {
    // Once per 25 ms game step, after the root window's update.
    void (*update)() = nullptr;
    // The mouse position the cursor is drawn at.
    void (*setMouse)(int x, int y) = nullptr;
    IntPoint (*mouse)() = nullptr;
    bool (*hidden)() = nullptr;
    // The animation of the first slot (cursor kind 0); null when none is loaded.
    const Core::cAnimation* (*firstSlot)() = nullptr;
};
void SetAppCursorHooks(const AppCursorHooks& hooks);
const AppCursorHooks& GetAppCursorHooks();
// True while a cursor set exists (its table is filled).
bool AppCursorExists();

// The four shell hooks and what they run.
void OnAppInit();
int OnAppFrame();
void OnAppMessage(uint32_t message, uint32_t wparam, int32_t lparam);
void DispatchAppMessage(uint32_t message, uint32_t wparam, int32_t lparam);
void OnAppDone();
void OnAppRender();
void DrawFps();

// Hands the four hooks to the shell (the program's entry point calls it before appMain).
void RegisterAppHooks();

// The frame hook's body for one frame time in milliseconds (OnAppFrame passes tmGetDelta).
int OnAppFrameWith(float frameMs);

// Real time not yet turned into 25 ms steps; from -25 up to (not including) 0 after a frame.
extern float AppStepAccumulator;
// The frame-rate display: frames since the last computation, its time and the rate shown.
struct FpsCounter {
    int32_t frames = 0;
    int32_t lastTime = 0;
    int32_t shownRate = 0;
};
extern FpsCounter AppFps;
