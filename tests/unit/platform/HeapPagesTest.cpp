#include "platform/HeapPages.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <vector>

TEST(HeapPages, TheHeapGrowsAheadAndStillHandsOutWholeBlocks)
{
    constexpr size_t kReserve = size_t(8) << 20;
    const auto before = reinterpret_cast<uintptr_t>(sbrk(0));
    plat::GrowHeapInHugePages(kReserve);
    plat::GrowHeapInHugePages(kReserve); // again: the heap already has room, nothing breaks
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
    // The C library's own heap: its end moved by the reserve at least.
    EXPECT_GE(reinterpret_cast<uintptr_t>(sbrk(0)), before + kReserve);
#else
    (void)before;
#endif
    // Blocks of every size are still apart and whole.
    std::vector<std::pair<uint8_t*, size_t>> blocks;
    for (size_t n : {size_t(16), size_t(4096), size_t(100000), size_t(3) << 20, size_t(24)}) {
        auto* p = static_cast<uint8_t*>(std::malloc(n));
        ASSERT_NE(p, nullptr);
        std::memset(p, int(n % 251), n);
        blocks.emplace_back(p, n);
    }
    for (auto [p, n] : blocks) {
        for (size_t i = 0; i < n; i += 997) {
            ASSERT_EQ(p[i], uint8_t(n % 251)) << n;
        }
        std::free(p);
    }
}
