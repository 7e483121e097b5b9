/*
 * Owns the graphics device, mirrors its state to skip repeated calls, and draws through two
 * ring-shaped vertex buffers. grInit builds the device and grBeginFrame opens a scene with known
 * default states. A draw then calls grSetRenderMode, grLockVertices and grDrawVertices in that
 * order, and grFlip closes the scene, presents it and puts the counters aside. All of this shares
 * the one Renderer object g_gr, while windows, messages and exits go through the replaceable hooks
 * in g_shell. A lost device is found and reset when the next scene begins.
 */
#include "engine/render/Renderer.h"

#include "engine/debug/ErrorLog.h"
#include "engine/render/DebugFont.h"
#include "engine/render/SpriteRegistry.h"
#include "platform/gfx/GfxSystem.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Filled by ChooseTextureFormats during grInit, once the back buffer format is settled. One stays
// at its defaults when the device supports none of its candidates.
TextureFormat fmtColor;
TextureFormat fmtAlpha;
TextureFormat fmtMask;

namespace {

using gfx::Format;
using gfx::RenderState;
using gfx::StageState;

// A cache entry of these bytes was never set and differs from every value the renderer sets.
constexpr uint32_t kNotSet = 0xEFEFEFEFu;
// A marker to compare with, never to follow. Null cannot serve, because null is a real setting: no
// texture bound.
gfx::Texture* const kTextureNotSet
    = reinterpret_cast<gfx::Texture*>(static_cast<uintptr_t>(0xEFEFEFEFEFEFEFEFull));

// One dynamic vertex buffer used from front to back. position is the next free vertex, counted in
// vertices and not bytes; pending is the number locked and not yet drawn, 0 when there is no lock.
struct VertexRing {
    int vertexSize = 0;
    uint32_t vertexFormat = 0;
    int position = 0;
    int pending = 0;
    void* lockPointer = nullptr;
    gfx::Ref<gfx::VertexBuffer> buffer;
};

// What the device was last told. An entry either matches the device or is marked not set; changing
// device state around SetRS, SetTSS, SetTex and SetVertexFormat would break that and make later
// calls be skipped wrongly.
struct StateCache {
    uint32_t mode = kNotSet;
    uint32_t renderStates[gfx::kRenderStateCount];
    uint32_t stageStates[gfx::kStageCount][gfx::kStageStateCount];
    gfx::Texture* textures[gfx::kStageCount] = {kTextureNotSet, kTextureNotSet};
    uint32_t vertexFormat = kNotSet;

    // Makes the next setting of each entry reach the device whatever its value. The mode is
    // included, or grSetRenderMode would take the old one as still in force.
    void MarkNotSet()
    {
        mode = kNotSet;
        std::fill(std::begin(renderStates), std::end(renderStates), kNotSet);
        for (auto& stage : stageStates) {
            std::fill(std::begin(stage), std::end(stage), kNotSet);
        }
        textures[0] = textures[1] = kTextureNotSet;
        vertexFormat = kNotSet;
    }
};

// The state of the whole renderer. sceneState is -1 until the first scene opens, then 1 while one
// is open and 0 between scenes. fullScreen starts at -1 so that the first grInit sees a change in
// either mode.
struct Renderer {
    bool driverLoaded = false;
    gfx::Ref<gfx::System> system;
    gfx::Ref<gfx::Device> device;
    gfx::PresentParams params;
    SDL_Window* window = nullptr; // device window; null for a headless device
    bool haveWindow = false; // a device window, or headless running
    int fullScreen = -1;
    int depth = 0;
    int sceneState = -1;
    bool keepResources = false;
    gfx::DeviceCaps caps;
    gfx::Viewport clip;
    void* renderTargetEntry = nullptr;
    gfx::Ref<gfx::Surface> renderTarget;
    GrFrameCounters counters;
    GrFrameCounters lastCounters;
    VertexRing rings[2];
    StateCache cache;
};

// Never destroyed: a game that leaves without grDone (a fatal exit) must not release the device
// during static destruction, when the device list and the resource owners of other files may be
// gone already.
Renderer& g_gr = *new Renderer();

// --- default shell hooks over SDL ---

SDL_Window* DefaultGameWindow()
{
    return nullptr;
}

bool DefaultHeadless()
{
    // These two SDL video drivers show nothing on a screen, so a run with them counts as having no
    // window.
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    return driver && (std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0);
}

bool DefaultHasFocus()
{
    // A headless run counts as focused; otherwise grInit would quietly return 2 on an unsuitable
    // device instead of reporting it.
    SDL_Window* w = SDL_GetKeyboardFocus();
    return w != nullptr || DefaultHeadless();
}

void DefaultMessageBox(const char* text, const char* caption)
{
    // The headless test comes first, so no box is tried where nobody could close it. If the box
    // fails, the text still reaches stderr and the log.
    if (DefaultHeadless() || SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption, text, nullptr) != 0) {
        std::fprintf(stderr, "%s: %s\n", caption, text);
        dbgPrintf("%s: %s\n", caption, text);
    }
}

void DefaultFatalExit(int code)
{
    std::exit(code);
}

// Does nothing, but keeps the hook filled so that grInit can call it without a test.
void DefaultSetFullScreenSetting(int) { }

void DefaultSetWindowFullScreen(SDL_Window* window, bool fullScreen)
{
    if (window) {
        // The desktop variant keeps the desktop's display mode; 0 returns to a normal window.
        SDL_SetWindowFullscreen(window, fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    }
}

void DefaultFitWindow(SDL_Window* window, int width, int height, bool fullScreen)
{
    if (!window || fullScreen) {
        return;
    }
    SDL_SetWindowSize(window, width, height);
    SDL_SetWindowPosition(window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    SDL_SetWindowAlwaysOnTop(window, SDL_FALSE);
}

void DefaultClientSize(SDL_Window* window, int* width, int* height)
{
    *width = *height = 0;
    if (window) {
        SDL_GetWindowSize(window, width, height);
    }
}

// Each entry starts with a default and grSetShellHooks ignores null ones, so the hooks are called
// without null checks.
GrShellHooks g_shell{DefaultGameWindow, DefaultHeadless, DefaultHasFocus, DefaultMessageBox, DefaultFatalExit,
    DefaultSetFullScreenSetting, DefaultSetWindowFullScreen, DefaultFitWindow, DefaultClientSize};

// --- the state cache ---

void SetRS(RenderState s, uint32_t value)
{
    // Without a device the slot stays as it was, so the cache does not claim a value that was
    // never sent. The counter therefore shows real device calls, not requests.
    uint32_t& slot = g_gr.cache.renderStates[static_cast<int>(s)];
    if (slot == value || !g_gr.device) {
        return;
    }
    slot = value;
    g_gr.device->SetRenderState(s, value);
    ++g_gr.counters.setRenderState;
}

void SetTSS(int stage, StageState s, uint32_t value)
{
    uint32_t& slot = g_gr.cache.stageStates[stage][static_cast<int>(s)];
    if (slot == value || !g_gr.device) {
        return;
    }
    slot = value;
    g_gr.device->SetTextureStageState(stage, s, value);
    ++g_gr.counters.setTextureStageState;
}

void SetTex(int stage, gfx::Texture* texture)
{
    // Textures are compared by address; the cache holds no reference to them.
    gfx::Texture*& slot = g_gr.cache.textures[stage];
    if (slot == texture || !g_gr.device) {
        return;
    }
    slot = texture;
    g_gr.device->SetTexture(stage, texture);
    ++g_gr.counters.setTexture;
}

bool TextureBound(int stage)
{
    // A slot marked not set counts as unbound, as does null.
    gfx::Texture* t = g_gr.cache.textures[stage];
    return t != nullptr && t != kTextureNotSet;
}

void SetVertexFormat(uint32_t fvf)
{
    if (g_gr.cache.vertexFormat == fvf || !g_gr.device) {
        return;
    }
    g_gr.cache.vertexFormat = fvf;
    // The fixed vertex layout code goes in through the vertex shader call; there is no shader
    // program.
    g_gr.device->SetVertexShader(fvf);
    ++g_gr.counters.setVertexShader;
}

void SetDefaultStates()
{
    // Runs right after MarkNotSet, so each of these values reaches the device. A state set here
    // can be relied on at the start of a scene; grSetRenderMode later changes the operations, the
    // alpha switches and the blend factors.
    SetTex(0, nullptr);
    SetTSS(0, StageState::AddressU, gfx::ADDRESS_CLAMP);
    SetTSS(0, StageState::AddressV, gfx::ADDRESS_CLAMP);
    SetTSS(0, StageState::ColorOp, gfx::TOP_MODULATE);
    SetTSS(0, StageState::ColorArg1, gfx::TA_TEXTURE);
    SetTSS(0, StageState::ColorArg2, gfx::TA_DIFFUSE);
    SetTSS(0, StageState::AlphaOp, gfx::TOP_MODULATE);
    SetTSS(0, StageState::AlphaArg1, gfx::TA_TEXTURE);
    SetTSS(0, StageState::AlphaArg2, gfx::TA_DIFFUSE);
    SetTSS(0, StageState::MinFilter, gfx::FILTER_LINEAR);
    SetTSS(0, StageState::MagFilter, gfx::FILTER_LINEAR);
    SetTSS(0, StageState::MipFilter, gfx::FILTER_NONE);
    SetTSS(0, StageState::TexCoordIndex, 0);

    // The second stage is off until a mode turns it on. Its coordinate index of 1 makes it read
    // the second texture coordinate pair.
    SetTex(1, nullptr);
    SetTSS(1, StageState::AddressU, gfx::ADDRESS_WRAP);
    SetTSS(1, StageState::AddressV, gfx::ADDRESS_WRAP);
    SetTSS(1, StageState::ColorOp, gfx::TOP_DISABLE);
    SetTSS(1, StageState::ColorArg1, gfx::TA_TEXTURE);
    SetTSS(1, StageState::ColorArg2, gfx::TA_CURRENT);
    SetTSS(1, StageState::AlphaOp, gfx::TOP_DISABLE);
    SetTSS(1, StageState::MinFilter, gfx::FILTER_LINEAR);
    SetTSS(1, StageState::MagFilter, gfx::FILTER_LINEAR);
    SetTSS(1, StageState::MipFilter, gfx::FILTER_NONE);
    SetTSS(1, StageState::TexCoordIndex, 1);

    // With the depth test off, later draws cover earlier ones.
    SetRS(RenderState::ZEnable, 0);
    SetRS(RenderState::ShadeMode, gfx::SHADE_GOURAUD);
    SetRS(RenderState::ZWriteEnable, 1);
    SetRS(RenderState::AlphaTestEnable, 0);
    SetRS(RenderState::LastPixel, 1);
    SetRS(RenderState::SrcBlend, gfx::BLEND_SRCALPHA);
    SetRS(RenderState::DestBlend, gfx::BLEND_INVSRCALPHA);
    SetRS(RenderState::CullMode, gfx::CULL_NONE);
    SetRS(RenderState::ZFunc, gfx::CMP_LESSEQUAL);
    // Takes effect once a mode turns the alpha test on: a pixel passes when its alpha is greater
    // than 1, so 0 and 1 are dropped and 2 is drawn.
    SetRS(RenderState::AlphaRef, 1);
    SetRS(RenderState::AlphaFunc, gfx::CMP_GREATER);
    SetRS(RenderState::DitherEnable, 1);
    SetRS(RenderState::AlphaBlendEnable, 0);
    SetRS(RenderState::SpecularEnable, 1);
    SetRS(RenderState::ZBias, 0);
    SetRS(RenderState::TextureFactor, 0xFFFFFFFFu);
    SetRS(RenderState::Clipping, 1);
    SetRS(RenderState::Lighting, 0);
    SetRS(RenderState::Ambient, 0xFFFFFFFFu);
    SetRS(RenderState::ColorVertex, 0);
    SetRS(RenderState::LocalViewer, 0);
    SetRS(RenderState::DiffuseMaterialSource, gfx::MCS_COLOR1);
    SetRS(RenderState::SpecularMaterialSource, gfx::MCS_COLOR2);
    SetRS(RenderState::AmbientMaterialSource, gfx::MCS_MATERIAL);
    SetRS(RenderState::EmissiveMaterialSource, gfx::MCS_MATERIAL);
    SetRS(RenderState::VertexBlend, 0);
    SetRS(RenderState::ClipPlaneEnable, 0);
    SetRS(RenderState::SoftwareVertexProcessing, 0);
    SetRS(RenderState::FogEnable, 0);
    SetRS(RenderState::RangeFogEnable, 0);
    SetRS(RenderState::FogDensity, 0);
    SetRS(RenderState::FogStart, 0);
    SetRS(RenderState::FogEnd, 0);
    SetRS(RenderState::FogTableMode, gfx::FOG_NONE);
    SetRS(RenderState::FogVertexMode, gfx::FOG_NONE);
}

// --- set-up helpers ---

void Fatal(const char* text)
{
    // The default exit hook ends the process, but a replacement may return, so callers still
    // return an error code after this.
    g_shell.messageBox(text, "Error");
    g_shell.fatalExit(1);
}

bool IsGameWindow(SDL_Window* w)
{
    // A window that the caller brought along, or no window at all, gives false; the renderer then
    // leaves its size and mode alone.
    return w != nullptr && w == g_shell.gameWindow();
}

void FillFormat(TextureFormat& f, Format format)
{
    f = TextureFormat{};
    f.format = static_cast<int>(format);
    // Arguments are the bit widths of red, green, blue and alpha, then their shifts in the same
    // order, then bytes per pixel. R5G6B5 has red in 5 bits from bit 11, green in 6 from bit 5,
    // blue in 5 from bit 0, and takes 2 bytes.
    auto set = [&](int r, int g, int b, int a, int rs, int gs, int bs, int as, int bpp) {
        f.redBits = static_cast<uint8_t>(r);
        f.greenBits = static_cast<uint8_t>(g);
        f.blueBits = static_cast<uint8_t>(b);
        f.alphaBits = static_cast<uint8_t>(a);
        f.redShift = static_cast<uint8_t>(rs);
        f.greenShift = static_cast<uint8_t>(gs);
        f.blueShift = static_cast<uint8_t>(bs);
        f.alphaShift = static_cast<uint8_t>(as);
        f.bytesPerPixel = bpp;
    };
    switch (format) {
    case Format::A8R8G8B8:
        set(8, 8, 8, 8, 16, 8, 0, 24, 4);
        break;
    case Format::X8R8G8B8:
        set(8, 8, 8, 0, 16, 8, 0, 0, 4);
        break;
    case Format::R8G8B8:
        set(8, 8, 8, 0, 16, 8, 0, 0, 3);
        break;
    case Format::A4R4G4B4:
        set(4, 4, 4, 4, 8, 4, 0, 12, 2);
        break;
    case Format::A1R5G5B5:
        set(5, 5, 5, 1, 10, 5, 0, 15, 2);
        break;
    case Format::X1R5G5B5:
        set(5, 5, 5, 0, 10, 5, 0, 0, 2);
        break;
    case Format::R5G6B5:
        set(5, 6, 5, 0, 11, 5, 0, 0, 2);
        break;
    default:
        break;
    }
}

bool CheckTextureFormat(Format format)
{
    // Support depends on the back buffer format, so the answer holds only after device creation
    // has settled it; the fallbacks may change it.
    return g_gr.system->CheckDeviceFormat(
        0, gfx::DeviceType::Hardware, g_gr.params.backBufferFormat, 0, format);
}

void ChooseTextureFormats()
{
    // Later checks overwrite earlier ones, so the last supported candidate wins. With all three
    // supported here, fmtColor ends as R8G8B8 while fmtAlpha and fmtMask stay A8R8G8B8.
    fmtColor = fmtAlpha = fmtMask = TextureFormat{};
    Format bb = g_gr.params.backBufferFormat;
    if (bb == Format::X8R8G8B8 || bb == Format::R8G8B8) {
        if (CheckTextureFormat(Format::A8R8G8B8)) {
            FillFormat(fmtColor, Format::A8R8G8B8);
            fmtAlpha = fmtMask = fmtColor;
        }
        if (CheckTextureFormat(Format::X8R8G8B8)) {
            FillFormat(fmtColor, Format::X8R8G8B8);
        }
        if (CheckTextureFormat(Format::R8G8B8)) {
            FillFormat(fmtColor, Format::R8G8B8);
        }
    } else {
        // With all four supported, fmtAlpha ends as A4R4G4B4, fmtMask as A1R5G5B5 with its single
        // alpha bit, and fmtColor as R5G6B5.
        if (CheckTextureFormat(Format::A4R4G4B4)) {
            FillFormat(fmtColor, Format::A4R4G4B4);
            fmtAlpha = fmtMask = fmtColor;
        }
        if (CheckTextureFormat(Format::A1R5G5B5)) {
            FillFormat(fmtMask, Format::A1R5G5B5);
        }
        if (CheckTextureFormat(Format::X1R5G5B5)) {
            FillFormat(fmtColor, Format::X1R5G5B5);
        }
        if (CheckTextureFormat(Format::R5G6B5)) {
            FillFormat(fmtColor, Format::R5G6B5);
        }
    }
}

// Hardware, mixed, then software vertex processing; the first that works.
gfx::Ref<gfx::Device> TryCreateDevice()
{
    static const uint32_t kinds[3] = {gfx::CREATE_HARDWARE_VERTEXPROCESSING,
        gfx::CREATE_MIXED_VERTEXPROCESSING, gfx::CREATE_SOFTWARE_VERTEXPROCESSING};
    for (uint32_t kind : kinds) {
        // The preserve flag keeps the device from lowering the floating-point precision of the
        // calling thread.
        gfx::Ref<gfx::Device> d = g_gr.system->CreateDevice(
            0, gfx::DeviceType::Hardware, g_gr.window, kind | gfx::CREATE_FPU_PRESERVE, g_gr.params);
        if (d) {
            return d;
        }
    }
    return nullptr;
}

gfx::Ref<gfx::Device> CreateDeviceWithFallbacks()
{
    // Each step changes the shared parameters and keeps the earlier changes. A full-screen request
    // at depth 32 tries X8R8G8B8, the same without a refresh rate, then R8G8B8, R5G6B5 and
    // X1R5G5B5, with three kinds of vertex processing each. What worked stays in params for later
    // resets.
    gfx::Ref<gfx::Device> d = TryCreateDevice();
    for (int step = 0; !d && step < 4; ++step) {
        switch (step) {
        case 0:
            g_gr.params.fullScreenRefreshRate = 0;
            break;
        case 1:
            g_gr.params.backBufferFormat = g_gr.depth == 32 ? Format::R8G8B8 : Format::X1R5G5B5;
            break;
        case 2:
            // The depth really used is recorded, so a later grInit asking for 32 does not match
            // and tries again from the top.
            g_gr.depth = 16;
            g_gr.params.backBufferFormat = Format::R5G6B5;
            break;
        case 3:
            g_gr.params.backBufferFormat = Format::X1R5G5B5;
            break;
        }
        d = TryCreateDevice();
    }
    return d;
}

void ReleaseRings()
{
    for (VertexRing& r : g_gr.rings) {
        // A buffer still locked is unlocked before it is released. The position goes back to 0
        // because a new buffer starts empty.
        if (r.buffer && r.lockPointer) {
            r.buffer->Unlock();
        }
        r.lockPointer = nullptr;
        r.pending = 0;
        r.position = 0;
        r.buffer.Reset();
    }
}

void DoneDevice(bool keep)
{
    // The order matters: close the scene, drop the render target and rings, then the device
    // objects of the resources, then device and system, and the driver last. With keep, the
    // resources stay registered so that grInit can reload them on the new device.
    grEndScene();
    grKillFocus();
    grReleaseDeviceObjects();
    if (!keep) {
        grDeleteAllResources();
        g_gr.window = nullptr;
        g_gr.haveWindow = false;
    }
    g_gr.device.Reset();
    g_gr.system.Reset();
    // What was counted belongs to the device's unfinished frame.
    g_gr.counters = GrFrameCounters{};
    if (g_gr.driverLoaded) {
        gfx::UnloadDriver();
        g_gr.driverLoaded = false;
    }
}

void MakeVertex(GrVertex& v, float x, float y, uint32_t color)
{
    v.x = x;
    v.y = y;
    // The same depth and rhw in each vertex keep the shape flat, so colours run evenly across it
    // without perspective.
    v.z = 0.5f;
    v.rhw = 0.5f;
    v.diffuse = color;
    // The specular term is switched on in the default states; zero adds nothing to the colour.
    v.specular = 0;
    v.u = 0.0f;
    v.v = 0.0f;
}

bool SceneOpen()
{
    return g_gr.sceneState == 1 && g_gr.device;
}

// The outline and the filled rectangle are skipped when they have a size and miss the clip rectangle.
bool RectMissesClip(int x1, int y1, int x2, int y2)
{
    // A rectangle without width and height is let through, and the device decides what it shows.
    if (!(x2 - x1 > 0 || y2 - y1 > 0)) {
        return false;
    }
    GrClipRect c = grGetClipRect();
    // Right and bottom edges are exclusive: with a clip from 0 to 800, a rectangle starting at x
    // 800 misses it and one starting at 799 does not.
    return x2 <= c.left || x1 >= c.right || y2 <= c.top || y1 >= c.bottom;
}

} // namespace

// --- set-up and frame ---

int grInit(int width, int height, int depth, int fullScreen, SDL_Window* window)
{
    // An unchanged request keeps the running device, provided a scene has been opened at some
    // time; before that, a repeated call rebuilds it. Results: 0 done, 1 no graphics system, 2
    // unsuitable device while the game lacks focus, 3 unsuitable device, 4 after a fatal message.
    if (g_gr.device && width == g_gr.params.backBufferWidth && height == g_gr.params.backBufferHeight
        && depth == g_gr.depth && g_gr.params.windowed == !fullScreen && g_gr.sceneState != -1) {
        return 0;
    }
    g_shell.setFullScreenSetting(fullScreen);

    // The caller's window comes before the hook's. Running with no window is accepted only when
    // neither exists and the shell says it is headless.
    SDL_Window* target = window ? window : g_shell.gameWindow();
    bool headless = !target && g_shell.headless();
    if (!target && !headless) {
        Fatal("Window not created");
        return 4;
    }
    // g_gr.fullScreen is updated only near the end, so after a failed attempt the next call still
    // sees the difference and switches again.
    if (fullScreen != g_gr.fullScreen && IsGameWindow(target)) {
        g_shell.setWindowFullScreen(target, fullScreen != 0);
    }

    // The flag is up during the teardown, so a grDone reached from within it keeps the resources
    // as well.
    g_gr.keepResources = true;
    DoneDevice(true);
    g_gr.keepResources = false;
    g_gr.window = target;
    g_gr.haveWindow = true;

    if (!gfx::LoadDriver()) {
        Fatal("The program need DirectX 8.0 or higher version");
        return 4;
    }
    g_gr.driverLoaded = true;
    g_gr.system = gfx::CreateSystem();
    if (!g_gr.system) {
        return 1;
    }

    gfx::DisplayMode desktop;
    if (!g_gr.system->GetAdapterDisplayMode(0, desktop)) {
        // If the desktop mode cannot be read, the requested size with no refresh rate and a 32-bit
        // format stands in for it.
        desktop = gfx::DisplayMode{width, height, 0, Format::X8R8G8B8};
    }
    g_gr.caps = gfx::DeviceCaps{};
    g_gr.system->GetDeviceCaps(0, gfx::DeviceType::Hardware, g_gr.caps);
    // Alpha textures, modulate and add are all needed, since the render modes are built on them.
    bool capable = (g_gr.caps.textureCaps & gfx::PTEXTURECAPS_ALPHA)
        && (g_gr.caps.textureOpCaps & gfx::TEXOPCAPS_MODULATE)
        && (g_gr.caps.textureOpCaps & gfx::TEXOPCAPS_ADD);
    if (!capable) {
        // Without focus the failure stays silent and the system is dropped, so grIsInited says no
        // and the caller can try again later.
        if (!g_shell.gameWindowHasFocus()) {
            g_gr.system.Reset();
            return 2;
        }
        dbgPrintf("ERROR: Video card compatible with DirectX 8.0 or higher version not found\n");
        g_shell.messageBox("Video card compatible with DirectX 8.0 or higher version not found", "Error");
        return 3;
    }

    g_gr.depth = depth;
    g_gr.params = gfx::PresentParams{};
    g_gr.params.backBufferWidth = width;
    g_gr.params.backBufferHeight = height;
    g_gr.params.backBufferCount = 0;
    g_gr.params.swapEffect = gfx::SwapEffect::Discard;
    g_gr.params.enableAutoDepthStencil = true;
    g_gr.params.autoDepthStencilFormat = Format::D16;
    g_gr.params.deviceWindow = target;
    g_gr.params.windowed = !fullScreen;
    if (fullScreen) {
        // Full screen follows the desktop's refresh rate up to 85: 60 stays 60, 144 becomes 85. A
        // windowed device has to take the desktop's format and has no rate of its own.
        g_gr.params.fullScreenRefreshRate = std::min(desktop.refreshRate, 85);
        g_gr.params.backBufferFormat = depth == 32 ? Format::X8R8G8B8 : Format::R5G6B5;
    } else {
        g_gr.params.fullScreenRefreshRate = 0;
        g_gr.params.backBufferFormat = desktop.format;
    }

    gfx::Ref<gfx::Device> device = CreateDeviceWithFallbacks();
    if (!device) {
        Fatal("The program needs video hardware supported DirectX 8.0 or higher version");
        return 4;
    }
    g_gr.device = device;
    ChooseTextureFormats();

    // Recorded before grResizeWindow, which reads it to tell the shell whether the window is full
    // screen.
    g_gr.fullScreen = fullScreen;
    grResizeWindow(width, height);
    g_gr.clip = gfx::Viewport{0, 0, width, height, 0.0f, 1.0f};
    g_gr.device->SetViewport(g_gr.clip);
    // The rings and the render target come before the resources, and reloading comes last because
    // grCreateTexture returns null without a device.
    grSetFocus();
    grReloadAllResources();
    return 0;
}

void grDone()
{
    // Normally the flag is down and everything goes, resources and window included.
    DoneDevice(g_gr.keepResources);
}

bool grIsInited()
{
    // Tells of the graphics system, not of the device, which may still be missing.
    return static_cast<bool>(g_gr.system);
}

void grBeginFrame()
{
    grBeginScene();
    // Clears to opaque black and the farthest depth. If the scene could not open, as with a lost
    // device, nothing is touched.
    if (SceneOpen()) {
        g_gr.device->Clear(gfx::CLEAR_TARGET | gfx::CLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
    }
}

void grBeginScene()
{
    if (g_gr.sceneState == 1) {
        return;
    }
    if (!g_gr.device) {
        return;
    }
    // A lost device cannot be reset while default-pool objects are alive, so grKillFocus releases
    // the rings and render target first. If the reset fails, the frame is skipped and the next
    // call tries again. After a reset the viewport is back at its default, so the clip is sent
    // again before grSetFocus rebuilds the objects.
    if (g_gr.device->TestCooperativeLevel() != gfx::Status::Ok) {
        grKillFocus();
        if (!g_gr.device->Reset(g_gr.params)) {
            return;
        }
        g_gr.device->SetViewport(g_gr.clip);
        grSetFocus();
    }
    if (!g_gr.device->BeginScene()) {
        return;
    }
    g_gr.sceneState = 1;
    // Starting at 0 makes the first lock of the scene discard the old contents.
    for (VertexRing& r : g_gr.rings) {
        r.position = 0;
    }
    // Has to come before the defaults: a reset may have cleared the device's states, and values
    // equal to the old cache would otherwise not be sent.
    g_gr.cache.MarkNotSet();
    SetDefaultStates();
}

void grEndScene()
{
    if (g_gr.sceneState != 1) {
        return;
    }
    // Vertices locked but never drawn are given up here, so the next scene does not find a pending
    // lock and refuse its first one.
    for (VertexRing& r : g_gr.rings) {
        if (r.lockPointer && r.buffer) {
            r.buffer->Unlock();
        }
        r.lockPointer = nullptr;
        r.pending = 0;
    }
    if (g_gr.device) {
        g_gr.device->EndScene();
    }
    g_gr.sceneState = 0;
}

void grFlip()
{
    if (!g_gr.haveWindow || !g_gr.device) {
        return;
    }
    grEndScene();
    // A window whose client width no longer matches the back buffer is fitted back to it. Headless
    // and full-screen runs skip this.
    if (g_gr.window && !g_gr.fullScreen) {
        int w = 0, h = 0;
        g_shell.clientSize(g_gr.window, &w, &h);
        if (w != g_gr.params.backBufferWidth) {
            grResizeWindow(g_gr.params.backBufferWidth, g_gr.params.backBufferHeight);
        }
    }
    // A lost device is not presented; grBeginScene brings it back.
    if (g_gr.device->TestCooperativeLevel() == gfx::Status::Ok) {
        g_gr.device->Present();
    }
    // The finished frame's numbers are kept for later reading and counting restarts at zero,
    // whether or not the frame was presented.
    g_gr.lastCounters = g_gr.counters;
    g_gr.counters = GrFrameCounters{};
}

void grSetFocus()
{
    if (!g_gr.device) {
        return;
    }
    // Creates only what is missing, so a second call does no harm. It follows both device creation
    // and each successful reset.
    if (!g_gr.renderTargetEntry) {
        g_gr.renderTarget = g_gr.device->GetRenderTarget();
        g_gr.renderTargetEntry = grRegisterRenderTarget(g_gr.renderTarget.Get());
    }
    // The index is the ring number: 0 holds GrVertex, 1 holds GrVertex2 with its second texture.
    // Size and format must stay in the same order.
    static const int sizes[2] = {static_cast<int>(sizeof(GrVertex)), static_cast<int>(sizeof(GrVertex2))};
    static const uint32_t formats[2] = {GR_FVF_SINGLE, GR_FVF_DUAL};
    for (int i = 0; i < 2; ++i) {
        VertexRing& r = g_gr.rings[i];
        r.vertexSize = sizes[i];
        r.vertexFormat = formats[i];
        if (!r.buffer) {
            r.buffer = g_gr.device->CreateVertexBuffer(GR_RING_VERTICES * r.vertexSize,
                gfx::USAGE_WRITEONLY | gfx::USAGE_DYNAMIC, r.vertexFormat, gfx::Pool::Default);
            r.position = 0;
            r.pending = 0;
            r.lockPointer = nullptr;
        }
    }
}

void grKillFocus()
{
    // The entry leaves the resource list before the reference it was made for is dropped.
    if (g_gr.renderTargetEntry) {
        grUnregisterRenderTarget(g_gr.renderTargetEntry);
    }
    g_gr.renderTargetEntry = nullptr;
    g_gr.renderTarget.Reset();
    // The device keeps the bound stream; drop it so the ring buffers really go before a reset.
    if (g_gr.device) {
        g_gr.device->SetStreamSource(0, nullptr, 0);
        g_gr.cache.vertexFormat = kNotSet;
    }
    ReleaseRings();
}

void grResizeWindow(int width, int height)
{
    if (!IsGameWindow(g_gr.window)) {
        return;
    }
    g_shell.fitWindow(g_gr.window, width, height, g_gr.fullScreen == 1);
}

int grSetClipRect(const CSprite*, int x1, int y1, int x2, int y2)
{
    // An empty or reversed rectangle is refused and the old clip stays.
    if (x1 >= x2 || y1 >= y2) {
        return 0;
    }
    int w = g_gr.params.backBufferWidth, h = g_gr.params.backBufferHeight;
    // With an 800 by 600 back buffer, (-10, 20) to (900, 50) becomes x 0, y 20, width 800, height
    // 30. The clip is stored even without a device and sent when one is reset.
    x1 = std::clamp(x1, 0, w);
    x2 = std::clamp(x2, 0, w);
    y1 = std::clamp(y1, 0, h);
    y2 = std::clamp(y2, 0, h);
    g_gr.clip = gfx::Viewport{x1, y1, x2 - x1, y2 - y1, 0.0f, 1.0f};
    if (g_gr.device) {
        g_gr.device->SetViewport(g_gr.clip);
    }
    return 1;
}

gfx::Ref<gfx::Texture> grCreateTexture(int width, int height, const TextureFormat& format)
{
    if (!g_gr.device) {
        return nullptr;
    }
    // Managed textures survive a device reset, so grBeginScene does not reload them. One level is
    // enough because mip filtering is off.
    return g_gr.device->CreateTexture(
        width, height, 1, 0, static_cast<Format>(format.format), gfx::Pool::Managed);
}

void grDBGOut()
{
    grDumpResources();
    // The counters of the frame in progress are still empty when the typed word is handled, so the
    // last presented frame's are the ones worth reading.
    const GrFrameCounters& c = g_gr.lastCounters;
    dbgPrintf("STATISTICS:\n");
    dbgPrintf("SetMaterial = %d\n", c.setMaterial);
    dbgPrintf("SetTexture = %d\n", c.setTexture);
    dbgPrintf("SetRenderState = %d\n", c.setRenderState);
    dbgPrintf("SetTextureStageState = %d\n", c.setTextureStageState);
    dbgPrintf("SetVertexShader = %d\n", c.setVertexShader);
    dbgPrintf("DrawPrimitive = %d\n", c.drawPrimitive);
    dbgPrintf("NumberPolygon = %d\n", c.polygons);
    dbgPrintf("NumberVertex = %d\n", c.vertices);
}

// --- drawing ---

void grSetRenderMode(RenderMode mode, int ring)
{
    if (!SceneOpen() || ring < 0 || ring > 1) {
        return;
    }
    if (mode != g_gr.cache.mode) {
        // TextureFade, 0x1E010204, splits into alpha operation 4, colour operation 2, second stage
        // 1 and blend 0x1E, which is 30.
        uint32_t alphaOp = RenderModes::AlphaOp(mode);
        uint32_t colorOp = RenderModes::ColorOp(mode);
        uint32_t stage1 = RenderModes::Stage1ColorOp(mode);
        uint32_t blend = RenderModes::BlendByte(mode);
        SetTSS(0, StageState::ColorOp, colorOp);
        // Colour from the vertex alone needs no texture, so an old one is unbound.
        // VertexColorTextureAlpha has this colour operation too but reads texture alpha; it works
        // because grLockVertices binds its texture afterwards. Calling the two the other way round
        // would lose it.
        if (colorOp == gfx::TOP_SELECTARG2 && TextureBound(0)) {
            SetTex(0, nullptr);
        }
        SetTSS(1, StageState::ColorOp, stage1);
        if (stage1 == gfx::TOP_DISABLE && TextureBound(1)) {
            SetTex(1, nullptr);
        }
        // Blending is off only for alpha operation 0 or 1 without additive blend. VertexOpaque (1,
        // blend 30) turns it off; AddNoAlpha (1, blend 31) keeps it on.
        uint32_t on = ((alphaOp == 0 || alphaOp == 1) && blend != 31) ? 0 : 1;
        SetRS(RenderState::AlphaTestEnable, on);
        SetRS(RenderState::AlphaBlendEnable, on);
        SetTSS(0, StageState::AlphaOp, alphaOp);
        if (blend == 30) {
            SetRS(RenderState::SrcBlend, gfx::BLEND_SRCALPHA);
            SetRS(RenderState::DestBlend, gfx::BLEND_INVSRCALPHA);
        } else if (blend == 31) {
            // Additive modes weigh the source by its alpha when an alpha operation is active;
            // otherwise the full colour is added.
            SetRS(RenderState::SrcBlend, alphaOp > 1 ? gfx::BLEND_SRCALPHA : gfx::BLEND_ONE);
            SetRS(RenderState::DestBlend, gfx::BLEND_ONE);
        }
        g_gr.cache.mode = mode;
    }
    // Done even for an unchanged mode, because the same mode may be used with the other ring.
    VertexRing& r = g_gr.rings[ring];
    SetVertexFormat(r.vertexFormat);
    g_gr.device->SetStreamSource(0, r.buffer.Get(), r.vertexSize);
}

void* grLockVertices(int ring, int count, gfx::Texture* texture0, gfx::Texture* texture1)
{
    if (!SceneOpen() || ring < 0 || ring > 1) {
        return nullptr;
    }
    VertexRing& r = g_gr.rings[ring];
    if (!r.buffer) {
        return nullptr;
    }
    // More vertices than the ring holds could never fit, even from its start.
    if (count <= 0 || count > GR_RING_VERTICES) {
        dbgPrintf("grLockVertices: %d vertices refused (1 to %d)\n", count, GR_RING_VERTICES);
        return nullptr;
    }
    // One lock at a time per ring: grDrawVertices or grEndScene has to finish it first.
    if (r.pending) {
        dbgPrintf("grLockVertices: a lock is already pending\n");
        return nullptr;
    }
    // A run of vertices is never split across the end. With 3 places left, a request for 4 goes
    // back to the start.
    if (r.position + count > GR_RING_VERTICES) {
        r.position = 0;
    }
    // At the start, discard lets the driver hand out fresh memory while the old contents are still
    // being drawn. Further on, no-overwrite promises to leave earlier vertices alone, which holds
    // because position only moves forward between restarts.
    uint32_t flags = r.position == 0 ? gfx::LOCK_DISCARD : gfx::LOCK_NOOVERWRITE;
    void* p = r.buffer->Lock(r.position * r.vertexSize, count * r.vertexSize, flags);
    if (!p) {
        return nullptr;
    }
    // Bound only after the lock succeeded, so a refused request leaves the current textures in
    // place.
    SetTex(0, texture0);
    SetTex(1, texture1);
    r.pending = count;
    r.lockPointer = p;
    return p;
}

void grDrawVertices(int ring, int primitiveCount, gfx::PrimitiveType type)
{
    if (ring < 0 || ring > 1) {
        return;
    }
    VertexRing& r = g_gr.rings[ring];
    if (!r.pending || !r.buffer) {
        return;
    }
    // The buffer must be unlocked before it is drawn from. The lock is cleared even if the scene
    // has closed meanwhile, so the ring stays usable.
    r.buffer->Unlock();
    r.lockPointer = nullptr;
    int count = r.pending;
    r.pending = 0;
    if (!SceneOpen()) {
        return;
    }
    g_gr.device->DrawPrimitive(type, r.position, primitiveCount);
    // Moves on only after the draw, which needs the old position as its first vertex.
    r.position += count;
    ++g_gr.counters.drawPrimitive;
    g_gr.counters.vertices += count;
    // An estimate from the vertices, not the primitive count: a 4-vertex quad counts 2, and so
    // does a 5-vertex outline.
    g_gr.counters.polygons += count / 2;
}

void grDrawLine(int x1, int y1, int x2, int y2, PackedColor color)
{
    if (!SceneOpen()) {
        return;
    }
    GrClipRect c = grGetClipRect();
    // Skipped only when both ends lie beyond the same edge. A line crossing a corner outside the
    // clip still goes to the device, which cuts it.
    if ((x1 < c.left && x2 < c.left) || (y1 < c.top && y2 < c.top) || (x1 > c.right && x2 > c.right)
        || (y1 > c.bottom && y2 > c.bottom)) {
        return;
    }
    grSetRenderMode(
        color.alpha < 255 ? RenderModes::VertexBlended : RenderModes::VertexOpaque, GR_RING_SINGLE);
    auto* v = static_cast<GrVertex*>(grLockVertices(GR_RING_SINGLE, 2, nullptr, nullptr));
    if (!v) {
        return;
    }
    MakeVertex(v[0], float(x1), float(y1), color.Argb());
    MakeVertex(v[1], float(x2), float(y2), color.Argb());
    grDrawVertices(GR_RING_SINGLE, 1, gfx::PrimitiveType::LineStrip);
}

void grDrawRect(int x1, int y1, int x2, int y2, PackedColor color)
{
    if (!SceneOpen() || RectMissesClip(x1, y1, x2, y2)) {
        return;
    }
    grSetRenderMode(
        color.alpha < 255 ? RenderModes::VertexBlended : RenderModes::VertexOpaque, GR_RING_SINGLE);
    // Four lines need five points; the last repeats the first to close the outline.
    auto* v = static_cast<GrVertex*>(grLockVertices(GR_RING_SINGLE, 5, nullptr, nullptr));
    if (!v) {
        return;
    }
    MakeVertex(v[0], float(x1), float(y1), color.Argb());
    MakeVertex(v[1], float(x2), float(y1), color.Argb());
    MakeVertex(v[2], float(x2), float(y2), color.Argb());
    MakeVertex(v[3], float(x1), float(y2), color.Argb());
    MakeVertex(v[4], float(x1), float(y1), color.Argb());
    grDrawVertices(GR_RING_SINGLE, 4, gfx::PrimitiveType::LineStrip);
}

void grFillRect(int x1, int y1, int x2, int y2, PackedColor color)
{
    if (!SceneOpen() || RectMissesClip(x1, y1, x2, y2)) {
        return;
    }
    grSetRenderMode(RenderModes::VertexBlended, GR_RING_SINGLE);
    auto* v = static_cast<GrVertex*>(grLockVertices(GR_RING_SINGLE, 4, nullptr, nullptr));
    if (!v) {
        return;
    }
    // Pixel centres lie on whole coordinates, so half a pixel is taken off to cover x1 up to but
    // not including x2: 10 to 12 becomes 9.5 to 11.5 and fills columns 10 and 11. The corner
    // order, left pair then right pair, makes the strip's two triangles.
    MakeVertex(v[0], x1 - 0.5f, y1 - 0.5f, color.Argb());
    MakeVertex(v[1], x1 - 0.5f, y2 - 0.5f, color.Argb());
    MakeVertex(v[2], x2 - 0.5f, y1 - 0.5f, color.Argb());
    MakeVertex(v[3], x2 - 0.5f, y2 - 0.5f, color.Argb());
    grDrawVertices(GR_RING_SINGLE, 2, gfx::PrimitiveType::TriangleStrip);
}

void grDrawPolygon(RenderMode mode, int count, const float* points, const PackedColor* colors)
{
    if (!SceneOpen() || count > GR_RING_VERTICES || count < 3 || !points || !colors) {
        return;
    }
    grSetRenderMode(mode, GR_RING_SINGLE);
    auto* v = static_cast<GrVertex*>(grLockVertices(GR_RING_SINGLE, count, nullptr, nullptr));
    if (!v) {
        return;
    }
    // points holds x and y in turn, so it needs twice count floats, with one colour per point. The
    // points are read as a strip, not as an outline: 5 of them give 3 triangles, each sharing two
    // points with the one before.
    for (int i = 0; i < count; ++i) {
        MakeVertex(v[i], points[2 * i], points[2 * i + 1], colors[i].Argb());
    }
    grDrawVertices(GR_RING_SINGLE, count - 2, gfx::PrimitiveType::TriangleStrip);
}

int grDrawDebugText(int x, int y, const char* text, PackedColor color)
{
    if (!text || !*text || !g_gr.haveWindow || !g_gr.device) {
        return 0;
    }
    gfx::Ref<gfx::Surface> bb = g_gr.device->GetBackBuffer();
    if (!bb) {
        return 0;
    }
    gfx::LockedRect lr;
    if (!bb->LockRect(lr, 0)) {
        return 0;
    }
    GrClipRect c = grGetClipRect();
    // Writes straight into the back buffer, past the state cache and the rings. The pitch comes in
    // bytes and the font wants pixels, so 3200 becomes 800; this takes the buffer to be 32 bits
    // deep. The alpha byte is forced to opaque.
    DebugFontDraw(static_cast<uint32_t*>(lr.bits), lr.pitch / 4, c.left, c.top, c.right, c.bottom, x, y, text,
        color.Argb() | 0xFF000000u);
    bb->UnlockRect();
    return 1;
}

// --- state ---

GrClipRect grGetClipRect()
{
    GrClipRect r;
    r.left = g_gr.clip.x;
    r.top = g_gr.clip.y;
    // Right and bottom are the first column and row outside: x 100 with width 200 gives 300.
    r.right = g_gr.clip.x + g_gr.clip.width;
    r.bottom = g_gr.clip.y + g_gr.clip.height;
    return r;
}

bool grIsSceneOpen()
{
    return SceneOpen();
}

int grGetSceneState()
{
    // -1 means that no scene has been opened yet, 0 closed, 1 open.
    return g_gr.sceneState;
}

int grGetFullScreen()
{
    return g_gr.fullScreen;
}

int grGetBackBufferWidth()
{
    return g_gr.params.backBufferWidth;
}

int grGetBackBufferHeight()
{
    return g_gr.params.backBufferHeight;
}

gfx::Device* grGetDevice()
{
    return g_gr.device.Get();
}

const GrFrameCounters& grGetFrameCounters()
{
    // These are still growing during a frame; grGetLastFrameCounters has the totals of the last
    // finished one.
    return g_gr.counters;
}

const GrFrameCounters& grGetLastFrameCounters()
{
    return g_gr.lastCounters;
}

void grSetShellHooks(const GrShellHooks& h)
{
    // Null entries leave the present hook in place, so a caller can replace a few and the table
    // never gets a hole.
    if (h.gameWindow) {
        g_shell.gameWindow = h.gameWindow;
    }
    if (h.headless) {
        g_shell.headless = h.headless;
    }
    if (h.gameWindowHasFocus) {
        g_shell.gameWindowHasFocus = h.gameWindowHasFocus;
    }
    if (h.messageBox) {
        g_shell.messageBox = h.messageBox;
    }
    if (h.fatalExit) {
        g_shell.fatalExit = h.fatalExit;
    }
    if (h.setFullScreenSetting) {
        g_shell.setFullScreenSetting = h.setFullScreenSetting;
    }
    if (h.setWindowFullScreen) {
        g_shell.setWindowFullScreen = h.setWindowFullScreen;
    }
    if (h.fitWindow) {
        g_shell.fitWindow = h.fitWindow;
    }
    if (h.clientSize) {
        g_shell.clientSize = h.clientSize;
    }
}

void* grGetRenderTargetEntry()
{
    // Null between grKillFocus and the next grSetFocus, so callers should not keep it across a
    // device reset.
    return g_gr.renderTargetEntry;
}
