/*
 * Checks the allocation functions meant for SDL: blocks of kSdlLargeBlock bytes and up are counted
 * as large, smaller ones are not, and Realloc may carry a block across that line. The count covers
 * the whole process, so the tests that check it compare with the value read at their start instead
 * of with zero.
 */
#include "platform/gfx/SdlMemory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace sdlmem = gfx::sdlmem;

namespace {

constexpr size_t kLarge = sdlmem::kSdlLargeBlock;

bool All(const void* p, size_t n, uint8_t value)
{
    const auto* bytes = static_cast<const uint8_t*>(p);
    return std::all_of(bytes, bytes + n, [value](uint8_t b) { return b == value; });
}

} // namespace

TEST(SdlMemory, BlocksOfEitherSizeAreWholeAndCallocedOnesZeroed)
{
    const size_t live = sdlmem::LiveLargeBlocks();
    struct Case {
        size_t bytes;
        bool large;
    };
    // The sizes kLarge - 1 and kLarge sit on either side of the threshold, which itself counts as
    // large.
    const Case cases[] = {{1, false}, {4096, false}, {kLarge - 1, false}, {kLarge, true},
        {3 * 1024 * 768 + 64, true}, {(size_t(2) << 20) + 1, true}};
    for (const Case& c : cases) {
        void* zeroed = sdlmem::Calloc(c.bytes, 1);
        void* plain = sdlmem::Malloc(c.bytes);
        ASSERT_NE(zeroed, nullptr) << c.bytes;
        ASSERT_NE(plain, nullptr) << c.bytes;
        EXPECT_EQ(sdlmem::LiveLargeBlocks(), live + (c.large ? 2 : 0)) << c.bytes;
        // The blocks of the round before were filled and then freed, so a Calloc that reused one
        // without clearing it would fail here.
        EXPECT_TRUE(All(zeroed, c.bytes, 0)) << c.bytes;
        std::memset(plain, 0x5A, c.bytes);
        std::memset(zeroed, 0xC3, c.bytes); // the two never overlap
        EXPECT_TRUE(All(plain, c.bytes, 0x5A)) << c.bytes;
        sdlmem::Free(zeroed);
        sdlmem::Free(plain);
        EXPECT_EQ(sdlmem::LiveLargeBlocks(), live) << c.bytes;
    }
    sdlmem::Free(nullptr);
}

TEST(SdlMemory, ReallocKeepsTheBytesAcrossTheThresholdBothWays)
{
    const size_t live = sdlmem::LiveLargeBlocks();
    struct Step {
        size_t bytes;
        bool large;
    };
    // Small to large, larger, smaller but large, back to small, then small again.
    const Step steps[]
        = {{100, false}, {kLarge + 10, true}, {3 * kLarge, true}, {kLarge, true}, {200, false}, {50, false}};
    // The first step reallocates null, which has to act as a plain allocation.
    void* block = nullptr;
    size_t kept = 0;
    for (const Step& s : steps) {
        block = sdlmem::Realloc(block, s.bytes);
        ASSERT_NE(block, nullptr) << s.bytes;
        EXPECT_EQ(sdlmem::LiveLargeBlocks(), live + (s.large ? 1 : 0)) << s.bytes;
        const size_t same = std::min(kept, s.bytes);
        // The block was filled with its old size modulo 251, so after growing from 100 bytes the
        // first 100 must still read 100. When it shrinks, only the bytes that fit are compared,
        // and in the first step there are none.
        EXPECT_TRUE(All(block, same, uint8_t(kept % 251))) << s.bytes;
        std::memset(block, int(s.bytes % 251), s.bytes);
        kept = s.bytes;
    }
    sdlmem::Free(block);
    EXPECT_EQ(sdlmem::LiveLargeBlocks(), live);
}

TEST(SdlMemory, BlocksOfTheCLibraryAreFreedAndAnOverflowingCallocRefused)
{
    // SDL may free what it allocated before the functions were installed.
    sdlmem::Free(std::malloc(64));
    // Realloc too has to take a block it did not hand out, here growing it from 64 bytes past the
    // threshold.
    void* grown = sdlmem::Realloc(std::malloc(64), kLarge * 2);
    ASSERT_NE(grown, nullptr);
    sdlmem::Free(grown);
    // The product does not fit in size_t; the answer has to be null, not a block of the wrapped
    // size.
    EXPECT_EQ(sdlmem::Calloc(SIZE_MAX / 2, 3), nullptr);
}
