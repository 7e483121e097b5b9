#pragma once

#include "platform/gfx/SoftRaster.h"

namespace testing_support {

// Calls draw(width) at each vector width the processor has, with the rasterizer's kernels limited to
// it; afterwards every width may be chosen again, also when draw stops on a failed assertion (a
// lowered limit would otherwise hold for the tests that follow in the same process).
template <class Draw> void AtEachKernelWidth(Draw&& draw)
{
    struct Restore {
        ~Restore() { gfx::soft::LimitKernelWidth(gfx::soft::KernelWidth::Avx512); }
    } restore;
    for (gfx::soft::KernelWidth width : gfx::soft::KernelWidthsHere()) {
        gfx::soft::LimitKernelWidth(width);
        draw(width);
    }
}

} // namespace testing_support
