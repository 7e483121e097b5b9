/*
 * Drives the renderer's global gr functions on the software device and checks the pixels read
 * back, the device calls recorded in the harness's log, and the states and counters reported. A
 * RenderHarness normally starts the renderer; constructed with false it leaves grInit to the test,
 * so that faults can be planted first. Clip, render mode and device belong to the renderer and
 * carry over from call to call within a test. Drawing runs from grBeginFrame to grFlip, and
 * current counters must be read before the flip, which zeroes them. A successful vertex lock stays
 * pending until grDrawVertices ends it.
 */
#include "engine/render/Renderer.h"

#include "engine/debug/ErrorLog.h"
#include "platform/gfx/SoftDevice.h"
#include "support/ErrorLog.h"
#include "support/RenderHarness.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

using gfx::RecordedCall;
using gfx::RenderState;
using gfx::StageState;
using testing_support::DrawTexturedQuad;
using testing_support::ErrorLogText;
using testing_support::RenderHarness;

namespace {

PackedColor C(uint32_t argb)
{
    return PackedColor::FromArgb(argb);
}

// Bounding box of the pixels that differ from the clear colour.
struct Box {
    // The box starts inside out, so the first covered pixel sets all four edges through min and
    // max. The edges are inclusive. If nothing is covered, count stays 0 and the edges keep these
    // starting values.
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
    int count = 0;
};

// Looks only at the w by hgt pixels from the top left corner. Shapes reaching beyond 200 need
// larger arguments, or the box is cut short.
Box Covered(const RenderHarness& h, int w = 200, int hgt = 200)
{
    Box b;
    for (int y = 0; y < hgt; ++y) {
        for (int x = 0; x < w; ++x) {
            // Opaque black is taken as untouched, so a shape drawn in black would not be counted.
            if (h.Pixel(x, y) != 0xFF000000u) {
                b.x0 = std::min(b.x0, x);
                b.y0 = std::min(b.y0, y);
                b.x1 = std::max(b.x1, x);
                b.y1 = std::max(b.y1, y);
                ++b.count;
            }
        }
    }
    return b;
}

// Returns what the device holds now, whichever call set it. It needs a live device, since the
// pointer is not checked.
uint32_t Rs(RenderState s)
{
    return grGetDevice()->GetRenderState(s);
}

} // namespace

TEST(Renderer, InitChoosesThirtyTwoBitFormatsAndWholeClip)
{
    RenderHarness h;
    EXPECT_TRUE(grIsInited());
    EXPECT_EQ(fmtColor.format, static_cast<int>(gfx::Format::X8R8G8B8));
    EXPECT_EQ(fmtAlpha.format, static_cast<int>(gfx::Format::A8R8G8B8));
    EXPECT_EQ(fmtMask.format, static_cast<int>(gfx::Format::A8R8G8B8));
    EXPECT_EQ(fmtAlpha.alphaBits, 8);
    EXPECT_EQ(fmtAlpha.alphaShift, 24);
    EXPECT_EQ(fmtAlpha.redShift, 16);
    // The colour format has no alpha bits but still takes 4 bytes a pixel, because the X byte is
    // stored.
    EXPECT_EQ(fmtColor.alphaBits, 0);
    EXPECT_EQ(fmtColor.bytesPerPixel, 4);
    GrClipRect c = grGetClipRect();
    EXPECT_EQ(c.left, 0);
    EXPECT_EQ(c.top, 0);
    // Right and bottom are one past the last pixel, so this clip holds columns 0 to 1023 and rows
    // 0 to 767.
    EXPECT_EQ(c.right, 1024);
    EXPECT_EQ(c.bottom, 768);
    EXPECT_NE(grGetSceneState(), 1);
    EXPECT_EQ(grGetFullScreen(), 0);
}

TEST(Renderer, SpriteQuadAtTenTwentyCoversExactlyItsPixels)
{
    RenderHarness h;
    auto tex = RenderHarness::MakeSolidTexture(256, 256, 0xFFFF0000u);
    grBeginFrame();
    DrawTexturedQuad(RenderModes::Texture, 10, 20, 32, 32, tex.Get(), 0, 0, 32 / 256.0f, 32 / 256.0f);
    // Thirty-two pixels from 10 end at 41, and from 20 at 51. The count equal to the box's area
    // shows that there are no holes inside.
    Box b = Covered(h);
    EXPECT_EQ(b.x0, 10);
    EXPECT_EQ(b.x1, 41);
    EXPECT_EQ(b.y0, 20);
    EXPECT_EQ(b.y1, 51);
    EXPECT_EQ(b.count, 32 * 32);
    EXPECT_EQ(h.Pixel(10, 20), 0xFFFF0000u);
}

TEST(Renderer, FillRectCoversItsLeftTopInclusiveRightBottomExclusive)
{
    RenderHarness h;
    grBeginFrame();
    grFillRect(40, 0, 110, 40, C(0xFF00FF00u));
    // The far corner is left out: 40 to 110 covers columns 40 to 109, 70 of them, and 0 to 40
    // covers rows 0 to 39.
    Box b = Covered(h);
    EXPECT_EQ(b.x0, 40);
    EXPECT_EQ(b.x1, 109);
    EXPECT_EQ(b.y0, 0);
    EXPECT_EQ(b.y1, 39);
    EXPECT_EQ(b.count, 70 * 40);
    EXPECT_EQ(h.Pixel(40, 0), 0xFF00FF00u);
}

TEST(Renderer, StripDiagonalIsBlendedOnce)
{
    RenderHarness h;
    grBeginFrame();
    // Half-transparent white over black: every pixel once gives 128 (0x80), a doubled diagonal more.
    grFillRect(0, 0, 64, 64, C(0x80FFFFFFu));
    // The two triangles of the rectangle share a diagonal. A pixel drawn by both would be blended
    // twice and come out near 192 instead of 128. The assertion stops at the first wrong pixel
    // instead of reporting thousands.
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            ASSERT_EQ(h.Pixel(x, y), 0xFF808080u) << x << "," << y;
        }
    }
}

TEST(Renderer, LineDrawsBothEndPixelsAndOutlineClosesCorners)
{
    RenderHarness h;
    grBeginFrame();
    grDrawLine(5, 7, 15, 7, C(0xFFFFFFFFu));
    Box b = Covered(h);
    EXPECT_EQ(b.x0, 5);
    EXPECT_EQ(b.x1, 15);
    EXPECT_EQ(b.y0, 7);
    EXPECT_EQ(b.y1, 7);
    // From 5 to 15 with both ends included makes 11 pixels.
    EXPECT_EQ(b.count, 11);

    // Starting a frame clears the picture; otherwise the first line, at row 7, would widen the box
    // measured next.
    grBeginFrame();
    grDrawRect(20, 30, 25, 34, C(0xFF0000FFu));
    Box r = Covered(h);
    EXPECT_EQ(r.x0, 20);
    EXPECT_EQ(r.x1, 25);
    EXPECT_EQ(r.y0, 30);
    EXPECT_EQ(r.y1, 34);
    // Unlike grFillRect, the outline includes its far edges: 6 columns by 5 rows. The two rows
    // take 6 pixels each and the two sides 3 each without the corners, 18 in total, and the inside
    // stays clear.
    EXPECT_EQ(r.count, 2 * 6 + 2 * 3);
    EXPECT_EQ(h.Pixel(22, 32), 0xFF000000u);
}

TEST(Renderer, LineAcrossTheClipIsDrawnAndClipped)
{
    RenderHarness h;
    grBeginFrame();
    grSetClipRect(nullptr, 10, 10, 20, 20);
    grDrawLine(0, 15, 100, 15, C(0xFFFFFFFFu));
    // The right edge of the clip is exclusive, so of the columns 0 to 100 only 10 to 19 remain.
    Box b = Covered(h);
    EXPECT_EQ(b.x0, 10);
    EXPECT_EQ(b.x1, 19);
    EXPECT_EQ(b.count, 10);
    // Both ends left of the clip: skipped without a draw.
    int before = grGetFrameCounters().drawPrimitive;
    // The line's rows, 12 to 18, lie within the clip, so it is the x range alone, 0 to 5 against a
    // left edge of 10, that rules it out.
    grDrawLine(0, 12, 5, 18, C(0xFFFFFFFFu));
    EXPECT_EQ(grGetFrameCounters().drawPrimitive, before);
}

TEST(Renderer, SetClipRectClampsAndIgnoresEmptyRectangles)
{
    RenderHarness h;
    // A rectangle larger than the screen is cut to it and still counts as accepted, which the
    // return value 1 reports.
    EXPECT_EQ(grSetClipRect(nullptr, 0, 0, 2000, 2000), 1);
    GrClipRect c = grGetClipRect();
    EXPECT_EQ(c.right, 1024);
    EXPECT_EQ(c.bottom, 768);
    EXPECT_EQ(grSetClipRect(nullptr, 5, 6, 100, 200), 1);
    // Left equals right, so the rectangle is empty: the call returns 0 and the previous clip, 5,
    // 6, 100, 200, stays in force.
    EXPECT_EQ(grSetClipRect(nullptr, 10, 10, 10, 50), 0);
    c = grGetClipRect();
    EXPECT_EQ(c.left, 5);
    EXPECT_EQ(c.top, 6);
    EXPECT_EQ(c.right, 100);
    EXPECT_EQ(c.bottom, 200);
    // The device's viewport follows the accepted clip: width 100 - 5 = 95 and height 200 - 6 =
    // 194.
    gfx::Viewport vp = grGetDevice()->GetViewport();
    EXPECT_EQ(vp.x, 5);
    EXPECT_EQ(vp.width, 95);
    EXPECT_EQ(vp.height, 194);
}

TEST(Renderer, FilledRectangleMissingTheClipIsSkippedButInvertedOneIsDrawn)
{
    RenderHarness h;
    grBeginFrame();
    grFlip(); // counters start from zero
    grBeginFrame();
    grSetClipRect(nullptr, 100, 100, 200, 200);
    // The rectangle ends at 50, above and left of the clip that starts at 100, so it is dropped
    // before a draw is counted.
    grFillRect(0, 0, 50, 50, C(0xFFFFFFFFu));
    EXPECT_EQ(grGetFrameCounters().drawPrimitive, 0);
    // x2 < x1 and y2 < y1: no size, so no clip test; the draw reaches the device.
    grFillRect(150, 150, 120, 120, C(0xFFFFFFFFu));
    EXPECT_EQ(grGetFrameCounters().drawPrimitive, 1);
    // The clip goes back to the whole screen and the scene is begun again before the pixels are
    // read.
    grSetClipRect(nullptr, 0, 0, 1024, 768);
    grBeginScene();
    Box b = Covered(h, 300, 300);
    // Swapped corners cover the same pixels as the rectangle from 120 to 150: column 120 is in and
    // 150 is out, 30 each way, all of them inside the clip that was set.
    EXPECT_EQ(b.x0, 120);
    EXPECT_EQ(b.x1, 149);
    EXPECT_EQ(b.count, 30 * 30);
}

TEST(Renderer, ModeWordChangeSetsOnlyChangedStatesInOrder)
{
    RenderHarness h;
    grBeginFrame();
    // Sets a known starting point. The log is cleared afterwards, so it holds just the difference
    // between the two mode words.
    grSetRenderMode(RenderModes::Texture, GR_RING_SINGLE);
    h.log->Clear();
    grSetRenderMode(RenderModes::AddTinted, GR_RING_SINGLE);
    const auto& calls = h.log->calls;
    // The calls are checked by position: colour operation, alpha operation, destination factor,
    // then the stream. The source factor is not sent, since both words need the same one. A
    // further state set by grSetRenderMode, or another order, changes these indexes.
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].kind, RecordedCall::SetTextureStageState);
    EXPECT_EQ(calls[0].stage, 0);
    EXPECT_EQ(calls[0].state, static_cast<int>(StageState::ColorOp));
    EXPECT_EQ(calls[0].value, 4u);
    EXPECT_EQ(calls[1].kind, RecordedCall::SetTextureStageState);
    EXPECT_EQ(calls[1].state, static_cast<int>(StageState::AlphaOp));
    EXPECT_EQ(calls[1].value, 4u);
    EXPECT_EQ(calls[2].kind, RecordedCall::SetRenderState);
    EXPECT_EQ(calls[2].state, static_cast<int>(RenderState::DestBlend));
    EXPECT_EQ(calls[2].value, static_cast<uint32_t>(gfx::BLEND_ONE));
    EXPECT_EQ(calls[3].kind, RecordedCall::SetStreamSource);
    EXPECT_EQ(calls[3].value, 32u);

    // The same word again: only the stream binding.
    h.log->Clear();
    grSetRenderMode(RenderModes::AddTinted, GR_RING_SINGLE);
    ASSERT_EQ(h.log->calls.size(), 1u);
    // The stream is bound on each call, even when the word has not changed and no state is sent.
    EXPECT_EQ(h.log->calls[0].kind, RecordedCall::SetStreamSource);
}

TEST(Renderer, AlphaTestAndBlendFollowBytesZeroAndThree)
{
    RenderHarness h;
    grBeginFrame();
    // One expected value, on, serves both alpha test and blending. The first two cases share the
    // low byte 1 and differ in the top byte: 30 leaves both off, 31 turns both on with factors ONE
    // and ONE.
    struct Case {
        RenderMode mode;
        uint32_t on, src, dst;
    } cases[] = {
        {0x1E010201, 0, gfx::BLEND_SRCALPHA, gfx::BLEND_INVSRCALPHA},
        {0x1F010201, 1, gfx::BLEND_ONE, gfx::BLEND_ONE},
        {0x1F010202, 1, gfx::BLEND_SRCALPHA, gfx::BLEND_ONE},
        {0x1E010202, 1, gfx::BLEND_SRCALPHA, gfx::BLEND_INVSRCALPHA},
        {0x1E010101, 0, gfx::BLEND_SRCALPHA, gfx::BLEND_INVSRCALPHA},
    };
    // The cases run on one device, so each starts from the states left by the one before. An
    // expected value that was already set then needs no new device call, which is why the device's
    // state is read here and not the log.
    for (const Case& c : cases) {
        grSetRenderMode(c.mode, GR_RING_SINGLE);
        EXPECT_EQ(Rs(RenderState::AlphaTestEnable), c.on) << std::hex << c.mode;
        EXPECT_EQ(Rs(RenderState::AlphaBlendEnable), c.on) << std::hex << c.mode;
        EXPECT_EQ(Rs(RenderState::SrcBlend), c.src) << std::hex << c.mode;
        EXPECT_EQ(Rs(RenderState::DestBlend), c.dst) << std::hex << c.mode;
    }
    // A blend byte other than 30 and 31 leaves the factors as they were.
    grSetRenderMode(0x1F010202, GR_RING_SINGLE);
    // The word before it left SRCALPHA and ONE in the device. The destination still being ONE
    // shows that the factors were kept and not put back to the ordinary INVSRCALPHA.
    grSetRenderMode(0x05010202, GR_RING_SINGLE);
    EXPECT_EQ(Rs(RenderState::SrcBlend), static_cast<uint32_t>(gfx::BLEND_SRCALPHA));
    EXPECT_EQ(Rs(RenderState::DestBlend), static_cast<uint32_t>(gfx::BLEND_ONE));
}

TEST(Renderer, VertexColourWordUnbindsStageZeroTexture)
{
    RenderHarness h;
    auto tex = RenderHarness::MakeSolidTexture(16, 16, 0xFFFFFFFFu);
    grBeginFrame();
    DrawTexturedQuad(RenderModes::Texture, 0, 0, 16, 16, tex.Get(), 0, 0, 1, 1);
    // Proves that a texture was bound before, so that the null found afterwards is the work of the
    // mode change alone, with no lock or draw in between.
    EXPECT_EQ(grGetDevice()->GetTexture(0), tex.Get());
    grSetRenderMode(RenderModes::VertexBlended, GR_RING_SINGLE);
    EXPECT_EQ(grGetDevice()->GetTexture(0), nullptr);
}

TEST(Renderer, CountersCountTheFrameAndFlipZeroesThem)
{
    RenderHarness h;
    testing_support::TempDir dir;
    testing_support::ScopedCwd cwd(dir.Path());
    // The log is closed after the working directory has changed, so that later output goes to a
    // file in the temporary directory, where ErrorLogText looks. cwd is declared after dir and is
    // therefore destroyed first.
    dbgCloseLog();
    // An empty frame and its flip bring the counters to zero, so the exact numbers below include
    // nothing from the start of the renderer.
    grBeginFrame();
    grFlip();
    grBeginFrame();
    grFillRect(0, 0, 10, 10, C(0xFFFFFFFFu));
    grFillRect(20, 0, 30, 10, C(0xFFFFFFFFu));
    grDrawLine(0, 50, 10, 50, C(0xFFFFFFFFu));
    const GrFrameCounters& c = grGetFrameCounters();
    EXPECT_EQ(c.drawPrimitive, 3);
    // Two rectangles of 4 vertices and a line of 2 make 10. A rectangle counts as 2 polygons and a
    // line as 1.
    EXPECT_EQ(c.vertices, 10);
    EXPECT_EQ(c.polygons, 2 + 2 + 1);
    EXPECT_GT(c.setRenderState, 0);
    grFlip();
    EXPECT_EQ(grGetFrameCounters().drawPrimitive, 0);
    EXPECT_EQ(grGetFrameCounters().vertices, 0);
    // The flip hands the finished frame's totals to the last-frame counters before zeroing the
    // current ones.
    EXPECT_EQ(grGetLastFrameCounters().drawPrimitive, 3);
    // Prints the last finished frame: the text shows 3 draws although the current counters are
    // already zero.
    grDBGOut();
    std::string text = ErrorLogText(dir.Path());
    EXPECT_NE(text.find("STATISTICS:\n"), std::string::npos);
    EXPECT_NE(text.find("DrawPrimitive = 3\n"), std::string::npos);
    EXPECT_NE(text.find("NumberVertex = 10\n"), std::string::npos);
    EXPECT_NE(text.find("NumberPolygon = 5\n"), std::string::npos);
    EXPECT_NE(text.find("SetMaterial = 0\n"), std::string::npos);
}

TEST(Renderer, LockRefusesOverlongAndSecondPendingLocks)
{
    RenderHarness h;
    grBeginFrame();
    grSetRenderMode(RenderModes::VertexBlended, GR_RING_SINGLE);
    // The ring holds 2048 vertices. One more than that, or none at all, gives null and leaves no
    // lock pending, as the next request for exactly 2048 shows by succeeding.
    EXPECT_EQ(grLockVertices(GR_RING_SINGLE, 2049, nullptr, nullptr), nullptr);
    EXPECT_EQ(grLockVertices(GR_RING_SINGLE, 0, nullptr, nullptr), nullptr);
    void* first = grLockVertices(GR_RING_SINGLE, 2048, nullptr, nullptr);
    ASSERT_NE(first, nullptr);
    // One lock may be pending at a time: the first has not been drawn yet, so this request is
    // refused.
    EXPECT_EQ(grLockVertices(GR_RING_SINGLE, 4, nullptr, nullptr), nullptr);
    // Drawing 0 primitives still ends the pending lock, so it can be used to give a lock up.
    grDrawVertices(GR_RING_SINGLE, 0, gfx::PrimitiveType::TriangleStrip);
    EXPECT_NE(grLockVertices(GR_RING_SINGLE, 4, nullptr, nullptr), nullptr);
}

TEST(Renderer, RingRestartsAtZeroWhenTheRequestDoesNotFit)
{
    RenderHarness h;
    grBeginFrame();
    for (int i = 0; i < 3; ++i) {
        grSetRenderMode(RenderModes::VertexBlended, GR_RING_SINGLE);
        // The first two requests take vertices 0 to 999 and 1000 to 1999. Only 48 of the ring's
        // 2048 are left for the third, so it starts again at 0 instead of being split.
        auto* v = static_cast<GrVertex*>(grLockVertices(GR_RING_SINGLE, 1000, nullptr, nullptr));
        ASSERT_NE(v, nullptr);
        for (int k = 0; k < 1000; ++k) {
            v[k] = GrVertex{0, 0, 0.5f, 0.5f, 0, 0, 0, 0};
        }
        // A strip of n vertices holds n - 2 triangles, hence 998 for 1000 vertices.
        grDrawVertices(GR_RING_SINGLE, 998, gfx::PrimitiveType::TriangleStrip);
    }
    auto draws = h.log->OfKind(RecordedCall::DrawPrimitive);
    ASSERT_EQ(draws.size(), 3u);
    EXPECT_EQ(draws[0]->startVertex, 0);
    EXPECT_EQ(draws[1]->startVertex, 1000);
    EXPECT_EQ(draws[2]->startVertex, 0);
}

TEST(Renderer, SecondInitWithSameModeAfterAFrameTouchesNothing)
{
    RenderHarness h;
    grBeginFrame();
    grFlip();
    h.log->Clear();
    gfx::Device* before = grGetDevice();
    // Same size, depth and window mode: the call reports success with 0, keeps the device and
    // sends it nothing.
    EXPECT_EQ(grInit(1024, 768, 32, 0, nullptr), 0);
    EXPECT_EQ(grGetDevice(), before);
    EXPECT_TRUE(h.log->calls.empty());
    // Another mode re-creates the device.
    EXPECT_EQ(grInit(1024, 768, 32, 1, nullptr), 0);
    EXPECT_NE(grGetDevice(), nullptr);
    EXPECT_EQ(grGetFullScreen(), 1);
    EXPECT_FALSE(grGetDevice()->GetPresentParams().windowed);
    // The count of 1 shows that the windowed device was released when the full-screen one took its
    // place.
    EXPECT_EQ(gfx::SoftwareDeviceCount(), 1);
}

TEST(Renderer, DoneReleasesTheDevice)
{
    RenderHarness h;
    EXPECT_EQ(gfx::SoftwareDeviceCount(), 1);
    grDone();
    EXPECT_FALSE(grIsInited());
    // Both the renderer's pointer and the device itself must be gone; a reference still held
    // somewhere would keep the count at 1.
    EXPECT_EQ(grGetDevice(), nullptr);
    EXPECT_EQ(gfx::SoftwareDeviceCount(), 0);
    // Drawing without a device does nothing and does not crash.
    grBeginFrame();
    grFillRect(0, 0, 10, 10, C(0xFFFFFFFFu));
    grDrawDebugText(0, 0, "x", C(0xFFFFFFFFu));
    grFlip();
    EXPECT_FALSE(grIsSceneOpen());
}

TEST(Renderer, DeviceCreationFallbackChain)
{
    // Each row gives how many creations fail in a row and which formats the next success leaves.
    // The chain moves on after every third failure. The texture format follows in its own way: it
    // stays 32-bit with an R8G8B8 back buffer, and stays R5G6B5 when the back buffer is X1R5G5B5.
    struct Case {
        int failures;
        gfx::Format backBuffer;
        gfx::Format color;
    } cases[] = {
        {0, gfx::Format::X8R8G8B8, gfx::Format::X8R8G8B8},
        {3, gfx::Format::X8R8G8B8, gfx::Format::X8R8G8B8}, // refresh rate 0
        {6, gfx::Format::R8G8B8, gfx::Format::X8R8G8B8},
        {9, gfx::Format::R5G6B5, gfx::Format::R5G6B5},
        {12, gfx::Format::X1R5G5B5, gfx::Format::R5G6B5},
    };
    for (const Case& c : cases) {
        RenderHarness h(false);
        // The fault has to be set after the harness exists and before grInit, which is why the
        // harness is told not to start the renderer.
        gfx::SoftwareFaults().createDeviceFailures = c.failures;
        EXPECT_EQ(grInit(1024, 768, 32, 0, nullptr), 0) << c.failures;
        ASSERT_NE(grGetDevice(), nullptr) << c.failures;
        EXPECT_EQ(grGetDevice()->GetPresentParams().backBufferFormat, c.backBuffer) << c.failures;
        EXPECT_EQ(fmtColor.format, static_cast<int>(c.color)) << c.failures;
        EXPECT_TRUE(RenderHarness::Messages().empty());
    }
    {
        RenderHarness h(false);
        // Five steps of three attempts are used up, so creation fails for good: grInit returns 4
        // after one message and one exit request.
        gfx::SoftwareFaults().createDeviceFailures = 15;
        EXPECT_EQ(grInit(1024, 768, 32, 0, nullptr), 4);
        ASSERT_EQ(RenderHarness::Messages().size(), 1u);
        EXPECT_EQ(RenderHarness::Messages()[0],
            "Error: The program needs video hardware supported DirectX 8.0 or higher version");
        // The harness records the exit code instead of ending the process, so grInit returns and
        // the test can go on checking.
        ASSERT_EQ(RenderHarness::ExitCodes().size(), 1u);
        EXPECT_NE(RenderHarness::ExitCodes()[0], 0);
    }
}

TEST(Renderer, SixteenBitFallbackFillsSixteenBitFormats)
{
    RenderHarness h(false);
    // Nine failures use up three steps of the chain and leave an R5G6B5 back buffer, the case that
    // switches textures to 16 bits.
    gfx::SoftwareFaults().createDeviceFailures = 9;
    ASSERT_EQ(grInit(1024, 768, 32, 0, nullptr), 0);
    EXPECT_EQ(fmtAlpha.format, static_cast<int>(gfx::Format::A4R4G4B4));
    EXPECT_EQ(fmtMask.format, static_cast<int>(gfx::Format::A1R5G5B5));
    EXPECT_EQ(fmtColor.format, static_cast<int>(gfx::Format::R5G6B5));
    EXPECT_EQ(fmtColor.greenBits, 6);
    // Red sits above 5 blue and 6 green bits, hence a shift of 11. In A1R5G5B5 the single alpha
    // bit is the topmost, at 15.
    EXPECT_EQ(fmtColor.redShift, 11);
    EXPECT_EQ(fmtMask.alphaShift, 15);
}

TEST(Renderer, FatalStartFailuresShowTheirMessageAndExitNonZero)
{
    {
        RenderHarness h(false);
        // Without the headless setting grInit needs a window. Each block has its own harness,
        // destroyed before the next block plants its fault.
        RenderHarness::Headless() = false;
        EXPECT_NE(grInit(1024, 768, 32, 0, nullptr), 0);
        ASSERT_EQ(RenderHarness::Messages().size(), 1u);
        EXPECT_EQ(RenderHarness::Messages()[0], "Error: Window not created");
        ASSERT_EQ(RenderHarness::ExitCodes().size(), 1u);
        EXPECT_NE(RenderHarness::ExitCodes()[0], 0);
    }
    {
        RenderHarness h(false);
        gfx::SoftwareFaults().driverMissing = true;
        EXPECT_NE(grInit(1024, 768, 32, 0, nullptr), 0);
        ASSERT_EQ(RenderHarness::Messages().size(), 1u);
        EXPECT_EQ(RenderHarness::Messages()[0], "Error: The program need DirectX 8.0 or higher version");
        ASSERT_EQ(RenderHarness::ExitCodes().size(), 1u);
        EXPECT_NE(RenderHarness::ExitCodes()[0], 0);
    }
    {
        RenderHarness h(false);
        gfx::SoftwareFaults().systemMissing = true;
        // This failure is silent: the caller learns of it only from the return value 1, with no
        // message and no exit request.
        EXPECT_EQ(grInit(1024, 768, 32, 0, nullptr), 1);
        EXPECT_TRUE(RenderHarness::Messages().empty());
        EXPECT_FALSE(grIsInited());
    }
}

TEST(Renderer, MissingCapabilitiesReturnTwoWithoutFocusAndThreeWithIt)
{
    {
        RenderHarness h(false);
        // Without focus the missing capability is reported by the return value 2 alone, and no
        // message is shown.
        RenderHarness::HasFocus() = false;
        gfx::SoftwareFaults().removedTextureOpCaps = gfx::TEXOPCAPS_ADD;
        EXPECT_EQ(grInit(1024, 768, 32, 0, nullptr), 2);
        EXPECT_TRUE(RenderHarness::Messages().empty());
        EXPECT_FALSE(grIsInited());
    }
    {
        RenderHarness h(false);
        testing_support::TempDir dir;
        testing_support::ScopedCwd cwd(dir.Path());
        dbgCloseLog();
        gfx::SoftwareFaults().removedTextureCaps = gfx::PTEXTURECAPS_ALPHA;
        // With focus the same kind of failure shows a message and writes it to the log, but
        // requests no exit; the caller gets 3 and carries on without a device.
        EXPECT_EQ(grInit(1024, 768, 32, 0, nullptr), 3);
        ASSERT_EQ(RenderHarness::Messages().size(), 1u);
        EXPECT_EQ(RenderHarness::Messages()[0],
            "Error: Video card compatible with DirectX 8.0 or higher version not found");
        EXPECT_TRUE(RenderHarness::ExitCodes().empty());
        std::string text = ErrorLogText(dir.Path());
        EXPECT_NE(text.find("ERROR: Video card compatible with DirectX 8.0 or higher version not found\n"),
            std::string::npos);
        // The game goes on without a device: frames draw nothing.
        grBeginFrame();
        EXPECT_FALSE(grIsSceneOpen());
        grFillRect(0, 0, 10, 10, C(0xFFFFFFFFu));
        // Callers have to be ready for null here: without a device neither vertices nor textures
        // are handed out.
        EXPECT_EQ(grLockVertices(GR_RING_SINGLE, 4, nullptr, nullptr), nullptr);
        EXPECT_EQ(grCreateTexture(16, 16, fmtAlpha).Get(), nullptr);
        grFlip();
        EXPECT_EQ(grGetFrameCounters().drawPrimitive, 0);
    }
}

TEST(Renderer, LostDeviceFrameDrawsAndPresentsNothingAndNextFrameResets)
{
    RenderHarness h;
    grBeginFrame();
    grFlip();
    // Exactly one reset fails, so the first frame after the loss stays without a device and the
    // second one recovers.
    gfx::SoftwareFaults().resetFailures = 1;
    gfx::LoseSoftwareDevices();
    h.log->Clear();
    grBeginFrame();
    EXPECT_FALSE(grIsSceneOpen());
    grFillRect(0, 0, 10, 10, C(0xFFFFFFFFu));
    grFlip();
    // The reset is tried once in the frame, not repeated until it works. With no scene open, the
    // flip then presents nothing.
    EXPECT_EQ(h.log->Count(RecordedCall::Reset), 1);
    EXPECT_EQ(h.log->Count(RecordedCall::Present), 0);
    EXPECT_EQ(h.log->Count(RecordedCall::DrawPrimitive), 0);
    EXPECT_EQ(grGetFrameCounters().drawPrimitive, 0);

    // The next frame's reset succeeds: the rings come back and drawing works.
    h.log->Clear();
    grBeginFrame();
    EXPECT_TRUE(grIsSceneOpen());
    grFillRect(0, 0, 10, 10, C(0xFFFFFFFFu));
    EXPECT_EQ(h.Pixel(5, 5), 0xFFFFFFFFu);
    grFlip();
    EXPECT_EQ(h.log->Count(RecordedCall::Reset), 1);
    EXPECT_EQ(h.log->Count(RecordedCall::Present), 1);
    // Two buffers, one for each vertex ring, are created again once the reset has succeeded.
    EXPECT_EQ(h.log->Count(RecordedCall::CreateVertexBuffer), 2);
}

TEST(Renderer, PolygonOverTheRingSizeIsRefused)
{
    RenderHarness h;
    grBeginFrame();
    grFlip();
    grBeginFrame();
    // Each point takes two floats, so 2049 points need 4098. They all lie at the origin: the test
    // is about the accepted count, not about pixels, and 2048 is the largest that reaches the
    // device.
    std::vector<float> pts(2 * 2049, 0.0f);
    std::vector<PackedColor> cols(2049, C(0xFFFFFFFFu));
    grDrawPolygon(RenderModes::Tinted, 2049, pts.data(), cols.data());
    EXPECT_EQ(grGetFrameCounters().drawPrimitive, 0);
    grDrawPolygon(RenderModes::Tinted, 2048, pts.data(), cols.data());
    EXPECT_EQ(grGetFrameCounters().drawPrimitive, 1);
}

TEST(Renderer, DebugTextIsDrawnInTheColourAndClipped)
{
    RenderHarness h;
    grBeginFrame();
    // Empty and null text are both accepted and give 0, so callers need no check of their own.
    EXPECT_EQ(grDrawDebugText(0, 0, "", C(0xFFFFFFFFu)), 0);
    EXPECT_EQ(grDrawDebugText(0, 0, nullptr, C(0xFFFFFFFFu)), 0);
    EXPECT_EQ(grDrawDebugText(10, 10, "I", C(0xFF123456u)), 1);
    // 'I' has its stem in the middle column of its 5x7 glyph.
    EXPECT_EQ(h.Pixel(12, 10), 0xFF123456u);
    // The glyph starts at (10, 10) and is 5 by 7, so its middle column is 12 and its rows run from
    // 10 to 16; row 17 is the first one below it.
    EXPECT_EQ(h.Pixel(12, 16), 0xFF123456u);
    EXPECT_EQ(h.Pixel(12, 17), 0xFF000000u);
    // Columns from 12 on are now outside the clip, so the text at 100 must leave its stem pixel
    // clear.
    grSetClipRect(nullptr, 0, 0, 12, 768);
    grDrawDebugText(100, 100, "I", C(0xFF123456u));
    EXPECT_EQ(h.Pixel(102, 100), 0xFF000000u);
}

// The game may leave without grDone (a fatal exit from anywhere): the renderer's device, its rings
// and the textures still alive must go away at exit without touching what other files' statics
// have already destroyed.
TEST(RendererExitDeathTest, ExitWithoutDoneLeavesCleanly)
{
    // In this style the child process runs the test binary anew up to this point instead of
    // continuing from a fork, so its statics are built from scratch.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The harness is allocated and never deleted, so no destructor of its own tidies up. std::exit
    // then destroys the statics, the texture reference among them, while the renderer still has
    // its device and a second frame that was never flipped. A crash during that teardown would
    // change the exit code from 0.
    EXPECT_EXIT(
        {
            static RenderHarness* h = new RenderHarness;
            static gfx::Ref<gfx::Texture> kept = RenderHarness::MakeSolidTexture(8, 8, 0x80FF0000u);
            grBeginFrame();
            DrawTexturedQuad(0x1E010202, 10, 10, 8, 8, kept.Get(), 0, 0, 1, 1);
            grFillRect(0, 0, 4, 4, C(0xFFFFFFFFu));
            grFlip();
            grBeginFrame();
            DrawTexturedQuad(0x1E010202, 10, 10, 8, 8, kept.Get(), 0, 0, 1, 1);
            (void)h;
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}
