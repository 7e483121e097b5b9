/*
 * Compares the particle generator with std::mt19937 and with known outputs, for both ways of
 * seeding, and checks the scaling of its words to fractions and ranges. The last two tests cover
 * where seeds come from: a hash of time, clock and a call counter, or a decimal string.
 */
#include "effects/MersenneTwister.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <random>
#include <vector>

using FxManager::cMersenneTwister;

TEST(MersenneTwister, DefaultSeedGivesTheReferenceTenThousandthOutput)
{
    cMersenneTwister mt;
    mt.InitGenrand(5489u);
    uint32_t word = 0;
    for (int i = 0; i < 10000; ++i) {
        word = mt.NextWord();
    }
    // The C++ standard requires this same value of a default-constructed std::mt19937, whose seed
    // is 5489.
    EXPECT_EQ(word, 4123659995u);
}

TEST(MersenneTwister, SeededStreamsMatchTheStandardGenerator)
{
    // Over several regenerations of the state, for seeds with high and low bits set.
    for (uint32_t seed : {0u, 1u, 5489u, 0x9908b0dfu, 0xFFFFFFFFu}) {
        cMersenneTwister mt;
        mt.InitGenrand(seed);
        std::mt19937 reference(seed);
        // Three state lengths plus 7 words run past several refills, where an error in the
        // wrap-around of the state would show.
        for (int i = 0; i < 3 * cMersenneTwister::kStateWords + 7; ++i) {
            ASSERT_EQ(mt.NextWord(), reference()) << "seed " << seed << " output " << i;
        }
    }
}

TEST(MersenneTwister, ArraySeedGivesThePublishedOutputs)
{
    const uint32_t key[] = {0x123, 0x234, 0x345, 0x456};
    cMersenneTwister mt;
    mt.InitByArray(key);
    const uint32_t expected[] = {1067595299u, 955945823u, 477289528u, 4107218783u, 4228976476u};
    for (uint32_t word : expected) {
        EXPECT_EQ(mt.NextWord(), word);
    }
}

TEST(MersenneTwister, ReloadAfterSeedingStartsFromTheRegeneratedState)
{
    cMersenneTwister seeded;
    seeded.InitGenrand(7u);
    cMersenneTwister reloaded;
    reloaded.InitGenrand(7u);
    // Seeding leaves the refill to the first draw. If that draw refilled again after Reload, this
    // stream would be a whole state ahead of the other.
    reloaded.Reload();
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(seeded.NextWord(), reloaded.NextWord());
    }
}

TEST(MersenneTwister, DrawIsTheWordTimesTwoToTheMinus32AndNeverOne)
{
    cMersenneTwister mt;
    mt.InitGenrand(99u);
    std::mt19937 reference(99u);
    for (int i = 0; i < 2000; ++i) {
        const uint32_t word = reference();
        const double draw = mt.Draw();
        // The largest word, 4294967295, still gives a double just below 1; rounded to float it
        // would become 1.
        EXPECT_DOUBLE_EQ(draw, static_cast<double>(word) / 4294967296.0);
        EXPECT_LT(draw, 1.0);
        EXPECT_GE(draw, 0.0);
    }
    // a + draw x (b - a).
    mt.InitGenrand(3u);
    std::mt19937 again(3u);
    const double d = static_cast<double>(again()) / 4294967296.0;
    EXPECT_FLOAT_EQ(mt.Range(10.0f, 20.0f), static_cast<float>(10.0 + d * 10.0));
}

TEST(MersenneTwister, TimeHashReadsBytesAsBase257DigitsAndCountsCalls)
{
    // Time 1 is the bytes 01 00 .. 00: 257^7 mod 2^32. Clock 2 is 02 00 00 00: 2 x 257^3.
    const uint32_t h1 = 588580609u;
    const uint32_t h2 = 2u * 257u * 257u * 257u;
    const uint32_t first = FxManager::MtHashTime(1, 2);
    const uint32_t second = FxManager::MtHashTime(1, 2);
    // Undoes the hash, (h1 + counter) ^ h2. The counter's start is not assumed, since earlier
    // calls may have moved it.
    const uint32_t counter = (first ^ h2) - h1;
    EXPECT_EQ((second ^ h2) - h1, counter + 1);
    // Zero time and clock both hash to 0, which leaves the bare counter.
    EXPECT_EQ(FxManager::MtHashTime(0, 0), counter + 2);
}

TEST(MersenneTwister, ParticleSeedIsReadOnlyFromAWholeDecimalNumberThatFitsThirtyTwoBits)
{
    struct Row {
        const char* value;
        std::optional<uint32_t> seed;
    };
    // 4294967295 is the largest 32-bit value, so one more must yield no seed instead of wrapping
    // to 0.
    const Row rows[] = {
        {"1", 1u},
        {"0", 0u},
        {"4294967295", 4294967295u},
        {"4294967296", std::nullopt},
        {"99999999999999999999999", std::nullopt},
        {"-1", std::nullopt},
        {"+5", std::nullopt},
        {" 5", std::nullopt},
        {"5x", std::nullopt},
        {"", std::nullopt},
        {nullptr, std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.value ? row.value : "(unset)");
        EXPECT_EQ(FxManager::ParticleSeedFromEnvironment(row.value), row.seed);
    }
}
