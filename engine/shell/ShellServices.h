#pragma once

// Engine services the shell calls from its loop, window procedure and shutdown that belong to
// modules not yet part of the engine (sound, window toolkit); each module fills in its entries when
// it starts existing, and a null entry means the module is not part of this build.
struct ShellServices {
    // Sound layer.
    void (*soundUpdate)(bool fromThread) = nullptr;
    void (*soundSetActive)(bool active) = nullptr;
    bool (*soundIsInited)() = nullptr;
    void (*soundDebugOut)() = nullptr;
    // Window toolkit switches.
    void (*toggleBoundsDisplay)() = nullptr;
    void (*toggleEditMode)() = nullptr;
};

ShellServices& appServices();
