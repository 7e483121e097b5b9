#pragma once

// Values and small records of the drawing device. The numeric codes of formats, texture operations,
// arguments, blend factors, compare functions and vertex-format bits are the ones the renderer's
// RenderMode words and stored settings carry raw, so they keep the classic 3D-API numbering.

#include <cstdint>

struct SDL_Window;

namespace gfx {

enum class Format : int {
    Unknown = 0,
    R8G8B8 = 20,
    A8R8G8B8 = 21,
    X8R8G8B8 = 22,
    R5G6B5 = 23,
    X1R5G5B5 = 24,
    A1R5G5B5 = 25,
    A4R4G4B4 = 26,
    X4R4G4B4 = 30,
    D16 = 80,
};

int BytesPerPixel(Format format);

// Texture-stage operations (the RenderMode bytes hold these numbers).
enum TextureOp : uint32_t {
    TOP_DISABLE = 1,
    TOP_SELECTARG1 = 2,
    TOP_SELECTARG2 = 3,
    TOP_MODULATE = 4,
    TOP_MODULATE2X = 5,
    TOP_MODULATE4X = 6,
    TOP_ADD = 7,
};

// Texture-stage arguments.
enum TextureArg : uint32_t {
    TA_DIFFUSE = 0,
    TA_CURRENT = 1,
    TA_TEXTURE = 2,
    TA_TFACTOR = 3,
    TA_SPECULAR = 4,
};

enum Blend : uint32_t {
    BLEND_ZERO = 1,
    BLEND_ONE = 2,
    BLEND_SRCCOLOR = 3,
    BLEND_INVSRCCOLOR = 4,
    BLEND_SRCALPHA = 5,
    BLEND_INVSRCALPHA = 6,
    BLEND_DESTALPHA = 7,
    BLEND_INVDESTALPHA = 8,
    BLEND_DESTCOLOR = 9,
    BLEND_INVDESTCOLOR = 10,
};

enum Compare : uint32_t {
    CMP_NEVER = 1,
    CMP_LESS = 2,
    CMP_EQUAL = 3,
    CMP_LESSEQUAL = 4,
    CMP_GREATER = 5,
    CMP_NOTEQUAL = 6,
    CMP_GREATEREQUAL = 7,
    CMP_ALWAYS = 8,
};

enum Address : uint32_t { ADDRESS_WRAP = 1, ADDRESS_MIRROR = 2, ADDRESS_CLAMP = 3 };
enum Filter : uint32_t { FILTER_NONE = 0, FILTER_POINT = 1, FILTER_LINEAR = 2 };
enum Shade : uint32_t { SHADE_FLAT = 1, SHADE_GOURAUD = 2 };
enum Cull : uint32_t { CULL_NONE = 1, CULL_CW = 2, CULL_CCW = 3 };
enum MaterialSource : uint32_t { MCS_MATERIAL = 0, MCS_COLOR1 = 1, MCS_COLOR2 = 2 };
enum FogMode : uint32_t { FOG_NONE = 0 };

// Flexible vertex-format bits.
enum VertexFormatBits : uint32_t {
    FVF_XYZRHW = 0x004,
    FVF_DIFFUSE = 0x040,
    FVF_SPECULAR = 0x080,
    FVF_TEX1 = 0x100,
    FVF_TEX2 = 0x200,
    FVF_TEXCOUNT_MASK = 0xF00,
};

enum class PrimitiveType : int { LineStrip = 3, TriangleList = 4, TriangleStrip = 5 };

// Render states the device honours (our own compact numbering).
enum class RenderState : int {
    ZEnable,
    ShadeMode,
    ZWriteEnable,
    AlphaTestEnable,
    LastPixel,
    SrcBlend,
    DestBlend,
    CullMode,
    ZFunc,
    AlphaRef,
    AlphaFunc,
    DitherEnable,
    AlphaBlendEnable,
    SpecularEnable,
    ZBias,
    TextureFactor,
    Clipping,
    Lighting,
    Ambient,
    ColorVertex,
    LocalViewer,
    DiffuseMaterialSource,
    SpecularMaterialSource,
    AmbientMaterialSource,
    EmissiveMaterialSource,
    VertexBlend,
    ClipPlaneEnable,
    SoftwareVertexProcessing,
    FogEnable,
    RangeFogEnable,
    FogDensity,
    FogStart,
    FogEnd,
    FogTableMode,
    FogVertexMode,
    Count
};

enum class StageState : int {
    ColorOp,
    ColorArg1,
    ColorArg2,
    AlphaOp,
    AlphaArg1,
    AlphaArg2,
    TexCoordIndex,
    AddressU,
    AddressV,
    MagFilter,
    MinFilter,
    MipFilter,
    Count
};

constexpr int kRenderStateCount = static_cast<int>(RenderState::Count);
constexpr int kStageStateCount = static_cast<int>(StageState::Count);
constexpr int kStageCount = 2;

enum class DeviceType : int { Hardware = 1, Reference = 2, Software = 3 };

// Behaviour flags of device creation.
enum CreateFlags : uint32_t {
    CREATE_FPU_PRESERVE = 0x02,
    CREATE_HARDWARE_VERTEXPROCESSING = 0x40,
    CREATE_MIXED_VERTEXPROCESSING = 0x80,
    CREATE_SOFTWARE_VERTEXPROCESSING = 0x20,
};

enum class SwapEffect : int { Discard = 1, Flip = 2, Copy = 3 };
enum class Pool : int { Default = 0, Managed = 1, SystemMem = 2 };

enum Usage : uint32_t { USAGE_WRITEONLY = 0x8, USAGE_DYNAMIC = 0x200 };
// LOCK_DEFERRED_OWNER is the lock of a texture's deferred texels' owner writing them (GfxDevice.h):
// the texels still deferred are not written first.
enum LockFlags : uint32_t {
    LOCK_READONLY = 0x10,
    LOCK_NOOVERWRITE = 0x1000,
    LOCK_DISCARD = 0x2000,
    LOCK_DEFERRED_OWNER = 0x10000,
};
enum ClearFlags : uint32_t { CLEAR_TARGET = 1, CLEAR_ZBUFFER = 2, CLEAR_STENCIL = 4 };

// Device capability bits the renderer checks.
enum TextureCaps : uint32_t { PTEXTURECAPS_ALPHA = 0x4 };
enum TextureOpCaps : uint32_t {
    TEXOPCAPS_DISABLE = 0x1,
    TEXOPCAPS_SELECTARG1 = 0x2,
    TEXOPCAPS_SELECTARG2 = 0x4,
    TEXOPCAPS_MODULATE = 0x8,
    TEXOPCAPS_ADD = 0x40,
};

enum class Status : int { Ok = 0, DeviceLost, DeviceNotReset, Failed };

struct DisplayMode {
    int width = 0;
    int height = 0;
    int refreshRate = 0;
    Format format = Format::Unknown;
};

struct DeviceCaps {
    uint32_t textureCaps = 0;
    uint32_t textureOpCaps = 0;
    int maxTextureWidth = 0;
    int maxTextureHeight = 0;
    int maxSimultaneousTextures = 0;
};

struct PresentParams {
    int backBufferWidth = 0;
    int backBufferHeight = 0;
    Format backBufferFormat = Format::Unknown;
    int backBufferCount = 0;
    int multiSampleType = 0;
    SwapEffect swapEffect = SwapEffect::Discard;
    SDL_Window* deviceWindow = nullptr; // null: off-screen (headless) device
    bool windowed = true;
    bool enableAutoDepthStencil = false;
    Format autoDepthStencilFormat = Format::Unknown;
    uint32_t flags = 0;
    int fullScreenRefreshRate = 0;
    int presentationInterval = 0;
};

// Viewport: the rectangle drawing is confined to (a scissor in screen pixels).
struct Viewport {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    float minZ = 0.0f;
    float maxZ = 1.0f;
};

struct LockedRect {
    int pitch = 0; // bytes per row
    void* bits = nullptr;
};

// A rectangle of texels; right and bottom are exclusive.
struct TexelRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    bool Empty() const { return right <= left || bottom <= top; }
    bool Intersects(const TexelRect& o) const
    {
        return !Empty() && !o.Empty() && left < o.right && o.left < right && top < o.bottom && o.top < bottom;
    }
};

} // namespace gfx
