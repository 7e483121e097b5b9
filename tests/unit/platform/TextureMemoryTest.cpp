/*
 * Exercises the texture pixel allocator with and without pooling, and the separate large block
 * type. The tests fill memory with non-zero patterns, so a block that overlaps another or is
 * handed out again uncleared fails a later comparison. The caller keeps each block's size, because
 * Release takes it together with the pointer.
 */
#include "platform/gfx/TextureMemory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

using gfx::TextureMemory;

namespace {

constexpr size_t kPage = 256 * 256 * 4;

bool AllZero(const uint8_t* p, size_t n)
{
    return std::all_of(p, p + n, [](uint8_t b) { return b == 0; });
}

} // namespace

TEST(TextureMemory, BlocksStartZeroedAlignedAndApart)
{
    for (bool pooled : {true, false}) {
        TextureMemory pool(pooled);
        struct Block {
            uint8_t* p;
            size_t n;
        };
        std::vector<Block> blocks;
        // Sizes 1 and 100 would push the next block off a 64-byte boundary if they were packed
        // unrounded; the last size is one byte past the limit up to which alignment is checked.
        for (size_t n :
            {kPage, size_t(1), size_t(100), kPage, size_t(64 * 64 * 4), TextureMemory::kLargestBlock + 1}) {
            uint8_t* p = pool.Allocate(n);
            ASSERT_NE(p, nullptr);
            EXPECT_TRUE(AllZero(p, n)) << n << (pooled ? " pooled" : "");
            std::memset(p, 0xA5, n); // writes the whole block: overlaps show as broken patterns below
            blocks.push_back({p, n});
        }
        // Runs only once every block is written and before any is released, so a later block's
        // write into an earlier one is caught.
        for (const Block& b : blocks) {
            EXPECT_TRUE(std::all_of(b.p, b.p + b.n, [](uint8_t v) { return v == 0xA5; })) << b.n;
            if (pooled && b.n <= TextureMemory::kLargestBlock) {
                EXPECT_EQ(reinterpret_cast<uintptr_t>(b.p) % 64, 0u) << b.n;
            }
        }
        for (const Block& b : blocks) {
            pool.Release(b.p, b.n);
        }
        // Counted after all releases: the pool keeps its emptied region, and the block above
        // kLargestBlock adds none.
        EXPECT_EQ(pool.RegionCount(), pooled ? 1u : 0u);
    }
}

TEST(TextureMemory, AReleasedBlockComesBackZeroedForTheSameSize)
{
    TextureMemory pool;
    uint8_t* first = pool.Allocate(kPage);
    std::memset(first, 0xFF, kPage);
    pool.Release(first, kPage);
    uint8_t* other = pool.Allocate(kPage / 2); // another size does not take it
    EXPECT_NE(other, first);
    uint8_t* again = pool.Allocate(kPage);
    EXPECT_EQ(again, first);
    EXPECT_TRUE(AllZero(again, kPage));
    pool.Release(again, kPage);
    pool.Release(other, kPage / 2);
    pool.Release(nullptr, kPage); // nothing
}

TEST(TextureMemory, ABlockThatDoesNotFitOpensANewRegion)
{
    TextureMemory pool;
    // kPage is 262144 bytes, a multiple of 64, so aligning to 64 adds no padding between blocks.
    const size_t perRegion = TextureMemory::kRegionBytes / kPage;
    std::vector<uint8_t*> blocks;
    for (size_t i = 0; i < perRegion; ++i) {
        blocks.push_back(pool.Allocate(kPage));
    }
    EXPECT_EQ(pool.RegionCount(), 1u);
    blocks.push_back(pool.Allocate(kPage));
    EXPECT_EQ(pool.RegionCount(), 2u);
    // The last byte of every block is writable and each block is its own.
    for (uint8_t* p : blocks) {
        p[kPage - 1] = 1;
    }
    std::vector<uintptr_t> starts;
    for (uint8_t* p : blocks) {
        starts.push_back(reinterpret_cast<uintptr_t>(p));
    }
    // Regions can lie at any address, so allocation order proves nothing; once sorted, comparing
    // neighbours is enough to rule out overlap.
    std::sort(starts.begin(), starts.end());
    for (size_t i = 1; i < starts.size(); ++i) {
        EXPECT_GE(starts[i] - starts[i - 1], kPage);
    }
    for (uint8_t* p : blocks) {
        pool.Release(p, kPage);
    }
}

TEST(LargeBlock, ZeroedWritableToItsLastByte)
{
    for (size_t n : {size_t(1), size_t(4096), size_t(1024 * 768 * 4), size_t(5) << 20}) {
        gfx::LargeBlock block(n);
        ASSERT_NE(block.Data(), nullptr);
        EXPECT_EQ(block.Size(), n);
        EXPECT_TRUE(AllZero(block.Data(), n)) << n;
        std::memset(block.Data(), 0x5A, n);
        EXPECT_EQ(block.Data()[n - 1], 0x5A) << n;
    }
}
