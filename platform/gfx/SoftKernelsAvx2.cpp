// The kernels at AVX2: the row kernels eight pixels at a time and the quad groups (the one-pass
// bilinear spans, as long to compile as both, are in SoftSpansAvx2.cpp).

#include "platform/gfx/SoftBilinear.h"
#include "platform/gfx/SoftKernelPick.h"
#include "platform/gfx/SoftSimd.h"

namespace gfx::soft {

#if defined(GFX_SOFT_AVX2)
// Named for their width: as template arguments, families in an anonymous namespace were merged
// with another width's of the same name at the link.
template <ColorSrc kColor, ColorSrc kAlpha, int kKind> struct RowKernelsAtAvx2 {
    static constexpr RowKernelFn kFn = BlockKernelWide<kColor, kAlpha, kKind>;
};
template <ColorSrc kColor, ColorSrc kAlpha, int kKind> struct GroupKernelsAtAvx2 {
    static constexpr BilinearGroupsFn kFn = BilinearGroupsWide<kColor, kAlpha, kKind>;
};

RowKernelFn RowKernelAvx2(const RowKind& k, int blendKind)
{
    return KernelByStage<RowKernelsAtAvx2>(k, blendKind);
}

BilinearGroupsFn BilinearGroupsAvx2(const RowKind& k, int blendKind)
{
    return KernelByStage<GroupKernelsAtAvx2>(k, blendKind);
}
#endif

} // namespace gfx::soft
