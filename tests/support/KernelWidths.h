#pragma once

#include "platform/gfx/SoftRaster.h"

#include <algorithm>
#include <map>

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

inline bool ProcessorHasWidth(gfx::soft::KernelWidth width)
{
    const auto here = gfx::soft::KernelWidthsHere();
    return std::find(here.begin(), here.end(), width) != here.end();
}

// A count per kernel width, for the checks of which kernel drew a scene: such a count says something
// only about the width it was taken at, never summed over the widths of whichever processor runs it.
using CountsByWidth = std::map<gfx::soft::KernelWidth, long long>;

} // namespace testing_support
