#pragma once

#include "platform/gfx/KernelWidthSwitch.h"
#include "platform/gfx/SoftRaster.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <vector>

namespace testing_support {

// The vector widths the tests take the processor to have: those it has, up to the one that
// GAME_KERNEL_WIDTH names where it is set, so that one machine runs the tests as a processor with
// only AVX2 or only SSE2 would (the checks of the wider kernels then skip, saying why).
inline std::vector<gfx::soft::KernelWidth> TestedKernelWidths()
{
    std::vector<gfx::soft::KernelWidth> widths = gfx::soft::KernelWidthsHere();
    const char* value = std::getenv(gfx::soft::kKernelWidthVariable);
    if (const auto cap = gfx::soft::ParseKernelWidth(value ? value : "")) {
        widths.erase(
            std::remove_if(widths.begin(), widths.end(), [&](auto w) { return w > *cap; }), widths.end());
    }
    return widths;
}

// Calls draw(width) at each vector width the tests take (TestedKernelWidths), with the rasterizer's
// kernels limited to it; afterwards the widest of them may be chosen again, also when draw stops on
// a failed assertion (a lowered limit would otherwise hold for the tests that follow in the same
// process).
template <class Draw> void AtEachKernelWidth(Draw&& draw)
{
    const std::vector<gfx::soft::KernelWidth> widths = TestedKernelWidths();
    struct Restore {
        gfx::soft::KernelWidth widest;
        ~Restore() { gfx::soft::LimitKernelWidth(widest); }
    } restore{widths.back()};
    for (gfx::soft::KernelWidth width : widths) {
        gfx::soft::LimitKernelWidth(width);
        draw(width);
    }
}

inline bool ProcessorHasWidth(gfx::soft::KernelWidth width)
{
    const auto here = TestedKernelWidths();
    return std::find(here.begin(), here.end(), width) != here.end();
}

// A count per kernel width, for the checks of which kernel drew a scene: such a count says something
// only about the width it was taken at, never summed over the widths of whichever processor runs it.
using CountsByWidth = std::map<gfx::soft::KernelWidth, long long>;

} // namespace testing_support
