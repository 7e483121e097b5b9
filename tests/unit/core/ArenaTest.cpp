/*
 * Checks the arithmetic of an arena that hands out memory from fixed-size blocks, and its use
 * through the base allocator interface. Each request is rounded up to the alignment and placed
 * after the last one, or at the start of a new block when it does not fit. Used counts the bytes
 * of the current block only, so it starts again with each new block.
 */
#include "core/memory/Allocator.h"

#include <cstdint>
#include <gtest/gtest.h>

namespace {

std::ptrdiff_t Distance(void* from, void* to)
{
    return static_cast<unsigned char*>(to) - static_cast<unsigned char*>(from);
}

} // namespace

TEST(ArenaAllocator, RoundsRequestsUpToTheAlignment)
{
    cArenaAllocator arena(50000, 4);
    // With an alignment of 4 the requests 5, 3 and 1 take 8, 4 and 4 bytes, 16 in all.
    void* first = arena.Alloc(5);
    void* second = arena.Alloc(3);
    void* third = arena.Alloc(1);
    EXPECT_EQ(Distance(first, second), 8);
    EXPECT_EQ(Distance(second, third), 4);
    EXPECT_EQ(arena.Used(), 16);
    EXPECT_EQ(arena.BlockCount(), 1);
}

TEST(ArenaAllocator, BlockSizeRules)
{
    struct Case {
        const char* name;
        int first;
        int second;
        bool secondNull;
        int blocksAfter;
        int usedAfter;
    };
    // Both limits are strict: the rounded request, and the used bytes plus that request, must stay
    // below 50000. So 49996 + 4 opens a new block, while 49992 + 4 = 49996 fits.
    const Case cases[] = {
        {"a request of the block size gives null", 0, 50000, true, 1, 0},
        {"a request above it gives null", 0, 60000, true, 1, 0},
        {"a request that rounds up to the block size gives null", 0, 49999, true, 1, 0},
        {"ending exactly at the block size starts a new block", 49996, 4, false, 2, 4},
        {"ending one below it stays in the block", 49992, 4, false, 1, 49996},
        {"a negative request gives null", 0, -4, true, 1, 0},
    };
    for (const Case& c : cases) {
        cArenaAllocator arena(50000, 4);
        // A first request of 0 must give a valid pointer and leave the used count at 0.
        void* first = arena.Alloc(c.first);
        ASSERT_NE(first, nullptr) << c.name;
        void* second = arena.Alloc(c.second);
        EXPECT_EQ(second == nullptr, c.secondNull) << c.name;
        EXPECT_EQ(arena.BlockCount(), c.blocksAfter) << c.name;
        EXPECT_EQ(arena.Used(), c.usedAfter) << c.name;
    }
}

TEST(ArenaAllocator, NewBlockStartsTheNextAllocation)
{
    cArenaAllocator arena(100, 4);
    void* a = arena.Alloc(60);
    void* b = arena.Alloc(60); // 120 > 100: new block, used 60
    void* c = arena.Alloc(36); // 96 < 100: same block as b
    EXPECT_NE(a, nullptr);
    EXPECT_EQ(Distance(b, c), 60);
    EXPECT_EQ(arena.BlockCount(), 2);
    for (int i = 0; i < 5; ++i) {
        static_cast<unsigned char*>(c)[i] = 0xAB; // writable memory
    }
}

TEST(ArenaAllocator, LevelArenaKeepsEveryResultAlignedForPointers)
{
    cArenaAllocator arena(kLevelArenaBlockSize, kLevelArenaAlignment);
    // The odd sizes would leave the next result misaligned if they were not rounded up.
    for (int size : {1, 5, 3, 24, 7, 100}) {
        void* p = arena.Alloc(size);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % alignof(void*), 0u) << size;
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % alignof(double), 0u) << size;
    }
}

TEST(Allocator, BaseUsesTheHeap)
{
    cAllocator heap;
    void* p = heap.Alloc(64);
    ASSERT_NE(p, nullptr);
    heap.Free(p);
    cArenaAllocator arena(1000, 4);
    cAllocator& asBase = arena;
    void* q = asBase.Alloc(10);
    asBase.Free(q); // does nothing; the destructor frees the block
    EXPECT_EQ(arena.Used(), 12);
}
