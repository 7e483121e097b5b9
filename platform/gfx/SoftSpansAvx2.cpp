// The one-pass bilinear span kernels at AVX2: a span sampled, shaded and blended eight pixels at a
// time.

#include "platform/gfx/SoftBilinear.h"
#include "platform/gfx/SoftKernelPick.h"
#include "platform/gfx/SoftSimd.h"

namespace gfx::soft {

#if defined(GFX_SOFT_AVX2)
// Named for their width: as template arguments, families in an anonymous namespace were merged
// with another width's of the same name at the link.
template <ColorSrc kColor, ColorSrc kAlpha, int kKind> struct SpanKernelsAtAvx2 {
    static constexpr BilinearShadeFn kFn = BilinearShadeWide<kColor, kAlpha, kKind>;
};

BilinearShadeFn BilinearShadeAvx2(const RowKind& k, int blendKind)
{
    return KernelByStage<SpanKernelsAtAvx2>(k, blendKind);
}
#endif

} // namespace gfx::soft
