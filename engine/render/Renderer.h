#pragma once

// The renderer ("gr"): owns the one drawing device and draws every frame in screen space. All
// drawing is immediate: each draw call is one grSetRenderMode, one grLockVertices, the vertex
// writes and one grDrawVertices, through one of two rings of 2048 vertices. States pass through a
// cache so that only changed values reach the device.

#include "engine/render/RenderMode.h"
#include "engine/util/PackedColor.h"
#include "platform/gfx/GfxDevice.h"

#include <cstdint>

struct SDL_Window;
class CSprite;

// Vertex of the single-texture ring (format 0x1C4, 32 bytes). x, y in screen pixels; the renderer
// and the blitters write z = rhw = 0.5.
struct GrVertex {
    float x, y, z, rhw;
    uint32_t diffuse;
    uint32_t specular;
    float u, v;
};
static_assert(sizeof(GrVertex) == 32);

// Vertex of the dual-texture ring (format 0x2C4, 40 bytes): the second stage's u2, v2 follow.
struct GrVertex2 {
    float x, y, z, rhw;
    uint32_t diffuse;
    uint32_t specular;
    float u, v;
    float u2, v2;
};
static_assert(sizeof(GrVertex2) == 40);

constexpr int GR_RING_SINGLE = 0; // GrVertex
constexpr int GR_RING_DUAL = 1; // GrVertex2
constexpr int GR_RING_VERTICES = 2048;
constexpr uint32_t GR_FVF_SINGLE = 0x1C4;
constexpr uint32_t GR_FVF_DUAL = 0x2C4;

// How one kind of image is stored in textures (filled by grInit).
struct TextureFormat {
    int format = 0; // a gfx::Format value
    uint8_t redBits = 0, greenBits = 0, blueBits = 0, alphaBits = 0;
    uint8_t redShift = 0, greenShift = 0, blueShift = 0, alphaShift = 0;
    int bytesPerPixel = 0;
};

extern TextureFormat fmtColor; // opaque images
extern TextureFormat fmtAlpha; // images with alpha
extern TextureFormat fmtMask; // colour-keyed images

struct GrFrameCounters {
    int drawPrimitive = 0;
    int polygons = 0;
    int vertices = 0;
    int setTexture = 0;
    int setRenderState = 0;
    int setTextureStageState = 0;
    int setVertexShader = 0;
    int setMaterial = 0;
};

// --- Set-up and frame ---

// Creates or re-creates the device. 0 on success or when nothing had to change; 1 when no drawing
// system could be created; 2 and 3 when a required capability is missing (2: the game window had no
// focus, nothing shown); 4 when no device resulted. Window null means the shell's game window.
int grInit(int width, int height, int depth, int fullScreen, SDL_Window* window = nullptr);
void grDone();
bool grIsInited();
void grBeginFrame();
void grBeginScene();
void grEndScene();
void grFlip();
void grSetFocus();
void grKillFocus();
void grResizeWindow(int width, int height);
// Sets the clip rectangle (x1..x2, y1..y2, clamped to the back buffer) and makes it the viewport.
// 0 and no change when x1 >= x2 or y1 >= y2.
int grSetClipRect(const CSprite* sprite, int x1, int y1, int x2, int y2);
// One level, the format's pixel format, managed (survives a device reset). Null without a device.
gfx::Ref<gfx::Texture> grCreateTexture(int width, int height, const TextureFormat& format);
void grDBGOut();

// --- Drawing (nothing unless a scene is open) ---

void grSetRenderMode(RenderMode mode, int ring);
// Reserves count vertices (GrVertex or GrVertex2 by ring) and binds the textures (null unbinds).
// Null when no scene is open, count is not 1..2048, or a lock is already pending.
void* grLockVertices(int ring, int count, gfx::Texture* texture0, gfx::Texture* texture1);
void grDrawVertices(int ring, int primitiveCount, gfx::PrimitiveType type);
void grDrawLine(int x1, int y1, int x2, int y2, PackedColor color);
void grDrawRect(int x1, int y1, int x2, int y2, PackedColor color);
void grFillRect(int x1, int y1, int x2, int y2, PackedColor color);
// A triangle strip of vertex-coloured points (x, y pairs), untextured; nothing over 2048 points.
void grDrawPolygon(RenderMode mode, int count, const float* points, const PackedColor* colors);
// A line of debug text in a small built-in font, clipped to the clip rectangle; 1 when drawn.
int grDrawDebugText(int x, int y, const char* text, PackedColor color);

// --- State the blitters and tests read ---

struct GrClipRect {
    int left = 0, top = 0, right = 0, bottom = 0; // right and bottom exclusive
};
GrClipRect grGetClipRect();
bool grIsSceneOpen();
// -1 before the first scene, 1 while one is open, 0 otherwise.
int grGetSceneState();
int grGetFullScreen(); // -1 before the first grInit
int grGetBackBufferWidth();
int grGetBackBufferHeight();
gfx::Device* grGetDevice();
const GrFrameCounters& grGetFrameCounters(); // the frame in progress
const GrFrameCounters& grGetLastFrameCounters(); // the last frame presented

// --- Seams ---

// What the renderer asks of the platform shell. Every member has a default over SDL; the shell
// installs its own (game window, focus, message box, settings, window placement).
struct GrShellHooks {
    SDL_Window* (*gameWindow)() = nullptr; // the shell's game window, or null
    bool (*headless)() = nullptr; // no window is needed (dummy video driver)
    bool (*gameWindowHasFocus)() = nullptr;
    void (*messageBox)(const char* text, const char* caption) = nullptr;
    void (*fatalExit)(int code) = nullptr; // ends the process; tests may return instead
    void (*setFullScreenSetting)(int fullScreen) = nullptr; // the shell's "FullScreen" setting
    void (*setWindowFullScreen)(SDL_Window* window, bool fullScreen) = nullptr;
    // Fits the window to a client area of that size; in a window, centred on the primary screen.
    void (*fitWindow)(SDL_Window* window, int width, int height, bool fullScreen) = nullptr;
    void (*clientSize)(SDL_Window* window, int* width, int* height) = nullptr;
};
// Members left null keep their defaults.
void grSetShellHooks(const GrShellHooks& hooks);

// The render-target entry (null when none); registries skip it by identity when reloading.
void* grGetRenderTargetEntry();
