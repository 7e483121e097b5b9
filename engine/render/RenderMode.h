#pragma once

#include <cstdint>

// The RenderMode word every textured draw carries. Byte 0: stage-0 alpha operation; byte 1: stage-0
// colour operation; byte 2: stage-1 colour operation (texture-operation codes: 1 disable,
// 2 select arg1 = texture, 3 select arg2 = vertex colour, 4 modulate, 7 add); byte 3: blend
// (30 alpha blend, 31 additive, anything else leaves the blend factors alone).
using RenderMode = uint32_t;

namespace RenderModes {
constexpr RenderMode Texture = 0x1E010202; // texture colour and alpha as they are
constexpr RenderMode TextureFade = 0x1E010204; // texture colour, texture alpha x vertex alpha
constexpr RenderMode Tinted = 0x1E010404; // texture x vertex colour and alpha
constexpr RenderMode VertexOpaque = 0x1E010301; // vertex colour, opaque
constexpr RenderMode VertexBlended = 0x1E010303; // vertex colour and alpha, blended
constexpr RenderMode VertexOnly = 0x1E010101; // vertex colour, texturing off
constexpr RenderMode VertexColorTextureAlpha = 0x1E010304; // vertex colour, texture alpha x vertex alpha
constexpr RenderMode Highlight = 0x1E010702; // texture colour plus the vertex colour, texture alpha
constexpr RenderMode AddNoAlpha = 0x1F010201;
constexpr RenderMode Add = 0x1F010202;
constexpr RenderMode AddFade = 0x1F010204;
constexpr RenderMode AddTintedNoAlpha = 0x1F010401;
constexpr RenderMode AddTinted = 0x1F010404;
constexpr RenderMode AddLayered = 0x1F070404; // the second texture added on stage 1

constexpr uint32_t AlphaOp(RenderMode m)
{
    return m & 0xFF;
}
constexpr uint32_t ColorOp(RenderMode m)
{
    return (m >> 8) & 0xFF;
}
constexpr uint32_t Stage1ColorOp(RenderMode m)
{
    return (m >> 16) & 0xFF;
}
constexpr uint32_t BlendByte(RenderMode m)
{
    return m >> 24;
}
} // namespace RenderModes
