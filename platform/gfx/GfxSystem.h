#pragma once

// Where the renderer gets its drawing system from. The software rasterizer is the default; tests
// install a factory of their own (a recording decorator, a system with failures) before grInit.

#include "platform/gfx/GfxDevice.h"

#include <functional>

namespace gfx {

// Stands in for loading the driver library: false when no drawing system can be loaded at all.
bool LoadDriver();
void UnloadDriver();

// Creates the system object; null when the driver gives none.
Ref<System> CreateSystem();

using SystemFactory = std::function<Ref<System>()>;
// Installs a factory for CreateSystem; an empty function restores the software system.
void SetSystemFactory(SystemFactory factory);

} // namespace gfx
