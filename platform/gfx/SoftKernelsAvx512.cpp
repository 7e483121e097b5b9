// The kernels at AVX-512: the row kernels sixteen pixels at a time and the one-pass bilinear spans. The
// quad groups are AVX2's at this width too: a rotated quad's groups ran slower at sixteen lanes.

#include "platform/gfx/SoftBilinear.h"
#include "platform/gfx/SoftKernelPick.h"
#include "platform/gfx/SoftSimd.h"

namespace gfx::soft {

#if defined(GFX_SOFT_AVX512)
// Named for their width: as template arguments, families in an anonymous namespace were merged
// with another width's of the same name at the link.
template <ColorSrc kColor, ColorSrc kAlpha, int kKind> struct RowKernelsAtAvx512 {
    static constexpr RowKernelFn kFn = BlockKernel512<kColor, kAlpha, kKind>;
};
template <ColorSrc kColor, ColorSrc kAlpha, int kKind> struct SpanKernelsAtAvx512 {
    static constexpr BilinearShadeFn kFn = BilinearShade512<kColor, kAlpha, kKind>;
};

RowKernelFn RowKernelAvx512(const RowKind& k, int blendKind)
{
    return KernelByStage<RowKernelsAtAvx512>(k, blendKind);
}

BilinearShadeFn BilinearShadeAvx512(const RowKind& k, int blendKind)
{
    return KernelByStage<SpanKernelsAtAvx512>(k, blendKind);
}
#endif

} // namespace gfx::soft
