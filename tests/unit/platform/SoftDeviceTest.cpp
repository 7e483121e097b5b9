/*
 * Checks the software graphics device by drawing small quads and reading the pixels back from a
 * locked back buffer. A typical test makes a device, fills a texture and a vertex buffer, opens a
 * scene, sets the stage states and draws. Others cover device loss and reset, forced failures, the
 * recording wrapper, presenting to SDL windows, and textures whose owner writes the texels on
 * demand. Quads are given in screen coordinates, mostly with corners half a pixel off, so that
 * pixel centres meet texel centres. The fault settings are shared by all devices, so MakeDevice
 * resets them first.
 */
#include "platform/gfx/SoftDevice.h"
#include "platform/Window.h"
#include "platform/gfx/RecordingDevice.h"
#include "support/ScopedEnv.h"

#include <SDL.h>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace gfx;

namespace {

// BackPixel reads four bytes a pixel, so the format has to stay a 32-bit one.
PresentParams Params(int w = 64, int h = 32)
{
    PresentParams p;
    p.backBufferWidth = w;
    p.backBufferHeight = h;
    p.backBufferFormat = Format::X8R8G8B8;
    p.windowed = true;
    return p;
}

// The system goes back through sys. Callers declare it before the device, so the device is
// released first at the end of the test.
Ref<Device> MakeDevice(Ref<System>& sys, int w = 64, int h = 32)
{
    ResetSoftwareFaults();
    sys = CreateSoftwareSystem();
    return sys->CreateDevice(
        0, DeviceType::Hardware, nullptr, CREATE_HARDWARE_VERTEXPROCESSING, Params(w, h));
}

// The draws describe this layout with the code 0x1C4 and sizeof(V) as the stride, so the fields
// and that code must change together. The size is 32 bytes: 16 of position, 8 of colours and 8 of
// texture coordinates.
struct V {
    float x, y, z, rhw;
    uint32_t diffuse, specular;
    float u, v;
};

// The pitch is in bytes and may be wider than the picture, so the row offset comes from the pitch
// divided by 4. With a pitch of 256, pixel (5, 5) is entry 5 * 64 + 5 = 325.
uint32_t BackPixel(Device& d, int x, int y)
{
    Ref<Surface> bb = d.GetBackBuffer();
    LockedRect lr;
    bb->LockRect(lr, LOCK_READONLY);
    uint32_t v = static_cast<const uint32_t*>(lr.bits)[y * (lr.pitch / 4) + x];
    bb->UnlockRect();
    return v;
}

// Opaque texture colour through stage 0, no blending.
void TextureOnly(Device& d)
{
    d.SetTextureStageState(0, StageState::ColorOp, TOP_SELECTARG1);
    d.SetTextureStageState(0, StageState::AlphaOp, TOP_SELECTARG1);
    // Clamping keeps a sample at the edge from mixing in texels of the opposite side.
    d.SetTextureStageState(0, StageState::AddressU, ADDRESS_CLAMP);
    d.SetTextureStageState(0, StageState::AddressV, ADDRESS_CLAMP);
}

// Draws a white quad as a strip of two triangles, which is why the corners go top left, bottom
// left, top right, bottom right. The buffer must have room for four vertices and a scene must be
// open, or the draw fails the test. Earlier contents are discarded, so one buffer serves several
// draws.
void DrawQuad(Device& d, VertexBuffer& vb, float x0, float y0, float x1, float y1, float u1 = 1, float v1 = 1)
{
    V* v = static_cast<V*>(vb.Lock(0, 4 * sizeof(V), LOCK_DISCARD));
    ASSERT_NE(v, nullptr);
    // All corners share one rhw, so the texture coordinates run evenly across the quad with no
    // perspective.
    v[0] = V{x0, y0, 0.5f, 0.5f, 0xFFFFFFFFu, 0, 0, 0};
    v[1] = V{x0, y1, 0.5f, 0.5f, 0xFFFFFFFFu, 0, 0, v1};
    v[2] = V{x1, y0, 0.5f, 0.5f, 0xFFFFFFFFu, 0, u1, 0};
    v[3] = V{x1, y1, 0.5f, 0.5f, 0xFFFFFFFFu, 0, u1, v1};
    vb.Unlock();
    d.SetVertexShader(0x1C4);
    d.SetStreamSource(0, &vb, sizeof(V));
    ASSERT_TRUE(d.DrawPrimitive(PrimitiveType::TriangleStrip, 0, 2));
}

} // namespace

TEST(SoftDevice, FormatChecksPreferThirtyTwoBitTextures)
{
    Ref<System> sys = CreateSoftwareSystem();
    EXPECT_TRUE(sys->CheckDeviceFormat(0, DeviceType::Hardware, Format::X8R8G8B8, 0, Format::A8R8G8B8));
    EXPECT_TRUE(sys->CheckDeviceFormat(0, DeviceType::Hardware, Format::X8R8G8B8, 0, Format::X8R8G8B8));
    // The 24-bit format is refused as a texture, and CreateTexture refuses it in the same way.
    EXPECT_FALSE(sys->CheckDeviceFormat(0, DeviceType::Hardware, Format::X8R8G8B8, 0, Format::R8G8B8));
    DeviceCaps caps;
    ASSERT_TRUE(sys->GetDeviceCaps(0, DeviceType::Hardware, caps));
    EXPECT_TRUE(caps.textureCaps & PTEXTURECAPS_ALPHA);
    EXPECT_TRUE(caps.textureOpCaps & TEXOPCAPS_MODULATE);
    EXPECT_TRUE(caps.textureOpCaps & TEXOPCAPS_ADD);
}

TEST(SoftDevice, NewTexturesAreZeroedAndLockReturnsTheContents)
{
    Ref<System> sys;
    Ref<Device> d = MakeDevice(sys);
    Ref<Texture> t = d->CreateTexture(8, 4, 1, 0, Format::A8R8G8B8, Pool::Managed);
    ASSERT_TRUE(t);
    EXPECT_FALSE(d->CreateTexture(8, 4, 1, 0, Format::R8G8B8, Pool::Managed));
    LockedRect lr;
    ASSERT_TRUE(t->LockRect(lr, 0));
    // Eight texels of four bytes make the pitch of 32 bytes; the 32 in the loop below is the
    // number of texels, 8 * 4.
    EXPECT_EQ(lr.pitch, 32);
    const uint32_t* p = static_cast<const uint32_t*>(lr.bits);
    for (int i = 0; i < 32; ++i) {
        ASSERT_EQ(p[i], 0u);
    }
    LockedRect again;
    EXPECT_FALSE(t->LockRect(again, 0)); // already locked
    // The refused second lock must not have ended the first, whose pointer is still written
    // through here.
    static_cast<uint32_t*>(lr.bits)[5] = 0x12345678u;
    t->UnlockRect();
    ASSERT_TRUE(t->LockRect(lr, 0));
    EXPECT_EQ(static_cast<const uint32_t*>(lr.bits)[5], 0x12345678u);
    t->UnlockRect();
}

TEST(SoftDevice, SixteenBitTexturesSampleExpandedChannels)
{
    // A channel with all its bits set has to widen to the full 0xFF, not just be shifted up: the
    // six green bits of 0x07E0 become 0xFF. In 0xF0F0 the four-bit channels are alpha F, red 0,
    // green F, blue 0.
    struct Case {
        Format format;
        uint16_t texel;
        uint32_t want;
    } cases[] = {
        {Format::R5G6B5, 0xF800, 0xFFFF0000u},
        {Format::R5G6B5, 0x07E0, 0xFF00FF00u},
        {Format::X1R5G5B5, 0x001F, 0xFF0000FFu},
        {Format::A4R4G4B4, 0xF0F0, 0xFF00FF00u},
    };
    for (const Case& c : cases) {
        Ref<System> sys;
        Ref<Device> d = MakeDevice(sys);
        Ref<Texture> t = d->CreateTexture(2, 2, 1, 0, c.format, Pool::Managed);
        ASSERT_TRUE(t);
        LockedRect lr;
        ASSERT_TRUE(t->LockRect(lr, 0));
        // All four texels are alike, so the result does not depend on which of them the filter
        // picks or mixes.
        for (int i = 0; i < 4; ++i) {
            static_cast<uint16_t*>(lr.bits)[i] = c.texel;
        }
        t->UnlockRect();
        Ref<VertexBuffer> vb = d->CreateVertexBuffer(4 * sizeof(V), USAGE_WRITEONLY, 0x1C4, Pool::Default);
        d->BeginScene();
        TextureOnly(*d);
        d->SetTexture(0, t.Get());
        // Covers pixels 0 to 3 both ways, so the pixel read at (1, 1) lies well inside.
        DrawQuad(*d, *vb, -0.5f, -0.5f, 3.5f, 3.5f);
        d->EndScene();
        EXPECT_EQ(BackPixel(*d, 1, 1), c.want) << std::hex << c.texel;
    }
}

TEST(SoftDevice, ResetWaitsForDefaultPoolBuffersAndKeepsManagedTextures)
{
    Ref<System> sys;
    Ref<Device> d = MakeDevice(sys);
    Ref<Texture> t = d->CreateTexture(2, 2, 1, 0, Format::A8R8G8B8, Pool::Managed);
    LockedRect lr;
    t->LockRect(lr, 0);
    static_cast<uint32_t*>(lr.bits)[0] = 0xAABBCCDDu;
    t->UnlockRect();
    // Unlike the managed texture, a default pool buffer stands in the way of a reset, and the
    // device's own stream counts as a user of it once it is bound.
    Ref<VertexBuffer> vb = d->CreateVertexBuffer(128, USAGE_WRITEONLY | USAGE_DYNAMIC, 0x1C4, Pool::Default);
    d->SetStreamSource(0, vb.Get(), 32);
    LoseSoftwareDevices();
    // After a loss the device stays unusable until a reset succeeds, so Present fails as well.
    EXPECT_EQ(d->TestCooperativeLevel(), Status::DeviceNotReset);
    EXPECT_FALSE(d->Present());
    EXPECT_FALSE(d->Reset(Params()));
    // Unbinding drops the device's hold on the buffer, but that alone is not enough.
    d->SetStreamSource(0, nullptr, 0);
    EXPECT_FALSE(d->Reset(Params())); // the caller still holds the buffer
    vb.Reset();
    EXPECT_TRUE(d->Reset(Params()));
    EXPECT_EQ(d->TestCooperativeLevel(), Status::Ok);
    t->LockRect(lr, 0);
    // The managed texture came through the loss and the reset with its texels, without being
    // filled again.
    EXPECT_EQ(static_cast<uint32_t*>(lr.bits)[0], 0xAABBCCDDu);
    t->UnlockRect();
}

TEST(SoftDevice, FailureHooksCountDown)
{
    Ref<System> sys = CreateSoftwareSystem();
    ResetSoftwareFaults();
    // Each failed creation uses up one, so two calls fail and the third succeeds.
    SoftwareFaults().createDeviceFailures = 2;
    EXPECT_FALSE(sys->CreateDevice(0, DeviceType::Hardware, nullptr, 0, Params()));
    EXPECT_FALSE(sys->CreateDevice(0, DeviceType::Hardware, nullptr, 0, Params()));
    Ref<Device> d = sys->CreateDevice(0, DeviceType::Hardware, nullptr, 0, Params());
    ASSERT_TRUE(d);
    // Resets have a counter of their own; the device stays usable after the forced failure, and
    // the next try works.
    SoftwareFaults().resetFailures = 1;
    EXPECT_FALSE(d->Reset(Params()));
    EXPECT_TRUE(d->Reset(Params()));
    // Leaves no forced failure behind for the tests that follow.
    ResetSoftwareFaults();
}

TEST(SoftDevice, DrawsNeedASceneAVertexFormatAndVerticesInsideTheBuffer)
{
    Ref<System> sys;
    Ref<Device> d = MakeDevice(sys);
    Ref<VertexBuffer> vb = d->CreateVertexBuffer(4 * sizeof(V), USAGE_WRITEONLY, 0x1C4, Pool::Default);
    // The buffer is 128 bytes long, so a lock from 100 to 200 runs past its end.
    EXPECT_EQ(vb->Lock(100, 100, 0), nullptr);
    d->SetVertexShader(0x1C4);
    d->SetStreamSource(0, vb.Get(), sizeof(V));
    EXPECT_FALSE(d->DrawPrimitive(PrimitiveType::TriangleStrip, 0, 2)); // no scene
    d->BeginScene();
    EXPECT_TRUE(d->DrawPrimitive(PrimitiveType::TriangleStrip, 0, 2));
    // A strip of two triangles reads four vertices: from 1 that means 1 to 4, and the buffer ends
    // at 3.
    EXPECT_FALSE(d->DrawPrimitive(PrimitiveType::TriangleStrip, 1, 2)); // runs past the end
    ASSERT_NE(vb->Lock(0, 0, 0), nullptr);
    EXPECT_FALSE(d->DrawPrimitive(PrimitiveType::TriangleStrip, 0, 2)); // still locked
    vb->Unlock();
    d->SetVertexShader(0x102); // not transformed
    EXPECT_FALSE(d->DrawPrimitive(PrimitiveType::TriangleStrip, 0, 2));
    // One column wider than the back buffer of 64, which is enough to be refused.
    Viewport outside{0, 0, 65, 32, 0, 1};
    EXPECT_FALSE(d->SetViewport(outside));
}

TEST(SoftDevice, ViewportScissorsTheDraw)
{
    Ref<System> sys;
    Ref<Device> d = MakeDevice(sys);
    Ref<VertexBuffer> vb = d->CreateVertexBuffer(4 * sizeof(V), USAGE_WRITEONLY, 0x1C4, Pool::Default);
    d->BeginScene();
    // The clear comes before the small viewport is set, so the whole target starts out black.
    d->Clear(CLEAR_TARGET, 0xFF000000u, 1, 0);
    // Colour and alpha both come from the vertices, so the quad is plain white and no texture is
    // needed.
    d->SetTextureStageState(0, StageState::ColorOp, TOP_SELECTARG2);
    d->SetTextureStageState(0, StageState::ColorArg2, TA_DIFFUSE);
    d->SetTextureStageState(0, StageState::AlphaOp, TOP_SELECTARG2);
    d->SetTextureStageState(0, StageState::AlphaArg2, TA_DIFFUSE);
    ASSERT_TRUE(d->SetViewport(Viewport{10, 5, 4, 3, 0, 1}));
    // The quad covers all 64 x 32 pixels, so only the viewport can limit it: columns 10 to 13 and
    // rows 5 to 7, which is 4 * 3 = 12 pixels.
    DrawQuad(*d, *vb, -0.5f, -0.5f, 63.5f, 31.5f);
    int count = 0;
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 64; ++x) {
            if (BackPixel(*d, x, y) == 0xFFFFFFFFu) {
                ++count;
                EXPECT_TRUE(x >= 10 && x < 14 && y >= 5 && y < 8) << x << "," << y;
            }
        }
    }
    EXPECT_EQ(count, 12);
}

// A texture's memory is taken when first needed: drawn before any lock it samples zeroes, and what a
// later lock writes shows in the next draw through the texture bound before.
TEST(SoftDevice, ATextureDrawnBeforeItsFirstLockSamplesZeroesAndLaterWrites)
{
    constexpr uint32_t kRgb = 0x00FFFFFFu; // the back buffer's unused byte reads opaque whatever is drawn
    for (Format f : {Format::A8R8G8B8, Format::A4R4G4B4}) {
        Ref<System> sys;
        Ref<Device> d = MakeDevice(sys);
        Ref<Texture> t = d->CreateTexture(2, 1, 1, 0, f, Pool::Managed);
        ASSERT_TRUE(t);
        Ref<VertexBuffer> vb = d->CreateVertexBuffer(4 * sizeof(V), USAGE_WRITEONLY, 0x1C4, Pool::Default);
        d->BeginScene();
        // The green shows that the zeroes read below were drawn and are not just the cleared
        // target.
        d->Clear(CLEAR_TARGET, 0xFF00FF00u, 1, 0);
        TextureOnly(*d);
        d->SetTextureStageState(0, StageState::MagFilter, FILTER_POINT);
        d->SetTextureStageState(0, StageState::MinFilter, FILTER_POINT);
        d->SetTexture(0, t.Get());
        // Two pixels over two texels: each pixel shows one texel, so a write to texel 1 must
        // change pixel 1 alone.
        DrawQuad(*d, *vb, -0.5f, -0.5f, 1.5f, 0.5f);
        EXPECT_EQ(BackPixel(*d, 0, 0) & kRgb, 0u) << int(f);
        EXPECT_EQ(BackPixel(*d, 1, 0) & kRgb, 0u) << int(f);
        LockedRect lr;
        ASSERT_TRUE(t->LockRect(lr, 0));
        // Two texels of four bytes, or two of two bytes.
        const size_t bytes = f == Format::A8R8G8B8 ? 8 : 4;
        const auto* b = static_cast<const uint8_t*>(lr.bits);
        EXPECT_TRUE(std::all_of(b, b + bytes, [](uint8_t v) { return v == 0; })) << int(f);
        if (f == Format::A8R8G8B8) {
            static_cast<uint32_t*>(lr.bits)[1] = 0xFF0000FFu;
        } else {
            static_cast<uint16_t*>(lr.bits)[1] = 0xF00F; // opaque blue
        }
        t->UnlockRect();
        // The texture is not bound again, so the device has to notice the new texels by itself.
        DrawQuad(*d, *vb, -0.5f, -0.5f, 1.5f, 0.5f);
        EXPECT_EQ(BackPixel(*d, 0, 0) & kRgb, 0u) << int(f);
        EXPECT_EQ(BackPixel(*d, 1, 0), 0xFF0000FFu) << int(f);
    }
}

TEST(SoftDevice, PointFilterPicksTheNearestTexelAndWrapRepeats)
{
    Ref<System> sys;
    Ref<Device> d = MakeDevice(sys);
    Ref<Texture> t = d->CreateTexture(3, 1, 1, 0, Format::A8R8G8B8, Pool::Managed);
    LockedRect lr;
    t->LockRect(lr, 0);
    uint32_t* p = static_cast<uint32_t*>(lr.bits);
    p[0] = 0xFFFF0000u;
    p[1] = 0xFF00FF00u;
    p[2] = 0xFF0000FFu;
    t->UnlockRect();
    Ref<VertexBuffer> vb = d->CreateVertexBuffer(4 * sizeof(V), USAGE_WRITEONLY, 0x1C4, Pool::Default);
    d->BeginScene();
    // The states are set by hand because TextureOnly would clamp; the addressing modes stay at
    // their default, which repeats.
    d->SetTextureStageState(0, StageState::ColorOp, TOP_SELECTARG1);
    d->SetTextureStageState(0, StageState::AlphaOp, TOP_SELECTARG1);
    d->SetTextureStageState(0, StageState::MagFilter, FILTER_POINT);
    d->SetTextureStageState(0, StageState::MinFilter, FILTER_POINT);
    d->SetTexture(0, t.Get());
    // Nine pixels over three repeats of the texture.
    DrawQuad(*d, *vb, -0.5f, -0.5f, 8.5f, 0.5f, 3.0f, 1.0f);
    const uint32_t want[3] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu};
    // Pixel x samples u = (x + 0.5) / 3. For x = 4 that is 1.5, whose fraction 0.5 falls in the
    // middle texel, and 4 % 3 = 1 names the same green.
    for (int x = 0; x < 9; ++x) {
        EXPECT_EQ(BackPixel(*d, x, 0), want[x % 3]) << x;
    }
}

TEST(SoftDevice, RecordingDecoratorLogsStatesAndVertices)
{
    Ref<System> sys;
    auto log = std::make_shared<CallLog>();
    // The buffer is created and the states are set through the wrapper, which is how it can log
    // the vertices along with the draw.
    Ref<Device> d = MakeRecordingDevice(MakeDevice(sys), log);
    Ref<VertexBuffer> vb = d->CreateVertexBuffer(4 * sizeof(V), USAGE_WRITEONLY, 0x1C4, Pool::Default);
    d->BeginScene();
    d->SetRenderState(RenderState::AlphaBlendEnable, 1);
    DrawQuad(*d, *vb, 1.5f, 2.5f, 9.5f, 7.5f);
    ASSERT_EQ(log->Count(RecordedCall::DrawPrimitive), 1);
    // The vertices are in strip order, so entry 3 is the bottom right corner and entry 2 the top
    // right one with u = 1.
    const RecordedCall* draw = log->OfKind(RecordedCall::DrawPrimitive)[0];
    ASSERT_EQ(draw->vertices.size(), 4u);
    EXPECT_EQ(draw->vertices[0].x, 1.5f);
    EXPECT_EQ(draw->vertices[3].y, 7.5f);
    EXPECT_EQ(draw->vertices[2].uv[0][0], 1.0f);
    EXPECT_EQ(draw->vertices[1].diffuse, 0xFFFFFFFFu);
    const RecordedCall* rs = log->OfKind(RecordedCall::SetRenderState)[0];
    EXPECT_EQ(rs->state, static_cast<int>(RenderState::AlphaBlendEnable));
    EXPECT_EQ(rs->value, 1u);
    // The draw really reached the wrapped device.
    EXPECT_NE(BackPixel(*d, 5, 5), 0u);
}

TEST(SoftDevice, PresentsToAnSdlWindow)
{
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Window* w = SDL_CreateWindow("t", 0, 0, 64, 32, SDL_WINDOW_HIDDEN);
    ASSERT_NE(w, nullptr) << SDL_GetError();
    {
        // The inner block ends the device and the system before the window is destroyed below.
        Ref<System> sys = CreateSoftwareSystem();
        PresentParams p = Params();
        p.deviceWindow = w;
        Ref<Device> d = sys->CreateDevice(0, DeviceType::Hardware, w, 0, p);
        ASSERT_TRUE(d);
        d->BeginScene();
        d->Clear(CLEAR_TARGET, 0xFF00FF00u, 1, 0);
        d->EndScene();
        EXPECT_TRUE(d->Present());
    }
    SDL_DestroyWindow(w);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

TEST(SoftDevice, TheWindowMayGoBeforeTheDeviceThatPresentsIntoIt)
{
    // The shell destroys the window at the close and releases the device later. With the offscreen
    // driver SDL frees the window's renderer state (and the libraries behind it) with the window,
    // so a presenter released afterwards called into what was gone. The driver choice ends with
    // the test: later tests of the process start video on the dummy driver again.
    testing_support::ScopedEnv offscreen("SDL_VIDEODRIVER", "offscreen");
    // SDL's software renderer fails the same way; the offscreen driver still loads EGL at its start,
    // whose allocations outlive its unloading and are none of ours.
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    // Locals are destroyed in reverse order, so the hint is reset before the video driver variable
    // gets its old value back, also when the test is skipped or fails early.
    struct RenderDriverBack {
        ~RenderDriverBack() { SDL_ResetHint(SDL_HINT_RENDER_DRIVER); }
    } renderDriverBack;
#if defined(__SANITIZE_ADDRESS__)
    // What is allocated from here to the end of the test is left out of the leak check; the
    // destructor turns the check on again.
    __lsan_disable();
    struct LeakCheckBack {
        ~LeakCheckBack() { __lsan_enable(); }
    } leakCheckBack;
#endif
    // Not every SDL build has this driver, so its absence skips the test and does not fail it.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        GTEST_SKIP() << "no offscreen video driver: " << SDL_GetError();
    }
    std::string error;
    std::unique_ptr<plat::Window> window = plat::Window::Create({"t", 0, 0, 64, 32, false}, &error);
    ASSERT_TRUE(window) << error;
    Ref<System> sys = CreateSoftwareSystem();
    PresentParams p = Params();
    p.deviceWindow = window->Handle();
    Ref<Device> d = sys->CreateDevice(0, DeviceType::Hardware, window->Handle(), 0, p);
    ASSERT_TRUE(d);
    d->BeginScene();
    d->Clear(CLEAR_TARGET, 0xFF00FF00u, 1, 0);
    d->EndScene();
    EXPECT_TRUE(d->Present());
    // From here on the device still holds a window handle that is gone.
    window.reset();
    d->BeginScene();
    d->EndScene();
    EXPECT_TRUE(d->Present()) << "a frame with nowhere to go is dropped";
    // The device is released by hand while the video subsystem is still up, since leaving it to
    // the end of the scope would put that after the shutdown below.
    d.Reset();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// The rasterizer keeps its decoding of the state from draw to draw until the device reports a change:
// each kind of change made between two draws must reach the second one.
TEST(SoftDevice, EachStateChangeBetweenTwoDrawsReachesTheSecond)
{
    // The change is a plain function pointer, so the lambdas below capture nothing and get the
    // device and the second texture as arguments.
    struct Case {
        const char* name;
        void (*change)(Device& d, Texture* green);
        uint32_t right; // the second quad's pixel
    };
    // Each change gives the second quad a colour that the old state would not give: green from the
    // other texture, white from the vertices, or the black of the clear. Black remains where the
    // blend keeps only the destination, and where a viewport 20 wide stops short of a quad that
    // starts at column 32.
    const Case cases[] = {
        {"no change", [](Device&, Texture*) {}, 0xFFFF0000u},
        {"texture", [](Device& d, Texture* green) { d.SetTexture(0, green); }, 0xFF00FF00u},
        {"stage state",
            [](Device& d, Texture*) {
                d.SetTextureStageState(0, StageState::ColorOp, TOP_SELECTARG2);
                d.SetTextureStageState(0, StageState::ColorArg2, TA_DIFFUSE);
            },
            0xFFFFFFFFu},
        {"render state",
            [](Device& d, Texture*) {
                d.SetRenderState(RenderState::AlphaBlendEnable, 1);
                d.SetRenderState(RenderState::SrcBlend, BLEND_ZERO);
                d.SetRenderState(RenderState::DestBlend, BLEND_ONE);
            },
            0xFF000000u},
        {"viewport",
            [](Device& d, Texture*) {
                d.SetViewport(Viewport{0, 0, 20, 32, 0, 1});
            },
            0xFF000000u},
    };
    for (const Case& c : cases) {
        Ref<System> sys;
        Ref<Device> d = MakeDevice(sys);
        Ref<Texture> red = d->CreateTexture(8, 8, 1, 0, Format::X8R8G8B8, Pool::Managed);
        Ref<Texture> green = d->CreateTexture(8, 8, 1, 0, Format::X8R8G8B8, Pool::Managed);
        // The texels have a zero top byte, yet the pixels read back as opaque: neither the texture
        // nor the back buffer has an alpha channel. The 64 is 8 * 8 texels.
        for (auto [t, colour] : {std::pair{red.Get(), 0x00FF0000u}, std::pair{green.Get(), 0x0000FF00u}}) {
            LockedRect lr;
            ASSERT_TRUE(t->LockRect(lr, 0));
            std::fill_n(static_cast<uint32_t*>(lr.bits), 64, colour);
            t->UnlockRect();
        }
        Ref<VertexBuffer> vb = d->CreateVertexBuffer(4 * sizeof(V), USAGE_WRITEONLY, 0x1C4, Pool::Default);
        d->BeginScene();
        d->Clear(CLEAR_TARGET, 0xFF000000u, 1, 0);
        TextureOnly(*d);
        d->SetTexture(0, red.Get());
        DrawQuad(*d, *vb, 1.5f, 1.5f, 9.5f, 9.5f);
        c.change(*d, green.Get());
        // No state other than the one changed is touched between the draws; the first quad is
        // checked as well, since a change must not reach back to it.
        DrawQuad(*d, *vb, 31.5f, 1.5f, 39.5f, 9.5f);
        EXPECT_EQ(BackPixel(*d, 5, 5), 0xFFFF0000u) << c.name;
        EXPECT_EQ(BackPixel(*d, 35, 5), c.right) << std::hex << c.name;
        d->EndScene();
    }
}

namespace {

// Remembers what the device asked for; with a colour, fills what was asked first.
struct AskedTexels final : DeferredTexels {
    std::vector<TexelRect> asked;
    uint32_t fill = 0;
    void Write(Texture& texture, const TexelRect& needed) override
    {
        asked.push_back(needed);
        LockedRect lr;
        // The owner's flag is needed because any other lock would ask for the texels again and
        // lead back into Write. A fill of zero only records the request.
        if (fill && texture.LockRect(lr, LOCK_DEFERRED_OWNER)) {
            // The right and bottom edges are exclusive, so {0, 0, 64, 64} is the whole texture.
            for (int y = needed.top; y < needed.bottom; ++y) {
                for (int x = needed.left; x < needed.right; ++x) {
                    static_cast<uint32_t*>(lr.bits)[y * (lr.pitch / 4) + x] = fill;
                }
            }
            texture.UnlockRect();
        }
    }
};

// A quad the way the blitters write one, corners (x0, y0) and (x1, y1), texture corners in texels
// of a 64 x 64 texture.
void DrawTexels(Device& d, VertexBuffer& vb, float x0, float y0, float x1, float y1, float s0, float t0,
    float s1, float t1)
{
    V* v = static_cast<V*>(vb.Lock(0, 4 * sizeof(V), LOCK_DISCARD));
    ASSERT_NE(v, nullptr);
    // Dividing by 64 turns texels into texture coordinates, so texel 8 becomes 0.125; the textures
    // used with this must be 64 x 64.
    v[0] = V{x0, y0, 0.5f, 0.5f, 0xFFFFFFFFu, 0, s0 / 64, t0 / 64};
    v[1] = V{x0, y1, 0.5f, 0.5f, 0xFFFFFFFFu, 0, s0 / 64, t1 / 64};
    v[2] = V{x1, y0, 0.5f, 0.5f, 0xFFFFFFFFu, 0, s1 / 64, t0 / 64};
    v[3] = V{x1, y1, 0.5f, 0.5f, 0xFFFFFFFFu, 0, s1 / 64, t1 / 64};
    vb.Unlock();
    d.SetVertexShader(0x1C4);
    d.SetStreamSource(0, &vb, sizeof(V));
    ASSERT_TRUE(d.DrawPrimitive(PrimitiveType::TriangleStrip, 0, 2));
}

bool SameRect(const TexelRect& a, const TexelRect& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

} // namespace

TEST(SoftDevice, DeferredTexelsAreAskedForWhatADrawCanGiveWeightTo)
{
    struct Case {
        const char* name;
        float x0, y0, x1, y1; // corners on screen
        float s0, t0, s1, t1; // texture corners in texels
        bool wrapU;
        TexelRect asked;
    };
    // Scaled up, 32 pixels share 16 texels: pixel 0 samples at 8.25, between the centres 7.5 and
    // 8.5, so texel 7 gets weight, and at the other end texel 24 does. Hence 7 to 25. A draw that
    // is shifted or mirrored gets the same margin of one texel on all sides, even where less would
    // do. Clamping cuts 56 to 72 down to 64, and repeating asks for the full width but leaves the
    // rows as they are.
    const Case cases[] = {
        // Each pixel's sample falls on a texel centre: the neighbours get no weight.
        {"one texel a pixel", -0.5f, -0.5f, 15.5f, 7.5f, 8, 4, 24, 12, false, {8, 4, 24, 12}},
        {"scaled up", -0.5f, -0.5f, 31.5f, 15.5f, 8, 4, 24, 12, false, {7, 3, 25, 13}},
        {"a quarter pixel off the texel centres", -0.25f, -0.5f, 15.75f, 7.5f, 8, 4, 24, 12, false,
            {7, 3, 25, 13}},
        {"mirrored", 15.5f, -0.5f, -0.5f, 7.5f, 8, 4, 24, 12, false, {7, 3, 25, 13}},
        {"past the right edge, clamped", -0.5f, -0.5f, 15.5f, 7.5f, 56, 4, 72, 12, false, {56, 4, 64, 12}},
        {"repeating across", -0.5f, -0.5f, 15.5f, 7.5f, 8, 4, 24, 12, true, {0, 4, 64, 12}},
    };
    for (const Case& c : cases) {
        Ref<System> sys;
        Ref<Device> d = MakeDevice(sys);
        Ref<Texture> t = d->CreateTexture(64, 64, 1, 0, Format::A8R8G8B8, Pool::Managed);
        Ref<VertexBuffer> vb = d->CreateVertexBuffer(4 * sizeof(V), USAGE_WRITEONLY, 0x1C4, Pool::Default);
        AskedTexels owner;
        t->SetDeferred(&owner);
        d->BeginScene();
        TextureOnly(*d);
        // The linear filter is what gives neighbouring texels weight, so it has to be on for the
        // margins to matter.
        d->SetTextureStageState(0, StageState::MagFilter, FILTER_LINEAR);
        d->SetTextureStageState(0, StageState::MinFilter, FILTER_LINEAR);
        if (c.wrapU) {
            d->SetTextureStageState(0, StageState::AddressU, ADDRESS_WRAP);
        }
        d->SetTexture(0, t.Get());
        DrawTexels(*d, *vb, c.x0, c.y0, c.x1, c.y1, c.s0, c.t0, c.s1, c.t1);
        // One draw makes one request, with its whole area in a single rectangle.
        ASSERT_EQ(owner.asked.size(), 1u) << c.name;
        const TexelRect& got = owner.asked[0];
        EXPECT_TRUE(SameRect(got, c.asked))
            << c.name << ": " << got.left << "," << got.top << " - " << got.right << "," << got.bottom;
        // The owner is declared after the texture and is destroyed before it, so the texture has
        // to let go of it first.
        d->SetTexture(0, nullptr);
        t->SetDeferred(nullptr);
    }
}

TEST(SoftDevice, DeferredTexelsAreWrittenBeforeADrawSamplesThemOrALockHandsThemOut)
{
    Ref<System> sys;
    Ref<Device> d = MakeDevice(sys);
    Ref<Texture> t = d->CreateTexture(64, 64, 1, 0, Format::A8R8G8B8, Pool::Managed);
    Ref<VertexBuffer> vb = d->CreateVertexBuffer(4 * sizeof(V), USAGE_WRITEONLY, 0x1C4, Pool::Default);
    AskedTexels owner;
    // A fill other than zero makes Write store the colour, so the pixel shows whether the texels
    // were there in time for the draw.
    owner.fill = 0xFF3366CCu;
    t->SetDeferred(&owner);
    d->BeginScene();
    TextureOnly(*d);
    d->SetTexture(0, t.Get());
    DrawTexels(*d, *vb, -0.5f, -0.5f, 7.5f, 7.5f, 0, 0, 8, 8);
    EXPECT_EQ(BackPixel(*d, 3, 3), 0xFF3366CCu);
    // The owner's own lock asks for nothing; any other lock asks for the whole texture.
    LockedRect lr;
    ASSERT_TRUE(t->LockRect(lr, LOCK_DEFERRED_OWNER));
    t->UnlockRect();
    // The single request is still the one from the draw.
    EXPECT_EQ(owner.asked.size(), 1u);
    // Even a lock only for reading asks, since the reader must see the finished texels.
    ASSERT_TRUE(t->LockRect(lr, LOCK_READONLY));
    t->UnlockRect();
    ASSERT_EQ(owner.asked.size(), 2u);
    EXPECT_TRUE(SameRect(owner.asked[1], {0, 0, 64, 64}));
    // Once the owner lets go, nothing is asked.
    t->SetDeferred(nullptr);
    DrawTexels(*d, *vb, -0.5f, -0.5f, 7.5f, 7.5f, 0, 0, 8, 8);
    ASSERT_TRUE(t->LockRect(lr, 0));
    t->UnlockRect();
    // Neither the draw nor the plain lock after the owner was removed has added a request.
    EXPECT_EQ(owner.asked.size(), 2u);
    d->SetTexture(0, nullptr);
}
