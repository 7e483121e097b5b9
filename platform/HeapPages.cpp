#include "platform/HeapPages.h"

#include "platform/SanitizedBuild.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

namespace plat {

namespace {

constexpr uintptr_t kHugePage = uintptr_t(2) << 20;

} // namespace

void GrowHeapInHugePages(size_t reserve)
{
    if (kSanitizedBuild || reserve == 0) {
        return;
    }
    // Every later extension of the heap takes the pad too, so the heap grows in few large steps.
    mallopt(M_TOP_PAD, static_cast<int>(reserve));
    const auto before = reinterpret_cast<uintptr_t>(sbrk(0));
    // Blocks beyond what the heap's top still holds make glibc extend it now, by the pad as well.
    constexpr int kProbes = 64;
    constexpr size_t kProbeBytes = 64 << 10;
    void* probes[kProbes] = {};
    int taken = 0;
    while (taken < kProbes && reinterpret_cast<uintptr_t>(sbrk(0)) == before) {
        probes[taken] = std::malloc(kProbeBytes);
        if (!probes[taken]) {
            break;
        }
        ++taken;
    }
    for (int i = 0; i < taken; ++i) {
        std::free(probes[i]);
    }
    const auto end = reinterpret_cast<uintptr_t>(sbrk(0));
    const uintptr_t from = (before + kHugePage - 1) & ~(kHugePage - 1);
    const uintptr_t to = end & ~(kHugePage - 1);
    if (end > before && to > from) {
        madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
    }
}

} // namespace plat
