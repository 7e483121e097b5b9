/*
 * Runs the renderer without a window and lets tests inspect what it drew. The constructor resets
 * the shared static state, installs the shell hooks and a system factory, and only then may start
 * the renderer, which gets its device through them. Drawing goes to a software device whose calls
 * land in log; Pixel and SavePng read the back buffer, and the destructor shuts everything down.
 */
#include "support/RenderHarness.h"

#include "platform/gfx/GfxSystem.h"
#include "platform/gfx/SoftDevice.h"
#include "support/PngWrite.h"

#include <cstring>

namespace testing_support {

namespace {

bool HookHeadless()
{
    return RenderHarness::Headless();
}
bool HookFocus()
{
    return RenderHarness::HasFocus();
}
void HookMessageBox(const char* text, const char* caption)
{
    RenderHarness::Messages().push_back(std::string(caption) + ": " + text);
}
void HookFatalExit(int code)
{
    // Records the code and returns, so unlike a real exit the calling code carries on afterwards.
    RenderHarness::ExitCodes().push_back(code);
}
SDL_Window* HookNoWindow()
{
    return nullptr;
}

} // namespace

std::vector<std::string>& RenderHarness::Messages()
{
    // The hooks are plain functions with no harness pointer, so what they share with the tests
    // lives in function statics. It outlasts each harness, which is why the constructor resets it.
    static std::vector<std::string> m;
    return m;
}
std::vector<int>& RenderHarness::ExitCodes()
{
    static std::vector<int> c;
    return c;
}
bool& RenderHarness::HasFocus()
{
    static bool f = true;
    return f;
}
bool& RenderHarness::Headless()
{
    static bool h = true;
    return h;
}

RenderHarness::RenderHarness(bool init)
    : log(std::make_shared<gfx::CallLog>())
{
    Messages().clear();
    ExitCodes().clear();
    HasFocus() = true;
    Headless() = true;
    gfx::ResetSoftwareFaults();
    GrShellHooks hooks;
    hooks.gameWindow = HookNoWindow;
    hooks.headless = HookHeadless;
    hooks.gameWindowHasFocus = HookFocus;
    hooks.messageBox = HookMessageBox;
    hooks.fatalExit = HookFatalExit;
    grSetShellHooks(hooks);
    // The factory captures its own shared pointer to the log, not the harness, so the log lives as
    // long as either needs it.
    auto sharedLog = log;
    gfx::SetSystemFactory(
        [sharedLog] { return gfx::MakeRecordingSystem(gfx::CreateSoftwareSystem(), sharedLog); });
    // Without init the test calls grInit itself, with the hooks and factory already in place; the
    // destructor calls grDone either way.
    if (init) {
        grInit(1024, 768, 32, 0, nullptr);
    }
}

RenderHarness::~RenderHarness()
{
    grDone();
    gfx::SetSystemFactory(nullptr);
    gfx::ResetSoftwareFaults();
    // Turns the fast paths back on, so a test that switched them off does not affect the next one.
    gfx::SetSoftwareFastPaths(true);
}

uint32_t RenderHarness::Pixel(int x, int y) const
{
    gfx::Device* d = grGetDevice();
    if (!d) {
        // 0 also stands for no device, a failed lock or a point outside the buffer, so it cannot
        // be told from a pixel that is really 0.
        return 0;
    }
    gfx::Ref<gfx::Surface> bb = d->GetBackBuffer();
    gfx::LockedRect lr;
    if (!bb || !bb->LockRect(lr, gfx::LOCK_READONLY)) {
        return 0;
    }
    uint32_t v = 0;
    if (x >= 0 && y >= 0 && x < bb->Width() && y < bb->Height()) {
        // The pitch is in bytes and the pixels are four bytes wide: with a pitch of 4096, (3, 2)
        // is element 2 * 1024 + 3 = 2051.
        v = static_cast<const uint32_t*>(lr.bits)[static_cast<size_t>(y) * (lr.pitch / 4) + x];
    }
    bb->UnlockRect();
    return v;
}

bool RenderHarness::SavePng(const std::string& path) const
{
    gfx::Device* d = grGetDevice();
    if (!d) {
        return false;
    }
    gfx::Ref<gfx::Surface> bb = d->GetBackBuffer();
    gfx::LockedRect lr;
    if (!bb || !bb->LockRect(lr, gfx::LOCK_READONLY)) {
        return false;
    }
    bool ok = WritePngArgb(path, static_cast<const uint32_t*>(lr.bits), bb->Width(), bb->Height(), lr.pitch);
    bb->UnlockRect();
    return ok;
}

gfx::Ref<gfx::Texture> RenderHarness::MakeTexture(
    int w, int h, uint32_t (*fill)(int, int), gfx::Format format)
{
    gfx::Device* d = grGetDevice();
    if (!d) {
        return nullptr;
    }
    gfx::Ref<gfx::Texture> t = d->CreateTexture(w, h, 1, 0, format, gfx::Pool::Managed);
    gfx::LockedRect lr;
    if (!t || !t->LockRect(lr, 0)) {
        return nullptr;
    }
    for (int y = 0; y < h; ++y) {
        // Rows are stepped by the pitch, which can exceed w * 4. Each pixel is written as 32 bits,
        // so format must be a 32-bit one.
        uint32_t* row
            = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(lr.bits) + static_cast<size_t>(y) * lr.pitch);
        for (int x = 0; x < w; ++x) {
            row[x] = fill(x, y);
        }
    }
    t->UnlockRect();
    return t;
}

gfx::Ref<gfx::Texture> RenderHarness::MakeSolidTexture(int w, int h, uint32_t argb)
{
    // fill is a plain function pointer, so the lambda cannot capture argb and reads it from a
    // static. MakeTexture has finished filling when it returns, so the next call may overwrite the
    // colour.
    static uint32_t color;
    color = argb;
    return MakeTexture(w, h, [](int, int) { return color; });
}

void DrawTexturedQuad(RenderMode mode, float x, float y, float w, float h, gfx::Texture* texture, float u0,
    float v0, float u1, float v1, uint32_t color, uint32_t specular)
{
    grSetRenderMode(mode, GR_RING_SINGLE);
    auto* v = static_cast<GrVertex*>(grLockVertices(GR_RING_SINGLE, 4, texture, nullptr));
    if (!v) {
        return;
    }
    // Shifts by half a pixel, so x = 10 and w = 4 give edges at 9.5 and 13.5, around the centres
    // of pixels 10 to 13.
    const float xs[4] = {x - 0.5f, x - 0.5f, x + w - 0.5f, x + w - 0.5f};
    const float ys[4] = {y - 0.5f, y + h - 0.5f, y - 0.5f, y + h - 0.5f};
    const float us[4] = {u0, u0, u1, u1};
    const float vs[4] = {v0, v1, v0, v1};
    for (int i = 0; i < 4; ++i) {
        v[i] = GrVertex{xs[i], ys[i], 0.5f, 0.5f, color, specular, us[i], vs[i]};
    }
    // The 2 counts triangles: a strip makes two from the four vertices.
    grDrawVertices(GR_RING_SINGLE, 2, gfx::PrimitiveType::TriangleStrip);
}

} // namespace testing_support
