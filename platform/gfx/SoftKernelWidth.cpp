// Which vector widths the rasterizer's kernels run at: the widest the processor has, unless a test,
// the benchmark or GAME_KERNEL_WIDTH caps them.

#include "platform/gfx/SoftRaster.h"
#include "platform/gfx/SoftSimd.h"

namespace gfx::soft {

void LimitKernelWidth(KernelWidth widest)
{
#if defined(GFX_SOFT_AVX2)
    KernelWidthLimit().store(static_cast<int>(widest), std::memory_order_relaxed);
#else
    (void)widest;
#endif
}

std::vector<KernelWidth> KernelWidthsHere()
{
    std::vector<KernelWidth> widths{KernelWidth::Sse2};
#if defined(GFX_SOFT_AVX2)
    for (int w = 1; w <= ProcessorKernelWidth(); ++w) {
        widths.push_back(static_cast<KernelWidth>(w));
    }
#endif
    return widths;
}

const char* KernelWidthName(KernelWidth width)
{
    switch (width) {
    case KernelWidth::Sse2:
        return "SSE2";
    case KernelWidth::Avx2:
        return "AVX2";
    case KernelWidth::Avx512:
        return "AVX-512";
    }
    return "?";
}

} // namespace gfx::soft
