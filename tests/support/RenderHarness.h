#pragma once

#include "engine/render/Renderer.h"
#include "platform/gfx/RecordingDevice.h"

#include <memory>
#include <string>
#include <vector>

namespace testing_support {

// A headless renderer over the software device with every call recorded. Message boxes and fatal
// exits are captured instead of shown or taken. One per test.
class RenderHarness {
public:
    // Installs the hooks; with init, calls grInit (1024 x 768 x 32, windowed).
    explicit RenderHarness(bool init = true);
    ~RenderHarness();
    RenderHarness(const RenderHarness&) = delete;
    RenderHarness& operator=(const RenderHarness&) = delete;

    std::shared_ptr<gfx::CallLog> log;

    // Message boxes shown ("caption: text") and the exit codes asked for, in order.
    static std::vector<std::string>& Messages();
    static std::vector<int>& ExitCodes();
    static bool& HasFocus();
    static bool& Headless();

    // The back buffer.
    uint32_t Pixel(int x, int y) const;
    bool SavePng(const std::string& path) const;
    // A managed A8R8G8B8 texture; fill gives the pixel at (x, y).
    static gfx::Ref<gfx::Texture> MakeTexture(
        int w, int h, uint32_t (*fill)(int x, int y), gfx::Format format = gfx::Format::A8R8G8B8);
    static gfx::Ref<gfx::Texture> MakeSolidTexture(int w, int h, uint32_t argb);
};

// Writes one textured quad the way the blitters do: corners at x - 0.5, strip order top-left,
// bottom-left, top-right, bottom-right, texture coordinates in texture units.
void DrawTexturedQuad(RenderMode mode, float x, float y, float w, float h, gfx::Texture* texture, float u0,
    float v0, float u1, float v1, uint32_t color = 0xFFFFFFFF, uint32_t specular = 0);

} // namespace testing_support
