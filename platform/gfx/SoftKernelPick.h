#pragma once

// The kernel families (the row kernels, the one-pass bilinear spans, the quad groups) are templates
// over stage 0's colour and alpha sources and the blend. KernelByStage<Family> turns a stage's
// RowKind and a blend into the family's instance, or none where the family has none for them;
// Family<kColor, kAlpha, kKind>::kFn names an instance.

#include "platform/gfx/SoftPixel.h"
#include "platform/gfx/SoftRaster.h"

namespace gfx::soft {

template <template <ColorSrc, ColorSrc, int> class Family, ColorSrc kColor, ColorSrc kAlpha>
auto KernelByBlend(int kind) -> decltype(Family<kColor, kAlpha, kBlendNone>::kFn)
{
    switch (kind) {
    case kBlendNone:
        return Family<kColor, kAlpha, kBlendNone>::kFn;
    case kBlendAlpha:
        return Family<kColor, kAlpha, kBlendAlpha>::kFn;
    case kBlendAddAlpha:
        return Family<kColor, kAlpha, kBlendAddAlpha>::kFn;
    case kBlendAddOne:
        return Family<kColor, kAlpha, kBlendAddOne>::kFn;
    default:
        return nullptr;
    }
}

template <template <ColorSrc, ColorSrc, int> class Family, ColorSrc kColor>
auto KernelByAlpha(ColorSrc alpha, int kind) -> decltype(Family<kColor, ColorSrc::Texture, kBlendNone>::kFn)
{
    switch (alpha) {
    case ColorSrc::Texture:
        return KernelByBlend<Family, kColor, ColorSrc::Texture>(kind);
    case ColorSrc::Modulate:
        return KernelByBlend<Family, kColor, ColorSrc::Modulate>(kind);
    case ColorSrc::Diffuse:
        return KernelByBlend<Family, kColor, ColorSrc::Diffuse>(kind);
    default:
        return nullptr;
    }
}

template <template <ColorSrc, ColorSrc, int> class Family>
auto KernelByStage(const RowKind& k, int kind)
    -> decltype(Family<ColorSrc::Texture, ColorSrc::Texture, kBlendNone>::kFn)
{
    if (!k.ok) {
        return nullptr;
    }
    switch (k.color) {
    case ColorSrc::Texture:
        return KernelByAlpha<Family, ColorSrc::Texture>(k.alpha, kind);
    case ColorSrc::Modulate:
        return KernelByAlpha<Family, ColorSrc::Modulate>(k.alpha, kind);
    case ColorSrc::Diffuse:
        return KernelByAlpha<Family, ColorSrc::Diffuse>(k.alpha, kind);
    default:
        return nullptr;
    }
}

} // namespace gfx::soft
