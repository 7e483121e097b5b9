// The row kernels at the 128-bit width, which every x86-64 runs.

#include "platform/gfx/SoftKernelPick.h"
#include "platform/gfx/SoftSimd.h"

namespace gfx::soft {

#if defined(__SSE2__)
// Named for their width: as template arguments, families in an anonymous namespace were merged
// with another width's of the same name at the link.
template <ColorSrc kColor, ColorSrc kAlpha, int kKind> struct RowKernelsAtSse2 {
    static constexpr RowKernelFn kFn = BlockKernel<kColor, kAlpha, kKind>;
};

RowKernelFn RowKernelSse2(const RowKind& k, int blendKind)
{
    return KernelByStage<RowKernelsAtSse2>(k, blendKind);
}
#endif

} // namespace gfx::soft
