#pragma once

// The software drawing system: a rasterizer with the conventions of the fixed-function pipeline it
// stands in for (pixel centres at integer coordinates, texel centres at (i + 0.5) / size, top-left
// fill rule, last pixel of lines drawn), presenting to an SDL window when it has one.

#include "platform/gfx/GfxDevice.h"

#include <vector>

namespace gfx {

// Failures the software system can be told to produce, for tests of the renderer's fallbacks.
struct SoftFaults {
    bool driverMissing = false; // LoadDriver fails
    bool systemMissing = false; // CreateSystem gives nothing
    int createDeviceFailures = 0; // the next n CreateDevice calls fail
    uint32_t removedTextureCaps = 0; // capability bits the adapter does not report
    uint32_t removedTextureOpCaps = 0;
    int resetFailures = 0; // the next n Reset calls fail
    bool displayModeFails = false;
    std::vector<Format> unsupportedFormats; // CheckDeviceFormat answers no for these too
};

SoftFaults& SoftwareFaults();
// Clears every fault.
void ResetSoftwareFaults();

// Makes every software device report itself lost until it is reset.
void LoseSoftwareDevices();

// Creates a software system directly (CreateSystem uses it unless a factory is installed).
Ref<System> CreateSoftwareSystem();

// Turns the rasterizer's fast paths on or off for all software devices (for comparing their results
// with the general path). On by default.
void SetSoftwareFastPaths(bool enabled);

// The number of software devices alive (tests check that the renderer releases its device).
int SoftwareDeviceCount();

} // namespace gfx
