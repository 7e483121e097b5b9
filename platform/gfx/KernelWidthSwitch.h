#pragma once

// The switch that caps the kernels' vector width for a whole run, so a machine with wide vectors
// can run the game at each narrower width and hold its pictures to the same bytes.

#include "platform/gfx/SoftRaster.h"

#include <optional>
#include <string_view>

namespace gfx::soft {

// The environment variable read at start-up.
inline constexpr const char* kKernelWidthVariable = "GAME_KERNEL_WIDTH";

// "sse2", "avx2" or "avx512" (in any case) as a width; nothing for any other text.
std::optional<KernelWidth> ParseKernelWidth(std::string_view text);

enum class KernelWidthSwitch { Absent, Applied, Invalid };

// Caps the kernels at the width the variable names; an empty or unset variable leaves them as they
// are, and so does a value that names no width (Invalid: the caller reports it).
KernelWidthSwitch ApplyKernelWidthFromEnvironment();

} // namespace gfx::soft
