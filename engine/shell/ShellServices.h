#pragma once

// Engine services the shell calls from its loop, window procedure and shutdown. They belong to
// modules built on top of the shell (sound, renderer, window toolkit); each module fills in its
// entries when it starts existing, and a null entry means the module is not part of this build.
struct ShellServices {
    // Sound layer.
    void (*soundUpdate)(bool fromThread) = nullptr;
    void (*soundSetActive)(bool active) = nullptr;
    bool (*soundIsInited)() = nullptr;
    void (*soundDebugOut)() = nullptr;
    // Renderer.
    bool (*graphicsIsInited)() = nullptr;
    void (*graphicsDebugOut)() = nullptr;
    // Window toolkit switches.
    void (*toggleBoundsDisplay)() = nullptr;
    void (*toggleEditMode)() = nullptr;
};

ShellServices& appServices();
