#pragma once

#include "engine/util/Point.h"

#include <cstdint>

class UIWnd;

namespace Core {
class cAnimation;
}

// The game's side of the shell: start, frame, input and shutdown, the render step and the
// frame-rate text. Everything the player sees hangs below RootWindow.

// The root of every screen is RootWindow (core/ui/ScreenHooks.h).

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
